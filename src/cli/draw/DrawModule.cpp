// What loading the module of the drawing commands sets up: they run in a QGuiApplication (text
// needs its fonts) with the run-time libraries for FEX films and measured data loaded.
#include "cli/CliApp.h"
#include "film/ExtDataLibrary.h"
#include "film/FilmParameterLibrary.h"
#include "platform/SettingsStore.h"

#include <QGuiApplication>

namespace kinetra {

namespace {

std::unique_ptr<QCoreApplication> makeGuiApplication(int& argc, char** argv) {
    auto application = std::make_unique<QGuiApplication>(argc, argv);
    LoadFilmParameterLibrary(SettingsStore());
    LoadExtDataLibrary();
    return application;
}

const bool kMakerSet = (SetCliApplicationMaker(makeGuiApplication), true);

} // namespace

} // namespace kinetra
