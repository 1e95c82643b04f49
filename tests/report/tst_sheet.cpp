// The configuration sheet holds what the device gets: checked against the
// image the same configuration builds, in HTML and in the PDF's own text,
// with the secrets masked unless asked for.
#include "common/random_configuration.h"
#include "config/ConfigurationChecks.h"
#include "config/ConfigurationFile.h"
#include "config/XmlTree.h"
#include "helper_sheet.h"
#include "image/ImageBuilder.h"
#include "pdf/PdfSheet.h"
#include "report/HtmlSheet.h"
#include "report/SheetBuilder.h"

#include <QRegularExpression>
#include <QTest>

using namespace testsheet;

namespace {

QString randomText(QRandomGenerator &r, const QString &alphabet, int minLength, int maxLength)
{
    QString out;
    // bounded(max-min+1) returns 0 to max-min, so the length is uniform in [min, max]: 6 and 10
    // give 6 to 10 characters; the alphabet must not be empty.
    const int length = minLength + int(r.bounded(maxLength - minLength + 1));
    for (int i = 0; i < length; ++i)
        out.append(alphabet[int(r.bounded(quint32(alphabet.size())))]);
    return out;
}

QString randomPhone(QRandomGenerator &r)
{
    // Numbers have "+39" followed by 6 to 10 digits.
    return QStringLiteral("+39") + randomText(r, QStringLiteral("0123456789"), 6, 10);
}

// The generator of the image tests, with distinct texts in every table,
// command and secret, so that each can be looked for on the sheet.
config::Configuration randomRichConfiguration(QRandomGenerator &r)
{
    // The same generator keeps running through the overrides below, so the seed alone decides the
    // whole configuration.
    config::Configuration c = testconfig::randomConfiguration(r);
    const QString messageLetters = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789 <>&\"'èß€.,");
    // The pin always has eight digits, the first of them 7.
    c.pin = QStringLiteral("7") + randomText(r, QStringLiteral("0123456789"), 7, 7);
    auto inputRows = [&](config::SmsTable &t) {
        QList<config::TableRow> rows;
        // Each table gets 1 to 4 rows; messages run from 1 to 64 characters, while a description
        // may be empty.
        for (int i = 0, n = 1 + int(r.bounded(4)); i < n; ++i)
            rows.append(
                {randomText(r, messageLetters, 1, 64), randomPhone(r), randomText(r, messageLetters, 0, 20)});
        t.setRows(rows);
    };
    for (config::DigitalInput &d : c.digitalInputs) {
        inputRows(d.f0t1.list);
        inputRows(d.f1t0.list);
    }
    inputRows(c.analogInput.high.list);
    inputRows(c.analogInput.low.list);
    for (config::DigitalOutput &o : c.digitalOutputs) {
        // bounded(2) yields 0 or 1, which converts to false or true.
        o.sms.set = r.bounded(2);
        o.sms.reset = r.bounded(2);
        // A fixed prefix and 3 to 6 random letters make each command text, so set, reset and
        // impulse texts differ from one another.
        o.sms.setText = QStringLiteral("ON") + randomText(r, QStringLiteral("ABCXYZ"), 3, 6);
        o.sms.resetText = QStringLiteral("OFF") + randomText(r, QStringLiteral("ABCXYZ"), 3, 6);
        o.sms.impulseText = QStringLiteral("PULSE") + randomText(r, QStringLiteral("ABCXYZ"), 3, 6);
        o.sms.checkPassword = r.bounded(2);
        o.sms.sendBack = r.bounded(2);
        // Passwords are "Pw" and six letters from Q to Z, eight characters in all.
        o.sms.password = QStringLiteral("Pw") + randomText(r, QStringLiteral("QRSTUVWXYZ"), 6, 6);
        QList<config::TableRow> numbers;
        for (int i = 0, n = 1 + int(r.bounded(3)); i < n; ++i)
            numbers.append({randomPhone(r), QString::number(r.bounded(10)), QStringLiteral("d")});
        o.sms.list.setRows(numbers);
        // The call list repeats the first SMS number and adds one fresh number with an empty
        // profile and description.
        o.call.list.setRows(numbers.mid(0, 1) +
                            QList<config::TableRow>{{randomPhone(r), QString(), QString()}});
    }
    for (config::WeeklyProfile &w : c.weeklyProfiles) {
        w.enabled = r.bounded(2);
        for (config::DaySlots &day : w.days)
            for (bool &slot : day)
                slot = r.bounded(3) == 0;
    }
    for (config::DailyProfile &d : c.dailyProfiles) {
        d.enabled = r.bounded(2);
        for (bool &slot : d.timeSlots)
            slot = r.bounded(3) == 0;
    }
    return c;
}

