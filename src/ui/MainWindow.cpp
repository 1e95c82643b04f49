#include "MainWindow.h"

#include "config/XmlText.h"
#include "ui/AboutBox.h"
#include "ui/CheckedFields.h"
#include "ui/LanguageApplier.h"
#include "ui/MenuPanel.h"
#include "ui/PageContext.h"
#include "ui/PageStack.h"
#include "ui/ProjectCommands.h"
#include "ui/Resources.h"
#include "ui/UndoController.h"
#include "ui/WindowPages.h"
#include "ui/widgets/PageParts.h"
#include "ui/widgets/SvgPicture.h"
#include "ui/widgets/Theme.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {

namespace {

// The scroll area around the whole window's content. Its size hint is the
// window's: asking the content for one would lay out every page each time.
class WindowScroll : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override { return MainWindow::kSize; }
};

} // namespace

MainWindow::MainWindow(const Options &options)
    : m_options(options), m_session(options.programFolder, options.workspaceFolder),
      m_link(new devlink::DeviceLink(this)), m_dialogTexts(std::make_unique<DialogTranslations>())
{
    if (!m_options.messages)
        m_ownPresenter = platformMessagePresenter();
    m_messages = m_options.messages ? m_options.messages : m_ownPresenter.get();
    m_context = std::make_unique<PageContext>(m_session, *m_link, m_texts, *m_messages, this);
    m_context->setCommands(new ProjectCommands(*m_context, m_context.get()));
    m_checkedFields = new CheckedFields(*m_context, this);
    m_undo = new UndoController(m_session, this,
                                {[this] {
                                     m_pages->recordRestored();
                                     m_checkedFields->updateMarks();
                                 },
                                 [this](const Reveal &to) { m_context->reveal(to); }});
    m_context->setUndo(m_undo);
    ProjectCommands &commands = m_context->commands();
    connect(&commands, &ProjectCommands::configurationReplaced, this, &MainWindow::showConfigurationOnPages);
    connect(&commands, &ProjectCommands::titleChanged, this, &MainWindow::updateTitle);
    connect(&commands, &ProjectCommands::nameNeeded, this, &MainWindow::askForName);
    connect(&commands, &ProjectCommands::saved, m_undo, &UndoController::markClean);
    connect(m_undo, &UndoController::changedStateChanged, this, &MainWindow::updateTitle);
    connect(m_context.get(), &PageContext::languageChosen, this, &MainWindow::languageChosen);
    connect(&commands, &ProjectCommands::refused, this, &MainWindow::showRefusal);
    initResources();
    setObjectName(QStringLiteral("TFMain"));
    buildWindow();
    connect(m_pages, &PageStack::pageBuilt, m_checkedFields, &CheckedFields::updateMarks);
    connect(m_pages, &PageStack::pageShown, m_menu, &MenuPanel::setCurrent);
    if (m_options.pages == Options::Pages::AllAtStart)
        buildAllPages();
    // Every edit, typed or not, judges the fields again: a return level
    // follows its trigger level, a command text its box.
    connect(m_context.get(), &PageContext::configurationEdited, m_checkedFields, &CheckedFields::updateMarks);
    start();
}

MainWindow::~MainWindow()
{
    // The undo controller's hooks go first: no focus change while the children go.
    delete m_undo;
    m_undo = nullptr;
    m_context->setUndo(nullptr);
    // The pages go while the context they write through is still there (a
    // cell being edited commits its text when destroyed).
    delete takeCentralWidget();
}

ProjectCommands &MainWindow::commands()
{
    return m_context->commands();
}

void MainWindow::buildWindow()
{
    setFont(theme::baseFont());
    // On a screen smaller than the window the content scrolls.
    auto *scroll = new WindowScroll(this);
    scroll->setObjectName(QStringLiteral("WindowScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Not a stop of its own for Tab: it scrolls to the focused control.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    setCentralWidget(scroll);
    auto *central = new QWidget(scroll);
    paintBackground(central, Qt::white);
    central->setMinimumSize(kSize);
    scroll->setWidget(central);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 5);
    outer->setSpacing(5);
    outer->addWidget(buildTitlePanel());
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    m_menu = new MenuPanel(menuEntries(), central);
    body->addWidget(m_menu);
    auto *line = new QFrame(central);
    paintBackground(line, theme::kMain);
    line->setFixedWidth(1);
    body->addWidget(line);
    m_pages = new PageStack(*m_context, central);
    body->addWidget(m_pages, 1);
    outer->addLayout(body, 1);
    const std::span<const MenuEntry> entries = menuEntries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        addMenuEntry(entries[i], i);
    m_about = new AboutBox(this);

    auto add = [this](const QKeySequence &keys, const QString &name, auto slot) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setObjectName(name);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_S), QStringLiteral("SaveShortcut"),
        [this] { m_context->commands().saveOrAskForName(); });
    add(kAboutShortcut, QStringLiteral("AboutShortcut"), [this] { openAbout(); });
}

