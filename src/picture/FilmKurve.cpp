/*
 * Turns the step records of a film into the profile curves of a graph. LoadStep takes each
 * element's value through rawValue and FilmToDisplay into Values and asks the graph for its pixel
 * row; drawing, Describe and LayerMean then read that stored state. Reset has to run first,
 * because LoadStep takes its element count from the vectors Reset sizes. Outside mean mode
 * LoadStep also adds to running sums, which mean mode divides by the canvas's count. The period
 * statistics and TStepLayerMean work on records directly and leave the stored step alone.
 */
#include "picture/FilmKurve.h"

#include "common/FilmDisplay.h"
#include "common/NumberFormat.h"
#include "film/DATFile.h"
#include "film/FilmDifference.h"
#include "film/FilmHumidity.h"
#include "film/PeriodRecorder.h"
#include "picture/ColorSystems.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmGraph.h"
#include "picture/FilmLabels.h"
#include "picture/FilmPainting.h"
#include "picture/StampedPolyline.h"

#include <QImage>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kinetra {

namespace {

// What sets one curve kind apart. slotOffset is the place of its value in an element's three slots
// (temperature, water content, humidity); boundarySlot is the slot of the left boundary value,
// with the right one directly after it, or -1 for a curve without markers.
struct KindInfo {
    int slotOffset;
    int boundarySlot;
    std::uint32_t color;
    std::uint32_t traceColor;
};

// Indexed by FilmCurveKind, so the rows must keep the order of the enum. The dewpoint has no place
// of its own among the three slots and carries offset 0, that of the temperature.
constexpr KindInfo kKinds[] = {
    {0, kSlotAirTemperature1, WinRgb(255, 0, 0), WinRgb(255, 155, 155)},
    {0, -1, WinRgb(183, 0, 183), WinRgb(197, 146, 226)},
    {1, -1, WinRgb(0, 0, 128), WinRgb(166, 202, 240)},
    {2, kSlotHumidity1, WinRgb(0, 128, 0), WinRgb(81, 249, 106)},
};

// A result folder's film is named after no file, so the reader tells it.
bool isResultFolder(const TFilmDataSource& source) {
    return dynamic_cast<const TDATFile*>(&source) != nullptr;
}

} // namespace

// The graph must already have its canvas, and the canvas its source, since both are dereferenced
// here. m_difference is looked up just this once, while other methods read Canvas->Source afresh,
// so a curve must not be kept when the canvas gets another source.
TFilmKurve::TFilmKurve(TFilmGraph* graph, FilmCurveKind kind)
    : Kind(kind)
    , Graph(graph) {
    const KindInfo& info = kKinds[kind];
    FirstIndex = kFilmHeaderSlots + info.slotOffset;
    BoundaryIndex = info.boundarySlot;
    Color = info.color;
    TraceColor = info.traceColor;
    m_difference = dynamic_cast<const TFilmDifference*>(Graph->Canvas->Source.get());
    if (kind == kCurveTemperature || kind == kCurveWaterContent) {
        const TFilmDataSource& source = *Graph->Canvas->Source;
        // The flux receives this curve before its constructor has finished; the kind, slots,
        // colours and m_difference are set above so that they are in place by then.
        Flux = std::make_unique<TFilmFlux>(this, kind == kCurveTemperature,
                                           kind == kCurveWaterContent && isResultFolder(source));
    }
}

TFilmKurve::~TFilmKurve() = default;

// Only the humidity changes its name with AltQuantity; water content in mass percent is still
// called water content and differs in its unit alone.
QString TFilmKurve::Name() const {
    switch (Kind) {
    case kCurveTemperature:
        return TranslateFilmText(QStringLiteral("Temperature"));
    case kCurveDewpoint:
        return TranslateFilmText(QStringLiteral("Dewpoint"));
    case kCurveWaterContent:
        return TranslateFilmText(QStringLiteral("Water Content"));
    case kCurveHumidity:
        break;
    }
    return AltQuantity ? TranslateFilmText(QStringLiteral("Vapor Pressure"))
                       : TranslateFilmText(QStringLiteral("Rel. Humidity"));
}

