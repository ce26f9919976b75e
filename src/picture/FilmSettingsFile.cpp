/*
 * Converts a film canvas's display settings to and from a fixed sequence of little-endian fields,
 * and saves and loads that sequence as a file. The fields carry no names or tags, so
 * FilmPropertiesBytes and ApplyFilmProperties must name them in the same order and with the same
 * widths. Values are applied while they are read, with units first because the scales depend on
 * them; unusable scales and sizes leave earlier values in place. Failures to open, write or read
 * enough bytes are thrown as EFilmFile.
 */
#include "picture/FilmSettingsFile.h"

#include "common/FilmDisplay.h"
#include "common/InputFile.h"
#include "common/OutputFile.h"
#include "film/FilmErrors.h"
#include "picture/ColorSystems.h"
#include "picture/FilmCanvas.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <type_traits>

namespace kinetra {

namespace {

// Client size of a maximised document window when it is restored (857 = Trunc(600 / 0.7)).
constexpr int kNormalWidth = 857;
constexpr int kNormalHeight = 600;
// Stored lightness values from 0 to this one, both included, are accepted.
constexpr int kMaxLightness = 10;

// Appends fields back to back without padding: 1 byte for a flag or byte, 4 for an integer or
// colour, 8 for a real and so 24 for a scale. SettingsReader takes the same widths.
class SettingsWriter {
public:
    void boolean(bool value) { m_bytes.append(char(value ? 1 : 0)); }
    void byte(std::uint8_t value) { m_bytes.append(char(value)); }
    void int32(std::int32_t value) { raw(value); }
    void colour(std::uint32_t value) { raw(value); }
    void real(double value) { raw(value); }
    void scale(const TAxis& axis) {
        real(axis.Minimum);
        real(axis.Maximum);
        real(axis.Increment);
    }
    const QByteArray& bytes() const { return m_bytes; }

private:
    // The explicit byte order keeps the file the same on machines of either order.
    template <typename T> void raw(T value) {
        char buffer[sizeof(T)];
        qToLittleEndian(value, buffer);
        m_bytes.append(buffer, sizeof(T));
    }
    QByteArray m_bytes;
};

// Reads the fields in order; running past the end of the file throws, so that everything read
// before stays applied.
class SettingsReader {
public:
    SettingsReader(QByteArray bytes, const QString& fileName)
        : m_bytes(std::move(bytes))
        , m_fileName(fileName) {}
    // Any value other than zero counts as true, although the writer stores only 0 and 1.
    bool boolean() { return byte() != 0; }
    std::uint8_t byte() { return raw<std::uint8_t>(); }
    std::int32_t int32() { return raw<std::int32_t>(); }
    std::uint32_t colour() { return raw<std::uint32_t>(); }
    double real() { return raw<double>(); }

private:
    // The length is tested before the bytes are touched. The last field may end exactly at the end
    // of the data: an 8-byte real at offset 162 fits into 170 bytes, but not into 169.
    template <typename T> T raw() {
        if (m_offset + qsizetype(sizeof(T)) > m_bytes.size())
            throw EFilmFile(QStringLiteral("%1: the settings file ends at byte %2 of %3")
                                .arg(m_fileName)
                                .arg(m_bytes.size())
                                .arg(kFilmSettingsSize));
        const T value = qFromLittleEndian<T>(m_bytes.constData() + m_offset);
        m_offset += sizeof(T);
        return value;
    }
    QByteArray m_bytes;
    QString m_fileName;
    qsizetype m_offset = 0;
};

// A stored scale is taken when it is finite, accepted by the axis and gives a drawable number of
// ticks; otherwise the previous scale stays.
void takeScale(TAxis& axis, double minimum, double maximum, double increment) {
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || !std::isfinite(increment))
        return;
    // Written as negations around the comparisons, with the increment tested before it divides. A
    // scale from 0 to 100 by 10 has a quotient of 10, which is what the tick limit is compared
    // with.
    if (!(maximum > minimum) || !(increment > 0) ||
        (maximum - minimum) / increment > kMaxSettingsTicks)
        return;
    axis.SetScale(minimum, maximum, increment);
}

// Holds a scale between reading and deciding: its bytes must be consumed even when the numbers are
// then refused.
struct StoredScale {
    bool automatic;
    double minimum, maximum, increment;
};

// The flag is applied as soon as it is read: a file that ends inside the scale keeps it.
StoredScale readScale(SettingsReader& in, TAxis& axis) {
    StoredScale s;
    s.automatic = in.boolean();
    axis.Automatic = s.automatic;
    // Separate statements fix the order of the reads, which has to match SettingsWriter::scale.
    s.minimum = in.real();
    s.maximum = in.real();
    s.increment = in.real();
    return s;
}

// Nine bytes, in the order readCurve expects.
void writeCurve(SettingsWriter& out, const TFilmKurve& curve) {
    out.boolean(curve.Visible);
    out.colour(curve.Color);
    out.colour(curve.TraceColor);
}

// The writer stores colours as they are; on the way back each goes through ResolveSystemColor
// before the curve gets it.
void readCurve(SettingsReader& in, TFilmKurve& curve) {
    curve.Visible = in.boolean();
    curve.Color = ResolveSystemColor(in.colour());
    curve.TraceColor = ResolveSystemColor(in.colour());
}

void writeFlux(SettingsWriter& out, const TFilmFlux& flux) {
    out.boolean(flux.Visible);
    out.boolean(flux.Logarithmic);
    out.boolean(flux.GlobalMaximum);
}

void readFlux(SettingsReader& in, TFilmFlux& flux) {
    flux.Visible = in.boolean();
    flux.Logarithmic = in.boolean();
    flux.GlobalMaximum = in.boolean();
}

// A maximised window gets the fixed normal size instead of the stored one. With a window attached
// the state is applied at once; without one it is recorded on the canvas, where a width and height
// of 0 stand for an unusable size.
void applyWindow(TFilmCanvas& canvas, bool maximized, int width, int height) {
    if (maximized) {
        width = kNormalWidth;
        height = kNormalHeight;
    }
    // Sizes outside the accepted range leave the previous size.
    const bool usable = width > 0 && height > 0 && width <= kMaxSettingsCanvasSide &&
                        height <= kMaxSettingsCanvasSide;
    if (canvas.Window) {
        canvas.Window->SetMaximized(maximized);
        if (usable)
            canvas.Window->SetClientSize(width, height);
        return;
    }
    canvas.RecordedWindow.Loaded = true;
    canvas.RecordedWindow.Maximized = maximized;
    canvas.RecordedWindow.Width = usable ? width : 0;
    canvas.RecordedWindow.Height = usable ? height : 0;
}

// The canvas's four stored scales, writable or not as the canvas is.
template <typename Canvas> auto scalesOf(Canvas& canvas) {
    using Axis = std::conditional_t<std::is_const_v<Canvas>, const TAxis, TAxis>;
    return std::array<Axis*, kShownScaleCount>{&canvas.XAxis, canvas.HeatGraph->LeftAxis.get(),
                                               canvas.MoistureGraph->LeftAxis.get(),
                                               canvas.MoistureGraph->RightAxis.get()};
}

} // namespace

