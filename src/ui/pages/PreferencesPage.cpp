/*
 * Builds the software preferences page: one radio button with a clickable flag picture for each
 * language in a fixed table, then a selectable label with the workspace folder and a button that
 * opens it. The radios share a button group whose ids are the language codes, so the checked radio
 * maps straight to the code handed to the context's chooseLanguage. An event filter on each radio
 * makes the arrow keys move only the focus, so passing over a language does not choose it.
 * pageShown re-reads the workspace folder and the session's language code each time the page
 * appears.
 */
#include "PreferencesPage.h"

#include "ui/FolderOpener.h"
#include "ui/widgets/PageParts.h"
#include "ui/widgets/SvgPicture.h"
#include "ui/widgets/Theme.h"

#include <QButtonGroup>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace ui {
namespace {

// One row of the language list: the radio's object name, the flag's object name and SVG resource,
// and the code used both as the button-group id and as the language passed to chooseLanguage.
struct LanguageChoice
{
    const char *radio;
    const char *flag;
    const char *resource;
    int code;
};

// Table order is the grid's row order and the order the radios are added to the group, which is
// the order the arrow keys walk.
constexpr LanguageChoice kLanguages[] = {
    {"TntRB_Leng_English", "TntI_Lang_Eng", ":/flags/eng.svg", 1},
    {"TntRB_Leng_Italian", "TntI_Lang_Ita", ":/flags/ita.svg", 2},
    {"TntRB_Leng_German", "TntI_Lang_Ger", ":/flags/ger.svg", 3},
    {"TntRB_Leng_Spanish", "TntI_Lang_Spa", ":/flags/spa.svg", 4},
};

} // namespace

PreferencesPage::PreferencesPage(PageContext &context, QWidget *parent)
    : Page(PageId::Preferences, context, parent)
{
    QVBoxLayout *content = buildFrame(QStringLiteral("P_Soft_Pref"), QStringLiteral("TntL_Title_SoftPref"));
    content->addWidget(makeSubTitle(QStringLiteral("TntL_Leng_Sel"), this).bar);
    m_group = new QButtonGroup(this);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    int row = 0;
    for (const LanguageChoice &choice : kLanguages) {
        auto *flag =
            new SvgPicture(QLatin1String(choice.flag), QLatin1String(choice.resource), QSize(36, 24), this);
        auto *radio = new QRadioButton(builtinCaption(QLatin1String(choice.radio)), this);
        radio->setObjectName(QLatin1String(choice.radio));
        // With the code as id, checkedId() and button(code) translate between a radio and its
        // language.
        m_group->addButton(radio, choice.code);
        radio->setChecked(choice.code == 1); // the window's initial state: English selected
        radio->installEventFilter(this);
        // A click on the flag checks its radio and so reaches the same toggled handler as a click
        // on the radio.
        connect(flag, &ClickLabel::clicked, radio, [radio] { radio->setChecked(true); });
        flag->setCursor(Qt::PointingHandCursor);
        setHintSource(flag, radio);
        // toggled fires for the radio turned off and for the one turned on; only the one turned on
        // acts, so each change calls chooseLanguage once.
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                m_context.chooseLanguage(m_group->checkedId());
        });
        grid->addWidget(flag, row, 0);
        grid->addWidget(radio, row, 1);
        ++row;
    }
    // The empty third column takes the spare width, keeping flags and radios packed to the left.
    grid->setColumnStretch(2, 1);
    content->addLayout(grid);

    content->addSpacing(12);
    content->addWidget(makeSubTitle(QStringLiteral("TntL_Workspace"), this).bar);
    const QString folder = QDir::toNativeSeparators(m_context.session().workspace().folder());
    m_workspace = makeLabel(QStringLiteral("L_Workspace_Path"), folder, this);
    m_workspace->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Read with the page, not a stop of its own.
    m_workspace->setFocusPolicy(Qt::NoFocus);
    m_workspace->setWordWrap(true);
    content->addWidget(m_workspace);
    auto *open = new ThemedButton(QStringLiteral("TntBtn_Open_Workspace"),
                                  builtinCaption(u"TntBtn_Open_Workspace"), this);
    connect(open, &QPushButton::clicked, this, &PreferencesPage::openWorkspace);
    content->addWidget(open, 0, Qt::AlignLeft);
    content->addStretch(1);
}

bool PreferencesPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are handled here; every other event goes to the base filter.
    if (event->type() != QEvent::KeyPress)
        return Page::eventFilter(watched, event);
    auto *radio = qobject_cast<QAbstractButton *>(watched);
    const QList<QAbstractButton *> radios = m_group->buttons();
    // indexOf gives -1 for any object outside the group, including a null result of the cast.
    const qsizetype at = radios.indexOf(radio);
    if (at < 0)
        return Page::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Any modifier except the keypad one leaves the key to Qt, e.g. Shift+Down is not handled
    // here.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    // Qt's own arrow handling would choose each language passed over, and
    // every choice reloads the window's texts and rewrites the settings.
    case Qt::Key_Up:
    case Qt::Key_Left:
        // At the first language Up and Left are swallowed without moving, so the focus never wraps
        // to the last one.
        if (at > 0)
            radios[at - 1]->setFocus(Qt::BacktabFocusReason);
        return true;
    case Qt::Key_Down:
    case Qt::Key_Right:
        // Likewise at the last language Down and Right are swallowed.
        if (at + 1 < radios.size())
            radios[at + 1]->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Holding Enter chooses only once; click() checks the radio as a mouse click would.
        if (!key->isAutoRepeat())
            radio->click();
        return true;
    default:
        // Space and other keys go on to the radio's own handling, which chooses the focused
        // language.
        return false;
    }
}

void PreferencesPage::openWorkspace()
{
    // The folder is read from the session at click time, so a workspace changed since the page was
    // built is the one opened.
    openFolder(m_context.session().workspace().folder(), m_openFolder, m_context.texts(), window());
}

void PreferencesPage::pageShown()
{
    // Refreshed on every showing, since the workspace may change while the page is hidden.
    m_workspace->setText(QDir::toNativeSeparators(m_context.session().workspace().folder()));
    // button() gives null for a code with no radio, e.g. 0 or 5, which leads to the branch below.
    if (QAbstractButton *radio = m_group->button(m_context.session().languageCode())) {
        radio->setChecked(true); // reacts only when it was not selected
        return;
    }
    // An exclusive group keeps one radio checked, so exclusivity is lifted to uncheck them all;
    // the signal blockers keep the toggled handler from calling chooseLanguage.
    m_group->setExclusive(false);
    for (QAbstractButton *b : m_group->buttons()) {
        const QSignalBlocker block(b);
        b->setChecked(false);
    }
    // Restored so later clicks again leave exactly one language checked.
    m_group->setExclusive(true);
}

} // namespace ui
