/*
 * Binds a shared library at run time and exposes its functions as pointers in one process-wide
 * object. LoadExtDataLibrary tries the bare name first and then each program folder, stopping at
 * the first Load that succeeds. Load and Unload keep one rule: when either returns, the entry
 * points are all set and IsLoaded is true, or all are null and it is false.
 */
#include "film/ExtDataLibrary.h"

#include "film/ProgramLibraryFolders.h"

#include <QDir>

namespace kinetra {

TExtDataLibrary& TExtDataLibrary::Instance() {
    static TExtDataLibrary library;
    return library;
}

QString TExtDataLibrary::LibraryName() {
    return QStringLiteral("ExtDataImport");
}

bool TExtDataLibrary::Load(const QString& fileName) {
    // Drops an earlier library first, so a failed load cannot leave its pointers behind.
    Unload();
    m_library.setFileName(fileName);
    if (!m_library.load())
        return false;
    const auto resolve = [&](const char* name) { return m_library.resolve(name); };
    EDICreateHandle = reinterpret_cast<KEDI_CreateHandle>(resolve("EDICreateHandle"));
    EDIFreeHandle = reinterpret_cast<KEDI_FreeHandle>(resolve("EDIFreeHandle"));
    EDIGetChannelCount = reinterpret_cast<KEDI_GetChannelCount>(resolve("EDIGetChannelCount"));
    EDIGetChannelInfo = reinterpret_cast<KEDI_GetChannelInfo>(resolve("EDIGetChannelInfo"));
    EDIGetChannelData = reinterpret_cast<KEDI_GetChannelData>(resolve("EDIGetChannelData"));
    EDIGetCourseCount = reinterpret_cast<KEDI_GetCourseCount>(resolve("EDIGetCourseCount"));
    EDIGetCourseData = reinterpret_cast<KEDI_GetCourseData>(resolve("EDIGetCourseData"));
    // One missing symbol rejects the whole library, so callers can test IsLoaded instead of each
    // pointer.
    m_loaded = EDICreateHandle && EDIFreeHandle && EDIGetChannelCount && EDIGetChannelInfo &&
               EDIGetChannelData && EDIGetCourseCount && EDIGetCourseData;
    if (!m_loaded)
        Unload();
    return m_loaded;
}

void TExtDataLibrary::Unload() {
    // Cleared before the unload, after which the old addresses would point into unmapped code.
    clearEntryPoints();
    m_loaded = false;
    if (m_library.isLoaded())
        m_library.unload();
}

void TExtDataLibrary::clearEntryPoints() {
    EDICreateHandle = nullptr;
    EDIFreeHandle = nullptr;
    EDIGetChannelCount = nullptr;
    EDIGetChannelInfo = nullptr;
    EDIGetChannelData = nullptr;
    EDIGetCourseCount = nullptr;
    EDIGetCourseData = nullptr;
}

bool LoadExtDataLibrary(const QString& programFolder) {
    TExtDataLibrary& library = TExtDataLibrary::Instance();
    if (library.Load(TExtDataLibrary::LibraryName()))
        return true;
    for (const QString& folder : ProgramLibraryFolders(programFolder))
        if (library.Load(QDir(folder).filePath(TExtDataLibrary::LibraryName())))
            return true;
    return false;
}

} // namespace kinetra
