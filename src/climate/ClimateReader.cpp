/*
 * Steps through the records of a climate file and derives from each one the date, the sun's
 * position and the radiation, rain and heat transfer on an inclined surface. open() comes first:
 * it opens the file, takes over the location, sets the year's bounds and moves to the record
 * before the calculation start. Each Next() then reads one record, starting again from the
 * beginning at the end of the file, and marks the sun angles as out of date. The surface methods
 * work on the state of the current record and compute those angles only when they need them.
 * Failures leave as EClimateError exceptions.
 */
#include "climate/ClimateReader.h"

#include "climate/Psychrometrics.h"
#include "common/FilmCalendar.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kinetra {

namespace {

// Radians per degree. Latitude and longitude are held in degrees, but orientation, inclination,
// wind direction and azimuth in radians.
constexpr double kDegree = std::numbers::pi / 180;

} // namespace

// Takes a high temperature quantile, averages the relative humidity (a fraction) of the hours near
// it and converts the pair to a humidity ratio. If the lists differ in length, the surplus of the
// longer one is ignored.
std::optional<double> ComputeDesignHumidityRatio(const std::vector<double>& temperatures,
                                                 const std::vector<double>& humidities,
                                                 double height) {
    const std::size_t n = std::min(temperatures.size(), humidities.size());
    // Without hours there is no quantile to take (and no element before the first to read).
    if (n == 0)
        return std::nullopt;
    std::vector<double> sorted(temperatures.begin(), temperatures.begin() + n);
    std::sort(sorted.begin(), sorted.end());
    const double q = 0.99 * double(n - 1);
    const auto low = std::size_t(std::floor(q));
    // With 8760 hours q is 8671.41, so the result is the plain mean of elements 8671 and 8672, not
    // an interpolation. The test on low + 1 keeps the index inside the list.
    const double t99 =
        q > double(low) && low + 1 < n ? (sorted[low] + sorted[low + 1]) / 2 : sorted[low];
    double w = 0.05;
    double sum = 0;
    int count = 0;
    do {
        // Doubled before use, so the half-widths tried are 0.1, 0.2, 0.4 and so on up to 6.4,
        // until more than 10 hours fall inside.
        w *= 2;
        sum = 0;
        count = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (std::fabs(temperatures[i] - t99) < w) {
                sum += humidities[i];
                ++count;
            }
        }
    } while (count <= 10 && w <= 5);
    // No hour may be near t99 when it is the mean of two temperatures far apart; then 0.4 stands
    // in and the division by zero is avoided.
    const double phi = count > 0 ? sum / count : 0.4;
    const double pv = SaturationPressure(t99) * phi;
    // A height of 1000 gives about 89845; one at or below -1e10 leaves the pressure at 101300.
    const double p = height > -1e10 ? 101300 * std::exp(-0.00012 * height) : 101300;
    return 0.6218716820870620355 * pv / (p - pv);
}

TClimateReader::TClimateReader(const QString& fileName, int format, const ClimateSettings& settings)
    : m_FileName(fileName)
    , m_Format(format)
    , m_OnLocation(settings.OnLocation)
    , m_ExplicitRadiationBalance(settings.ExplicitRadiationBalance)
    , m_TemperatureShift(settings.TemperatureShift)
    , m_RainCoefficient1(settings.RainCoefficient1)
    , m_RainCoefficient2(settings.RainCoefficient2)
    , m_CloudIndex(settings.CloudIndex)
    , m_GroundEmissivity(settings.GroundEmissivity)
    , m_ShortWaveReflectance(settings.ShortWaveReflectance)
    , m_LongWaveReflectance(settings.LongWaveReflectance)
    , m_startDays(settings.CalculationStart) {
    // The setters are used because they also derive the windward cosine, the sine and cosine of
    // the inclination and the sky view factor. The file itself is not touched before open().
    SetOrientation(settings.Orientation);
    SetInclination(settings.Inclination);
}

TClimateReader::~TClimateReader() = default;

