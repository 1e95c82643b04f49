/*
 * Shows the date and time page. One half has a port chooser, six clock edits, buttons that set the
 * device clock from the PC or from the edits, and a status readout; a ProfilePanel half swaps in
 * its place. Every device link result, whether from the buttons or from the link's status polling,
 * goes through showOutcome. showOutcome fills the edits and labels and shows the link's messages.
 * Closing the link or choosing another port blanks the status labels. pageShown resets the page
 * each time it appears: the clock half is shown, the ports are refilled, the status is blanked and
 * the edits are set from the PC clock.
 */
#include "DateTimePage.h"

#include "lang/LanguageTexts.h"
#include "ui/pages/ProfilePanel.h"
#include "ui/widgets/PageParts.h"
#include "ui/widgets/PortComboBox.h"
#include "ui/widgets/Theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ui {

namespace {

// What the result labels show while nothing is known of the device.
const QString kNoFirmwareVersion = QStringLiteral("------");
// blankStatus restores this placeholder pair whenever the device state is unknown.
const QString kNoDateTime = QStringLiteral("--.--.-- --/--/--");

// Holds the object name of one clock edit, the object name of its caption label and the caption's
// text.
struct ClockField
{
    const char *edit;
    const char *caption;
    const char *captionText;
};

// The order hh, mi, ss, dd, mo, yy must match the edits array in buildClockHalf and the
// ClockFields order used by fields and showOutcome.
constexpr ClockField kClockFields[] = {
    {"TntE_DT_SDT_hh", "TntL_DT_SDT_hh", "hh"}, {"TntE_DT_SDT_mi", "TntL_DT_SDT_mi", "mm"},
    {"TntE_DT_SDT_ss", "TntL_DT_SDT_ss", "ss"}, {"TntE_DT_SDT_dd", "TntL_DT_SDT_dd", "dd"},
    {"TntE_DT_SDT_mo", "TntL_DT_SDT_mo", "mm"}, {"TntE_DT_SDT_yy", "TntL_DT_SDT_yy", "yy"},
};

// Any link kind other than Information or Warning is shown as an error.
MessageKind toMessageKind(devlink::MessageKind kind)
{
    switch (kind) {
    case devlink::MessageKind::Information:
        return MessageKind::Information;
    case devlink::MessageKind::Warning:
        return MessageKind::Warning;
    default:
        return MessageKind::Error;
    }
}

} // namespace

// The link is set in the initialiser list because buildClockHalf, called in the body, already
// connects to it.
DateTimePage::DateTimePage(PageContext &context, QWidget *parent)
    : Page(PageId::DateTime, context, parent), m_link(context.link())
{
    setObjectName(QStringLiteral("P_Date_Time_Set"));
    paintBackground(this, Qt::white);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(
        makeBar(QStringLiteral("TntL_Title_DateTimeSet"), QStringLiteral("Date & Time Setting"), 12, this));
    m_clockHalf = buildClockHalf();
    m_profileHalf = new ProfilePanel(context, this);
    // The profile panel uses this signal to ask for the clock half back.
    connect(m_profileHalf, &ProfilePanel::dateTimeRequested, this, [this] { showHalf(false); });
    outer->addWidget(m_clockHalf, 1);
    outer->addWidget(m_profileHalf, 1);
    // Only the clock half shows at first; showHalf swaps the two.
    m_profileHalf->hide();
    // Whatever closes the port (a menu click, the About box, another port
    // chosen) leaves nothing current to show.
    connect(&m_link, &devlink::DeviceLink::linkClosed, this, &DateTimePage::blankStatus);
    // The status polling reports here whichever page is shown.
    connect(&m_link, &devlink::DeviceLink::polled, this, &DateTimePage::showOutcome);
}

