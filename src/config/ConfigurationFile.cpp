/*
 * Writes a configuration as XML by walking the schema tree that configurationSchema binds to its
 * fields, and reads one back through the same tree with Loader. A save runs in a fixed order:
 * firstUnwritableText refuses texts the file cannot hold, serializeConfiguration produces the
 * bytes, and fileSizeOf checks them against the reader's limits before the atomic write. A load
 * checks that parsing succeeded and that the root is named Configuration, fills a copy of the
 * configuration and hands the copy back only when every element was read. openConfigurationFile
 * starts that copy from the new-configuration values instead of the open configuration.
 */
#include "ConfigurationFile.h"

#include "config/ConfigurationSchema.h"
#include "config/FileAccess.h"
#include "config/XmlText.h"
#include "config/XmlTree.h"

#include <QDir>
#include <QHash>
#include <QXmlStreamWriter>

namespace config {

namespace {

using Kind = SchemaNode::Kind;

// Flags and time slots are written as these texts; the loader takes only an exact "1" as on, so
// any other text reads back as off.
const QString kOn = QStringLiteral("1");
const QString kOff = QStringLiteral("0");

// A carriage return goes as a character reference: written as itself, a
// reader would turn it into a line feed.
void writeTextElement(QXmlStreamWriter &w, const QString &name, const QString &text)
{
    w.writeStartElement(name);
    // Each carriage return splits the text: "a\rb" is written as "a", then &#13;, then "b".
    qsizetype start = 0;
    for (qsizetype cr = text.indexOf(u'\r'); cr >= 0; cr = text.indexOf(u'\r', start)) {
        w.writeCharacters(text.mid(start, cr - start));
        w.writeEntityReference(QStringLiteral("#13"));
        start = cr + 1;
    }
    w.writeCharacters(text.mid(start));
    w.writeEndElement();
}

// The path of the first text that an XML file cannot hold, or an empty text.
QString firstUnwritableText(const SchemaNode &node, const QString &parent)
{
    // The root has an empty parent, so paths begin with its own name, as in
    // "Configuration/Output".
    const QString path = parent.isEmpty() ? node.name : parent + QLatin1Char('/') + node.name;
    switch (node.kind) {
    case Kind::Group:
        for (const SchemaNode &child : node.children) {
            if (QString found = firstUnwritableText(child, path); !found.isEmpty())
                return found;
        }
        break;
    case Kind::Text:
        if (!holdsOnlyXmlCharacters(*std::get<QString *>(node.field)))
            return path;
        break;
    case Kind::Table: {
        const QList<TableRow> &rows = std::get<SmsTable *>(node.field)->rows();
        // Rows are reported from 1: a fault in rows[0] reads "row 1".
        for (qsizetype r = 0; r < rows.size(); ++r) {
            // Only the cells of the row layout are checked, which are the same cells writeNode
            // writes.
            for (const RowCell &cell : rowCells(node.layout)) {
                if (!holdsOnlyXmlCharacters(rows[r][cell.column]))
                    return QStringLiteral("%1, row %2, %3")
                        .arg(path)
                        .arg(r + 1)
                        .arg(QLatin1String(cell.name));
            }
        }
        break;
    }
    default:
        break;
    }
    return {};
}

// Emits one element per schema node in schema order, with Group children nested inside their
// group; this order is the file's fixed element order.
void writeNode(QXmlStreamWriter &w, const SchemaNode &node)
{
    switch (node.kind) {
    case Kind::Group:
        w.writeStartElement(node.name);
        for (const SchemaNode &child : node.children)
            writeNode(w, child);
        w.writeEndElement();
        break;
    case Kind::Flag:
        w.writeTextElement(node.name, *std::get<bool *>(node.field) ? kOn : kOff);
        break;
    case Kind::Text:
        writeTextElement(w, node.name, *std::get<QString *>(node.field));
        break;
    case Kind::Operation:
        // Written as the enum's integer value; the loader reads "0" as Set, "1" as Reset and any
        // other text as Impulse.
        w.writeTextElement(node.name, QString::number(int(*std::get<Operation *>(node.field))));
        break;
    // The loader skips AlwaysEmpty children, so this element is written but never read back.
    case Kind::AlwaysEmpty:
        w.writeEmptyElement(node.name);
        break;
    case Kind::Table: {
        const SmsTable &table = *std::get<SmsTable *>(node.field);
        w.writeStartElement(node.name);
        for (const TableRow &row : table.rows()) {
            // Blank rows are left out. A table of only blank rows is written as an empty element,
            // and loadTable then keeps whatever rows the table already held.
            if (SmsTable::isBlank(row))
                continue;
            w.writeStartElement(QStringLiteral("SMS"));
            for (const RowCell &cell : rowCells(node.layout))
                writeTextElement(w, QLatin1String(cell.name), row[cell.column]);
            w.writeEndElement();
        }
        w.writeEndElement();
        break;
    }
    case Kind::TimeSlots: {
        const DaySlots &day = *std::get<DaySlots *>(node.field);
        w.writeStartElement(node.name);
        // One Time_Slot per entry of the day; loadSlots refuses a day with more than kSlotsPerDay
        // of them.
        for (bool on : day)
            w.writeTextElement(QStringLiteral("Time_Slot"), on ? kOn : kOff);
        w.writeEndElement();
        break;
    }
    }
}

// Used for a single load: it gathers the first error, the paths that took fallbacks, and a cache
// of cell texts whose keys point into the parsed document, so a Loader must not outlive that
// document.
class Loader
{
public:
    explicit Loader(const QString &fileName) : m_fileName(fileName) {}