void TClimateReader::open() {
    if (m_opened)
        return;
    // Set before the first step that can throw, so a later call returns at once even if this one
    // fails.
    m_opened = true;
    // Tested ahead of DecodeDate, which thus receives only finite values of at most 3e6 days
    // either way.
    if (!std::isfinite(m_startDays) || std::fabs(m_startDays) > 3e6)
        fail(kClimateStartDate);
    const DateParts start = DecodeDate(m_startDays);
    const ClimateDateResult encoded =
        EncodeClimateDate(start.day, start.month, start.year, start.hour);
    if (encoded.error != 0)
        fail(kClimateStartDate);
    // Starting values have to be in place before OpenFile and ReadHeader, or they would overwrite
    // what those set.
    m_Pressure = 101300;
    m_CalculationStart = encoded.value;
    m_FileStart = encoded.value;
    m_CurrentDate = encoded.value;
    m_TimeZone = 0;
    if (!QFileInfo::exists(m_FileName))
        fail(kClimateNotFound);
    OpenFile();
    ReadHeader();
    SetYearBounds();
    SeekStart();
    CheckSettings();
    // SeekStart has rewound the file itself, and the count is added to the year, so it starts
    // again from zero here.
    m_RewindCount = 0;
}

// Throws and never returns, so code after a call can rely on the condition it tested.
void TClimateReader::fail(int kind, const QString& detail) const {
    throw EClimateError::make(kind, m_FileName, m_RecordNumber, detail);
}

void TClimateReader::failWith(const QString& message) const {
    throw EClimateError::other(message, m_FileName);
}

void TClimateReader::failOpening(const QString& reason) const {
    const EClimateError error = EClimateError::make(kClimateOpen, m_FileName);
    throw EClimateError(kClimateOpen, error.message() + u'\n' + reason, m_FileName);
}

// An unchanged height leaves m_Pressure as it stands; a negative height gives 101300.
void TClimateReader::SetHeight(double height) {
    if (height == m_Height)
        return;
    m_Height = height;
    m_Pressure = height >= 0 ? 101300 * std::exp(-0.00012 * height) : 101300;
}

// Testing the azimuth flag is enough, because UpdateSun sets both flags and updateAzimuth settles
// a pending altitude too.
void TClimateReader::SetLatitude(double latitude) {
    if (latitude == m_Latitude)
        return;
    // The pending sun position belongs to the old latitude.
    if (m_azimuthPending)
        updateAzimuth();
    m_Latitude = latitude;
    m_CosLatitude = std::cos(latitude * kDegree);
    m_SinLatitude = std::sin(latitude * kDegree);
}

void TClimateReader::SetOrientation(double orientation) {
    if (std::fabs(orientation - m_Orientation) < 1e-10)
        return;
    m_Orientation = orientation;
    // The cosine is 1 when orientation and wind direction are half a turn apart: orientation 0
    // with wind at 180 degrees is fully windward, with wind at 0 degrees it gives -1.
    m_WindwardCosine = -std::cos(m_Orientation - m_WindDirection);
}

void TClimateReader::SetInclination(double inclination) {
    m_SinInclination = std::sin(inclination);
    m_CosInclination = std::cos(inclination);
    const double c = std::cos(inclination / 2);
    // The share of the sky the surface sees: 1 when level, 0.5 when vertical, 0 when facing down.
    // The ground takes the remaining 1 - m_SkyViewFactor.
    m_SkyViewFactor = c * c;
}

void TClimateReader::setWindDirectionDegrees(double degrees) {
    m_WindDirection = degrees * kDegree;
    // Only whole degrees from 0 to 360 can index the table. The negated range test also sends NaN
    // down this direct path.
    if (!(degrees >= 0 && degrees <= 360) || degrees != std::floor(degrees)) {
        m_WindwardCosine = -std::cos(m_Orientation - m_WindDirection);
        return;
    }
    // The table holds cosines for one orientation. After a change its entries become NaN, which
    // marks them as not yet computed, and are filled one by one on demand.
    if (!(m_windCosinesOrientation == m_Orientation)) {
        std::fill(std::begin(m_windCosines), std::end(m_windCosines),
                  std::numeric_limits<double>::quiet_NaN());
        m_windCosinesOrientation = m_Orientation;
    }
    double& cosine = m_windCosines[int(degrees)];
    if (std::isnan(cosine))
        cosine = -std::cos(m_Orientation - m_WindDirection);
    m_WindwardCosine = cosine;
}

