#include "demo/DemoFilms.h"

#include "demo/DemoClimateFile.h"
#include "demo/DemoWallModel.h"
#include "writers/DATFolderBuilder.h"
#include "writers/FEXWriter.h"
#include "writers/FIDWriter.h"
#include "writers/MeasuredDataWriter.h"

#include "common/FilmCalendar.h"
#include "common/NumberFormat.h"
#include "film/FilmDataSource.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmGraph.h"
#include "picture/FilmSettingsFile.h"
#include "picture/YAxis.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

namespace kinetra {

namespace {

const QString kWallFilm = QStringLiteral("Demo Wall.fid");
const QString kConvergenceFilm = QStringLiteral("Demo Convergence.fid");
const QString kRoofFolder = QStringLiteral("Demo Membrane Roof");
// Shares the wall film's measured data: both are named "Demo Wall".
const QString kWinterFilm = QStringLiteral("Demo Wall.fex");
const QString kExportFilm = QStringLiteral("Demo Export.tmp");
// Display settings the viewer loads with the film of the same name (and with "Demo Wall.fex").
const QString kWallSettings = QStringLiteral("Demo Wall.kfg");
const QString kConvergenceSettings = QStringLiteral("Demo Convergence.kfg");

constexpr int kWallHours = 2 * 8760;
constexpr int kConvergenceHours = 48;
constexpr int kConvergenceStep = 12;
constexpr int kRoofHours = 8760;
constexpr int kWinterRunInHours = 61 * 24; // October and November
constexpr int kWinterHours = 90 * 24;      // December to February
constexpr int kExportHours = 7 * 24;
constexpr int kSensorEveryHours = 3;
constexpr int kRoofStartHour = 273 * 24;  // 1 October
constexpr double kRoofExtraHumidity = 12; // %: a damp attic flat under the roof

// A water-content scale in kg/m³: minimum, maximum, increment.
struct WaterScale {
    double minimum;
    double maximum;
    double increment;
};
// Five steps each, so that the grid lines meet those of the humidity scale (0 to 100 %, steps of
// 20). The wall's brick holds 4 to 25 kg/m³ and its old plaster 11 to 63; the render, wetted by
// the winter rain, goes beyond 150 in a fifth of the winter hours, in its outer millimetres up to
// 250 while rain runs down the facade.
constexpr WaterScale kWallWaterScale{0, 150, 30};
// The roof's boards hold up to 70 kg/m³.
constexpr WaterScale kRoofWaterScale{0, 100, 20};
constexpr WaterScale kRainWeekWaterScale{0, 250, 50};

double wallStart() {
    return EncodeDate({2001, 10, 1, 0, 0, 0, 0});
}

const QString kLocation = QStringLiteral("Synthetic climate, 50 deg N, west facade");

// Geometry and layers of a film of the model; the steps are added by the caller.
FIDFilm describeFilm(const DemoWallModel& model, const QString& title, double start, int hours) {
    FIDFilm film;
    film.FirstText = QStringLiteral("Kinetra demo");
    film.Title = title;
    film.Location = kLocation;
    for (float cm : model.boundaries())
        film.Boundaries.push_back(cm / 100);
    std::int32_t layer = 1;
    for (const TFilmLayer& l : model.filmLayers()) {
        for (int e = 0; e < l.ElementCount; ++e)
            film.ElementLayers.push_back(layer);
        FIDMaterial material;
        material.Name = l.Name;
        material.Color = l.Color;
        material.BulkDensity = float(l.BulkDensity);
        film.Materials.push_back(material);
        ++layer;
    }
    film.StartDate = start;
    film.TotalHours = hours;
    return film;
}

// Refuses to replace anything but a file (a folder for the result folder): whatever else has
// that name is not ours to remove.
void checkWritable(const QString& path, bool folder) {
    const QFileInfo info(path);
    if (folder && info.exists() && !info.isDir())
        throw std::runtime_error(QStringLiteral("%1: exists and is not a folder")
                                     .arg(QDir::toNativeSeparators(path))
                                     .toStdString());
    if (!folder && info.exists() && !info.isFile())
        throw std::runtime_error(QStringLiteral("%1: exists and is not a file")
                                     .arg(QDir::toNativeSeparators(path))
                                     .toStdString());
}

void writeChecked(const QString& path, const std::function<void(const QString&)>& write) {
    try {
        write(path);
    } catch (const std::exception& e) {
        throw std::runtime_error(
            QStringLiteral("%1: %2")
                .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(e.what()))
                .toStdString());
    }
}

// Display settings for `film`: the picture's defaults with a water-content scale that fits the
// film. FID films and result folders carry no scales: their readers fix 0 to 500 kg/m³, which
// leaves these walls' water on the zero line. The viewer loads the settings with the film.
void writeDisplaySettings(const QString& film, const QString& path, const WaterScale& water) {
    writeChecked(path, [&](const QString& file) {
        const std::unique_ptr<TFilmCanvas> canvas = TFilmCanvas::CreateFromFile(film);
        if (!canvas->Source->Valid)
            throw std::runtime_error("the film just written cannot be read");
        TYAxis& axis = *canvas->MoistureGraph->LeftAxis;
        axis.SetScale(water.minimum, water.maximum, water.increment);
        axis.Automatic = false;
        SaveFilmProperties(*canvas, file);
    });
}

// Sensors built into the wall: they read the simulated state at their depth with the small
// offsets and wobble of real sensors, every few hours.
class DemoSensors {
public:
    explicit DemoSensors(const DemoWallModel& model) {
        m_data.channels = {
            {0, 14.0, QStringLiteral("T brick centre"), 0x00000080},
            {0, 26.8, QStringLiteral("T behind insulation"), 0x000000FF},
            {3, 26.8, QStringLiteral("RH behind insulation"), 0x00008000},
        };
        const std::vector<float> bounds = model.boundaries();
        for (const MeasuredData::Channel& c : m_data.channels) {
            size_t i = 0;
            while (i + 2 < bounds.size() && bounds[i + 1] < c.depthCm)
                ++i;
            m_elements.push_back(int(i));
        }
    }

