/*
 * Finds the film-parameter library, binds its entry points and keeps them in one shared instance.
 * LoadFilmParameterLibrary tries the candidate places in order and hands each file to Load, which
 * stops the search on success. Loading is all or nothing: either the seven pointers are set and
 * IsLoaded() is true, or they are all null. Check IsLoaded() before calling through a pointer.
 */
#include "film/FilmParameterLibrary.h"

#include "common/FileLookup.h"
#include "film/ProgramLibraryFolders.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace kinetra {

namespace {
const QString kLibraryName = QStringLiteral("RER_Filmparameter");
}

TFilmParameterLibrary& TFilmParameterLibrary::Instance() {
    // Built on the first call and kept until the program ends, so every caller shares the same
    // entry points.
    static TFilmParameterLibrary library;
    return library;
}

QString TFilmParameterLibrary::FileNameIn(const QString& folder) {
#if defined(Q_OS_WIN)
    return QDir(folder).filePath(kLibraryName + u".dll");
#elif defined(Q_OS_MACOS)
    return QDir(folder).filePath(QStringLiteral("lib") + kLibraryName + QStringLiteral(".dylib"));
#else
    return QDir(folder).filePath(QStringLiteral("lib") + kLibraryName + QStringLiteral(".so"));
#endif
}

bool TFilmParameterLibrary::Load(const QString& fileName) {
    // Dropping the previous library first means that a failed load leaves the instance empty, not
    // still bound to the old file.
    Unload();
    m_library.setFileName(fileName);
    if (!m_library.load())
        return false;
    FPLoad = reinterpret_cast<KFP_Load>(m_library.resolve("FPLoad"));
    FPGetStr = reinterpret_cast<KFP_GetStr>(m_library.resolve("FPGetStr"));
    FPGetDouble = reinterpret_cast<KFP_GetDouble>(m_library.resolve("FPGetDouble"));
    FPGetInt = reinterpret_cast<KFP_GetInt>(m_library.resolve("FPGetInt"));
    FPGetLayerCount = reinterpret_cast<KFP_GetLayerCount>(m_library.resolve("FPGetLayerCount"));
    FPGetLayer = reinterpret_cast<KFP_GetLayer>(m_library.resolve("FPGetLayer"));
    FPSetXCenterVector =
        reinterpret_cast<KFP_SetXCenterVector>(m_library.resolve("FPSetXCenterVector"));
    // resolve() gives null for a symbol it can't find, so one missing name makes the whole library
    // count as absent.
    m_loaded = FPLoad && FPGetStr && FPGetDouble && FPGetInt && FPGetLayerCount && FPGetLayer &&
               FPSetXCenterVector;
    if (!m_loaded)
        Unload();
    return m_loaded;
}

bool TFilmParameterLibrary::UseLinked(KFP_Load load, KFP_GetStr getStr, KFP_GetDouble getDouble,
                                      KFP_GetInt getInt, KFP_GetLayerCount getLayerCount,
                                      KFP_GetLayer getLayer,
                                      KFP_SetXCenterVector setXCenterVector) {
    // Releases a library file loaded earlier, since its entry points are about to be replaced.
    Unload();
    FPLoad = load;
    FPGetStr = getStr;
    FPGetDouble = getDouble;
    FPGetInt = getInt;
    FPGetLayerCount = getLayerCount;
    FPGetLayer = getLayer;
    FPSetXCenterVector = setXCenterVector;
    m_loaded =
        load && getStr && getDouble && getInt && getLayerCount && getLayer && setXCenterVector;
    // No library file is loaded at this point, so clearing the pointers is enough.
    if (!m_loaded)
        clearEntryPoints();
    return m_loaded;
}

void TFilmParameterLibrary::Unload() {
    // The pointers lead into the library's code and must not outlive it. After UseLinked there is
    // no file to unload, hence the isLoaded() test.
    clearEntryPoints();
    m_loaded = false;
    if (m_library.isLoaded())
        m_library.unload();
}

void TFilmParameterLibrary::clearEntryPoints() {
    FPLoad = nullptr;
    FPGetStr = nullptr;
    FPGetDouble = nullptr;
    FPGetInt = nullptr;
    FPGetLayerCount = nullptr;
    FPGetLayer = nullptr;
    FPSetXCenterVector = nullptr;
}

bool LoadFilmParameterLibrary(const QString& instDir, const QString& programFolder) {
    TFilmParameterLibrary& library = TFilmParameterLibrary::Instance();
    const QString overridden = qEnvironmentVariable("KINETRA_FILMPARAMETER_LIBRARY");
    // A failure here returns false without trying the other folders. A path that is not an
    // existing folder is taken as the library file itself.
    if (!overridden.isEmpty())
        return library.Load(QFileInfo(overridden).isDir()
                                ? TFilmParameterLibrary::FileNameIn(overridden)
                                : overridden);
    // Where the simulation suite installs it.
    if (library.Load(
            TFilmParameterLibrary::FileNameIn(InInstallFolder(instDir, QStringLiteral("TAVO5")))))
        return true;
    // Our own build of it, installed with the program or beside it in the build tree.
    for (const QString& folder : ProgramLibraryFolders(programFolder))
        if (library.Load(TFilmParameterLibrary::FileNameIn(folder)))
            return true;
    // Each failed attempt has already cleared the instance, so it is left empty here.
    return false;
}

bool LoadFilmParameterLibrary(const SettingsStore& store) {
    // A missing setting becomes an empty install folder instead of ending the search, so the
    // program's own folders still get their turn.
    return LoadFilmParameterLibrary(
        store
            .readMachineString(QStringLiteral("Software\\ORB-Software\\TAVO5"),
                               QStringLiteral("InstDir"))
            .value_or(QString()));
}

} // namespace kinetra
