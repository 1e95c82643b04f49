/*
 * Builds, in memory, an XML tree of a configuration document filled with default values, so tests
 * can change single elements and then write or parse the result. Elements are addressed by
 * slash-separated paths of names; find walks them from the root and can create missing ones, and
 * set, remove, append and the row and slot helpers all go through it. apply takes compact edit
 * strings whose short prefixes expandPath turns into full paths, so a test can list its changes as
 * text. toXml serialises the tree, writeTo saves it as Configuration.xml in a folder, and parsed
 * feeds the same bytes to the configuration XML parser.
 */
#include "helper_config_xml.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamWriter>
#include <functional>

namespace {

// Day element names under each weekly profile's Time_Slots, in the order they are created, Monday
// first.
const char *const kDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

} // namespace

ConfigXml::ConfigXml()
{
    // Root element; every path is read from below it, so paths never start with Configuration.
    m_root.name = QStringLiteral("Configuration");
    set(QStringLiteral("Phone_Setting/PIN"), QString());
    set(QStringLiteral("Phone_Setting/DST"), QStringLiteral("0"));
    // Both digital inputs get the same three entries for each edge, named by the suffix F0T1 or
    // F1T0.
    for (int n = 1; n <= 2; ++n) {
        for (const char *edge : {"F0T1", "F1T0"}) {
            set(digitalInput(n) + QStringLiteral("En_SMS_") + QLatin1String(edge), QStringLiteral("0"));
            set(digitalInput(n) + QStringLiteral("Time_Delay_") + QLatin1String(edge), QStringLiteral("100"));
            set(digitalInput(n) + QStringLiteral("List_SMS_") + QLatin1String(edge), QString());
        }
    }
    // Start values for the two sides of the analog input; value and hysteresis are texts, with a
    // comma as decimal separator where needed.
    const struct
    {
        const char *side, *value, *hys;
    } sides[] = {{"High", "7,5", "6,5"}, {"Low", "2", "3"}};
    for (const auto &side : sides) {
        const QString s = QLatin1String(side.side);
        set(analogInput() + QStringLiteral("En_SMS_") + s, QStringLiteral("0"));
        set(analogInput() + QStringLiteral("Value_") + s, QLatin1String(side.value));
        set(analogInput() + QStringLiteral("Time_Delay_") + s, QStringLiteral("100"));
        set(analogInput() + QStringLiteral("Value_") + s + QStringLiteral("_Hys"), QLatin1String(side.hys));
        set(analogInput() + QStringLiteral("List_SMS_") + s, QString());
    }
    // Each output gets an SMS part and a call part under separate prefixes; the command texts end
    // in the output number, as in the fresh record.
    for (int n = 1; n <= 2; ++n) {
        const QString sms = outputSms(n);
        const QString out = QString::number(n);
        set(sms + QStringLiteral("Enable_from_SMS"), QStringLiteral("0"));
        set(sms + QStringLiteral("Set_from_SMS"), QStringLiteral("0"));
        set(sms + QStringLiteral("Set_from_SMS_Text"), QStringLiteral("Turn On DO") + out);
        set(sms + QStringLiteral("Reset_from_SMS"), QStringLiteral("0"));
        set(sms + QStringLiteral("Reset_from_SMS_Text"), QStringLiteral("Turn Off DO") + out);
        set(sms + QStringLiteral("Impulse_from_SMS"), QStringLiteral("0"));
        set(sms + QStringLiteral("Impulse_from_SMS_Text"), QStringLiteral("Impulse DO") + out);
        set(sms + QStringLiteral("Delay_Impulse_from_SMS"), QStringLiteral("100"));
        set(sms + QStringLiteral("Check_Phone_Number_from_SMS"), QStringLiteral("0"));
        set(sms + QStringLiteral("Check_Password_from_SMS"), QStringLiteral("0"));
        set(sms + QStringLiteral("Password_from_SMS_Text"), QStringLiteral("7839"));
        set(sms + QStringLiteral("Send_Back_SMS_from_SMS"), QStringLiteral("0"));
        set(sms + QStringLiteral("List_SMS"), QString());
        const QString call = outputCall(n);
        set(call + QStringLiteral("Enable_from_CALL"), QStringLiteral("0"));
        set(call + QStringLiteral("Ring_Number_from_CALL"), QStringLiteral("3"));
        set(call + QStringLiteral("Hang_Up_Ring_from_CALL"), QStringLiteral("2"));
        // The three call outcomes share one pattern, but the delay element uses the short word
        // from the second column, e.g. Hang gives Delay_Time_Imp_Hang_from_CALL.
        const struct
        {
            const char *outcome, *delay;
        } outcomes[] = {{"Hang_Up", "Hang"}, {"Under_Ring", "Under"}, {"Above_Ring", "Above"}};
        for (const auto &outcome : outcomes) {
            const QString name = QLatin1String(outcome.outcome) + QStringLiteral("_from_CALL");
            set(call + QStringLiteral("Enable_") + name, QStringLiteral("0"));
            set(call + QStringLiteral("Operation_") + name, QStringLiteral("0"));
            set(call + QStringLiteral("Delay_Time_Imp_%1_from_CALL").arg(QLatin1String(outcome.delay)),
                QStringLiteral("100"));
        }
        set(call + QStringLiteral("List_SMS"), QString());
    }
    set(QStringLiteral("Date_Time_Profile/Date_Time"), QString());
    // Three weekly profiles, each with seven day elements of 48 Time_Slot children set to 0;
    // setSlots later addresses these children by index, so the count fixes the valid slot range 0
    // to 47.
    for (int w = 1; w <= 3; ++w) {
        set(week(w) + QStringLiteral("Enable_Week"), QStringLiteral("0"));
        for (const char *dayName : kDays) {
            const QString dayPath = week(w) + QStringLiteral("Time_Slots/") + QLatin1String(dayName);
            find(dayPath, true);
            for (int slot = 0; slot < 48; ++slot)
                append(dayPath, QStringLiteral("Time_Slot"), QStringLiteral("0"));
        }
    }
    // Daily profiles hold their 48 Time_Slot children directly under Time_Slots, with no day
    // level.
    for (int d = 1; d <= 3; ++d) {
        set(day(d) + QStringLiteral("Enable_Day"), QStringLiteral("0"));
        find(day(d) + QStringLiteral("Time_Slots"), true);
        for (int slot = 0; slot < 48; ++slot)
            append(day(d) + QStringLiteral("Time_Slots"), QStringLiteral("Time_Slot"), QStringLiteral("0"));
    }
}

