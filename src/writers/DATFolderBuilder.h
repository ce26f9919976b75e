#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace kinetra {

// One layer of a membrane construction, from the exterior.
struct DATLayer {
    QString name;
    double thicknessM = 0.1;          // metres
    double bulkDensity = 1000;        // kg/m³
    std::uint32_t color = 0x00808080; // 0x00BBGGRR
};

// One line of every result table. Element vectors hold three entries per layer, `condensate` one
// per interface (layers + 1, interface 0 is the exterior surface).
struct DATStep {
    double hours = 0;
    std::vector<double> temperature; // °C
    std::vector<double> humidity;    // relative humidity as a fraction
    std::vector<double> moisture;    // kg/kg
    std::vector<double> condensate;  // µm
    double heatFlux1 = 0;            // W/m² at the exterior surface
    double heatFlux2 = 0;            // W/m² at the interior surface
};

// One line of a climate table (after its two header lines).
struct DATClimateHour {
    double temperature = 20; // °C
    double humidity = 0.5;   // fraction
    double radiation = 0;    // W/m², exterior table only
    double longWave = 0;     // W/m², exterior table only
};

// What a result folder holds. The construction has an odd number of layers (2h - 1) of three
// elements each.
struct DATFolder {
    QString title = QStringLiteral("Membrane test");
    QString location = QStringLiteral("Holzkirchen");
    int year = 2001;
    int startHour = 0; // hour within the year of the first line
    int endHour = -1;  // -1: start hour + lines - 1
    std::vector<DATLayer> layers;
    bool withMaterials = true; // false: the material description is empty
    std::vector<DATStep> steps;
    // Line 0 is used only for the first hour; after the last line the climate goes on at line 1.
    std::vector<DATClimateHour> exterior;
    std::vector<DATClimateHour> interior;

    int LayerCount() const { return int(layers.size()); }
    int ElementCount() const { return 3 * LayerCount(); }
    // Appends a line with the same values in every element, no condensate and no heat flux.
    DATStep& AddStep(double hours, double temperature = 20, double humidity = 0.5,
                     double moisture = 0.01);

    // A small folder of 2h - 1 layers (1 cm, 2 cm, ...; densities 1000, 1100, ...) and `steps`
    // hourly lines whose values tell step s and element i apart: temperature 20 + s + i/10,
    // humidity 0.5 + i/100, moisture (s + 1)/100, condensate k + s/2 at interface k, heat flux
    // 10 + s and -5 - s; exterior climate -5 + s, 0.8, radiation 100 + s, long-wave 300 + s,
    // interior 20 + s/10, 0.5; one climate line per step.
    static DATFolder Small(int h = 2, int steps = 4);
};

// Writes the nine files of a result folder from a DATFolder and lets tests damage them first.
// Files are named by the reader's constants (kDATTemperatureFile, ...); line numbers count the
// written lines from 0, header lines included; fields count from 0 at the file's separator
// (blank, ":" for the construction, tab for the materials).
class DATFolderBuilder {
public:
    explicit DATFolderBuilder(const DATFolder& folder);

    DATFolderBuilder& SetField(QStringView file, int line, int field, const QString& text);
    DATFolderBuilder& SetLine(QStringView file, int line, const QString& text);
    DATFolderBuilder& RemoveLine(QStringView file, int line);
    DATFolderBuilder& AppendLine(QStringView file, const QString& text);
    // Keeps only the first `count` lines of the file.
    DATFolderBuilder& KeepLines(QStringView file, int count);
    // Leaves the file out of the folder.
    DATFolderBuilder& Omit(QStringView file);
    // Writes the file under another name (e.g. in other letter case).
    DATFolderBuilder& WriteAs(QStringView file, const QString& nameOnDisk);
    // "\r\n" unless changed.
    DATFolderBuilder& SetLineEnd(const QString& lineEnd);

    QStringList Lines(QStringView file) const;
    // The line `step` adds to each of the five result tables, by the table's name.
    static std::vector<std::pair<QStringView, QString>> StepLines(const DATStep& step);
    // Writes the files into `dir` (created when missing) as single-byte text; returns the path of
    // the temperature table, by which the folder is opened. Empty when a file cannot be written.
    QString Write(const QString& dir) const;

private:
    struct File {
        QStringList lines;
        QChar separator;
        QString nameOnDisk;
        bool omitted = false;
    };
    File& file(QStringView name);
    const File& file(QStringView name) const;

    std::map<QString, File> m_files;
    QString m_lineEnd = QStringLiteral("\r\n");
};

} // namespace kinetra
