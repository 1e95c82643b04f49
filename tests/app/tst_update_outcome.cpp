// The table of update stages and the table of outcomes: the step list's rows,
// the command line's lines, which outcomes left the device untouched, the
// history's words, and the lines that tell an outcome in the built-in
// English, as the window and the command line both show them.
#include "app/UpdateOutcome.h"
#include "app/UpdateStages.h"
#include "lang/KeyTable.h"

#include <QTest>

namespace {

using Status = app::UpdateOutcome::Status;
using Stage = app::UpdateStage;

// Looks a key up in the built-in English table, so the expected lines below follow that table's
// text instead of copying it. It is also passed to outcomeLines as its text lookup.
QString english(QStringView key)
{
    return lang::builtinText(key);
}

// Sets only the four fields most rows need and leaves the rest at their defaults. Rows that need
// more, such as firmwareVersion, detailKey or exitCode, set them on the returned copy.
app::UpdateOutcome outcome(Status status, const QString &key, Stage stage, const QString &detail = {})
{
    app::UpdateOutcome o;
    o.status = status;
    o.key = key;
    o.stage = stage;
    o.detail = detail;
    return o;
}

} // namespace

class TestUpdateOutcome : public QObject
{
    Q_OBJECT

private slots:
    // Every stage names a message the program has, in every language file.
    void everyStageHasItsMessage()
    {
        // For each row, the key must have built-in English text, and stageKey must give back the
        // same key for the row's stage. That way the stage table and the lookup cannot drift
        // apart.
        for (const app::UpdateStageRow &row : app::updateStages()) {
            // The key itself becomes the failure message, so a failing run names the key that has
            // no text.
            QVERIFY2(!english(row.key).isEmpty(), qPrintable(QString::fromUtf16(row.key)));
            QCOMPARE(app::stageKey(row.stage), QString::fromUtf16(row.key));
        }
    }

