/*
 * Gathers serial port names from the system's sources, drops duplicates and sorts them with
 * portNameLess, then pairs each name with what the system reports of it to build PortInfo rows.
 * orderPorts puts USB adapters first, portLabel turns a row into display text, and preselectedPort
 * and fillPortList pick the row to select. devicePath gives the path a port is opened by, and
 * portPresent checks that the port still exists. On Windows the names come from the registry's
 * serial map and a COM1 to COM256 probe; elsewhere they come from QSerialPortInfo, plus
 * pseudo-terminal links on Linux.
 */
#include "link/PortList.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#ifdef Q_OS_WIN
#include <QSettings>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <QSerialPortInfo>
#endif

namespace devlink {

namespace {

#ifdef Q_OS_WIN
// What Windows knows of its serial ports: the registry's list, each COM name
// with the driver's device ("\Device\USBSER000"), which tells a USB adapter.
struct SystemPort
{
    // The COM name, stored in the registry as the value's data.
    QString name;
    // The registry value's name, which is the driver's device path.
    QString device;
};

QList<SystemPort> knownPorts()
{
    QList<SystemPort> ports;
    const QSettings map(QStringLiteral("HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM"),
                        QSettings::NativeFormat);
    // QSettings returns the registry value names with slashes where the device path has
    // backslashes, so they are turned back; systemPorts later takes the part after the last
    // backslash. A value with empty data is skipped.
    for (const QString &key : map.allKeys()) {
        const QString name = map.value(key).toString().trimmed();
        if (!name.isEmpty())
            ports.append({name, QString(key).replace(u'/', u'\\')});
    }
    return ports;
}

// Whether the system has a device of that name (COM3): also the ports the
// registry's list lacks, such as a virtual port or a COM link of wine.
bool dosDeviceExists(const QString &name)
{
    wchar_t target[1024];
    // The mapping written to target is never read; only whether the name resolves matters.
    if (QueryDosDeviceW(reinterpret_cast<const wchar_t *>(name.utf16()), target, 1024) != 0)
        return true;
    // A failure because the mapping did not fit in 1024 characters still means the name resolved,
    // so it counts as existing.
    return GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}
#endif

} // namespace

QStringList listSerialPorts()
{
    QStringList names;
#ifdef Q_OS_WIN
    // Registry names come first, and duplicates are dropped regardless of case, so com3 and COM3
    // give one entry.
    for (const SystemPort &port : knownPorts()) {
        if (!names.contains(port.name, Qt::CaseInsensitive))
            names.append(port.name);
    }
    // Names the registry lacks are probed one by one, with one QueryDosDeviceW call for each of
    // COM1 to COM256.
    for (int n = 1; n <= 256; ++n) {
        const QString name = QStringLiteral("COM%1").arg(n);
        if (!names.contains(name, Qt::CaseInsensitive) && dosDeviceExists(name))
            names.append(name);
    }
#else
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports) {
        if (!names.contains(info.portName()))
            names.append(info.portName());
    }
#endif
#ifdef Q_OS_LINUX
    // Virtual serial ports: /dev/tty* links to a pseudo-terminal, as made by
    // `trenov5x-devsim --link /dev/ttyV0` or socat, for demonstrations.
    const QFileInfoList links =
        QDir(QStringLiteral("/dev"))
            .entryInfoList({QStringLiteral("tty*")}, QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &link : links) {
        // exists() follows the link, so a link whose pseudo-terminal is gone is left out; only
        // links into /dev/pts/ are taken.
        if (link.isSymLink() && link.exists() &&
            link.symLinkTarget().startsWith(QLatin1String("/dev/pts/")) && !names.contains(link.fileName()))
            names.append(link.fileName());
    }
#endif
    // One sort at the end merges the names from all sources, for example COM10 from the registry
    // and COM2 from the probe become COM2, COM10.
    std::sort(names.begin(), names.end(), portNameLess);
    return names;
}

QList<PortInfo> systemPorts()
{
    QList<PortInfo> ports;
#ifdef Q_OS_WIN
    // Read once and searched for each listed name; a name the registry lacks keeps an empty
    // description and usb false.
    const QList<SystemPort> known = knownPorts();
    for (const QString &name : listSerialPorts()) {
        PortInfo port{name};
        for (const SystemPort &system : known) {
            if (system.name.compare(name, Qt::CaseInsensitive) == 0) {
                // "\Device\USBSER000" gives the description "USBSER000", and because it contains
                // USB, the port is marked as an adapter.
                port.description = system.device.section(u'\\', -1);
                port.usb = system.device.contains(QLatin1String("USB"), Qt::CaseInsensitive);
            }
        }
        ports.append(port);
    }
    orderPorts(ports);
    return ports;
#else
    const auto known = QSerialPortInfo::availablePorts();
    for (const QString &name : listSerialPorts()) {
        PortInfo port{name};
        // A port found only as a pseudo-terminal link has no QSerialPortInfo entry, so it stays a
        // bare, non-USB row.
        const auto info = std::find_if(known.cbegin(), known.cend(),
                                       [&name](const QSerialPortInfo &i) { return i.portName() == name; });
        if (info != known.cend()) {
            port.description = info->description().trimmed();
            port.manufacturer = info->manufacturer().trimmed();
            port.serialNumber = info->serialNumber().trimmed();
            port.usb = info->hasVendorIdentifier();
        }
        ports.append(port);
    }
    orderPorts(ports);
    return ports;
#endif
}