QWidget *DateTimePage::buildClockHalf()
{
    auto *half = new QWidget(this);
    half->setObjectName(QStringLiteral("P_DT_PRO_DateTime"));
    auto *column = new QVBoxLayout(half);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);
    const SubTitle title =
        makeSubTitle(QStringLiteral("TntL_SubT_DateTime"), half, QStringLiteral("P_SubT_Go_Profile"),
                     QStringLiteral("TntL_SubT_Go_Profile"));
    column->addWidget(title.bar);
    connect(title.link, &ClickPanel::clicked, this, [this] { showHalf(true); });

    auto *portRow = new QHBoxLayout;
    auto *portCaption =
        makeLabel(QStringLiteral("TntL_SubT_DateTime_SelCOM"), QStringLiteral("Select COMport"), half);
    m_ports = new PortComboBox(QStringLiteral("CB_COMPort_List_DateTime"), m_link, half);
    // The labels must not go on showing one device while another port is chosen.
    connect(m_ports, &PortComboBox::portChanged, this, [this] { m_link.closeLink(); });
    portCaption->setBuddy(m_ports);
    portRow->addWidget(portCaption);
    portRow->addWidget(m_ports);
    portRow->addStretch(1);
    column->addLayout(portRow);
    column->addSpacing(6);

    const SubTitle setTitle = makeSubTitle(QStringLiteral("TntL_DT_Set_DateTime"), half);
    column->addWidget(setTitle.bar);
    // The heading's label is looked up so each clock edit can be named by it together with its own
    // caption.
    QLabel *setCaption = setTitle.bar->findChild<QLabel *>(QStringLiteral("TntL_DT_Set_DateTime"));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    QLineEdit **edits[] = {&m_hh, &m_mi, &m_ss, &m_dd, &m_mo, &m_yy};
    // Each field puts its caption in row 0 and its edit in row 1. Time fields take columns 0, 2
    // and 4, and date fields take 7, 9 and 11, leaving column 6 as the gap. Separators go in the
    // column after hh, mi, dd and mo; for example, i = 3 gives col 7 and a slash at col 8.
    for (int i = 0; i < 6; ++i) {
        const ClockField &f = kClockFields[i];
        auto *caption = makeLabel(QLatin1String(f.caption), QLatin1String(f.captionText), half);
        caption->setAlignment(Qt::AlignCenter);
        auto *edit = new QLineEdit(QStringLiteral("00"), half);
        edit->setObjectName(QLatin1String(f.edit));
        setNameSource(edit, {setCaption, caption});
        edit->setFixedWidth(48);
        edit->setAlignment(Qt::AlignCenter);
        *edits[i] = edit;
        // A gap between the time and the date.
        const int col = i < 3 ? i * 2 : i * 2 + 1;
        grid->addWidget(caption, 0, col);
        grid->addWidget(edit, 1, col);
        if (i != 2 && i != 5) {
            auto *sep = new QLabel(i < 3 ? QStringLiteral(":") : QStringLiteral("/"), half);
            grid->addWidget(sep, 1, col + 1);
        }
    }
    // Sets the width of the empty column between the time and the date.
    grid->setColumnMinimumWidth(6, 24);
    // The stretch past the last edit keeps the fields packed to the left.
    grid->setColumnStretch(12, 1);
    column->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    auto *pcClock =
        new ThemedButton(QStringLiteral("TntB_DT_SDT_GetDT"), QStringLiteral("Set PC Date && Time"), half);
    auto *custom = new ThemedButton(QStringLiteral("TntB_DT_SDT_WriteDT"),
                                    QStringLiteral("Set Custom Date && Time"), half);
    buttons->addWidget(pcClock);
    buttons->addWidget(custom);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addSpacing(6);

    auto *status = new QGridLayout;
    status->setHorizontalSpacing(10);
    auto *readStatus =
        new ThemedButton(QStringLiteral("TntB_DT_RSD"), QStringLiteral("Read Status Device"), half);
    status->addWidget(readStatus, 0, 0, 1, 3, Qt::AlignLeft);
    status->addWidget(
        makeLabel(QStringLiteral("TntL_DT_RSD_FW_Ver"), QStringLiteral("Firmware Version :"), half), 1, 0);
    m_firmware = makeLabel(QStringLiteral("TntL_DT_RSD_FW_Readed"), kNoFirmwareVersion, half);
    status->addWidget(m_firmware, 1, 1);
    status->addWidget(makeLabel(QStringLiteral("TntL_DT_RSD_DT"), QStringLiteral("Date Time :"), half), 2, 0);
    m_dateTime = makeLabel(QStringLiteral("TntL_DT_RSD_DT_Readed"), kNoDateTime, half);
    status->addWidget(m_dateTime, 2, 1);
    QFont bold = m_firmware->font();
    bold.setBold(true);
    m_firmware->setFont(bold);
    m_dateTime->setFont(bold);
    status->setColumnStretch(2, 1);
    column->addLayout(status);
    column->addStretch(1);

    // The port is read at click time, so each request goes to the port shown then, and every
    // result goes through showOutcome.
    connect(pcClock, &QPushButton::clicked, this,
            [this] { showOutcome(m_link.setClock(m_ports->portName(), devlink::ClockSource::PcClock)); });
    connect(custom, &QPushButton::clicked, this, [this] {
        showOutcome(m_link.setClock(m_ports->portName(), devlink::ClockSource::Fields, fields()));
    });
    connect(readStatus, &QPushButton::clicked, this,
            [this] { showOutcome(m_link.readStatus(m_ports->portName())); });
    return half;
}

