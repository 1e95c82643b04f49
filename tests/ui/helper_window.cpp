/*
 * Implements the shared window-test helpers: a message presenter that records and answers in
 * advance, a temporary program folder seeded with the shipped language files, the simulator
 * process, caption checks, and the OpenConfiguration fixture. OpenConfiguration writes Plant_A's
 * configuration and the settings naming it into its ProgramFolder before it builds the MainWindow
 * over that folder, and hands the window its own RecordingPresenter. SimulatedModem starts
 * trenov5x-devsim, takes the device path from its first output line, and later reaches the process
 * through signals.
 */
#include "helper_window.h"

#include "config/ConfigurationFile.h"
#include "lang/KeyTable.h"
#include "lang/LanguageTexts.h"
#include "ui/LanguageApplier.h"
#include "ui/MainWindow.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <csignal>

ui::MessageAnswer RecordingPresenter::show(QWidget *, ui::MessageKind kind, const QString &text,
                                           ui::MessageButtons buttons)
{
    // Every call is recorded, including those answered from the queue.
    shown.append({kind, text});
    if (!answers.isEmpty())
        return answers.takeFirst();
    // Once the queue is empty, an Ok-only box answers Ok and any other button set answers Cancel.
    return buttons == ui::MessageButtons::Ok ? ui::MessageAnswer::Ok : ui::MessageAnswer::Cancel;
}

QStringList RecordingPresenter::texts() const
{
    QStringList list;
    for (const Shown &s : shown)
        list << s.text;
    return list;
}

QString englishMessage(QStringView key)
{
    // The file is loaded once per test process, on first use; if it cannot be read, the run ends.
    static const lang::LanguageTexts english = [] {
        lang::LanguageTexts texts;
        if (!texts.loadLanguageFile(QStringLiteral(TRENOV5X_SOURCE_DIR "/Language/Lang_ENG.xml")))
            qFatal("cannot read the English language file");
        return texts;
    }();
    return english.messageText(key);
}

ProgramFolder::ProgramFolder()
{
    // Language/ is created first, because QFile::copy does not create missing directories.
    QDir().mkpath(m_dir.filePath(QStringLiteral("Language")));
    const QDir source(QStringLiteral(TRENOV5X_SOURCE_DIR "/Language"));
    for (const QString &name : source.entryList({QStringLiteral("*.xml")}, QDir::Files))
        QFile::copy(source.filePath(name), m_dir.filePath(QStringLiteral("Language/") + name));
}

void ProgramFolder::writeSettings(int language, const QString &configuration) const
{
    // For example, writeSettings(2, "Plant_A") writes
    // <Language>2</Language><Configuration>Plant_A</Configuration>.
    writeFile(QStringLiteral("Setting/setting.xml"),
              QStringLiteral("<General_Setting><Language>%1</Language><Configuration>%2</Configuration>"
                             "</General_Setting>")
                  .arg(language)
                  .arg(configuration)
                  .toUtf8());
}

