// The control of each save-time check: the window leads the user to the
// value a save refused, and marks every refused value of a single field while
// the user types, judged by the same checks as the save.
#pragma once

#include "config/ConfigurationChecks.h"

#include <QObject>

class QWidget;

namespace ui {

class PageContext;

// The object name of the control that edits the value of a check
// (1..config::kCheckCount): a field, or the grid of a row table. The window
// finds the control through its binding; the names are for messages and tests.
QLatin1StringView checkControlName(int check);

class CheckedFields : public QObject
{
    Q_OBJECT
public:
    CheckedFields(PageContext &context, QObject *parent = nullptr);

    // The names of the checks whose field no control is bound to (none once
    // every page is built).
    QStringList missingControls() const;

    // The control bound to the check's field; null while its page is not built.
    QWidget *control(int check) const;

    // Judges every single field again: a refused one gets the mark and the
    // refusal's text as its tooltip, an accepted one loses them. The table
    // cells are judged by their own tables.
    void updateMarks();

private:
    PageContext &m_context;
};

} // namespace ui
