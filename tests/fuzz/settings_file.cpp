// The display-settings file the viewer loads by itself from beside a film: any bytes are loaded
// onto the canvas of a small film, which then draws a step.
#include "FuzzInput.h"
#include "SmallFilm.h"

#include "picture/FilmCanvas.h"

#include <QGuiApplication>

#include <exception>
#include <memory>

using namespace kinetra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<TFilmCanvas> canvas = [] {
        // Text needs fonts, and fonts an application.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_settings_file";
        static char* argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv);
        const QString path = WriteFuzzInput(QStringLiteral("wall.fid"), nullptr, 0);
        WriteFIDFile(path, SmallFuzzFilm());
        return TFilmCanvas::CreateFromFile(path);
    }();
    const QString kfg = WriteFuzzInput(QStringLiteral("wall.kfg"), data, size);
    try {
        canvas->LoadFilmProperties(kfg);
        canvas->Resize(320, 240);
        canvas->Source->Next();
        canvas->Resize(321, 200);
    } catch (const std::exception&) {
    }
    return 0;
}