    // Fills the fields bound to `node` from `element`; false with m_error set
    // at the first fault.
    bool load(const SchemaNode &node, const XmlElement &element, const QString &path)
    {
        switch (node.kind) {
        case Kind::Group:
            for (const SchemaNode &child : node.children) {
                // These children are not looked for at all, so a file may have them or not.
                if (child.kind == Kind::AlwaysEmpty)
                    continue;
                const QString childPath = path + QLatin1Char('/') + child.name;
                const XmlElement *e = element.child(child.name);
                // A missing required element stops the load; a missing optional one takes its
                // fallback and its path is recorded for filledIn().
                if (!e) {
                    if (!child.optional)
                        return fail(QStringLiteral("the element %1 is missing").arg(childPath));
                    applyFallback(child);
                    m_filledIn << childPath;
                    continue;
                }
                // A value element that holds child elements is a fault when required, and falls
                // back like a missing element when optional.
                if (child.kind != Kind::Group && child.kind != Kind::Table && child.kind != Kind::TimeSlots &&
                    e->hasChildren()) {
                    if (!child.optional)
                        return failAt(*e, QStringLiteral("the element %1 holds elements instead of a value")
                                              .arg(childPath));
                    applyFallback(child);
                    m_filledIn << childPath;
                    continue;
                }
                if (!load(child, *e, childPath))
                    return false;
            }
            return true;
        case Kind::Flag:
            *std::get<bool *>(node.field) = element.textEquals("1");
            return true;
        case Kind::Text:
            *std::get<QString *>(node.field) = element.text();
            return true;
        case Kind::Operation:
            *std::get<Operation *>(node.field) = element.textEquals("0")   ? Operation::Set
                                                 : element.textEquals("1") ? Operation::Reset
                                                                           : Operation::Impulse;
            return true;
        case Kind::AlwaysEmpty:
            return true;
        case Kind::Table:
            return loadTable(node, element, path);
        case Kind::TimeSlots:
            return loadSlots(node, element, path);
        }
        // Reached only by a kind outside the cases above.
        return true;
    }

    bool fail(const QString &what)
    {
        // Gives, for example, "Configuration.xml: the element Configuration/X is missing."
        m_error = QStringLiteral("%1: %2.").arg(m_fileName, what);
        return false;
    }

    bool failAt(const XmlElement &e, const QString &what)
    {
        m_error =
            QStringLiteral("%1, line %2, column %3: %4.").arg(m_fileName).arg(e.line).arg(e.column).arg(what);
        return false;
    }

    QString error() const { return m_error; }
    QStringList filledIn() const { return m_filledIn; }

private:
    // Only Flag and Text receive a value here; an optional node of any other kind keeps what it
    // already held. With fallbackFrom, the text is whatever that other field holds at this moment
    // of the load.
    static void applyFallback(const SchemaNode &node)
    {
        if (node.kind == Kind::Flag)
            *std::get<bool *>(node.field) = false;
        else if (node.kind == Kind::Text)
            *std::get<QString *>(node.field) = node.fallbackFrom ? *node.fallbackFrom : node.fallback;
    }

    // A cell's text. Tables repeat their texts (one alarm message to many
    // numbers): a text met before is shared, not decoded and stored again.
    QString cellText(const XmlElement &e)
    {
        // Only elements marked plain go through the cache; the others are decoded every time.
        if (!e.plain)
            return e.text();
        const QByteArrayView bytes = e.content();
        // A 300-byte cell, for instance, is decoded directly and never stored.
        if (bytes.size() > kSharedCellBytes)
            return e.text();
        // The key is the cell's raw bytes, so cells with identical bytes get back the QString
        // stored the first time.
        const auto found = m_cellTexts.constFind(bytes);
        if (found != m_cellTexts.constEnd())
            return found.value();
        const QString text = e.text();
        m_cellTexts.insert(bytes, text);
        return text;
    }

