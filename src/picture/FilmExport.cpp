/*
 * Turns the canvas's current step and picture into files, and copies film files. The step table,
 * the SVG and the PDF are built completely in memory, while pixel pictures and film copies are
 * written straight to the device; either way writeExportFile alone opens and commits the target.
 * SVG, PDF and enlarged pictures are drawn afresh through TFilmCanvas::Render. PNG, SVG and PDF
 * can carry provenance entries, as PNG texts or as XML elements in one shared namespace, and
 * ReadExportProvenance collects them again from such a file.
 */
#include "picture/FilmExport.h"

#include "common/FilmDisplay.h"
#include "common/NumberFormat.h"
#include "common/OutputFile.h"
#include "common/TextCodec.h"
#include "picture/ExportProvenance.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmLabels.h"
#include "picture/FilmTexts.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QXmlStreamReader>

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

// The blank at the end belongs to the text that is looked up. The closing tab already ends the
// first column, so callers append the first value directly.
QString boundaryLabel() {
    return u'(' + TranslateFilmText(QStringLiteral("Boundary Cond. ")) + QStringLiteral(")\t");
}

// The fraction of the day, rounded to whole minutes: 0.75 gives 1080 minutes, thus 18:00. The
// remainder matters just before midnight, where 0.9999 rounds to 1440 minutes and hour 24 would be
// no valid QTime; it becomes 0:00. Taking floor keeps the fraction positive for negative dates
// too.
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
    // Checked first so that a missing folder gets its own message instead of a general failure to
    // open.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        fail(path, QStringLiteral("the folder does not exist"));
    OutputFile file(path);
    if (!file.open())
        throw std::runtime_error(file.error().toStdString());
    // A false result has to throw before the commit below, because the commit is what replaces the
    // target.
    if (!write(file.device()))
        fail(path, QStringLiteral("cannot be written (%1)").arg(file.device().errorString()));
    if (!file.commit())
        throw std::runtime_error(file.error().toStdString());
}

// For PNG the quality picks zlib's level 4: the pictures' flat areas keep the files within 10 %
// of the default level's size, at less cost.
constexpr int kPngQuality = 50;

// The namespace of the provenance's elements in SVG and XMP metadata.
const QString kProvenanceNamespace = QStringLiteral("urn:kinetra:provenance");

// Only the part after the last dot, in lower case, so "Plot.PNG" gives "png". A name without a dot
// gives an empty text, which the picture exports treat as PNG.
QString extensionOf(const QString& path) {
    return QFileInfo(path).suffix().toLower();
}

// Vector devices use the bitmap's resolution, so that fonts given in points take the same
// pixels as on the bitmap.
int pictureResolution(const TFilmCanvas& canvas) {
    // Without a bitmap, a one-pixel image of the same format supplies the default resolution.
    return canvas.Bitmap.isNull() ? QImage(1, 1, QImage::Format_RGB32).logicalDpiX()
                                  : canvas.Bitmap.logicalDpiX();
}

// Values are escaped but keys become tag names as they are, so each key must be a valid XML name,
// as "Film-SHA256" is. Both go into one arg call, which keeps a "%1" inside a value from being
// replaced.
QString provenanceElements(const TExportProvenance& provenance) {
    QString xml;
    for (const auto& [key, value] : provenance.ToEntries())
        xml += QStringLiteral("<kinetra:%1>%2</kinetra:%1>\n").arg(key, value.toHtmlEscaped());
    return xml;
}

QByteArray svgBytes(TFilmCanvas& canvas, const TExportProvenance* provenance) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(canvas.Width(), canvas.Height()));
    generator.setViewBox(QRect(0, 0, canvas.Width(), canvas.Height()));
    generator.setResolution(pictureResolution(canvas));
    QPainter painter(&generator);
    canvas.Render(painter);
    // The generator completes the document when painting ends, so this must come before the buffer
    // is read.
    painter.end();
    // Title, description and metadata are written here: the generator takes its title and
    // description as they are, so a title with "&" or "<" would break the document.
    QString head = QStringLiteral("\n<title>%1</title>").arg(canvas.Title.toHtmlEscaped());
    if (provenance)
        head += QStringLiteral("\n<desc>%1</desc>\n<metadata>\n<kinetra:provenance "
                               "xmlns:kinetra=\"%2\">\n%3</kinetra:provenance>\n</metadata>")
                    .arg(provenance->Text().toHtmlEscaped(), kProvenanceNamespace,
                         provenanceElements(*provenance));
    QByteArray svg = buffer.data();
    // Looking for the root tag first skips the XML declaration, whose ">" would otherwise be
    // found. The head goes right behind the root's opening tag, making the title its first child.
    const qsizetype start = svg.indexOf("<svg");
    const qsizetype end = start < 0 ? -1 : svg.indexOf('>', start);
    if (end >= 0)
        svg.insert(end + 1, head.toUtf8());
    return svg;
}