Page *MainWindow::page(PageId id)
{
    return m_pages->page(id);
}

bool MainWindow::isPageBuilt(PageId id) const
{
    return m_pages->isBuilt(id);
}

void MainWindow::buildAllPages()
{
    m_pages->buildAll();
    // A check whose field no control is bound to would lead nowhere.
    if (const QStringList missing = m_checkedFields->missingControls(); !missing.isEmpty())
        qWarning("No control for the checks of %s", qPrintable(missing.join(QStringLiteral(", "))));
}

void MainWindow::addMenuEntry(const MenuEntry &entry, std::size_t position)
{
    const PageId id = entry.page;
    const MenuPanel::Row row = m_menu->row(id);
    connect(row.icon, &ClickLabel::clicked, this, [this, id] { m_pages->open(id); });
    // Only Tab gives a menu caption the focus: it has it when the keyboard
    // opened the entry, and the keyboard goes on in the page.
    connect(row.caption, &ClickLabel::clicked, this,
            [this, id, caption = row.caption] { m_pages->open(id, caption->hasFocus()); });
    auto *shortcut = new QShortcut(menuShortcut(position), this);
    shortcut->setObjectName(QStringLiteral("MenuShortcut%1").arg(position + 1));
    connect(shortcut, &QShortcut::activated, this, [this, id] { m_pages->open(id, true); });
}

QWidget *MainWindow::buildTitlePanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("Title_Panel"));
    panel->setFixedHeight(73);
    paintBackground(panel, theme::kMain);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 12, 12, 13);
    row->setSpacing(0);
    row->addWidget(new SvgPicture(QStringLiteral("Image1"), QStringLiteral(":/logo/corvantis.svg"),
                                  QSize(209, 48), panel),
                   0, Qt::AlignTop);
    row->addSpacing(7); // the title starts at 220
    auto *title = makeLabel(QStringLiteral("TntL_Title"), QStringLiteral("Telvarin"), panel);
    title->setFont(theme::baseFont(20, true));
    QPalette white = title->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(white);
    row->addWidget(title, 0, Qt::AlignBottom);
    auto *hidden = new QLabel(panel);
    hidden->setObjectName(QStringLiteral("Image3"));
    hidden->hide();
    row->addStretch(1);
    m_aboutIcon =
        new SvgPicture(QStringLiteral("I_About"), QStringLiteral(":/icons/about.svg"), QSize(48, 48), panel);
    m_aboutIcon->setCursor(Qt::PointingHandCursor);
    m_aboutIcon->setKeyboardClickable(true);
    // Its name and tooltip follow the language (applyLanguage).
    connect(m_aboutIcon, &ClickLabel::clicked, this, &MainWindow::openAbout);
    row->addWidget(m_aboutIcon, 0, Qt::AlignTop);
    return panel;
}

