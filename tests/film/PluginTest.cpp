// Loads every built run-time library and checks its entry points.
#include "QtPrinters.h"

#include "film/ExtDataLibrary.h"
#include "film/FilmParameterLibrary.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;

namespace {
// The folder is fixed when the test is compiled, so the libraries must already be built there when
// it runs.
const QString kPluginDir = QStringLiteral(KINETRA_PLUGIN_DIR);
}

TEST(Plugins, EveryEntryPointIsExported) {
    struct Plugin {
        QString file;
        std::vector<const char*> entryPoints;
    };
    // The first entry is a complete file name. The second is a bare library name, to which
    // QLibrary adds the platform's prefix and suffix while loading.
    const Plugin plugins[] = {
        {TFilmParameterLibrary::FileNameIn(kPluginDir),
         {"FPLoad", "FPGetStr", "FPGetDouble", "FPGetInt", "FPGetLayerCount", "FPGetLayer",
          "FPSetXCenterVector"}},
        {QDir(kPluginDir).filePath(TExtDataLibrary::LibraryName()),
         {"EDICreateHandle", "EDIFreeHandle", "EDIGetChannelCount", "EDIGetChannelInfo",
          "EDIGetChannelData", "EDIGetCourseCount", "EDIGetCourseData"}},
    };
    for (const Plugin& plugin : plugins) {
        QLibrary library(plugin.file);
        // A library that does not load ends the test here, since no name could be resolved in it.
        // A missing name is merely recorded, so one run lists all that are absent from that
        // library.
        ASSERT_TRUE(library.load()) << library.errorString().toStdString();
        for (const char* name : plugin.entryPoints)
            EXPECT_NE(library.resolve(name), nullptr) << name;
    }
}

TEST(Plugins, LoadersFindTheLibrariesWhereTheProgramLooks) {
    // A program folder with no library anywhere near it.
    QTemporaryDir nowhere;
    // The folder bin is never created, so nothing can be found in or beside it.
    const QString noProgram = QDir(nowhere.path()).filePath(QStringLiteral("bin"));

    // The film-parameter library lives in InstDir + "TAVO5/".
    QTemporaryDir instDir;
    ASSERT_TRUE(QDir(instDir.path()).mkpath(QStringLiteral("TAVO5")));
    // FileNameIn builds both the source and the target name, so the copy carries the name the
    // loader looks for.
    const QString installed =
        TFilmParameterLibrary::FileNameIn(QDir(instDir.path()).filePath(QStringLiteral("TAVO5")));
    ASSERT_TRUE(QFile::copy(TFilmParameterLibrary::FileNameIn(kPluginDir), installed));
    TFilmParameterLibrary& parameters = TFilmParameterLibrary::Instance();
    EXPECT_TRUE(LoadFilmParameterLibrary(instDir.path(), noProgram));
    EXPECT_TRUE(parameters.IsLoaded());
    // Loading from a folder that does not exist must fail and also drop the library loaded just
    // before: IsLoaded goes from true to false.
    const QString noInstDir = QDir(instDir.path()).filePath(QStringLiteral("none"));
    EXPECT_FALSE(LoadFilmParameterLibrary(noInstDir, noProgram));
    EXPECT_FALSE(parameters.IsLoaded());
    // The variable names a folder, not a file. Both arguments are those that have just failed, so
    // success can come from the variable alone. It holds for the whole process and is removed
    // again, which the EXPECT above the removal does not prevent when it fails.
    qputenv("KINETRA_FILMPARAMETER_LIBRARY", kPluginDir.toLocal8Bit());
    EXPECT_TRUE(LoadFilmParameterLibrary(noInstDir, noProgram));
    qunsetenv("KINETRA_FILMPARAMETER_LIBRARY");

    // The external-data library: not on the search path of this test.
    EXPECT_FALSE(LoadExtDataLibrary(noProgram));
    EXPECT_FALSE(TExtDataLibrary::Instance().IsLoaded());
}

// #12: without InstDir and without any variable, both libraries are found where the program's
// own build or installation puts them.
TEST(Plugins, LoadersFindTheLibrariesOfTheProgramsOwnFolders) {
    // The build tree: build/bin and build/lib.
    const QString buildBin = QDir(kPluginDir).filePath(QStringLiteral("../bin"));
    EXPECT_TRUE(LoadFilmParameterLibrary(QStringLiteral("/nonexistent/"), buildBin));
    EXPECT_TRUE(LoadExtDataLibrary(buildBin));

    // An installation (prefix/bin, prefix/lib/kinetra), and the libraries beside the program.
    QTemporaryDir prefix;
    const QDir root(prefix.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("installed/bin")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("installed/lib/kinetra")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("beside")));
    // QFile::copy needs the real file name, so the prefix and suffix that QLibrary would add are
    // spelled out here. This ties the test to platforms with lib*.so names.
    const QString extData =
        QStringLiteral("lib") + TExtDataLibrary::LibraryName() + QStringLiteral(".so");
    // Nothing is copied into installed/bin, so a program there has to reach over to
    // ../lib/kinetra, while one in beside finds both files in its own folder.
    for (const QString& folder : {root.filePath(QStringLiteral("installed/lib/kinetra")),
                                  root.filePath(QStringLiteral("beside"))}) {
        ASSERT_TRUE(QFile::copy(TFilmParameterLibrary::FileNameIn(kPluginDir),
                                TFilmParameterLibrary::FileNameIn(folder)));
        ASSERT_TRUE(
            QFile::copy(QDir(kPluginDir).filePath(extData), QDir(folder).filePath(extData)));
    }
    for (const QString& program : {root.filePath(QStringLiteral("installed/bin")),
                                   root.filePath(QStringLiteral("beside"))}) {
        SCOPED_TRACE(program.toStdString());
        // Both libraries are held by process-wide instances. Unloading them first makes each round
        // start with nothing loaded, so a library left from the build tree or the previous round
        // cannot pass for a new find.
        TFilmParameterLibrary::Instance().Unload();
        TExtDataLibrary::Instance().Unload();
        EXPECT_TRUE(LoadFilmParameterLibrary(QString(), program));
        EXPECT_TRUE(LoadExtDataLibrary(program));
    }
    // Unload while the copies still exist: the temporary folder is deleted when prefix goes out of
    // scope. Later tests also start with nothing loaded.
    TFilmParameterLibrary::Instance().Unload();
    TExtDataLibrary::Instance().Unload();
}
