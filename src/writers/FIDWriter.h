#pragma once

#include "writers/FileBytes.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace kinetra {

// One layer record of a FID film: what the viewer reads, and the material tables it reads past.
struct FIDMaterial {
    QString Name; // written as Latin-1
    std::uint32_t Color = 0x00808080;
    float BulkDensity = 1000; // kg/m³
    std::array<std::int32_t, 3> Unused = {0, 0, 0};
    std::vector<std::array<float, 3>> Table1;                // rows of 12 bytes
    std::array<std::vector<std::array<float, 2>>, 4> Tables; // tables 2 to 5, rows of 8 bytes
};

// A FID film described field by field; WriteFIDFile lays it out byte for byte.
struct FIDFilm {
    QByteArray Identification = QByteArrayLiteral("@TAVO-SOFT:TAVOSIMULATION VERSION:3.3.4");
    QString FirstText;
    QString Title;
    QString Location;
    std::vector<float> Boundaries;           // m from surface 1, G entries
    std::vector<std::int32_t> ElementLayers; // 1-based layer of each element, G - 1 entries
    std::vector<FIDMaterial> Materials;      // one per layer
    // The optional block after the header: six arrays of K bytes each, written when present.
    bool HasOptionalBlock = false;
    std::array<QByteArray, 6> OptionalBlock;
    double TotalHours = 0; // hour 0 to the last step
    double StartDate = 0;  // days since 1899-12-30
    // Bytes between the header fields and the first record, counted in the header length.
    int HeaderPadding = 0;
    // Steps in the record layout, which is the Values layout: 16 header values, temperature,
    // water content and humidity per element, heat and moisture flux per interface.
    std::vector<std::vector<float>> Steps;
    // Long films without holding them: after Steps, GeneratedSteps more records are made one at
    // a time (the vector comes sized and zeroed).
    int GeneratedSteps = 0;
    std::function<void(int step, std::vector<float>& values)> StepGenerator;

    struct Layer {
        QString name;
        double thicknessCm;
        int elements;
        float bulkDensity = 1000;
        std::uint32_t color = 0x00808080;
    };
    // Equal elements per layer: boundaries, element layers and materials.
    void SetLayers(const std::vector<Layer>& layers);
    // A step at `hours` with uniform element values; the other values 0.
    std::vector<float>& AddStep(double hours, float temperature = 20, float water = 10,
                                float humidity = 50);

    int ElementCount() const { return int(Boundaries.size()) - 1; }
    int LayerCount() const { return int(Materials.size()); }
    int ValueCount() const { return 16 + 3 * ElementCount() + 2 * (LayerCount() + 1); }
    std::int64_t RecordSize() const { return 4 * std::int64_t(ValueCount()); }
};

// Where the fields landed, for tests that damage a film.
struct FIDLayout {
    std::int64_t HeaderStart = 0; // H0
    std::int64_t HeaderLength = 0;
    std::int64_t TextLengths = 0;
    std::int64_t Location = 0;
    std::int64_t BoundaryCount = 0;
    std::int64_t ElementLayers = 0;
    std::int64_t LayerCount = 0;
    std::vector<std::int64_t> NameLengths;                // per layer record
    std::vector<std::array<std::int64_t, 5>> TableCounts; // per layer record
    std::int64_t OptionalBlock = -1;
    std::int64_t TotalHours = 0;
    std::int64_t StartDate = 0;
    std::int64_t FirstRecord = 0;
    std::int64_t RecordSize = 0;
};

// The identification and header, with the layout of the whole file.
QByteArray EncodeFIDHeader(const FIDFilm& film, FIDLayout* layout = nullptr);
// One step record; throws std::runtime_error when `values` has the wrong number of values.
QByteArray EncodeFIDRecord(const FIDFilm& film, const std::vector<float>& values);
// The whole film in memory (Steps and generated steps).
QByteArray EncodeFIDFile(const FIDFilm& film, FIDLayout* layout = nullptr);
// Writes the film, streaming the steps. Throws std::runtime_error when the file cannot be
// written or a step has the wrong number of values.
void WriteFIDFile(const QString& path, const FIDFilm& film, FIDLayout* layout = nullptr);

// Overwrites bytes of a film (little-endian values), for damaged-file tests.
template <typename T> void PatchValue(QByteArray& bytes, std::int64_t offset, T value) {
    QByteArray raw(sizeof(T), Qt::Uninitialized);
    qToLittleEndian(value, raw.data());
    bytes.replace(offset, sizeof(T), raw);
}

} // namespace kinetra