// Walks the path from the root one name at a time; empty segments from leading, trailing or
// doubled slashes are skipped, so an empty path gives the root itself. Only the first child with a
// matching name is followed, so repeated names such as Time_Slot or SMS can't be told apart by
// path. Without create, a missing name gives nullptr; with create, it is appended as the parent's
// last child. The returned pointer points into a QList and stays valid only while that list is
// unchanged.
ConfigXml::Node *ConfigXml::find(const QString &path, bool create)
{
    Node *node = &m_root;
    for (const QString &name : path.split(u'/', Qt::SkipEmptyParts)) {
        auto it = std::find_if(node->children.begin(), node->children.end(),
                               [&](const Node &child) { return child.name == name; });
        if (it == node->children.end()) {
            if (!create)
                return nullptr;
            node->children.append(Node{name, {}, {}});
            // After the append the new child is the last element, so the iterator is reset to it.
            it = node->children.end() - 1;
        }
        node = &*it;
    }
    return node;
}

ConfigXml &ConfigXml::set(const QString &path, const QString &text)
{
    // Creates any missing elements on the way; on an element that has children the text is stored,
    // but write never emits it.
    find(path, true)->text = text;
    return *this;
}

ConfigXml &ConfigXml::remove(const QString &path)
{
    // With no slash, cut is -1, so the parent is the root and mid(0) takes the whole path as the
    // name; Phone_Setting/PIN gives parent Phone_Setting and name PIN.
    const qsizetype cut = path.lastIndexOf(u'/');
    Node *parent = cut < 0 ? &m_root : find(path.left(cut), false);
    const QString name = path.mid(cut + 1);
    // A missing parent makes the call do nothing; every child with the name is removed, not just
    // the first.
    if (parent) {
        parent->children.removeIf([&](const Node &child) { return child.name == name; });
    }
    return *this;
}

ConfigXml &ConfigXml::append(const QString &parentPath, const QString &name, const QString &text)
{
    // Always adds a new child, even when one with that name exists, where set would overwrite it
    // instead.
    find(parentPath, true)->children.append(Node{name, text, {}});
    return *this;
}

ConfigXml &ConfigXml::addInputRow(const QString &listPath, const QString &message, const QString &phone)
{
    // Input table rows hold Message, Phone_Number and a fixed Description, in that order.
    Node row{QStringLiteral("SMS"), {}, {}};
    row.children = {{QStringLiteral("Message"), message, {}},
                    {QStringLiteral("Phone_Number"), phone, {}},
                    {QStringLiteral("Description"), QStringLiteral("row"), {}}};
    find(listPath, true)->children.append(row);
    return *this;
}

ConfigXml &ConfigXml::addOutputRow(const QString &listPath, const QString &phone, const QString &profile)
{
    // Output table rows hold Phone_Number and Profile in place of Message.
    Node row{QStringLiteral("SMS"), {}, {}};
    row.children = {{QStringLiteral("Phone_Number"), phone, {}},
                    {QStringLiteral("Profile"), profile, {}},
                    {QStringLiteral("Description"), QStringLiteral("row"), {}}};
    find(listPath, true)->children.append(row);
    return *this;
}

