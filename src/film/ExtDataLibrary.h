#pragma once

#include "film/ExtDataAbi.h"

#include <QLibrary>
#include <QString>

namespace kinetra {

// The external-data library, loaded once at start. It is usable only when the library and all
// seven entry points were found; otherwise every film simply has no external data. One
// process-wide instance; used on the GUI thread only.
class TExtDataLibrary {
public:
    static TExtDataLibrary& Instance();

    // "ExtDataImport": the name the library is looked up by.
    static QString LibraryName();

    // Loads the library from `fileName` (a path, or a bare name for the library search path);
    // true when it and all seven entry points were found. A failure is silent.
    bool Load(const QString& fileName);
    void Unload();
    bool IsLoaded() const { return m_loaded; }

    KEDI_CreateHandle EDICreateHandle = nullptr;
    KEDI_FreeHandle EDIFreeHandle = nullptr;
    KEDI_GetChannelCount EDIGetChannelCount = nullptr;
    KEDI_GetChannelInfo EDIGetChannelInfo = nullptr;
    KEDI_GetChannelData EDIGetChannelData = nullptr;
    KEDI_GetCourseCount EDIGetCourseCount = nullptr;
    KEDI_GetCourseData EDIGetCourseData = nullptr;

private:
    void clearEntryPoints();

    QLibrary m_library;
    bool m_loaded = false;
};

// Loads the process-wide external-data library by name from the library search path, else from
// the program's own library folders (ProgramLibraryFolders(programFolder): beside the program,
// then ../lib/kinetra and ../lib relative to it). A failure is silent.
bool LoadExtDataLibrary(const QString& programFolder = {});

} // namespace kinetra
