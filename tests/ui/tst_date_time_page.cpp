// What the Date & Time page says of the device, through the real widgets and
// the simulated modem: the result labels show only a state that is current,
// port failures say what happened, and the port lists follow what is plugged.
#include "helper_window.h"
#include "lang/LanguageTexts.h"
#include "link/PortList.h"
#include "ui/AboutBox.h"
#include "ui/MainWindow.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <memory>

using ui::MainWindow;

namespace {

// These are the texts the firmware and date labels show when they hold no current reading. blank()
// compares against both.
const QString kNoFirmware = QStringLiteral("------");
const QString kNoDateTime = QStringLiteral("--.--.-- --/--/--");

// The window on the Date & Time page with modem as the chosen port.
struct DateTimeWindow
{
    explicit DateTimeWindow(const QString &port, int language = 1)
    {
        // Settings are written before the window is made, since the window is given the folder's
        // path when it is constructed. The port is then added to the Date & Time list and made
        // current, so the buttons act on it.
        folder.writeSettings(language, QString());
        w = std::make_unique<MainWindow>(MainWindow::Options{folder.path(), &boxes});
        w->deviceLink().setPollInterval(100);
        w->show();
        clickMenu(*w, "TntL_Date_Menu");
        auto *ports = child<QComboBox>(w.get(), "CB_COMPort_List_DateTime");
        ports->addItem(port);
        ports->setCurrentText(port);
    }

    QString firmware() const { return child<QLabel>(w.get(), "TntL_DT_RSD_FW_Readed")->text(); }
    QString dateTime() const { return child<QLabel>(w.get(), "TntL_DT_RSD_DT_Readed")->text(); }
    // blank() is true only when both labels show their placeholders. A filled firmware label alone
    // makes it false.
    bool blank() const { return firmware() == kNoFirmware && dateTime() == kNoDateTime; }
    void press(const char *button) { child<QPushButton>(w.get(), button)->click(); }
    // Messages are read through the window's own texts, so the expected strings follow the
    // language the window started in.
    QString message(const char *key) const { return w->texts().messageText(QString::fromLatin1(key)); }

    // folder and boxes are declared before w, so they are destroyed after the window that was
    // given them, because members are destroyed in reverse order.
    ProgramFolder folder;
    RecordingPresenter boxes;
    std::unique_ptr<MainWindow> w;
};

// A serial port name for a simulated modem linked into /dev; empty where
// /dev cannot take the link.
QString devPortName(const char *suffix)
{
    // Without write access to /dev no link can be made there, and the empty name makes the caller
    // skip. The process id keeps parallel runs apart: pid 4242 with "b" gives ttyVdt4242b.
    if (!QFileInfo(QStringLiteral("/dev")).isWritable())
        return {};
    return QStringLiteral("ttyVdt%1%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(suffix));
}

} // namespace

class TestDateTimePage : public QObject
{
    Q_OBJECT

private slots:
    void failedPollBlanksTheLabelsUntilARead_data()
    {
        QTest::addColumn<bool>("unplugged");
        QTest::newRow("device silent") << false;
        QTest::newRow("device unplugged") << true;
    }

    void failedPollBlanksTheLabelsUntilARead()
    {
        QFETCH(bool, unplugged);
        SimulatedModem modem;
        DateTimeWindow page(modem.devicePath());
        // A first read fills the labels and leaves polling on. Both cases then cut the device off
        // and wait up to 3000 for both labels to go back to their placeholders.
        page.press("TntB_DT_RSD");
        QCOMPARE(page.firmware(), QStringLiteral("1.0.4"));
        QVERIFY(page.w->deviceLink().polling());

        if (unplugged)
            modem.vanish();
        else
            modem.toggleSilent();
        QTRY_VERIFY_WITH_TIMEOUT(page.blank(), 3000);
        if (unplugged) {
            // The polling has stopped and the box says what to check, with the
            // system's text below.
            QTRY_COMPARE_WITH_TIMEOUT(page.boxes.shown.size(), 1, 3000);
            const QString text = page.boxes.shown.first().text;
            QVERIFY2(
                text.startsWith(page.message("Error_Port_Lost") + QStringLiteral("\nWrite error (Error: ")),
                qPrintable(text));
            QVERIFY(!page.w->deviceLink().polling());
            QVERIFY(!page.w->deviceLink().linkOpen());
            return;
        }
        // A silent device is no error: the polling goes on and fills the
        // labels again once the device answers.
        QVERIFY(page.boxes.shown.isEmpty());
        QVERIFY(page.w->deviceLink().polling());
        // A second toggle makes the modem answer again. Polling alone then brings the firmware
        // back to 1.0.4 and fills the date, with no box shown.
        modem.toggleSilent();
        QTRY_COMPARE_WITH_TIMEOUT(page.firmware(), QStringLiteral("1.0.4"), 3000);
        QVERIFY(page.dateTime() != kNoDateTime);
        QVERIFY(page.boxes.shown.isEmpty());
    }