// Mass percent and relative humidity read the same in both unit systems. A temperature difference
// has a label of its own only in SI units; otherwise it is °F like a temperature.
QString TFilmKurve::UnitLabel() const {
    const bool si = Graph->Canvas->SIUnits();
    QString label;
    switch (Kind) {
    case kCurveTemperature:
    case kCurveDewpoint:
        // A difference of temperatures is in kelvin.
        label =
            si ? (m_difference ? QStringLiteral("K") : QStringLiteral("°C")) : QStringLiteral("°F");
        break;
    case kCurveWaterContent:
        label = AltQuantity ? QStringLiteral("M.-%")
                            : (si ? QStringLiteral("kg/m³") : QStringLiteral("lb/ft³"));
        break;
    case kCurveHumidity:
        label = !AltQuantity ? QStringLiteral("%")
                             : (si ? QStringLiteral("hPa") : QStringLiteral("psi"));
        break;
    }
    return ReduceFilmUnitText(label);
}

QString TFilmKurve::BracketedUnitLabel() const {
    return TranslateFilmText(QStringLiteral("[")) + UnitLabel() +
           TranslateFilmText(QStringLiteral("]"));
}

// The quantity type handed to FilmToDisplay. Temperature differences need their own because the
// offset of 32 must not be applied to them: a difference of 10 K is 18 °F, while a temperature of
// 10 °C is 50 °F.
int TFilmKurve::displayType() const {
    if (m_difference && (Kind == kCurveTemperature || Kind == kCurveDewpoint))
        return kQuantityTemperatureDifference;
    return int(Kind); // the kinds are numbered as the display quantity types 0..3
}

// Call this only when m_difference is set. Water content gives the same slot for kg/m³ and for
// mass percent, since the division by the density follows in singleRaw.
int TFilmKurve::differenceSlot(int j) const {
    const int element = kFilmHeaderSlots + 3 * j;
    switch (Kind) {
    case kCurveDewpoint:
        return m_difference->DewpointSlot(j);
    case kCurveWaterContent:
        return element + 1;
    case kCurveHumidity:
        return AltQuantity ? m_difference->VapourPressureSlot(j) : element + 2;
    case kCurveTemperature:
        break;
    }
    return element;
}

// Sizes the per-element vectors, fixes the columns that stay the same from step to step, and loads
// the current step. LoadStep changes only the rows of points and markers, so a new plot width or
// position needs a Reset.
void TFilmKurve::Reset() {
    const TFilmCanvas& canvas = *Graph->Canvas;
    const TFilmDataSource& source = *canvas.Source;
    const int n = source.ElementCount;
    Values.assign(n, 0.0);
    Sums.assign(n, 0.0);
    Points.assign(n, QPoint());
    // Elements without a centre keep x = 0 from the assign above.
    const int count = std::min<int>(n, int(source.Centres.size()));
    for (int j = 0; j < count; ++j)
        Points[j].setX(canvas.ValueToX(
            FilmToDisplay(kQuantityLengthCm, canvas.SIUnits(), false, source.Centres[j])));
    // The markers' sizes follow the canvas width. At 1000 pixels a is 20: the left tip lies 6
    // pixels left of PlotLeft and its base 20, the right tip at plotRight + 4 and its base at
    // plotRight + 18.
    const int a = TruncPx(0.02 * canvas.Width());
    const int plotRight = canvas.PlotLeft + canvas.PlotWidth;
    LeftMarker[0].setX(canvas.PlotLeft - a / 3);
    LeftMarker[1].setX(canvas.PlotLeft - a);
    LeftMarker[2].setX(canvas.PlotLeft - a);
    RightMarker[0].setX(a / 3 + plotRight - 2);
    RightMarker[1].setX(plotRight + a - 2);
    RightMarker[2].setX(plotRight + a - 2);
    if (Flux)
        Flux->Reset();
    // Empty bands make HasBands false, so none are drawn until a period's statistics are filled in
    // again.
    for (auto* band : {&BandMinimum, &BandMaximum, &BandP05, &BandP95, &BandMean})
        band->clear();
    // Needs the sizes and columns set above. LoadStep may add this step to the sums, so they are
    // cleared after it and not before; the mean then starts with the next step loaded.
    LoadStep();
    std::fill(Sums.begin(), Sums.end(), 0.0);
    LeftSum = 0;
    RightSum = 0;
}

