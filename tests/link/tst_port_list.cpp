// The port lists: natural order of port names, the preselected port, and the
// device path of a name.
#include "helper_devsim.h"
#include "link/PortList.h"

#include <QFileInfo>
#include <QTest>
#include <algorithm>

using namespace devlink;

// PortInfo is used as a data column and inside QList columns, and QTest columns need the type
// registered with the meta-type system.
Q_DECLARE_METATYPE(devlink::PortInfo)

class TestPortList : public QObject
{
    Q_OBJECT

private slots:
    void namesSortInNaturalOrder_data();
    void namesSortInNaturalOrder();
    void lastPortIsPreselectedWhenListed_data();
    void lastPortIsPreselectedWhenListed();
    void devicePathOfAName_data();
    void devicePathOfAName();
    void systemPortsAreListedOnceInOrder();
    void portsShowWhatTheSystemKnows_data();
    void portsShowWhatTheSystemKnows();
    void usbAdaptersComeFirst();
    void portToPreselect_data();
    void portToPreselect();
    void simulatorLinkedIntoDevIsListed();
};

void TestPortList::namesSortInNaturalOrder_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");

    // Digits are compared as numbers, so ttyS2 comes before ttyS10. Different prefixes sort
    // alphabetically, so ACM comes before S, and S before USB.
    QTest::newRow("numbers as numbers") << QStringList{"ttyS10", "ttyS2", "ttyS0", "ttyS1"}
                                        << QStringList{"ttyS0", "ttyS1", "ttyS2", "ttyS10"};
    QTest::newRow("families by name") << QStringList{"ttyUSB0", "ttyS3", "ttyACM1", "ttyACM0"}
                                      << QStringList{"ttyACM0", "ttyACM1", "ttyS3", "ttyUSB0"};
    QTest::newRow("windows names") << QStringList{"COM10", "COM3", "COM1"}
                                   << QStringList{"COM1", "COM3", "COM10"};
    // When the numbers are equal, the form with leading zeros sorts after the plain one. A name
    // that is a prefix of another sorts first.
    QTest::newRow("leading zeros after the plain number")
        << QStringList{"ttyS02", "ttyS2", "ttyS1"} << QStringList{"ttyS1", "ttyS2", "ttyS02"};
    QTest::newRow("prefix first") << QStringList{"ttyS1", "ttyS"} << QStringList{"ttyS", "ttyS1"};
}

void TestPortList::namesSortInNaturalOrder()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    std::sort(names.begin(), names.end(), portNameLess);
    QCOMPARE(names, sorted);
}

void TestPortList::lastPortIsPreselectedWhenListed_data()
{
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<QString>("lastPort");
    QTest::addColumn<int>("current");

    const QStringList ports{"ttyS0", "ttyUSB0", "ttyUSB1"};
    // An empty list gives index −1. A missing, gone or differently cased last port selects index
    // 0. Matching is exact and case-sensitive.
    QTest::newRow("no ports") << QStringList{} << QStringLiteral("ttyUSB0") << -1;
    QTest::newRow("no last port") << ports << QString() << 0;
    QTest::newRow("last port listed") << ports << QStringLiteral("ttyUSB1") << 2;
    QTest::newRow("last port gone") << ports << QStringLiteral("ttyACM0") << 0;
    QTest::newRow("exact text only") << ports << QStringLiteral("TTYUSB1") << 0;
    QTest::newRow("windows name") << QStringList{"COM1", "COM4"} << QStringLiteral("COM4") << 1;
}

void TestPortList::lastPortIsPreselectedWhenListed()
{
    QFETCH(QStringList, ports);
    QFETCH(QString, lastPort);
    QFETCH(int, current);
    const PortList list = fillPortList(ports, lastPort);
    QCOMPARE(list.items, ports);
    QCOMPARE(list.current, current);
}

void TestPortList::devicePathOfAName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");

    // A bare name gets "/dev/" in front, and a name that is already a path stays as it is. An
    // empty name therefore gives just "/dev/".
    QTest::newRow("port name") << QStringLiteral("ttyUSB0") << QStringLiteral("/dev/ttyUSB0");
    QTest::newRow("device path") << QStringLiteral("/dev/pts/3") << QStringLiteral("/dev/pts/3");
    QTest::newRow("empty name") << QString() << QStringLiteral("/dev/");
}

void TestPortList::devicePathOfAName()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(devicePath(name), path);
}

// The system list must already be in natural order, with no duplicates. It holds only bare names,
// never paths.
void TestPortList::systemPortsAreListedOnceInOrder()
{
    const QStringList ports = listSerialPorts();
    QStringList sorted = ports;
    std::sort(sorted.begin(), sorted.end(), portNameLess);
    QCOMPARE(ports, sorted);
    QCOMPARE(QSet<QString>(ports.begin(), ports.end()).size(), ports.size());
    for (const QString &port : ports)
        QVERIFY2(!port.contains(u'/'), qPrintable(port));
}

