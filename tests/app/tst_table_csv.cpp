// Tables as CSV files: what the program writes reads back exactly, files
// saved by spreadsheet programs in each language read, and a file that does
// not fit the table is refused with its line and brings in nothing.
#include "app/TableCatalog.h"
#include "app/TableCsv.h"
#include "lang/LanguageTexts.h"

#include <QRandomGenerator>
#include <QtTest>

using app::CsvTable;

namespace {

// The path is fixed at compile time from TRENOV5X_SOURCE_DIR, so the header sets and applyLanguage
// both load the language files of the source tree.
QString languageFolder()
{
    return QStringLiteral(TRENOV5X_SOURCE_DIR "/Language");
}

// Gathers the table's column captions in every language found in the language folder; readTableCsv
// matches a file's header row against any of these sets. The table name is dereferenced unchecked,
// so it must be in the catalog.
QList<QStringList> headersOf(const char *table)
{
    return app::tableHeadersOfAllLanguages(*app::tableByName(QLatin1String(table)), languageFolder());
}

// As spreadsheet programs save "Unicode text".
QByteArray utf16WithBom(const QString &text)
{
    // FF FE is the little-endian byte order mark. The text's UTF-16 code units follow as they lie
    // in memory, two bytes each, so a 3-character text adds 6 bytes.
    return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

} // namespace

// Each private slot runs as one test. A slot named X_data supplies the rows, and QFETCH in X reads
// one row's value by column name.
class TstTableCsv : public QObject
{
    Q_OBJECT
private slots:
    void roundTripOfTenThousandRows()
    {
        // Commas, quotes, line breaks of every kind, blanks at the ends,
        // letters of the four languages and the device's code page.
        const QStringList pieces = {QStringLiteral("a,b"),
                                    QStringLiteral("\"quoted\""),
                                    QStringLiteral("line\nbreak"),
                                    QStringLiteral("cr\r\nlf"),
                                    QStringLiteral(" lead"),
                                    QStringLiteral("trail "),
                                    QStringLiteral("àèéìòù"),
                                    QStringLiteral("äöüß ÄÖÜ"),
                                    QStringLiteral("ñ ¿¡ ç"),
                                    QStringLiteral("€ £ ¥ § ° ±"),
                                    QStringLiteral(";semi;"),
                                    QStringLiteral("\ttab"),
                                    QString()};
        QList<config::TableRow> rows;
        // A fixed seed makes the random choice of pieces repeatable, so a failing row shows up
        // again on every run.
        QRandomGenerator random(7);
        for (int r = 0; r < 10000; ++r) {
            config::TableRow row;
            // Fills every cell of the row, whatever its column count. Appending the row number
            // keeps cells apart: row 12 drawing "a,b" gives "a,b12", and the empty piece gives
            // just "12".
            for (QString &cell : row)
                cell = pieces[random.bounded(int(pieces.size()))] + QString::number(r);
            rows << row;
        }
        const int table = *app::tableByName(QStringLiteral("DI1_F0T1"));
        // The header carries the captions of a LanguageTexts with no language applied, yet it must
        // be recognised among the header sets of all languages on reading.
        const QByteArray file = app::writeTableCsv(app::tableHeader(table, lang::LanguageTexts()), rows);
        // EF BB BF is the UTF-8 byte order mark. The writer puts it first, and the apostrophe test
        // skips exactly these three bytes.
        QVERIFY(file.startsWith("\xEF\xBB\xBF"));
        const CsvTable read = app::readTableCsv(file, headersOf("DI1_F0T1"));
        QVERIFY2(read.ok(), qPrintable(read.text));
        QCOMPARE(read.rows.size(), rows.size());
        // Whole rows are compared only after the counts, so a missing or extra row is reported as
        // a count rather than a long list difference.
        QVERIFY(read.rows == rows);
    }

