/*
 * Connects page controls to configuration fields both ways. Each bind method connects the
 * control's change signal to a lambda that writes the field and calls edited(), and stores a
 * refresher that writes the field back onto the control. refresh() runs all refreshers with
 * m_refreshing set, so the signals they raise write nothing and record no undo step, then applies
 * the enabling rules. The lambdas capture references to the fields, which therefore must outlive
 * the binder and its controls.
 */
#include "Binder.h"

#include "config/XmlText.h"
#include "ui/PageContext.h"
#include "ui/TableCsvCommand.h"
#include "ui/widgets/SlotGrid.h"
#include "ui/widgets/SmsTableEditor.h"
#include "ui/widgets/SmsTableModel.h"
#include "ui/widgets/SmsTableView.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>

namespace ui {

Binder::Binder(PageContext &context, QObject *parent) : QObject(parent), m_context(context) {}

void Binder::text(QLineEdit *edit, QString &field)
{
    connect(edit, &QLineEdit::textChanged, this, [this, edit, &field](const QString &text) {
        if (m_refreshing)
            return;
        if (!config::holdsOnlyXmlCharacters(text)) {
            // Typed or pasted characters the file cannot store never reach
            // the record; setting the cleaned text comes back here.
            const int cursor = edit->cursorPosition();
            const QString kept = config::xmlCharactersOnly(text);
            edit->setText(kept);
            // Removed characters shorten the text, so the old cursor is clamped: a cursor at 5 in
            // a text cleaned to 3 characters goes to 3.
            edit->setCursorPosition(std::min(cursor, int(kept.size())));
            return;
        }
        field = text;
        // Typing in one field is one step until the focus leaves it.
        edited(edit, {edit});
    });
    m_context.bindField(&field, edit);
    m_refreshers.push_back([edit, &field] {
        if (edit->text() != field)
            edit->setText(field);
    });
}

void Binder::flag(QAbstractButton *box, bool &field)
{
    // Wraps the field in a function that returns it and registers it with the context; the
    // function overload alone registers nothing.
    flag(box, [&field]() -> bool & { return field; });
    m_context.bindField(&field, box);
}

void Binder::flag(QAbstractButton *box, std::function<bool &()> field)
{
    connect(box, &QAbstractButton::toggled, this, [this, box, field](bool on) {
        if (m_refreshing)
            return;
        field() = on;
        edited(box);
    });
    m_refreshers.push_back([box, field] { box->setChecked(field()); });
}

void Binder::operation(QButtonGroup *group, config::Operation &field)
{
    group->setExclusive(true);
    connect(group, &QButtonGroup::idToggled, this, [this, group, &field](int id, bool on) {
        // Switching buttons also fires for the one turned off; only the newly checked button
        // writes the field, so one change records one edit.
        if (m_refreshing || !on)
            return;
        field = config::Operation(id);
        edited(group->button(id));
    });
    m_refreshers.push_back([group, &field] {
        // A field value with no button of that id leaves the buttons as they are.
        if (QAbstractButton *b = group->button(int(field)))
            b->setChecked(true);
    });
}

void Binder::table(SmsTableEditor *editor, config::SmsTable &field)
{
    // The model is parented to the editor and goes with it; it edits the field directly and
    // reports through its edited signal.
    auto *model = new SmsTableModel(field, editor->id(), m_context.texts(), editor);
    editor->setModel(model);
    new TableCsvCommand(editor, m_context);
    m_context.bindField(&field, editor->view());
    connect(model, &SmsTableModel::edited, this, [this, editor] { edited(editor); });
    m_refreshers.push_back([model] { model->reload(); });
}

void Binder::timeSlots(SlotGrid *grid, std::function<std::span<config::DaySlots>()> field, const void *store)
{
    if (store)
        m_context.bindField(store, grid);
    // The slots of one stroke are one step.
    connect(grid, &SlotGrid::edited, this, [this, grid] { edited(grid, {grid, grid->strokeNumber()}); });
    // field() is called at each refresh, so the grid shows whichever days it gives at that moment.
    m_refreshers.push_back([grid, field] { grid->setDays(field()); });
}

void Binder::enableWhen(const QList<QWidget *> &controls, std::function<bool()> rule)
{
    Rule r;
    for (QWidget *w : controls)
        r.controls.append(w);
    r.holds = std::move(rule);
    m_rules.push_back(std::move(r));
}

void Binder::refresh()
{
    m_refreshing = true;
    for (const auto &refresh : m_refreshers)
        refresh();
    m_refreshing = false;
    applyRules();
}

void Binder::applyRules()
{
    for (const Rule &rule : m_rules) {
        const bool on = rule.holds();
        for (const QPointer<QWidget> &w : rule.controls) {
            // A destroyed control leaves a null QPointer and is skipped.
            if (w)
                w->setEnabled(on);
        }
    }
}

void Binder::edited(QWidget *control, MergeKey key)
{
    if (m_refreshing)
        return;
    // -1 stands for the variant when no variant function is set.
    m_context.recordEdited({control, m_variant ? m_variant() : -1}, key);
    applyRules();
}

} // namespace ui
