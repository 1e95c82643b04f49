// trenov5x-cli diff and table, run as the real executable on real folders:
// exit codes, a table out and back in unchanged, a refused file that changes
// nothing.
#include "app/TableCatalog.h"
#include "common/cli_run.h"
#include "config/ConfigurationFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads a whole file into memory. A path that cannot be opened gives an empty array rather than an
// error, so a file that was never written shows up as a failed comparison.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the configuration as Configuration.xml inside a new sub-folder of the temporary directory
// and returns that folder, which the commands accept as a configuration. mkpath also creates
// intermediate folders such as Projects/Site1. The write result is not checked here.
QString makeFolder(const QTemporaryDir &dir, const QString &name, const config::Configuration &c)
{
    const QString folder = dir.filePath(name);
    QDir().mkpath(folder);
    config::writeConfigurationFile(c, QDir(folder).filePath(QStringLiteral("Configuration.xml")));
    return folder;
}

// New defaults plus two rows in table 7, the table the export below calls DO1_CALL. The first
// description holds a comma and quotes and the second a line break, so writing them out needs CSV
// quoting and escaping.
config::Configuration sample()
{
    config::Configuration c;
    c.setNewDefaults();
    app::tableOf(c, 7).setRows(
        {{QStringLiteral("+39111"), QStringLiteral("1"), QStringLiteral("gate, \"main\"")},
         {QStringLiteral("+39222"), QStringLiteral("0"), QStringLiteral("two\nlines")}});
    return c;
}

} // namespace

// Each slot starts the command-line tool as its own process through runCli and checks its exit
// code, stdout and stderr. Each builds its folders in its own QTemporaryDir, so the slots share no
// files.
class TstCliCompareTables : public QObject
{
    Q_OBJECT
private slots:
    // The expected codes are 0 for equal and 1 for different. A path that does not exist, a
    // missing second configuration and an unknown --language each give 2.
    void diffExitCodes()
    {
        QTemporaryDir dir;
        const config::Configuration a = sample();
        config::Configuration b = a;
        // Only the PIN differs, so diff prints exactly one line, from the default's empty PIN to
        // '1234'.
        b.pin = QStringLiteral("1234");
        const QString fa = makeFolder(dir, QStringLiteral("a"), a);
        const QString fb = makeFolder(dir, QStringLiteral("b"), b);

        // A folder and the Configuration.xml inside it name the same configuration, so this diff
        // prints nothing and exits 0.
        CliRun same =
            runCli({QStringLiteral("diff"), fa, QDir(fa).filePath(QStringLiteral("Configuration.xml"))});
        QCOMPARE(same.exitCode, 0);
        QCOMPARE(same.out, QString());

        CliRun differ = runCli({QStringLiteral("diff"), fa, fb});
        QCOMPARE(differ.exitCode, 1);
        QCOMPARE(differ.out, QStringLiteral("Phone settings: PIN (empty) → '1234'\n"));

        CliRun missing = runCli({QStringLiteral("diff"), fa, dir.filePath(QStringLiteral("none"))});
        QCOMPARE(missing.exitCode, 2);
        QVERIFY(missing.err.contains(QStringLiteral("does not exist")));
        QCOMPARE(runCli({QStringLiteral("diff"), fa}).exitCode, 2);
        QCOMPARE(runCli({QStringLiteral("diff"), QStringLiteral("--language"), QStringLiteral("xx"), fa, fb})
                     .exitCode,
                 2);
    }

