// Where the window leads the user: a control, or the control bound to a
// field of the record, which of several records it shows, and for a table a
// row and a cell. Undo, a refused save and a chosen difference all go there
// through the same way.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace ui {

struct Reveal
{
    QPointer<QWidget> control; // the control; when null, the one bound to `field`
    const void *field = nullptr;
    int variant = -1; // the record a control of several shows (the weekly profile); -1 for none
    int row = -1;     // a table's row, from 0; -1 for none
    int column = 0;   // with a row: the cell's column
    // A message key said by a screen reader once the control has the focus
    // ("Undone"); empty for none.
    QString saying = {};
};

} // namespace ui

Q_DECLARE_METATYPE(ui::Reveal)
