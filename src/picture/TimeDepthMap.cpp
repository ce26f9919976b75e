#include "picture/TimeDepthMap.h"

#include "common/FilmCalendar.h"
#include "common/FilmDisplay.h"
#include "common/NumberFormat.h"
#include "common/ProgressSink.h"
#include "film/FilmDataSource.h"
#include "film/FilmDifference.h"
#include "picture/FilmLabels.h"
#include "picture/LargeImage.h"
#include "picture/MapColours.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <future>
#include <limits>
#include <stdexcept>

namespace kinetra {

namespace {

constexpr int kLeftMargin = 64;
constexpr int kRightMargin = 86;
constexpr int kTopMargin = 22;
constexpr int kBottomMargin = 34;
constexpr QRgb kNoValueColour = 0xFFC0C0C0;

// Where the quantity's values lie in a step record: element 0's slot, and the slots from one
// element's to the next's.
struct ValueSlots {
    int first = 0;
    int stride = 3;
    // Singles from element 0's value through the last element's.
    std::size_t span(std::size_t elements) const {
        return std::size_t(stride) * (elements - 1) + 1;
    }
};

ValueSlots valueSlots(const TFilmDataSource& source, TMapQuantity quantity) {
    const auto* difference = dynamic_cast<const TFilmDifference*>(&source);
    constexpr int kDerived = TFilmDifference::kDerivedPerElement;
    switch (quantity) {
    case TMapQuantity::Temperature:
        return {kFilmHeaderSlots};
    case TMapQuantity::WaterContent:
        return {kFilmHeaderSlots + 1};
    case TMapQuantity::Humidity:
        return {kFilmHeaderSlots + 2};
    case TMapQuantity::VapourPressure:
        if (difference)
            return {difference->VapourPressureSlot(0), kDerived};
        break;
    case TMapQuantity::Dewpoint:
        if (difference)
            return {difference->DewpointSlot(0), kDerived};
        break;
    }
    throw std::runtime_error("vapour pressure and dewpoint are mapped for differences of two "
                             "films only");
}

// The display type of the quantity, and whether it is FilmToDisplay's alternative.
std::pair<int, bool> displayType(TMapQuantity quantity, bool difference) {
    switch (quantity) {
    case TMapQuantity::Temperature:
        return {difference ? kQuantityTemperatureDifference : kQuantityTemperature, false};
    case TMapQuantity::Dewpoint:
        return {difference ? kQuantityTemperatureDifference : kQuantityDewpoint, false};
    case TMapQuantity::WaterContent:
        return {kQuantityWaterContent, false};
    case TMapQuantity::VapourPressure:
        return {kQuantityHumidity, true};
    case TMapQuantity::Humidity:
        break;
    }
    return {kQuantityHumidity, false};
}

// Closes the progress display whichever way the reading ends.
struct ProgressGuard {
    TProgressSink& progress;
    ~ProgressGuard() { progress.CloseProgress(); }
};

// Time-weighted sums per pixel column: each step's values hold from its time to the next
// step's, and a column takes every step's share of its span. Steps are added as they are read,
// so the film is read once and nothing grows with its length. The sums live in the map, which
// adds the steps of a film that grows to them.
struct ColumnSums {
    int columns = 0;
    int elements = 0;
    int stride = 3;               // slots from one element's value to the next's
    double first = 0;             // hours at the left edge
    double width = 0;             // hours per column
    std::vector<double>& sums;    // [column * elements + element], film units
    std::vector<double>& weights; // hours per column