    bool loadTable(const SchemaNode &node, const XmlElement &element, const QString &path)
    {
        SmsTable &table = *std::get<SmsTable *>(node.field);
        // An empty table element replaces nothing; together with the writer skipping blank rows,
        // this keeps the table's single row when every row was blank.
        if (element.children.isEmpty())
            return true; // the single row keeps what it held
        QList<TableRow> rows;
        rows.reserve(element.children.size());
        // Every child element counts as a row whatever its name, and a cell the row lacks keeps
        // TableRow's default.
        for (const XmlElement &rowElement : element.children) {
            TableRow row;
            for (const RowCell &cell : rowCells(node.layout)) {
                const XmlElement *e = rowElement.child(QLatin1String(cell.name));
                if (!e)
                    continue;
                if (e->hasChildren())
                    return failAt(*e,
                                  QStringLiteral("the element %1/%2/%3 holds elements instead of a value")
                                      .arg(path, quoted(rowElement.nameText()), QLatin1String(cell.name)));
                row[cell.column] = cellText(*e);
            }
            rows.append(row);
        }
        // Replaces all the rows at once, and only after each row has loaded without a fault.
        table.setRows(std::move(rows));
        return true;
    }

    bool loadSlots(const SchemaNode &node, const XmlElement &element, const QString &path)
    {
        DaySlots &day = *std::get<DaySlots *>(node.field);
        // The error points at the first surplus slot: with 24 slots per day, a 25th child at index
        // 24. A day with fewer slots keeps the later ones as they were.
        if (element.children.size() > kSlotsPerDay)
            return failAt(
                element.children.at(kSlotsPerDay),
                QStringLiteral("the element %1 holds more than %2 time slots").arg(path).arg(kSlotsPerDay));
        for (qsizetype i = 0; i < element.children.size(); ++i) {
            const XmlElement &slot = element.children.at(i);
            if (slot.hasChildren())
                return failAt(slot, QStringLiteral("time slot %1 of %2 holds elements instead of a value")
                                        .arg(i + 1)
                                        .arg(path));
            day[i] = slot.textEquals("1");
        }
        return true;
    }

    // Longer texts are rarely repeated; they are not looked up.
    static constexpr qsizetype kSharedCellBytes = 256;

    QString m_fileName;
    QString m_error;
    QStringList m_filledIn;
    // The views are not owned; they stay valid only while the parsed bytes live, which covers one
    // load call.
    QHash<QByteArrayView, QString> m_cellTexts; // views into the parsed file
};

} // namespace

QByteArray serializeConfiguration(const Configuration &configuration)
{
    // The schema binds mutable fields; the writer only reads them.
    const SchemaNode schema = configurationSchema(const_cast<Configuration &>(configuration));
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    // No indentation or line breaks are added, so the byte count and the element count cover only
    // the tree itself.
    writer.setAutoFormatting(false);
    writeNode(writer, schema);
    return bytes;
}

bool FileSize::fits() const
{
    // Both limits are inclusive: a file of exactly kMaxElements elements fits.
    return elements <= xmltree::kMaxElements && bytes <= fileaccess::kMaxTextFileBytes;
}

FileSize fileSizeOf(const QByteArray &serialized)
{
    // The writer escapes every '<' of a text: each one here starts a tag,
    // and each element has one start tag (an empty element has no other).
    FileSize size;
    size.bytes = serialized.size();
    // In "<A><B/></A>" the '<' of "</A>" is followed by '/', so two elements are counted: A and B.
    for (qsizetype i = 0; i < serialized.size(); ++i)
        if (serialized[i] == '<' && (i + 1 == serialized.size() || serialized[i + 1] != '/'))
            ++size.elements;
    return size;
}

qsizetype maxTableRows()
{
    // Computed once, on first use. The budget left after an empty new-defaults configuration is
    // divided by four elements per row: a limit of 1000 with 200 elements used gives (1000 − 200)
    // / 4 = 200 rows.
    static const qsizetype rows = [] {
        Configuration empty;
        empty.setNewDefaults();
        return (xmltree::kMaxElements - fileSizeOf(serializeConfiguration(empty)).elements) / 4;
    }();
    return rows;
}

QString writeErrorText(const WriteResult &result, const QString &messageText)
{
    // Without a key the English error is returned. Otherwise each arg() call fills the
    // lowest-numbered placeholder left, so the arguments go in as %1, %2, %3.
    if (result.key.isEmpty())
        return result.error;
    QString text = messageText;
    for (const QString &argument : result.arguments)
        text = text.arg(argument);
    return text;
}

WriteResult writeConfigurationFile(const Configuration &configuration, const QString &path)
{
    const SchemaNode schema = configurationSchema(const_cast<Configuration &>(configuration));
    // Checked before serializing, so a text holding a control character leaves the existing file
    // untouched.
    if (const QString field = firstUnwritableText(schema, {}); !field.isEmpty()) {
        return {false,
                QStringLiteral("%1: %2 holds a control character that the file cannot store")
                    .arg(QDir::toNativeSeparators(path), field),
                {},
                {}};
    }
    const QByteArray bytes = serializeConfiguration(configuration);
    if (const FileSize size = fileSizeOf(bytes); !size.fits()) {
        WriteResult refused;
        // The element count is checked first; when both limits are exceeded, the element message
        // is the one given.
        if (size.elements > xmltree::kMaxElements) {
            refused.key = QStringLiteral("Error_Conf_Too_Many_Elements");
            refused.arguments = {QString::number(size.elements), QString::number(xmltree::kMaxElements),
                                 QString::number(maxTableRows())};
            refused.error = QStringLiteral("The configuration would hold %1 elements; a configuration file "
                                           "may hold at most %2 (about %3 table rows in all). Nothing was "
                                           "written.")
                                .arg(refused.arguments[0], refused.arguments[1], refused.arguments[2]);
        } else {
            // Rounds up to whole megabytes: 1,048,577 bytes shows as 2 MB.
            const auto megabytes = [](qint64 bytes) {
                return QString::number((bytes + (1 << 20) - 1) >> 20);
            };
            refused.key = QStringLiteral("Error_Conf_Too_Large");
            refused.arguments = {megabytes(size.bytes), megabytes(fileaccess::kMaxTextFileBytes)};
            refused.error = QStringLiteral("The configuration file would take %1 MB; a configuration file "
                                           "may take at most %2 MB. Nothing was written.")
                                .arg(refused.arguments[0], refused.arguments[1]);
        }
        return refused;
    }
    const fileaccess::WriteResult written = fileaccess::writeFileAtomically(path, bytes);
    if (!written.ok)
        return {false, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), written.error), {}, {}};
    return {true, {}, {}, {}};
}