// The profile panel is entered before it is shown.
void DateTimePage::showHalf(bool profile)
{
    if (profile)
        m_profileHalf->enter();
    // The half going away is hidden first: with both halves in the layout for
    // a moment, the window would grow to hold them and stay that large.
    (profile ? static_cast<QWidget *>(m_clockHalf) : m_profileHalf)->hide();
    (profile ? static_cast<QWidget *>(m_profileHalf) : m_clockHalf)->show();
}

// The PC clock is wrapped in an outcome and passed through showOutcome, so the edits fill the same
// way as after a device reply.
void DateTimePage::pageShown()
{
    showHalf(false);
    m_ports->fill(m_context.session().portName());
    blankStatus();
    devlink::LinkOutcome clock;
    clock.fields = m_link.pcClockFields();
    showOutcome(clock);
}

void DateTimePage::reveal(QWidget *control, int variant)
{
    // Controls outside the profile panel are not this page's to reveal and are ignored.
    if (!m_profileHalf->isAncestorOf(control))
        return;
    if (m_profileHalf->isHidden())
        showHalf(true);
    m_profileHalf->reveal(control, variant);
}

void DateTimePage::languageApplied()
{
    // A language change is passed to the profile half so it redraws its week caption.
    m_profileHalf->showWeekCaption();
}

void DateTimePage::configurationShown()
{
    // A newly shown configuration is passed on to the profile half.
    m_profileHalf->refresh();
}

devlink::ClockFields DateTimePage::fields() const
{
    // Reads the edits as text in hh, mi, ss, dd, mo, yy order, with no checks here.
    return {m_hh->text(), m_mi->text(), m_ss->text(), m_dd->text(), m_mo->text(), m_yy->text()};
}

void DateTimePage::showOutcome(const devlink::LinkOutcome &outcome)
{
    // Each part of an outcome is optional, and only the parts present change the page.
    if (outcome.fields) {
        const devlink::ClockFields &f = *outcome.fields;
        m_hh->setText(f.hh);
        m_mi->setText(f.mi);
        m_ss->setText(f.ss);
        m_dd->setText(f.dd);
        m_mo->setText(f.mo);
        m_yy->setText(f.yy);
    }
    // Blanking comes before the new values, so an outcome that marks the status unknown but also
    // carries a firmware version or date still shows them.
    if (outcome.statusUnknown)
        blankStatus();
    if (outcome.firmwareVersion)
        m_firmware->setText(*outcome.firmwareVersion);
    if (outcome.dateTime)
        m_dateTime->setText(*outcome.dateTime);
    // Each message gets its own Ok box. Its detail is the hint text with %1 replaced by the port,
    // then the link's own detail, one per line; it is empty when both are empty.
    for (const devlink::LinkMessage &m : outcome.messages) {
        QStringList detail;
        if (!m.hintKey.isEmpty())
            detail << m_context.texts().messageText(m.hintKey).arg(m.port);
        if (!m.detail.isEmpty())
            detail << m.detail;
        m_context.showMessage(toMessageKind(m.kind), m.key, MessageButtons::Ok, detail.join(u'\n'));
    }
}

void DateTimePage::blankStatus()
{
    m_firmware->setText(kNoFirmwareVersion);
    m_dateTime->setText(kNoDateTime);
}

} // namespace ui