    // `values` (every stride-th float from the element's first) hold from hour `a` to hour `b`;
    // a `sign` of -1 takes them out again.
    void Add(double a, double b, const float* values, double sign = 1) {
        int c = std::clamp(int(std::floor((a - first) / width)), 0, columns - 1);
        for (; c < columns; ++c) {
            const double left = first + c * width;
            if (left >= b)
                break;
            const double share = sign * (std::min(b, left + width) - std::max(a, left));
            if (!(sign * share > 0))
                continue;
            weights[c] += share;
            double* sum = &sums[std::size_t(c) * elements];
            for (int j = 0; j < elements; ++j)
                sum[j] += share * double(values[stride * j]);
        }
    }
};

// Reads the steps from the film's current one on into `sums` while they lie before `target`
// (hours), and counts them in `read`. Each step is added once the next one's time is known; the
// last one read stays in `read` with its time, its share not added.
void readPeriod(TFilmDataSource& source, double target, ValueSlots where, ColumnSums& sums,
                TProgressSink& progress, TTimeDepthMap::LastRead& read) {
    const std::size_t span = where.span(std::size_t(source.ElementCount));
    if (source.Values.size() < std::size_t(where.first) + span)
        throw std::runtime_error("a step holds fewer values than the film has elements");
    const std::size_t width = source.Values.size();
    read.Values.resize(span);
    source.ScanForward([&](const float* records, std::size_t count) {
        const float* previous = read.Values.data();
        std::size_t taken = 0;
        for (; taken < count; ++taken) {
            const float* r = records + taken * width;
            const double hours = double(r[kSlotTime]);
            if (read.Steps > 0) {
                // A target on a stored step ends there; one between two steps takes the later.
                if (!(target - 0.000001 > read.Hours))
                    break;
                sums.Add(read.Hours, hours, previous);
            }
            previous = r + where.first;
            read.Hours = hours;
            ++read.Steps;
        }
        if (taken > 0)
            std::copy_n(previous, span, read.Values.begin());
        progress.SetProgress(read.Hours);
        const bool more = target - 0.000001 > read.Hours && !progress.CancelRequested();
        return TFilmDataSource::RunTaken{taken, more};
    });
}

// 1, 2 or 5 times a power of ten, so that about `count` steps span `range`.
double niceStep(double range, int count) {
    if (!(range > 0))
        return 1;
    const double raw = range / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0})
        if (raw <= m * power)
            return m * power;
    return 10 * power;
}

// Labels nobody can misread: "2002", "Jan 2002" (the month's name), "2002-01-15" (ISO).
QString dateLabel(const DateParts& p, bool years, bool months) {
    if (years)
        return QString::number(p.year);
    if (months)
        return QLocale().standaloneMonthName(p.month, QLocale::ShortFormat) + u' ' +
               QString::number(p.year);
    return QStringLiteral("%1-%2-%3")
        .arg(p.year, 4, 10, QChar(u'0'))
        .arg(p.month, 2, 10, QChar(u'0'))
        .arg(p.day, 2, 10, QChar(u'0'));
}

} // namespace

TTimeDepthMap TTimeDepthMap::Build(TFilmDataSource& source, const TTimeDepthMapRequest& request,
                                   TProgressSink& progress) {
    const int n = source.ElementCount;
    if (!source.Valid || n <= 0 || int(source.Centres.size()) < n ||
        int(source.Boundaries.size()) < n + 1)
        throw std::runtime_error("the film has no elements to map");
    TTimeDepthMap map;
    map.Quantity = request.Quantity;
    map.SIUnits = request.SIUnits;
    if (const auto* difference = dynamic_cast<const TFilmDifference*>(&source)) {
        map.Difference = true;
        map.Compared = difference->Caption();
    }
    const ValueSlots where = valueSlots(source, request.Quantity);
    map.Plot = QRect(kLeftMargin, kTopMargin, request.Width - kLeftMargin - kRightMargin,
                     request.Height - kTopMargin - kBottomMargin);
    if (map.Plot.width() < 2 || map.Plot.height() < 2)
        throw std::runtime_error("the picture is too small for the map");
    map.StartDate = source.ShownStartDate();
    for (int j = 0; j < n; ++j)
        map.Centres.push_back(double(source.Centres[j]) - double(source.Boundaries[0]));
    map.Thickness = double(source.Boundaries[n]) - double(source.Boundaries[0]);
    int element = 0;
    for (const TFilmLayer& layer : source.Layers) {
        element = std::min(element + layer.ElementCount, n);
        map.Boundaries.push_back(double(source.Boundaries[element]) - double(source.Boundaries[0]));
        map.LayerNames.push_back(layer.Name);
    }
    // The time axis runs from the first step of the period to the end of the film's time step
    // after its last hour: the target, or the film's last hour when it lies beyond.
    const double shown = map.StartDate;
    if (request.From > 0)
        source.SeekDate(request.From);
    else
        source.First();
    if (source.Values.empty())
        throw std::runtime_error("the film has no steps to map");
    map.Request = request;
    map.Request.From = request.From > 0 ? request.From : shown;
    map.Request.To = std::min(request.To, source.EndDate());
    const double target = FilmHoursBetween(map.Request.To, shown);
    const double step = source.TimeStep > 0 ? double(source.TimeStep) : 1.0;
    const double first = double(source.Values[kSlotTime]);
    const double last = std::max(first, std::min(target, source.TotalHours));
    const int columns = map.Plot.width();
    map.m_sums.assign(std::size_t(columns) * n, 0.0);
    map.m_weights.assign(std::size_t(columns), 0.0);
    ColumnSums column{
        columns,      n, where.stride, first, (last + step - first) / columns, map.m_sums,
        map.m_weights};
    map.FromHours = first;
    map.HoursPerColumn = column.width;
    map.m_targetHours = target;
    map.m_timeStep = step;
    progress.ClearCancel();
    progress.ShowProgress(target, first);
    {
        ProgressGuard guard{progress};
        readPeriod(source, target, where, column, progress, map.m_read);
        // The last step lasts a time step, until the film tells more.
        column.Add(map.m_read.Hours, map.m_read.Hours + step, map.m_read.Values.data());
        // The period is read whole even when its last step lies a rounding short of the target.
        if (!progress.CancelRequested())
            progress.SetProgress(target);
    }
    map.Steps = map.m_read.Steps;
    // Only a map of the film from its start knows which step comes next.
    map.m_growable = request.From <= 0 && !progress.CancelRequested();
    map.takeSums();
    map.render();
    return map;
}