void TClimateReader::setHourStampFromDate(int month, int day, double hour) {
    if (month < 1 || month > 12 || day < 1 || day > 31)
        fail(kClimateRecord);
    // Hours since the start of the year: hour 1 on 1 February gives 1 + (31 + 1 - 1) * 24 = 745.
    m_HourStamp = hour + (DaysBeforeMonth(month) + day - 1) * 24.0;
}

void TClimateReader::setPressureFromHeight() {
    m_Pressure = 101300 * std::exp(-0.00012 * m_Height);
}

void TClimateReader::ReadHeader() {
    if (!m_OnLocation)
        return;
    double ratio = m_DesignHumidityRatio;
    double timeZone = m_TimeZone;
    double longitude = m_Longitude;
    double latitude = m_Latitude;
    double height = m_Height;
    // Works on copies, since the setters ignore a value equal to the member: writing m_Height or
    // m_Latitude directly would leave the pressure and the latitude's sine and cosine stale.
    m_OnLocation(*this, m_FileName, ratio, timeZone, longitude, latitude, height);
    m_DesignHumidityRatio = ratio;
    m_TimeZone = timeZone;
    m_Longitude = longitude;
    SetHeight(height);
    SetLatitude(latitude);
}

// The bounds span the whole calendar year of the calculation start, from 1 January 0 h to 31
// December 24 h.
void TClimateReader::SetYearBounds() {
    const int year = DecodeClimateDate(m_CalculationStart).year;
    m_FileStart = EncodeClimateDate(1, 1, year, 0).value;
    m_CurrentDate = m_FileStart;
    m_FileEnd = EncodeClimateDate(31, 12, year, 24).value;
}

void TClimateReader::Rewind() {
    m_PreviousHourStamp = 0;
    // The impossible day -1 and the NaN, which equals nothing, force the next record to recompute
    // the daily sun terms and the date.
    m_SunDay = -1;
    m_DayOfYear = 0;
    m_decodedDay = kNaN;
    m_CurrentDate = m_FileStart;
    m_HourStamp = 0;
    m_RecordNumber = 0;
    ++m_RewindCount;
}

void TClimateReader::SeekStart() {
    // The small tolerance, under a millisecond, lets a start exactly on a record's end count as
    // past that record despite rounding.
    const double x = m_CalculationStart + 1e-8;
    Rewind();
    int n = 0;
    while (x >= m_CurrentDate) {
        Next();
        ++n;
        // Also when x equals the last record's end: the next Next would wrap round for ever.
        if (AtEnd() && x >= m_CurrentDate)
            failWith(QStringLiteral("Can not start calcuation beyond end of Climate File"));
    }
    // Record n is the first to end after the start, so n - 1 are read and the caller's Next()
    // delivers it. For hourly records and a start at 10 h, n is 11 and ten are read.
    Rewind();
    for (int i = 0; i < n - 1; ++i)
        Next();
}

bool TClimateReader::Next() {
    if (AtEnd())
        Rewind();
    ReadRecord();
    ++m_RecordNumber;
    // After a rewind the previous stamp is 0, so the first step is the first stamp itself.
    m_TimeStep = m_HourStamp - m_PreviousHourStamp;
    m_PreviousHourStamp = m_HourStamp;
    // FileStart plus the hour stamp, which is the sum of the steps since the rewind without the
    // rounding errors of adding them up.
    m_CurrentDate = m_FileStart + m_HourStamp / 24;
    // Also catches a NaN step, which would otherwise pass unnoticed.
    if (!(m_TimeStep > 0))
        fail(kClimateTimeOrder);
    // Has to precede UpdateSun, which takes m_DayOfYear from it.
    decodeCurrentDate();
    UpdateSun();
    return true;
}

