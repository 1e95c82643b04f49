#include "UpdateHistory.h"

#include "config/FileAccess.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>

namespace app {

namespace {

constexpr char kLogName[] = "log.csv";
constexpr char kNameFormat[] = "yyyy-MM-dd_HH-mm-ss";
constexpr int kNameLength = 19; // the length of a name in kNameFormat
// An entry is written into a folder of this name first and renamed to its
// own name once its files are complete.
constexpr char kPartialPrefix[] = ".partial-";
// A partial or empty entry older than this was left by a run that ended
// before it was complete; a run still writing one takes milliseconds.
constexpr qint64 kAbandonedSeconds = 600;
// The log holds a line for each of the last kKeep entries, a few kilobytes;
// only its end is read, so a log grown by hand or by a fault costs no more.
constexpr qint64 kMaxLogBytes = 1024 * 1024;
const QStringList kColumns{"entry",
                           "time",
                           "port",
                           "firmware",
                           "configuration",
                           "sha256",
                           "outcome",
                           "firmware_version",
                           "device_clock",
                           "device",
                           "firmware_version_before"};

QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString csvLine(const QStringList &fields)
{
    QStringList out;
    for (const QString &f : fields)
        out << csvField(f);
    return out.join(u',') + u'\n';
}

// The rows of a CSV text; quoted fields may hold commas, quotes and line ends.
QList<QStringList> csvRows(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == u',') {
            row << field;
            field.clear();
            any = true;
        } else if (c == u'\n' || c == u'\r') {
            if (any || !field.isEmpty()) {
                row << field;
                rows << row;
            }
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any || !field.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

QStringList fieldsOf(const HistoryEntry &e)
{
    const auto yesNo = [](bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); };
    return {e.name,
            e.time.toString(Qt::ISODate),
            e.port,
            yesNo(e.firmware),
            yesNo(e.configuration),
            e.sha256,
            e.outcome,
            e.firmwareVersion,
            e.deviceClock,
            e.device > 0 ? QString::number(e.device) : QString(),
            e.firmwareBefore};
}

// A field of the log shown on one line: line breaks, tabs and other
// control characters become blanks.
QString oneLine(QString text)
{
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    return text;
}

bool isEntryName(const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d(_[1-9]\\d{0,2})?$"));
    return pattern.match(name).hasMatch();
}

// An entry is complete once its configuration is there; a folder without
// one was left by a run that ended while writing it.
bool isComplete(const QString &entryFolder)
{
    return QFileInfo(entryFolder + QStringLiteral("Configuration.xml")).isFile();
}

bool isAbandoned(const QFileInfo &folder)
{
    return folder.lastModified().secsTo(QDateTime::currentDateTime()) > kAbandonedSeconds;
}

// Removes a folder and everything in it without ever following a link: a
// link, given or met inside, is removed itself and what it leads to stays.
void removeTree(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir()) {
        QFile::remove(path);
        return;
    }
    // Below the top, removeRecursively removes links as files, never
    // descending into them.
    QDir(path).removeRecursively();
}

bool writeWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = QDir::toNativeSeparators(path) + u'\n' + file.errorString();
    return false;
}

} // namespace

UpdateHistory::UpdateHistory(const QString &configurationFolder)
    : m_folder(configurationFolder + QStringLiteral("history/"))
{
}

QString UpdateHistory::logPath() const
{
    return m_folder + QLatin1String(kLogName);
}

QString UpdateHistory::entryFolder(const QString &name) const
{
    return m_folder + name + u'/';
}

QString UpdateHistory::sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

bool UpdateHistory::entryBefore(const QString &a, const QString &b)
{
    const QString baseA = a.left(kNameLength), baseB = b.left(kNameLength);
    if (baseA != baseB)
        return baseA < baseB;
    const int suffixA = a.size() > kNameLength ? a.mid(kNameLength + 1).toInt() : 1;
    const int suffixB = b.size() > kNameLength ? b.mid(kNameLength + 1).toInt() : 1;
    return suffixA != suffixB ? suffixA < suffixB : a < b;
}

std::optional<QString> UpdateHistory::begin(const QDateTime &when, const QByteArray &configurationXml,
                                            const QByteArray &image, QString *error)
{
    QDir dir;
    if (!dir.mkpath(m_folder) || !QFileInfo(m_folder).isDir()) {
        if (error)
            *error = QDir::toNativeSeparators(m_folder);
        return std::nullopt;
    }
    // The files go into a folder no listing takes for an entry; it gets the
    // entry's name only once they are whole, so a run killed meanwhile
    // leaves no empty or half entry.
    const QString partial = m_folder + QLatin1String(kPartialPrefix) +
                            QStringLiteral("%1-%2")
                                .arg(QCoreApplication::applicationPid())
                                .arg(QRandomGenerator::global()->generate());
    if (!dir.mkdir(partial)) {
        if (error)
            *error = QDir::toNativeSeparators(partial);
        return std::nullopt;
    }
    if (!writeWhole(partial + QStringLiteral("/Configuration.xml"), configurationXml, error) ||
        (!image.isEmpty() && !writeWhole(partial + QStringLiteral("/bank.bin"), image, error))) {
        removeTree(partial);
        return std::nullopt;
    }
    const QString base = when.toString(QLatin1String(kNameFormat));
    // The rename never replaces what is there: two updates in the same
    // second each get their own name.
    for (int n = 1; n < 1000; ++n) {
        const QString candidate = n == 1 ? base : base + QStringLiteral("_%1").arg(n);
        const QFileInfo taken(m_folder + candidate);
        if (taken.exists() || taken.isSymLink())
            continue;
        if (dir.rename(partial, m_folder + candidate))
            return candidate;
        if (!QFileInfo::exists(m_folder + candidate) && !QFileInfo(m_folder + candidate).isSymLink()) {
            if (error)
                *error = QDir::toNativeSeparators(m_folder + candidate);
            removeTree(partial);
            return std::nullopt;
        }
    }
    if (error)
        *error = QDir::toNativeSeparators(m_folder + base);
    removeTree(partial);
    return std::nullopt;
}