    void record(const DemoWallModel& model, double date, int hour) {
        if (hour % kSensorEveryHours != 0)
            return;
        const double wobble = std::sin(hour * 0.37);
        MeasuredData::Row row{date, {}};
        row.values.push_back(model.temperature(m_elements[0]) + 0.3 + 0.1 * wobble);
        row.values.push_back(model.temperature(m_elements[1]) - 0.4 + 0.1 * wobble);
        // A humidity sensor that was out of order for a week in the first spring.
        const bool outOfOrder = hour >= 4000 && hour < 4168;
        row.values.push_back(
            outOfOrder ? kNoValue
                       : std::min(100.0, model.humidity(m_elements[2]) - 2.5 + 1.5 * wobble));
        m_data.rows.push_back(std::move(row));
    }

    const MeasuredData& data() const { return m_data; }

private:
    MeasuredData m_data;
    std::vector<int> m_elements;
};

// Two years, hourly, computed while the file is written, with the measured data beside it.
DemoFilm writeWallFilm(const QString& folder) {
    struct Run {
        DemoClimate climate{wallStart(), kWallHours};
        DemoWallModel model{DemoWallModel::InteriorInsulatedWall()};
        DemoSensors sensors{model};
    };
    auto run = std::make_shared<Run>();
    FIDFilm film =
        describeFilm(run->model, QStringLiteral("Solid brick wall with interior insulation"),
                     wallStart(), kWallHours);
    film.GeneratedSteps = kWallHours + 1;
    film.StepGenerator = [run](int step, std::vector<float>& values) {
        if (step > 0)
            run->model.advance(run->climate.at(step));
        values = run->model.values(step, run->climate.at(step));
        run->sensors.record(run->model, AddFilmHours(step, wallStart()), step);
    };
    const QString path = QDir(folder).filePath(kWallFilm);
    writeChecked(path, [&](const QString& file) { WriteFIDFile(file, film); });
    writeChecked(MeasuredDataFileName(path),
                 [&](const QString& file) { WriteMeasuredData(file, run->sensors.data()); });
    writeDisplaySettings(path, QDir(folder).filePath(kWallSettings), kWallWaterScale);
    return {path, QStringLiteral("two years of hourly steps from 1 October 2001: a solid brick "
                                 "wall with interior insulation, %1 layers, %2 elements")
                      .arg(run->model.layerCount())
                      .arg(run->model.elementCount())};
}

// The same wall in the cold spell, two days of hourly steps after a run-in since October; one
// step carries the solver's convergence figures.
DemoFilm writeConvergenceFilm(const QString& folder) {
    const double start = EncodeDate({2002, 1, 20, 0, 0, 0, 0});
    const int runIn = int(FilmHoursBetween(start, wallStart()));
    const DemoClimate climate(wallStart(), runIn + kConvergenceHours);
    DemoWallModel model(DemoWallModel::InteriorInsulatedWall());
    for (int h = 1; h <= runIn; ++h)
        model.advance(climate.at(h));
    FIDFilm film = describeFilm(model, QStringLiteral("Interior insulation in the cold spell"),
                                start, kConvergenceHours);
    film.Steps.push_back(model.values(0, climate.at(runIn)));
    for (int h = 1; h <= kConvergenceHours; ++h) {
        model.advance(climate.at(runIn + h));
        film.Steps.push_back(model.values(h, climate.at(runIn + h), h == kConvergenceStep));
    }
    const QString path = QDir(folder).filePath(kConvergenceFilm);
    writeChecked(path, [&](const QString& file) { WriteFIDFile(file, film); });
    writeDisplaySettings(path, QDir(folder).filePath(kConvergenceSettings), kWallWaterScale);
    return {path, QStringLiteral("two hourly days of the wall from 20 January 2002; step %1 "
                                 "carries convergence figures")
                      .arg(kConvergenceStep)};
}

// A year of a timber roof as a membrane calculation leaves it: tables of three elements per layer,
// the condensate at each interface, the climate in tables of its own.
DemoFilm writeRoofFolder(const QString& folder) {
    const double start = EncodeDate({2001, 10, 1, 0, 0, 0, 0});
    DemoClimate climate(start, kRoofHours);
    DemoWallModel model(DemoWallModel::MembraneRoof(), 15, 80);
    DATFolder result;
    result.title = QStringLiteral("Timber roof with wood fibre sarking");
    result.location = QStringLiteral("Synthetic climate, 50 deg N");
    result.year = 2001;
    result.startHour = kRoofStartHour;
    for (const TFilmLayer& l : model.filmLayers())
        result.layers.push_back({l.Name, l.Thickness / 100, l.BulkDensity, l.Color});
    const std::vector<float> densities = model.elementDensities();
    const int n = model.elementCount();
    const int layers = model.layerCount();
    for (int h = 0; h <= kRoofHours; ++h) {
        DemoWeather weather = climate.at(h);
        weather.drivingRain = 0; // the ventilated roofing above the sarking sheds it
        weather.interiorHumidity += kRoofExtraHumidity;
        if (h > 0)
            model.advance(weather);
        DATStep& step = result.AddStep(h);
        for (int i = 0; i < n; ++i) {
            step.temperature[size_t(i)] = model.temperature(i);
            step.humidity[size_t(i)] = model.humidity(i) / 100;
            step.moisture[size_t(i)] = model.waterContent(i) / densities[size_t(i)];
        }
        for (int k = 0; k <= layers; ++k)
            step.condensate[size_t(k)] = model.condensate(k) * 1000; // kg/m² of water as µm
        step.heatFlux1 = model.heatFlux(0);
        step.heatFlux2 = model.heatFlux(layers);
        result.exterior.push_back({weather.exteriorTemperature, weather.exteriorHumidity / 100,
                                   weather.solarRadiation, weather.longWaveRadiation});
        result.interior.push_back({weather.interiorTemperature, weather.interiorHumidity / 100});
    }
    const QString dir = QDir(folder).filePath(kRoofFolder);
    const QString opened = DATFolderBuilder(result).Write(dir);
    if (opened.isEmpty())
        throw std::runtime_error(QStringLiteral("%1: cannot write the result tables")
                                     .arg(QDir::toNativeSeparators(dir))
                                     .toStdString());
    // The viewer looks for the settings of the table the folder was opened by.
    writeDisplaySettings(opened, opened.left(opened.lastIndexOf(u'.')) + QStringLiteral(".kfg"),
                         kRoofWaterScale);
    return {opened, QStringLiteral("a membrane calculation of a timber roof: one year of "
                                   "hourly lines from 1 October 2001, %1 layers of 3 elements")
                        .arg(layers)};
}

// The wall's first winter as a film export: records of the model's steps, the film parameters
// in their block, the layer colours and densities in the companion ".fed" file.
// The scales are stored as texts: temperature in °C, water content in kg/m³, humidity in %,
// vapour pressure in kPa (0 to 2 kPa: the FID films' 0 to 20 hPa), the position step in cm.
FEXFilm describeExport(const DemoWallModel& model, const QString& title, double start,
                       const WaterScale& water) {
    const auto text = [](double v) { return QString::number(v); };
    FEXFilm film;
    film.title = title;
    film.startDate = start;
    film.scaleTexts = {QStringLiteral("-20"), QStringLiteral("40"),  QStringLiteral("20"),
                       text(water.minimum),   text(water.maximum),   text(water.increment),
                       QStringLiteral("0"),   QStringLiteral("100"), QStringLiteral("20"),
                       QStringLiteral("0"),   QStringLiteral("2"),   QStringLiteral("0.4"),
                       QStringLiteral("10")};
    for (const TFilmLayer& l : model.filmLayers())
        film.layers.push_back({l.Name, l.Thickness, l.ElementCount, l.BulkDensity, l.Color});
    film.centres = model.centres();
    return film;
}

void addExportStep(FEXFilm& film, const std::vector<float>& v, int elements) {
    FEXFilm::Step step;
    step.hours = v[kSlotTime];
    step.radiation1 = v[kSlotRadiation1];
    step.rain1 = v[kSlotRain1]; // hourly steps: the amount equals the rate
    step.airTemperature1 = v[kSlotAirTemperature1];
    step.airTemperature2 = v[kSlotAirTemperature2];
    step.humidity1 = v[kSlotHumidity1];
    step.humidity2 = v[kSlotHumidity2];
    const auto elementsEnd = v.begin() + kFilmHeaderSlots + 3 * elements;
    step.elements.assign(v.begin() + kFilmHeaderSlots, elementsEnd);
    step.fluxes.assign(elementsEnd, v.end());
    film.steps.push_back(std::move(step));
}

void writeExport(const QString& path, const FEXFilm& film, const DemoWallModel& model) {
    writeChecked(path, [&](const QString& file) { WriteFEXFilm(file, film); });
    QStringList layerLines;
    for (const TFilmLayer& l : model.filmLayers())
        layerLines << QStringLiteral("%1 %2").arg(l.Color).arg(qRound(l.BulkDensity));
    const QString fed = path.left(path.lastIndexOf(u'.')) + QStringLiteral(".fed");
    writeChecked(fed, [&](const QString& file) { WriteFEDFile(file, kLocation, layerLines); });
}

std::vector<DemoFilm> writeExportFilms(const QString& folder) {
    const double start = AddFilmHours(kWinterRunInHours, wallStart());
    const DemoClimate climate(wallStart(), kWinterRunInHours + kWinterHours);
    DemoWallModel model(DemoWallModel::InteriorInsulatedWall());
    for (int h = 1; h <= kWinterRunInHours; ++h)
        model.advance(climate.at(h));
    FEXFilm winter = describeExport(model, QStringLiteral("Interior insulation, first winter"),
                                    start, kWallWaterScale);
    FEXFilm week =
        describeExport(model, QStringLiteral("Interior insulation, first week of December"), start,
                       kRainWeekWaterScale);
    for (int h = 0; h <= kWinterHours; ++h) {
        if (h > 0)
            model.advance(climate.at(kWinterRunInHours + h));
        const std::vector<float> v = model.values(h, climate.at(kWinterRunInHours + h));
        addExportStep(winter, v, model.elementCount());
        if (h <= kExportHours)
            addExportStep(week, v, model.elementCount());
    }
    const QString winterPath = QDir(folder).filePath(kWinterFilm);
    const QString weekPath = QDir(folder).filePath(kExportFilm);
    writeExport(winterPath, winter, model);
    writeExport(weekPath, week, model);
    return {{winterPath, QStringLiteral("the wall's first winter as a film export (FEX), with the "
                                        "measured data of \"Demo Wall\"")},
            {weekPath, QStringLiteral("its first week as a temporary film export")}};
}

} // namespace