    // Pairs a stage with the step-list row that stageListRow gives for it. Rows 4, 5 and 7 are not
    // checked by any entry here.
    void stepListRows_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("row");
        // Row 0 is the window's own save.
        QTest::newRow("checking") << int(Stage::Checking) << 1;
        QTest::newRow("preparing wine") << int(Stage::PreparingWine) << 2;
        QTest::newRow("building") << int(Stage::Building) << 3;
        QTest::newRow("boot loader") << int(Stage::WaitingForBootLoader) << 6;
        QTest::newRow("starting the updater") << int(Stage::StartingUpdater) << 8;
        // StartingUpdater and UpdaterRunning both map to row 8, so starting the updater and its
        // run appear as one row of the step list.
        QTest::newRow("the updater running, on the same row") << int(Stage::UpdaterRunning) << 8;
        QTest::newRow("reading back") << int(Stage::ReadingBack) << 9;
    }

    void stepListRows()
    {
        QFETCH(int, stage);
        QFETCH(int, row);
        // Every row is checked with the same second argument, 1.
        QCOMPARE(app::stageListRow(Stage(stage), 1), row);
    }

    // Each stage has two possible command-line lines: one when the stage starts and one for each
    // attempt. An empty string means the stage prints no line at that point.
    void commandLineProgress_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<QString>("atStart");
        QTest::addColumn<QString>("atAttempt2"); // of 7
        QTest::newRow("building") << int(Stage::Building) << "building the image"
                                  << "";
        // The boot-loader wait is the only stage here with an attempt line and no start line. Its
        // attempt line carries both numbers, the attempt (2) and the total (7).
        QTest::newRow("boot loader: a line per attempt") << int(Stage::WaitingForBootLoader) << ""
                                                         << "waiting for the boot loader, attempt 2 of 7";
        // The start line carries the command line unchanged, the quotes around the program name
        // included.
        QTest::newRow("starting the updater, with its command line")
            << int(Stage::StartingUpdater) << "starting the update program: wine \"x y.exe\" COM3"
            << "";
        QTest::newRow("reading back: one line") << int(Stage::ReadingBack) << "reading the device back"
                                                << "";
    }

    void commandLineProgress()
    {
        QFETCH(int, stage);
        QFETCH(QString, atStart);
        QFETCH(QString, atAttempt2);
        // Every stage is given the same command line, but only StartingUpdater's expected start
        // line contains it.
        QCOMPARE(app::stageProgressLine(Stage(stage), QStringLiteral("wine \"x y.exe\" COM3")), atStart);
        QCOMPARE(app::attemptProgressLine(Stage(stage), 2, 7), atAttempt2);
    }

    // Checking, preparing wine and history count as having left the device untouched. Opening the
    // port and the updater's run do not.
    void deviceUntouchedUntilThePortOpens_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<bool>("untouched");
        QTest::newRow("checking") << int(Stage::Checking) << true;
        QTest::newRow("preparing wine") << int(Stage::PreparingWine) << true;
        QTest::newRow("history") << int(Stage::History) << true;
        QTest::newRow("opening the port") << int(Stage::OpeningPort) << false;
        QTest::newRow("updater running") << int(Stage::UpdaterRunning) << false;
    }

    void deviceUntouchedUntilThePortOpens()
    {
        QFETCH(int, stage);
        QFETCH(bool, untouched);
        // The status is BuildFailed in every row and only the stage varies, so each answer is
        // checked against the stage alone.
        QCOMPARE(outcome(Status::BuildFailed, {}, Stage(stage)).deviceUntouched(), untouched);
    }

    // The words of the log and how the history list shows them, older
    // versions' words included.
    void historyWords_data()
    {
        // Each row links a status to the word written in the log, and that word to the key of its
        // history text. The test then checks the whole chain from status to English text.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("key");
        QTest::newRow("updated") << int(Status::Updated) << "updated"
                                 << "Hist_Updated";
        QTest::newRow("not confirmed") << int(Status::NotConfirmed) << "not-confirmed"
                                       << "Hist_No_Answer";
        QTest::newRow("port lost") << int(Status::PortFailed) << "port-lost"
                                   << "Hist_Port_Lost";
        QTest::newRow("updater failed") << int(Status::UpdaterFailed) << "updater-failed"
                                        << "Hist_Updater_Failed";
        QTest::newRow("still running") << int(Status::UpdaterStillRunning) << "updater-still-running"
                                       << "Hist_Still_Running";
    }

    void historyWords()
    {
        QFETCH(int, status);
        QFETCH(QString, word);
        QFETCH(QString, key);
        QCOMPARE(app::outcomeWord(Status(status)), word);
        QCOMPARE(app::historyWordKey(word), key);
        QVERIFY(!english(key).isEmpty());
    }

    // Words from older logs still map to a key: "updated-no-answer" shares the key of
    // "not-confirmed". An unknown word gives an empty key, not an error.
    void olderWordsStillShow()
    {
        QCOMPARE(app::historyWordKey(QStringLiteral("updated-no-answer")), QStringLiteral("Hist_No_Answer"));
        QCOMPARE(app::historyWordKey(QStringLiteral("replaced")), QStringLiteral("Hist_Replaced"));
        QCOMPARE(app::historyWordKey(QStringLiteral("a word of a later version")), QString());
    }

    // The same lines for the window's boxes and the command line.
    void outcomeLines_data()
    {
        // Each row holds an outcome, whether the device-number line is shown, and the exact lines
        // expected, in order.
        QTest::addColumn<app::UpdateOutcome>("outcome");
        QTest::addColumn<bool>("numbered");
        QTest::addColumn<QStringList>("lines");
        // A finished update carries a firmware version, a device clock and a device number. The
        // version and clock share one line, and "Device 2" comes last, only when numbered.
        app::UpdateOutcome updated = outcome(Status::Updated, "Mes_Update_Done", Stage::ReadingBack);
        updated.firmwareVersion = "1.0.4";
        updated.deviceClock = "10.00.00 01/02/26";
        updated.device = 2;
        QTest::newRow("updated, second of a series")
            << updated << true
            << QStringList{english(u"Mes_Update_Done"),
                           "Firmware version 1.0.4, device clock 10.00.00 01/02/26", "Device 2"};
        // This is the same outcome with the number omitted, so the list loses its last line and
        // nothing else.
        QTest::newRow("updated, number left out")
            << updated << false
            << QStringList{english(u"Mes_Update_Done"),
                           "Firmware version 1.0.4, device clock 10.00.00 01/02/26"};
        // The expected order is the message, then a stage line naming the stage in English, then
        // the exit-code line built from detailKey and exitCode (here 4), and the raw detail last.
        app::UpdateOutcome lost =
            outcome(Status::PortFailed, "Error_Port_Lost", Stage::UpdaterRunning, "updater: gone");
        lost.detailKey = "Upd_Exit_Code";
        lost.exitCode = 4;
        QTest::newRow("link lost under the updater")
            << lost << true
            << QStringList{english(u"Error_Port_Lost"), "Stage: Run the update program", "Exit code 4",
                           "updater: gone"};
        // This row has detailKey but no exit code or detail. It expects the message and the detail
        // key's sentence, and no stage line, unlike the lost link at the same stage.
        app::UpdateOutcome crashed =
            outcome(Status::UpdaterFailed, "Error_Updater_Failed", Stage::UpdaterRunning);
        crashed.detailKey = "Upd_Updater_Crashed";
        QTest::newRow("updater crashed")
            << crashed << true
            << QStringList{english(u"Error_Updater_Failed"), "The update program crashed."};
        // The reasonKey text follows the message as a second line. With no detail, nothing else
        // follows.
        app::UpdateOutcome silent =
            outcome(Status::NotConfirmed, "Mes_Update_No_Read_Back", Stage::ReadingBack);
        silent.reasonKey = "Error_No_Answer";
        QTest::newRow("no answer afterwards")
            << silent << true
            << QStringList{english(u"Mes_Update_No_Read_Back"), english(u"Error_No_Answer")};
        // Compared with the row above, only the detail was added, and it brings both the stage
        // line and the detail text after the reason.
        app::UpdateOutcome gone = outcome(Status::NotConfirmed, "Mes_Update_No_Read_Back", Stage::ReadingBack,
                                          "Error accessing specified device (Error: 2)");
        gone.reasonKey = "Error_Port_Lost";
        QTest::newRow("link lost before the read-back")
            << gone << true
            << QStringList{english(u"Mes_Update_No_Read_Back"), english(u"Error_Port_Lost"),
                           "Stage: Read the device back", "Error accessing specified device (Error: 2)"};
        // A refused configuration shows its message alone, one line.
        app::UpdateOutcome refused = outcome(Status::ConfigurationRefused, "Error_in_Pin", Stage::Checking);
        QTest::newRow("refused configuration") << refused << true << QStringList{english(u"Error_in_Pin")};
        app::UpdateOutcome running =
            outcome(Status::UpdaterStillRunning, "Mes_Updater_Still_Running", Stage::UpdaterRunning);
        // commandLine is shown as its own line after the message, so the command can be run again
        // by hand.
        running.commandLine = "updater COM3 FW FR NO NO";
        QTest::newRow("still running")
            << running << false
            << QStringList{english(u"Mes_Updater_Still_Running"), "updater COM3 FW FR NO NO"};
        // An empty key gives no message line, so a build failure shows only the text it produced.
        QTest::newRow("build error: its text only")
            << outcome(Status::BuildFailed, {}, Stage::Building, "Range check error") << true
            << QStringList{"Range check error"};
    }

    void outcomeLines()
    {
        QFETCH(app::UpdateOutcome, outcome);
        QFETCH(bool, numbered);
        QFETCH(QStringList, lines);
        // numbered chooses between DeviceNumberLine::Shown and Omitted, and english serves as the
        // text lookup for every key.
        QCOMPARE(app::outcomeLines(outcome, english,
                                   numbered ? app::DeviceNumberLine::Shown : app::DeviceNumberLine::Omitted),
                 lines);
    }

    // Each of the four tones is checked with one status: success for Updated, warning for
    // NotConfirmed, quiet for Cancelled and error for WineCannotRun.
    void outcomeTones()
    {
        QCOMPARE(app::outcomeTone(Status::Updated), app::OutcomeTone::Success);
        QCOMPARE(app::outcomeTone(Status::NotConfirmed), app::OutcomeTone::Warning);
        QCOMPARE(app::outcomeTone(Status::Cancelled), app::OutcomeTone::Quiet);
        QCOMPARE(app::outcomeTone(Status::WineCannotRun), app::OutcomeTone::Error);
    }
};

// Runs the tests without a GUI application. The moc include that follows is needed because the
// class declares Q_OBJECT inside a .cpp file.
QTEST_GUILESS_MAIN(TestUpdateOutcome)
#include "tst_update_outcome.moc"