std::array<const TAxis*, kShownScaleCount> ShownScales(const TFilmCanvas& canvas) {
    return scalesOf(canvas);
}

// Takes minimum, maximum and increment for each axis in turn. An incomplete triple is left out:
// with 7 numbers the third axis would need index 8, so only two axes are set.
void SetShownScales(TFilmCanvas& canvas, const std::vector<double>& numbers) {
    const std::array<TAxis*, kShownScaleCount> scales = scalesOf(canvas);
    for (size_t k = 0; k < scales.size() && 3 * k + 2 < numbers.size(); ++k) {
        TAxis& axis = *scales[k];
        const bool automatic = axis.Automatic;
        axis.SetScale(numbers[3 * k], numbers[3 * k + 1], numbers[3 * k + 2]);
        // Put back after SetScale, so that setting the numbers leaves the automatic choice as it
        // was.
        axis.Automatic = automatic;
    }
    canvas.Relayout();
}

// The canvas part takes 49 bytes, the heat graph 47 and the moisture graph 74, 170 together. A
// field added, removed or widened here needs the same change in ApplyFilmProperties and in
// kFilmSettingsSize.
QByteArray FilmPropertiesBytes(const TFilmCanvas& canvas) {
    const TFilmGraph& heat = *canvas.HeatGraph;
    const TFilmGraph& moisture = *canvas.MoistureGraph;
    SettingsWriter out;
    out.boolean(canvas.SIUnits());
    out.boolean(canvas.XAxis.Automatic);
    out.scale(canvas.XAxis);
    out.byte(canvas.GridFlags);
    out.int32(canvas.PictureLightness);
    out.boolean(canvas.ShowLayerThickness);
    out.boolean(canvas.ShowLayerNames);
    out.boolean(canvas.Calender->Visible);
    out.boolean(canvas.AbsoluteYears());
    out.boolean(canvas.ShowRadiationRain);
    out.int32(canvas.FontSize);
    out.int32(canvas.Width());
    out.int32(canvas.Height());
    // Without a window the canvas is stored as not maximised.
    out.boolean(canvas.Window ? canvas.Window->IsMaximized() : false);

    out.boolean(heat.ShowTraces);
    out.boolean(heat.LeftAxis->Automatic);
    out.scale(*heat.LeftAxis);
    writeCurve(out, *heat.FirstCurve);
    writeFlux(out, *heat.FirstCurve->Flux);
    writeCurve(out, *heat.SecondCurve);

    out.boolean(moisture.ShowTraces);
    out.boolean(moisture.LeftAxis->Automatic);
    out.scale(*moisture.LeftAxis);
    writeCurve(out, *moisture.FirstCurve);
    out.boolean(moisture.FirstCurve->AltQuantity);
    writeFlux(out, *moisture.FirstCurve->Flux);
    out.boolean(moisture.RightAxis->Automatic);
    out.scale(*moisture.RightAxis);
    writeCurve(out, *moisture.SecondCurve);
    out.boolean(moisture.SecondCurve->AltQuantity);
    // Q_ASSERT checks the total only in builds that keep assertions.
    Q_ASSERT(out.bytes().size() == kFilmSettingsSize);
    return out.bytes();
}