DemoFilm WriteDemoWallVariant(const QString& path, const DemoWallVariant& variant) {
    std::vector<DemoLayer> layers = DemoWallModel::InteriorInsulatedWall();
    for (DemoLayer& layer : layers)
        if (layer.interiorRetarderSd > 0) // the insulation, behind its vapour retarder
            layer.thicknessCm = variant.insulationCm;
    const int hours = int(std::lround(variant.months * 8760.0 / 12));
    struct Run {
        DemoClimate climate;
        DemoWallModel model;
    };
    auto run = std::make_shared<Run>(Run{DemoClimate(wallStart(), hours), DemoWallModel(layers)});
    const double humidityShift = variant.indoorHumidity - 50;
    FIDFilm film = describeFilm(run->model,
                                QStringLiteral("Interior insulation %1 cm, indoor RH %2 %")
                                    .arg(variant.insulationCm)
                                    .arg(variant.indoorHumidity),
                                wallStart(), hours);
    film.GeneratedSteps = hours + 1;
    film.StepGenerator = [run, humidityShift](int step, std::vector<float>& values) {
        DemoWeather weather = run->climate.at(step);
        weather.interiorHumidity = std::clamp(weather.interiorHumidity + humidityShift, 0.0, 100.0);
        if (step > 0)
            run->model.advance(weather);
        values = run->model.values(step, weather);
    };
    writeChecked(path, [&](const QString& file) { WriteFIDFile(file, film); });
    return {path, film.Title};
}