// The provenance elements stand directly in the rdf:Description, without the wrapper the SVG has;
// xmlProvenance copes with both since it goes by namespace. Each arg call applies only to the
// literal before it, so the texts joined by + are not searched for place markers.
QByteArray xmpPacket(const TFilmCanvas& canvas, const TExportProvenance& provenance) {
    return (QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                           "<rdf:Description rdf:about=\"\" "
                           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                           "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:kinetra=\"") +
            kProvenanceNamespace + QStringLiteral("\">\n") +
            QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li>"
                           "</rdf:Alt></dc:title>\n<xmp:CreatorTool>%2</xmp:CreatorTool>\n")
                .arg(canvas.Title.toHtmlEscaped(), provenance.Software.toHtmlEscaped()) +
            provenanceElements(provenance) +
            QStringLiteral("</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n"
                           "<?xpacket end=\"r\"?>"))
        .toUtf8();
}

QByteArray pdfBytes(TFilmCanvas& canvas, const TExportProvenance* provenance) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The block ends the painter and then the writer before the buffer is read; until then the
        // PDF lacks its closing parts.
        const int dpi = pictureResolution(canvas);
        QPdfWriter writer(&buffer);
        writer.setResolution(dpi);
        // Points are 1/72 inch: 960 pixels at 96 dpi become 720 points, which the writer at 96 dpi
        // again divides into 960 units. One canvas pixel is therefore one device unit and Render
        // needs no scaling. ExactMatch keeps the size from snapping to a similar standard page.
        writer.setPageSize(QPageSize(QSizeF(canvas.Width(), canvas.Height()) * 72.0 / dpi,
                                     QPageSize::Point, QString(), QPageSize::ExactMatch));
        // With margins the origin would move inwards and the picture would no longer fit the page.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(canvas.Title);
        if (provenance) {
            writer.setCreator(provenance->Software);
            writer.setDocumentXmpMetadata(xmpPacket(canvas, *provenance));
        }
        QPainter painter(&writer);
        canvas.Render(painter);
    }
    return buffer.data();
}

bool writePng(QIODevice& file, const QImage& picture, const TExportProvenance* provenance) {
    QImageWriter writer(&file, "png");
    writer.setQuality(kPngQuality);
    // Texts must be set before write, which puts them into the file together with the image.
    if (provenance)
        for (const auto& [key, value] : provenance->ToEntries())
            writer.setText(key, value);
    return writer.write(picture);
}

// Collects name and text of the elements in the provenance namespace, in document order; the
// reader undoes the escaping. Malformed XML ends the loop, as atEnd is also true after an error,
// and what was read until then is returned.
TExportProvenance::Entries xmlProvenance(const QByteArray& xml) {
    TExportProvenance::Entries entries;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        // The SVG's wrapper element shares the namespace but holds child elements, on which
        // readElementText would raise an error and end the reading.
        if (reader.readNext() != QXmlStreamReader::StartElement ||
            reader.namespaceUri() != kProvenanceNamespace ||
            reader.name() == QStringLiteral("provenance"))
            continue;
        const QString key = reader.name().toString();
        entries.emplace_back(key, reader.readElementText());
    }
    return entries;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, QStringLiteral("cannot be read (%1)").arg(file.errorString()));
    return file.readAll();
}

} // namespace

// Needs a source, both graphs with two curves each, and both bars. The columns are position,
// temperature, humidity, water, dewpoint, radiation and rain, which alternates between the two
// graphs; the rows for names, units, boundaries and elements must all keep this order.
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
    // The three tabs after the humidity leave the water and dewpoint columns empty, so that
    // radiation and rain land in columns six and seven. The bar values appear in this row only.
    lines << boundaryLabel() + number(temperature.LeftBoundary) + tab +
                 number(humidity.LeftBoundary) + QStringLiteral("\t\t\t") +
                 number(radiation.Value) + tab + number(rain.Value);
    // A curve with fewer values than the film has elements yields empty cells, and the columns
    // behind it stay in place.
    const auto value = [](const TFilmKurve& curve, int i) {
        return i < int(curve.Values.size()) ? number(curve.Values[size_t(i)]) : QString();
    };
    for (int i = 0; i < source.ElementCount; ++i)
        lines << number(FilmToDisplay(kQuantityLengthCm, si, false, source.Centres[size_t(i)])) +
                     tab + value(temperature, i) + tab + value(humidity, i) + tab +
                     value(water, i) + tab + value(dewpoint, i);
    lines << boundaryLabel() + number(temperature.RightBoundary) + tab +
                 number(humidity.RightBoundary);
    // The join puts line ends only between the rows; the last row gets its own here.
    return EncodeWindows1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void ExportTimestep(const TFilmCanvas& canvas, const QString& path) {
    const QByteArray bytes = TimestepFileBytes(canvas);
    // A short write counts as a failure, so a truncated table never replaces the target.
    writeExportFile(path, [&](QIODevice& file) { return file.write(bytes) == bytes.size(); });
}

