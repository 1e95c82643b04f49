// Configurations that travel: a configuration file (or folder) received from
// elsewhere taken into the workspace as a configuration of its own, and a
// configuration's file written to a place outside it. The window and
// trenov5x-cli both go through these, so they accept and refuse alike.
#pragma once

#include "app/Workspace.h"

#include <QByteArray>
#include <QString>

namespace app {

// What a path to import names, read and judged before anything is written.
struct ImportSource
{
    enum class Status {
        Readable, // bytes hold a configuration the reader accepts
        Refused,  // error says why (a missing file, a folder without one, the reader's refusal)
    };
    Status status = Status::Refused;
    QString file;        // the configuration file read: the path, or FOLDER/Configuration.xml
    QString offeredName; // the name the source offers (see offeredConfigurationName)
    QByteArray bytes;    // the file as it is: the import writes it unchanged
    QString error;
    bool ok() const { return status == Status::Readable; }
};

// Reads a configuration file of any name, or a configuration folder (the
// Configuration.xml in it), with the ordinary reader.
ImportSource readImportSource(const QString &path);

// The name a file or folder offers: a folder's name, a file's name without
// its last suffix ("Plant_A.xml" -> "Plant_A"); a file named Configuration.xml
// offers its folder's name, as the folder would. Characters a configuration
// name cannot hold become '_', leading dots and blanks and trailing dots and
// blanks go, a device name gets a '_' after it, a long name is cut to the
// longest one allowed; what is left empty is "Configuration".
QString offeredConfigurationName(const QString &path);

// A free name near `name` ("Plant_A_2", "Plant_A_3" ...) in the workspace.
QString freeConfigurationName(const Workspace &workspace, const QString &name);

// Why a name cannot be a new or replaced configuration in the workspace, in
// English for the command line; empty when it can.
QString configurationNameProblem(QStringView name);

struct ImportResult
{
    enum class Status {
        Imported,
        NameNotValid, // the name cannot be a configuration name
        NameTaken,    // a configuration of that name exists and replace was not asked
        Failed,       // a folder or a file could not be written; error says which and why
    };
    Status status = Status::Failed;
    QString name;      // the configuration it became
    QString keptEntry; // the history entry that keeps the replaced file; empty when none was replaced
    QString error;
    bool ok() const { return status == Status::Imported; }
};

// The outcome word of the history entry that keeps a file an import replaced.
inline constexpr char kReplacedByImport[] = "replaced-by-import";

// Writes the source's file, byte for byte, as Projects/NAME/Configuration.xml,
// atomically. A configuration of that name is refused unless `replace`; then
// its file is first kept as a history entry of that configuration, and
// nothing is replaced when it could not be kept. A folder this made is
// removed again when the file could not be written.
ImportResult importConfiguration(const Workspace &workspace, const ImportSource &source, const QString &name,
                                 bool replace);

struct ExportResult
{
    bool ok = false;
    QString error; // names the file and the reason
};

// Writes the configuration's saved file, byte for byte, to `target`
// atomically: a failed write leaves what was there whole. A target that is a
// folder (or anything but a file) is refused.
ExportResult exportConfiguration(const Workspace &workspace, const QString &name, const QString &target);

} // namespace app
