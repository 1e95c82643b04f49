#include "SheetFonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <vector>

namespace report {
namespace {

// DejaVu Sans: Latin, Greek, Cyrillic, Arabic, Hebrew and many symbols.
// Symbola: emoji and the other symbol blocks, monochrome, which prints well.
// Droid Sans Fallback: Chinese and Japanese; NanumGothic: Korean (Hangul),
// which Droid Sans Fallback lacks. All four are TrueType, which the PDF
// writer embeds as text a reader can copy.
constexpr const char *kFamilies[] = {"DejaVu Sans", "Symbola", "Droid Sans Fallback", "NanumGothic"};

// Characters that draw nothing of their own and are never replaced.
bool passes(char32_t c)
{
    if (c == u'\n' || c == u'\t' || c == u'\r' || QChar::isSpace(c))
        return true;
    if (c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF))
        return true;
    return QChar::category(c) == QChar::Other_Format;
}

class Coverage
{
public:
    Coverage()
    {
        registerShippedFonts();
        const QStringList known = QFontDatabase::families();
        for (const char *family : kFamilies) {
            if (!known.contains(QLatin1String(family)))
                continue;
            QFont font{QString::fromLatin1(family)};
            font.setPixelSize(12);
            // A family of that name exists; fromFont gives its own font, not a fallback.
            QRawFont raw = QRawFont::fromFont(font);
            if (raw.isValid())
                m_fonts.push_back(raw);
        }
    }

    bool covers(char32_t c)
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_known.constFind(c);
        if (found != m_known.constEnd())
            return *found;
        bool covered = false;
        for (const QRawFont &font : m_fonts) {
            if (font.supportsCharacter(c)) {
                covered = true;
                break;
            }
        }
        m_known.insert(c, covered);
        return covered;
    }

private:
    std::vector<QRawFont> m_fonts;
    QHash<char32_t, bool> m_known;
    QMutex m_mutex;
};

Coverage &coverage()
{
    static Coverage instance;
    return instance;
}

} // namespace

QStringList fallbackFamilies()
{
    QStringList families;
    for (const char *family : kFamilies)
        families << QLatin1String(family);
    return families;
}

QFont withFallbacks(QFont font, const QString &family)
{
    QStringList families = fallbackFamilies();
    families.removeAll(family);
    families.prepend(family);
    font.setFamilies(families);
    return font;
}

int registerShippedFonts()
{
    static const int added = [] {
        const QString program = QCoreApplication::applicationDirPath();
        int count = 0;
        for (const QString &folder :
             {program + QStringLiteral("/fonts"), program + QStringLiteral("/../share/trenov5x/fonts")}) {
            const QDir dir(folder);
            const QStringList files =
                dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name);
            for (const QString &file : files)
                count += QFontDatabase::addApplicationFont(dir.filePath(file)) >= 0 ? 1 : 0;
        }
        return count;
    }();
    return added;
}

QString drawableText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    Coverage &fonts = coverage();
    const auto codes = text.toUcs4();
    bool changed = false;
    for (const char32_t c : codes) {
        if (passes(c) || fonts.covers(c)) {
            out += QString::fromUcs4(&c, 1);
            continue;
        }
        out += QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
        changed = true;
    }
    return changed ? out : text;
}

} // namespace report