ConfigXml &ConfigXml::setSlots(const QString &dayPath, const QList<int> &onSlots)
{
    // Only switches slots on, and slots not listed keep their text; each index must be below the
    // element's child count, which the constructor's 48 slots give for day paths.
    Node *day = find(dayPath, true);
    for (int slot : onSlots)
        day->children[slot].text = QStringLiteral("1");
    return *this;
}

// Replaces the first listed short prefix that the path starts with by its full form; a path with
// no listed prefix comes back unchanged. For example DI1/En_SMS_F0T1 becomes digitalInput(1)
// followed by En_SMS_F0T1.
QString ConfigXml::expandPath(const QString &path)
{
    static const QList<std::pair<QString, QString>> kPrefixes = {
        {QStringLiteral("DI1/"), digitalInput(1)},
        {QStringLiteral("DI2/"), digitalInput(2)},
        {QStringLiteral("AI/"), analogInput()},
        {QStringLiteral("DO1.SMS/"), outputSms(1)},
        {QStringLiteral("DO1.CALL/"), outputCall(1)},
        {QStringLiteral("DO2.SMS/"), outputSms(2)},
        {QStringLiteral("DO2.CALL/"), outputCall(2)},
        {QStringLiteral("W1/"), week(1)},
        {QStringLiteral("W2/"), week(2)},
        {QStringLiteral("W3/"), week(3)},
        {QStringLiteral("D1/"), day(1)},
        {QStringLiteral("D2/"), day(2)},
        {QStringLiteral("D3/"), day(3)},
        {QStringLiteral("PS/"), QStringLiteral("Phone_Setting/")},
    };
    for (const auto &[prefix, full] : kPrefixes) {
        if (path.startsWith(prefix))
            return full + path.mid(prefix.size());
    }
    return path;
}

// Applies edits in order, so later ones see earlier changes. A leading - removes the path, + adds
// a table row from two |-separated cells, slots: switches listed slots on, append: adds a
// name|text child, and anything else sets path=value, e.g. PS/PIN=1234 sets Phone_Setting/PIN to
// 1234.
ConfigXml &ConfigXml::apply(const QStringList &edits)
{
    for (const QString &edit : edits) {
        const qsizetype eq = edit.indexOf(u'=');
        // An edit with no = gets an empty value.
        const QString value = eq < 0 ? QString() : edit.mid(eq + 1);
        if (edit.startsWith(u'-')) {
            remove(expandPath(edit.mid(1)));
        } else if (edit.startsWith(u'+')) {
            // eq - 1 drops the leading +; with no =, the negative length makes mid take the rest
            // of the string.
            const QString list = expandPath(edit.mid(1, eq - 1));
            const QStringList cells = value.split(u'|');
            // The row layout follows the expanded path: one starting with Output gets the output
            // layout, any other the input layout; missing cells become empty strings through
            // value().
            if (list.startsWith(QStringLiteral("Output")))
                addOutputRow(list, cells.value(0), cells.value(1));
            else
                addInputRow(list, cells.value(0), cells.value(1));
        } else if (edit.startsWith(QStringLiteral("slots:"))) {
            QList<int> on;
            for (const QString &slot : value.split(u',', Qt::SkipEmptyParts))
                on.append(slot.toInt());
            // 6 is the length of slots:, so slots:W1/Time_Slots/Monday=0,47 switches slots 0 and
            // 47 of that day on.
            setSlots(expandPath(edit.mid(6, eq - 6)), on);
        } else if (edit.startsWith(QStringLiteral("append:"))) {
            const QStringList parts = value.split(u'|');
            // 7 is the length of append:; the value gives the new child's name and text.
            append(expandPath(edit.mid(7, eq - 7)), parts.value(0), parts.value(1));
        } else {
            set(expandPath(edit.left(eq)), value);
        }
    }
    return *this;
}

void ConfigXml::write(const Node &node, QByteArray &out)
{
    QXmlStreamWriter writer(&out);
    // Writes the node and its subtree recursively through a std::function so the lambda can call
    // itself. Text is written only for elements without children, and since writeStartDocument is
    // never called the output has no XML declaration.
    std::function<void(const Node &)> element = [&](const Node &n) {
        writer.writeStartElement(n.name);
        if (n.children.isEmpty())
            writer.writeCharacters(n.text);
        for (const Node &child : n.children)
            element(child);
        writer.writeEndElement();
    };
    element(node);
}

QByteArray ConfigXml::toXml() const
{
    QByteArray out;
    write(m_root, out);
    return out;
}

QString ConfigXml::writeTo(const QString &folder) const
{
    // The folder is created first, with any missing parents, and an existing file is overwritten;
    // the path is returned in every case.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("Configuration.xml"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(toXml());
    return path;
}

config::XmlParseResult ConfigXml::parsed() const
{
    // Parses exactly the bytes toXml gives, so a test sees how the parser reads the tree as built.
    return config::xmltree::parse(toXml());
}

QByteArray readFileBytes(const QString &path)
{
    QFile file(path);
    // A file that can't be opened yields an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
