// The shipped language files: each holds every key of the program in the
// group tree, no unknown element, and keeps what the program relies on in
// its texts (ampersand pairs, placeholders, the space before an appended row
// number).
#include "config/XmlTree.h"
#include "lang/KeyTable.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTest>

namespace {

// The path is pasted together at compile time, so TRENOV5X_SOURCE_DIR must expand to a string
// literal. Every test below reads the language files in the source tree this way.
QString languageFile(const QString &name)
{
    return QStringLiteral(TRENOV5X_SOURCE_DIR "/Language/") + name;
}

// The element names a group must hold: its keys and its child groups.
QStringList expectedChildren(lang::Group group)
{
    // Collects this group's own keys in table order. A key listed twice in the table would appear
    // twice here.
    QStringList names;
    for (const lang::KeyDef &key : lang::keys()) {
        if (key.group == group)
            names.append(key.key.toString());
    }
    // A group is identified by its position in groups(). Its direct children are the entries whose
    // parent equals that position.
    const auto groupDefs = lang::groups();
    for (int g = 0; g < int(groupDefs.size()); ++g) {
        if (groupDefs[g].parent == group)
            names.append(groupDefs[g].name.toString());
    }
    return names;
}

// Walks one element against one group and appends a line to problems for each fault instead of
// stopping at the first one. It recurses into the child groups the file holds, then checks the
// keys. If a whole group element is absent, only that group is reported as missing. Its keys and
// subgroups are not reported, because the recursion never reaches them.
void compareTree(const config::XmlElement &element, lang::Group group, const QString &path,
                 QStringList &problems)
{
    const QStringList expected = expectedChildren(group);
    QStringList seen;
    for (const config::XmlElement &child : element.children) {
        const QString name = child.nameText();
        const QString where = path + '/' + name;
        // Duplicates are checked before unknown names. An unknown name written twice is reported
        // as unknown on its first occurrence and as twice on the next. A third occurrence adds one
        // more twice line.
        if (seen.contains(name))
            problems.append("twice: " + where);
        else if (!expected.contains(name))
            problems.append("unknown: " + where);
        seen.append(name);
    }
    for (const QString &name : expected) {
        if (!seen.contains(name))
            problems.append("missing: " + path + '/' + name);
    }
    // The cast lang::Group(g) below relies on each group's enum value equalling its index in
    // groups().
    const auto groupDefs = lang::groups();
    for (int g = 0; g < int(groupDefs.size()); ++g) {
        if (groupDefs[g].parent != group)
            continue;
        // child() is looked up by the group's table name. The recursion path uses the element's
        // own name, which equals it whenever child() matched.
        if (const config::XmlElement *child = element.child(groupDefs[g].name))
            compareTree(*child, lang::Group(g), path + '/' + child->nameText(), problems);
    }
    for (const lang::KeyDef &key : lang::keys()) {
        // Only keys of this group are looked up. Any other key gets a null child and is skipped.
        const config::XmlElement *child = key.group == group ? element.child(key.key) : nullptr;
        if (child && child->hasChildren())
            problems.append("holds elements: " + path + '/' + child->nameText());
    }
}

// Every key element of the file with its text, found where the tree puts it.
QHash<QString, QString> keyTexts(const config::XmlElement &fmain)
{
    // Maps each group's table entry, by address, to its element, or to null when the element is
    // absent. A parent's element is read back from this hash, so the lookup depends on two rules.
    // Parents must come before their children in groups(). groupDef() must return a reference into
    // the same table that groups() iterates, or the addresses would not match.
    QHash<const lang::GroupDef *, const config::XmlElement *> elements;
    QHash<QString, QString> texts;
    for (const lang::GroupDef &def : lang::groups()) {
        // A group whose parent element is absent gets null. All of its descendants then get null
        // too, so their keys never reach the result.
        const config::XmlElement *parent =
            def.parent == lang::Group::FMain ? &fmain : elements.value(&lang::groupDef(def.parent));
        elements.insert(&def, parent ? parent->child(def.name) : nullptr);
    }
    for (const lang::KeyDef &key : lang::keys()) {
        // A key whose group element or own element is absent is left out of the hash. Callers see
        // this as texts.contains() being false, or value() giving an empty string.
        const config::XmlElement *group = elements.value(&lang::groupDef(key.group));
        if (const config::XmlElement *element = group ? group->child(key.key) : nullptr)
            texts.insert(key.key.toString(), element->text());
    }
    return texts;
}

// Reports an ampersand that is not part of a pair. "A && B" finds the pair at index 2, skips to 4
// and returns false. "Save &As" returns true. "&&&" pairs 0 and 1, then finds a lone '&' at 2 with
// nothing after it and returns true.
bool hasSingleAmpersand(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (i + 1 >= text.size() || text[i + 1] != u'&')
            return true;
        ++i;
    }
    return false;
}

} // namespace

