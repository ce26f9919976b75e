#pragma once

#include "film/FilmHumidity.h"
#include "picture/FilmFlux.h"

#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class QPainter;

namespace kinetra {

class TFilmDifference;
class TFilmGraph;
class TFilmKurve;
class TPeriodRecorder;

// A curve's layer mean of the values it would show for one step record, with the layer's
// geometry, densities and unit conversion looked up once for all the records of a film.
class TStepLayerMean {
public:
    // LayerMean of the curve's StepValues of record `r`, to the last bit.
    double operator()(std::span<const float> r) const;
    // The same of `steps` records `width` singles apart, into out[0, steps).
    void operator()(const float* records, std::size_t steps, std::size_t width, double* out) const;

private:
    friend class TFilmKurve;
    enum class Form : std::uint8_t {
        Unchanged,
        Fahrenheit,
        PoundsPerCubicFoot,
        MassPercent,
        Other
    };
    template <typename Value>
    void means(const float* records, std::size_t steps, std::size_t width, int count, double* out,
               const Value& value) const;

    const TFilmKurve* m_curve = nullptr;
    Form m_form = Form::Other;
    int m_first = 0; // the layer's first element
    int m_end = 0;   // past its last element with a density
    std::vector<double> m_widths;
    std::vector<double> m_densities; // mass percent only
    double m_width = 0;              // of all m_widths, summed in element order
};

// Kinds of profile curves.
enum FilmCurveKind : std::uint8_t {
    kCurveTemperature = 0,
    kCurveDewpoint = 1,
    kCurveWaterContent = 2,
    kCurveHumidity = 3,
};

// One profile of a graph: a polyline through one point per element plus the boundary markers
// outside the plot. Keeps running sums of its values for the mean picture.
class TFilmKurve {
public:
    TFilmKurve(TFilmGraph* graph, FilmCurveKind kind);
    ~TFilmKurve();

    FilmCurveKind Kind;
    std::vector<double> Values; // current values, display units
    std::vector<double> Sums;   // running sums since the last Reset
    std::vector<QPoint> Points; // x from the element centre, y from the value
    double LeftBoundary = 0;    // display units
    double RightBoundary = 0;
    double LeftSum = 0;
    double RightSum = 0;
    std::array<QPoint, 3> LeftMarker{}; // tip first
    std::array<QPoint, 3> RightMarker{};
    TFilmGraph* Graph = nullptr; // not owned
    int FirstIndex = 0;          // slot of element 0's value in the source's Values
    int BoundaryIndex = -1;      // slot of the left boundary value; -1 none
    bool AltQuantity = false;    // water content in mass percent; humidity as vapour pressure
    bool Visible = true;
    std::unique_ptr<TFilmFlux> Flux; // temperature and water content only
    std::uint32_t Color = 0;         // 0x00BBGGRR
    std::uint32_t TraceColor = 0;

    // Quantity name (translated) and unit label in the canvas's unit system.
    QString Name() const;
    QString UnitLabel() const;
    QString BracketedUnitLabel() const;

    void Reset();
    void LoadStep();
    void Draw(QPainter& painter, bool trace);
    void DrawMarkers(QPainter& painter, bool trace);
    // Status texts for (x, y); false when this curve has nothing to say there.
    bool Describe(int x, int y, QString& caption, QString& boundaryText, QString& valueText) const;
    // A value of this curve as the status bar shows it, with its unit: temperatures with one
    // decimal, the rest with 3 significant digits.
    QString StatusValue(double value) const;
    // Thickness-weighted mean of the current values over one layer; 0 for a layer without width.
    double LayerMean(int layer) const;
    // The curve's value, in display units, of element `element` of a film of its own whose
    // temperature (°C), water content (kg/m³) and relative humidity (%) are given.
    double DisplayValueOf(double temperature, double water, double humidity, int element) const;
    // The curve's values of `element` over the steps `recorder` holds, into out[0, Steps()).
    void DisplayValuesOf(const TPeriodRecorder& recorder, int element, double* out) const;
    // The one of the element's recorded values (TPeriodRecorder::Column's parts) that its display
    // value depends on alone and in order (never smaller for a larger value); -1 when it takes
    // two (dewpoint, vapour pressure of a film of its own) or a density that is not positive.
    int OrderKeepingSlot(int element) const;
    // The curve's display value of `element` from the value `x` of the one part it reads (see
    // OrderKeepingSlot).
    double SlotDisplayValue(double x, int element) const;
    // Statistics of a period drawn under the profile until the next Relayout; empty: none.
    std::vector<double> BandMinimum, BandMaximum, BandP05, BandP95, BandMean;
    double BandFrom = 0; // the period of the bands, days since 1899-12-30 as shown
    double BandTo = 0;
    bool HasBands() const { return !BandMinimum.empty() && BandMinimum.size() == Points.size(); }
    // The bands from minimum to maximum and from 5 to 95 %, and the mean as a dashed line; the
    // graph draws them under both of its curves.
    void DrawBands(QPainter& painter) const;
    // What LoadStep shows for `element` of the step record `r` (the source's Values), in display
    // units, without touching the curve: the course of one element reads only this.
    double StepValue(std::span<const float> r, int element) const;
    // LayerMean of the StepValues of the records of this film, as the curve is now set up.
    TStepLayerMean StepLayerMean(int layer) const;

private:
    int displayType() const;
    // The slot of element j's value in a step record of a film of differences.
    int differenceSlot(int element) const;
    // The raw value of `element` from the value `x` of the one slot the curve reads.
    double singleRaw(double x, int element) const;
    // The one of an element's three values this curve reads (see OrderKeepingSlot); -1 for two.
    int singleSlot() const;
    double rawValue(std::span<const float> r, int element) const;
    double rawValueOf(double temperature, double water, double humidity, int element) const;
    double boundaryRaw(const std::vector<float>& r, bool right) const;
    void placeMarker(std::array<QPoint, 3>& marker, int y) const;
    template <typename Value> double layerMean(int layer, int count, const Value& value) const;

    // The canvas's film of differences, which gives every curve's value ready-made; null for a
    // film of its own.
    const TFilmDifference* m_difference = nullptr;
};

} // namespace kinetra
