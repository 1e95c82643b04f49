/*
 * Lists the differences between two configurations one line each, and maps a difference to the
 * place in the window that shows it. revealOf prefers a table row whenever the difference carries
 * a valid table index; otherwise it picks the control that heads the difference's place. The
 * dialog keeps its own copy of the differences, so a list row is also the index into
 * m_differences. Activating a line closes the dialog with accept() and then emits differenceChosen
 * with that difference.
 */
#include "CompareDialog.h"

#include "app/TableCatalog.h"
#include "lang/LanguageTexts.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace ui {

Reveal revealOf(const app::Difference &d, const config::Configuration &c)
{
    using Place = app::Difference::Place;
    Reveal to;
    // A difference inside a table is shown by its row, so its place is not looked at.
    if (d.table >= 0 && d.table < app::kTableCount) {
        to.field = &app::tableOf(c, d.table);
        to.row = d.row;
        return to;
    }
    // The control that heads each place: the PIN, an event's or an output
    // part's enable box, a profile's grid.
    switch (d.place) {
    case Place::Phone:
        to.field = &c.pin;
        break;
    case Place::InputEvent:
        // In the table order: DI1 0-1, DI1 1-0, DI2 0-1, DI2 1-0, analog high, low.
        if (d.index >= 0 && d.index < 2 * config::kDigitalInputs) {
            // Each input has two events, so index / 2 picks the input and the parity picks the
            // edge: index 3 gives digitalInputs[1] and, being odd, f1t0.
            const config::DigitalInput &input = c.digitalInputs[size_t(d.index / 2)];
            to.field = d.index % 2 == 0 ? &input.f0t1.enSms : &input.f1t0.enSms;
        } else if (d.index == 2 * config::kDigitalInputs) {
            to.field = &c.analogInput.high.enSms;
        } else if (d.index == 2 * config::kDigitalInputs + 1) {
            to.field = &c.analogInput.low.enSms;
        }
        break;
    case Place::OutputSms:
    case Place::OutputCall:
        if (d.index >= 0 && d.index < config::kDigitalOutputs) {
            const config::DigitalOutput &output = c.digitalOutputs[size_t(d.index)];
            to.field = d.place == Place::OutputSms ? &output.sms.enable : &output.call.enable;
        }
        break;
    case Place::WeeklyProfile:
        // All weekly profiles share one grid field, so the index goes to variant to pick the
        // profile; it is not range-checked here.
        to.field = &c.weeklyProfiles;
        to.variant = d.index;
        break;
    case Place::DailyProfile:
        if (d.index >= 0 && d.index < config::kDailyProfiles)
            to.field = &c.dailyProfiles[size_t(d.index)].timeSlots;
        break;
    }
    return to;
}

CompareDialog::CompareDialog(const QList<app::Difference> &differences, const lang::LanguageTexts &texts,
                             QWidget *parent)
    : QDialog(parent), m_differences(differences)
{
    setObjectName(QStringLiteral("CompareDialog"));
    setWindowTitle(texts.messageText(u"Cmp_Dialog_Title"));
    auto *column = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("CompareList"));
    m_list->setWordWrap(true);
    m_list->setUniformItemSizes(false);
    for (const app::Difference &d : differences)
        m_list->addItem(d.text);
    if (differences.isEmpty()) {
        auto *equal = new QListWidgetItem(texts.messageText(u"Cmp_Equal"), m_list);
        // Only enabled, not selectable; its row 0 is past the empty m_differences, so activating
        // it is ignored by the range check below.
        equal->setFlags(Qt::ItemIsEnabled);
    } else {
        // With a current row, Enter activates the first difference without a click.
        m_list->setCurrentRow(0);
    }
    column->addWidget(m_list, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    // itemActivated: a double-click, or Enter on the current line.
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const int row = m_list->row(item);
        if (row < 0 || row >= m_differences.size())
            return;
        // Copied before accept(), so the signal carries a value of its own; the dialog is already
        // closed when receivers act on it.
        const app::Difference chosen = m_differences.at(row);
        accept();
        emit differenceChosen(chosen);
    });
    resize(640, 360);
}

} // namespace ui