void TestPortList::portsShowWhatTheSystemKnows_data()
{
    QTest::addColumn<PortInfo>("port");
    QTest::addColumn<QString>("label");
    // A label is the name, an em dash, the description, then the maker and "S/N serial" in
    // brackets. Parts that are empty are left out.
    QTest::newRow("USB adapter") << PortInfo{"ttyUSB0", "FT232R USB UART", "FTDI", "A50285BI", true}
                                 << QStringLiteral("ttyUSB0 \u2014 FT232R USB UART (FTDI, S/N A50285BI)");
    QTest::newRow("no serial number") << PortInfo{"ttyACM0", "USB Serial", "Arduino", "", true}
                                      << QStringLiteral("ttyACM0 \u2014 USB Serial (Arduino)");
    QTest::newRow("nothing known") << PortInfo{"ttyS0"} << QStringLiteral("ttyS0");
    // A description that only repeats the name adds nothing, so the label is the name alone.
    QTest::newRow("a description that is the name") << PortInfo{"ttyS1", "ttyS1"} << QStringLiteral("ttyS1");
    QTest::newRow("maker only") << PortInfo{"COM3", "", "Prolific", "", true}
                                << QStringLiteral("COM3 \u2014 (Prolific)");
}

void TestPortList::portsShowWhatTheSystemKnows()
{
    QFETCH(PortInfo, port);
    QFETCH(QString, label);
    QCOMPARE(portLabel(port), label);
    QVERIFY(portLabel(port).startsWith(port.name)); // the name first, for scripts too
}

void TestPortList::usbAdaptersComeFirst()
{
    QList<PortInfo> ports{
        {"ttyS10"}, {"ttyUSB1", "", "", "", true}, {"ttyS2"}, {"ttyACM0", "", "", "", true}};
    // Ports flagged as USB move ahead of the others, and each group keeps natural order, so ttyS2
    // comes before ttyS10.
    orderPorts(ports);
    QStringList names;
    for (const PortInfo &port : ports)
        names << port.name;
    QCOMPARE(names, (QStringList{"ttyACM0", "ttyUSB1", "ttyS2", "ttyS10"}));
}

void TestPortList::portToPreselect_data()
{
    QTest::addColumn<QList<PortInfo>>("ports");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<int>("current");
    const PortInfo usb0{"ttyUSB0", "", "", "", true};
    const PortInfo usb1{"ttyUSB1", "", "", "", true};
    const PortInfo s0{"ttyS0"};
    // The rule order is: the remembered port if listed; else the only USB adapter; else index 0.
    // An empty list gives −1. With two USB adapters the first is taken, and here that is also
    // index 0.
    QTest::newRow("no ports") << QList<PortInfo>{} << QStringLiteral("ttyS0") << -1;
    QTest::newRow("the remembered one") << QList<PortInfo>{usb0, s0} << QStringLiteral("ttyS0") << 1;
    QTest::newRow("the only USB adapter, not the first port") << QList<PortInfo>{s0, usb0} << QString() << 1;
    QTest::newRow("remembered one gone: the only USB adapter")
        << QList<PortInfo>{s0, usb0} << QStringLiteral("ttyACM3") << 1;
    QTest::newRow("two USB adapters: the first") << QList<PortInfo>{usb0, usb1, s0} << QString() << 0;
    QTest::newRow("no USB adapter: the first") << QList<PortInfo>{s0, {"ttyS1"}} << QString() << 0;
}

void TestPortList::portToPreselect()
{
    QFETCH(QList<PortInfo>, ports);
    QFETCH(QString, remembered);
    QFETCH(int, current);
    QCOMPARE(preselectedPort(ports, remembered), current);
}

// A demonstration modem linked as /dev/ttyV... appears in the port lists.
void TestPortList::simulatorLinkedIntoDevIsListed()
{
    // The application pid makes the name unique, so parallel runs and leftovers from earlier runs
    // do not collide.
    const QString name = QStringLiteral("ttyVtest%1").arg(QCoreApplication::applicationPid());
    const QString link = QStringLiteral("/dev/") + name;
    if (!QFileInfo(QStringLiteral("/dev")).isWritable())
        QSKIP("/dev is not writable here");
    QVERIFY(!listSerialPorts().contains(name));
    {
        DevSim sim({QStringLiteral("--link"), link});
        QVERIFY(sim.isRunning());
        QTRY_VERIFY(QFileInfo(link).isSymLink());
        QVERIFY(listSerialPorts().contains(name));
        QCOMPARE(devicePath(name), link);
    }
    // Waits for the link to vanish after the simulator is destroyed. The remove afterwards clears
    // a link left dangling by a killed simulator.
    QTRY_VERIFY(!QFileInfo::exists(link)); // gone, or left dangling by a killed simulator
    QVERIFY(!listSerialPorts().contains(name));
    QFile::remove(link);
}

QTEST_GUILESS_MAIN(TestPortList)
#include "tst_port_list.moc"