// The value before unit conversion. The record must reach past the element's slots, as nothing is
// checked here.
double TFilmKurve::rawValue(std::span<const float> r, int j) const {
    if (m_difference)
        return singleRaw(r[std::size_t(differenceSlot(j))], j);
    const int i = kFilmHeaderSlots + 3 * j;
    return rawValueOf(r[i], r[i + 1], r[i + 2], j);
}

// Computes the quantity of a film that records only temperature, water content and humidity.
// Humidity comes in percent: FilmDewpoint is given it as a fraction, FilmVapourPressure as it is.
double TFilmKurve::rawValueOf(double temperature, double water, double humidity, int j) const {
    switch (Kind) {
    case kCurveDewpoint:
        return FilmDewpoint(temperature, humidity / 100.0);
    case kCurveHumidity:
        if (AltQuantity)
            return FilmVapourPressure(temperature, humidity);
        return humidity;
    case kCurveWaterContent:
        // Mass percent is water over the element's density: 20 kg/m³ at a density of 800 gives
        // 2.5. The element must lie within ElementDensity.
        if (AltQuantity) {
            const auto& density = Graph->Canvas->Source->ElementDensity;
            return water * 100.0 / double(density[j]);
        }
        return water;
    case kCurveTemperature:
        break;
    }
    return temperature;
}

double TFilmKurve::DisplayValueOf(double temperature, double water, double humidity,
                                  int element) const {
    return FilmToDisplay(displayType(), Graph->Canvas->SIUnits(), AltQuantity,
                         rawValueOf(temperature, water, humidity, element));
}

void TFilmKurve::DisplayValuesOf(const TPeriodRecorder& recorder, int element, double* out) const {
    // SlotDisplayValue value by value, with the unit system looked up once; a curve that reads one
    // of the recorded values is handed that one alone, so the others are not loaded. A value
    // shown as recorded, and the dewpoint, take loops of their own: the long statistics spend
    // their time here.
    const std::size_t count = recorder.Steps();
    const bool si = Graph->Canvas->SIUnits();
    const int type = displayType();
    const int slot = singleSlot();
    if (slot >= 0) {
        const float* values = recorder.Column(element, slot);
        // The plain copy relies on FilmToDisplay leaving these values unchanged in SI units. Mass
        // percent is excluded because it still has to be divided by the density.
        if (si && !(Kind == kCurveWaterContent && AltQuantity)) {
            std::copy(values, values + count, out);
            return;
        }
        for (std::size_t s = 0; s < count; ++s)
            out[s] = FilmToDisplay(type, si, AltQuantity, singleRaw(values[s], element));
        return;
    }
    const float* temperature = recorder.Column(element, 0);
    const float* humidity = recorder.Column(element, 2);
    if (Kind == kCurveDewpoint) {
        // Writes °C into out, which is then converted in place when the canvas is not in SI units.
        FilmDewpoints(temperature, humidity, count, out);
        if (!si)
            for (std::size_t s = 0; s < count; ++s)
                out[s] = FilmToDisplay(type, si, AltQuantity, out[s]);
        return;
    }
    // Only the vapour pressure of a film of its own gets this far. It does not depend on the water
    // content, which is fetched just to fill the argument of rawValueOf.
    const float* water = recorder.Column(element, 1);
    for (std::size_t s = 0; s < count; ++s)
        out[s] = FilmToDisplay(type, si, AltQuantity,
                               rawValueOf(temperature[s], water[s], humidity[s], element));
}

double TFilmKurve::SlotDisplayValue(double x, int element) const {
    return FilmToDisplay(displayType(), Graph->Canvas->SIUnits(), AltQuantity,
                         singleRaw(x, element));
}

