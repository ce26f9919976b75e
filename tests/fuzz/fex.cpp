// Feeds damaged FEX films to the reader, with our film-parameter library linked in, then plays and
// seeks the film. The input is laid over a small valid film (XOR, so zeros leave it intact; longer
// inputs append), so that the fuzzer reaches the parameter block and the records soon. Cut films
// are a unit test.
#include "FuzzInput.h"
#include "LinkedFilmParameters.h"
#include "writers/FEXWriter.h"

#include "film/FEXFile.h"
#include "film/FilmParameterLibrary.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kinetra;
    static const bool linked = UseLinkedFilmParameters();
    (void)linked;
    static const QByteArray valid = [] {
        FEXFilm film;
        film.layers = {{QStringLiteral("A"), 2, 2}, {QStringLiteral("B"), 4, 3}};
        film.addStep(0);
        film.addStep(0.5f).rain1 = 1;
        film.addStep(2);
        return FEXFileBytes(film);
    }();
    QByteArray bytes = valid;
    for (qsizetype i = 0; i < qsizetype(size); ++i) {
        if (i < bytes.size())
            bytes[i] = char(bytes[i] ^ data[i]);
        else
            bytes.append(char(data[i]));
    }
    // In a folder of its own: the reader looks for the companion ".fed" file without regard to
    // case, which lists the film's folder, and in the shared temporary folder that was hundreds
    // of names per input, each allocation remembered by the sanitizer with its stack.
    const QString path = WriteFuzzInput(QStringLiteral("film.fex"),
                                        reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                        std::size_t(bytes.size()));
    if (path.isEmpty())
        return 0;
    try {
        TFEXFile film(nullptr, path);
        if (!film.Valid)
            return 0;
        for (int i = 0; i < 64 && !film.AtLimit(false); ++i)
            film.Next();
        film.Previous();
        film.SeekDate(film.StartDate);
        film.SeekDate(film.EndDate());
        film.SeekDate(film.StartDate + 0.5);
    } catch (const std::exception&) {
    }
    return 0;
}
