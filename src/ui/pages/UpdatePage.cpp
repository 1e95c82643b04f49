#include "UpdatePage.h"

#include "lang/LanguageTexts.h"
#include "ui/widgets/PageParts.h"
#include "ui/widgets/PortComboBox.h"
#include "ui/widgets/SvgPicture.h"
#include "ui/widgets/Theme.h"

#include <QAccessible>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {

// The width of the main window: the progress dialog never grows past it.
constexpr int kMaxDialogWidth = 876;

// The step list: the save comes first, before the service runs; then the
// listed stages of the service.
constexpr int kSaveRow = 0;
constexpr int kFirstStageRow = 1;

int rowOf(app::UpdateStage stage)
{
    return app::stageListRow(stage, kFirstStageRow);
}

// A row of a stage this update has no use for (preparing wine) is not
// hidden but drawn with no height: Qt's list tells a screen reader the
// focused row by its place among the shown rows and names it by its place
// among all, so a hidden row before the running one makes the reader say
// the row above.
constexpr int kShownRole = Qt::UserRole + 2;

void showRow(QListWidgetItem *item, bool shown)
{
    item->setData(kShownRole, shown);
    item->setSizeHint(shown ? QSize() : QSize(0, 0));
    item->setFlags(shown ? Qt::ItemIsEnabled : Qt::NoItemFlags);
}

bool isShown(const QListWidgetItem *item)
{
    return item->data(kShownRole).toBool();
}

struct StepRow
{
    QString key;
    bool shownAtStart;
};

QList<StepRow> stepRows()
{
    QList<StepRow> rows{{QStringLiteral("Upd_Step_Save"), true}};
    for (const app::UpdateStageRow &row : app::updateStages()) {
        if (row.listing != app::Listing::RowBefore)
            rows.append({QString::fromUtf16(row.key), row.listing == app::Listing::Row});
    }
    return rows;
}

QString markOf(UpdatePage::StepState state)
{
    switch (state) {
    case UpdatePage::StepState::Waiting:
        return QStringLiteral("\u00B7");
    case UpdatePage::StepState::Running:
        return QStringLiteral("\u25B6");
    case UpdatePage::StepState::Done:
        return QStringLiteral("\u2713");
    case UpdatePage::StepState::Failed:
        return QStringLiteral("\u2717");
    case UpdatePage::StepState::Skipped:
        return QStringLiteral("\u2013");
    }
    return {};
}

// The state in words, for a screen reader.
constexpr QStringView kStateWords[] = {u"Acc_Step_Waiting", u"Acc_Step_Running", u"Acc_Step_Done",
                                       u"Acc_Step_Failed", u"Acc_Step_Skipped"};

} // namespace

