/*
 * Reads and writes setting.xml and builds the window title. Both readers go through settingsOf,
 * which starts from the AppSettings defaults and overrides an item only when its element exists
 * and holds text without child elements. A missing root therefore gives all defaults.
 * writeSettings writes the same element names, so its file reads back to equal settings.
 */
#include "Settings.h"

#include "config/FileAccess.h"
#include "config/Numbers.h"
#include "config/XmlTree.h"

#include <QDir>
#include <QXmlStreamWriter>

namespace app {

namespace {

AppSettings settingsOf(const config::XmlParseResult &parsed)
{
    AppSettings settings;
    if (!parsed.root)
        return settings;
    if (const config::XmlElement *language = parsed.root->child(u"Language");
        language && !language->hasChildren())
        settings.languageCode = config::parseInteger(language->text()).value_or(1);
    if (const config::XmlElement *name = parsed.root->child(u"Configuration"); name && !name->hasChildren())
        settings.configurationName = name->text();
    if (const config::XmlElement *folder = parsed.root->child(u"Report_Folder");
        folder && !folder->hasChildren())
        settings.reportFolder = folder->text();
    if (const config::XmlElement *port = parsed.root->child(u"Port"); port && !port->hasChildren())
        settings.portName = port->text();
    return settings;
}

} // namespace

AppSettings readSettings(const QString &path)
{
    return settingsOf(config::xmltree::parseFile(path));
}

AppSettings settingsFromBytes(const QByteArray &bytes)
{
    return settingsOf(config::xmltree::parse(bytes));
}

SettingsWriteResult writeSettings(const QString &path, const AppSettings &settings)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.writeStartElement(QStringLiteral("General_Setting"));
    writer.writeTextElement(QStringLiteral("Language"), QString::number(settings.languageCode));
    writer.writeTextElement(QStringLiteral("Configuration"), settings.configurationName);
    // An empty folder or port is left out; reading the file back gives the same empty default, so
    // a written file reads back equal.
    if (!settings.reportFolder.isEmpty())
        writer.writeTextElement(QStringLiteral("Report_Folder"), settings.reportFolder);
    if (!settings.portName.isEmpty())
        writer.writeTextElement(QStringLiteral("Port"), settings.portName);
    writer.writeEndElement();

    const config::fileaccess::WriteResult written = config::fileaccess::writeFileAtomically(path, bytes);
    // The error puts the path, in the platform's separators, before the atomic writer's own
    // reason.
    if (!written.ok)
        return {false, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), written.error)};
    return {true, {}};
}

QString windowTitle(const QString &configurationName)
{
    const QString head = QLatin1String(kBrandWord) + QLatin1String(" - ") + QLatin1String(kSoftwareCode);
    return head + QLatin1String(" - ") +
           (configurationName.isEmpty() ? QStringLiteral("#NO_CONF#") : configurationName);
}

} // namespace app
