// Opens arbitrary bytes as a FID film and moves through it: no crash, hang or unjustified
// allocation may follow from any input.
//
// An input whose first byte is odd describes a well-formed film (shape from the next bytes) and
// damages it with the rest, read as (offset, value) pairs, so that the fuzzer gets past the
// identification and the header length at once; other inputs are taken as the file itself.
#include "writers/FIDWriter.h"

#include "film/FIDFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

using kinetra::FIDFilm;

QByteArray damagedFilm(const std::uint8_t* data, std::size_t size) {
    const auto byte = [&](std::size_t k) { return k < size ? data[k] : std::uint8_t(0); };
    FIDFilm film;
    std::vector<FIDFilm::Layer> layers;
    for (int k = 0; k < 1 + byte(1) % 3; ++k)
        layers.push_back({QStringLiteral("L"), 1.0 + k, 1 + byte(2 + k) % 4});
    film.SetLayers(layers);
    film.Materials[0].Table1.resize(byte(5) % 3);
    film.Materials.back().Tables[byte(6) % 4].resize(byte(7) % 3);
    film.HasOptionalBlock = byte(8) & 1;
    film.OptionalBlock.fill(QByteArray(byte(8) % 7, 'b'));
    const int steps = byte(9) % 6;
    for (int k = 0; k < steps; ++k)
        film.AddStep(k * (byte(10) % 3));
    film.TotalHours = byte(11) % 8;
    film.StartDate = 37000 + byte(12);
    QByteArray bytes = EncodeFIDFile(film);
    for (std::size_t k = 13; k + 2 < size; k += 3) {
        const int offset = (data[k] | data[k + 1] << 8) % (bytes.size() + 1);
        if (offset == bytes.size())
            bytes.chop(data[k + 2]);
        else
            bytes[offset] = char(data[k + 2]);
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("input.fid"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        if (size > 0 && (data[0] & 1))
            file.write(damagedFilm(data, size));
        else
            file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    kinetra::TFIDFile film(nullptr, path);
    if (!film.Valid)
        return 0;
    // Bounded by the record count, so a film whose limits never come still ends here.
    for (int k = 0; k <= film.LastStep + 1 && !film.AtLimit(false); ++k)
        film.Next();
    for (int k = 0; k <= film.LastStep + 1 && !film.AtLimit(true); ++k)
        film.Previous();
    const double start = film.ShownStartDate();
    for (double date : {start, start + film.TotalHours / 48, film.EndDate(), start - 1, 2e10})
        film.SeekDate(date);
    film.Progress();
    film.CurrentDate();
    film.First();
    return 0;
}