UpdatePage::UpdatePage(PageContext &context, std::function<bool()> save, QWidget *parent)
    : Page(PageId::Update, context, parent), m_save(std::move(save))
{
    QVBoxLayout *content = buildFrame(QStringLiteral("P_UpDate"), QStringLiteral("TntL_Title_UpdateDevice"));
    const SubTitle portTitle = makeSubTitle(QStringLiteral("TntL_SubTitle_ComPort"), this);
    content->addWidget(portTitle.bar);
    m_ports = new PortComboBox(QStringLiteral("CB_COMPort_List"), context.link(), this);
    // Read as "Select COM Port", not by the port it shows.
    setNameSource(m_ports, {portTitle.bar->findChild<QLabel *>(QStringLiteral("TntL_SubTitle_ComPort"))});
    content->addWidget(m_ports, 0, Qt::AlignLeft);

    // Port and boot controls that this layout keeps hidden; they still get their texts.
    for (const char *name : {"TntBtn_OpenComPort", "TntBtn_CloseComPort", "TntBtn_Set_BootMode"})
        (new ThemedButton(QLatin1String(name), builtinCaption(QLatin1String(name)), this))->hide();
    makeLabel(QStringLiteral("TntL_ComPortOpen"), QStringLiteral("Disconnected"), this)->hide();
    makeLabel(QStringLiteral("TntL_SubTitle_SetBoot"), this)->hide();
    for (const char *name : {"CB_ReadFW", "CB_ReadConf"}) {
        auto *c = new QCheckBox(builtinCaption(QLatin1String(name)), this);
        c->setObjectName(QLatin1String(name));
        c->hide();
    }

    content->addSpacing(12);
    content->addWidget(makeSubTitle(QStringLiteral("TntL_SubTitle_UpdateDev"), this).bar);
    auto *grid = new QGridLayout;
    // Clear at every start, stored nowhere.
    m_writeFirmware = new QCheckBox(builtinCaption(u"CB_WriteFW"), this);
    m_writeFirmware->setObjectName(QStringLiteral("CB_WriteFW"));
    m_writeConfiguration = new QCheckBox(builtinCaption(u"CB_WriteConf"), this);
    m_writeConfiguration->setObjectName(QStringLiteral("CB_WriteConf"));
    grid->addWidget(m_writeFirmware, 0, 0);
    grid->addWidget(m_writeConfiguration, 1, 0);
    m_busy = new SvgPicture(QStringLiteral("Image2"), QStringLiteral(":/misc/busy.svg"), QSize(48, 48), this);
    m_busy->unsetCursor();
    m_busy->hide();
    grid->addWidget(m_busy, 0, 1, 2, 1);
    grid->setColumnStretch(2, 1);
    content->addLayout(grid);
    auto *update =
        new ThemedButton(QStringLiteral("TntBtn_UpdateDevice"), builtinCaption(u"TntBtn_UpdateDevice"), this);
    connect(update, &QPushButton::clicked, this, &UpdatePage::updateDevice);
    content->addWidget(update, 0, Qt::AlignLeft);
    content->addStretch(1);

    m_service = &context.updateService();
    connect(m_service, &app::UpdateService::stageStarted, this, &UpdatePage::stageStarted);
    const auto attemptStarted = [this](int attempt, int of) {
        m_attempt = attempt;
        m_attempts = of;
        showStage();
    };
    connect(m_service, &app::UpdateService::attemptStarted, this, attemptStarted);
    connect(m_service, &app::UpdateService::readBackAttemptStarted, this, attemptStarted);
    connect(m_service, &app::UpdateService::stageSkipped, this,
            [this](app::UpdateStage stage) { setStep(rowOf(stage), StepState::Skipped); });
    connect(m_service, &app::UpdateService::updaterOutput, this, [this](const QString &line) {
        if (m_details)
            m_details->appendPlainText(line);
    });
    connect(m_service, &app::UpdateService::finished, this, &UpdatePage::updateFinishedWith);
    connect(m_service, &app::UpdateService::updaterEnded, this, [this](const app::UpdateOutcome &outcome) {
        showOutcome(outcome);
        emit updaterEnded(outcome);
    });
    m_clockTick.setInterval(1000);
    connect(&m_clockTick, &QTimer::timeout, this, &UpdatePage::showStage);
}

void UpdatePage::updateDevice()
{
    if (m_service->isRunning())
        return;
    const app::Session &session = m_context.session();
    if (session.configurationName().isEmpty()) {
        emit nameNeeded();
        return;
    }
    openDialog();
    // A configuration the checks refuse is not sent: the device would get
    // the one saved before while the user believes the new one went in.
    setStep(kSaveRow, StepState::Running);
    if (!m_save()) {
        m_dialog->removeEventFilter(this);
        m_dialog->hide();
        m_dialog->deleteLater();
        return;
    }
    setStep(kSaveRow, StepState::Done);
    m_request = {};
    m_request.portName = m_ports->portName();
    m_request.firmware = m_writeFirmware->isChecked();
    m_request.configuration = m_writeConfiguration->isChecked();
    m_request.programFolder = session.workspace().programFolder();
    m_request.workspaceFolder = session.workspace().folder();
    m_request.configurationFolder = session.workspace().configurationFolder(session.configurationName());
    m_device = 1;
    startRun(false);
}