std::optional<image::ImageModel> imageOf(const config::Configuration &c)
{
    // The configuration takes the saved-file route: it is serialised to XML, parsed to a tree and
    // compiled to an image. A parse or compile failure gives nullopt, and the caller skips that
    // configuration.
    const config::XmlParseResult parsed = config::xmltree::parse(config::serializeConfiguration(c));
    if (!parsed.root)
        return std::nullopt;
    const image::CompileResult compiled = image::compileConfiguration(*parsed.root);
    if (!compiled.ok())
        return std::nullopt;
    return compiled.model;
}

report::Report sheetOf(const config::Configuration &c, const lang::LanguageTexts &t, bool secrets,
                       int code = 1)
{
    report::SheetOptions options;
    // The name holds markup characters, and htmlEscapesMarkupInTexts checks it escaped;
    // languageCode defaults to English (1).
    options.configurationName = QStringLiteral("Plant <A> & \"B\"");
    options.date = QDateTime(QDate(2026, 3, 14), QTime(9, 26));
    options.programVersion = QStringLiteral("1.0.0");
    options.includeSecrets = secrets;
    options.languageCode = code;
    options.configurationXml = config::serializeConfiguration(c);
    return report::buildSheet(c, t, options);
}

// The words the sheet gives a CALL action code of output n.
QString actionWords(const lang::LanguageTexts &t, int output, const QString &outcome, quint32 action)
{
    // Output 2 with outcome "Above" gives the key prefix RB_DO2_CALL_Above_.
    const QString prefix = QStringLiteral("RB_DO%1_CALL_%2_").arg(output).arg(outcome);
    // Output 1 uses bit 0x01 for set and 0x02 for reset, output 2 uses 0x04 and 0x08; set is
    // tested first, so it wins if both bits are present.
    if (action & (output == 1 ? 0x01 : 0x04))
        return t.text(prefix + QStringLiteral("SET"));
    if (action & (output == 1 ? 0x02 : 0x08))
        return t.text(prefix + QStringLiteral("RESET"));
    // Otherwise the action is an impulse, with its duration in the upper 16 bits: 0x04B00000 >> 16
    // gives ", 1200 ms".
    return t.text(prefix + QStringLiteral("IMPULSE")) + QStringLiteral(", %1 ms").arg(action >> 16);
}

} // namespace

class TestSheet : public QObject
{
    Q_OBJECT

private slots:
    void htmlHoldsEverythingTheImageHolds_data()
    {
        QTest::addColumn<bool>("secrets");
        QTest::newRow("secrets masked") << false;
        QTest::newRow("secrets shown") << true;
    }