bool TTimeDepthMap::Append(TFilmDataSource& source) {
    if (!m_growable || source.LastStep < Steps || m_read.Values.empty())
        return false;
    // A film that states its end was mapped up to it; one that does not ends at its last step.
    const double end = FromHours + HoursPerColumn * Plot.width();
    if (!(source.LastStepHours() < end) || !(m_targetHours - 0.000001 > m_read.Hours))
        return false;
    const int n = elementCount();
    const ValueSlots where = valueSlots(source, Quantity);
    ColumnSums column{Plot.width(), n, where.stride, FromHours, HoursPerColumn, m_sums, m_weights};
    const std::vector<double> sums = m_sums;
    const std::vector<double> weights = m_weights;
    const LastRead read = m_read;
    try {
        column.Add(m_read.Hours, m_read.Hours + m_timeStep, m_read.Values.data(), -1);
        source.GoToStep(Steps);
        TSilentProgress progress;
        readPeriod(source, m_targetHours, where, column, progress, m_read);
        column.Add(m_read.Hours, m_read.Hours + m_timeStep, m_read.Values.data());
    } catch (...) {
        m_sums = sums;
        m_weights = weights;
        m_read = read;
        throw;
    }
    Steps = m_read.Steps;
    takeSums();
    render();
    return true;
}

void TTimeDepthMap::takeSums() {
    // The display units are an affine function of the film's: the mean converts as a value.
    const auto [type, alternative] = displayType(Quantity, Difference);
    const int n = elementCount();
    const int columns = int(m_weights.size());
    Grid.assign(m_sums.size(), std::numeric_limits<double>::quiet_NaN());
    Minimum = std::numeric_limits<double>::infinity();
    Maximum = -Minimum;
    for (int c = 0; c < columns; ++c) {
        if (!(m_weights[c] > 0))
            continue;
        for (int j = 0; j < n; ++j) {
            const std::size_t at = std::size_t(c) * n + j;
            const double v = FilmToDisplay(type, SIUnits, alternative, m_sums[at] / m_weights[c]);
            Grid[at] = v;
            Minimum = std::min(Minimum, v);
            Maximum = std::max(Maximum, v);
        }
    }
    if (Difference) {
        // Centred on zero, so that the colour of zero is the diverging map's middle.
        const double reach = std::max(std::abs(Minimum), std::abs(Maximum));
        Maximum = std::isfinite(reach) && reach > 0 ? reach : 1;
        Minimum = -Maximum;
    } else if (Quantity == TMapQuantity::Humidity) {
        Minimum = 0;
        Maximum = 100;
    } else if (!(Maximum > Minimum)) {
        Minimum = std::isfinite(Minimum) ? Minimum - 0.5 : 0;
        Maximum = Minimum + 1;
    }
}