void UpdatePage::updateAnotherDevice()
{
    if (m_service->isRunning() || !m_dialog)
        return;
    // The port may have been chosen again for the next device. The device
    // on it must be the next one: the last one stays connected otherwise.
    const QString port = m_ports->portName();
    if (m_context.showText(MessageKind::Information,
                           m_context.texts().messageText(u"Mes_Update_Next_Device").arg(port),
                           MessageButtons::OkCancel) != MessageAnswer::Ok)
        return;
    if (m_service->isRunning() || !m_dialog)
        return;
    // The same image and options: nothing is saved or built again.
    ++m_device;
    m_request.portName = port;
    resetSteps();
    setStep(kSaveRow, StepState::Skipped);
    m_details->clear();
    startRun(true);
}

void UpdatePage::openDialog()
{
    // One window-modal dialog for the whole update; Cancel while stopping is safe.
    auto *dialog = new QDialog(this);
    m_dialog = dialog;
    dialog->setObjectName(QStringLiteral("UpdateProgress"));
    dialog->setWindowTitle(m_context.texts().text(u"TntL_Title_UpdateDevice"));
    dialog->setWindowModality(Qt::WindowModal);
    // Never wider than the main window, whatever the paths in the command line.
    const int maxWidth = std::min(window()->width(), kMaxDialogWidth);
    dialog->setMaximumWidth(maxWidth);
    dialog->setMinimumWidth(std::min(520, maxWidth));
    auto *layout = new QVBoxLayout(dialog);
    m_steps = new QListWidget(dialog);
    m_steps->setObjectName(QStringLiteral("UpdateSteps"));
    m_steps->setSelectionMode(QAbstractItemView::NoSelection);
    // It has the focus while the update runs: a screen reader follows the
    // running step and says each step's state.
    m_steps->setAccessibleName(m_context.texts().messageText(u"Acc_Steps"));
    for (const StepRow &row : stepRows()) {
        auto *item = new QListWidgetItem(m_steps);
        item->setData(Qt::UserRole + 1, row.key);
    }
    layout->addWidget(m_steps);
    m_result = new QLabel(dialog);
    m_result->setObjectName(QStringLiteral("UpdateResult"));
    m_result->setWordWrap(true);
    m_result->setTextFormat(Qt::PlainText);
    m_result->hide();
    layout->addWidget(m_result);
    auto *detailsCaption = new QLabel(m_context.texts().messageText(u"Mes_Update_Details"), dialog);
    layout->addWidget(detailsCaption);
    // The command line and the updater's lines wrap here instead of widening the dialog.
    m_details = new QPlainTextEdit(dialog);
    detailsCaption->setBuddy(m_details);
    m_details->setAccessibleName(detailsCaption->text());
    m_details->setObjectName(QStringLiteral("UpdateDetails"));
    m_details->setReadOnly(true);
    m_details->setMaximumBlockCount(kDetailLines);
    m_details->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_details->setMinimumHeight(120);
    layout->addWidget(m_details, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Its own click or its Alt key: Enter, which means OK everywhere else,
    // must never start another write.
    m_another = new QPushButton(u'&' + m_context.texts().messageText(u"Mes_Update_Another"), dialog);
    m_another->setObjectName(QStringLiteral("UpdateAnother"));
    m_another->setAutoDefault(false);
    m_another->hide();
    connect(m_another, &QPushButton::clicked, this, &UpdatePage::updateAnotherDevice);
    m_cancel = new QPushButton(QCoreApplication::translate("QPlatformTheme", "Cancel"), dialog);
    m_cancel->setObjectName(QStringLiteral("UpdateCancel"));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, m_service, &app::UpdateService::cancel);
    m_close = new QPushButton(m_context.texts().messageText(u"Mes_Update_Close"), dialog);
    m_close->setObjectName(QStringLiteral("UpdateClose"));
    m_close->hide();
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(m_another);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    // The dialog must stay while the updater writes.
    dialog->installEventFilter(this);
    resetSteps();
    dialog->show();
    m_steps->setFocus(Qt::OtherFocusReason);
}

