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
const QString kPluginDir = QStringLiteral(KINETRA_PLUGIN_DIR);
}

TEST(Plugins, EveryEntryPointIsExported) {
    struct Plugin {
        QString file;
        std::vector<const char*> entryPoints;
    };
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
        ASSERT_TRUE(library.load()) << library.errorString().toStdString();
        for (const char* name : plugin.entryPoints)
            EXPECT_NE(library.resolve(name), nullptr) << name;
    }
}

TEST(Plugins, LoadersFindTheLibrariesWhereTheProgramLooks) {
    // The film-parameter library lives in InstDir + "TAVO5/".
    QTemporaryDir instDir;
    ASSERT_TRUE(QDir(instDir.path()).mkpath(QStringLiteral("TAVO5")));
    const QString installed =
        TFilmParameterLibrary::FileNameIn(QDir(instDir.path()).filePath(QStringLiteral("TAVO5")));
    ASSERT_TRUE(QFile::copy(TFilmParameterLibrary::FileNameIn(kPluginDir), installed));
    TFilmParameterLibrary& parameters = TFilmParameterLibrary::Instance();
    EXPECT_TRUE(LoadFilmParameterLibrary(instDir.path()));
    EXPECT_TRUE(parameters.IsLoaded());
    EXPECT_FALSE(LoadFilmParameterLibrary(QDir(instDir.path()).filePath(QStringLiteral("none"))));
    EXPECT_FALSE(parameters.IsLoaded());
    qputenv("KINETRA_FILMPARAMETER_LIBRARY", kPluginDir.toLocal8Bit());
    EXPECT_TRUE(LoadFilmParameterLibrary(QDir(instDir.path()).filePath(QStringLiteral("none"))));
    qunsetenv("KINETRA_FILMPARAMETER_LIBRARY");

    // The external-data library: the program's own library folder, beside its bin folder.
    EXPECT_TRUE(LoadExtDataLibrary(QDir(kPluginDir).filePath(QStringLiteral("../bin"))));
    EXPECT_TRUE(TExtDataLibrary::Instance().IsLoaded());
    EXPECT_FALSE(LoadExtDataLibrary(instDir.path()));
    EXPECT_FALSE(TExtDataLibrary::Instance().IsLoaded());
}
