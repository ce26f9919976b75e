#pragma once

#include "writers/FileBytes.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace kinetra {

// A FEX film to be written: its parameter block (the layout our film-parameter library reads,
// docs/filmparameter-library.md) and its step records.
struct FEXFilm {
    struct Layer {
        QString name;
        double thicknessCm = 1;
        int elements = 1;
        double bulkDensity = 1000;        // kg/m³
        std::uint32_t color = 0x00808080; // 0x00BBGGRR
    };
    struct Step {
        float hours = 0;
        float radiation1 = 0;      // W/m²
        float rain1 = 0;           // amount during the step
        float airTemperature1 = 0; // °C
        float airTemperature2 = 20;
        float humidity1 = 80; // %
        float humidity2 = 50;
        std::vector<float> elements; // temperature, water content, humidity per element (3n)
        std::vector<float>
            fluxes; // heat and moisture flux per interface (2(L + 1)); zeros if empty
    };

    QString title = QStringLiteral("Test film");
    // Texts 10 .. 22: temperature, water content, humidity, vapour pressure (min, max, step),
    // then the position step.
    std::array<QString, 13> scaleTexts = {
        QStringLiteral("-20"), QStringLiteral("40"), QStringLiteral("10"), QStringLiteral("0"),
        QStringLiteral("200"), QStringLiteral("50"), QStringLiteral("0"),  QStringLiteral("100"),
        QStringLiteral("20"),  QStringLiteral("0"),  QStringLiteral("4"),  QStringLiteral("1"),
        QStringLiteral("5")};
    bool ipUnits = false;
    double heatFluxScale = 100;      // W/m²
    double moistureFluxScale = 1e-5; // kg/(m²·s)
    double startDate = 36892;        // days since 1899-12-30: 1 January 2001
    std::vector<Layer> layers;
    // Element centres in cm; empty: evenly spaced over the whole thickness, the first at 0 and
    // the last at the far surface.
    std::vector<float> centres;
    std::vector<Step> steps;

    int elementCount() const;
    std::vector<float> centresOrDefault() const;
    // Appends a step with uniform element values and returns it for further changes.
    Step& addStep(float hours, float temperature = 20, float water = 10, float humidity = 50);
};

// The parameter block alone.
QByteArray FEXParameterBlock(const FEXFilm& film);
// The whole file: header, step records, parameter block.
QByteArray FEXFileBytes(const FEXFilm& film);
// Writes the film; throws std::runtime_error naming the path when it cannot be written.
void WriteFEXFilm(const QString& path, const FEXFilm& film);
// Writes the film anew as an export that is kept up to date is written: into a new file beside
// `path`, then renamed over it, so that a reader meets the old film or the new one, never half a
// file. Throws std::runtime_error naming the path when it cannot be written.
void RewriteFEXFilm(const QString& path, const FEXFilm& film);
// Writes a companion ".fed" file: the marker line "//", the location, a spare line, then one line
// per entry of `layerLines` (usually "colour density").
void WriteFEDFile(const QString& path, const QString& location, const QStringList& layerLines);

} // namespace kinetra