double TFilmKurve::singleRaw(double x, int element) const {
    // A difference in mass percent is the difference in kg/m³ over the density both films
    // share there; every other difference comes ready-made.
    if (m_difference && !(Kind == kCurveWaterContent && AltQuantity))
        return x;
    // Passing x three times works because the curves that come here read a single argument of
    // rawValueOf. A curve for which singleSlot gives -1 must not use this.
    return rawValueOf(x, x, x, element);
}

int TFilmKurve::singleSlot() const {
    // A film of differences records its ready-made dewpoint and vapour pressure as parts 3 and
    // 4.
    if (m_difference) {
        switch (Kind) {
        case kCurveTemperature:
            return 0;
        case kCurveDewpoint:
            return 3;
        case kCurveWaterContent:
            return 1;
        case kCurveHumidity:
            break;
        }
        return AltQuantity ? 4 : 2;
    }
    switch (Kind) {
    case kCurveTemperature:
        return 0;
    case kCurveWaterContent:
        return 1;
    case kCurveHumidity:
        return AltQuantity ? -1 : 2;
    case kCurveDewpoint:
        break;
    }
    return -1;
}

int TFilmKurve::OrderKeepingSlot(int element) const {
    // Each single-value conversion is a rise by a positive factor, but mass percent divides by
    // the element's density.
    if (Kind == kCurveWaterContent && AltQuantity) {
        // A negative density would reverse the order and a zero one would give no usable number,
        // so both answer -1, as does an element past the end of the densities.
        const auto& density = Graph->Canvas->Source->ElementDensity;
        return element < int(density.size()) && density[element] > 0 ? 1 : -1;
    }
    return singleSlot();
}

// For curves with a BoundaryIndex only. With -1 the right side would read slot 0 and the left one
// an index outside the record.
double TFilmKurve::boundaryRaw(const std::vector<float>& r, bool right) const {
    const int k = BoundaryIndex + (right ? 1 : 0);
    if (Kind == kCurveHumidity && AltQuantity && m_difference)
        return r[std::size_t(m_difference->AirVapourPressureSlot(right))];
    if (Kind == kCurveHumidity && AltQuantity) {
        // Relies on the two air temperatures standing directly before the two humidities, left
        // before right. With the left humidity in slot s, the left pair is s - 2 and s, the right
        // pair s - 1 and s + 1.
        const int temperatureSlot = right ? BoundaryIndex - 1 : BoundaryIndex - 2;
        return FilmVapourPressure(r[temperatureSlot], r[k]);
    }
    return r[k];
}

// Sets the rows only; the columns come from Reset. The half height is a whole number of pixels: 4
// on a canvas 900 high, and 0 below 200, where the triangle shrinks to a line.
void TFilmKurve::placeMarker(std::array<QPoint, 3>& marker, int y) const {
    const int h = Graph->Canvas->Height() / 200;
    marker[0].setY(y);
    marker[1].setY(y + h);
    marker[2].setY(y - h);
}