class TestLanguageFiles : public QObject
{
    Q_OBJECT

private slots:
    // The three per-file checks share the four-row table built by addShippedFiles.
    void shippedFile_isUtf8WithDeclaration_data() { addShippedFiles(); }
    void shippedFile_isUtf8WithDeclaration();
    void shippedFile_holdsEveryKeyInTheGroupTree_data() { addShippedFiles(); }
    void shippedFile_holdsEveryKeyInTheGroupTree();
    void shippedFile_textsKeepAmpersandsAndTrailingSpaces_data() { addShippedFiles(); }
    void shippedFile_textsKeepAmpersandsAndTrailingSpaces();

    void shippedFile_fixedTexts_data();
    void shippedFile_fixedTexts();
    void shippedFile_checkMessagesStateTheirLimits_data();
    void shippedFile_checkMessagesStateTheirLimits();
    void shippedFile_oneWordForOneThing_data();
    void shippedFile_oneWordForOneThing();
    void builtinTexts_stateTheRulesOfTheEnglishFile();

private:
    static void addShippedFiles();
};

// Adds the fileName column and one row per shipped language file. Each row is named after its
// file.
void TestLanguageFiles::addShippedFiles()
{
    QTest::addColumn<QString>("fileName");
    for (const char *name : {"Lang_ENG.xml", "Lang_ITA.xml", "Lang_GER.xml", "Lang_SPA.xml"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestLanguageFiles::shippedFile_isUtf8WithDeclaration()
{
    QFETCH(QString, fileName);
    QFile file(languageFile(fileName));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const QByteArray bytes = file.readAll();
    // The comparison starts at the first byte. A byte-order mark, single quotes or other spacing
    // in the declaration fail the check.
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Invalid UTF-8 does not stop the decoder. It only sets hasError(), which the next line
    // checks.
    const QString text = decoder(bytes);
    QVERIFY(!decoder.hasError());
    QVERIFY(!text.isEmpty());
}

void TestLanguageFiles::shippedFile_holdsEveryKeyInTheGroupTree()
{
    QFETCH(QString, fileName);
    const config::XmlParseResult parsed = config::xmltree::parseFile(languageFile(fileName));
    // On a parse failure the test message shows the parser's error and line.
    QVERIFY2(parsed.root, qPrintable(QStringLiteral("%1 (line %2)").arg(parsed.error).arg(parsed.line)));
    QCOMPARE(parsed.root->nameText(), QStringLiteral("Language"));
    // Exactly one child under Language, so FMain is the only top-level element and nothing else
    // sits beside it.
    QCOMPARE(parsed.root->children.size(), 1);
    const config::XmlElement *fmain = parsed.root->child(u"FMain");
    QVERIFY(fmain);

    QStringList problems;
    // All problems are gathered first, so one failure lists every fault in the file.
    compareTree(*fmain, lang::Group::FMain, QStringLiteral("FMain"), problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TestLanguageFiles::shippedFile_textsKeepAmpersandsAndTrailingSpaces()
{
    QFETCH(QString, fileName);
    const config::XmlParseResult parsed = config::xmltree::parseFile(languageFile(fileName));
    QVERIFY(parsed.root && parsed.root->child(u"FMain"));
    const QHash<QString, QString> texts = keyTexts(*parsed.root->child(u"FMain"));

    QStringList problems;
    for (const lang::KeyDef &key : lang::keys()) {
        const QString k = key.key.toString();
        // A key absent from the file would be reported here a second time, so it is skipped.
        if (!texts.contains(k))
            continue; // reported by the tree test
        const QString &text = texts[k];
        // key.text is the built-in text. Here it stands for the English wording the translation
        // must keep.
        const QString english = key.text.toString();
        // Whitespace-only counts as empty.
        if (text.trimmed().isEmpty())
            problems.append("empty: " + k);
        // The English file keeps the literal ampersands; a translation may
        // write its own word for "and" instead.
        if (fileName == u"Lang_ENG.xml" && english.contains(u"&&") && !text.contains(u"&&"))
            problems.append("lost &&: " + k);
        // Matches a percent sign and one digit, so "%10" would be seen as "%1". With the English
        // text "Row %1 of %2", the translation must contain both "%1" and "%2", in any order.
        static const QRegularExpression placeholder(QStringLiteral("%\\d"));
        for (const QRegularExpressionMatch &m : placeholder.globalMatch(english)) {
            if (!text.contains(m.captured()))
                problems.append("lost " + m.captured() + ": " + k);
        }
        // A doubled ampersand passes, so a translation may show "&&" where the English has it.
        if (hasSingleAmpersand(text))
            problems.append("single & (an accelerator): " + k);
        // A row number or a value is appended right after these texts.
        if (english.endsWith(u' ') && !text.endsWith(u' '))
            problems.append("lost trailing space: " + k);
        // Leading or trailing blanks are flagged unless the English ends with a space. In that
        // case a leading blank passes as well: " Riga " passes both checks when the English is
        // "Row ".
        if (text != text.trimmed() && !english.endsWith(u' '))
            problems.append("stray blanks: " + k);
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

// Each row names a file, a key and the exact text that key must hold in that file.
void TestLanguageFiles::shippedFile_fixedTexts_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    // One entry per file: the two return-level messages and the hang-up caption.
    const struct
    {
        const char *file;
        const char *high;
        const char *low;
        const char *hangUp;
    } files[] = {
        {"Lang_ENG.xml",
         "Error! AI1 high value: the return level (RTN) must be at least 0 V and below the high value.",
         "Error! AI1 low value: the return level (RTN) must be above the low value.",
         "Hang Up Automatically After the Rings Before Hang-Up"},
        {"Lang_ITA.xml",
         "Errore! AI1 soglia alta: il livello di ritorno (RTN) deve essere almeno 0 V e minore della soglia "
         "alta.",
         "Errore! AI1 soglia bassa: il livello di ritorno (RTN) deve essere maggiore della soglia bassa.",
         "Riaggancio automatico dopo gli «Squilli prima del riaggancio»"},
        {"Lang_GER.xml",
         "Fehler! AI1 oberer Schwellwert: Rückkehrwert (RTN) muss mindestens 0 V und kleiner als der obere "
         "Schwellwert sein.",
         "Fehler! AI1 unterer Schwellwert: Rückkehrwert (RTN) muss größer als der untere Schwellwert sein.",
         "Automatisch auflegen nach „Klingelzeichen bis Auflegen“"},
        {"Lang_SPA.xml",
         "¡Error! AI1 valor alto: el valor de retorno (RET) debe ser como mínimo 0 V y menor que el valor "
         "alto.",
         "¡Error! AI1 valor bajo: el valor de retorno (RET) debe ser mayor que el valor bajo.",
         "Colgar automáticamente tras los «Tonos hasta colgar»"},
    };
    // Four rows per file, sixteen in all. Both outputs' hang-up keys must hold the same text.
    for (const auto &f : files) {
        const QString file = QString::fromLatin1(f.file);
        QTest::addRow("%s high return level", f.file)
            << file << "Error_AI1_Val_High_Hys" << QString::fromUtf8(f.high);
        QTest::addRow("%s low return level", f.file)
            << file << "Error_AI1_Val_Low_Hys" << QString::fromUtf8(f.low);
        QTest::addRow("%s DO1 hang-up", f.file)
            << file << "CB_DO1_CALL_Hang_Up" << QString::fromUtf8(f.hangUp);
        QTest::addRow("%s DO2 hang-up", f.file)
            << file << "CB_DO2_CALL_Hang_Up" << QString::fromUtf8(f.hangUp);
    }
    // One entry per file: the captions the configuration sheet uses for calling numbers, trigger
    // level and return level.
    const struct
    {
        const char *file;
        const char *calling;
        const char *level;
        const char *returnLevel;
    } sheetWords[] = {
        {"Lang_ENG.xml", "Phone numbers allowed to control the output by call", "Value (volts)",
         "Return level (volts)"},
        {"Lang_ITA.xml", "Numeri abilitati al comando da chiamata", "Soglia (volt)",
         "Livello di ritorno (volt)"},
        {"Lang_GER.xml", "Zur Steuerung per Anruf berechtigte Rufnummern", "Schwellwert (Volt)",
         "Rückkehrwert (Volt)"},
        {"Lang_SPA.xml", "Números autorizados para llamar", "Valor (voltios)", "Valor de retorno (voltios)"},
    };
    for (const auto &f : sheetWords) {
        const QString file = QString::fromLatin1(f.file);
        QTest::addRow("%s sheet's calling numbers", f.file)
            << file << "Rep_Calling_Numbers" << QString::fromUtf8(f.calling);
        QTest::addRow("%s sheet's trigger level", f.file)
            << file << "Rep_Level" << QString::fromUtf8(f.level);
        QTest::addRow("%s sheet's return level", f.file)
            << file << "Rep_Return_Level" << QString::fromUtf8(f.returnLevel);
    }
    // The compare's words are the pages' words.
    const char *const sameAsPages[][3] = {
        {"Lang_GER.xml", "Cmp_Op_Set", "Ausgang EIN"},
        {"Lang_GER.xml", "Cmp_Op_Reset", "Ausgang AUS"},
        {"Lang_GER.xml", "Cmp_Op_Pulse", "Ausgang IMPULS"},
        {"Lang_GER.xml", "Cmp_Set_Text", "Befehlstext für Ausgang EIN"},
        {"Lang_GER.xml", "Cmp_Place_Daily", "Tagesprofil %1"},
        {"Lang_ITA.xml", "Cmp_Op_Pulse", "impulso su uscita"},
        {"Lang_SPA.xml", "Cmp_Op_Pulse", "impulso en salida"},
        {"Lang_ITA.xml", "Cmp_Action_Above", "oltre il numero di squilli"},
        {"Lang_ITA.xml", "Cmp_Slots_Added", "aggiunti"},
        {"Lang_SPA.xml", "Cmp_Slots_Removed", "eliminados"},
    };
    // Rows are named "file key", for example "Lang_GER.xml Cmp_Op_Set".
    for (const auto &row : sameAsPages)
        QTest::addRow("%s %s", row[0], row[1])
            << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]) << QString::fromUtf8(row[2]);
    // Date and time button captions, checked only in the German and Italian files.
    QTest::newRow("GER PC time to the device")
        << "Lang_GER.xml"
        << "TntB_DT_SDT_GetDT" << QStringLiteral("PC-Zeit an Gerät senden");
    QTest::newRow("GER entry to the device")
        << "Lang_GER.xml"
        << "TntB_DT_SDT_WriteDT" << QStringLiteral("Eingabe an Gerät senden");
    QTest::newRow("ITA PC time to the device")
        << "Lang_ITA.xml"
        << "TntB_DT_SDT_GetDT" << QStringLiteral("Invia al dispositivo data e ora del PC");
    QTest::newRow("ITA entry to the device")
        << "Lang_ITA.xml"
        << "TntB_DT_SDT_WriteDT" << QStringLiteral("Invia al dispositivo data e ora indicate");
}

void TestLanguageFiles::shippedFile_fixedTexts()
{
    QFETCH(QString, fileName);
    QFETCH(QString, key);
    QFETCH(QString, text);
    const config::XmlParseResult parsed = config::xmltree::parseFile(languageFile(fileName));
    QVERIFY(parsed.root && parsed.root->child(u"FMain"));
    const QHash<QString, QString> texts = keyTexts(*parsed.root->child(u"FMain"));
    // value() gives an empty string for a key the file lacks, so an absent key fails here rather
    // than being skipped.
    QCOMPARE(texts.value(key), text);
    // The return level is never called a hysteresis.
    static const QRegularExpression hysteresis(QStringLiteral("hystere|isteresi|histéresis"),
                                               QRegularExpression::CaseInsensitiveOption);
    // Every row also scans all texts of its file, so this runs once per row of that file. The
    // pattern is case-insensitive and unanchored, so it matches inside longer words.
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        QVERIFY2(!hysteresis.match(it.value()).hasMatch(), qPrintable(it.key()));
}

// Every message a save-time check shows names the limits the check applies.
void TestLanguageFiles::shippedFile_checkMessagesStateTheirLimits_data()
{
    // keys is a regular expression over key names. count is how many keys of the file must match
    // it. limits are substrings every matching text must contain.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("limits");
    for (const char *name : {"Lang_ENG.xml", "Lang_ITA.xml", "Lang_GER.xml", "Lang_SPA.xml"}) {
        const QString file = QString::fromLatin1(name);
        QTest::addRow("%s PIN", name) << file << "^Error_in_Pin$" << 1 << QStringList{" 8 "};
        QTest::addRow("%s durations", name)
            << file << "^Error_.*(DelayTime|IMPULSE_DT)$" << 14 << QStringList{" 1 ", " 60000 ms"};
        QTest::addRow("%s trigger levels", name)
            << file << "^Error_AI1_Val_(High|Low)$" << 2 << QStringList{" 0 ", " 10 V"};
        QTest::addRow("%s return levels", name)
            << file << "^Error_AI1_Val_(High|Low)_Hys$" << 2 << QStringList{"(R"};
        QTest::addRow("%s rings", name)
            << file << "^Error_DO\\d_CALL_(NumRing|HangUpRing)$" << 4 << QStringList{" 1 ", " 20"};
        QTest::addRow("%s message lengths", name)
            << file << "^Error_(?!.*PWD).*_Too_Long$" << 12 << QStringList{"64"};
        QTest::addRow("%s profiles", name)
            << file << "^Error_DO\\d_(SMS|CALL)_Profile$" << 4 << QStringList{" 0 ", " 9"};
        // This pattern has no leading anchor, so any key ending in "_Num_Phone" counts, not only
        // error keys.
        QTest::addRow("%s phone numbers", name) << file << "_Num_Phone$" << 10 << QStringList{"+"};
    }
}

void TestLanguageFiles::shippedFile_checkMessagesStateTheirLimits()
{
    QFETCH(QString, fileName);
    QFETCH(QString, keys);
    QFETCH(int, count);
    QFETCH(QStringList, limits);
    const config::XmlParseResult parsed = config::xmltree::parseFile(languageFile(fileName));
    QVERIFY(parsed.root && parsed.root->child(u"FMain"));
    const QHash<QString, QString> texts = keyTexts(*parsed.root->child(u"FMain"));
    // match() searches anywhere in the name, so only the anchors written in the data pin a pattern
    // to a whole key.
    const QRegularExpression pattern(keys);
    int seen = 0;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        if (!pattern.match(it.key()).hasMatch())
            continue;
        ++seen;
        for (const QString &limit : limits)
            QVERIFY2(it.value().contains(limit), qPrintable(it.key() + ": " + it.value()));
    }
    // seen counts only keys present in the file. A renamed key that no longer matches, or a key
    // the file lacks, changes the count and fails here.
    QCOMPARE(seen, count);
}

// One word for one thing in each language: the device, the update, and the
// mode the device is put in before the update program runs.
void TestLanguageFiles::shippedFile_oneWordForOneThing_data()
{
    // avoided is a case-insensitive regular expression that no text of the file may match. used is
    // a plain substring that must appear in at least two texts.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("avoided");
    QTest::addColumn<QString>("used");
    QTest::newRow("ENG boot mode") << "Lang_ENG.xml"
                                   << "boot ?loader"
                                   << "boot mode";
    QTest::newRow("ITA boot mode") << "Lang_ITA.xml"
                                   << "boot ?loader"
                                   << "modalità Boot";
    QTest::newRow("GER boot mode") << "Lang_GER.xml"
                                   << "boot ?loader"
                                   << "Boot-Modus";
    QTest::newRow("SPA boot mode") << "Lang_SPA.xml"
                                   << "cargador de arranque"
                                   << "modo BOOT";
    QTest::newRow("SPA equipo") << "Lang_SPA.xml"
                                << "dispositivo"
                                << "equipo";
    // "apt-get update" is a command, typed as it stands.
    QTest::newRow("GER Aktualisierung") << "Lang_GER.xml"
                                        << "(?<!apt-get )update"
                                        << "Aktualisierung";
}

void TestLanguageFiles::shippedFile_oneWordForOneThing()
{
    QFETCH(QString, fileName);
    QFETCH(QString, avoided);
    QFETCH(QString, used);
    const config::XmlParseResult parsed = config::xmltree::parseFile(languageFile(fileName));
    QVERIFY(parsed.root && parsed.root->child(u"FMain"));
    const QHash<QString, QString> texts = keyTexts(*parsed.root->child(u"FMain"));
    const QRegularExpression pattern(avoided, QRegularExpression::CaseInsensitiveOption);
    int uses = 0;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        QVERIFY2(!pattern.match(it.value()).hasMatch(), qPrintable(it.key() + ": " + it.value()));
        // The bool adds one per text that holds the word, not one per occurrence.
        uses += it.value().contains(used, Qt::CaseInsensitive);
    }
    // At least two texts must use the chosen word.
    QVERIFY(uses >= 2);
}

// The texts built into the program, shown when a file or key is missing,
// state the same rules as the shipped English file.
void TestLanguageFiles::builtinTexts_stateTheRulesOfTheEnglishFile()
{
    const config::XmlParseResult parsed =
        config::xmltree::parseFile(languageFile(QStringLiteral("Lang_ENG.xml")));
    QVERIFY(parsed.root && parsed.root->child(u"FMain"));
    const QHash<QString, QString> english = keyTexts(*parsed.root->child(u"FMain"));
    // The built-in return-level messages must equal the proofread English file word for word.
    for (const char *key : {"Error_AI1_Val_High_Hys", "Error_AI1_Val_Low_Hys"})
        QCOMPARE(lang::builtinText(QString::fromLatin1(key)), english.value(QString::fromLatin1(key)));
    // key.text is each key's built-in text. None may contain the phrase.
    for (const lang::KeyDef &key : lang::keys())
        QVERIFY2(!key.text.contains(u"major of 0 V"), qPrintable(key.key.toString()));
}

// Runs the tests with a QCoreApplication and no GUI. The moc include that follows is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestLanguageFiles)
#include "tst_language_files.moc"