    void portErrorWhileSettingTheClockShowsThePortError()
    {
        SimulatedModem modem;
        DateTimeWindow page(modem.devicePath());
        page.press("TntB_DT_RSD");
        QCOMPARE(page.firmware(), QStringLiteral("1.0.4"));
        modem.vanish();

        // After the modem vanished, setting the clock must fail with one error box whose text is
        // exact, ending in error 5. The labels must blank and the link and polling must stop.
        page.press("TntB_DT_SDT_GetDT");
        QCOMPARE(page.boxes.shown.size(), 1);
        QCOMPARE(page.boxes.shown.first().kind, ui::MessageKind::Error);
        QCOMPARE(page.boxes.shown.first().text,
                 page.message("Error_Port_Lost") + QStringLiteral("\nWrite error (Error: 5)"));
        QVERIFY(page.blank());
        QVERIFY(!page.w->deviceLink().linkOpen());
        QVERIFY(!page.w->deviceLink().polling());
    }

    void leavingThePortBlanksTheLabels_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("another port chosen") << "port";
        QTest::newRow("another page") << "page";
        QTest::newRow("About box") << "about";
    }

    void leavingThePortBlanksTheLabels()
    {
        QFETCH(QString, how);
        SimulatedModem modem;
        // The second modem reports firmware 2.0, so the final read shows which port was read: 2.0
        // only when the port was changed.
        SimulatedModem other({QStringLiteral("--fw-version"), QStringLiteral("2.0")});
        DateTimeWindow page(modem.devicePath());
        auto *ports = child<QComboBox>(page.w.get(), "CB_COMPort_List_DateTime");
        ports->addItem(other.devicePath());
        page.press("TntB_DT_RSD");
        QCOMPARE(page.firmware(), QStringLiteral("1.0.4"));

        if (how == u"port") {
            ports->setCurrentText(other.devicePath());
        } else if (how == u"page") {
            // The labels must be blank already while another page is shown. On return, the test
            // adds and chooses the modem's port again before the read below.
            clickMenu(*page.w, "TntL_Phone_Menu");
            QVERIFY(page.blank());
            clickMenu(*page.w, "TntL_Date_Menu");
            ports->addItem(modem.devicePath());
            ports->setCurrentText(modem.devicePath());
        } else {
            // The click on the About box's button is queued with a zero-delay timer before the
            // click that opens the box. It then runs from the event loop while the box is shown,
            // and closes it.
            QTimer::singleShot(0, page.w.get(),
                               [&] { child<QPushButton>(page.w->aboutBox(), "LbButton1")->click(); });
            QTest::mouseClick(child<QWidget>(page.w.get(), "I_About"), Qt::LeftButton);
        }
        QVERIFY(page.blank());
        QVERIFY(!page.w->deviceLink().linkOpen());
        QVERIFY(!page.w->deviceLink().polling());
        // Nothing comes back on its own; a read fills the labels again.
        QTest::qWait(300);
        QVERIFY(page.blank());
        page.press("TntB_DT_RSD");
        QCOMPARE(page.firmware(), how == u"port" ? QStringLiteral("2.0") : QStringLiteral("1.0.4"));
        QVERIFY(page.dateTime() != kNoDateTime);
        QVERIFY(page.boxes.shown.isEmpty());
    }

    // Rows come from addLanguageRows, and each row is fetched as language.
    void portInUseSaysSoInEveryLanguage_data() { addLanguageRows(); }