// The flux is loaded before the source is checked, so it gets its call even when the curve itself
// keeps its previous values.
void TFilmKurve::LoadStep() {
    if (Flux)
        Flux->LoadStep();
    const TFilmCanvas& canvas = *Graph->Canvas;
    const TFilmDataSource& source = *canvas.Source;
    const std::vector<float>& r = source.Values;
    const int n = int(Values.size());
    // A source that is not open, or whose step is shorter than its geometry, has nothing to load.
    if (!source.Valid || int(r.size()) < kFilmHeaderSlots + 3 * n ||
        int(source.ElementDensity.size()) < n)
        return;
    const bool si = canvas.SIUnits();
    const bool right = Kind == kCurveHumidity;
    for (int j = 0; j < n; ++j) {
        const double v = StepValue(r, j);
        // Mean mode adds nothing and shows the sums gathered so far. Steps of 10, 12 and 14 leave
        // a sum of 36, which a MeanCount of 3 turns into 12; the count has to match the steps
        // summed since Reset.
        if (canvas.MeanMode) {
            Values[j] = Sums[j] / canvas.MeanCount;
        } else {
            Values[j] = v;
            Sums[j] += v;
        }
        Points[j].setY(Graph->ValueToY(right, Values[j]));
    }
    // The boundary values follow the same rule as the elements: summed step by step, then divided
    // in mean mode.
    if (BoundaryIndex >= 0) {
        const double left = FilmToDisplay(displayType(), si, AltQuantity, boundaryRaw(r, false));
        const double rightValue =
            FilmToDisplay(displayType(), si, AltQuantity, boundaryRaw(r, true));
        if (canvas.MeanMode) {
            LeftBoundary = LeftSum / canvas.MeanCount;
            RightBoundary = RightSum / canvas.MeanCount;
        } else {
            LeftBoundary = left;
            RightBoundary = rightValue;
            LeftSum += left;
            RightSum += rightValue;
        }
        placeMarker(LeftMarker, Graph->ValueToY(right, LeftBoundary));
        placeMarker(RightMarker, Graph->ValueToY(right, RightBoundary));
    }
}

void TFilmKurve::Draw(QPainter& painter, bool trace) {
    const TFilmCanvas& canvas = *Graph->Canvas;
    if (!Visible || !canvas.Source->Valid)
        return;
    if (!Points.empty()) {
        const QRect clip = Graph->ClipRect();
        painter.setClipRect(clip);
        const std::uint32_t color = trace ? TraceColor : Color;
        painter.setPen(paint::Pen(color, 3));
        // When StampPolyline returns false, the ordinary clipped polyline is drawn with the pen
        // set above.
        if (!StampPolyline(painter, Points, clip, color))
            paint::ClippedPolyline(painter, Points.data(), int(Points.size()), clip);
        // A white line one pixel wide over the coloured one of three pixels makes the mean curve
        // look hollow.
        if (canvas.MeanMode && !trace) {
            painter.setPen(paint::Pen(kWinWhite, 1));
            paint::ClippedPolyline(painter, Points.data(), int(Points.size()), clip);
        }
        // The markers lie outside the plot area, so the clip has to be gone before they are drawn.
        painter.setClipping(false);
    }
    if (BoundaryIndex != -1)
        DrawMarkers(painter, trace);
}

void TFilmKurve::DrawBands(QPainter& painter) const {
    const std::size_t n = Points.size();
    // HasBands compares only BandMinimum with the points; the other four vectors must have the
    // same length, as they are indexed up to n without a check.
    if (!Visible || !HasBands() || n == 0)
        return;
    const bool right = Kind == kCurveHumidity;
    // The outline runs along the upper values and back along the lower ones.
    auto band = [&](const std::vector<double>& lower, const std::vector<double>& upper,
                    std::uint32_t color) {
        std::vector<QPoint> outline;
        outline.reserve(2 * n);
        for (std::size_t j = 0; j < n; ++j)
            outline.emplace_back(Points[j].x(), Graph->ValueToY(right, upper[j]));
        // Counts down from n - 1 to 0 with an unsigned index. For three elements the outline runs
        // upper 0, 1, 2, then lower 2, 1, 0, which closes without crossing itself.
        for (std::size_t j = n; j-- > 0;)
            outline.emplace_back(Points[j].x(), Graph->ValueToY(right, lower[j]));
        painter.setPen(paint::Pen(color, 1));
        painter.setBrush(ToQColor(color));
        painter.drawPolygon(outline.data(), int(outline.size()));
    };
    // The wide band goes first, the narrower one on top of it and the mean last; in another order
    // the filled polygons would cover what lies inside them.
    band(BandMinimum, BandMaximum, LightenColor(Color, 8));
    band(BandP05, BandP95, LightenColor(Color, 6));
    painter.setBrush(Qt::NoBrush);
    std::vector<QPoint> mean(n);
    for (std::size_t j = 0; j < n; ++j)
        mean[j] = QPoint(Points[j].x(), Graph->ValueToY(right, BandMean[j]));
    QPen pen = paint::Pen(Color, 2);
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    painter.drawPolyline(mean.data(), int(n));
}