    // Two files diff calls the same build the same image: values spelt
    // another way are no difference, a row the window would drop but the
    // file holds is one, and check warns about it.
    void diffComparesWhatTheDeviceGets()
    {
        QTemporaryDir dir;
        config::Configuration a;
        a.setNewDefaults();
        // Sending is switched on for the input and the analog threshold, so their delay and values
        // reach the device image.
        a.digitalInputs[0].f0t1.enSms = true;
        a.digitalInputs[0].f0t1.timeDelay = QStringLiteral("250");
        app::tableOf(a, 0).setRows({{QStringLiteral("Door"), QStringLiteral("+39111"), QString()}});
        a.analogInput.high.enSms = true;
        a.analogInput.high.value = QStringLiteral("8.5");
        a.analogInput.high.valueHys = QStringLiteral("6,5");
        app::tableOf(a, 4).setRows({{QStringLiteral("High"), QStringLiteral("+39111"), QString()}});
        config::Configuration b = a;
        // The copy respells each number: a leading zero in the delay, a comma decimal separator
        // with a trailing zero, and a dot where the original had a comma. diff must see no
        // difference and build must give identical bytes.
        b.digitalInputs[0].f0t1.timeDelay = QStringLiteral("0250");
        b.analogInput.high.value = QStringLiteral("8,50");
        b.analogInput.high.valueHys = QStringLiteral("6.5");
        const QString fa = makeFolder(dir, QStringLiteral("a"), a);
        const QString fb = makeFolder(dir, QStringLiteral("b"), b);
        // Builds with --no-check into FOLDER.bin beside the folder. A failed build gives an empty
        // array, which the non-empty check rules out before the two images are compared.
        auto image = [&](const QString &folder) {
            const QString out = folder + QStringLiteral(".bin");
            const CliRun build = runCli({QStringLiteral("build"), QStringLiteral("--no-check"), folder,
                                         QStringLiteral("--output"), out});
            return build.exitCode == 0 ? contents(out) : QByteArray();
        };

        const CliRun same = runCli({QStringLiteral("diff"), fa, fb});
        QCOMPARE(same.out, QString());
        QCOMPARE(same.exitCode, 0);
        QVERIFY(!image(fa).isEmpty());
        QCOMPARE(image(fa), image(fb));

        // A row with a phone number and no message, as a hand-edited file holds it.
        const QString file = QDir(fb).filePath(QStringLiteral("Configuration.xml"));
        QByteArray xml = contents(file);
        // The new row is inserted just before the closing tag of the F0T1 message list. It becomes
        // the list's last element, row 2 after the Door row.
        const qsizetype end = xml.indexOf("</List_SMS_F0T1>");
        QVERIFY(end > 0);
        xml.insert(end, "<SMS><Message/><Phone_Number>+39333</Phone_Number><Description/></SMS>");
        QFile edited(file);
        QVERIFY(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
        edited.write(xml);
        edited.close();

        // diff reports the hand-written row as added and the images now differ. So diff follows
        // what the device gets, not what the window would show.
        const CliRun differ = runCli({QStringLiteral("diff"), fa, fb});
        QCOMPARE(differ.out, QStringLiteral("Digital input 1, 0 → 1: row 2 added: +39333\n"));
        QCOMPARE(differ.exitCode, 1);
        QVERIFY(image(fa) != image(fb));
        const QString warning =
            QStringLiteral("DI1_F0T1 row 2 holds a phone number but no message: the device "
                           "gets it, the window would drop it");
        // check still passes with OK on stdout but prints the warning on stderr. build repeats the
        // same warning, while the unedited folder a gives no stderr at all.
        const CliRun check = runCli({QStringLiteral("check"), fb});
        QCOMPARE(check.out, QStringLiteral("OK\n"));
        QCOMPARE(check.err, QStringLiteral("trenov5x-cli check: warning: ") + warning + u'\n');
        QVERIFY(runCli({QStringLiteral("build"), fb}).err.contains(warning));
        QCOMPARE(runCli({QStringLiteral("check"), fa}).err, QString());
    }

    // FOLDER@ENTRY names the configuration a history entry keeps, for a
    // configuration given by its name in the workspace or by its folder.
    void diffWithAHistoryEntryByName()
    {
        QTemporaryDir workspace;
        config::Configuration now = sample();
        now.pin = QStringLiteral("1234");
        const QString folder = makeFolder(workspace, QStringLiteral("Projects/Site1"), now);
        // The history entry is a sub-folder of the configuration's history folder holding its own
        // Configuration.xml. It holds the sample without the PIN, so every way of naming it gives
        // the same one-line PIN diff.
        const QString entry = QDir(folder).filePath(QStringLiteral("history/2026-05-02_14-24-57"));
        QVERIFY(QDir().mkpath(entry));
        QVERIFY(config::writeConfigurationFile(sample(),
                                               QDir(entry).filePath(QStringLiteral("Configuration.xml")))
                    .ok);
        const QString expected = QStringLiteral("Phone settings: PIN (empty) → '1234'\n");

        // With --workspace, the bare name Site1 finds the folder even though it lies under
        // Projects.
        const CliRun byName = runCli({QStringLiteral("diff"), QStringLiteral("--workspace"), workspace.path(),
                                      QStringLiteral("Site1@2026-05-02_14-24-57"), QStringLiteral("Site1")});
        QCOMPARE(byName.err, QString());
        QCOMPARE(byName.out, expected);
        QCOMPARE(byName.exitCode, 1);
        const CliRun byFolder =
            runCli({QStringLiteral("diff"), folder + QStringLiteral("@2026-05-02_14-24-57"), folder});
        QCOMPARE(byFolder.out, expected);
        // The entry's own folder path works too, without the @ form.
        QCOMPARE(runCli({QStringLiteral("diff"), entry, folder}).out, expected);

        // An entry that does not exist, a name made of parent-folder steps and an empty name after
        // @ are each refused. Each gives exit code 2 and a message that points to the history
        // command.
        for (const char *missing : {"Site1@2026-01-01_00-00-00", "Site1@../..", "Site1@"}) {
            const CliRun run = runCli({QStringLiteral("diff"), QStringLiteral("--workspace"),
                                       workspace.path(), QLatin1String(missing), QStringLiteral("Site1")});
            QCOMPARE(run.exitCode, 2);
            QVERIFY2(run.err.startsWith(QStringLiteral("trenov5x-cli diff: no history entry '")),
                     qPrintable(run.err));
            QVERIFY(run.err.contains(QStringLiteral("'trenov5x-cli history Site1' lists them")));
        }
    }

    void tableOutAndBackIn()
    {
        QTemporaryDir dir;
        const QString source = makeFolder(dir, QStringLiteral("source"), sample());
        config::Configuration empty;
        empty.setNewDefaults();
        // The target starts with one different row, +39000 with profile 2, so an import that
        // appends can be told apart from one that replaces.
        app::tableOf(empty, 7).setRows({{QStringLiteral("+39000"), QStringLiteral("2"), QString()}});
        const QString target = makeFolder(dir, QStringLiteral("target"), empty);
        const QString csv = dir.filePath(QStringLiteral("call.csv"));

        QCOMPARE(runCli({QStringLiteral("table"), QStringLiteral("export"), source,
                         QStringLiteral("DO1_CALL"), csv})
                     .exitCode,
                 0);
        // The number starts with + : written as text for spreadsheets.
        QVERIFY(contents(csv).startsWith(
            "\xEF\xBB\xBFPhone Number,Profile,Description\r\n'+39111,1,\"gate, \"\"main\"\"\"\r\n"));

        // Appended after the row the table has, then the same as the source's.
        QCOMPARE(runCli({QStringLiteral("table"), QStringLiteral("import"), target,
                         QStringLiteral("do1_call"), csv, QStringLiteral("--append")})
                     .exitCode,
                 0);
        // The table was given in lower case and still accepted. After appending, the target holds
        // its own row first and then the two imported rows. So diff from source to target reports
        // row 1 as added, with number and profile joined by a dot.
        CliRun diff = runCli({QStringLiteral("diff"), source, target});
        QCOMPARE(diff.out, QStringLiteral("Output 1, call: row 1 added: +39000 · 2\n"));
        // Without --append the import replaces the table's rows, so the target's table equals the
        // source's and diff exits 0.
        QCOMPARE(runCli({QStringLiteral("table"), QStringLiteral("import"), target,
                         QStringLiteral("DO1_CALL"), csv})
                     .exitCode,
                 0);
        QCOMPARE(runCli({QStringLiteral("diff"), source, target}).exitCode, 0);
    }

    void importedNumbersAreStoredAsTheDeviceTakesThem()
    {
        QTemporaryDir dir;
        config::Configuration c;
        c.setNewDefaults();
        const QString target = makeFolder(dir, QStringLiteral("target"), c);
        const QString csv = dir.filePath(QStringLiteral("in.csv"));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A file without the spreadsheet prefix and with LF line ends is read as well. The numbers
        // carry spaces, dashes, dots, slashes and parentheses.
        f.write("SMS Message,Phone Number,Description\nDoor,+39 333-987.6543,x\nGate,(0)12/34 5,y\n");
        f.close();
        const CliRun run = runCli(
            {QStringLiteral("table"), QStringLiteral("import"), target, QStringLiteral("DI2_F1T0"), csv});
        QCOMPARE(run.exitCode, 0);
        config::Configuration read;
        config::openConfigurationFile(QDir(target).filePath(QStringLiteral("Configuration.xml")), read);
        // Table 3 is the one imported as DI2_F1T0. The phone number sits in column 1, after the
        // message.
        const config::SmsTable &table = app::tableOf(read, 3);
        QCOMPARE(table.rowCount(), 2);
        // Every separator is dropped and the leading + is kept, e.g. "+39 333-987.6543" becomes
        // "+393339876543" and "(0)12/34 5" becomes "012345".
        QCOMPARE(table.row(0)[1], QStringLiteral("+393339876543"));
        QCOMPARE(table.row(1)[1], QStringLiteral("012345"));
    }

    // Rows the table does not keep are left out, and stderr says how many;
    // profiles written as the window's drop-down shows them come back as
    // their numbers, so no row is refused.
    void importSaysWhatItLeftOut()
    {
        QTemporaryDir dir;
        config::Configuration c;
        c.setNewDefaults();
        const QString target = makeFolder(dir, QStringLiteral("target"), c);
        const QString csv = dir.filePath(QStringLiteral("in.csv"));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Two of the four rows have only a profile, with no number and no description, so they are
        // left out. The rows with a caption such as "1 - Weekly 1" keep only the number before the
        // dash.
        f.write(
            "Phone Number,Profile,Description\n+391,1 - Weekly 1,gate\n,3,\n+392,4 - Tagesprofil 1,\n,7,\n");
        f.close();
        const CliRun run = runCli(
            {QStringLiteral("table"), QStringLiteral("import"), target, QStringLiteral("DO2_SMS"), csv});
        QCOMPARE(run.exitCode, 0);
        // stderr names the CSV with native separators and gives the count, not the rows
        // themselves.
        QCOMPARE(run.err,
                 QStringLiteral("trenov5x-cli table: ") + QDir::toNativeSeparators(csv) +
                     QStringLiteral(": Rows left out: 2. They hold no message (in a number table: no "
                                    "phone number) and no description, and the table does not keep "
                                    "such rows.\n"));
        config::Configuration read;
        config::openConfigurationFile(QDir(target).filePath(QStringLiteral("Configuration.xml")), read);
        // Table 8 is DO2_SMS. Only the two rows with numbers remain, and their profiles are stored
        // as plain numbers.
        QCOMPARE(
            app::tableOf(read, 8).rows(),
            (QList<config::TableRow>{{QStringLiteral("+391"), QStringLiteral("1"), QStringLiteral("gate")},
                                     {QStringLiteral("+392"), QStringLiteral("4"), QString()}}));
    }

    // An import that would make a file the reader refuses is refused before
    // anything is written: the configuration still checks. One that only
    // goes beyond the device image is written with a warning.
    void importBeyondTheLimits_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err");
        // Enough rows to pass the file's element limit. The import is refused with exit code 1 and
        // the message names the limit.
        QTest::newRow("75,000 rows: more elements than a file may hold")
            << 75000 << 1 << QStringLiteral("a configuration file may hold at most 300000");
        // Rows few enough for the file but too long for the device image. They are written, with
        // exit code 0 and a warning.
        QTest::newRow("500 long rows: beyond the device image")
            << 500 << 0 << QStringLiteral("Warning! The device image of this configuration cannot be built");
    }
    void importBeyondTheLimits()
    {
        QFETCH(int, rows);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        QTemporaryDir dir;
        config::Configuration c;
        c.setNewDefaults();
        c.digitalInputs[0].f0t1.enSms = true; // its messages go into the image
        const QString target = makeFolder(dir, QStringLiteral("target"), c);
        const QString file = QDir(target).filePath(QStringLiteral("Configuration.xml"));
        const QByteArray before = contents(file);
        QByteArray csv = "SMS Message,Phone Number,Description\n";
        // Each message is "Alarm N", a space and 50 x's, and each number is distinct. Row 0, for
        // example, gives "Alarm 0 xxx…,+393331000000,d". Adding 1000000 keeps the suffix at seven
        // digits for both data rows.
        for (int r = 0; r < rows; ++r)
            csv += "Alarm " + QByteArray::number(r) + ' ' + QByteArray(50, 'x') + ",+39333" +
                   QByteArray::number(1000000 + r) + ",d\n";
        const QString csvPath = dir.filePath(QStringLiteral("in.csv"));
        QFile f(csvPath);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(csv) == csv.size());
        f.close();
        const CliRun run = runCli({"table", "import", target, "DI1_F0T1", csvPath}, 120000);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
        // No message on stderr may contain the configuration file's name.
        QCOMPARE(run.err.count(QLatin1String(config::kConfigurationFileName)), 0);
        // A refused import must leave the file's bytes untouched. In both cases, check must still
        // pass afterwards.
        if (exitCode != 0)
            QCOMPARE(contents(file), before);
        QCOMPARE(runCli({"check", target}).exitCode, 0);
    }

    void refusedFileChangesNothing_data()
    {
        QTest::addColumn<QStringList>("arguments"); // TARGET and CSV stand for the paths
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err");
        // The import shared by the rows that test broken CSV content. The error rows give exit
        // code 1, while argument errors further down give 2.
        const QStringList import{"table", "import", "TARGET", "DO1_CALL", "CSV"};
        QTest::newRow("missing column") << import << QByteArray("Phone Number,Description\n+1,x\n") << 1
                                        << QStringLiteral("Line 1: the column \"Profile\" is missing.");
        QTest::newRow("short row") << import << QByteArray("Phone Number,Profile,Description\n+1,2,x\n+2,3\n")
                                   << 1
                                   << QStringLiteral("Line 3 does not have as many fields as the header.");
        QTest::newRow("text after a closing quote")
            << import << QByteArray("Phone Number,Profile,Description\n+1,2,x\n\"a\"b\",3,y\n") << 1
            << QStringLiteral("Line 3: a quoted field goes on after its closing quote.");
        // An empty csv value makes the test create a folder at the CSV path instead of a file.
        QTest::newRow("file is a folder") << import << QByteArray() << 1 << QStringLiteral("folder");
        QTest::newRow("unknown table") << QStringList{"table", "import", "TARGET", "DO3_CALL", "CSV"}
                                       << QByteArray("x") << 2 << QStringLiteral("unknown table 'DO3_CALL'");
        QTest::newRow("append on export")
            << QStringList{"table", "export", "TARGET", "DO1_CALL", "CSV", "--append"} << QByteArray("x") << 2
            << QStringLiteral("--append is for import");
    }
    void refusedFileChangesNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, csv);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        QTemporaryDir dir;
        const QString target = makeFolder(dir, QStringLiteral("target"), sample());
        const QString file = dir.filePath(QStringLiteral("in.csv"));
        // An empty csv value stands for the folder case, so a directory is made where the file
        // would go.
        if (csv.isEmpty()) {
            QDir().mkpath(file);
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(csv);
        }
        const QString configuration = QDir(target).filePath(QStringLiteral("Configuration.xml"));
        const QByteArray before = contents(configuration);
        // The TARGET and CSV placeholders are replaced by this run's real paths before the tool is
        // started.
        arguments.replaceInStrings(QStringLiteral("TARGET"), target);
        arguments.replaceInStrings(QStringLiteral("CSV"), file);
        const CliRun run = runCli(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
        // For every refused run, the configuration's bytes must equal those read before it.
        QCOMPARE(contents(configuration), before);
    }
};

// Runs the slots under a QCoreApplication; the tests start the tool as a separate process and need
// no widgets.
QTEST_GUILESS_MAIN(TstCliCompareTables)
#include "tst_cli_compare_tables.moc"
