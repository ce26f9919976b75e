#pragma once

#include "film/FilmParameterAbi.h"

#include <QLibrary>
#include <QString>

namespace kinetra {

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

// Loads the process-wide film-parameter library from `instDir` + "TAVO5/". The environment
// variable KINETRA_FILMPARAMETER_LIBRARY, when set, names the library file or its folder instead.
bool LoadFilmParameterLibrary(const QString& instDir);

} // namespace kinetra