    // Files as spreadsheet programs save them: the header in the window's
    // language, a semicolon where the comma is the decimal mark, no byte order
    // mark, the code page of the system, columns in another order.
    void spreadsheetFilesRead_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QList<QStringList>>("rows");
        // leftOut is how many rows the reader dropped and counted instead of returning.
        QTest::addColumn<int>("leftOut");
        QTest::newRow("English, comma, CRLF")
            << QByteArray("SMS Message,Phone Number,Description\r\nAlarm on,+39333,front door\r\n")
            << "DI1_F0T1" << QList<QStringList>{{"Alarm on", "+39333", "front door"}} << 0;
        // The semicolon inside quotes stays in the field. The empty last field reads as an empty
        // string, so the row still has three cells.
        QTest::newRow("Italian, semicolon, no BOM")
            << QByteArray("Messaggio SMS;Numero di telefono;Descrizione\n\"Allarme; porta\";+39333;\n")
            << "DI1_F0T1" << QList<QStringList>{{"Allarme; porta", "+39333", ""}} << 0;
        // The single byte between T and r is not valid UTF-8; it must read as the ü of the
        // expected Tür. The file's columns come as description, number, profile, but the expected
        // row lists the table's own order: number, profile, description.
        QTest::newRow("German, semicolon, Windows code page, reordered")
            << QByteArray("Beschreibung;Rufnummer;Profil\r\nT\xfcr;+49170;2\r\n") << "DO1_CALL"
            << QList<QStringList>{{"+49170", "2", QString::fromUtf8("Tür")}} << 0;
        QTest::newRow("Spanish, tab, UTF-16")
            << utf16WithBom(
                   QStringLiteral("Número de teléfono\tPerfil\tDescripción\r\n+34600\t0\tpuerta\r\n"))
            << "DO2_SMS" << QList<QStringList>{{"+34600", "0", "puerta"}} << 0;
        // The header's trailing comma adds an empty caption that is ignored. The blank line and
        // the all-empty ",,," row yield no rows, and "Hi,+1,," keeps three cells.
        QTest::newRow("empty lines and trailing separators skipped")
            << QByteArray("SMS Message,Phone Number,Description,\n\n,,,\nHi,+1,,\n") << "AI1_Low"
            << QList<QStringList>{{"Hi", "+1", ""}} << 0;
        // ",+391," and ",+393," hold only a phone number, so both are dropped and counted. A row
        // holding only a description is kept.
        QTest::newRow("rows with only a phone number left out and counted")
            << QByteArray(
                   "SMS Message,Phone Number,Description\n,+391,\nHi,+392,\n,+393,\n,,only a description\n")
            << "DI1_F0T1" << QList<QStringList>{{"Hi", "+392", ""}, {"", "", "only a description"}} << 2;
        // In a number table the row ",3," holds only a profile and is dropped. "+391,," is kept,
        // with an empty profile.
        QTest::newRow("number rows with only a profile left out and counted")
            << QByteArray("Phone Number,Profile,Description\n,3,\n+391,,\n") << "DO1_SMS"
            << QList<QStringList>{{"+391", "", ""}} << 1;
    }
    void spreadsheetFilesRead()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, table);
        QFETCH(QList<QStringList>, rows);
        QFETCH(int, leftOut);
        const CsvTable read = app::readTableCsv(file, headersOf(qPrintable(table)));
        QCOMPARE(read.leftOut, leftOut);
        // The left-out message is empty exactly when no row was dropped.
        QCOMPARE(app::csvLeftOutText(read, lang::LanguageTexts()).isEmpty(), leftOut == 0);
        QVERIFY2(
            read.ok(),
            qPrintable(
                QStringLiteral("error %1 line %2 %3").arg(int(read.error)).arg(read.line).arg(read.text)));
        QCOMPARE(read.rows.size(), rows.size());
        // Only the first three cells of each row are compared, one at a time, so a failure names
        // the exact cell.
        for (qsizetype r = 0; r < rows.size(); ++r)
            for (int c = 0; c < 3; ++c)
                QCOMPARE(read.rows[r][c], rows[r][c]);
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("error");
        // line is the line of the file where reading stopped, counted from 1. A quoted field
        // spanning lines advances it.
        QTest::addColumn<int>("line");
        QTest::newRow("empty") << QByteArray() << int(CsvTable::Error::Empty) << 1;
        QTest::newRow("missing column")
            << QByteArray("SMS Message,Description\nHi,x\n") << int(CsvTable::Error::MissingColumn) << 1;
        QTest::newRow("another table's column")
            << QByteArray("SMS Message,Phone Number,Profile\n") << int(CsvTable::Error::UnknownColumn) << 1;
        QTest::newRow("column twice") << QByteArray("SMS Message,Phone Number,Description,Phone Number\n")
                                      << int(CsvTable::Error::RepeatedColumn) << 1;
        QTest::newRow("short row after a multi-line field")
            << QByteArray("SMS Message,Phone Number,Description\n\"two\nlines\",+1,d\nonly,two\n")
            << int(CsvTable::Error::FieldCount) << 4;
        QTest::newRow("long row") << QByteArray("SMS Message,Phone Number,Description\na,b,c,d\n")
                                  << int(CsvTable::Error::FieldCount) << 2;
        // After the closing quote of "a" comes b, where only a separator or the line end may
        // follow.
        QTest::newRow("text after a closing quote")
            << QByteArray("SMS Message,Phone Number,Description\na,+1,c\n\"a\"b\",+2,x\n")
            << int(CsvTable::Error::TextAfterQuote) << 3;
        QTest::newRow("text after a closing quote in the header")
            << QByteArray("\"SMS Message\" x,Phone Number,Description\n")
            << int(CsvTable::Error::TextAfterQuote) << 1;
        QTest::newRow("unclosed quote")
            << QByteArray("SMS Message,Phone Number,Description\na,+1,c\n\"open,+2,x\n")
            << int(CsvTable::Error::UnclosedQuote) << 3;
        QTest::newRow("header quote never closed")
            << QByteArray("\"SMS Message,Phone Number,Description\na,+1,c\n")
            << int(CsvTable::Error::UnclosedQuote) << 1;
        QTest::newRow("more columns than a table")
            << QByteArray("SMS Message,,Phone Number,Description\na,,+1,c\n")
            << int(CsvTable::Error::TooManyColumns) << 1;
        QTest::newRow("a million empty captions before the header")
            << QByteArray(1000000, ',') + "SMS Message,Phone Number,Description\na,+1,c\n"
            << int(CsvTable::Error::TooManyColumns) << 1;
        QTest::newRow("a row of a million fields")
            << QByteArray("SMS Message,Phone Number,Description\na,+1,c") + QByteArray(1000000, ',') + "x\n"
            << int(CsvTable::Error::FieldCount) << 2;
        // The explicit length keeps the embedded NUL; the char* constructor alone would stop at
        // it.
        QTest::newRow("NUL in a field")
            << QByteArray("SMS Message,Phone Number,Description\na,+1,c\nb\0c,+2,d\n", 54)
            << int(CsvTable::Error::Character) << 3;
        QTest::newRow("lone surrogate in UTF-16")
            << utf16WithBom(QStringLiteral("SMS Message,Phone Number,Description\r\nx") + QChar(0xD800) +
                            QStringLiteral(",+1,d\r\n"))
            << int(CsvTable::Error::Character) << 2;
    }
    // A cell a spreadsheet would run as a formula, or turn into a number
    // that loses its leading zero, is written as text (a leading
    // apostrophe) and reads back exactly as it was; cells that already
    // start with apostrophes keep them.
    void cellsASpreadsheetWouldInterpretStayText_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("written"); // the cell's field in the file
        QTest::newRow("sum") << "=1+1"
                             << "'=1+1";
        QTest::newRow("command") << "=cmd|' /C calc'!A0"
                                 << "'=cmd|' /C calc'!A0";
        // The quotes force the field into quotes, with each inner quote doubled and the apostrophe
        // placed inside the quoting.
        QTest::newRow("hyperlink") << "=HYPERLINK(\"http://x\")"
                                   << "\"'=HYPERLINK(\"\"http://x\"\")\"";
        QTest::newRow("plus") << "+39333"
                              << "'+39333";
        QTest::newRow("minus") << "-2+3"
                               << "'-2+3";
        QTest::newRow("at") << "@SUM(A1)"
                            << "'@SUM(A1)";
        QTest::newRow("tab") << "\t=1"
                             << "'\t=1";
        // A carriage return forces quoting, while the tab case above gets only the apostrophe.
        QTest::newRow("carriage return") << "\r=1"
                                         << "\"'\r=1\"";
        QTest::newRow("number with a leading zero") << "0039333"
                                                    << "'0039333";
        // A cell already starting with an apostrophe gets one more. Reading strips exactly one,
        // giving back "'=1+1".
        QTest::newRow("an apostrophe before a formula") << "'=1+1"
                                                        << "''=1+1";
        QTest::newRow("two apostrophes before a number") << "''0012"
                                                         << "'''0012";
        // The rest after the apostrophe would not be interpreted, so nothing is added, and reading
        // keeps the apostrophe as part of the text.
        QTest::newRow("an apostrophe before text") << "'quoted"
                                                   << "'quoted";
        QTest::newRow("a lone apostrophe") << "'"
                                           << "'";
        QTest::newRow("plain number") << "3331234567"
                                      << "3331234567";
        // A lone 0 is written as is; only a zero followed by more digits, as in "0039333", is
        // marked.
        QTest::newRow("profile 0") << "0"
                                   << "0";
        QTest::newRow("text with = inside") << "a=b"
                                            << "a=b";
    }
    void cellsASpreadsheetWouldInterpretStayText()
    {
        QFETCH(QString, cell);
        QFETCH(QString, written);
        const int table = *app::tableByName(QStringLiteral("DI1_F0T1"));
        // The second cell, "+39333"-like "+1", is itself marked, which is why the expected line
        // continues with ",'+1,d".
        const QList<config::TableRow> rows{{cell, QStringLiteral("+1"), QStringLiteral("d")}};
        const QByteArray file = app::writeTableCsv(app::tableHeader(table, lang::LanguageTexts()), rows);
        // mid(3) drops the UTF-8 byte order mark, which would otherwise be decoded as a leading
        // character.
        const QString text = QString::fromUtf8(file.mid(3));
        // The row starts right after the header's CRLF, the two characters added here.
        const qsizetype start = text.indexOf(QStringLiteral("\r\n")) + 2;
        // The rest of the file is exactly the one row, ending in CRLF.
        QCOMPARE(text.mid(start), written + QStringLiteral(",'+1,d\r\n"));
        const CsvTable read = app::readTableCsv(file, headersOf("DI1_F0T1"));
        QVERIFY2(read.ok(), qPrintable(QString::number(int(read.error))));
        QCOMPARE(read.rows.size(), 1);
        QCOMPARE(read.rows.first(), rows.first());
    }

    void refusedFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, error);
        QFETCH(int, line);
        // Every refused file is read against DI1_F0T1's header sets, whose captions the data rows
        // use.
        const CsvTable read = app::readTableCsv(file, headersOf("DI1_F0T1"));
        QCOMPARE(int(read.error), error);
        QCOMPARE(read.line, line);
        QVERIFY(read.rows.isEmpty()); // nothing half read
    }

    // A quote written twice inside quotes is one quote, and a quoted field
    // may end the line or the file.
    void quotesInsideQuotesRead()
    {
        // The second row has no final line break, and its quoted "d" ends at the end of the data.
        // Its first field, "", is an empty quoted field.
        const CsvTable read = app::readTableCsv(
            QByteArray("SMS Message,Phone Number,Description\n\"a\"\"b\",\"+1\",\n\"\",+2,\"d\""),
            headersOf("DI1_F0T1"));
        QVERIFY2(read.ok(), qPrintable(QString::number(int(read.error))));
        QCOMPARE(read.rows.size(), 2);
        // The doubled quote inside "a""b" reads as a single quote.
        QCOMPARE(read.rows[0][0], QStringLiteral("a\"b"));
        QCOMPARE(read.rows[1][2], QStringLiteral("d"));
    }

    // The profile drop-down's captions, as a table copied from the window
    // holds them, come back as the profile's number in every language.
    void profileCaptionsReadAsTheirNumber_data()
    {
        QTest::addColumn<int>("code");
        // Codes 1 to 4 select the four languages that applyLanguage loads.
        for (int code = 1; code <= 4; ++code)
            QTest::addRow("language %d", code) << code;
    }
    void profileCaptionsReadAsTheirNumber()
    {
        QFETCH(int, code);
        lang::LanguageTexts texts;
        // applyLanguage returns an empty string when the language loaded; otherwise the string is
        // its message.
        QVERIFY(texts.applyLanguage(code, languageFolder()).isEmpty());
        const int numbers = *app::tableByName(QStringLiteral("DO2_CALL"));
        const char16_t *keys[] = {u"Profile_Always", u"Profile_Weekly_1", u"Profile_Daily_3"};
        // The expected numbers pair with the keys by index, so Profile_Daily_3 reads back as 6.
        const QString expected[] = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("6")};
        for (int i = 0; i < 3; ++i) {
            const QString caption = expected[i] + QStringLiteral(" - ") + texts.messageText(keys[i]);
            // asStored returns the row as it would be stored; index 1 is the profile column of a
            // number table.
            QCOMPARE(app::asStored(numbers, {QStringLiteral("+39 111"), caption, QString()})[1], expected[i]);
        }
        // Anything else stays as written, for the checks to judge.
        for (const char *kept : {"12 - Weekly 1", "1 -", "x - Weekly 1", "1-Weekly 1"})
            QCOMPARE(app::asStored(numbers, {QStringLiteral("+1"), QLatin1String(kept), QString()})[1],
                     QLatin1String(kept));
        // An input table's phone number is never read as a profile.
        const int input = *app::tableByName(QStringLiteral("DI1_F0T1"));
        // In an input table column 1 is the phone number. There the spaces and dash of "1 - 234"
        // are dropped, giving 1234, rather than reading it as profile 1.
        QCOMPARE(app::asStored(input, {QStringLiteral("m"), QStringLiteral("1 - 234"), QString()})[1],
                 QStringLiteral("1234"));
    }
};

// Builds main around a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TstTableCsv)
#include "tst_table_csv.moc"