void UpdatePage::resetSteps()
{
    const QList<StepRow> rows = stepRows();
    for (int row = 0; row < m_steps->count(); ++row) {
        showRow(m_steps->item(row), rows.value(row).shownAtStart);
        setStep(row, StepState::Waiting);
    }
    fitStepList();
}

void UpdatePage::startRun(bool nextDevice)
{
    m_request.reuseImage = nextDevice;
    m_request.device = m_device;
    m_attempt = 0;
    m_result->hide();
    m_another->hide();
    m_close->setDefault(false);
    m_close->hide();
    m_cancel->show();
    m_service->start(m_request);
    stageStarted(app::UpdateStage::Checking);
}

bool UpdatePage::eventFilter(QObject *watched, QEvent *event)
{
    // A dialog being destroyed is no longer a QDialog, and comparing it with
    // the guarded pointer would cast it to one.
    if (m_service->isRunning() && qobject_cast<QDialog *>(watched) && watched == m_dialog) {
        if (event->type() == QEvent::Close) {
            // Closing the window is a cancel where that is safe, and nothing otherwise.
            m_service->cancel();
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            m_service->cancel();
            return true;
        }
    }
    return Page::eventFilter(watched, event);
}

void UpdatePage::setStep(int row, StepState state)
{
    if (!m_steps || row < 0 || row >= m_steps->count())
        return;
    QListWidgetItem *item = m_steps->item(row);
    item->setData(Qt::UserRole, int(state));
    const lang::LanguageTexts &texts = m_context.texts();
    const QString step = texts.messageText(item->data(Qt::UserRole + 1).toString());
    const bool current = state == StepState::Running && row == rowOf(m_service->stage());
    item->setText(markOf(state) + u' ' + step + (current ? meterText() : QString()));
    // The seconds are left out of the words: a reader would say every tick.
    QString saying = step + QStringLiteral(", ") + texts.messageText(kStateWords[int(state)]);
    if (current && app::stageRow(m_service->stage()).meter == app::StageMeter::Attempts && m_attempt > 0)
        saying +=
            QStringLiteral(", ") + texts.messageText(u"Mes_Update_Attempt").arg(m_attempt).arg(m_attempts);
    const bool sayingChanged = item->data(Qt::AccessibleTextRole).toString() != saying;
    item->setData(Qt::AccessibleTextRole, saying);
    if (state == StepState::Running && isShown(item)) {
        if (m_steps->currentRow() != row) {
            m_steps->setCurrentRow(row); // a reader on the list moves to it
        } else if (sayingChanged) {
            QAccessibleEvent changed(m_steps, QAccessible::NameChanged);
            changed.setChild(row);
            QAccessible::updateAccessibility(&changed);
        }
    }
    QFont font = item->font();
    font.setBold(state == StepState::Running);
    item->setFont(font);
    if (state == StepState::Failed)
        item->setForeground(QColor(0xB0, 0x20, 0x20));
    else if (state == StepState::Done)
        item->setForeground(QColor(0x20, 0x80, 0x30));
    else
        item->setForeground(m_steps->palette().text());
}

void UpdatePage::fitStepList()
{
    int shown = 0;
    for (int row = 0; row < m_steps->count(); ++row)
        shown += isShown(m_steps->item(row)) ? 1 : 0;
    m_steps->setFixedHeight(m_steps->sizeHintForRow(0) * shown + 2 * m_steps->frameWidth() + 4);
}