void MainWindow::start()
{
    m_link->closeLink();
    // Workspace folders and settings.
    if (const QString failed = m_session.prepare(); !failed.isEmpty()) {
        m_startFailed = true;
        applyLanguage(1);
        m_context->showMessage(MessageKind::Error, QStringLiteral("Error_Create_Folder"), MessageButtons::Ok,
                               QDir::toNativeSeparators(failed));
        return;
    }
    if (const app::FolderLock::Result held = m_session.lockFolder();
        held == app::FolderLock::Result::HeldElsewhere || held == app::FolderLock::Result::HeldOnOtherHost) {
        // The running window keeps the folder; this one ends before it reads
        // or writes anything else.
        m_startFailed = true;
        applyLanguage(m_session.languageCode());
        if (held == app::FolderLock::Result::HeldElsewhere) {
            m_context->showMessage(MessageKind::Warning, QStringLiteral("Mes_Already_Running"));
        } else {
            const app::FolderLock &lock = m_session.folderLock();
            m_context->showText(
                MessageKind::Warning,
                m_texts.messageText(u"Mes_Lock_Other_Host").arg(config::quoted(lock.holder().host)) +
                    QLatin1Char('\n') + QDir::toNativeSeparators(lock.fileName()));
        }
        return;
    }
    applyLanguage(m_session.languageCode());
    showPage(PageId::None);
    const config::LoadResult loaded = m_session.openLastConfiguration();
    updateTitle();
    showConfigurationOnPages();
    const QRect available = screen() ? screen()->availableGeometry() : QRect(QPoint(), kSize);
    const QRect placed = placement(kSize, available);
    resize(placed.size());
    move(placed.topLeft() - QPoint(kFrame.left(), kFrame.top()));
    if (m_options.pages == Options::Pages::WhenFirstShown)
        m_pages->buildWhenIdle(kIdleBuildDelayMs);
    if (loaded.status == config::LoadStatus::Failed)
        m_context->showMessage(MessageKind::Error, QStringLiteral("Error_Load_Conf"), MessageButtons::Ok,
                               loaded.error);
}

QRect MainWindow::placement(QSize wanted, const QRect &available, const QMargins &frame)
{
    const QRect inside = available.marginsRemoved(frame);
    const QSize size = wanted.boundedTo(inside.size()).expandedTo(QSize(1, 1));
    QRect placed(QPoint(), size);
    placed.moveCenter(inside.center());
    // Never above or left of the free area, so the title bar can be reached.
    placed.moveTopLeft(QPoint(std::max(placed.left(), inside.left()), std::max(placed.top(), inside.top())));
    return placed;
}

PageId MainWindow::currentPage() const
{
    return m_pages->current();
}

void MainWindow::showPage(PageId id)
{
    m_pages->show(id);
}

void MainWindow::openAbout()
{
    m_link->closeLink();
    m_about->exec();
}

void MainWindow::askForName()
{
    // The Save page answers the question itself once it is built; built
    // only now, it missed this one and is asked again.
    const bool built = m_pages->isBuilt(PageId::Save);
    m_pages->show(PageId::Save);
    if (!built)
        m_context->commands().askForName();
}

void MainWindow::languageChosen(int code)
{
    const QString missing = applyLanguage(code);
    if (!missing.isEmpty())
        m_context->showMessage(MessageKind::Error, QStringLiteral("Error_Language_File_Missing"),
                               MessageButtons::Ok, QDir::toNativeSeparators(missing));
}

QString MainWindow::applyLanguage(int code)
{
    const QString missing = m_texts.applyLanguage(code, m_session.workspace().languageFolder());
    m_dialogTexts->install(code); // first: the hints name their shortcuts in the language
    PageStack::putTexts(this, m_texts);
    m_pages->languageApplied();
    setNamedHint(m_aboutIcon, m_texts.messageText(u"Hint_About"), kAboutShortcut);
    if (m_checkedFields)
        m_checkedFields->updateMarks(); // the marks' texts in the new language
    return missing;
}

void MainWindow::updateTitle()
{
    // A star after the name says something is unsaved, as most editors do.
    setWindowTitle(m_session.title() + (isChanged() ? QStringLiteral("*") : QString()));
}

void MainWindow::showRefusal(const config::CheckFailure &failure)
{
    m_context->reveal({nullptr, config::checkedField(failure.check, m_session.configuration()), -1,
                       failure.row - 1, failure.column});
}

bool MainWindow::isChanged() const
{
    return m_context->isChanged();
}

void MainWindow::showConfigurationOnPages()
{
    m_undo->reset();
    m_pages->configurationShown();
    m_checkedFields->updateMarks();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Closing does not stop an update program that is writing the device:
    // the user decides, knowing it.
    if (m_pages->anyBusy() &&
        m_context->showMessage(MessageKind::Warning, QStringLiteral("Mes_Close_While_Updating"),
                               MessageButtons::YesNoCancel) != MessageAnswer::Yes) {
        event->ignore();
        return;
    }
    if (m_context->commands().closeQuery())
        event->accept();
    else
        event->ignore();
}

} // namespace ui