    void portInUseSaysSoInEveryLanguage()
    {
        QFETCH(int, language);
        SimulatedModem modem;
        DateTimeWindow page(modem.devicePath(), language);
        // A second CommPort opened on the modem's path holds the port. The window's read must then
        // fail with the busy text followed by the system's line with error 16.
        devlink::CommPort holder;
        holder.setDeviceName(modem.devicePath());
        holder.open();

        page.press("TntB_DT_RSD");
        QCOMPARE(page.boxes.texts(),
                 QStringList{page.message("Error_Port_Busy") +
                             QStringLiteral("\nError accessing specified device (Error: 16)")});
        // The busy message must differ from the general open error in each language, so falling
        // back to the general one would fail here.
        QVERIFY(page.message("Error_Port_Busy") != page.message("Error_Open_Com"));
        QVERIFY(page.blank());
        QVERIFY(!page.w->deviceLink().linkOpen());
    }

    void portListsAreListedAgainWhenOpened_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("list");
        QTest::newRow("Date & Time") << "TntL_Date_Menu"
                                     << "CB_COMPort_List_DateTime";
        QTest::newRow("Update Device") << "TntL_Update_Menu"
                                       << "CB_COMPort_List";
    }

    void portListsAreListedAgainWhenOpened()
    {
        QFETCH(QString, menu);
        QFETCH(QString, list);
        // devPortName("b") is computed first, and an empty name means /dev is not writable, so the
        // test skips. With the suffixes b and a, the port plugged in later goes ahead of the
        // chosen one in the list.
        const QString chosen = devPortName("b");
        const QString plugged = devPortName("a"); // listed before the chosen one
        if (chosen.isEmpty())
            QSKIP("/dev is not writable here");
        // The modem is held by a unique_ptr so reset can unplug it midway. QTRY_VERIFY waits until
        // its link shows in the system's port list.
        auto modem = std::make_unique<SimulatedModem>(
            QStringList{QStringLiteral("--link"), devlink::devicePath(chosen)});
        QTRY_VERIFY(devlink::listSerialPorts().contains(chosen));

        ProgramFolder folder;
        RecordingPresenter boxes;
        MainWindow w({folder.path(), &boxes});
        w.show();
        clickMenu(w, qPrintable(menu));
        auto *ports = child<QComboBox>(&w, qPrintable(list));
        ports->setCurrentText(chosen);
        QCOMPARE(ports->currentText(), chosen);

        // A device plugged in while the page is shown: listed without
        // opening the list, and the choice stays.
        SimulatedModem later({QStringLiteral("--link"), devlink::devicePath(plugged)});
        QTRY_VERIFY(devlink::listSerialPorts().contains(plugged));
        // The new port must reach the list within 3000 without the popup being opened. The choice
        // must keep its text although an item is inserted ahead of it.
        QTRY_VERIFY_WITH_TIMEOUT(ports->findText(plugged) >= 0, 3000);
        QCOMPARE(ports->currentText(), chosen);
        // Opening and closing the popup stands for the user opening the list, which must neither
        // drop the new port nor change the choice.
        ports->showPopup();
        ports->hidePopup();
        QVERIFY(ports->findText(plugged) >= 0);
        QCOMPARE(ports->currentText(), chosen);

        // The chosen one unplugged: gone from the list the next time it opens.
        modem.reset();
        // Once the link is gone, the list is opened once. The chosen port must be missing from it,
        // another entry must be current, and no box may appear.
        QTRY_VERIFY(!devlink::listSerialPorts().contains(chosen));
        ports->showPopup();
        ports->hidePopup();
        QCOMPARE(ports->findText(chosen), -1);
        QVERIFY(!ports->currentText().isEmpty());
        QVERIFY(boxes.shown.isEmpty());
    }

    // Each port with what the system knows of it, USB adapters first; the
    // only USB adapter chosen; a device plugged in or out while the page is
    // shown listed or dropped at once, the choice staying while its port is
    // there.
    void portListsShowWhatTheSystemKnows_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("list");
        QTest::newRow("Date & Time") << "TntL_Date_Menu"
                                     << "CB_COMPort_List_DateTime";
        QTest::newRow("Update Device") << "TntL_Update_Menu"
                                       << "CB_COMPort_List";
    }

    void portListsShowWhatTheSystemKnows()
    {
        QFETCH(QString, menu);
        QFETCH(QString, list);
        ProgramFolder folder;
        RecordingPresenter boxes;
        MainWindow w({folder.path(), &boxes});
        // Each PortInfo gives the name, description, manufacturer, serial number and a flag. Only
        // entries with the flag set are listed with details and ahead of the others.
        QList<devlink::PortInfo> plugged{
            {"ttyS0"}, {"ttyS1"}, {"ttyUSB0", "FT232R USB UART", "FTDI", "A50285BI", true}};
        // The source lambda reads plugged by reference, so appending to or removing from plugged
        // later is what the window sees the next time it lists ports.
        w.deviceLink().setPortSource([&plugged] { return plugged; });
        w.show();
        clickMenu(w, qPrintable(menu));
        auto *ports = child<QComboBox>(&w, qPrintable(list));
        const QString ftdi = QStringLiteral("ttyUSB0 \u2014 FT232R USB UART (FTDI, S/N A50285BI)");
        const auto items = [ports] {
            QStringList texts;
            for (int i = 0; i < ports->count(); ++i)
                texts << ports->itemText(i);
            return texts;
        };
        // An entry's text is the name, an em dash, the description, then the manufacturer and S/N
        // in parentheses. The S/N part is absent when the serial is empty, as for the Arduino
        // entry below.
        QCOMPARE(items(), (QStringList{ftdi, "ttyS0", "ttyS1"}));
        QCOMPARE(ports->currentText(), ftdi);

        // The Arduino adapter is added while the page is shown. It appears within 3000 and goes
        // first, and the FTDI choice stays.
        plugged.append({"ttyACM0", "USB Serial", "Arduino", "", true});
        QTRY_COMPARE_WITH_TIMEOUT(items().size(), 4, 3000);
        QCOMPARE(items().first(), QStringLiteral("ttyACM0 \u2014 USB Serial (Arduino)"));
        QCOMPARE(ports->currentText(), ftdi);

        // In plugged, index 2 is the FTDI entry: ttyS0, ttyS1, ttyUSB0, ttyACM0. Once it is gone,
        // the Arduino adapter, the only flagged port left, becomes current.
        plugged.removeAt(2); // the chosen adapter pulled
        QTRY_COMPARE_WITH_TIMEOUT(items().size(), 3, 3000);
        QCOMPARE(ports->findText(ftdi), -1);
        QCOMPARE(ports->currentText(),
                 QStringLiteral("ttyACM0 \u2014 USB Serial (Arduino)")); // now the only one
        QVERIFY(boxes.shown.isEmpty());
    }

    // The port opened last with a workspace is kept in its setting.xml and
    // chosen again when the window starts there next time, before the only
    // USB adapter.
    void portOfTheWorkspaceIsChosenAgain()
    {
        ProgramFolder folder;
        RecordingPresenter boxes;
        SimulatedModem modem;
        // Only ttyUSB0 carries the flag, so the first window chooses it. The modem's path is the
        // port chosen by hand, and a successful read stores it in setting.xml.
        const QList<devlink::PortInfo> plugged{
            {"ttyS0"}, {"ttyUSB0", "", "", "", true}, {modem.devicePath()}};
        {
            // The first window lives in its own scope, so it is destroyed before the second one
            // opens the same folder.
            MainWindow w({folder.path(), &boxes});
            w.deviceLink().setPortSource([&plugged] { return plugged; });
            w.show();
            clickMenu(w, "TntL_Date_Menu");
            auto *ports = child<QComboBox>(&w, "CB_COMPort_List_DateTime");
            QCOMPARE(ports->currentText(), QStringLiteral("ttyUSB0"));
            ports->setCurrentIndex(ports->findText(modem.devicePath()));
            child<QPushButton>(&w, "TntB_DT_RSD")->click();
            QCOMPARE(boxes.texts(), QStringList());
            QVERIFY(folder.readFile(QStringLiteral("Setting/setting.xml"))
                        .contains("<Port>" + modem.devicePath().toUtf8() + "</Port>"));
        }
        MainWindow again({folder.path(), &boxes});
        again.deviceLink().setPortSource([&plugged] { return plugged; });
        again.show();
        // Both pages of the second window must choose the saved modem port over ttyUSB0. strcmp
        // selects the list name matching each menu.
        for (const char *menu : {"TntL_Update_Menu", "TntL_Date_Menu"}) {
            clickMenu(again, menu);
            auto *ports =
                child<QComboBox>(&again, std::strcmp(menu, "TntL_Date_Menu") == 0 ? "CB_COMPort_List_DateTime"
                                                                                  : "CB_COMPort_List");
            QCOMPARE(ports->currentText(), modem.devicePath());
        }
    }
};

QTEST_MAIN(TestDateTimePage)
#include "tst_date_time_page.moc"
