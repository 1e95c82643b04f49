// A table's CSV file as an import reads it: any bytes are refused or read,
// never a crash or a flood of memory, and what is read writes and reads
// back as the same rows.
#include "app/TableCatalog.h"
#include "app/TableCsv.h"
#include "lang/LanguageTexts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const lang::LanguageTexts texts;
    if (size == 0)
        return 0;
    // The first byte chooses the table (its columns are other captions).
    const int table = data[0] % int(app::tableNames().size());
    const QStringList header = app::tableHeader(table, texts);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const app::CsvTable read = app::readTableCsv(bytes, {header});
    if (!read.ok()) {
        if (!read.rows.isEmpty() || read.line < 1)
            __builtin_trap(); // a refused file brings rows in, or names no line
        return 0;
    }
    const app::CsvTable again = app::readTableCsv(app::writeTableCsv(header, read.rows), {header});
    if (!again.ok() || again.rows != read.rows)
        __builtin_trap();
    return 0;
}