void TFilmKurve::DrawMarkers(QPainter& painter, bool trace) {
    const TFilmCanvas& canvas = *Graph->Canvas;
    if (!Visible || !(canvas.ShowLeftBoundary || canvas.ShowRightBoundary))
        return;
    const int top = Graph->Top;
    // The test below includes this row, one past the plot's last. With Top 50 and Height 200, tips
    // in rows 50 to 250 get a marker; only the tip is tested, not the base.
    const int bottom = Graph->Top + Graph->Height;
    auto within = [&](const std::array<QPoint, 3>& m) {
        return m[0].y() >= top && m[0].y() <= bottom;
    };
    const bool left = canvas.ShowLeftBoundary && within(LeftMarker);
    const bool right = canvas.ShowRightBoundary && within(RightMarker);
    auto triangle = [&](const std::array<QPoint, 3>& m, std::uint32_t color) {
        painter.setPen(paint::Pen(color, 1));
        painter.setBrush(ToQColor(color));
        painter.drawPolygon(m.data(), 3);
    };
    // White triangles wipe coloured ones at the same place. This works only while the markers
    // still have the position they were drawn at, hence before LoadStep moves them.
    if (canvas.StepDrawn) {
        if (left)
            triangle(LeftMarker, kWinWhite);
        if (right)
            triangle(RightMarker, kWinWhite);
    }
    // A trace leaves just a short horizontal line at the tip. Without a trace the coloured
    // triangles appear only if StepDrawn is off; with it on, the call does no more than wipe.
    if (trace) {
        painter.setPen(paint::Pen(TraceColor, 1));
        if (left)
            paint::Line(painter, LeftMarker[0].x() - 1, LeftMarker[0].y(), LeftMarker[0].x() + 2,
                        LeftMarker[0].y());
        if (right)
            paint::Line(painter, RightMarker[0].x(), RightMarker[0].y(), RightMarker[0].x() + 4,
                        RightMarker[0].y());
    } else if (!canvas.StepDrawn) {
        if (left)
            triangle(LeftMarker, Color);
        if (right)
            triangle(RightMarker, Color);
    }
    painter.setBrush(Qt::NoBrush);
}

// Fills only the texts that apply: a hit beside the plot sets boundaryText and a hit on the curve
// sets valueText, and the other is left as the caller passed it.
bool TFilmKurve::Describe(int x, int y, QString& caption, QString& boundaryText,
                          QString& valueText) const {
    if (!Visible)
        return false;
    const TFilmCanvas& canvas = *Graph->Canvas;
    if (x < canvas.PlotLeft && canvas.ShowLeftBoundary) {
        caption = TranslateFilmText(QStringLiteral("Boundary Cond. ")) + Name();
        boundaryText = StatusValue(LeftBoundary);
        return true;
    }
    // The plot's last column already counts as the right side while that boundary is shown: with
    // PlotLeft 100 and PlotWidth 400 it starts at x = 499.
    if (x >= canvas.PlotLeft + canvas.PlotWidth - 1 && canvas.ShowRightBoundary) {
        caption = TranslateFilmText(QStringLiteral("Boundary Cond. ")) + Name();
        boundaryText = StatusValue(RightBoundary);
        return true;
    }
    const TFilmDataSource& source = *canvas.Source;
    if (source.ElementCount <= 0 || Points.empty())
        return false;
    const TFilmDataSource::ElementHit hit = source.FindElementAt(canvas.XToValue(x));
    if (!hit.Inside || hit.Element >= int(Points.size()))
        return false;
    // Compares with the point of the element under x, not with the line drawn between points. A
    // point in row 120 answers for rows 115 to 125.
    if (std::abs(y - Points[hit.Element].y()) > 5)
        return false;
    caption = Name();
    valueText = StatusValue(Values[hit.Element]);
    return true;
}