void TClimateReader::decodeCurrentDate() {
    const double whole = std::floor(m_CurrentDate);
    // Hourly records: the calendar day changes every 24th record only.
    if (!(whole == m_decodedDay)) {
        const ClimateDateParts parts = DecodeClimateDate(m_CurrentDate);
        if (!parts.valid)
            fail(kClimateRecord);
        // A day whose end lies beyond the largest date is not remembered, so that each of its
        // records is decoded and checked for validity.
        m_decodedDay = whole + 1 <= kLargestClimateDate ? whole : kNaN;
        m_Day = parts.day;
        m_Month = parts.month;
        m_decodedYear = parts.year;
        m_DayOfYear = DaysBeforeMonth(m_Month) + m_Day;
    }
    // Each rewind moves the reported year on by one: 2001 in the file reads as 2002 after one
    // rewind.
    m_Year = m_decodedYear + m_RewindCount;
    m_HourOfDay = (m_CurrentDate - whole) * 24;
}

void TClimateReader::UpdateSun() {
    // The equation of time and the declination depend on the day alone, so they are computed once
    // a day.
    if (std::fabs(m_DayOfYear - m_SunDay) >= 1e-10) {
        const double m = 0.9856 * m_DayOfYear - 2.72;
        const double sinM = std::sin(m * kDegree);
        // Correction from clock to solar time, summed in minutes and turned into hours. Each
        // degree west of the zone's meridian costs 4 minutes: zone 1 at longitude 10 contributes
        // -4 * (15 - 10) = -20.
        m_SolarTimeCorrection =
            (-7.66 * sinM - 9.87 * std::sin((2 * m + 24.99 + 3.83 * sinM) * kDegree) -
             4 * (15 * m_TimeZone - m_Longitude)) /
            60;
        m_SinDeclination = 0.3978 * std::sin((m - 77.51 + 1.92 * sinM) * kDegree);
        m_CosDeclination = std::sqrt(1 - m_SinDeclination * m_SinDeclination);
        m_SunDay = m_DayOfYear;
    }
    const double dayFraction = m_CurrentDate - std::floor(m_CurrentDate);
    // CurrentDate is the end of the record's hour; the sun is taken at its middle.
    const double omega = (dayFraction * 24 + m_SolarTimeCorrection - 12.5) * 15 * kDegree;
    // Only the angle is stored, in radians; without a correction a record ending at 13 h has (13 -
    // 12.5) * 15 = 7.5 degrees. The costlier functions wait until a caller needs them.
    m_hourAngle = omega;
    m_altitudePending = true;
    m_azimuthPending = true;
}

double TClimateReader::SinAltitude() const {
    if (m_altitudePending)
        updateAltitude();
    return m_SinAltitude;
}

void TClimateReader::updateAltitude() const {
    m_altitudePending = false;
    // One call gives both (the azimuth needs the sine, and every use of the altitude for the
    // surface also takes the azimuth).
    const double cosOmega = std::cos(m_hourAngle);
    m_sinHourAngle = std::sin(m_hourAngle);
    m_SinAltitude = m_SinLatitude * m_SinDeclination + cosOmega * m_CosLatitude * m_CosDeclination;
    // Rounding can push the squared sine just above 1; the lower limit keeps the root from
    // becoming NaN.
    m_CosAltitude = std::sqrt(std::max(0.0, 1 - m_SinAltitude * m_SinAltitude));
    m_cosHourAngle = cosOmega;
}

double TClimateReader::Azimuth() const {
    if (m_azimuthPending)
        updateAzimuth();
    return m_Azimuth;
}

void TClimateReader::updateAzimuth() const {
    m_azimuthPending = false;
    if (m_altitudePending)
        updateAltitude();
    // With the sun almost overhead the azimuth is undefined and the divisions below would blow up,
    // so 0 is used.
    if (std::fabs(m_CosAltitude) <= 0.001) {
        m_Azimuth = 0;
        return;
    }
    const double a =
        (m_cosHourAngle * m_CosDeclination * m_SinLatitude - m_SinDeclination * m_CosLatitude) /
        m_CosAltitude;
    const double b = m_sinHourAngle * m_CosDeclination / m_CosAltitude;
    double angle = 0;
    if (std::fabs(a) >= 0.001 || std::fabs(b) >= 0.001) {
        // Dividing the smaller by the larger keeps the ratio at or below 1. For a = -0.5 and b =
        // 0.5 this gives 45, which the negative a turns into 135; a negative b would mirror it to
        // -135.
        angle = std::fabs(a) <= std::fabs(b) ? 90 - std::atan(std::fabs(a) / std::fabs(b)) / kDegree
                                             : std::atan(std::fabs(b) / std::fabs(a)) / kDegree;
        if (a < 0)
            angle = 180 - angle;
        if (b < 0)
            angle = -angle;
    }
    m_Azimuth = angle * kDegree;
}