QStringList DemoFilmNames() {
    return {kWallFilm,
            kConvergenceFilm,
            kRoofFolder,
            kWinterFilm,
            kExportFilm,
            QStringLiteral("Demo Wall.measured.csv"),
            QStringLiteral("Demo Wall.fed"),
            QStringLiteral("Demo Export.fed"),
            kWallSettings,
            kConvergenceSettings,
            DemoClimateFileName()};
}

std::vector<DemoFilm> WriteDemoFilms(const QString& folder) {
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        throw std::runtime_error(QStringLiteral("%1: is not a folder")
                                     .arg(QDir::toNativeSeparators(folder))
                                     .toStdString());
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("%1: cannot create the folder")
                                     .arg(QDir::toNativeSeparators(folder))
                                     .toStdString());
    for (const QString& name : DemoFilmNames())
        checkWritable(QDir(folder).filePath(name), name == kRoofFolder);
    std::vector<DemoFilm> written;
    written.push_back(writeWallFilm(folder));
    written.push_back(writeConvergenceFilm(folder));
    written.push_back(writeRoofFolder(folder));
    for (DemoFilm& film : writeExportFilms(folder))
        written.push_back(std::move(film));
    written.push_back(WriteDemoClimateFile(folder));
    return written;
}

} // namespace kinetra