void ProgramFolder::writeFile(const QString &relativePath, const QByteArray &bytes) const
{
    const QString path = m_dir.filePath(relativePath);
    // Parent directories are created so that nested paths such as
    // Projects/Plant_A/Configuration.xml can be written.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A short write counts as failure, just as a failed open does.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray ProgramFolder::readFile(const QString &relativePath) const
{
    QFile f(m_dir.filePath(relativePath));
    // A missing file gives an empty array, so it cannot be told apart from an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

SimulatedModem::SimulatedModem(const QStringList &options, Plug plug)
    : m_process(std::make_unique<QProcess>())
{
    QStringList arguments = options;
    // The log goes into m_linkDir, where log() reads it back.
    arguments << QStringLiteral("--log") << m_linkDir.filePath(QStringLiteral("devsim.log"));
    if (plug == Plug::Pullable) {
        m_pulledPath = m_linkDir.filePath(QStringLiteral("ttyPULL"));
        arguments << QStringLiteral("--link") << m_pulledPath;
    }
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    // Only stdout is kept, so the first line read is the device path.
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->start(QStringLiteral(TRENOV5X_PROGRAM_DIR "/trenov5x-devsim"), arguments);
    if (!m_process->waitForStarted(5000))
        qFatal("trenov5x-devsim did not start");
    // Waits up to 5 seconds for that first line.
    QTRY_VERIFY_WITH_TIMEOUT(m_process->canReadLine() || m_process->waitForReadyRead(100), 5000);
    m_path = QString::fromUtf8(m_process->readLine()).trimmed();
    // When a link was requested and a path was printed, tests use the link, which vanish() can
    // delete for good.
    if (!m_pulledPath.isEmpty() && !m_path.isEmpty())
        m_path = m_pulledPath;
    // The fake update programs restart the device last started when they end
    // well, as a real update does.
    qputenv("TRENOV5X_TEST_DEVICE_PID", QByteArray::number(m_process->processId()));
}

SimulatedModem::~SimulatedModem()
{
    // The process is asked to end, then killed if it has not finished after 3 seconds.
    m_process->terminate();
    if (!m_process->waitForFinished(3000))
        m_process->kill();
}

void SimulatedModem::toggleSilent() const
{
    ::kill(pid_t(m_process->processId()), SIGUSR1);
}

void SimulatedModem::restart() const
{
    ::kill(pid_t(m_process->processId()), SIGUSR2);
}

QString SimulatedModem::log() const
{
    QFile file(m_linkDir.filePath(QStringLiteral("devsim.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void SimulatedModem::vanish()
{
    // It is killed rather than terminated, so it ends at once; the link is removed only after it
    // has finished.
    m_process->kill();
    m_process->waitForFinished(3000);
    if (!m_pulledPath.isEmpty())
        QFile::remove(m_pulledPath);
}

void ProgramFolder::writeConfiguration(const QString &name, const config::Configuration &c) const
{
    writeFile(QStringLiteral("Projects/%1/Configuration.xml").arg(name), config::serializeConfiguration(c));
}

bool activated(QWidget &window)
{
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

void clickAt(QWidget *control)
{
    // The click lands 4 pixels from the left edge at half the height; a control 30 pixels high is
    // clicked at (4, 15).
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(4, control->height() / 2));
}

void clickMenu(ui::MainWindow &w, const char *name)
{
    clickAt(child<QWidget>(&w, name));
}

void addLanguageRows()
{
    QTest::addColumn<int>("language");
    // The row value is the language code that writeSettings stores.
    QTest::newRow("English") << 1;
    QTest::newRow("Italiano") << 2;
    QTest::newRow("Deutsch") << 3;
    QTest::newRow("Espanol") << 4;
}

QStringList captionFaults(ui::MainWindow &w, std::initializer_list<lang::Group> groups, int *checked)
{
    QStringList faults;
    QHash<QString, QList<QWidget *>> named;
    for (QWidget *widget : w.findChildren<QWidget *>()) {
        const QString name = widget->objectName();
        // The About box is a window of its own with its own names.
        if (widget->window() == &w && !name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            named[name].append(widget);
    }
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        if (it.value().size() > 1)
            faults << it.key() + QStringLiteral(" names %1 controls").arg(it.value().size());
    }
    int count = 0;
    for (const lang::KeyDef &key : lang::keys()) {
        // Message keys and keys outside the given groups are not counted.
        if (std::find(groups.begin(), groups.end(), key.group) == groups.end() ||
            key.kind == lang::KeyKind::Message)
            continue;
        ++count;
        const QString text = w.texts().text(key.key);
        const QString name =
            key.kind == lang::KeyKind::Header ? key.key.chopped(3).toString() : key.key.toString();
        const QList<QWidget *> controls = named.value(name);
        // A name that matches no control, or several, is a fault and is not compared; a duplicate
        // name is therefore reported here as well as above.
        if (controls.size() != 1) {
            faults << name + QStringLiteral(" names %1 controls").arg(controls.size());
            continue;
        }
        QString shown;
        if (key.kind == lang::KeyKind::Header) {
            auto *view = qobject_cast<QAbstractItemView *>(controls[0]);
            const int column = key.key.back().digitValue() - 1;
            shown = view && view->model() ? view->model()->headerData(column, Qt::Horizontal).toString()
                                          : QString();
            // A header is compared with headerText of the text, not with the raw text.
            if (shown != ui::headerText(text))
                faults << key.key.toString() + QStringLiteral(" shows ") + shown;
        } else {
            shown = controls[0]->property("text").toString();
            // The text is accepted either with or without its mnemonic markers.
            if (shown != text && shown != ui::withoutMnemonics(text))
                faults << key.key.toString() + QStringLiteral(" shows ") + shown;
        }
    }
    if (checked)
        *checked = count;
    return faults;
}

void checkCaptions(ui::MainWindow &w, std::initializer_list<lang::Group> groups, int &checked)
{
    int count = 0;
    const QStringList faults = captionFaults(w, groups, &count);
    // The count is added to, so one total can span several calls.
    checked += count;
    // On failure QVERIFY2 returns from this helper only, so the calling test goes on unless it
    // checks for failure.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

OpenConfiguration::OpenConfiguration(const config::Configuration &c, int language,
                                     ui::MainWindow::Options::Pages pages)
{
    // Both files must exist before the window is built over the folder.
    folder.writeConfiguration(kName, c);
    folder.writeSettings(language, kName);
    window = std::make_unique<ui::MainWindow>(ui::MainWindow::Options{folder.path(), &boxes, {}, pages});
    window->show();
}

OpenConfiguration::~OpenConfiguration() = default;

config::Configuration OpenConfiguration::stored() const
{
    config::Configuration c;
    const config::LoadResult r =
        config::loadConfigurationFile(projectFolder() + QStringLiteral("/Configuration.xml"), c);
    if (r.status != config::LoadStatus::Loaded)
        qFatal("stored configuration not loaded");
    return c;
}

void OpenConfiguration::save()
{
    // The menu entry opens the Save Configuration page, whose Save button is then clicked.
    clickMenu(*window, "TntL_Save_Menu");
    child<QPushButton>(window.get(), "TntB_SaveConf")->click();
}
