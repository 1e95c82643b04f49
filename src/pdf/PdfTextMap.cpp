/*
 * Makes characters above U+FFFF that were drawn into a PDF findable as text by extending the
 * fonts' ToUnicode maps. withTextAboveU16 outlines each wanted character in the fallback families,
 * then uses PdfReader, built on the cross-reference offsets, to open every Type0 font's ToUnicode
 * stream and embedded TrueType subset. Each subset glyph the map does not name is compared point
 * by point with the candidate outlines, and close matches become bfchar entries inserted before
 * "endcmap". The rewritten maps are appended as an incremental update with their own
 * cross-reference section and a trailer chained to the previous one; when a required step fails,
 * the input comes back unchanged.
 */
#include "PdfTextMap.h"

#include "pdf/SheetFonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace report {
namespace {

// Both the fallback fonts and the embedded subsets are loaded at this pixel size, so their
// outlines share one scale and kSameOutline is measured in these pixels.
constexpr qreal kPixels = 64; // the size glyph outlines are compared at

// Reads the number after the last "startxref" keyword; returns -1 when the keyword is missing, the
// number does not parse, or it points outside the file.
qsizetype lastXrefOf(const QByteArray &pdf)
{
    const qsizetype at = pdf.lastIndexOf("startxref");
    if (at < 0)
        return -1;
    bool ok = false;
    // Skips the nine letters of "startxref" and takes the first whitespace-separated token of the
    // next 24 bytes, so "startxref\n18342\n%%EOF" gives 18342.
    const qsizetype offset = pdf.mid(at + 9, 24).simplified().split(' ').value(0).toLongLong(&ok);
    return ok && offset >= 0 && offset < pdf.size() ? offset : -1;
}

// The objects of the file by number, where each begins, from the
// cross-reference table the writer put at its end.
QHash<int, qsizetype> objectOffsets(const QByteArray &pdf)
{
    QHash<int, qsizetype> offsets;
    const qsizetype xref = lastXrefOf(pdf);
    if (xref < 0 || !pdf.mid(xref, 4).startsWith("xref"))
        return offsets;
    // Parses subsection headers "first count", each followed by count fixed 20-byte entries;
    // parsing stops at the first line that is not such a header, normally "trailer".
    qsizetype at = pdf.indexOf('\n', xref) + 1;
    while (at > 0 && at < pdf.size()) {
        const qsizetype lineEnd = pdf.indexOf('\n', at);
        const QList<QByteArray> head = pdf.mid(at, lineEnd - at).simplified().split(' ');
        bool firstOk = false, countOk = false;
        const int first = head.value(0).toInt(&firstOk);
        const int count = head.value(1).toInt(&countOk);
        if (head.size() != 2 || !firstOk || !countOk || count < 0)
            break;
        at = lineEnd + 1;
        for (int i = 0; i < count && at + 20 <= pdf.size(); ++i, at += 20) {
            const QByteArray entry = pdf.mid(at, 20);
            // Byte 17 of an entry is its type: in "0000018342 00000 n \n" the offset fills bytes 0
            // to 9 and 'n' marks an object in use, while free 'f' entries are skipped.
            if (entry.at(17) == 'n')
                offsets.insert(first + i, entry.left(10).toLongLong());
        }
    }
    return offsets;
}

// Looks up objects of one PDF through the offsets from objectOffsets; it keeps a reference to the
// bytes, so the array passed in must outlive the reader.
class PdfReader
{
public:
    explicit PdfReader(const QByteArray &pdf) : m_pdf(pdf), m_offsets(objectOffsets(pdf)) {}

    // The dictionary of an object (between its first "<<" and its "stream" or "endobj").
    QByteArray dictionary(int object) const
    {
        // The returned text starts at the object's offset, so its "N 0 obj" header is included;
        // unknown objects, and objects with neither "stream" nor "endobj" after them, give an
        // empty array.
        const qsizetype at = m_offsets.value(object, -1);
        if (at < 0)
            return {};
        const qsizetype end = m_pdf.indexOf("endobj", at);
        const qsizetype stream = m_pdf.indexOf("stream", at);
        const qsizetype stop = stream >= 0 && (end < 0 || stream < end) ? stream : end;
        return stop < 0 ? QByteArray() : m_pdf.mid(at, stop - at);
    }