    void htmlHoldsEverythingTheImageHolds()
    {
        QFETCH(bool, secrets);
        const lang::LanguageTexts t = texts(1);
        // A fixed seed makes every run draw the same configurations.
        QRandomGenerator random(2603);
        int compared = 0;
        // Up to 300 draws are made, stopping after 40 sheets; draws that fail the checks or do not
        // compile are not counted.
        for (int i = 0; i < 300 && compared < 40; ++i) {
            const config::Configuration c = randomRichConfiguration(random);
            const std::optional<image::ImageModel> model = imageOf(c);
            if (config::firstFailure(c) || !model)
                continue;
            ++compared;
            const QByteArray html = report::renderHtml(sheetOf(c, t, secrets));
            // Text nodes are joined with newlines, so a value cannot match across two neighbouring
            // nodes unless it holds a newline itself.
            const QString text = htmlTexts(html).join(u'\n');
            auto holds = [&](const QString &what, const QString &kind) {
                QVERIFY2(
                    text.contains(what),
                    qPrintable(QStringLiteral("%1 %2 missing in sheet %3").arg(kind, what).arg(compared)));
            };
            for (const QByteArray &phone : model->phoneNumbers)
                holds(QString::fromLatin1(phone), QStringLiteral("phone number"));
            for (const QString &message : model->messages)
                holds(message, QStringLiteral("message or command text"));
            for (const image::InputEvent &e : model->inputEvents) {
                // An event's delay is expected only when its flags are non-zero.
                if (e.flags)
                    holds(QString::number(e.timeDelay), QStringLiteral("delay"));
            }
            for (const image::SmsEvent &e : model->smsEvents) {
                // A pulse duration, in the upper 16 bits, is expected only when an impulse bit for
                // either output is set.
                if (e.action & (image::action::kImpulseOutput1 | image::action::kImpulseOutput2))
                    holds(QString::number(e.action >> 16), QStringLiteral("pulse duration"));
                for (const image::PhoneProfile &p : e.allowedNumbers)
                    holds(report::profileName(QString::number(p.profile), t), QStringLiteral("profile"));
            }
            for (const image::CallEvent &e : model->callEvents) {
                // Any bit of 0x2C, which covers output 2's set bit 0x04 and reset bit 0x08 read by
                // actionWords, assigns the event to output 2; otherwise it belongs to output 1.
                const int output = (e.underRingAction | e.aboveRingAction | e.hangUpAction) & 0x2C ? 2 : 1;
                holds(report::profileName(QString::number(e.profile), t), QStringLiteral("profile"));
                holds(QString::number(e.ringNumber), QStringLiteral("ring number"));
                holds(QString::number(e.hangUpRings), QStringLiteral("hang-up rings"));
                const std::pair<QString, quint32> outcomes[] = {{QStringLiteral("Under"), e.underRingAction},
                                                                {QStringLiteral("Above"), e.aboveRingAction},
                                                                {QStringLiteral("Hang"), e.hangUpAction}};
                for (const auto &[outcome, action] : outcomes) {
                    // A zero action means no rule for that outcome, so no wording is expected.
                    if (action)
                        holds(actionWords(t, output, outcome, action), QStringLiteral("CALL rule"));
                }
            }
            // The secrets: on the sheet only when asked for, and then in full.
            const QStringList secretsOfImage = QStringList(model->passwords)
                                               << QString::fromLatin1(model->pin);
            // When shown, each password and the pin must appear in full; when masked, the raw HTML
            // bytes are searched, so attributes and the head must not hold them either.
            for (const QString &secret : secretsOfImage) {
                if (secrets)
                    holds(secret, QStringLiteral("secret"));
                else
                    QVERIFY2(!html.contains(secret.toUtf8()), qPrintable(secret));
            }
            // The mask text appears exactly when secrets are hidden.
            QVERIFY(text.contains(QString::fromUtf16(report::kMask)) != secrets);
        }
        // At least 20 of the up to 40 sheets must have been compared, so the test cannot pass on a
        // handful of draws.
        QVERIFY2(compared >= 20, qPrintable(QString::number(compared)));
    }

    void htmlEscapesMarkupInTexts()
    {
        config::Configuration c;
        c.setNewDefaults();
        c.digitalInputs[0].f0t1.enSms = true;
        c.digitalInputs[0].f0t1.timeDelay = QStringLiteral("10");
        c.digitalInputs[0].f0t1.list.setRows(
            {{QStringLiteral("a<b>&\"c\"<script>x</script>"), QStringLiteral("+391"), QStringLiteral("d")}});
        const QByteArray html = report::renderHtml(sheetOf(c, texts(1), false));
        // Every <, >, & and " in the message is escaped, so neither the b tag nor the script tag
        // survives as markup.
        QVERIFY(html.contains("a&lt;b&gt;&amp;&quot;c&quot;&lt;script&gt;x&lt;/script&gt;"));
        QVERIFY(!html.contains("<b>"));
        QVERIFY(!html.contains("<script"));
        // Nothing fetched from elsewhere: no script, no link, no source.
        QVERIFY(!html.contains(" src="));
        QVERIFY(!html.contains("<link"));
        QVERIFY(!html.contains("url("));
        // The configuration name in the sheet options is escaped the same way.
        QVERIFY(html.contains("Plant &lt;A&gt; &amp; &quot;B&quot;"));
    }