double TTimeDepthMap::DepthAtY(int y) const {
    return (y - Plot.top() + 0.5) / Plot.height() * Thickness;
}

double TTimeDepthMap::DateAtX(int x) const {
    const int column = std::clamp(x - Plot.left(), 0, Plot.width());
    return AddFilmHours(FromHours + column * HoursPerColumn, StartDate);
}

TTimeDepthMap::DepthPlace TTimeDepthMap::placeDepth(double depth) const {
    if (depth <= Centres.front())
        return {0, 0};
    if (depth >= Centres.back())
        return {elementCount() - 1, 0};
    const auto upper = std::upper_bound(Centres.begin(), Centres.end(), depth);
    const int j = int(upper - Centres.begin()) - 1;
    return {j, (depth - Centres[j]) / (Centres[j + 1] - Centres[j])};
}

double TTimeDepthMap::valueAt(int column, DepthPlace place) const {
    const double* v = &Grid[std::size_t(column) * elementCount() + place.Below];
    return place.Along == 0 ? v[0] : v[0] + (v[1] - v[0]) * place.Along;
}

bool TTimeDepthMap::ValueAt(int x, int y, double& value) const {
    if (!Plot.contains(x, y))
        return false;
    value = valueAt(x - Plot.left(), placeDepth(DepthAtY(y)));
    return true;
}

QRgb TTimeDepthMap::colourOf(double value) const {
    if (std::isnan(value))
        return kNoValueColour;
    if (Difference)
        return DivergingColour((value - Minimum) / (Maximum - Minimum));
    if (Quantity == TMapQuantity::Humidity)
        return HumidityColour(value);
    return UniformColour((value - Minimum) / (Maximum - Minimum));
}

QString TTimeDepthMap::Caption() const {
    QString name;
    switch (Quantity) {
    case TMapQuantity::Temperature:
        name = TranslateFilmText(QStringLiteral("Temperature"));
        break;
    case TMapQuantity::WaterContent:
        name = TranslateFilmText(QStringLiteral("Water Content"));
        break;
    case TMapQuantity::VapourPressure:
        name = TranslateFilmText(QStringLiteral("Vapor Pressure"));
        break;
    case TMapQuantity::Dewpoint:
        name = TranslateFilmText(QStringLiteral("Dewpoint"));
        break;
    case TMapQuantity::Humidity:
        name = TranslateFilmText(QStringLiteral("Rel. Humidity"));
        break;
    }
    return Difference ? name + QStringLiteral(", A − B") : name;
}

QString TTimeDepthMap::UnitLabel() const {
    switch (Quantity) {
    case TMapQuantity::Temperature:
    case TMapQuantity::Dewpoint:
        // A difference of temperatures is in kelvin.
        return SIUnits ? (Difference ? QStringLiteral("K") : QStringLiteral("°C"))
                       : QStringLiteral("°F");
    case TMapQuantity::WaterContent:
        return SIUnits ? QStringLiteral("kg/m³") : QStringLiteral("lb/ft³");
    case TMapQuantity::VapourPressure:
        return SIUnits ? QStringLiteral("hPa") : QStringLiteral("psi");
    case TMapQuantity::Humidity:
        break;
    }
    return QStringLiteral("%");
}

void TTimeDepthMap::render() {
    Field = NewLargeImage(Plot.size(), QImage::Format_RGB32);
    Image = NewLargeImage(QSize(Request.Width, Request.Height), QImage::Format_RGB32);
    if (Field.isNull() || Image.isNull())
        throw std::runtime_error("no memory for the picture of the map");
    paintValues();
    QPainter painter(&Image);
    Paint(painter);
}

void TTimeDepthMap::paintValues() {
    const int w = Plot.width();
    const int h = Plot.height();
    // Each row's place in depth, worked out once for all its pixels.
    std::vector<DepthPlace> places(static_cast<std::size_t>(h));
    for (int r = 0; r < h; ++r)
        places[r] = placeDepth(DepthAtY(Plot.top() + r));
    // Taken here: the image must not detach while both halves write into it.
    uchar* bits = Field.bits();
    const qsizetype bytesPerLine = Field.bytesPerLine();
    const int half = w / 2;
    auto left =
        std::async(std::launch::async, [&] { paintColumns(0, half, places, bits, bytesPerLine); });
    paintColumns(half, w, places, bits, bytesPerLine);
    left.get();
}

