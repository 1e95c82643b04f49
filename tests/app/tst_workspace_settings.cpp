// The folders beside the program, setting.xml, the title rule and the start
// of a session.
#include "app/ConfigurationName.h"
#include "app/Session.h"
#include "app/Settings.h"
#include "app/Workspace.h"
#include "common/hostile_files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates the parent folders first, then writes. Any failure to open, or a write shorter than the
// bytes, ends the whole run through qFatal, because a test cannot go on without its input file.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Gives an empty array when the file cannot be opened, so a missing file and an empty one read the
// same and the comparisons fail instead of crashing.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestWorkspaceSettings : public QObject
{
    Q_OBJECT

private slots:
    // The program folder a/b does not exist yet. prepare must create it with Projects and Setting
    // in it, and nothing else: no Language, no Master, and no setting.xml written on first start.
    void firstStartCreatesOnlyProjectsAndSetting()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("a/b"));
        app::Session session(program);
        // An empty string from prepare means every step succeeded.
        QCOMPARE(session.prepare(), QString());
        QVERIFY(QFileInfo(program + QStringLiteral("/Projects")).isDir());
        QVERIFY(QFileInfo(program + QStringLiteral("/Setting")).isDir());
        QVERIFY(!QFileInfo::exists(program + QStringLiteral("/Language")));
        QVERIFY(!QFileInfo::exists(program + QStringLiteral("/Master")));
        QVERIFY(!QFileInfo::exists(program + QStringLiteral("/Setting/setting.xml")));
        // With no setting.xml, the language code is the default, 1, and the title ends in
        // #NO_CONF# because no configuration is open.
        QCOMPARE(session.languageCode(), 1);
        QCOMPARE(session.title(), QStringLiteral("Corvantis - TRENOV5x - #NO_CONF#"));
    }

    // Each row gives a folder layout, an optional --workspace folder, and which of the three
    // folders must be chosen: the program's own, the user data folder, or the explicit one.
    void workspaceChoice_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("explicitFolder");
        QTest::addColumn<QString>("expected"); // "program", "data" or "explicit"
        QTest::newRow("portable: Language/ beside a folder that can be written") << "portable"
                                                                                 << ""
                                                                                 << "program";
        QTest::newRow("installed: no Language/ beside the program") << "installed"
                                                                    << ""
                                                                    << "data";
        QTest::newRow("set up by an installer: Language/ beside, but the installer's mark") << "setup"
                                                                                             << ""
                                                                                             << "data";
        QTest::newRow("portable folder that cannot be written") << "blocked"
                                                                << ""
                                                                << "data";
        QTest::newRow("--workspace wins over a portable folder") << "portable"
                                                                 << "chosen"
                                                                 << "explicit";
        QTest::newRow("--workspace wins over an installed one") << "installed"
                                                                << "chosen"
                                                                << "explicit";
    }

    // A relative XDG_DATA_HOME is ignored, as the XDG rules say: the
    // workspace never depends on the folder the program was started from.
    void relativeDataHomeIsIgnored_data()
    {
        QTest::addColumn<QString>("dataHome");
        QTest::addColumn<QString>("expected"); // HOME stands for the home folder
        // A relative or dot-relative value is treated like an unset one and falls back to the home
        // folder's .local/share. An absolute value is used as given, with trenov5x/ and a trailing
        // slash appended.
        QTest::newRow("relative") << "data"
                                  << "HOME/.local/share/trenov5x/";
        QTest::newRow("dot relative") << "./data"
                                      << "HOME/.local/share/trenov5x/";
        QTest::newRow("absolute") << "/srv/data"
                                  << "/srv/data/trenov5x/";
        QTest::newRow("unset") << ""
                               << "HOME/.local/share/trenov5x/";
    }
    void relativeDataHomeIsIgnored()
    {
        QFETCH(QString, dataHome);
        QFETCH(QString, expected);
        // Saves both the value and whether the variable was set at all, so the variable can be put
        // back exactly as it was, even when it was unset.
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        const bool wasSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        // An empty row means the variable is unset, not set to an empty value.
        if (dataHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
        const QString folder = app::Workspace::userDataFolder();
        // The variable is restored before QCOMPARE because a failed comparison returns from the
        // function at once and would leave it changed for later tests.
        if (wasSet)
            qputenv("XDG_DATA_HOME", saved);
        else
            qunsetenv("XDG_DATA_HOME");
        // For example, "HOME/.local/share/trenov5x/" becomes the real home path followed by
        // /.local/share/trenov5x/.
        QCOMPARE(folder, QString(expected).replace(QStringLiteral("HOME"), QDir::homePath()));
    }

    // A portable folder that cannot be written falls back to the user's
    // data folder: a configuration name that is not found there says which
    // workspace was searched and why, for every command that takes one.
    void missingNameSaysWhichWorkspaceWasSearched_data()
    {
        // Each row is a full argument list for the command-line program, and "Nowhere" is a name
        // that exists in no workspace. Any OUT in the list is replaced with a path in the
        // temporary folder before the run.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("check") << QStringList{"check", "Nowhere"};
        QTest::newRow("build") << QStringList{"build", "Nowhere"};
        QTest::newRow("history") << QStringList{"history", "Nowhere"};
        QTest::newRow("diff") << QStringList{"diff", "Nowhere", "Nowhere"};
        QTest::newRow("report") << QStringList{"report", "Nowhere", "--html", "OUT"};
        QTest::newRow("table export") << QStringList{"table", "export", "Nowhere", "DI1_F0T1", "OUT"};
    }
    void missingNameSaysWhichWorkspaceWasSearched()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        // Builds a portable copy of the program: the executable in a folder of its own, with the
        // Language files beside it, so the program takes its own folder for a portable one.
        const QString program = dir.filePath(QStringLiteral("portable/"));
        QDir().mkpath(program + QStringLiteral("Language"));
        // The executable is copied, not run in place, so that the folder beside it is the one this
        // test lays out.
        QVERIFY(QFile::copy(QStringLiteral(TRENOV5X_PROGRAM_DIR "/trenov5x-cli"),
                            program + QStringLiteral("trenov5x-cli")));
        // Sets owner read and execute on the copy so it can be started.
        QFile::setPermissions(program + QStringLiteral("trenov5x-cli"),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        for (const QFileInfo &file :
             QDir(QStringLiteral(TRENOV5X_PROGRAM_DIR "/Language")).entryInfoList(QDir::Files))
            QFile::copy(file.filePath(), program + QStringLiteral("Language/") + file.fileName());
        writeFile(program + QStringLiteral("Setting"),
                  "a file in the way"); // the folder cannot hold a workspace
        // The fallback workspace is this data folder plus trenov5x/. It is set only in the child's
        // environment, so this process's XDG_DATA_HOME is left alone.
        const QString data = dir.filePath(QStringLiteral("data"));
        // Replaces OUT in any argument with a real output path in the temporary folder.
        arguments.replaceInStrings(QStringLiteral("OUT"), dir.filePath(QStringLiteral("out")));
        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
        cli.setProcessEnvironment(environment);
        cli.setWorkingDirectory(dir.path());
        cli.start(program + QStringLiteral("trenov5x-cli"), arguments);
        // Waits up to 30 seconds; a program that hangs fails the test instead of blocking the run.
        QVERIFY(cli.waitForFinished(30000));
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        // Every command in the rows must exit with 2 for a name that is not found.
        QCOMPARE(cli.exitCode(), 2);
        // The message must name both the data workspace that was searched and the program folder
        // that was passed over, in that order. With data at /t/data, the text reads "…in the
        // workspace /t/data/trenov5x/, used because the program folder …". The whole of stderr is
        // printed on failure.
        QVERIFY2(
            err.contains(
                QStringLiteral("does not exist (looked for as a configuration in the workspace %1/trenov5x/, "
                               "used because the program folder %2 cannot be written)")
                    .arg(data, program)),
            qPrintable(err));
    }

    // Lays out a program folder at prefix/bin/ inside a temporary folder and points XDG_DATA_HOME
    // at data/ in the same folder, so the user data folder is known in advance.
    void workspaceChoice()
    {
        QFETCH(QString, layout);
        QFETCH(QString, explicitFolder);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // XDG_DATA_HOME is changed in this process because choose runs in process. It is put back
        // right after choose, before any comparison can return early.
        const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
        const QString program = dir.filePath(QStringLiteral("prefix/bin/"));
        QDir().mkpath(program);
        // In the installed layout, Language lives under prefix/share/trenov5x, away from the
        // program. Every other layout puts Language beside the program.
        if (layout == u"installed")
            QDir().mkpath(dir.filePath(QStringLiteral("prefix/share/trenov5x/Language")));
        else
            QDir().mkpath(program + QStringLiteral("Language"));
        if (layout == u"setup") // a per-user install can be written, yet is no workspace
            writeFile(program + QStringLiteral("installed.txt"), "set up by the installer");
        if (layout == u"blocked") // the program folder refuses Setting/ (root writes anywhere else)
            writeFile(program + QStringLiteral("Setting"), "a file in the way");
        // An empty explicitFolder stands for no --workspace and is passed as a null string.
        const QString chosen = explicitFolder.isEmpty() ? QString() : dir.filePath(explicitFolder);

        const app::Workspace workspace = app::Workspace::choose(program, chosen);
        qputenv("XDG_DATA_HOME", savedDataHome);
        // The expected folder ends in a slash in all three cases. The explicit one needs the slash
        // appended here, since dir.filePath gives none.
        const QString folder = expected == u"program" ? program
                               : expected == u"data"  ? dir.filePath(QStringLiteral("data/trenov5x/"))
                                                      : chosen + QLatin1Char('/');
        QCOMPARE(workspace.folder(), folder);
        // Whichever workspace is chosen, programFolder stays the folder the program is in.
        QCOMPARE(workspace.programFolder(), program);
        QCOMPARE(workspace.settingsFile(), folder + QStringLiteral("Setting/setting.xml"));
        // The language folder depends only on where Language was laid out, not on the workspace.
        // With --workspace over the installed layout, it is still prefix/share/trenov5x/Language/.
        QCOMPARE(workspace.languageFolder(),
                 layout == u"installed" ? dir.filePath(QStringLiteral("prefix/share/trenov5x/Language/"))
                                        : program + QStringLiteral("Language/"));
        // kitFolders lists the workspace and then the program folder. When the two are the same
        // folder, it is listed once.
        const QStringList kitFolders =
            expected == u"program" ? QStringList{program} : QStringList{folder, program};
        QCOMPARE(workspace.kitFolders(), kitFolders);
        // Only the chosen workspace gets Projects/ and Setting/.
        app::Session session(workspace);
        QCOMPARE(session.prepare(), QString());
        QVERIFY(QFileInfo(folder + QStringLiteral("Projects")).isDir());
        // When another workspace was chosen, Projects must not appear beside the program. The
        // blocked layout is left out of this check.
        if (expected != u"program")
            QVERIFY(!QFileInfo::exists(program + QStringLiteral("Projects")) || layout == u"blocked");
    }

    // createFolders returns the path it could not create, with a trailing slash. Here that is
    // Setting/, because a plain file already holds the name.
    void folderThatCannotBeCreatedIsNamed()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("Setting")), "a file in the way");
        app::Workspace workspace(dir.path());
        QCOMPARE(workspace.createFolders(), dir.filePath(QStringLiteral("Setting/")));
    }

    // Each row gives the raw bytes of setting.xml and the language and name that readSettings must
    // return. The defaults are language 1 and an empty name.
    void settingsFileIsRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("name");
        QTest::newRow("as written")
            << QByteArray("<General_Setting><Language>3</Language><Configuration>Plant_A</Configuration>"
                          "</General_Setting>")
            << 3 << "Plant_A";
        // The root's name, the order of the children, an XML declaration and indentation do not
        // change the result, since the children are found by name.
        QTest::newRow("other root, children reversed, declaration, indentation")
            << QByteArray("<?xml version=\"1.0\"?>\n<Settings>\n  <Configuration>B</Configuration>\n"
                          "  <Language>2</Language>\n</Settings>\n")
            << 2 << "B";
        // A language that is not an integer falls back to 1. Any integer that fits is kept as it
        // is, even 7 or -2, so range checks are left to whoever uses the code.
        QTest::newRow("language not a number") << QByteArray("<G><Language>abc</Language></G>") << 1 << "";
        QTest::newRow("language outside 1..4 kept") << QByteArray("<G><Language>7</Language></G>") << 7 << "";
        QTest::newRow("negative language kept") << QByteArray("<G><Language>-2</Language></G>") << -2 << "";
        // 99999999999 does not fit in a 32-bit int, so it is treated like text that is not a
        // number and gives 1.
        QTest::newRow("language too large")
            << QByteArray("<G><Language>99999999999</Language></G>") << 1 << "";
        QTest::newRow("empty configuration")
            << QByteArray("<G><Language>4</Language><Configuration/></G>") << 4 << "";
        QTest::newRow("both missing") << QByteArray("<G/>") << 1 << "";
        // A Language element with child elements gives the default 1, while the Configuration
        // beside it is still read as C.
        QTest::newRow("language holding elements")
            << QByteArray("<G><Language><x>2</x></Language><Configuration>C</Configuration></G>") << 1 << "C";
        // The encoding named in the declaration is honoured, so the two non-ASCII bytes come out
        // as the characters of the expected string, not as broken UTF-8.
        QTest::newRow("windows-1252 name")
            << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?><G><Configuration>Caf\xe9 "
                          "\x80</Configuration></G>")
            << 1 << QString::fromUtf8("Caf\u00e9 \u20ac");
        // A file that is not well-formed gives the defaults in full. The Language 3, read before
        // the error, is not kept.
        QTest::newRow("not well-formed counts as absent")
            << QByteArray("<G><Language>3</Language><Configuration>X</G>") << 1 << "";
    }
    void settingsFileIsRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, language);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("setting.xml"));
        writeFile(path, bytes);
        const app::AppSettings s = app::readSettings(path);
        QCOMPARE(s.languageCode, language);
        QCOMPARE(s.configurationName, name);
        QCOMPARE(readFile(path), bytes); // reading never rewrites the file
    }

    // The broken file is replaced whole, not merged. The name's &, < and > are escaped as
    // entities, and reading the file back gives the same settings.
    void settingsFileIsWrittenWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("setting.xml"));
        writeFile(path, "<broken");
        QVERIFY(app::writeSettings(path, {2, QStringLiteral("Plant & <B>")}).ok);
        QCOMPARE(readFile(path),
                 QByteArray("<General_Setting><Language>2</Language><Configuration>Plant &amp; "
                            "&lt;B&gt;</Configuration></General_Setting>"));
        QCOMPARE(app::readSettings(path), (app::AppSettings{2, QStringLiteral("Plant & <B>")}));
        // An empty name is written as an empty Configuration element, not left out.
        QVERIFY(app::writeSettings(path, {1, QString()}).ok);
        QCOMPARE(readFile(path),
                 QByteArray("<General_Setting><Language>1</Language><Configuration></Configuration>"
                            "</General_Setting>"));
        // Writing into a folder that does not exist fails, with ok false and an error text; the
        // folder is not created.
        const app::SettingsWriteResult failed =
            app::writeSettings(dir.filePath(QStringLiteral("no/setting.xml")), {});
        QVERIFY(!failed.ok);
        QVERIFY(!failed.error.isEmpty());
    }

    // The sheet's folder joins the file once a sheet was written, and only then.
    void settingsKeepTheSheetFolder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("setting.xml"));
        // The third field is the sheet folder. It is written as Report_Folder after Configuration
        // and escaped the same way as the name.
        const app::AppSettings settings{3, QStringLiteral("Plant_A"), QStringLiteral("/srv/sheets & <co>")};
        QVERIFY(app::writeSettings(path, settings).ok);
        QCOMPARE(readFile(path), QByteArray("<General_Setting><Language>3</Language><Configuration>Plant_A"
                                            "</Configuration><Report_Folder>/srv/sheets &amp; &lt;co&gt;"
                                            "</Report_Folder></General_Setting>"));
        QCOMPARE(app::readSettings(path), settings);
    }

    // The port opened last joins the file once a port was opened, and only then.
    void settingsKeepThePort()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("setting.xml"));
        // With no port name, no Port element is written. Once a name is set, Port follows
        // Configuration, and reading back gives the same settings.
        app::AppSettings settings{1, QStringLiteral("Plant_A")};
        QVERIFY(app::writeSettings(path, settings).ok);
        QVERIFY(!readFile(path).contains("<Port>"));
        settings.portName = QStringLiteral("ttyUSB0");
        QVERIFY(app::writeSettings(path, settings).ok);
        QCOMPARE(readFile(path), QByteArray("<General_Setting><Language>1</Language><Configuration>Plant_A"
                                            "</Configuration><Port>ttyUSB0</Port></General_Setting>"));
        QCOMPARE(app::readSettings(path), settings);
    }

    // The title is a fixed prefix followed by the configuration name, or #NO_CONF# when the name
    // is empty.
    void titleRule()
    {
        QCOMPARE(app::windowTitle(QStringLiteral("Plant_A")),
                 QStringLiteral("Corvantis - TRENOV5x - Plant_A"));
        QCOMPARE(app::windowTitle(QString()), QStringLiteral("Corvantis - TRENOV5x - #NO_CONF#"));
    }

    // Saves a configuration at the workspace's path for Plant_A and a setting.xml naming it. After
    // prepare, openLastConfiguration loads it, and the session then has the language, title and
    // fields from the two files.
    void startOpensTheLastConfiguration()
    {
        QTemporaryDir dir;
        app::Workspace ws(dir.path());
        config::Configuration saved;
        saved.pin = QStringLiteral("1234");
        saved.dst = true;
        QDir().mkpath(ws.configurationFolder(QStringLiteral("Plant_A")));
        QVERIFY(config::writeConfigurationFile(saved, ws.configurationFile(QStringLiteral("Plant_A"))).ok);
        QDir().mkpath(ws.settingsFolder());
        QVERIFY(app::writeSettings(ws.settingsFile(), {3, QStringLiteral("Plant_A")}).ok);

        app::Session session(dir.path());
        QCOMPARE(session.prepare(), QString());
        QCOMPARE(session.languageCode(), 3);
        QCOMPARE(session.openLastConfiguration().status, config::LoadStatus::Loaded);
        QCOMPARE(session.title(), QStringLiteral("Corvantis - TRENOV5x - Plant_A"));
        QCOMPARE(session.configuration().pin, QStringLiteral("1234"));
        QVERIFY(session.configuration().dst);
    }

    // setting.xml names a configuration that has no file. The status is Missing, the session keeps
    // the name and holds a default configuration.
    void startWithAFolderWithoutFileKeepsTheName()
    {
        QTemporaryDir dir;
        app::Workspace ws(dir.path());
        QDir().mkpath(ws.settingsFolder());
        QVERIFY(app::writeSettings(ws.settingsFile(), {1, QStringLiteral("Empty")}).ok);
        app::Session session(dir.path());
        session.prepare();
        QCOMPARE(session.openLastConfiguration().status, config::LoadStatus::Missing);
        QCOMPARE(session.configurationName(), QStringLiteral("Empty"));
        QVERIFY(session.configuration() == config::Configuration());
    }

    void startWithARefusedFileOpensNothingAndKeepsTheSettings()
    {
        QTemporaryDir dir;
        app::Workspace ws(dir.path());
        // writeFile creates the missing configuration folder through mkpath, then writes a cut-off
        // document.
        writeFile(ws.configurationFile(QStringLiteral("Bad")), "<Configuration><Phone_Setting>");
        QDir().mkpath(ws.settingsFolder());
        QVERIFY(app::writeSettings(ws.settingsFile(), {2, QStringLiteral("Bad")}).ok);
        const QByteArray settingsBefore = readFile(ws.settingsFile());

        app::Session session(dir.path());
        session.prepare();
        const config::LoadResult r = session.openLastConfiguration();
        QCOMPARE(r.status, config::LoadStatus::Failed);
        // The error names the file Configuration.xml, so the user can tell which file was refused.
        QVERIFY2(r.error.contains(QStringLiteral("Configuration.xml")), qPrintable(r.error));
        QCOMPARE(session.configurationName(), QString());
        QVERIFY(session.title().endsWith(QStringLiteral(" - #NO_CONF#")));
        QVERIFY(session.configuration() == config::Configuration());
        // Opening a refused configuration does not write setting.xml; it stays the same byte for
        // byte.
        QCOMPARE(readFile(ws.settingsFile()), settingsBefore);
        // A language change rewrites setting.xml: it still names the refused
        // configuration, which opens again once its file is mended.
        session.setLanguageCode(3);
        QVERIFY(session.writeSettings().ok);
        // The name written is the one from the file, not the session's now empty name.
        QCOMPARE(app::readSettings(ws.settingsFile()), (app::AppSettings{3, QStringLiteral("Bad")}));
    }

    // Names become folder names. They may have at most 100 characters, no path separator, control
    // or reserved character, no leading or trailing dot or blank, and no device name in any case
    // or with an extension. A name that only begins like a device name, as COM10 or CONSOLE,
    // passes.
    void configurationNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "Plant_A" << true;
        QTest::newRow("blank inside, accents, dot inside") << QString::fromUtf8("Halle 3 Süd v1.2") << true;
        QTest::newRow("100 characters") << QString(100, u'n') << true;
        QTest::newRow("COM10 is no device") << "COM10" << true;
        QTest::newRow("CONSOLE is no device") << "CONSOLE" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("101 characters") << QString(101, u'n') << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("leading dot") << ".hidden" << false;
        QTest::newRow("trailing dot") << "name." << false;
        QTest::newRow("parent path") << "../outside" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("tab") << "a\tb" << false;
        QTest::newRow("delete character") << "a\x7f" << false;
        QTest::newRow("colon") << "C:x" << false;
        QTest::newRow("asterisk") << "a*" << false;
        QTest::newRow("question mark") << "a?" << false;
        QTest::newRow("quote") << "a\"b" << false;
        QTest::newRow("angle brackets") << "<b>" << false;
        QTest::newRow("bar") << "a|b" << false;
        QTest::newRow("leading blank") << " a" << false;
        QTest::newRow("trailing blank") << "a " << false;
        QTest::newRow("device") << "CON" << false;
        QTest::newRow("device, lower case") << "nul" << false;
        QTest::newRow("device with extension") << "com1.txt" << false;
        QTest::newRow("printer port") << "LPT9" << false;
    }

    void configurationNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(app::isSafeConfigurationName(name), safe);
    }

    // setting.xml names "..", which would lead out of Projects to the Configuration.xml written in
    // the workspace itself. The unsafe name makes opening fail and leaves the session's name
    // empty.
    void startWithAnUnsafeNameOpensNothing()
    {
        QTemporaryDir dir;
        app::Workspace ws(dir.path());
        // A configuration outside Projects/ that setting.xml points at.
        writeFile(dir.filePath(QStringLiteral("Configuration.xml")), "<Configuration/>");
        QDir().mkpath(ws.settingsFolder());
        QVERIFY(app::writeSettings(ws.settingsFile(), {1, QStringLiteral("..")}).ok);
        app::Session session(dir.path());
        session.prepare();
        const config::LoadResult r = session.openLastConfiguration();
        QCOMPARE(r.status, config::LoadStatus::Failed);
        QCOMPARE(session.configurationName(), QString());
        // The name stays in setting.xml when the settings are written again.
        session.setLanguageCode(2);
        QVERIFY(session.writeSettings().ok);
        QCOMPARE(app::readSettings(ws.settingsFile()), (app::AppSettings{2, QStringLiteral("..")}));
    }

    // Each of these once crashed, hung or flooded the window at every start.
    void badSettingsFileGivesTheDefaults_data()
    {
        // Makes one row for each kind that hostile::kinds gives, named after the kind; the same
        // rows feed badLastConfigurationOpensNothing.
        QTest::addColumn<QString>("kind");
        for (const QString &kind : hostile::kinds())
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void badSettingsFileGivesTheDefaults()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        app::Workspace ws(dir.path());
        QDir().mkpath(ws.settingsFolder());
        // hostile::plant writes a file of the given kind with General_Setting as its element name,
        // and must succeed before anything is checked.
        QVERIFY(hostile::plant(kind, ws.settingsFile(), "General_Setting"));
        // Every kind reads as the defaults, so the session starts with language 1 and no name, and
        // openLastConfiguration gives Missing, not Failed.
        QCOMPARE(app::readSettings(ws.settingsFile()), app::AppSettings());
        app::Session session(dir.path());
        QCOMPARE(session.prepare(), QString());
        QCOMPARE(session.languageCode(), 1);
        QCOMPARE(session.openLastConfiguration().status, config::LoadStatus::Missing);
    }

    // Reuses the rows of the settings test, so configuration files face the same kinds as
    // setting.xml.
    void badLastConfigurationOpensNothing_data() { badSettingsFileGivesTheDefaults_data(); }
    void badLastConfigurationOpensNothing()
    {
        QFETCH(QString, kind);
        // hostile::reason gives the text the load error must contain for this kind.
        const QString reason = hostile::reason(kind);
        QTemporaryDir dir;
        app::Workspace ws(dir.path());
        QDir().mkpath(ws.configurationFolder(QStringLiteral("Bad")));
        QVERIFY(hostile::plant(kind, ws.configurationFile(QStringLiteral("Bad")), "Configuration"));
        QDir().mkpath(ws.settingsFolder());
        QVERIFY(app::writeSettings(ws.settingsFile(), {1, QStringLiteral("Bad")}).ok);
        app::Session session(dir.path());
        session.prepare();
        const config::LoadResult r = session.openLastConfiguration();
        QCOMPARE(r.status, config::LoadStatus::Failed);
        QVERIFY2(r.error.contains(reason), qPrintable(r.error));
        QCOMPARE(session.configurationName(), QString());
        QVERIFY(session.configuration() == config::Configuration());
    }

    // Writes a 3000-character name under a file size limit of 1024 bytes. The limit lives inside
    // its own block, so it ends before the checks read the file.
    void settingsWriteOnAFullDiskKeepsTheEarlierFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("setting.xml"));
        QVERIFY(app::writeSettings(path, {2, QStringLiteral("Plant_A")}).ok);
        const QByteArray earlier = readFile(path);
        app::SettingsWriteResult r;
        {
            const hostile::FileSizeLimit limit(1024);
            r = app::writeSettings(path, {3, QString(3000, u'B')});
        }
        QVERIFY(!r.ok);
        // The error is the native path followed by the system's text for the failed write.
        QCOMPARE(r.error, QDir::toNativeSeparators(path) + QStringLiteral(": File too large"));
        // The earlier file survives whole, so a failed write must not cut the old file short
        // before the new content is complete.
        QCOMPARE(readFile(path), earlier);
        QCOMPARE(app::readSettings(path), (app::AppSettings{2, QStringLiteral("Plant_A")}));
    }
};

// Runs the tests without a GUI application. The moc include is needed because Q_OBJECT is declared
// in this .cpp file.
QTEST_GUILESS_MAIN(TestWorkspaceSettings)
#include "tst_workspace_settings.moc"