void ExportFilmCopy(const QString& source, const QString& target) {
    // The source is opened before the target is touched, so an unreadable film leaves no trace
    // there.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        fail(target,
             QStringLiteral("the film %1 cannot be read (%2)").arg(source, in.errorString()));
    writeExportFile(target, [&](QIODevice& out) {
        QByteArray chunk;
        // Reads at most 1 MiB at a time, so a large film is never held in memory as a whole.
        while (!(chunk = in.read(1 << 20)).isEmpty())
            if (out.write(chunk) != chunk.size())
                return false;
        // An empty chunk means either the end of the film or a read error; only the error state
        // tells them apart and stops a partial copy from being committed.
        return in.error() == QFileDevice::NoError;
    });
}

void ExportPicture(const QImage& picture, const QString& path) {
    // Every extension other than "bmp" selects PNG.
    const QByteArray format = extensionOf(path) == u"bmp" ? "BMP" : "PNG";
    if (picture.isNull())
        fail(path, QStringLiteral("there is no picture to write"));
    // -1 asks Qt for the format's default quality.
    const int quality = format == "PNG" ? kPngQuality : -1;
    writeExportFile(
        path, [&](QIODevice& file) { return picture.save(&file, format.constData(), quality); });
}

// Returns a null picture when the pixels cannot be allocated; the caller has to check. With scale
// 3 an 800 x 600 canvas gives 2400 x 1800 pixels in the same layout.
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

// The extension picks the format, with PNG for those not named here. The scale matters only for
// pixel pictures, and a BMP is written without the provenance.
void ExportCanvasPicture(TFilmCanvas& canvas, const QString& path, int scale,
                         const TExportProvenance* provenance) {
    const QString extension = extensionOf(path);
    if (canvas.Bitmap.isNull())
        fail(path, QStringLiteral("there is no picture to write"));
    if (extension == u"svg" || extension == u"pdf") {
        const QByteArray bytes =
            extension == u"svg" ? svgBytes(canvas, provenance) : pdfBytes(canvas, provenance);
        writeExportFile(path, [&](QIODevice& file) { return file.write(bytes) == bytes.size(); });
        return;
    }
    // At scale 1 the file shows the bitmap as it stands, traces of earlier steps included; other
    // scales are drawn by Render, which leaves traces out.
    const QImage picture = scale == 1 ? canvas.Bitmap : RenderCanvasPicture(canvas, scale);
    if (picture.isNull())
        fail(path, QStringLiteral("no memory for a picture of %1 x %2 pixels")
                       .arg(canvas.Width() * scale)
                       .arg(canvas.Height() * scale));
    if (extension == u"bmp") {
        ExportPicture(picture, path);
        return;
    }
    writeExportFile(path, [&](QIODevice& file) { return writePng(file, picture, provenance); });
}

TExportProvenance ReadExportProvenance(const QString& path) {
    const QString extension = extensionOf(path);
    TExportProvenance::Entries entries;
    if (extension == u"png") {
        QImageReader reader(path, "png");
        if (!reader.canRead())
            fail(path,
                 QStringLiteral("cannot be read as a PNG picture (%1)").arg(reader.errorString()));
        // This takes in every text of the PNG, including those other programs wrote; the check for
        // the film's key below sorts out foreign pictures.
        for (const QString& key : reader.textKeys())
            entries.emplace_back(key, reader.text(key));
    } else if (extension == u"svg") {
        entries = xmlProvenance(fileBytes(path));
    } else if (extension == u"pdf") {
        const QByteArray pdf = fileBytes(path);
        // The packet is searched for in the raw bytes, so it has to be stored uncompressed. The 12
        // added to the end is the length of "</x:xmpmeta>", which makes the cut a complete XML
        // document. Without a packet the entries stay empty and the check below fails.
        const qsizetype start = pdf.indexOf("<x:xmpmeta");
        const qsizetype end = pdf.indexOf("</x:xmpmeta>", start);
        if (start >= 0 && end > start)
            entries = xmlProvenance(pdf.mid(start, end + 12 - start));
    } else {
        fail(path, QStringLiteral("only .png, .svg and .pdf exports carry their provenance"));
    }
    // Any PNG may hold texts and any SVG is readable XML, so the film's hash key is what
    // identifies a film export.
    const auto carries = [&] {
        for (const auto& entry : entries)
            if (entry.first == u"Film-SHA256")
                return true;
        return false;
    };
    if (!carries())
        fail(path, QStringLiteral("carries no provenance of a film export"));
    return TExportProvenance::FromEntries(entries, path);
}

} // namespace kinetra
