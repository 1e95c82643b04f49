// The comparison of two configurations: the input is two Configuration.xml
// texts separated by a NUL byte (one that does not load stays the new
// configuration). A configuration compared with itself differs nowhere,
// and comparing both ways finds differences in the same places.
#include "app/ConfigurationCompare.h"
#include "config/ConfigurationFile.h"
#include "lang/LanguageTexts.h"

#include <algorithm>
#include <tuple>

namespace {

config::Configuration loaded(const QByteArray &bytes)
{
    config::Configuration c;
    c.setNewDefaults();
    config::loadConfigurationBytes(bytes, QStringLiteral("f.xml"), c);
    return c;
}

QList<std::tuple<int, int, int>> places(const QList<app::Difference> &differences)
{
    QList<std::tuple<int, int, int>> out;
    for (const app::Difference &d : differences)
        out.append({int(d.place), d.index, d.table});
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const lang::LanguageTexts texts;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = bytes.indexOf('\0');
    const config::Configuration a = loaded(split < 0 ? bytes : bytes.left(split));
    const config::Configuration b = split < 0 ? a : loaded(bytes.mid(split + 1));
    if (!app::compareConfigurations(a, a, texts).isEmpty() ||
        !app::compareConfigurations(b, b, texts).isEmpty())
        __builtin_trap();
    const QList<app::Difference> forth = app::compareConfigurations(a, b, texts);
    const QList<app::Difference> back = app::compareConfigurations(b, a, texts);
    if (places(forth) != places(back))
        __builtin_trap();
    return 0;
}
