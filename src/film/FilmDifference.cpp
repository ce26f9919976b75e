/*
 * Presents A minus B as a film of its own. A's cursor leads: A moves to a step of the common
 * period, B is taken at its last step up to that time, a Projection carries that record onto A's
 * elements, and the Composer subtracts it into Values. B's values are held between its steps, not
 * interpolated in time. After a move B stands one step past the projected one, which m_ahead
 * records, so forward play only has to follow; jumps and backward moves set this state up again
 * through placeSubtrahend.
 */
#include "film/FilmDifference.h"

#include "common/FilmCalendar.h"
#include "film/FilmDataSourceFactory.h"
#include "film/FilmHumidity.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <limits>
#include <stdexcept>

namespace kinetra {

namespace {

// Steps keep their time as singles: half a minute tells apart steps a minute apart, as in
// synchronised play.
constexpr double kSameTimeHours = 1.0 / 120.0;
// Steps read to find the default scales, spread over the period.
constexpr int kScaleSamples = 48;

// `work(i)` for i in [0, count), the first half on a second thread: the records of a run are
// independent of each other, and their logarithms and exponentials are most of the work.
template <typename Work> void inTwoHalves(std::size_t count, const Work& work) {
    // Starting a thread has a cost of its own, so short runs stay on the calling thread.
    constexpr std::size_t kWorthASecondThread = 16;
    if (count < kWorthASecondThread) {
        for (std::size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    // For 17 records the second thread takes 0 to 7 and the caller 8 to 16.
    const std::size_t half = count / 2;
    auto first = std::async(std::launch::async, [&] {
        for (std::size_t i = 0; i < half; ++i)
            work(i);
    });
    for (std::size_t i = half; i < count; ++i)
        work(i);
    // Waits for the first half and rethrows what it threw. If the second half throws instead, the
    // future's destructor still waits, so the captured references outlive the thread.
    first.get();
}

[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

// `reason` as an error about `path`, naming the file once.
QString named(const QString& path, const QString& reason) {
    // The two-argument arg() fills both places in one pass, so a path that contains "%2" stays as
    // it is.
    return reason.contains(path) ? reason : QStringLiteral("%1: %2").arg(path, reason);
}

void requireValid(const TFilmDataSource& source) {
    // Values is checked too because hoursOf reads its first slot without a test.
    if (source.Valid && !source.Values.empty())
        return;
    fail(named(source.FileName, source.OpenError().isEmpty()
                                    ? QStringLiteral("the film cannot be opened")
                                    : source.OpenError()));
}

double hoursOf(const TFilmDataSource& source) {
    return double(source.Values[kSlotTime]);
}

// Hours of A's step `step`, +infinity when the film ends before it.
double hoursOfStep(TFilmDataSource& source, int step) {
    // Moves the source's cursor. Infinity makes missing steps look later than every time, so the
    // binary search also works on a film that holds fewer steps than LastStep states.
    return source.GoToStep(step) == step ? hoursOf(source)
                                         : std::numeric_limits<double>::infinity();
}

// The first step in [0, last] whose hours satisfy `after` (which turns true once and stays);
// last + 1 when none does.
template <typename After> int firstStepWhere(TFilmDataSource& source, int last, After after) {
    // Steps below `low` are known to fail and steps from `high` on to satisfy `after`. With last =
    // 7 and the first match at 5, the probes are 4, 6 and 5. The cursor stays at the last step
    // probed, so callers must place it again.
    int low = 0;
    int high = last + 1;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (after(hoursOfStep(source, middle)))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// A symmetric scale about zero reaching past `largest`: 1, 2, 2.5 or 5 times a power of ten,
// with a tick at half of it; `fallback` for no difference at all.
void setSymmetricScale(TAxis& axis, double largest, double fallback) {
    double reach = fallback;
    if (largest > 0 && std::isfinite(largest)) {
        // Sampled steps may miss the largest difference.
        const double wanted = largest * 1.1;
        // For a largest difference of 3.4, wanted is 3.74 and power 1; 5 is the first multiple
        // that covers it, so the axis runs from -5 to 5 with a tick at 2.5.
        const double power = std::pow(10.0, std::floor(std::log10(wanted)));
        // Stands when no multiple is enough: wanted 7 gives a reach of 10.
        reach = 10 * power;
        for (const double m : {1.0, 2.0, 2.5, 5.0})
            if (wanted <= m * power * (1 + 1e-9)) {
                reach = m * power;
                break;
            }
    }
    axis.SetScale(-reach, reach, reach / 2);
}

} // namespace

// B's values at the compared elements of A, and at B's boundaries.
struct TFilmDifference::Projection {
    // One entry per compared element, in the difference's numbering.
    std::vector<double> Temperature, Water, Humidity, Dewpoint, VapourPressure;
    std::array<float, 8> Header{}; // slots 8 to 15
    // Side 1, then side 2.
    std::array<double, 2> AirVapourPressure{};
    std::vector<double> Fluxes; // heat and moisture per interface of the difference
    // B's derived values at its own elements, on the way.
    std::vector<double> DewpointOfB, VapourPressureOfB;
};

// Subtracts B from A record by record: the layout of both films and of their difference, worked
// out once.
class TFilmDifference::Composer {
public:
    Composer(const TFilmDataSource& a, const TFilmDataSource& b, const TElementPairing& pairing,
             int derivedSlot)
        : m_pairing(pairing)
        , m_first(pairing.FirstElement())
        , m_count(pairing.ElementCount())
        , m_elementsB(b.ElementCount)
        , m_derivedSlot(derivedSlot) {
        // An interface that lacks a partner in either film gets -1 for both slots, and its fluxes
        // come out as 0.
        for (const TElementPairing::Interface& i : pairing.Interfaces())
            m_fluxes.push_back({i.A >= 0 && i.B >= 0 ? a.InterfaceSlot(i.A) : -1,
                                i.A >= 0 && i.B >= 0 ? b.InterfaceSlot(i.B) : -1});
    }

    // B's step record `r` at A's elements. Projections into different objects may run side by
    // side.
    void Project(const float* r, Projection& p) const {
        // Parts 0, 1 and 2 of an element are temperature, water content and humidity, as laid out
        // in Values.
        const auto element = [&](int part) {
            return [r, part](int e) { return double(r[kFilmHeaderSlots + 3 * e + part]); };
        };
        const auto n = std::size_t(m_elementsB);
        p.DewpointOfB.resize(n);
        p.VapourPressureOfB.resize(n);
        // Dew point and vapour pressure are worked out at B's own elements and interpolated
        // afterwards. They are not linear in temperature, so deriving them from interpolated
        // values would give other results.
        for (int e = 0; e < m_elementsB; ++e) {
            const double t = element(0)(e);
            const double h = element(2)(e);
            p.DewpointOfB[e] = FilmDewpoint(t, h / 100.0);
            p.VapourPressureOfB[e] = FilmVapourPressure(t, h);
        }
        const auto from = [](const std::vector<double>& v) { return [&v](int e) { return v[e]; }; };
        for (auto* v : {&p.Temperature, &p.Water, &p.Humidity, &p.Dewpoint, &p.VapourPressure})
            v->resize(std::size_t(m_count));
        for (int j = 0; j < m_count; ++j) {
            p.Temperature[j] = m_pairing.Interpolate(j, element(0));
            p.Water[j] = m_pairing.Interpolate(j, element(1));
            p.Humidity[j] = m_pairing.Interpolate(j, element(2));
            p.Dewpoint[j] = m_pairing.Interpolate(j, from(p.DewpointOfB));
            p.VapourPressure[j] = m_pairing.Interpolate(j, from(p.VapourPressureOfB));
        }
        std::copy_n(r + kSlotRadiation1, 8, p.Header.begin());
        p.AirVapourPressure = {FilmVapourPressure(r[kSlotAirTemperature1], r[kSlotHumidity1]),
                               FilmVapourPressure(r[kSlotAirTemperature2], r[kSlotHumidity2])};
        // Clears what an earlier step left in a reused Projection; interfaces without a partner
        // keep the 0.
        p.Fluxes.assign(2 * m_fluxes.size(), 0.0);
        for (std::size_t k = 0; k < m_fluxes.size(); ++k)
            if (m_fluxes[k].second >= 0) {
                p.Fluxes[2 * k] = r[m_fluxes[k].second];
                p.Fluxes[2 * k + 1] = r[m_fluxes[k].second + 1];
            }
    }

    // A's step record `r` minus the projection, into `out` (the difference's layout).
    void Compose(const float* r, const Projection& p, float* out) const {
        // The time is A's own, not a difference, so the cursor and the dates follow A.
        out[kSlotTime] = r[kSlotTime];
        // Clears the convergence slots 1 to 7, so HasConvergenceInfo is false for a difference.
        std::fill_n(out + 1, kSlotRadiation1 - 1, 0.0f);
        // Radiation and rain below zero stand for "no value".
        for (int s = kSlotRadiation1; s <= kSlotRain2; ++s) {
            const float b = p.Header[s - kSlotRadiation1];
            // 500 minus 420 W/m² gives 80; if either film has -1, the result is 0, which then
            // looks the same as no difference.
            out[s] = r[s] >= 0 && b >= 0 ? r[s] - b : 0.0f;
        }
        // No test for "no value" here: temperatures below zero are ordinary readings.
        for (int s = kSlotAirTemperature1; s <= kSlotHumidity2; ++s)
            out[s] = r[s] - p.Header[s - kSlotRadiation1];
        // A is read from its first compared element on, while the output counts its elements from
        // 0.
        const float* a = r + kFilmHeaderSlots + 3 * m_first;
        float* d = out + kFilmHeaderSlots;
        float* derived = out + m_derivedSlot;
        for (int j = 0; j < m_count; ++j) {
            const double t = a[3 * j];
            const double w = a[3 * j + 1];
            const double h = a[3 * j + 2];
            d[3 * j] = float(t - p.Temperature[j]);
            d[3 * j + 1] = float(w - p.Water[j]);
            d[3 * j + 2] = float(h - p.Humidity[j]);
            // Derived for each film first and subtracted afterwards: a dew point cannot be
            // computed from differences of temperature and humidity.
            derived[kDerivedPerElement * j] = float(FilmDewpoint(t, h / 100.0) - p.Dewpoint[j]);
            derived[kDerivedPerElement * j + 1] =
                float(FilmVapourPressure(t, h) - p.VapourPressure[j]);
        }
        // The same place as the difference's InterfaceSlot(0), since its element count is m_count.
        float* fluxes = out + kFilmHeaderSlots + 3 * m_count;
        for (std::size_t k = 0; k < m_fluxes.size(); ++k) {
            const int slot = m_fluxes[k].first;
            fluxes[2 * k] = slot < 0 ? 0.0f : float(r[slot] - p.Fluxes[2 * k]);
            fluxes[2 * k + 1] = slot < 0 ? 0.0f : float(r[slot + 1] - p.Fluxes[2 * k + 1]);
        }
        // The two air values follow the elements' derived values and fill the last two slots that
        // describeGeometry adds.
        float* air = derived + kDerivedPerElement * m_count;
        air[0] = float(FilmVapourPressure(r[kSlotAirTemperature1], r[kSlotHumidity1]) -
                       p.AirVapourPressure[0]);
        air[1] = float(FilmVapourPressure(r[kSlotAirTemperature2], r[kSlotHumidity2]) -
                       p.AirVapourPressure[1]);
    }

private:
    // Held by reference: the pairing must outlive the composer.
    const TElementPairing& m_pairing;
    int m_first;
    int m_count;
    int m_elementsB;
    int m_derivedSlot;
    // Per interface of the difference: A's and B's heat flux slot, -1 where either has none.
    std::vector<std::pair<int, int>> m_fluxes;
};

TFilmDifference::TFilmDifference(TFilmOwner* owner, std::unique_ptr<TFilmDataSource> a,
                                 std::unique_ptr<TFilmDataSource> b, TDifferenceOptions options)
    : TFilmDataSource(owner)
    , m_pairingOwner(options.AbsoluteYears, true)
    , m_a(std::move(a))
    , m_b(std::move(b))
    , m_options(options) {
    if (!m_a || !m_b)
        throw std::invalid_argument("a difference needs two films");
    requireValid(*m_a);
    requireValid(*m_b);
    // Both films show their dates as the pairing asks, whatever owner they were opened with.
    m_a->Owner = &m_pairingOwner;
    m_b->Owner = &m_pairingOwner;
    try {
        m_pairing = std::make_unique<TElementPairing>(*m_a, *m_b, options.Align);
    } catch (const std::runtime_error& e) {
        fail(QStringLiteral("%1 and %2: %3")
                 .arg(m_a->FileName, m_b->FileName, QString::fromUtf8(e.what())));
    }
    // The order matters: the common period needs the shared owner set above, and describeGeometry
    // sizes Values and sets m_derivedSlot, which the composer copies when it is built.
    findCommonPeriod();
    describeGeometry();
    m_composer = std::make_unique<Composer>(*m_a, *m_b, *m_pairing, m_derivedSlot);
    m_projection = std::make_unique<Projection>();
    // Must be set before estimateScales, whose GoToStep returns at once while Valid is false; the
    // composer and the projection must exist by then as well.
    Valid = true;
    estimateScales();
    First();
    if (LastStep > 0) {
        Next();
        // The spacing of the first two common steps, not the second one's time: a period that
        // starts at 100 h with hourly steps gives 101 - 100 = 1.
        TimeStep = float(hoursOfA() - m_firstHours);
        First();
    } else {
        // A single common step has no spacing, so A's is taken.
        TimeStep = m_a->TimeStep;
    }
}

TFilmDifference::~TFilmDifference() = default;

std::unique_ptr<TFilmDifference> TFilmDifference::Open(TFilmOwner* owner, const QString& a,
                                                       const QString& b,
                                                       TDifferenceOptions options) {
    // Lives only during this call; the constructor points both films to m_pairingOwner before it
    // goes.
    THeadlessFilmOwner opening(options.AbsoluteYears, true);
    auto open = [&](const QString& path) {
        std::unique_ptr<TFilmDataSource> source;
        try {
            source = CreateFilmDataSource(&opening, path);
        } catch (const std::exception& e) {
            fail(named(path, QString::fromUtf8(e.what())));
        }
        // Only an unknown extension is refused here. A film that opened without becoming Valid is
        // refused by requireValid in the constructor.
        if (!source)
            fail(QStringLiteral("%1: not a film (unknown extension)").arg(path));
        return source;
    };
    std::unique_ptr<TFilmDataSource> minuend = open(a);
    std::unique_ptr<TFilmDataSource> subtrahend = open(b);
    return std::make_unique<TFilmDifference>(owner, std::move(minuend), std::move(subtrahend),
                                             options);
}

void TFilmDifference::findCommonPeriod() {
    TFilmDataSource& a = *m_a;
    TFilmDataSource& b = *m_b;
    // Hours from A's hour 0 to B's: if B starts a day later, the offset is 24 and B's hour 10 is
    // A's hour 34. Subtracting it turns A's hours into B's.
    m_offsetB = FilmHoursBetween(b.ShownStartDate(), a.ShownStartDate());
    b.First();
    const double firstB = m_offsetB + hoursOf(b);
    // The hours really held count, not TotalHours, so the period ends where the data of the
    // shorter film end.
    const double lastB = m_offsetB + b.HeldHours();
    a.First();
    const double firstA = hoursOf(a);
    const double lastA = a.HeldHours();
    const double from = std::max(firstA, firstB);
    const double to = std::min(lastA, lastB);
    const int last = std::max(a.LastStep, 0);
    // With A hourly from 0 to 100 h and B covering 10.5 to 50 h of A's hours, the first step is
    // 11, the last 50, and LastStep becomes 39.
    m_firstStepOfA =
        firstStepWhere(a, last, [&](double hours) { return hours >= from - kSameTimeHours; });
    const int lastStep =
        firstStepWhere(a, last, [&](double hours) { return hours > to + kSameTimeHours; }) - 1;
    // The second test catches films that overlap only between two steps of A.
    if (to < from - kSameTimeHours || lastStep < m_firstStepOfA)
        fail(QStringLiteral("%1 and %2 share no period: the first runs from %3 to %4 h, the "
                            "second from %5 to %6 h of the first's hours")
                 .arg(a.FileName, b.FileName)
                 .arg(firstA)
                 .arg(lastA)
                 .arg(firstB)
                 .arg(lastB));
    // Taken from A's own steps rather than from the overlap, so that AtLimit can compare hours
    // without a tolerance.
    m_firstHours = hoursOfStep(a, m_firstStepOfA);
    m_lastHours = hoursOfStep(a, lastStep);
    LastStep = lastStep - m_firstStepOfA;
    StartDate = a.StartDate;
    // Counted from A's hour 0, like StartDate, so it is not the length of the common period.
    TotalHours = m_lastHours;
}

void TFilmDifference::describeGeometry() {
    const TFilmDataSource& a = *m_a;
    const int first = m_pairing->FirstElement();
    ElementCount = m_pairing->ElementCount();
    LayerCount = int(m_pairing->Layers().size());
    AllocateArrays();
    // Depths are counted from the left boundary of the first compared element, so the difference
    // starts at 0 cm.
    const float origin = a.Boundaries[std::size_t(first)];
    for (int j = 0; j <= ElementCount; ++j)
        Boundaries[j] = a.Boundaries[std::size_t(first + j)] - origin;
    for (int j = 0; j < ElementCount; ++j) {
        Centres[j] = a.Centres[std::size_t(first + j)] - origin;
        ElementDensity[j] = a.ElementDensity[std::size_t(first + j)];
    }
    for (int k = 0; k < LayerCount; ++k) {
        const TElementPairing::Layer& part = m_pairing->Layers()[std::size_t(k)];
        Layers[k] = a.Layers[std::size_t(part.Index)];
        Layers[k].ElementCount = part.Count;
        // Measured between boundaries because the compared part can be thinner than A's whole
        // layer.
        Layers[k].Thickness = double(a.Boundaries[std::size_t(part.First + part.Count)]) -
                              double(a.Boundaries[std::size_t(part.First)]);
    }
    HasLayerData = m_pairing->SameMaterials();
    Location = a.Location;
    // No file holds the difference: a name beside A's file says what it is, and gives exports a
    // folder and a name to start from.
    // A's folder as A's path spells it.
    const QFileInfo fileA(a.FileName);
    FileName = a.FileName.left(a.FileName.size() - fileA.fileName().size()) +
               QStringLiteral("%1 − %2").arg(fileA.completeBaseName(),
                                             QFileInfo(m_b->FileName).completeBaseName());
    HeatFluxScale = a.HeatFluxScale;
    MoistureFluxScale = a.MoistureFluxScale;
    // The derived values go behind the common layout, so the standard slots keep their places:
    // with 40 elements and 3 layers they start at 16 + 120 + 8 = 144.
    m_derivedSlot = int(Values.size());
    Values.resize(Values.size() + kDerivedPerElement * std::size_t(ElementCount) + 2, 0.0f);
    PositionAxis.SetScale(0, Boundaries[std::size_t(ElementCount)], a.PositionAxis.Increment);
}

QString TFilmDifference::Caption() const {
    return QStringLiteral("%1 − %2, depths from the %3 surface")
        .arg(QFileInfo(m_a->FileName).fileName(), QFileInfo(m_b->FileName).fileName(),
             m_options.Align == TDepthAlignment::Inside ? QStringLiteral("interior")
                                                        : QStringLiteral("exterior"));
}

QStringList TFilmDifference::SourceFiles() const {
    return m_a->SourceFiles() + m_b->SourceFiles();
}

void TFilmDifference::estimateScales() {
    double temperature = 0, water = 0, humidity = 0, vapour = 0;
    // With this argument order std::max keeps `largest` when v is NaN, so gaps in the data do not
    // spoil a scale.
    const auto widest = [](double& largest, float v) {
        largest = std::max(largest, double(std::abs(v)));
    };
    const int samples = std::min(LastStep + 1, kScaleSamples);
    for (int s = 0; s < samples; ++s) {
        // Spreads the samples evenly, both ends included: with LastStep 100, sample 1 reads step 2
        // and sample 47 step 100. Up to 48 steps are all read. A single sample is handled apart,
        // as the divisor would be 0.
        GoToStep(samples == 1 ? 0 : int(std::lround(double(s) * LastStep / (samples - 1))));
        for (int j = 0; j < ElementCount; ++j) {
            const float* v = &Values[kFilmHeaderSlots + 3 * std::size_t(j)];
            widest(temperature, v[0]);
            widest(water, v[1]);
            widest(humidity, v[2]);
            // Dew points share the temperature axis, so they widen it too.
            widest(temperature, Values[std::size_t(DewpointSlot(j))]);
            widest(vapour, Values[std::size_t(VapourPressureSlot(j))]);
        }
        for (const int slot : {int(kSlotAirTemperature1), int(kSlotAirTemperature2)})
            widest(temperature, Values[std::size_t(slot)]);
        for (const int slot : {int(kSlotHumidity1), int(kSlotHumidity2)})
            widest(humidity, Values[std::size_t(slot)]);
        for (const bool side2 : {false, true})
            widest(vapour, Values[std::size_t(AirVapourPressureSlot(side2))]);
    }
    setSymmetricScale(TemperatureAxis, temperature, 1);
    setSymmetricScale(WaterContentAxis, water, 1);
    // Even a capped 100 becomes 110 with the margin, so the axis can reach ±200 but no further.
    setSymmetricScale(HumidityAxis, std::min(humidity, 100.0), 1);
    setSymmetricScale(VapourPressureAxis, vapour, 0.1);
}

double TFilmDifference::hoursOfA() const {
    return hoursOf(*m_a);
}

void TFilmDifference::placeAtOrBefore(TFilmDataSource& source, double hours) {
    // The calendar seek only brings the cursor near; the loops below settle the step by its own
    // hours. Hours before hour 0 seek hour 0, and when even the first step is too late the cursor
    // stays there.
    source.SeekDate(AddFilmHours(std::max(hours, 0.0), source.ShownStartDate()));
    while (hoursOf(source) > hours + kSameTimeHours && !source.AtLimit(true))
        source.Previous();
    // Goes one step too far, then back: with steps at 0, 1, 2 and 3 h and a target of 1.5 h, it
    // reads 2 and returns to 1.
    while (!source.AtLimit(false)) {
        source.Next();
        if (hoursOf(source) > hours + kSameTimeHours) {
            source.Previous();
            break;
        }
    }
}

void TFilmDifference::holdSubtrahend() {
    // The projection keeps its own copy of the numbers, so B may move on without changing what
    // compose subtracts.
    m_composer->Project(m_b->Values.data(), *m_projection);
}

void TFilmDifference::placeSubtrahend() {
    placeAtOrBefore(*m_b, hoursOfA() - m_offsetB);
    holdSubtrahend();
    // B now moves one step past the projected one. When m_ahead is false, B stands on its last
    // step, which is already projected and stays in effect.
    m_ahead = !m_b->AtLimit(false);
    if (m_ahead)
        m_b->Next();
}

void TFilmDifference::followSubtrahend(double hoursOfA) {
    const double target = hoursOfA - m_offsetB + kSameTimeHours;
    // Passes every step of B that A has reached; the last one stays projected. With A hourly and B
    // every 10 minutes one call passes six steps, while with a slower B it may pass none and the
    // old projection holds.
    while (m_ahead && hoursOf(*m_b) <= target) {
        holdSubtrahend();
        m_ahead = !m_b->AtLimit(false);
        if (m_ahead)
            m_b->Next();
    }
}

void TFilmDifference::compose() {
    m_composer->Compose(m_a->Values.data(), *m_projection, Values.data());
}

void TFilmDifference::ReadStep() {
    // Neither film moves here: Values is built again from A's loaded record and the held
    // projection.
    if (Valid)
        compose();
}

bool TFilmDifference::AtLimit(bool backward) {
    if (!Valid)
        return true;
    if (backward)
        return hoursOfA() <= m_firstHours || m_a->AtLimit(true);
    return hoursOfA() >= m_lastHours || m_a->AtLimit(false);
}

void TFilmDifference::First() {
    GoToStep(0);
}

int TFilmDifference::GoToStep(int step) {
    if (!Valid)
        return 0;
    // Steps count from A's first common step: if that is 11, step 5 loads A's step 16 and returns
    // 5. Steps outside the period go to its nearer end.
    const int reached =
        m_a->GoToStep(m_firstStepOfA + std::clamp(step, 0, LastStep)) - m_firstStepOfA;
    placeSubtrahend();
    compose();
    return reached;
}

void TFilmDifference::Next() {
    if (!Valid || AtLimit(false))
        return;
    // A must move first, since its new time decides how far B follows; compose comes last, when
    // both are in place.
    m_a->Next();
    followSubtrahend(hoursOfA());
    compose();
}

void TFilmDifference::Previous() {
    if (!Valid || AtLimit(true))
        return;
    // B has already gone past the steps needed now, so it is placed anew instead of followed.
    m_a->Previous();
    placeSubtrahend();
    compose();
}

bool TFilmDifference::SeekDate(double date) {
    if (!Valid)
        return false;
    const double hours = FilmHoursBetween(date, ShownStartDate());
    // Dates outside the common period land on its nearer end; the unclamped hours decide the
    // return value below.
    placeAtOrBefore(*m_a, std::clamp(hours, m_firstHours, m_lastHours));
    if (hoursOfA() < m_firstHours)
        m_a->GoToStep(m_firstStepOfA);
    placeSubtrahend();
    compose();
    // The owner is told only after Values holds the new step.
    if (Owner)
        Owner->DateSought();
    return hours >= m_firstHours - kSameTimeHours && hours <= m_lastHours + kSameTimeHours;
}

// A's own scan drives the pass. For each run, B's steps are gathered and paired on the calling
// thread, because that moves B's cursor; projecting and composing only read shared data and are
// split in two. The visitor then gets the finished run as one block.
void TFilmDifference::ScanForward(const RecordRun& visit) {
    if (!Valid)
        return;
    const std::size_t width = Values.size();
    const std::size_t widthA = m_a->Values.size();
    const std::size_t widthB = m_b->Values.size();
    std::vector<float> run;
    // Per run: B's steps that come into effect, in order, their projections, and for each of A's
    // records the one it is paired with (-1: the one held before the run).
    std::vector<float> stepsOfB;
    std::vector<std::unique_ptr<Projection>> projections;
    std::vector<int> paired;
    m_a->ScanForward([&](const float* records, std::size_t count) {
        std::size_t usable = 0;
        // A may go on after the common period; its later records are not offered to the visitor.
        while (usable < count && double(records[usable * widthA]) <= m_lastHours)
            ++usable;
        stepsOfB.clear();
        paired.assign(usable, -1);
        int taken = 0;
        for (std::size_t i = 0; i < usable; ++i) {
            const double target = double(records[i * widthA]) - m_offsetB + kSameTimeHours;
            // `taken` carries on from record to record. If A's records are at 0, 1, 2 and 3 h and
            // B's next steps at 1 and 3 h, `paired` becomes -1, 0, 0, 1.
            for (; m_ahead && hoursOf(*m_b) <= target; ++taken) {
                // Copied because the Next below loads another step into the same Values.
                stepsOfB.insert(stepsOfB.end(), m_b->Values.begin(), m_b->Values.end());
                m_ahead = !m_b->AtLimit(false);
                if (m_ahead)
                    m_b->Next();
            }
            paired[i] = taken - 1;
        }
        // The projections outlive the run, so later runs reuse their buffers.
        while (projections.size() < std::size_t(taken))
            projections.push_back(std::make_unique<Projection>());
        // Each k writes to a Projection of its own, as the two threads require.
        inTwoHalves(std::size_t(taken), [&](std::size_t k) {
            m_composer->Project(stepsOfB.data() + k * widthB, *projections[k]);
        });
        run.resize(usable * width);
        inTwoHalves(usable, [&](std::size_t i) {
            const Projection& p = paired[i] < 0 ? *m_projection : *projections[paired[i]];
            m_composer->Compose(records + i * widthA, p, run.data() + i * width);
        });
        // The run's last projection becomes the one held for the next run, whose first records may
        // be paired with -1. This must follow the composing, which still needs the old one; the
        // swap keeps that one's buffers for reuse.
        if (taken > 0)
            std::swap(m_projection, projections[std::size_t(taken - 1)]);
        // With no usable record the visitor is not called, and the scan ends.
        const RunTaken visited = usable > 0 ? visit(run.data(), usable) : RunTaken{0, false};
        // Records of the difference and of A match one to one, so the visitor's count also tells
        // A's scan where to leave its cursor. A run cut at the period's end stops the scan.
        return RunTaken{visited.Count, visited.More && usable == count};
    });
    // A stands at the last step taken; B may have gone on to later ones.
    placeSubtrahend();
    // The scan wrote to `run` only, so Values still shows the step from before it until this call.
    compose();
}

} // namespace kinetra