// Negative when the sun is behind the surface; for a level surface it reduces to the sine of the
// altitude.
double TClimateReader::CosIncidence() const {
    const double azimuth = Azimuth(); // also the altitude
    return std::cos(m_Orientation - azimuth) * m_CosAltitude * m_SinInclination +
           m_SinAltitude * m_CosInclination;
}

double TClimateReader::baseDirectOnSurface() {
    // Without a positive horizontal beam (also NaN) the result is 0 whatever the sun's position
    // and the incidence: neither is computed.
    if (!(m_DirectHorizontal > 0))
        return 0;
    const double sinAltitude = SinAltitude();
    // Turns the horizontal beam into the one normal to the sun: 300 at a sine of 0.5 gives 600.
    // Near the horizon the quotient would grow without limit, hence the cut-off at 0.1 and the cap
    // of 1200.
    double normal = sinAltitude > 0.1 ? m_DirectHorizontal / sinAltitude : 0;
    normal = std::min(normal, 1200.0);
    if (!(normal > 0))
        return 0;
    return std::max(0.0, normal * std::max(0.0, CosIncidence()));
}

double TClimateReader::DirectOnSurface() {
    return baseDirectOnSurface();
}

double TClimateReader::DiffuseOnSurface() {
    return m_SkyViewFactor * m_DiffuseHorizontal;
}

// The ground returns part of the total horizontal radiation: a vertical surface with 400 in total
// and a reflectance of 0.2 receives 400 * 0.2 * 0.5 = 40.
double TClimateReader::ReflectedOnSurface() {
    return (m_DirectHorizontal + m_DiffuseHorizontal) * m_ShortWaveReflectance *
           (1 - m_SkyViewFactor);
}

double TClimateReader::HorizontalCounterRadiation() {
    const double t = m_Temperature;
    const double phi = m_RelHumidity;
    // The last result is reused while its three inputs are unchanged; a further input to the
    // formula would have to join this comparison.
    if (t == m_counterTemperature && phi == m_counterRelHumidity &&
        m_CloudIndex == m_counterCloudIndex)
        return m_counterValue;
    const double dew = DewPoint(phi, t) + 273.15;
    const double air = t + 273.15;
    // The cloud index weighs two skies: an overcast one radiating as a black body at the dew
    // point, and a clear one at air temperature with an emissivity that depends on the vapour
    // pressure. The fourth powers need kelvin.
    m_counterValue =
        m_CloudIndex * kSigma * dew * dew * dew * dew +
        (1 - m_CloudIndex) * kSigma * air * air * air * air *
            (0.79 - 0.174 * std::pow(10.0, -0.041 * SaturationPressure(t) * phi / 100));
    m_counterTemperature = t;
    m_counterRelHumidity = phi;
    m_counterCloudIndex = m_CloudIndex;
    return m_counterValue;
}

double TClimateReader::CounterRadiation() {
    return m_SkyViewFactor * HorizontalCounterRadiation();
}

// The ground is taken to be at air temperature.
double TClimateReader::TerrestrialRadiation() {
    const double air = m_Temperature + 273.15;
    return kSigma * air * air * air * air * m_GroundEmissivity * (1 - m_SkyViewFactor);
}

double TClimateReader::ReflectedLongWave() {
    return HorizontalCounterRadiation() * m_LongWaveReflectance * (1 - m_SkyViewFactor);
}

double TClimateReader::DrivingRain() {
    // On the lee side the wind term drops out and only the first coefficient counts. With
    // coefficients 0 and 0.2, wind 5, cosine 1 and rain 2 the result is 2.
    return (m_RainCoefficient1 +
            m_RainCoefficient2 * m_WindSpeed * std::max(0.0, m_WindwardCosine)) *
           m_Rain;
}