void orderPorts(QList<PortInfo> &ports)
{
    // When the flags differ, the comparator returns a.usb, so every USB row goes before every
    // other row; within a group portNameLess decides. For example, ttyS0, ttyUSB1, ttyUSB0 becomes
    // ttyUSB0, ttyUSB1, ttyS0.
    std::stable_sort(ports.begin(), ports.end(), [](const PortInfo &a, const PortInfo &b) {
        if (a.usb != b.usb)
            return a.usb;
        return portNameLess(a.name, b.name);
    });
}

QString portLabel(const PortInfo &port)
{
    QString label = port.name;
    // A description that only repeats the name says nothing.
    if (!port.description.isEmpty() && port.description != port.name)
        label += QStringLiteral(" \u2014 ") + port.description;
    QStringList more;
    if (!port.manufacturer.isEmpty())
        more << port.manufacturer;
    if (!port.serialNumber.isEmpty())
        more << QStringLiteral("S/N ") + port.serialNumber;
    // The separator depends on whether a description was added: with only a manufacturer, ttyUSB0
    // gives "ttyUSB0 — (FTDI)"; with a description it gives "ttyUSB0 — FT232R USB UART (FTDI)".
    if (!more.isEmpty())
        label += (label == port.name ? QStringLiteral(" \u2014 (") : QStringLiteral(" (")) +
                 more.join(u", ") + u')';
    return label;
}

int preselectedPort(const QList<PortInfo> &ports, const QString &remembered)
{
    if (ports.isEmpty())
        return -1;
    for (qsizetype i = 0; i < ports.size(); ++i) {
        // An empty remembered name never matches, not even a port whose name is empty.
        if (!remembered.isEmpty() && ports.at(i).name == remembered)
            return int(i);
    }
    // Only a single USB adapter is preselected; with none, or with two or more, row 0 is returned.
    if (std::count_if(ports.cbegin(), ports.cend(), [](const PortInfo &p) { return p.usb; }) == 1) {
        for (qsizetype i = 0; i < ports.size(); ++i) {
            if (ports.at(i).usb)
                return int(i);
        }
    }
    return 0;
}

bool portNameLess(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        // Only ASCII digits start a number run; other Unicode digits compare as ordinary
        // characters.
        const bool digitA = a.at(i).isDigit() && a.at(i).unicode() < 128;
        const bool digitB = b.at(j).isDigit() && b.at(j).unicode() < 128;
        if (digitA && digitB) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a.at(endA).isDigit() && a.at(endA).unicode() < 128)
                ++endA;
            while (endB < b.size() && b.at(endB).isDigit() && b.at(endB).unicode() < 128)
                ++endB;
            // Compare as numbers without converting: skip leading zeros, then
            // the longer run is larger, then digit by digit.
            qsizetype startA = i;
            qsizetype startB = j;
            // Each loop stops one short of the run's end, so a run of only zeros keeps one digit:
            // "00" compares as "0".
            while (startA + 1 < endA && a.at(startA) == u'0')
                ++startA;
            while (startB + 1 < endB && b.at(startB) == u'0')
                ++startB;
            const qsizetype lengthA = endA - startA;
            const qsizetype lengthB = endB - startB;
            // With leading zeros skipped, the longer run is the larger number: "ttyS2" against
            // "ttyS10" compares runs of length 1 and 2, so ttyS2 comes first.
            if (lengthA != lengthB)
                return lengthA < lengthB;
            const int order =
                QStringView(a).mid(startA, lengthA).compare(QStringView(b).mid(startB, lengthB));
            if (order != 0)
                return order < 0;
            if (endA - i != endB - j)
                return endA - i < endB - j; // "ttyS02" after "ttyS2"
            i = endA;
            j = endB;
            continue;
        }
        // Outside digit runs, characters compare by UTF-16 code unit, so upper-case letters sort
        // before lower-case ones.
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j);
        ++i;
        ++j;
    }
    // The loop ends when one name is used up, and the name with less left over comes first: "COM1"
    // precedes "COM1A". Two equal names give false, as a strict order requires.
    return a.size() - i < b.size() - j;
}

PortList fillPortList(const QStringList &ports, const QString &lastPortName)
{
    PortList list;
    list.items = ports;
    if (!list.items.isEmpty())
        list.current = 0;
    if (!lastPortName.isEmpty()) {
        // indexOf matches exactly, case included; a remembered name that is no longer listed
        // leaves row 0 selected.
        const qsizetype at = list.items.indexOf(lastPortName);
        if (at >= 0)
            list.current = int(at);
    }
    return list;
}

bool portPresent(const QString &portName)
{
#ifdef Q_OS_WIN
    if (dosDeviceExists(QString(portName).remove(QLatin1String("\\\\.\\"))))
        return true;
    // A port the system's names lack (a COM link of wine made while it ran):
    // there while a name lookup finds it, even when it is busy. Only for the
    // port in use: the port list never opens ports it does not use.
    const QString path = devicePath(portName);
    // An access mask of 0 opens the device without read or write rights, only to learn whether it
    // is there.
    HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return true;
    }
    const DWORD error = GetLastError();
    // Any other error, such as a port held by another program, still means the device exists.
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
#else
    // Only the device file's existence is checked, not whether it can be opened.
    return QFileInfo::exists(devicePath(portName));
#endif
}

QString devicePath(const QString &portName)
{
#ifdef Q_OS_WIN
    // A name that already has the prefix passes through unchanged, so applying devicePath twice
    // gives the same path.
    if (portName.startsWith(QLatin1String("\\\\.\\")))
        return portName;
    return QStringLiteral("\\\\.\\") + portName;
#else
    if (portName.startsWith(u'/'))
        return portName;
    return QStringLiteral("/dev/") + portName;
#endif
}

} // namespace devlink