void SaveFilmProperties(const TFilmCanvas& canvas, const QString& fileName) {
    QString error;
    if (!OutputFile::write(fileName, FilmPropertiesBytes(canvas), error))
        throw EFilmFile(error);
}

// The file is read and closed before the canvas is touched, so a file that cannot be opened
// changes nothing.
void LoadFilmProperties(TFilmCanvas& canvas, const QString& fileName) {
    QFile file;
    QString error;
    if (!InputFile::open(file, fileName, error))
        throw EFilmFile(error);
    // Never more than the layout: a longer file has nothing more to say.
    const QByteArray bytes = file.read(kFilmSettingsSize);
    file.close();
    ApplyFilmProperties(canvas, bytes, fileName);
}

// Each read moves the reader on, so a field must be read even when its value is then refused. Data
// that is too short throws at the first missing field.
void ApplyFilmProperties(TFilmCanvas& canvas, const QByteArray& bytes, const QString& fileName) {
    SettingsReader in(bytes.left(kFilmSettingsSize), fileName);
    TFilmDataSource& source = *canvas.Source;
    TFilmGraph& heat = *canvas.HeatGraph;
    TFilmGraph& moisture = *canvas.MoistureGraph;

    // 1. Units first: every stored scale is in them.
    canvas.SetSIUnits(in.boolean());
    const StoredScale x = readScale(in, canvas.XAxis);
    const double thickness = canvas.ComponentThickness();
    // A fixed range is taken only if it ends within the component: with a thickness of 30, a
    // stored maximum of 25 is used and one of 40 is not. Otherwise the axis takes the source's own
    // position range, converted from centimetres to the units just set.
    if (!x.automatic && x.maximum <= thickness) {
        takeScale(canvas.XAxis, x.minimum, x.maximum, x.increment);
    } else {
        const TAxis& position = source.PositionAxis;
        const bool si = canvas.SIUnits();
        canvas.XAxis.SetScale(FilmToDisplay(kQuantityLengthCm, si, false, position.Minimum),
                              FilmToDisplay(kQuantityLengthCm, si, false, position.Maximum),
                              FilmToDisplay(kQuantityLengthCm, si, false, position.Increment));
    }

    // 2. Picture settings.
    canvas.GridFlags = in.byte();
    // Read into a local first, so that an out-of-range value is consumed without replacing the
    // present one.
    const std::int32_t lightness = in.int32();
    if (lightness >= 0 && lightness <= kMaxLightness)
        canvas.PictureLightness = lightness;
    canvas.ShowLayerThickness = in.boolean();
    canvas.ShowLayerNames = in.boolean();
    canvas.Calender->Visible = in.boolean();
    canvas.SetAbsoluteYears(in.boolean());
    canvas.ShowRadiationRain = in.boolean();
    const std::int32_t fontSize = in.int32();
    if (fontSize >= 1 && fontSize <= kMaxSettingsFontSize)
        canvas.FontSize = fontSize;

    // 3. Window.
    const std::int32_t width = in.int32();
    const std::int32_t height = in.int32();
    const bool maximized = in.boolean();
    // The three values are read in statements of their own, because C++ does not fix the order in
    // which function arguments are evaluated.
    applyWindow(canvas, maximized, width, height);

    // 4. Heat graph.
    heat.ShowTraces = in.boolean();
    const StoredScale temperature = readScale(in, *heat.LeftAxis);
    // Unlike the X axis, the graph axes take their stored numbers even when the automatic flag is
    // set.
    takeScale(*heat.LeftAxis, temperature.minimum, temperature.maximum, temperature.increment);
    readCurve(in, *heat.FirstCurve);
    readFlux(in, *heat.FirstCurve->Flux);
    readCurve(in, *heat.SecondCurve);

    // 5. Moisture graph.
    moisture.ShowTraces = in.boolean();
    const StoredScale water = readScale(in, *moisture.LeftAxis);
    takeScale(*moisture.LeftAxis, water.minimum, water.maximum, water.increment);
    // For AltQuantity, next, the byte is read before HasLayerData is tested. The other way round,
    // a source without layer data would skip the byte and shift all later fields.
    readCurve(in, *moisture.FirstCurve);
    // Mass percent needs the layers' densities.
    moisture.FirstCurve->AltQuantity = in.boolean() && source.HasLayerData;
    readFlux(in, *moisture.FirstCurve->Flux);
    const StoredScale humidity = readScale(in, *moisture.RightAxis);
    takeScale(*moisture.RightAxis, humidity.minimum, humidity.maximum, humidity.increment);
    readCurve(in, *moisture.SecondCurve);
    moisture.SecondCurve->AltQuantity = in.boolean();

    // The file's scales are the ones a later zoom reset returns to.
    canvas.ForgetZoom();
    // Comes last, so that one layout takes in all the settings applied above.
    canvas.Relayout();
}

} // namespace kinetra