LoadResult loadConfigurationBytes(const QByteArray &bytes, const QString &fileName,
                                  Configuration &configuration)
{
    return loadConfigurationTree(xmltree::parse(bytes), fileName, configuration);
}

LoadResult loadConfigurationTree(const XmlParseResult &parsed, const QString &fileName,
                                 Configuration &configuration)
{
    // With no root, the parse itself failed, and the reported position is the parser's line and
    // column.
    if (!parsed.root) {
        return {LoadStatus::Failed,
                QStringLiteral("%1, line %2, column %3: %4")
                    .arg(fileName)
                    .arg(parsed.line)
                    .arg(parsed.column)
                    .arg(parsed.error),
                {}};
    }
    if (parsed.root->name() != "Configuration") {
        return {LoadStatus::Failed,
                QStringLiteral("%1: the root element is %2, not Configuration.")
                    .arg(fileName, quoted(parsed.root->nameText())),
                {}};
    }
    // Loads into a copy so that a failure part way through leaves `configuration` as it was; the
    // copy starts from the current values, so whatever the file omits keeps them.
    Configuration loaded = configuration;
    Loader loader(fileName);
    // The schema is bound to the copy, so every field the Loader fills belongs to `loaded`.
    if (!loader.load(configurationSchema(loaded), *parsed.root, QStringLiteral("Configuration")))
        return {LoadStatus::Failed, loader.error(), {}};
    configuration = std::move(loaded);
    return {LoadStatus::Loaded, {}, loader.filledIn()};
}

LoadResult loadConfigurationFile(const QString &path, Configuration &configuration)
{
    const fileaccess::ReadResult read = fileaccess::readRegularFile(path, fileaccess::kMaxTextFileBytes);
    // A missing file is reported without an error text and leaves the configuration unchanged.
    if (read.status == fileaccess::ReadStatus::Missing)
        return {LoadStatus::Missing, {}, {}};
    // The shown name uses native separators, and every error from here on is prefixed with it.
    const QString shown = QDir::toNativeSeparators(path);
    if (!read.ok())
        return {LoadStatus::Failed, QStringLiteral("%1: %2").arg(shown, read.error), {}};
    return loadConfigurationBytes(read.bytes, shown, configuration);
}

LoadResult openConfigurationFile(const QString &path, Configuration &configuration)
{
    Configuration opened = configuration;
    // Starting from new defaults means omitted parts take the new-configuration values. Since only
    // Failed is excluded below, a missing file also turns `configuration` into those defaults.
    opened.setNewDefaults();
    const LoadResult r = loadConfigurationFile(path, opened);
    if (r.status != LoadStatus::Failed)
        configuration = std::move(opened);
    return r;
}

} // namespace config
