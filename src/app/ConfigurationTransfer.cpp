/*
 * Turns paths and typed names into configuration names that the workspace accepts, and moves
 * Configuration.xml files into and out of the workspace. offeredConfigurationName and
 * freeConfigurationName propose a name, and configurationNameProblem says in words why a name is
 * refused, with an empty text meaning it is accepted. An import goes through two steps:
 * readImportSource reads the file and loads it once to judge it, and only a Readable source is
 * written by importConfiguration. When an existing file is replaced, it is first recorded in the
 * configuration's update history. exportConfiguration reads a workspace file and writes it
 * atomically to a target.
 */
#include "ConfigurationTransfer.h"

#include "app/ConfigurationName.h"
#include "app/UpdateHistory.h"
#include "config/ConfigurationFile.h"
#include "config/FileAccess.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace app {

namespace {

namespace fa = config::fileaccess;

const QString kFileName = QString::fromLatin1(config::kConfigurationFileName);

bool forbidden(QChar c)
{
    // Refused characters are the control characters, DEL, and the path and wildcard characters in
    // the list.
    return c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"/\\:*?\"<>|").contains(c);
}

bool isBlank(QChar c)
{
    return c.isSpace();
}

// Removes the dots and blanks a name may not start or end with.
QString trimmedName(QString s)
{
    // For example, " .abc. " becomes "abc".
    while (!s.isEmpty() && (s.front() == u'.' || isBlank(s.front())))
        s.remove(0, 1);
    while (!s.isEmpty() && (s.back() == u'.' || isBlank(s.back())))
        s.chop(1);
    return s;
}

// Cuts to the longest name allowed, never between the two halves of a
// character outside the basic plane.
QString cutToLength(QString s)
{
    if (s.size() <= kMaxConfigurationName)
        return s;
    s.truncate(kMaxConfigurationName);
    // A cut that leaves a lone high surrogate drops it. The name is then trimmed again, because
    // the cut can leave a dot or a blank at the end.
    if (s.back().isHighSurrogate())
        s.chop(1);
    return trimmedName(s);
}

bool nameExists(const Workspace &workspace, const QString &name)
{
    const QFileInfo info(workspace.projectsFolder() + name);
    // A broken link does not exist by exists() but is still caught by isSymLink, so its name
    // counts as taken.
    return info.exists() || info.isSymLink();
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString offeredConfigurationName(const QString &path)
{
    // The path is made absolute and cleaned, so a relative path or a trailing separator still
    // gives the folder's own name.
    const QFileInfo info(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    QString base;
    // A folder gives its own name. The configuration file, matched without regard to case, gives
    // its parent folder's name. Any other file gives its name without the last suffix, so
    // "a.b.xml" gives "a.b".
    if (info.isDir())
        base = info.fileName();
    else if (info.fileName().compare(kFileName, Qt::CaseInsensitive) == 0)
        base = QFileInfo(info.absolutePath()).fileName();
    else
        base = info.completeBaseName();
    QString safe;
    safe.reserve(base.size());
    for (QChar c : base)
        safe += forbidden(c) ? QChar(u'_') : c;
    safe = cutToLength(trimmedName(safe));
    // What is still refused is a device name (CON, COM1.txt): a '_' before
    // it makes it an ordinary name.
    if (!safe.isEmpty() && !isSafeConfigurationName(safe))
        safe = cutToLength(u'_' + safe);
    // An empty or still refused result falls back to "Configuration".
    return isSafeConfigurationName(safe) ? safe : QStringLiteral("Configuration");
}

QString freeConfigurationName(const Workspace &workspace, const QString &name)
{
    if (!nameExists(workspace, name))
        return name;
    // Tries "_2", "_3" and so on, shortening the stem so that stem and suffix fit within the
    // length limit. The loop only ends on a free name.
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral("_%1").arg(n);
        QString stem = name.left(kMaxConfigurationName - suffix.size());
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
        const QString candidate = stem + suffix;
        if (!nameExists(workspace, candidate))
            return candidate;
    }
}

// The checks run in this order, so the first problem found is the one reported. Control characters
// are checked before forbidden() because forbidden() also covers them and would name the character
// instead.
QString configurationNameProblem(QStringView name)
{
    if (name.isEmpty())
        return QStringLiteral("the name is empty");
    if (name.size() > kMaxConfigurationName)
        return QStringLiteral("the name is longer than %1 characters").arg(kMaxConfigurationName);
    if (name.startsWith(u'.'))
        return QStringLiteral("the name starts with a dot");
    if (name.endsWith(u'.'))
        return QStringLiteral("the name ends with a dot");
    if (isBlank(name.front()) || isBlank(name.back()))
        return QStringLiteral("the name starts or ends with a blank");
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("the name holds a control character");
        if (forbidden(c))
            return QStringLiteral("the name holds the character %1").arg(c);
    }
    if (!isSafeConfigurationName(name))
        return QStringLiteral("the system keeps the name for a device");
    return {};
}