    // Finds the first "N 0 R" after key, allowing an opening bracket so "/DescendantFonts [12 0
    // R]" yields 12, the array's first entry; only generation 0 references match, and -1 means
    // none was found.
    static int reference(const QByteArray &dictionary, const char *key)
    {
        const QRegularExpression ref(QLatin1String(key) + QStringLiteral("\\s*\\[?\\s*(\\d+) 0 R"));
        const QRegularExpressionMatch m = ref.match(QString::fromLatin1(dictionary));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    // The decoded bytes of a stream object; empty when it cannot be read.
    QByteArray stream(int object) const
    {
        const QByteArray dict = dictionary(object);
        if (dict.isEmpty())
            return {};
        qsizetype length = -1;
        // An indirect length ("/Length 9 0 R") is read from the body of object 9 as the number
        // after its "obj"; otherwise the number after /Length in the dictionary itself is used.
        if (const int lengthObject = reference(dict, "/Length"); lengthObject >= 0) {
            const QByteArray value = dictionary(lengthObject);
            static const QRegularExpression number(QStringLiteral("obj\\s*(\\d+)"));
            const QRegularExpressionMatch m = number.match(QString::fromLatin1(value));
            length = m.hasMatch() ? m.captured(1).toLongLong() : -1;
        } else {
            static const QRegularExpression direct(QStringLiteral("/Length\\s+(\\d+)"));
            const QRegularExpressionMatch m = direct.match(QString::fromLatin1(dict));
            length = m.hasMatch() ? m.captured(1).toLongLong() : -1;
        }
        // The data begins after the dictionary text plus the six letters of "stream", then one
        // CRLF or LF end of line is skipped.
        qsizetype start = m_offsets.value(object) + dict.size() + int(sizeof("stream") - 1);
        if (m_pdf.mid(start, 2) == "\r\n")
            start += 2;
        else if (m_pdf.mid(start, 1) == "\n")
            start += 1;
        // A missing length, or one running past the end of the file, makes the stream unreadable.
        if (length < 0 || start + length > m_pdf.size())
            return {};
        QByteArray data = m_pdf.mid(start, length);
        if (!dict.contains("/FlateDecode"))
            return data;
        // qUncompress wants the size first; it grows its buffer when the guess is short.
        QByteArray sized(4, '\0');
        // The size guess is eight times the compressed length, capped at 64 MiB: a 1000-byte
        // stream announces 8000 bytes.
        qToBigEndian<quint32>(quint32(std::min<qsizetype>(data.size() * 8, 64 << 20)), sized.data());
        return qUncompress(sized + data);
    }

    // The cross-reference table the file ends with, and its trailer.
    qsizetype lastXref() const { return lastXrefOf(m_pdf); }
    // The text from the last "trailer" to the last "startxref", or empty when either is missing or
    // they are out of order.
    QByteArray trailer() const
    {
        const qsizetype at = m_pdf.lastIndexOf("trailer");
        const qsizetype end = m_pdf.lastIndexOf("startxref");
        return at < 0 || end < at ? QByteArray() : m_pdf.mid(at, end - at);
    }
    // The trailer's /Size, which the appended trailer repeats because the update reuses existing
    // object numbers only.
    int objectCount() const
    {
        static const QRegularExpression size(QStringLiteral("/Size\\s+(\\d+)"));
        const QRegularExpressionMatch m = size.match(QString::fromLatin1(trailer()));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    QList<int> objects() const { return m_offsets.keys(); }

private:
    const QByteArray &m_pdf;
    QHash<int, qsizetype> m_offsets;
};

// The glyphs (CIDs) a ToUnicode map names: the first two codes of each line
// of a bfrange block ("<0003> <0005> [<0041> <0042> <0043>]"), the first of
// each line of a bfchar block.
QSet<int> mappedGlyphs(const QByteArray &cmap)
{
    QSet<int> mapped;
    // Matches a line starting with two hex codes of up to four digits; in a bfchar line such as
    // "<0007> <0041>" only 7 is taken, because the second code there is the Unicode value.
    static const QRegularExpression code(QStringLiteral("^<([0-9A-Fa-f]{1,4})>\\s*<([0-9A-Fa-f]{1,4})>"));
    enum class Block { None, Range, Char } block = Block::None;
    for (const QByteArray &raw : cmap.split('\n')) {
        const QByteArray line = raw.trimmed();
        // endsWith is used because the block opener carries a count, as in "2 beginbfrange".
        if (line.endsWith("beginbfrange"))
            block = Block::Range;
        else if (line.endsWith("beginbfchar"))
            block = Block::Char;
        else if (line == "endbfrange" || line == "endbfchar")
            block = Block::None;
        else if (block != Block::None) {
            const QRegularExpressionMatch m = code.match(QString::fromLatin1(line));
            if (!m.hasMatch())
                continue;
            const int first = m.captured(1).toInt(nullptr, 16);
            const int last = block == Block::Range ? m.captured(2).toInt(nullptr, 16) : first;
            for (int g = first; g <= last; ++g)
                mapped.insert(g);
        }
    }
    return mapped;
}

// The glyph count is the maxp table's big-endian 16-bit field at byte 4; a missing or short table
// gives 0, so no glyph of that font is examined.
int glyphCount(const QRawFont &font)
{
    const QByteArray maxp = font.fontTable("maxp");
    return maxp.size() >= 6 ? qFromBigEndian<quint16>(maxp.constData() + 4) : 0;
}

// How far apart two outlines are: the largest distance of their points, or
// infinity when they are not drawn alike. The writer's copy of a glyph is
// rounded to the font's units, so equal glyphs differ by a fraction of a pixel.
constexpr qreal kSameOutline = 1.0;

// Outlines are comparable only with equal element counts and pairwise equal element types; the
// result is the largest x or y difference of any element pair, so points (10, 20) and (10.4, 19.7)
// give 0.4.
qreal distance(const QPainterPath &a, const QPainterPath &b)
{
    if (a.elementCount() != b.elementCount())
        return std::numeric_limits<qreal>::infinity();
    qreal farthest = 0;
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element p = a.elementAt(i);
        const QPainterPath::Element q = b.elementAt(i);
        if (p.type != q.type)
            return std::numeric_limits<qreal>::infinity();
        farthest = std::max({farthest, std::abs(p.x - q.x), std::abs(p.y - q.y)});
    }
    return farthest;
}

// One wanted character with its outline in one fallback family at kPixels.
struct Candidate
{
    char32_t character;
    QPainterPath outline;
};

// Encodes a character as uppercase UTF-16 hex units of four digits each: U+1F6A8 becomes the
// surrogate pair "D83DDEA8", U+00E9 becomes "00E9".
QByteArray utf16Hex(char32_t c)
{
    const QString text = QString::fromUcs4(&c, 1);
    QByteArray hex;
    for (const QChar unit : text)
        hex += QByteArray::number(unit.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex;
}

} // namespace

QByteArray withTextAboveU16(const QByteArray &pdf, const QString &drawn)
{
    QSet<char32_t> wanted;
    // Only supplementary-plane characters are collected, so text made only of characters up to
    // U+FFFF returns the PDF untouched.
    for (const char32_t c : drawn.toUcs4()) {
        if (c > 0xFFFF)
            wanted.insert(c);
    }
    if (wanted.isEmpty())
        return pdf;

    // The outline of every wanted character in each font that has it.
    std::vector<Candidate> candidates;
    // A character can get one candidate from each family that has it; families not installed are
    // skipped.
    for (const QString &family : fallbackFamilies()) {
        if (!QFontDatabase::families().contains(family))
            continue;
        QFont font(family);
        font.setPixelSize(int(kPixels));
        const QRawFont raw = QRawFont::fromFont(font);
        for (const char32_t c : std::as_const(wanted)) {
            if (!raw.supportsCharacter(c))
                continue;
            const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
            // Characters that shape to more than one glyph are left out, since one subset glyph
            // can only be matched against one outline.
            if (glyphs.size() == 1)
                candidates.push_back({c, raw.pathForGlyph(glyphs.first())});
        }
    }
    if (candidates.empty())
        return pdf;

    const PdfReader reader(pdf);
    QByteArray update;
    QList<QPair<int, qsizetype>> written;
    for (const int object : reader.objects()) {
        const QByteArray dict = reader.dictionary(object);
        // Only composite fonts that already carry a ToUnicode map are extended.
        if (!dict.contains("/Type0") || !dict.contains("/ToUnicode"))
            continue;
        const int toUnicode = PdfReader::reference(dict, "/ToUnicode");
        const int cidFont = PdfReader::reference(dict, "/DescendantFonts");
        // Follows Type0, its first descendant CID font, the descriptor, then FontFile2; a missing
        // link gives -1 at each later step and finally an empty stream, which the check below
        // rejects.
        const int descriptor = PdfReader::reference(reader.dictionary(cidFont), "/FontDescriptor");
        const int file = PdfReader::reference(reader.dictionary(descriptor), "/FontFile2");
        const QByteArray cmap = reader.stream(toUnicode);
        // The embedded TrueType subset, loaded at kPixels so its outlines share the candidates'
        // scale.
        const QRawFont subset(reader.stream(file), kPixels);
        if (cmap.isEmpty() || !subset.isValid() || !cmap.contains("endcmap"))
            continue;
        const QSet<int> mapped = mappedGlyphs(cmap);
        QByteArray added;
        int count = 0;
        // Glyph 0 is the TrueType .notdef glyph, so scanning starts at 1.
        for (int glyph = 1, n = glyphCount(subset); glyph < n; ++glyph) {
            if (mapped.contains(glyph))
                continue;
            const QPainterPath outline = subset.pathForGlyph(quint32(glyph));
            if (outline.isEmpty())
                continue;
            const Candidate *best = nullptr;
            // Starting from kSameOutline means a candidate must be strictly closer than one pixel;
            // among several, the closest wins, and on a tie the first one found stays.
            qreal bestDistance = kSameOutline;
            for (const Candidate &candidate : candidates) {
                const qreal d = distance(candidate.outline, outline);
                if (d < bestDistance) {
                    best = &candidate;
                    bestDistance = d;
                }
            }
            if (best) {
                // One bfchar line per match, so glyph 0x2A matched to U+1F6A8 gives "<002A>
                // <D83DDEA8>".
                added += '<' + QByteArray::number(glyph, 16).rightJustified(4, '0').toUpper() + "> <" +
                         utf16Hex(best->character) + ">\n";
                ++count;
            }
        }
        if (!count)
            continue;
        // At most 100 entries per block.
        QByteArray blocks;
        const QList<QByteArray> lines = added.split('\n');
        // Entries are grouped into blocks of at most 100, so 250 entries become blocks of 100, 100
        // and 50; the empty piece after the final newline is never taken because mid stops at
        // count.
        for (int i = 0; i < count; i += 100) {
            const int here = std::min(100, count - i);
            blocks +=
                QByteArray::number(here) + " beginbfchar\n" + lines.mid(i, here).join('\n') + "\nendbfchar\n";
        }
        QByteArray fixed = cmap;
        // Inserting before the last "endcmap" keeps the new blocks inside the CMap definition.
        fixed.insert(fixed.lastIndexOf("endcmap"), blocks);
        // The recorded offset points past the newline that opens the appended object.
        written.append({toUnicode, pdf.size() + update.size() + 1});
        // Rewrites the object under its old number, uncompressed and with a direct length; in an
        // incremental update the later definition of a number replaces the earlier one.
        update += '\n' + QByteArray::number(toUnicode) + " 0 obj\n<< /Length " +
                  QByteArray::number(fixed.size()) + " >>\nstream\n" + fixed + "\nendstream\nendobj\n";
    }
    const qsizetype previous = reader.lastXref();
    const int size = reader.objectCount();
    // Without a changed map, a previous cross-reference offset or a /Size, nothing is appended.
    if (written.isEmpty() || previous < 0 || size < 0)
        return pdf;

    // The new objects' cross-reference section and a trailer that points back to the old one.
    const qsizetype xref = pdf.size() + update.size();
    update += "xref\n";
    // Each object gets its own one-entry subsection, and each entry is 20 bytes: ten-digit offset,
    // generation 00000, "n", a space and a newline.
    for (const auto &[object, offset] : std::as_const(written))
        update += QByteArray::number(object) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0') +
                  " 00000 n \n";
    // /Root and /Info are copied from the old trailer so a reader starting at the new trailer
    // still finds the catalog and document information.
    static const QRegularExpression ref(QStringLiteral("/(Root|Info)\\s+(\\d+ \\d+ R)"));
    QByteArray keys;
    for (auto it = ref.globalMatch(QString::fromLatin1(reader.trailer())); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        keys += '/' + m.captured(1).toLatin1() + ' ' + m.captured(2).toLatin1() + '\n';
    }
    // /Prev links back to the previous cross-reference section, where objects not rewritten are
    // still found.
    update += "trailer\n<<\n/Size " + QByteArray::number(size) + '\n' + keys + "/Prev " +
              QByteArray::number(previous) + "\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf + update;
}

} // namespace report
