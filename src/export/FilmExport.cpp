/*
 * Turns what a canvas holds into files: a tab-separated text of the current step, a picture, or a
 * plain copy of the film file. Each export first gathers what can fail early, the text bytes, the
 * opened source or the raster, and only then hands over to WriteExportFile or
 * ExportPaintedPicture, which get the data or a callback that produces it. Failures found here
 * leave through one helper as a std::runtime_error that starts with the path of the file being
 * written.
 */
#include "export/FilmExport.h"

#include "common/FilmDateText.h"
#include "common/FilmDisplay.h"
#include "common/NumberFormat.h"
#include "common/TextCodec.h"
#include "export/ExportProvenance.h"
#include "export/PaintedPicture.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmLabels.h"
#include "picture/FilmTexts.h"

#include <QFileInfo>
#include <QImage>

#include <stdexcept>

namespace kinetra {

namespace {

QString number(double value) {
    return FormatGeneral(value, 5);
}

QString bracketed(const QString& unit) {
    return u'[' + unit + u']';
}

// Ends with the tab that closes the position column, so callers append the first boundary value
// directly.
QString boundaryLabel() {
    return u'(' + TranslateFilmText(QStringLiteral("Boundary Cond. ")) + QStringLiteral(")\t");
}

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw std::runtime_error(QStringLiteral("%1: %2").arg(path, reason).toStdString());
}

// Lower case, so that "Film.SVG" and "film.svg" take the same branch in ExportCanvasPicture.
QString extensionOf(const QString& path) {
    return QFileInfo(path).suffix().toLower();
}

} // namespace

// Builds seven tab-separated columns: position, temperature, humidity, water, dewpoint, radiation,
// rain. The names, units, boundary and element rows each spell out this order themselves, so a
// change of columns must be made in all of them.
QByteArray TimestepFileBytes(const TFilmCanvas& canvas) {
    const TFilmDataSource& source = *canvas.Source;
    const TFilmKurve& temperature = *canvas.HeatGraph->FirstCurve;
    const TFilmKurve& dewpoint = *canvas.HeatGraph->SecondCurve;
    const TFilmKurve& water = *canvas.MoistureGraph->FirstCurve;
    const TFilmKurve& humidity = *canvas.MoistureGraph->SecondCurve;
    const TFilmBar& radiation = *canvas.RadiationBar;
    const TFilmBar& rain = *canvas.RainBar;
    const bool si = canvas.SIUnits();
    const double date = source.CurrentDate();
    const QChar tab = u'\t';

    QStringList lines;
    lines << QStringLiteral("Tavo Export Timestep");
    TFilmDateText dateText(canvas.AbsoluteYears());
    lines << dateText.Date(date) + tab + dateText.TimeOfDay(date);
    lines << QStringLiteral("Position\t") + temperature.Name() + tab + humidity.Name() + tab +
                 water.Name() + tab + dewpoint.Name() + tab + radiation.QuantityName + tab +
                 rain.QuantityName;
    lines << FilmUnitLabel(kUnitRowThicknessCm, si, true) + tab +
                 bracketed(temperature.UnitLabel()) + tab + bracketed(humidity.UnitLabel()) + tab +
                 bracketed(water.UnitLabel()) + tab + bracketed(dewpoint.UnitLabel()) + tab +
                 bracketed(radiation.UnitText) + tab + bracketed(rain.UnitText);
    // Three tabs after the humidity leave the water and dewpoint cells empty, which puts the
    // radiation value in the sixth column.
    lines << boundaryLabel() + number(temperature.LeftBoundary) + tab +
                 number(humidity.LeftBoundary) + QStringLiteral("\t\t\t") +
                 number(radiation.Value) + tab + number(rain.Value);
    // A curve with fewer values than there are elements gives empty cells, so later columns stay
    // in place.
    const auto value = [](const TFilmKurve& curve, int i) {
        return i < int(curve.Values.size()) ? number(curve.Values[size_t(i)]) : QString();
    };
    for (int i = 0; i < source.ElementCount; ++i)
        lines << number(FilmToDisplay(kQuantityLengthCm, si, false, source.Centres[size_t(i)])) +
                     tab + value(temperature, i) + tab + value(humidity, i) + tab +
                     value(water, i) + tab + value(dewpoint, i);
    lines << boundaryLabel() + number(temperature.RightBoundary) + tab +
                 number(humidity.RightBoundary);
    // join puts line ends only between lines; the last line gets its own here.
    return EncodeWindows1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void ExportTimestep(const TFilmCanvas& canvas, const QString& path) {
    const QByteArray bytes = TimestepFileBytes(canvas);
    WriteExportFile(path, [&](QIODevice& file) { return file.write(bytes) == bytes.size(); });
}

void ExportFilmCopy(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        fail(target,
             QStringLiteral("the film %1 cannot be read (%2)").arg(source, in.errorString()));
    WriteExportFile(target, [&](QIODevice& out) {
        QByteArray chunk;
        // Copies in blocks of 1 MiB, so memory use does not grow with the film. An empty read
        // means either the end or an error, hence the check after the loop.
        while (!(chunk = in.read(1 << 20)).isEmpty())
            if (out.write(chunk) != chunk.size())
                return false;
        return in.error() == QFileDevice::NoError;
    });
}

// Render keeps working in canvas coordinates: 800 x 600 at scale 2 gives 1600 x 1200 pixels.
// Returns a null image when it cannot be allocated, which the caller must check.
QImage RenderCanvasPicture(TFilmCanvas& canvas, int scale) {
    QImage picture(canvas.Width() * scale, canvas.Height() * scale, QImage::Format_RGB32);
    if (picture.isNull())
        return picture;
    {
        QPainter painter(&picture);
        painter.scale(scale, scale);
        canvas.Render(painter);
    }
    // Printed at the size of the 1x picture; only now, as fonts given in points follow it.
    picture.setDotsPerMeterX(canvas.Bitmap.dotsPerMeterX() * scale);
    picture.setDotsPerMeterY(canvas.Bitmap.dotsPerMeterY() * scale);
    return picture;
}

void ExportCanvasPicture(TFilmCanvas& canvas, const QString& path, int scale,
                         const TExportProvenance* provenance) {
    const QString extension = extensionOf(path);
    // Checked for vector formats too, as their resolution is read from the bitmap.
    if (canvas.Bitmap.isNull())
        fail(path, QStringLiteral("there is no picture to write"));
    TPaintedPicture picture;
    picture.Size = QSize(canvas.Width(), canvas.Height());
    // Vector devices use the bitmap's resolution, so that fonts given in points take the same
    // pixels as on the bitmap.
    picture.Resolution = canvas.Bitmap.logicalDpiX();
    picture.Title = canvas.Title;
    picture.Paint = [&canvas](QPainter& painter) { canvas.Render(painter); };
    // For SVG and PDF, Raster stays unset and `scale` has no effect.
    if (extension != u"svg" && extension != u"pdf") {
        picture.Raster = scale == 1 ? canvas.Bitmap : RenderCanvasPicture(canvas, scale);
        if (picture.Raster.isNull())
            fail(path, QStringLiteral("no memory for a picture of %1 x %2 pixels")
                           .arg(canvas.Width() * scale)
                           .arg(canvas.Height() * scale));
    }
    ExportPaintedPicture(path, picture, provenance);
}

} // namespace kinetra