    // A long text of the configuration is cut on the sheet with a note of
    // what is left out, in both forms: a 320 KB message without a blank
    // still makes its PDF (it took 96 s laid out whole).
    void longTextsAreCutWithANote_data()
    {
        QTest::addColumn<int>("column"); // of the input table: 0 message, 2 description
        QTest::addColumn<int>("length");
        QTest::newRow("320 KB message without a blank") << 0 << 320 * 1024;
        QTest::newRow("160 KB description without a blank") << 2 << 160 * 1024;
        // These two rows mark the boundary: one character over kShownCharacters is cut by 1 with
        // the note, while exactly kShownCharacters stays whole without it.
        QTest::newRow("a text one longer than shown") << 2 << int(report::kShownCharacters) + 1;
        QTest::newRow("a text as long as shown stays whole") << 2 << int(report::kShownCharacters);
    }
    void longTextsAreCutWithANote()
    {
        QFETCH(int, column);
        QFETCH(int, length);
        config::Configuration c;
        c.setNewDefaults();
        c.digitalInputs[0].f0t1.enSms = true;
        c.digitalInputs[0].f0t1.timeDelay = QStringLiteral("10");
        config::TableRow row{QStringLiteral("m"), QStringLiteral("+391"), QStringLiteral("d")};
        // Only the chosen column is replaced, by length copies of x; the other two cells keep
        // their short values.
        row[column] = QString(length, u'x');
        c.digitalInputs[0].f0t1.list.setRows({row});
        // German (code 3) is used so that the note is checked in its translated wording.
        const lang::LanguageTexts german = texts(3);
        const report::Report sheet = sheetOf(c, german, false, 3);
        // The note counts what is left out: a 327680-character message loses 327680 minus
        // kShownCharacters.
        const QString cut = QString::number(length - report::kShownCharacters);
        const QString note = german.messageText(u"Rep_Text_Cut").arg(cut);
        QVERIFY(note.contains(QLatin1String("weitere Zeichen")));
        // The expected cell is kShownCharacters x's, followed by a blank and the note only when
        // something was cut.
        const QString shown = QString(report::kShownCharacters, u'x') +
                              (length > report::kShownCharacters ? u' ' + note : QString());
        const QStringList htmlTexts = testsheet::htmlTexts(report::renderHtml(sheet));
        // The shown text must be a single text node of the HTML.
        QVERIFY(htmlTexts.contains(shown));
        // The skip comes after the HTML check, so the HTML half runs even where the PDF tools
        // cannot start.
        SKIP_UNLESS_PDF_TOOLS_RUN();
        const QByteArray pdf = report::renderPdf(sheet, report::Paper::A4);
        QVERIFY(pdf.startsWith("%PDF"));
        // A run of x's without a blank wraps across PDF lines, so both sides are compared
        // squeezed.
        QVERIFY(squeezed(testsheet::pdfText(pdf)).contains(squeezed(shown)));
    }

