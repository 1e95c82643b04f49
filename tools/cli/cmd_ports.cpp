// trenov5x-cli ports: the serial ports the window's port lists offer.
#include "Commands.h"
#include "link/PortList.h"

#include <QTextStream>

namespace cli {

namespace {

// Prints each serial port that devlink::systemPorts reports, one line per port, in the form
// devlink::portLabel gives it.
const char kUsage[] = R"(Usage: trenov5x-cli ports

Lists the serial ports the window's port lists offer, one per line as they
show it: the name, then what the system knows of the port (description,
maker, serial number), for example

  ttyUSB0 — FT232R USB UART (FTDI, S/N A50285BI)

USB serial adapters first, each group in natural order (ttyS2 before
ttyS10); ports in use by another program are listed too, and so are the
links made by 'trenov5x-devsim --link'. The name, the first word of a line,
can be given to --port of status, set-clock and update; so can any other
name or device path.

Exit status: 0, also when there is no port (a note on stderr says so);
2 for wrong arguments.
)";

// The command takes no arguments, so the parser is unused.
int runPorts(const QCommandLineParser &)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QList<devlink::PortInfo> ports = devlink::systemPorts();
    for (const devlink::PortInfo &port : ports)
        out << devlink::portLabel(port) << '\n';
    // An empty port list is still exit 0; it is only noted on stderr, and stdout stays empty.
    if (ports.isEmpty())
        err << "no serial port found\n";
    return 0;
}

} // namespace

// No options or argument settings are set, so only the defaults of Command apply.
Command portsCommand()
{
    Command command;
    command.name = QStringLiteral("ports");
    command.summary = QStringLiteral("list the serial ports the window offers");
    command.help = kUsage;
    command.run = runPorts;
    return command;
}

} // namespace cli
