#include "picture/FilmExport.h"

#include "common/FilmDisplay.h"
#include "common/NumberFormat.h"
#include "common/OutputFile.h"
#include "common/TextCodec.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmLabels.h"
#include "picture/FilmTexts.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QLocale>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace kinetra {

namespace {

QString number(double value) {
    return FormatGeneral(value, 5);
}

QString bracketed(const QString& unit) {
    return u'[' + unit + u']';
}

QString boundaryLabel() {
    return u'(' + TranslateFilmText(QStringLiteral("Boundary Cond. ")) + QStringLiteral(")\t");
}

QString timeOfDay(double date) {
    const qint64 minutes = qint64(std::llround((date - std::floor(date)) * 24 * 60)) % (24 * 60);
    return QLocale().toString(QTime(int(minutes / 60), int(minutes % 60)), QLocale::ShortFormat);
}

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw std::runtime_error(QStringLiteral("%1: %2").arg(path, reason).toStdString());
}

// The one place an export reaches the disk: a temporary file beside the target, renamed over it
// only when complete, never written through a link at the target.
void writeExportFile(const QString& path, const std::function<bool(QIODevice&)>& write) {
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        fail(path, QStringLiteral("the folder does not exist"));
    OutputFile file(path);
    if (!file.open())
        throw std::runtime_error(file.error().toStdString());
    if (!write(file.device()))
        fail(path, QStringLiteral("cannot be written (%1)").arg(file.device().errorString()));
    if (!file.commit())
        throw std::runtime_error(file.error().toStdString());
}

} // namespace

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
    lines << FormatFilmDate(date, canvas.AbsoluteYears()) + tab + timeOfDay(date);
    lines << QStringLiteral("Position\t") + temperature.Name() + tab + humidity.Name() + tab +
                 water.Name() + tab + dewpoint.Name() + tab + radiation.QuantityName + tab +
                 rain.QuantityName;
    lines << FilmUnitLabel(kUnitRowThicknessCm, si, true) + tab +
                 bracketed(temperature.UnitLabel()) + tab + bracketed(humidity.UnitLabel()) + tab +
                 bracketed(water.UnitLabel()) + tab + bracketed(dewpoint.UnitLabel()) + tab +
                 bracketed(radiation.UnitText) + tab + bracketed(rain.UnitText);
    lines << boundaryLabel() + number(temperature.LeftBoundary) + tab +
                 number(humidity.LeftBoundary) + QStringLiteral("\t\t\t") +
                 number(radiation.Value) + tab + number(rain.Value);
    const auto value = [](const TFilmKurve& curve, int i) {
        return i < int(curve.Values.size()) ? number(curve.Values[size_t(i)]) : QString();
    };
    for (int i = 0; i < source.ElementCount; ++i)
        lines << number(FilmToDisplay(kQuantityLengthCm, si, false, source.Centres[size_t(i)])) +
                     tab + value(temperature, i) + tab + value(humidity, i) + tab +
                     value(water, i) + tab + value(dewpoint, i);
    lines << boundaryLabel() + number(temperature.RightBoundary) + tab +
                 number(humidity.RightBoundary);
    return EncodeWindows1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void ExportTimestep(const TFilmCanvas& canvas, const QString& path) {
    const QByteArray bytes = TimestepFileBytes(canvas);
    writeExportFile(path, [&](QIODevice& file) { return file.write(bytes) == bytes.size(); });
}

void ExportFilmCopy(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        fail(target,
             QStringLiteral("the film %1 cannot be read (%2)").arg(source, in.errorString()));
    writeExportFile(target, [&](QIODevice& out) {
        QByteArray chunk;
        while (!(chunk = in.read(1 << 20)).isEmpty())
            if (out.write(chunk) != chunk.size())
                return false;
        return in.error() == QFileDevice::NoError;
    });
}

void ExportPicture(const QImage& picture, const QString& path) {
    const QByteArray format = QFileInfo(path).suffix().toLower() == u"bmp" ? "BMP" : "PNG";
    if (picture.isNull())
        fail(path, QStringLiteral("there is no picture to write"));
    // For PNG the quality picks zlib's level 4: the pictures' flat areas keep the files within
    // 10 % of the default level's size, at less cost.
    constexpr int kPngQuality = 50;
    const int quality = format == "PNG" ? kPngQuality : -1;
    writeExportFile(
        path, [&](QIODevice& file) { return picture.save(&file, format.constData(), quality); });
}

} // namespace kinetra
