#include "UpdaterKind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

namespace app {

namespace {

constexpr quint16 kMachineI386 = 0x014c;
constexpr quint16 kMachineX8664 = 0x8664;
// Where the PE header may start; a larger offset is no Windows program's.
constexpr quint32 kMaxPeOffset = 16 * 1024 * 1024;

bool hasKernel32(const QString &wineLibFolder, const char *architecture)
{
    return QFileInfo(wineLibFolder + QLatin1Char('/') + QLatin1String(architecture) +
                     QStringLiteral("-windows/kernel32.dll"))
        .isFile();
}

// The folders where an installation under `prefix` keeps its wine libraries:
// lib/wine, lib32/wine, lib64/wine and lib/<multiarch>/wine.
QStringList wineLibFolders(const QString &prefix)
{
    QStringList folders;
    for (const char *lib : {"lib", "lib32", "lib64"})
        folders << prefix + QLatin1Char('/') + QLatin1String(lib) + QStringLiteral("/wine");
    const QDir lib(prefix + QStringLiteral("/lib"));
    for (const QString &name : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (name.contains(QLatin1String("-linux-")))
            folders << lib.filePath(name) + QStringLiteral("/wine");
    }
    return folders;
}

} // namespace

QString UpdaterKind::machineName() const
{
    switch (machine) {
    case kMachineX8664:
        return QStringLiteral("x86-64");
    case kMachineI386:
        return QStringLiteral("i386");
    default:
        return QStringLiteral("machine 0x%1").arg(machine, 4, 16, QLatin1Char('0'));
    }
}

UpdaterKind readUpdaterKind(const QString &path)
{
    UpdaterKind result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QByteArray start = file.read(64);
    if (start.startsWith("#!")) {
        result.kind = UpdaterKind::Kind::Script;
    } else if (start.startsWith("\x7F"
                                "ELF")) {
        result.kind = UpdaterKind::Kind::Linux;
    } else if (start.startsWith("MZ")) {
        // The PE header's offset is at 0x3C; its signature is followed by the machine type.
        result.kind = UpdaterKind::Kind::WindowsOther;
        if (start.size() == 64) {
            const quint32 offset = qFromLittleEndian<quint32>(start.constData() + 0x3C);
            if (offset >= 64 && offset <= kMaxPeOffset && file.seek(offset)) {
                const QByteArray header = file.read(6);
                if (header.size() == 6 && header.startsWith(QByteArrayView("PE\0\0", 4)))
                    result.machine = qFromLittleEndian<quint16>(header.constData() + 4);
            }
        }
        if (result.machine == kMachineX8664)
            result.kind = UpdaterKind::Kind::Windows64;
        else if (result.machine == kMachineI386)
            result.kind = UpdaterKind::Kind::Windows32;
    }
    return result;
}

bool WineSupport::runs(const UpdaterKind &kind) const
{
    if (kind.kind == UpdaterKind::Kind::WindowsOther)
        return false;
    if (!known)
        return true;
    switch (kind.kind) {
    case UpdaterKind::Kind::Windows64:
        return runs64;
    case UpdaterKind::Kind::Windows32:
        return runs32;
    default:
        return true;
    }
}

WineSupport wineSupport(const QString &wineProgram)
{
    WineSupport support;
    // The launcher on the PATH is often a link (Debian: /usr/bin/wine through
    // /etc/alternatives to a script beside it): both places are looked at.
    QStringList prefixes;
    for (const QString &program :
         {QFileInfo(wineProgram).absoluteFilePath(), QFileInfo(wineProgram).canonicalFilePath()}) {
        if (program.isEmpty())
            continue;
        const QString prefix = QDir::cleanPath(QFileInfo(program).absolutePath() + QStringLiteral("/.."));
        if (!prefixes.contains(prefix))
            prefixes << prefix;
    }
    for (const QString &prefix : prefixes) {
        for (const QString &folder : wineLibFolders(prefix)) {
            const QDir wine(folder);
            if (!wine.exists())
                continue;
            if (!wine.entryList({QStringLiteral("*-windows")}, QDir::Dirs).isEmpty())
                support.known = true;
            support.runs64 = support.runs64 || hasKernel32(folder, "x86_64");
            support.runs32 = support.runs32 || hasKernel32(folder, "i386");
        }
    }
    return support;
}

bool isWineFailureLine(QStringView line)
{
    // Wine's own lines: "0104:err:module:..." from its loader, "wine: ..."
    // from its launcher, the crash dump of its debugger, and the start
    // failure of its shell.
    static const QRegularExpression failure(
        QStringLiteral("^(?:[0-9a-f]{4}:err:(?:module|seh|virtual):"
                       "|wine: (?:could not|cannot|failed|Unhandled|Call from .* to unimplemented)"
                       "|Unhandled exception: "
                       "|Application could not be started"
                       "|ShellExecuteEx failed)"));
    return failure.match(line).hasMatch();
}

} // namespace app
