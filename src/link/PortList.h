// The serial ports the two port lists offer, with what the system knows of
// each, the one to preselect, and the device path of a port name.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace devlink {

// A serial port and what the system says of it.
struct PortInfo
{
    QString name;              // the system's name: ttyUSB0, COM3
    QString description = {};  // "FT232R USB UART"; empty when unknown
    QString manufacturer = {}; // "FTDI"
    QString serialNumber = {};
    bool usb = false; // a USB serial adapter (the system knows its USB vendor)

    bool operator==(const PortInfo &) const = default;
};

// The serial ports that exist, USB adapters first, each group in natural
// order (listSerialPorts() with what the system knows of each).
QList<PortInfo> systemPorts();
// USB adapters first, then the others, each group in natural order.
void orderPorts(QList<PortInfo> &ports);
// "ttyUSB0 — FT232R USB UART (FTDI, S/N A50285BI)"; the bare name when
// nothing else is known.
QString portLabel(const PortInfo &port);
// The row to preselect: `remembered` when listed, else the only USB adapter,
// else the first; -1 for no ports.
int preselectedPort(const QList<PortInfo> &ports, const QString &remembered);

// The system names of the serial ports that exist (ttyUSB0, ttyACM0, ttyS0 on
// Linux; COM3 on Windows), in natural ascending order (ttyS2 before ttyS10).
// Ports in use by another program are listed too.
QStringList listSerialPorts();

// Ascending order of port names that reads runs of digits as numbers.
bool portNameLess(const QString &a, const QString &b);

// What a port drop-down list shows after a refill: the items in order and the
// row to select (-1 only when there are no items).
struct PortList
{
    QStringList items;
    int current = -1;
};

// The first item is selected, or the item equal to lastPortName when listed.
PortList fillPortList(const QStringList &ports, const QString &lastPortName);

// "/dev/" + name on Linux, "\\.\" + name on Windows. A full device path
// ("/dev/pts/3") is taken as it is, so scripts and tests can name a port the
// list does not show.
QString devicePath(const QString &portName);
// Whether the port is still there (a USB adapter can be pulled).
bool portPresent(const QString &portName);

} // namespace devlink