QString TFilmKurve::StatusValue(double value) const {
    // Temperatures keep their tenths (21.0 °C, 104.3 °F), where three digits would drop them.
    const bool temperature = Kind == kCurveTemperature || Kind == kCurveDewpoint;
    // QString::number writes a dot in every locale, so the user's decimal point is put in
    // afterwards. Infinite, undefined and very large temperatures take the general format instead
    // of a long row of digits.
    const QString number =
        temperature && std::isfinite(value) && std::abs(value) < 1e6
            ? QString::number(value, 'f', 1).replace(u'.', QLocale().decimalPoint())
            : FormatGeneral(value, 3);
    return number + u' ' + UnitLabel();
}

// Checks neither the record's length nor the densities; callers have to do so, as LoadStep does
// before its loop.
double TFilmKurve::StepValue(std::span<const float> r, int element) const {
    return FilmToDisplay(displayType(), Graph->Canvas->SIUnits(), AltQuantity,
                         rawValue(r, element));
}

// Weights each value by its element's thickness: thicknesses 1 and 3 with values 10 and 20 give 70
// / 4 = 17.5. `count` caps the elements for which `value` may be asked.
template <typename Value>
double TFilmKurve::layerMean(int layer, int count, const Value& value) const {
    const TFilmDataSource& source = *Graph->Canvas->Source;
    if (layer < 0 || layer >= source.LayerCount)
        return 0;
    int first = 0;
    // Elements are numbered through all layers. With layers of 3, 5 and 4 elements, layer 2 covers
    // elements 8 to 11.
    for (int k = 0; k < layer; ++k)
        first += source.Layers[k].ElementCount;
    const int last = std::min<int>(first + source.Layers[layer].ElementCount, count);
    double weighted = 0;
    double width = 0;
    for (int k = first; k < last; ++k) {
        // Element k lies between boundaries k and k + 1, so Boundaries must hold one entry more
        // than there are elements.
        const double w = double(source.Boundaries[k + 1]) - double(source.Boundaries[k]);
        weighted += w * value(k);
        width += w;
    }
    return width == 0 ? 0 : weighted / width;
}

// Reads the stored values, so in mean mode this is the layer mean of the mean picture.
double TFilmKurve::LayerMean(int layer) const {
    return layerMean(layer, int(Values.size()), [this](int k) { return Values[k]; });
}

// The result keeps a pointer to this curve and copies of the widths, densities and conversion. It
// must not outlive the curve, and a change of units, AltQuantity or source calls for a new one.
// For a layer out of range it stays empty and yields 0 for each record.
TStepLayerMean TFilmKurve::StepLayerMean(int layer) const {
    TStepLayerMean mean;
    mean.m_curve = this;
    const TFilmDataSource& source = *Graph->Canvas->Source;
    if (layer < 0 || layer >= source.LayerCount)
        return mean;
    for (int k = 0; k < layer; ++k)
        mean.m_first += source.Layers[k].ElementCount;
    // Only the elements the densities hold, as LoadStep; the record's length is checked per step.
    mean.m_end = std::min({mean.m_first + source.Layers[layer].ElementCount, source.ElementCount,
                           int(source.ElementDensity.size())});
    for (int k = mean.m_first; k < mean.m_end; ++k) {
        const double w = double(source.Boundaries[k + 1]) - double(source.Boundaries[k]);
        mean.m_widths.push_back(w);
        mean.m_width += w;
    }
    // The conversions of StepValue that take one slot of the record, spelt out so the loop over
    // the layer can inline them; the others go through StepValue.
    const bool si = Graph->Canvas->SIUnits();
    using Form = TStepLayerMean::Form;
    // A film of differences converts temperatures as differences: StepValue knows it.
    switch (Kind) {
    case kCurveTemperature:
        mean.m_form = si ? Form::Unchanged : (m_difference ? Form::Other : Form::Fahrenheit);
        break;
    case kCurveWaterContent:
        mean.m_form =
            AltQuantity ? Form::MassPercent : (si ? Form::Unchanged : Form::PoundsPerCubicFoot);
        break;
    case kCurveHumidity:
        mean.m_form = AltQuantity ? Form::Other : Form::Unchanged;
        break;
    // The dewpoint keeps the default Form::Other and goes through StepValue, for a film of
    // differences too.
    case kCurveDewpoint:
        break;
    }
    // Both m_densities and m_widths start at the layer's first element, so index k means element
    // m_first + k.
    if (mean.m_form == Form::MassPercent)
        for (int k = mean.m_first; k < mean.m_end; ++k)
            mean.m_densities.push_back(double(source.ElementDensity[k]));
    return mean;
}

