/*
 * Holds the --port option shared by the commands that talk to the device, and prints a
 * devlink::LinkOutcome in built-in English. Information messages go to standard output and all
 * others to standard error. When a port failed to open, the errno code of that failure is also
 * spelled out, together with the device path.
 */
#include "link_cli.h"

#include "lang/KeyTable.h"
#include "link/PortList.h"

#include <cerrno>

namespace cli {

namespace {

// Maps the error code of a failed port open to a short reason. -1 is treated as "not a serial
// device", and any code not listed falls back to the system's own text through qt_error_string.
QString openFailureReason(int code)
{
    switch (code) {
    case ENOENT:
    case EISDIR:
        return QStringLiteral("no such device");
    case EBUSY:
        return QStringLiteral("in use by another program");
    case EACCES:
    case EPERM:
        return QStringLiteral("no permission");
    case -1:
        return QStringLiteral("not a serial device");
    case ELOOP:
        return QStringLiteral("a loop of symbolic links");
    case EIO:
        return QStringLiteral("cannot be opened");
    default:
        return qt_error_string(code);
    }
}

} // namespace

// Used as a required option by update (through requiredOptions) and listed by the other device
// commands.
const QCommandLineOption kPortOption(QStringLiteral("port"), QStringLiteral("a port name or a device path"),
                                     QStringLiteral("PORT"));

// For each message, the key's text is printed first, then the hint, formatted with the message's
// port. Port-error detail is added at most once per message.
void printOutcome(const devlink::LinkOutcome &outcome, const QString &port, QTextStream &out,
                  QTextStream &err)
{
    for (const devlink::LinkMessage &message : outcome.messages) {
        QTextStream &stream = message.kind == devlink::MessageKind::Information ? out : err;
        stream << lang::builtinText(message.key) << '\n';
        if (!message.hintKey.isEmpty())
            stream << lang::builtinText(message.hintKey).arg(message.port) << '\n';
        // The detailed line (path: reason (raw text)) is printed only under the message that
        // reports this very open failure. Other non-information messages get the raw port error
        // text instead.
        if (outcome.portError && message.key == devlink::openFailureKey(outcome.portError->code())) {
            err << devlink::devicePath(port) << ": " << openFailureReason(outcome.portError->code()) << " ("
                << outcome.portError->text().trimmed() << ")\n";
        } else if (message.kind != devlink::MessageKind::Information && outcome.portError) {
            err << "Port error: " << outcome.portError->text().trimmed() << '\n';
        }
    }
    // Flushed here because both streams are local QTextStreams of the caller, which may exit right
    // after.
    out.flush();
    err.flush();
}

} // namespace cli