void TTimeDepthMap::paintColumns(int first, int end, const std::vector<DepthPlace>& places,
                                 uchar* bits, qsizetype bytesPerLine) const {
    // Tiles of columns, so that each column's values stay in the cache from row to row; a
    // tile's values carry one column more for the contours' right-hand neighbours.
    constexpr int kTile = 32;
    const int w = Plot.width();
    const int h = Plot.height();
    std::vector<double> values(std::size_t(h) * (kTile + 1));
    for (int tile = first; tile < end; tile += kTile) {
        const int count = std::min(kTile, end - tile);
        const int known = std::min(count + 1, w - tile);
        for (int r = 0; r < h; ++r)
            for (int k = 0; k < known; ++k)
                values[std::size_t(r) * (kTile + 1) + k] = valueAt(tile + k, places[r]);
        for (int r = 0; r < h; ++r) {
            const double* row = &values[std::size_t(r) * (kTile + 1)];
            const double* next = row + (kTile + 1);
            auto* line = reinterpret_cast<QRgb*>(bits + r * bytesPerLine) + tile;
            for (int k = 0; k < count; ++k)
                line[k] = colourOf(row[k]);
            // A contour passes between two neighbouring pixels on either side of its value; the
            // pixel on the upper or left side of each such pair is drawn.
            for (const double level : Request.Contours)
                for (int k = 0; k < count; ++k) {
                    const bool here = row[k] >= level;
                    if ((k + 1 < known && (row[k + 1] >= level) != here) ||
                        (r + 1 < h && (next[k] >= level) != here))
                        line[k] = qRgb(0, 0, 0);
                }
        }
    }
}

int TTimeDepthMap::XAtDate(double date) const {
    if (!(HoursPerColumn > 0))
        return -1;
    const double x = Plot.left() + (FilmHoursBetween(date, StartDate) - FromHours) / HoursPerColumn;
    return x >= Plot.left() && x <= Plot.right() + 1 ? int(std::lround(x)) : -1;
}

void TTimeDepthMap::Paint(QPainter& painter) const {
    painter.save();
    painter.fillRect(QRect(0, 0, Request.Width, Request.Height), Qt::white);
    painter.drawImage(Plot.topLeft(), Field);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    paintLayers(painter);
    painter.setPen(Qt::black);
    painter.drawRect(Plot.adjusted(-1, -1, 0, 0));
    paintDepthAxis(painter);
    const QString compared = Compared.isEmpty() ? QString() : QStringLiteral(": ") + Compared;
    painter.drawText(QRect(Plot.left(), 0, Plot.width(), kTopMargin), Qt::AlignCenter,
                     Caption() + QStringLiteral(" [") + UnitLabel() + u']' + compared);
    paintTimeAxis(painter);
    paintColourBar(painter);
    painter.restore();
}

void TTimeDepthMap::paintLayers(QPainter& painter) const {
    const QFontMetrics metrics(painter.font());
    double top = 0;
    for (std::size_t k = 0; k < Boundaries.size(); ++k) {
        const int y = Plot.top() + int(std::lround(Boundaries[k] / Thickness * Plot.height()));
        if (k + 1 < Boundaries.size()) {
            painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
            painter.drawLine(Plot.left(), y, Plot.right(), y);
        }
        const int layerTop = Plot.top() + int(std::lround(top / Thickness * Plot.height()));
        if (y - layerTop > metrics.height() && k < LayerNames.size()) {
            const QRect box(Plot.left() + 3, layerTop + 2,
                            metrics.horizontalAdvance(LayerNames[k]) + 4, metrics.height());
            painter.fillRect(box, QColor(255, 255, 255, 190));
            painter.setPen(Qt::black);
            painter.drawText(box, Qt::AlignCenter, LayerNames[k]);
        }
        top = Boundaries[k];
    }
}

