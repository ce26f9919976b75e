#pragma once

#include "climate/ClimateDate.h"

#include <QString>

namespace kinetra {

// Totals on another surface (IClimateSource::SurfaceTotals), W/m² for radiation.
struct SurfaceTotalsResult {
    double shortWave = 0; // direct + diffuse + reflected
    double longWave = 0;  // counter + terrestrial + reflected long-wave
    double drivingRain = 0;
    double heatTransferCoefficient = 0;
};

// Every component on another surface (IClimateSource::SurfaceComponents).
struct SurfaceComponentsResult {
    double direct = 0;
    double diffuse = 0;
    double reflected = 0;
    double counter = 0;
    double terrestrial = 0;
    double reflectedLongWave = 0;
    double drivingRain = 0;
    double heatTransferCoefficient = 0;
    double windwardCosine = 0;
    double cosIncidence = 0; // cos of the angle between sun and surface normal, not clipped
};

// Hourly climate on one building surface. Held through std::shared_ptr: the source is freed with
// its last user. Operations may throw EClimateError.
class IClimateSource {
public:
    virtual ~IClimateSource() = default;

    virtual QString GetFileName() const = 0;
    virtual int GetSourceKind() const = 0; // 0 for every file reader
    virtual int GetFormat() const = 0;
    virtual ClimateDate GetCurrentDate() const = 0; // end of the current record's hour
    virtual double GetHourStamp() const = 0;        // hours from the start of the year
    virtual double DrivingRain() = 0;               // on the surface, per hour
    virtual double GetRain() const = 0;             // on a horizontal area, per hour
    virtual double GetWindSpeed() const = 0;        // m/s
    virtual double GetWindDirection() const = 0;    // rad, where the wind comes from, from north
    virtual double RelHumidity() = 0;               // fraction
    virtual double Temperature() = 0;               // °C
    virtual double DirectOnSurface() = 0;           // W/m²
    virtual double DiffuseOnSurface() = 0;          // W/m²
    virtual double ReflectedOnSurface() = 0;        // W/m²
    virtual double CounterRadiation() = 0;          // W/m²
    virtual double TerrestrialRadiation() = 0;      // W/m²
    virtual double ReflectedLongWave() = 0;         // W/m²
    virtual double GetPressure() const = 0;         // Pa
    virtual double HeatTransferCoefficient() = 0;   // W/(m²K), -1 when the file gives none
    virtual double GetHeight() const = 0;           // m above sea level
    virtual double GetLatitude() const = 0;         // degrees, north positive
    virtual double GetLongitude() const = 0;        // degrees, east positive
    virtual double GetDesignHumidityRatio() = 0;    // kg/kg; reads the whole file once
    virtual double GetTimeZone() const = 0;         // hours from UTC
    virtual double GetTimeStep() const = 0;         // hours
    virtual QString GetDateText() const = 0;
    virtual bool Next() = 0; // reads the next record, wrapping to the first after the last
    virtual bool AtEnd() = 0;
    virtual bool HasLongWave() = 0;
    virtual double GetTemperatureShift() const = 0; // K
    // Values on a surface of `inclination` and `orientation` (rad) with rain coefficients R2 (per
    // m/s of wind) and R1 (constant); the source's own surface is left as it was.
    virtual SurfaceTotalsResult SurfaceTotals(double r2, double r1, double inclination,
                                              double orientation) = 0;
    virtual SurfaceComponentsResult SurfaceComponents(double r2, double r1, double inclination,
                                                      double orientation) = 0;
};

} // namespace kinetra
