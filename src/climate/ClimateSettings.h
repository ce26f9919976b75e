#pragma once

#include <QString>

#include <functional>

namespace kinetra {

class IClimateSource;

// Called once while a header is read, with the reader's current values; whatever it leaves in
// designHumidityRatio (kg/kg), timeZone (h), longitude and latitude (degrees) and height (m) is
// taken, unless the file's header holds location data of its own.
using ClimateLocationCallback =
    std::function<void(IClimateSource& reader, const QString& fileName, double& designHumidityRatio,
                       double& timeZone, double& longitude, double& latitude, double& height)>;

// How a climate file is opened and which surface it describes.
struct ClimateSettings {
    bool ExplicitRadiationBalance = false; // the caller balances long-wave radiation itself
    int SurfaceSide = 0;                   // ".KLI" files: 1 the second side, else the first
    // ".WET" files only.
    int RainMode = 0;      // 0 from rain and wind, 1 measured, 2 none
    int RadiationMode = 0; // 0 from horizontal data, 1 measured on the surface, 2 none
    QString ConstantRelHumidity = QStringLiteral("80"); // % (comma or point)
    bool HumidityConversion = false; // carry the humidity to the chosen temperature column
    int TemperatureColumn = 0;       // 0 the air temperature, 1..5 the columns T1..T5
    double TemperatureShift = 0;     // K, added to the air temperature
    double LongWaveReflectance = 0;  // of the ground
    double ShortWaveReflectance = 0; // of the ground
    double GroundEmissivity = 0;     // long-wave emission of the ground
    double CloudIndex = 0;           // 0..1, replaced by the file's where it has one
    ClimateLocationCallback OnLocation;
    double RainCoefficient2 = 0;     // driving rain per m/s of wind
    double RainCoefficient1 = 0;     // driving rain, constant part
    double Inclination = 0;          // rad: 0 horizontal facing up, pi/2 vertical
    double Orientation = 0;          // rad: azimuth of the normal, 0 south, positive west
    double CalculationStart = 37987; // days since 1899-12-30 (default 1 January 2004, 0:00)
};

} // namespace kinetra