template <typename Value>
void TStepLayerMean::means(const float* records, std::size_t steps, std::size_t width, int count,
                           double* out, const Value& value) const {
    double total = m_width;
    // A record that ends inside the layer is averaged over the elements it holds. With widths 2, 3
    // and 5 and a count of 2, the divisor is 5 instead of 10.
    if (count < int(m_widths.size())) {
        total = 0;
        for (int k = 0; k < count; ++k)
            total += m_widths[k];
    }
    // Each step's sum adds in element order, as LayerMean does; the sums of a group of steps do
    // not depend on each other, so the processor works on them side by side.
    const auto group = [&]<std::size_t Size>(std::size_t first) {
        std::array<double, Size> weighted{};
        const float* record = records + first * width;
        // Elements form the outer loop so that a whole group of steps advances together, while
        // each step's own sum still grows in element order.
        for (int k = 0; k < count; ++k)
            for (std::size_t s = 0; s < Size; ++s)
                weighted[s] += m_widths[k] * value(record + s * width, k);
        for (std::size_t s = 0; s < Size; ++s)
            out[first + s] = total == 0 ? 0 : weighted[s] / total;
    };
    constexpr std::size_t kGroup = 8;
    std::size_t first = 0;
    // Twenty steps make two groups of eight and leave four for the loop below, which takes them
    // one at a time.
    for (; first + kGroup <= steps; first += kGroup)
        group.template operator()<kGroup>(first);
    for (; first < steps; ++first)
        group.template operator()<1>(first);
}

double TStepLayerMean::operator()(std::span<const float> r) const {
    double mean = 0;
    (*this)(r.data(), 1, r.size(), &mean);
    return mean;
}

void TStepLayerMean::operator()(const float* records, std::size_t steps, std::size_t width,
                                double* out) const {
    // Whole elements in a record of this width. The cast comes before the subtraction, so a record
    // shorter than the header cannot wrap round to a huge count.
    const int held = (int(width) - kFilmHeaderSlots) / 3;
    // With m_first 6, m_end 12 and 10 elements held, the count is 4. It is 0 when the layer starts
    // past the end of the record.
    const int count = std::max(std::min(m_end, held) - m_first, 0);
    const int first = m_curve->FirstIndex + 3 * m_first;
    // Here k counts from the start of the layer, and an element's values lie three slots apart.
    const auto slot = [first](const float* r, int k) { return double(r[first + 3 * k]); };
    // The same operations as FilmToDisplay of rawValue, element by element.
    switch (m_form) {
    case Form::Unchanged:
        return means(records, steps, width, count, out, slot);
    case Form::Fahrenheit:
        // Multiplying first and adding 32 afterwards has to stay as it is, or the last bit could
        // differ from StepValue's result. 21 °C becomes 69.8.
        return means(records, steps, width, count, out,
                     [&](const float* r, int k) { return slot(r, k) * 1.8 + 32; });
    case Form::PoundsPerCubicFoot:
        return means(records, steps, width, count, out,
                     [&](const float* r, int k) { return slot(r, k) / 16.01846; });
    case Form::MassPercent:
        return means(records, steps, width, count, out,
                     [&](const float* r, int k) { return slot(r, k) * 100.0 / m_densities[k]; });
    case Form::Other:
        break;
    }
    // StepValue numbers elements through the whole film, hence m_first + k, and it gets the full
    // record because it may read more than one slot.
    means(records, steps, width, count, out, [&](const float* r, int k) {
        return m_curve->StepValue({r, width}, m_first + k);
    });
}

} // namespace kinetra
