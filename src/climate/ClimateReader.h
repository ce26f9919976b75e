#pragma once

#include "climate/ClimateDate.h"
#include "climate/ClimateError.h"
#include "climate/ClimateSettings.h"
#include "climate/ClimateSource.h"

#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace kinetra {

// Format codes, from the upper-cased extension of a climate file's name.
enum ClimateFormat : int {
    kFormatTRY = 0,
    kFormatWET = 1,
    kFormatTBC = 2,
    kFormatKLI = 3,
    kFormatTAC = 4,
    kFormatIWC = 5,
    kFormatDAT = 6,
    kFormatEPW = 7,
    kFormatUnsupported = 8,
};

// The design humidity ratio (kg/kg) of hourly temperatures (°C) and relative humidities
// (fractions) at a station `height` m above sea level (-1e10 or less: unknown); empty without
// hours.
std::optional<double> ComputeDesignHumidityRatio(const std::vector<double>& temperatures,
                                                 const std::vector<double>& humidities,
                                                 double height);

// Base of the climate file readers: stepping through the records, the 365-day climate calendar,
// the sun and the values on the inclined, oriented surface. Readers are made by OpenClimateFile
// (or OpenClimateReader) and used through IClimateSource by one thread at a time. Every failure
// is an EClimateError whose message names the file.
class TClimateReader : public IClimateSource {
public:
    TClimateReader(const QString& fileName, int format, const ClimateSettings& settings);
    ~TClimateReader() override;

    // Opens the file, reads its header and stands before the record that holds the calculation
    // start. Called once, right after construction.
    void open();

    QString GetFileName() const override { return m_FileName; }
    int GetSourceKind() const override { return 0; }
    int GetFormat() const override { return m_Format; }
    ClimateDate GetCurrentDate() const override { return m_CurrentDate; }
    double GetHourStamp() const override { return m_HourStamp; }
    double DrivingRain() override;
    double GetRain() const override { return m_Rain; }
    double GetWindSpeed() const override { return m_WindSpeed; }
    double GetWindDirection() const override { return m_WindDirection; }
    double RelHumidity() override;
    double Temperature() override;
    double DirectOnSurface() override;
    double DiffuseOnSurface() override;
    double ReflectedOnSurface() override;
    double CounterRadiation() override;
    double TerrestrialRadiation() override;
    double ReflectedLongWave() override;
    double GetPressure() const override { return m_Pressure; }
    double HeatTransferCoefficient() override;
    double GetHeight() const override { return m_Height; }
    double GetLatitude() const override { return m_Latitude; }
    double GetLongitude() const override { return m_Longitude; }
    double GetDesignHumidityRatio() override;
    double GetTimeZone() const override { return m_TimeZone; }
    double GetTimeStep() const override { return m_TimeStep; }
    QString GetDateText() const override;
    bool Next() override;
    bool HasLongWave() override { return true; }
    double GetTemperatureShift() const override { return m_TemperatureShift; }
    SurfaceTotalsResult SurfaceTotals(double r2, double r1, double inclination,
                                      double orientation) override;
    SurfaceComponentsResult SurfaceComponents(double r2, double r1, double inclination,
                                              double orientation) override;

    virtual void Rewind();
    virtual void SeekStart();

    // State of the current record, for callers that need more than the interface.
    int Day() const { return m_Day; }
    int Month() const { return m_Month; }
    int Year() const { return m_Year; }
    double HourOfDay() const { return m_HourOfDay; }
    int RecordNumber() const { return m_RecordNumber; }
    int RewindCount() const { return m_RewindCount; }
    double DayOfYear() const { return m_DayOfYear; }
    ClimateDate FileStart() const { return m_FileStart; }
    ClimateDate FileEnd() const { return m_FileEnd; }
    ClimateDate CalculationStart() const { return m_CalculationStart; }
    double DirectHorizontal() const { return m_DirectHorizontal; }
    double DiffuseHorizontal() const { return m_DiffuseHorizontal; }
    double CloudIndex() const { return m_CloudIndex; }
    double WindwardCosine() const { return m_WindwardCosine; }
    double SkyViewFactor() const { return m_SkyViewFactor; }
    double Orientation() const { return m_Orientation; }
    double SinAltitude() const;
    double Azimuth() const; // rad, 0 south, positive west
    double SinDeclination() const { return m_SinDeclination; }
    double SolarTimeCorrection() const { return m_SolarTimeCorrection; } // h
    double CosIncidence() const; // cos of the angle between sun and normal, not clipped

    void SetHeight(double height);
    void SetLatitude(double latitude);
    void SetOrientation(double orientation);
    void SetInclination(double inclination);

protected:
    virtual void SetYearBounds();
    virtual void OpenFile() = 0;
    virtual void ReadRecord() = 0;
    virtual void ReadHeader();
    virtual void UpdateSun();
    // Counter radiation on a horizontal area; CounterRadiation is SkyViewFactor times it, and
    // ReflectedLongWave takes it directly.
    virtual double HorizontalCounterRadiation();
    // Checks of a reader's own settings, after the file was opened and positioned.
    virtual void CheckSettings() {}