QList<HistoryEntry> UpdateHistory::readLog() const
{
    QList<HistoryEntry> out;
    const config::fileaccess::ReadResult read =
        config::fileaccess::readRegularFileTail(logPath(), kMaxLogBytes);
    if (!read.ok())
        return out;
    QByteArrayView bytes = read.bytes;
    // Cut into: the partial first line is dropped. A line holding a line
    // break of its own may still be read from its middle; its entry name
    // is then no name, and the row is left out.
    if (QFileInfo(logPath()).size() > read.bytes.size())
        bytes = bytes.sliced(std::min(bytes.size(), bytes.indexOf('\n') + 1));
    const QList<QStringList> rows = csvRows(QString::fromUtf8(bytes));
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QStringList row = rows.at(r);
        if (!isEntryName(row.value(0)))
            continue; // the header, or a line cut into
        for (QString &field : row)
            field = oneLine(field);
        HistoryEntry e;
        e.name = row.value(0);
        e.time = QDateTime::fromString(row.value(1), Qt::ISODate);
        e.port = row.value(2);
        e.firmware = row.value(3) == u"yes";
        e.configuration = row.value(4) == u"yes";
        e.sha256 = row.value(5);
        e.outcome = row.value(6);
        e.firmwareVersion = row.value(7);
        e.deviceClock = row.value(8);
        e.device = row.value(9).toInt();
        e.firmwareBefore = row.value(10);
        e.logged = true;
        out << e;
    }
    return out;
}

bool UpdateHistory::complete(const HistoryEntry &entry, QString *error)
{
    QList<HistoryEntry> lines = readLog();
    lines.removeIf([&](const HistoryEntry &e) { return e.name == entry.name; });
    lines << entry;

    // Only the entries' own folders count and go; a link (entries moved to
    // another disk, a synced project) is neither counted nor followed.
    QStringList names;
    for (const QString &name : QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        if (isEntryName(name) && isComplete(entryFolder(name)))
            names << name;
    if (!names.contains(entry.name))
        names << entry.name;
    std::sort(names.begin(), names.end(), entryBefore);
    // The oldest go only once the new one is complete: its line is written
    // together with the removal of theirs, and their folders after that.
    const QStringList removed = names.mid(0, std::max<qsizetype>(0, names.size() - kKeep));
    lines.removeIf([&](const HistoryEntry &e) { return removed.contains(e.name); });

    QString text = csvLine(kColumns);
    for (const HistoryEntry &e : lines)
        text += csvLine(fieldsOf(e));
    if (!writeWhole(logPath(), text.toUtf8(), error))
        return false;
    for (const QString &name : removed)
        discard(name);
    clearAbandoned();
    return true;
}

void UpdateHistory::clearAbandoned() const
{
    const QFileInfoList folders =
        QDir(m_folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &folder : folders) {
        const QString name = folder.fileName();
        const bool partial = name.startsWith(QLatin1String(kPartialPrefix));
        const bool empty = isEntryName(name) && !isComplete(entryFolder(name));
        if ((partial || empty) && isAbandoned(folder))
            removeTree(m_folder + name);
    }
}

void UpdateHistory::discard(const QString &name)
{
    if (isEntryName(name))
        removeTree(m_folder + name);
}

QList<HistoryEntry> UpdateHistory::entries() const
{
    const QList<HistoryEntry> logged = readLog();
    // Entries moved elsewhere and linked back are listed; folders left
    // incomplete by a run that ended while writing them are not.
    QStringList names;
    for (const QString &name : QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (isEntryName(name) && isComplete(entryFolder(name)))
            names << name;
    std::sort(names.begin(), names.end(), entryBefore);
    QList<HistoryEntry> out;
    for (const QString &name : names) {
        const auto it =
            std::find_if(logged.begin(), logged.end(), [&](const HistoryEntry &e) { return e.name == name; });
        if (it != logged.end()) {
            out << *it;
            continue;
        }
        // Its files are whole, but the run that wrote them ended (was
        // killed, or is still under way) before the log got its line.
        HistoryEntry e;
        e.name = name;
        e.time = QDateTime::fromString(name.left(kNameLength), QLatin1String(kNameFormat));
        e.outcome = QLatin1String(UpdateHistory::kUnfinished);
        out << e;
    }
    return out;
}

} // namespace app
