// What kind of program the kit's updater is, read from its first bytes, and
// whether the wine found can run a Windows one: checked before the device is
// touched. Also which of wine's own lines say that a program did not run.
#pragma once

#include <QString>
#include <QtGlobal>

namespace app {

struct UpdaterKind
{
    enum class Kind {
        Windows64,    // a Windows program for x86-64 (PE machine type 0x8664)
        Windows32,    // a Windows program for i386 (0x14c)
        WindowsOther, // a Windows program for another processor, or an "MZ" file without a PE header
        Script,       // starts with "#!"
        Linux,        // an ELF program
        Unknown,      // anything else; it is started as it is
    };
    Kind kind = Kind::Unknown;
    quint16 machine = 0; // of a Windows program; 0 without a PE header
    bool windows() const
    {
        return kind == Kind::Windows64 || kind == Kind::Windows32 || kind == Kind::WindowsOther;
    }
    // "x86-64", "i386", "machine 0x1c4" ...: for messages.
    QString machineName() const;
};

// Reads the program's header; a file that cannot be read is Unknown.
UpdaterKind readUpdaterKind(const QString &path);

// Which Windows programs a wine installation runs, from the files it brings:
// <prefix>/lib*/[<multiarch>/]wine/{x86_64,i386}-windows/kernel32.dll beside
// <prefix>/bin/wine. An installation laid out otherwise is not judged.
struct WineSupport
{
    bool known = false; // the layout was recognised
    bool runs64 = false;
    bool runs32 = false;
    // Whether the kind can run: never one for another processor; a 32-bit or
    // 64-bit one also where the layout was not recognised.
    bool runs(const UpdaterKind &kind) const;
};

WineSupport wineSupport(const QString &wineProgram);

// A line of wine's own output that says the program did not load, did not
// start or crashed (not its notes about a missing display or 32-bit part).
bool isWineFailureLine(QStringView line);

} // namespace app