QString UpdatePage::meterText() const
{
    const lang::LanguageTexts &texts = m_context.texts();
    switch (app::stageRow(m_service->stage()).meter) {
    case app::StageMeter::None:
        break;
    case app::StageMeter::Attempts:
        if (m_attempt > 0)
            return QStringLiteral(" \u2014 ") +
                   texts.messageText(u"Mes_Update_Attempt").arg(m_attempt).arg(m_attempts);
        break;
    case app::StageMeter::Seconds:
        // Counted from the updater's start: the boot wait before it is no part of its run.
        if (m_service->updaterElapsedMs() >= 0)
            return QStringLiteral(" \u2014 ") +
                   texts.messageText(u"Mes_Update_Seconds").arg(m_service->updaterElapsedMs() / 1000);
        break;
    }
    return {};
}

void UpdatePage::stageStarted(app::UpdateStage stage)
{
    m_attempt = 0;
    m_busy->setVisible(stage == app::UpdateStage::WaitingForBootLoader);
    if (app::stageRow(stage).meter == app::StageMeter::Seconds)
        m_clockTick.start();
    else
        m_clockTick.stop();
    if (stage == app::UpdateStage::StartingUpdater && m_details)
        m_details->appendPlainText(m_service->commandLine());
    if (m_steps) {
        const int current = rowOf(stage);
        if (QListWidgetItem *item = m_steps->item(current); item && !isShown(item)) {
            showRow(item, true);
            fitStepList();
        }
        for (int row = 0; row < current; ++row) {
            if (StepState(m_steps->item(row)->data(Qt::UserRole).toInt()) == StepState::Running)
                setStep(row, StepState::Done);
        }
    }
    showStage();
}

void UpdatePage::showStage()
{
    if (!m_dialog)
        return;
    setStep(rowOf(m_service->stage()), StepState::Running);
    m_cancel->setEnabled(m_service->canCancel());
}

void UpdatePage::updateFinishedWith(const app::UpdateOutcome &outcome)
{
    m_clockTick.stop();
    m_busy->hide();
    m_lastOutcome = outcome;
    if (m_dialog) {
        const int current = rowOf(outcome.stage);
        setStep(current, outcome.updated() ? StepState::Done : StepState::Failed);
        for (int row = 0; row < current; ++row) {
            if (StepState(m_steps->item(row)->data(Qt::UserRole).toInt()) == StepState::Running)
                setStep(row, StepState::Done);
        }
        m_cancel->hide();
        m_close->show();
        m_another->setVisible(outcome.updated());
        // Enter closes; another write needs its own click.
        m_close->setDefault(true);
        if (outcome.updated()) {
            m_result->setText(app::outcomeLines(outcome, textLookup()).join(u'\n'));
            m_result->show();
        }
        // A screen reader says the result with the button the focus lands on.
        m_close->setAccessibleDescription(outcome.updated() ? m_result->text() : QString());
        m_close->setFocus();
    }
    // Success is shown in the step list; everything else asks to be read.
    if (!outcome.updated() || !m_dialog)
        showOutcome(outcome);
    emit updateFinished(outcome);
}

void UpdatePage::showOutcome(const app::UpdateOutcome &outcome)
{
    const QString text = app::outcomeLines(outcome, textLookup(), app::DeviceNumberLine::Omitted).join(u'\n');
    switch (app::outcomeTone(outcome.status)) {
    case app::OutcomeTone::Quiet:
        break;
    case app::OutcomeTone::Success:
        m_context.showText(MessageKind::Information, text);
        break;
    case app::OutcomeTone::Warning:
        m_context.showText(MessageKind::Warning, text);
        break;
    case app::OutcomeTone::Error:
        m_context.showText(MessageKind::Error, text);
        break;
    }
}

app::TextLookup UpdatePage::textLookup() const
{
    return [&texts = m_context.texts()](QStringView key) { return texts.messageText(key); };
}

void UpdatePage::pageShown()
{
    m_ports->fill(m_context.session().portName());
}

} // namespace ui