    void pdfTextHoldsWhatTheHtmlHolds_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("paper");
        QTest::newRow("English A4") << 1 << int(report::Paper::A4);
        QTest::newRow("Italian A4") << 2 << int(report::Paper::A4);
        QTest::newRow("German Letter") << 3 << int(report::Paper::Letter);
        QTest::newRow("Spanish A4") << 4 << int(report::Paper::A4);
    }

    void pdfTextHoldsWhatTheHtmlHolds()
    {
        SKIP_UNLESS_PDF_TOOLS_RUN();
        QFETCH(int, code);
        QFETCH(int, paper);
        const report::Report sheet = sheetOf(richConfiguration(), texts(code), true, code);
        const QByteArray pdf = report::renderPdf(sheet, report::Paper(paper));
        QVERIFY(pdf.startsWith("%PDF"));
        const int pages = pdfPageCount(pdf);
        // At least two pages are needed for the footers' page counts to be tested.
        QVERIFY(pages >= 2);
        const QString pdfText = testsheet::pdfText(pdf);
        QVERIFY(!pdfText.isEmpty());
        const QString pdfSqueezed = squeezed(pdfText);
        const QStringList htmlTexts = testsheet::htmlTexts(report::renderHtml(sheet));
        // Every HTML text node must appear in the PDF text once white space is ignored.
        for (const QString &text : htmlTexts)
            QVERIFY2(pdfSqueezed.contains(squeezed(text)), qPrintable(text));
        // And nothing on the pages that the HTML lacks, but the footers.
        const QString htmlSqueezed = squeezed(htmlTexts.join(QString()));
        // A footer line is the escaped configuration name, a "page / pages" count, both or
        // neither, so blank lines match too and are skipped.
        const QRegularExpression footer(QStringLiteral("^(%1)?\\s*(\\d+ / %2)?$")
                                            .arg(QRegularExpression::escape(sheet.configurationName))
                                            .arg(pages));
        for (const QString &line : pdfText.split(u'\n')) {
            const QString s = squeezed(line);
            if (footer.match(line.trimmed()).hasMatch())
                continue;
            // Every other PDF line must occur in the squeezed HTML text, so the PDF draws nothing
            // the HTML lacks.
            QVERIFY2(htmlSqueezed.contains(s), qPrintable(line));
        }
        for (int page = 1; page <= pages; ++page) {
            const QString onPage = testsheet::pdfText(pdf, page);
            // Each page must carry its own "page / pages" count and the configuration name.
            QVERIFY2(onPage.contains(QStringLiteral("%1 / %2").arg(page).arg(pages)), qPrintable(onPage));
            QVERIFY(onPage.contains(sheet.configurationName));
        }
    }

    // Messages are free Unicode: every character comes back from the PDF,
    // drawn by the sheet font or a fallback; one that no font has is
    // written as its code instead of a box.
    void pdfDrawsEveryCharacterOfAMessage_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("English") << 1;
        QTest::newRow("Italian") << 2;
        QTest::newRow("German") << 3;
        QTest::newRow("Spanish") << 4;
    }

    void pdfDrawsEveryCharacterOfAMessage()
    {
        SKIP_UNLESS_PDF_TOOLS_RUN();
        QFETCH(int, code);
        const QStringList messages{
            QStringLiteral("Alarm \U0001F6A8 DI1"),
            QStringLiteral("Tensione alta \u26A1 \u2600 \u2713"),
            QStringLiteral(
                "\u0422\u0440\u0435\u0432\u043E\u0433\u0430 \u0394\u03B9\u03B1\u03C1\u03C1\u03BF\u03AE"),
            QStringLiteral("\u8B66\u62A5 \u5165\u53E3 \uD55C\uAE00 \u30A2\u30E9\u30FC\u30E0"),
            QStringLiteral("\u0625\u0646\u0630\u0627\u0631"),
            QStringLiteral("Adlam \U0001E900 end"),
        };
        config::Configuration c;
        c.setNewDefaults();
        c.digitalInputs[0].f0t1.enSms = true;
        c.digitalInputs[0].f0t1.timeDelay = QStringLiteral("10");
        QList<config::TableRow> rows;
        for (const QString &m : messages)
            rows.append(config::TableRow{m, QStringLiteral("+391234"), QString()});
        c.digitalInputs[0].f0t1.list.setRows(rows);
        // All six messages go into one table, and the extracted text is squeezed so that line
        // breaks and reading order within a line do not matter.
        const QString text = squeezed(
            testsheet::pdfText(report::renderPdf(sheetOf(c, texts(code), false, code), report::Paper::A4)));
        // The first four messages must come back whole.
        for (int i = 0; i < 4; ++i)
            QVERIFY2(text.contains(squeezed(messages[i])), qPrintable(messages[i]));
        // Right to left: the letters, whatever order a reader gives them in.
        for (const QChar letter : messages[4])
            QVERIFY2(text.contains(letter), qPrintable(QString::number(letter.unicode(), 16)));
        // The last message's middle character is expected written out as its code, U+1E900, with
        // blanks squeezed away.
        QVERIFY2(text.contains(QStringLiteral("AdlamU+1E900end")), qPrintable(text));
        // No character may come back as the replacement character U+FFFD.
        QVERIFY(!text.contains(QChar(0xFFFD)));
    }

    void longTableRepeatsItsHeaderOnEveryPage_data()
    {
        QTest::addColumn<int>("paper");
        QTest::newRow("A4") << int(report::Paper::A4);
        QTest::newRow("Letter") << int(report::Paper::Letter);
    }

    void longTableRepeatsItsHeaderOnEveryPage()
    {
        SKIP_UNLESS_PDF_TOOLS_RUN();
        QFETCH(int, paper);
        config::Configuration c;
        c.setNewDefaults();
        config::InputEvent &e = c.digitalInputs[0].f0t1;
        e.enSms = true;
        e.timeDelay = QStringLiteral("100");
        QList<config::TableRow> rows;
        // Rows are numbered with three padded digits, Row001 to Row200, so the pattern \d{3}
        // matches each one exactly.
        for (int i = 1; i <= 200; ++i)
            rows.append({QStringLiteral("Row%1 message").arg(i, 3, 10, QLatin1Char('0')),
                         QStringLiteral("+39%1").arg(i), QStringLiteral("desc")});
        e.list.setRows(rows);
        const lang::LanguageTexts t = texts(1);
        const QString header = t.text(u"SG_SMS_DI1_F0T1_T1");
        const QByteArray pdf = report::renderPdf(sheetOf(c, t, false), report::Paper(paper));
        const int pages = pdfPageCount(pdf);
        QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
        // next ends at 201 only if every row appears once, in order, across the pages.
        int next = 1; // the row expected next, in order across the pages
        int pagesWithRows = 0;
        for (int page = 1; page <= pages; ++page) {
            const QString text = pdfText(pdf, page);
            const QRegularExpression row(QStringLiteral("Row(\\d{3}) message"));
            QRegularExpressionMatchIterator it = row.globalMatch(text);
            if (!it.hasNext()) {
                // A page without rows must not show the table header on its own.
                QVERIFY2(!text.contains(header),
                         qPrintable(QStringLiteral("header alone on page %1").arg(page)));
                continue;
            }
            ++pagesWithRows;
            const QRegularExpressionMatch first = it.peekNext();
            const qsizetype headerAt = text.indexOf(header);
            // indexOf finds the first header on the page, and it must come before that page's
            // first row.
            QVERIFY2(headerAt >= 0 && headerAt < first.capturedStart(),
                     qPrintable(QStringLiteral("page %1 has rows without the header").arg(page)));
            while (it.hasNext()) {
                QCOMPARE(it.next().captured(1).toInt(), next);
                ++next;
            }
        }
        QCOMPARE(next, 201);
        // 200 rows must span at least three pages, so the repeated header is checked on at least
        // two page breaks.
        QVERIFY(pagesWithRows >= 3);
    }

    void profileNames_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("name");
        // Per these cases, empty means profile 0, cells 1 to 3 name weekly profiles, 4 to 6 name
        // daily ones, "+02" reads as 2, and anything else comes back unchanged.
        QTest::newRow("empty is profile 0") << ""
                                            << "0 - Always";
        QTest::newRow("weekly") << "1"
                                << "1 - Weekly 1";
        QTest::newRow("last weekly") << "3"
                                     << "3 - Weekly 3";
        QTest::newRow("daily") << "4"
                               << "4 - Daily 1";
        QTest::newRow("last daily") << "6"
                                    << "6 - Daily 3";
        QTest::newRow("no profile of that number") << "9"
                                                   << "9";
        QTest::newRow("sign and zeros") << "+02"
                                        << "2 - Weekly 2";
        QTest::newRow("not a number") << "a"
                                      << "a";
    }

    void profileNames()
    {
        QFETCH(QString, cell);
        QFETCH(QString, name);
        QCOMPARE(report::profileName(cell, texts(1)), name);
    }

    // Volts as the window shows them in the sheet's language: a decimal
    // point in English, a decimal comma in the other three.
    void voltsWithTheLanguagesDecimalSeparator_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("returnLevel");
        QTest::newRow("English") << 1 << "11.5"
                                 << "10.5";
        QTest::newRow("Italian") << 2 << "11,5"
                                 << "10,5";
        QTest::newRow("German") << 3 << "11,5"
                                << "10,5";
        QTest::newRow("Spanish") << 4 << "11,5"
                                 << "10,5";
    }
    void voltsWithTheLanguagesDecimalSeparator()
    {
        QFETCH(int, code);
        QFETCH(QString, level);
        QFETCH(QString, returnLevel);
        const lang::LanguageTexts t = texts(code);
        QStringList found;
        for (const report::Section &section : sheetOf(richConfiguration(), t, false, code).sections)
            for (const report::Block &block : section.blocks)
                for (const report::Field &f : block.fields)
                    if (f.label == t.text(u"Rep_Level") || f.label == t.text(u"Rep_Return_Level"))
                        found << f.value;
        // Only the first two values are compared: the high threshold's 11.5 and 10.5 from
        // richConfiguration, shown with the language's decimal separator.
        QCOMPARE(found.mid(0, 2), (QStringList{level, returnLevel}));
    }

    void digestOnlyBesideTheSecrets()
    {
        const config::Configuration c = richConfiguration();
        const lang::LanguageTexts t = texts(1);
        const QString digestLabel = t.text(u"Rep_Image_Sha256");
        // A label that is not found yields an empty string, which fails both checks below.
        auto digest = [&](bool secrets) {
            for (const report::Field &f : sheetOf(c, t, secrets).summary) {
                if (f.label == digestLabel)
                    return f.value;
            }
            return QString();
        };
        // With secrets shown, the value must be 64 lowercase hex digits; without them, it must be
        // the text that says secrets are needed.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(digest(true)).hasMatch());
        QCOMPARE(digest(false), t.text(u"Rep_Digest_Needs_Secrets"));
    }
};

QTEST_MAIN(TestSheet)
#include "tst_sheet.moc"
