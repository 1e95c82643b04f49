// How a caption is shown on a control of the kit, and the message key a
// control shares with others: what the kit and the language applier agree on.
#pragma once

#include <QString>
#include <QStringView>

class QWidget;

namespace ui {

// A label or button whose caption is a message text, one text that several
// controls share (their object names are no keys): applyLanguageTexts() sets
// the key's text on it.
void setTextKey(QWidget *control, QStringView key);
// The key setTextKey() gave the control; empty for none.
QString textKeyOf(const QWidget *control);

// A caption as a control without accelerators shows it: "&&" is one "&", a
// single "&" is not shown.
QString withoutMnemonics(QStringView caption);

// A caption as a table header cell shows it: "&&" is one "&".
QString headerText(QStringView caption);

} // namespace ui