    // Raises the failure of `kind` for this file.
    [[noreturn]] void fail(int kind, const QString& detail = {}) const;
    [[noreturn]] void failWith(const QString& message) const;
    // The opening failure, with the reason the file could not be read.
    [[noreturn]] void failOpening(const QString& reason) const;
    void setWindDirectionDegrees(double degrees);
    // HourStamp from a record's date; a date outside the calendar is a record error.
    void setHourStampFromDate(int month, int day, double hour);
    void setHourStampFromDate(int month, int day, int hour) {
        setHourStampFromDate(month, day, double(hour));
    }
    double baseDirectOnSurface();
    // Pressure from the station height, for readers that do not read it per record.
    void setPressureFromHeight();

    static constexpr double kSigma = 5.67e-8; // W/(m²K⁴)

    QString m_FileName;
    int m_Format = kFormatUnsupported;
    ClimateLocationCallback m_OnLocation;
    int m_RewindCount = 0;
    bool m_ExplicitRadiationBalance = false;
    double m_TemperatureShift = 0;
    int m_RecordNumber = 0;
    double m_Orientation = 0;
    double m_SinInclination = 0;
    double m_CosInclination = 1;
    double m_SkyViewFactor = 1;
    double m_RainCoefficient1 = 0;
    double m_RainCoefficient2 = 0;
    double m_CloudIndex = 0;
    double m_GroundEmissivity = 0;
    double m_ShortWaveReflectance = 0;
    double m_LongWaveReflectance = 0;
    double m_HourStamp = 0;
    double m_Height = 0;
    double m_Latitude = 0;
    double m_Longitude = 0;
    double m_DesignHumidityRatio = -1;
    double m_Pressure = 101300;
    double m_Rain = 0;
    double m_Temperature = 0;
    double m_RelHumidity = 0;
    double m_DirectHorizontal = 0;
    double m_DiffuseHorizontal = 0;
    double m_WindSpeed = 0;
    double m_WindDirection = 0;
    double m_WindwardCosine = 0;
    ClimateDate m_FileStart = 0;
    ClimateDate m_FileEnd = 0;
    double m_TimeZone = 0;
    int m_HeaderSize = 0;
    double m_TimeStep = 0;
    ClimateDate m_CalculationStart = 0;
    ClimateDate m_CurrentDate = 0;
    int m_Day = 0;
    int m_Month = 0;
    int m_Year = 0;
    double m_HourOfDay = 0;
    double m_PreviousHourStamp = 0;
    double m_DayOfYear = 0;
    double m_SunDay = -1;
    double m_SolarTimeCorrection = 0;
    double m_CosLatitude = 1;
    double m_SinLatitude = 0;
    double m_SinDeclination = 0;
    double m_CosDeclination = 1;
    mutable double m_SinAltitude = 0;
    mutable double m_CosAltitude = 1;

private:
    static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

    // Day, month, year, hour of day and day of the year of CurrentDate.
    void decodeCurrentDate();
    void updateAltitude() const;
    void updateAzimuth() const;

    // The sun's position costs a sine and cosine, and the azimuth an arctangent more; hours
    // without direct radiation need neither. UpdateSun leaves the hour angle, and the first use
    // computes them.
    double m_hourAngle = 0;
    mutable double m_cosHourAngle = 1;
    mutable double m_sinHourAngle = 0;
    mutable double m_Azimuth = 0;
    mutable bool m_altitudePending = false;
    mutable bool m_azimuthPending = false;
    // Files give wind directions in whole degrees: the windward cosines of 0..360° for the
    // orientation they were computed for (NaN: not yet).
    double m_windCosines[361];
    double m_windCosinesOrientation = std::numeric_limits<double>::quiet_NaN();
    // CounterRadiation and ReflectedLongWave of one hour need the same value: the last one and
    // what it was computed from.
    double m_counterTemperature = std::numeric_limits<double>::quiet_NaN();
    double m_counterRelHumidity = 0;
    double m_counterCloudIndex = 0;
    double m_counterValue = 0;
    // The whole day number the calendar fields were last decoded from (NaN: none).
    double m_decodedDay = kNaN;
    int m_decodedYear = 0;
    double m_startDays = 0; // the calculation start in days since 1899-12-30
    bool m_opened = false;
};

// Makes a reader of class T for `fileName` and opens it.
template <class T>
std::shared_ptr<T> OpenClimateReader(const QString& fileName, const ClimateSettings& settings) {
    auto reader = std::make_shared<T>(fileName, settings);
    reader->open();
    return reader;
}

} // namespace kinetra
