// Qt's PDF writer tells a reader which character each drawn glyph stands for
// (a font's ToUnicode map) only for characters up to U+FFFF: an emoji such as
// U+1F6A8 is drawn but copies, searches and extracts as nothing. This adds the
// missing characters to the maps, as an incremental update of the file.
#pragma once

#include <QByteArray>
#include <QString>

namespace report {

// `drawn`: every text drawn into the PDF; the characters above U+FFFF in it
// are the ones looked for. A PDF without such characters, or one this cannot
// read, comes back unchanged.
QByteArray withTextAboveU16(const QByteArray &pdf, const QString &drawn);

} // namespace report
