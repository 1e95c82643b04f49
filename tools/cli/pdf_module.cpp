/*
 * Finds and loads the separate PDF module only when the command line asks for a PDF sheet.
 * asksForPdfSheet decides this from the raw argv, before any application object exists.
 * loadPdfModule searches beside the program, in its lib/ folder, then in the built-in module
 * folder. It keeps the first result, success or error, in a single process-wide record. pdfModule
 * hands that record back later without loading again.
 */
#include "pdf_module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <iterator>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif
#include <QStringList>

namespace cli {

namespace {

// A function-local static, so the record is created on first use and shared by loadPdfModule and
// pdfModule.
LoadedPdfModule &loaded()
{
    static LoadedPdfModule module;
    return module;
}

// Prefers the real path of the running executable and falls back to argv[0] when that path cannot
// be found.
QString programFolder(const char *argv0)
{
#ifdef Q_OS_WIN
    wchar_t path[32768];
    // A result equal to the buffer size means the path was cut off; it is then treated as unknown
    // and argv[0] is used.
    const DWORD length = GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
    const QString self = length > 0 && length < std::size(path)
                             ? QDir::fromNativeSeparators(QString::fromWCharArray(path, length))
                             : QString();
#else
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
#endif
    if (!self.isEmpty())
        return QFileInfo(self).absolutePath();
    return QFileInfo(QFile::decodeName(argv0)).absolutePath();
}

} // namespace

// True only when "report" is the first argument and some later argument is exactly --pdf or starts
// with --pdf=. For example, "report --pdf=a.pdf" is true, while "--pdfx" or "check --pdf" is
// false.
bool asksForPdfSheet(int argc, char **argv)
{
    if (argc < 2 || qstrcmp(argv[1], "report") != 0)
        return false;
    for (int i = 2; i < argc; ++i) {
        if (qstrcmp(argv[i], "--pdf") == 0 || qstrncmp(argv[i], "--pdf=", 6) == 0)
            return true;
    }
    return false;
}

const LoadedPdfModule &loadPdfModule(const char *argv0)
{
    LoadedPdfModule &result = loaded();
    // A stored module or a stored error ends the work, so the search and loading run at most once
    // per process.
    if (result.module || !result.error.isEmpty())
        return result;
    const QDir folder(programFolder(argv0));
    const QString file = QString::fromLatin1(report::kPdfModuleFile);
    // Searched in this order: the program folder, its lib/ folder, then the build-time module
    // folder, taken relative to the program folder.
    const QStringList places = {
        folder.filePath(file), folder.filePath(QStringLiteral("lib/") + file),
        QDir::cleanPath(folder.filePath(QStringLiteral(TRENOV5X_PDF_MODULE_DIR "/") + file))};
    for (const QString &path : places) {
        // Only the first place that holds a file is tried. A failure there is final and the later
        // places are not consulted.
        if (!QFileInfo(path).isFile())
            continue;
        QLibrary library(path);
        // resolve loads the library if needed. A null entry means either the load or the symbol
        // lookup failed, and errorString tells which.
        const auto entry = reinterpret_cast<report::PdfModuleEntry>(library.resolve(report::kPdfModuleEntry));
        if (!entry) {
            result.error = QDir::toNativeSeparators(path) + QStringLiteral(": ") + library.errorString();
            return result;
        }
        const report::PdfModule *module = entry();
        // A module built for another ABI number is refused even though it loaded.
        if (!module || module->abi != report::kPdfModuleAbi) {
            result.error =
                QDir::toNativeSeparators(path) +
                QStringLiteral(": belongs to another version of trenov5x-cli; reinstall the program");
            return result;
        }
        // The library stays loaded: QLibrary unloads only when asked.
        result.module = module;
        return result;
    }
    // Reached only when no place held a file; the error lists every path searched.
    QStringList shown;
    for (const QString &path : places)
        shown << QDir::toNativeSeparators(path);
    result.error = QStringLiteral("not found in ") + shown.join(QStringLiteral(", "));
    return result;
}

// Returns the cached record without trying to load.
const LoadedPdfModule &pdfModule()
{
    return loaded();
}

} // namespace cli