ImportSource readImportSource(const QString &path)
{
    ImportSource source;
    source.offeredName = offeredConfigurationName(path);
    const QFileInfo info(path);
    source.file = info.isDir() ? QDir(path).filePath(kFileName) : path;
    // A folder without the file gets its own message rather than a read error. A link in the
    // file's place counts as present.
    if (info.isDir() && !QFileInfo(source.file).exists() && !QFileInfo(source.file).isSymLink()) {
        source.error = QStringLiteral("%1: the folder holds no %2").arg(shown(path), kFileName);
        return source;
    }
    // Files larger than kMaxTextFileBytes are refused by the read.
    fa::ReadResult read = fa::readRegularFile(source.file, fa::kMaxTextFileBytes);
    if (!read.ok()) {
        source.error = shown(source.file) + QStringLiteral(": ") + read.reason();
        return source;
    }
    // Judged as Load judges it: a file it would refuse is not taken in.
    config::Configuration configuration;
    configuration.setNewDefaults();
    // The configuration is loaded only to be judged and is then dropped. The bytes kept are the
    // ones read, not a re-serialised form.
    const config::LoadResult loaded =
        config::loadConfigurationBytes(read.bytes, shown(source.file), configuration);
    if (loaded.status != config::LoadStatus::Loaded) {
        source.error = loaded.error;
        return source;
    }
    source.bytes = std::move(read.bytes);
    source.status = ImportSource::Status::Readable;
    return source;
}

ImportResult importConfiguration(const Workspace &workspace, const ImportSource &source, const QString &name,
                                 bool replace)
{
    ImportResult result;
    result.name = name;
    if (!source.ok()) {
        result.error = source.error;
        return result;
    }
    if (const QString problem = configurationNameProblem(name); !problem.isEmpty()) {
        result.status = ImportResult::Status::NameNotValid;
        result.error = problem;
        return result;
    }
    const QString folder = workspace.configurationFolder(name);
    const QString folderPath = workspace.projectsFolder() + name;
    const QFileInfo folderInfo(folderPath);
    const bool exists = folderInfo.exists() || folderInfo.isSymLink();
    // Without replace, an existing name, even a broken link, is refused before anything is
    // touched.
    if (exists && !replace) {
        result.status = ImportResult::Status::NameTaken;
        result.error = QStringLiteral("a configuration named %1 exists").arg(name);
        return result;
    }
    // A link or a file in a configuration's place is not written through.
    if (exists && (folderInfo.isSymLink() || !folderInfo.isDir())) {
        result.error = shown(folderPath) + QStringLiteral(": is not a folder");
        return result;
    }
    bool made = false;
    // made records that this call created the folder, so a failed write removes only a folder it
    // made.
    if (!exists) {
        if (!QDir().mkpath(folder)) {
            result.error = shown(folderPath) + QStringLiteral(": the folder could not be created");
            return result;
        }
        made = true;
    }
    const QString target = folder + kFileName;
    if (exists) {
        const fa::ReadResult current = fa::readRegularFile(target, fa::kMaxTextFileBytes);
        // Only a Failed read stops the import. Any other status that is not ok goes on without
        // keeping a copy.
        if (current.status == fa::ReadStatus::Failed) {
            result.error = shown(target) + QStringLiteral(": ") + current.error;
            return result;
        }
        if (current.ok()) {
            // The file replaced is kept before anything is replaced.
            UpdateHistory history(folder);
            const QDateTime now = QDateTime::currentDateTime();
            QString error;
            // begin stores the current bytes and complete records the entry. If complete fails,
            // the stored copy is discarded and nothing is written.
            const std::optional<QString> kept = history.begin(now, current.bytes, {}, &error);
            HistoryEntry entry;
            if (kept) {
                entry.name = *kept;
                entry.time = now;
                entry.outcome = QString::fromLatin1(kReplacedByImport);
            }
            if (!kept || !history.complete(entry, &error)) {
                if (kept)
                    history.discard(*kept);
                result.error =
                    QStringLiteral("the history could not be written, nothing was replaced: ") + error;
                return result;
            }
            result.keptEntry = *kept;
        }
    }
    // The new file is written atomically. rmdir removes only an empty folder, so an existing
    // folder is never removed here.
    if (const fa::WriteResult written = fa::writeFileAtomically(target, source.bytes); !written.ok) {
        if (made)
            QDir().rmdir(folder);
        result.error = shown(target) + QStringLiteral(": ") + written.error;
        return result;
    }
    result.status = ImportResult::Status::Imported;
    return result;
}

ExportResult exportConfiguration(const Workspace &workspace, const QString &name, const QString &target)
{
    ExportResult result;
    if (const QString problem = configurationNameProblem(name); !problem.isEmpty()) {
        result.error = problem;
        return result;
    }
    // The name is checked before it is turned into a path, so a refused name never reaches the
    // file system.
    const QString source = workspace.configurationFile(name);
    const fa::ReadResult read = fa::readRegularFile(source, fa::kMaxTextFileBytes);
    if (!read.ok()) {
        result.error = shown(source) + QStringLiteral(": ") + read.reason();
        return result;
    }
    // A folder or a special file at the target is refused, not written through.
    if (const fa::WriteResult written = fa::writeFileAtomically(target, read.bytes); !written.ok) {
        result.error = shown(target) + QStringLiteral(": ") + written.error;
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace app
