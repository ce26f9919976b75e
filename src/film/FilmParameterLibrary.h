#pragma once

#include "film/FilmParameterAbi.h"

#include <QLibrary>
#include <QString>

namespace kinetra {

class SettingsStore;

// The film-parameter library, loaded once at start and needed only to open FEX films. It is
// usable only when the library and all seven entry points were found; otherwise it counts as
// absent. One process-wide instance; used on the GUI thread only.
class TFilmParameterLibrary {
public:
    static TFilmParameterLibrary& Instance();

    // The platform's file name of the library in `folder`, e.g. "folder/libRER_Filmparameter.so".
    static QString FileNameIn(const QString& folder);

    // Loads the library file; true when it and all seven entry points were found. A failure is
    // silent and leaves the library absent.
    bool Load(const QString& fileName);
    void Unload();
    // Uses entry points linked into the program instead of a library file (the fuzzer does); all
    // seven must be given.
    bool UseLinked(KFP_Load load, KFP_GetStr getStr, KFP_GetDouble getDouble, KFP_GetInt getInt,
                   KFP_GetLayerCount getLayerCount, KFP_GetLayer getLayer,
                   KFP_SetXCenterVector setXCenterVector);
    bool IsLoaded() const { return m_loaded; }

    KFP_Load FPLoad = nullptr;
    KFP_GetStr FPGetStr = nullptr;
    KFP_GetDouble FPGetDouble = nullptr;
    KFP_GetInt FPGetInt = nullptr;
    KFP_GetLayerCount FPGetLayerCount = nullptr;
    KFP_GetLayer FPGetLayer = nullptr;
    KFP_SetXCenterVector FPSetXCenterVector = nullptr;

private:
    void clearEntryPoints();

    QLibrary m_library;
    bool m_loaded = false;
};

// Loads the process-wide film-parameter library from `instDir` + "TAVO5/", else from the
// program's own library folders (ProgramLibraryFolders(programFolder): beside the program, then
// ../lib/kinetra and ../lib relative to it). The environment variable
// KINETRA_FILMPARAMETER_LIBRARY, when set, names the library file or its folder instead and is
// the only place tried. True when a library with all seven entry points was loaded; a failure is
// silent.
bool LoadFilmParameterLibrary(const QString& instDir, const QString& programFolder = {});
// The same with `InstDir` of the machine key "Software\ORB-Software\TAVO5".
bool LoadFilmParameterLibrary(const SettingsStore& store);

} // namespace kinetra
