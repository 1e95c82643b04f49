// The fonts the configuration sheet and the window draw messages with.
// Messages are free Unicode text (the device sends UTF-16), so a sheet font
// alone is not enough: after it come a font for symbols and emoji, one for
// Chinese and Japanese and one for Korean. Where the system lacks them, the program
// brings them in its own fonts/ folder (the portable folders).
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace report {

// The families in the order they are tried: the sheet's own first.
QStringList fallbackFamilies();
// `family` followed by the fallbacks.
QFont withFallbacks(QFont font, const QString &family);

// Registers the font files in the fonts/ folder beside the program (or in
// ../share/trenov5x/fonts), once per process. Returns how many were added.
int registerShippedFonts();

// The text as the fonts can draw it: a character none of them has is
// written as its code ("U+1F6A8"), never as a box or nothing. Spaces,
// line breaks, joiners and variation selectors pass as they are.
QString drawableText(const QString &text);

} // namespace report