// In the length unit shown.
void TTimeDepthMap::paintDepthAxis(QPainter& painter) const {
    const double shownThickness = FilmToDisplay(kQuantityLengthCm, SIUnits, false, Thickness);
    const double tick = niceStep(shownThickness, std::max(2, Plot.height() / 40));
    for (double d = 0; d <= shownThickness + 1e-9 * shownThickness; d += tick) {
        const int y = Plot.top() + int(std::lround(d / shownThickness * Plot.height()));
        painter.drawLine(Plot.left() - 5, y, Plot.left() - 1, y);
        const QString label = FormatGeneral(d, 4);
        painter.drawText(QRect(0, y - 8, Plot.left() - 7, 16), Qt::AlignRight | Qt::AlignVCenter,
                         label);
    }
    painter.drawText(QRect(0, 0, Plot.left() - 7, kTopMargin), Qt::AlignRight | Qt::AlignVCenter,
                     SIUnits ? QStringLiteral("cm") : QStringLiteral("in"));
}

void TTimeDepthMap::paintTimeAxis(QPainter& painter) const {
    const double firstDate = DateAtX(Plot.left());
    const double lastDate = DateAtX(Plot.left() + Plot.width());
    const double days = (Plot.width() * HoursPerColumn) / 24;
    const bool years = days > 3 * 365;
    const bool months = !years && days > 90;
    const int labels = std::max(1, Plot.width() / 70);
    const int every = years    ? std::max(1, int(std::ceil(days / 365 / labels)))
                      : months ? std::max(1, int(std::ceil(days / 30.4 / labels)))
                               : std::max(1, int(std::ceil(days / labels)));
    DateParts p = DecodeDate(firstDate);
    p.hour = p.minute = p.second = p.millisecond = 0;
    if (years || months)
        p.day = 1;
    if (years)
        p.month = 1;
    for (int guard = 0; guard < 10000; ++guard) {
        const double date = EncodeDate(p);
        if (date > lastDate)
            break;
        const double hours = FilmHoursBetween(date, StartDate);
        const double x = Plot.left() + (hours - FromHours) / HoursPerColumn;
        if (x >= Plot.left() && x <= Plot.right() + 1) {
            const int xi = int(std::lround(x));
            painter.drawLine(xi, Plot.bottom() + 1, xi, Plot.bottom() + 5);
            painter.drawText(QRect(xi - 40, Plot.bottom() + 6, 80, 16), Qt::AlignCenter,
                             dateLabel(p, years, months));
        }
        if (years) {
            p.year += every;
        } else if (months) {
            p.month += every;
            p.year += (p.month - 1) / 12;
            p.month = (p.month - 1) % 12 + 1;
        } else {
            // Days of the film calendar: a 29 February would land on 1 March's place.
            p = DecodeDate(AddFilmHours(24.0 * every, EncodeDate(p)));
        }
    }
}

void TTimeDepthMap::paintColourBar(QPainter& painter) const {
    const QRect bar(Plot.right() + 14, Plot.top(), 14, Plot.height());
    for (int r = 0; r < bar.height(); ++r) {
        const double v = Maximum - (r + 0.5) / bar.height() * (Maximum - Minimum);
        painter.setPen(QColor::fromRgb(colourOf(v)));
        painter.drawLine(bar.left(), bar.top() + r, bar.right(), bar.top() + r);
    }
    painter.setPen(Qt::black);
    painter.drawRect(bar.adjusted(-1, -1, 0, 0));
    std::vector<double> ticks;
    if (Quantity == TMapQuantity::Humidity && !Difference) {
        ticks = {0, 20, 40, 60, 80, 95, 100};
    } else {
        const double step = niceStep(Maximum - Minimum, std::max(2, bar.height() / 40));
        for (double v = std::ceil(Minimum / step) * step; v <= Maximum; v += step)
            ticks.push_back(v);
    }
    for (const double v : ticks) {
        const int y =
            bar.top() + int(std::lround((Maximum - v) / (Maximum - Minimum) * bar.height()));
        painter.drawLine(bar.right() + 1, y, bar.right() + 4, y);
        painter.drawText(QRect(bar.right() + 6, y - 8, kRightMargin - 34, 16),
                         Qt::AlignLeft | Qt::AlignVCenter, FormatGeneral(v, 4));
    }
    painter.drawText(QRect(bar.left() - 10, 0, kRightMargin, kTopMargin), Qt::AlignCenter,
                     UnitLabel());
}

} // namespace kinetra
