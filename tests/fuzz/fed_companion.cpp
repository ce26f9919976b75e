// The ".fed" companion file beside a FEX film: its lines name the location and the layers'
// colours and densities. Any bytes open beside a small valid film, which then plays.
#include "FuzzInput.h"
#include "LinkedFilmParameters.h"

#include "film/FEXFile.h"
#include "writers/FEXWriter.h"

#include <exception>

using namespace kinetra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString film = [] {
        UseLinkedFilmParameters();
        FEXFilm fex;
        fex.layers = {{QStringLiteral("A"), 2, 2}, {QStringLiteral("B"), 4, 3}};
        fex.addStep(0);
        fex.addStep(1);
        const QString path = WriteFuzzInput(QStringLiteral("wall.fex"), nullptr, 0);
        WriteFEXFilm(path, fex);
        return path;
    }();
    WriteFuzzInput(QStringLiteral("wall.fed"), data, size);
    try {
        TFEXFile fex(nullptr, film);
        if (fex.Valid)
            fex.Next();
    } catch (const std::exception&) {
    }
    return 0;
}