double TClimateReader::HeatTransferCoefficient() {
    // A sine up to 0.173648, about 10 degrees from level, counts as windward for any wind
    // direction. At wind speed 5 this gives 19 to windward and 12.65 to leeward.
    const double c = m_WindwardCosine >= 1e-10 || m_SinInclination <= 0.173648 ? 1.6 : 0.33;
    return 4.5 + 6.5 + c * m_WindSpeed;
}

double TClimateReader::RelHumidity() {
    return m_RelHumidity;
}

double TClimateReader::Temperature() {
    return m_Temperature;
}

// A ratio of -1 means not known yet. The search then reads the whole file and leaves the reader at
// its end, not at its former record; the result is kept, so later calls do not move it.
double TClimateReader::GetDesignHumidityRatio() {
    if (m_DesignHumidityRatio != -1)
        return m_DesignHumidityRatio;
    Rewind();
    std::vector<double> temperatures;
    std::vector<double> humidities;
    while (!AtEnd()) {
        Next();
        temperatures.push_back(Temperature());
        humidities.push_back(RelHumidity());
    }
    const std::optional<double> ratio =
        ComputeDesignHumidityRatio(temperatures, humidities, m_Height);
    if (!ratio)
        fail(kClimateRecord);
    m_DesignHumidityRatio = *ratio;
    return m_DesignHumidityRatio;
}

QString TClimateReader::GetDateText() const {
    const int hour = int(std::floor(m_HourOfDay));
    // Rounding down keeps the minute below 60: 13.5 gives 13:30, and a value just short of 14
    // gives 13:59.
    const int minute = int(std::floor((m_HourOfDay - hour) * 60));
    const QDateTime dateTime(QDate(m_Year, m_Month, m_Day), QTime(hour, minute));
    return QLocale().toString(dateTime, QLocale::ShortFormat);
}

// Sums the parts into short-wave and long-wave totals. Note the argument order: the second rain
// coefficient comes before the first.
SurfaceTotalsResult TClimateReader::SurfaceTotals(double r2, double r1, double inclination,
                                                  double orientation) {
    const SurfaceComponentsResult c = SurfaceComponents(r2, r1, inclination, orientation);
    return {c.direct + c.diffuse + c.reflected, c.counter + c.terrestrial + c.reflectedLongWave,
            c.drivingRain, c.heatTransferCoefficient};
}

// Borrows the reader's own surface settings for one evaluation of the current record and then puts
// them back; the record and the sun's position stay the same.
SurfaceComponentsResult TClimateReader::SurfaceComponents(double r2, double r1, double inclination,
                                                          double orientation) {
    const double oldOrientation = m_Orientation;
    const double oldSin = m_SinInclination;
    const double oldCos = m_CosInclination;
    const double oldSky = m_SkyViewFactor;
    const double oldR1 = m_RainCoefficient1;
    const double oldR2 = m_RainCoefficient2;
    SetOrientation(orientation);
    SetInclination(inclination);
    m_RainCoefficient1 = r1;
    m_RainCoefficient2 = r2;
    SurfaceComponentsResult c;
    c.direct = DirectOnSurface();
    c.diffuse = DiffuseOnSurface();
    c.reflected = ReflectedOnSurface();
    c.counter = CounterRadiation();
    c.terrestrial = TerrestrialRadiation();
    c.reflectedLongWave = ReflectedLongWave();
    c.drivingRain = DrivingRain();
    c.heatTransferCoefficient = HeatTransferCoefficient();
    c.windwardCosine = m_WindwardCosine;
    c.cosIncidence = CosIncidence();
    // Goes through the setter so that the windward cosine returns to the old orientation as well;
    // the inclination's values were saved and need no new trigonometry.
    SetOrientation(oldOrientation);
    m_SinInclination = oldSin;
    m_CosInclination = oldCos;
    m_SkyViewFactor = oldSky;
    m_RainCoefficient1 = oldR1;
    m_RainCoefficient2 = oldR2;
    return c;
}

} // namespace kinetra
