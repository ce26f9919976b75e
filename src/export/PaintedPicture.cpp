#include "export/PaintedPicture.h"

#include "common/InputFile.h"
#include "common/OutputFile.h"
#include "export/ExportProvenance.h"
#include "export/ProvenanceReader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHashSeed>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <stdexcept>

namespace kinetra {

namespace {

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw std::runtime_error(QStringLiteral("%1: %2").arg(path, reason).toStdString());
}

// For PNG the quality picks zlib's level 4: the pictures' flat areas keep the files within 10 %
// of the default level's size, at less cost.
constexpr int kPngQuality = 50;

QString extensionOf(const QString& path) {
    return QFileInfo(path).suffix().toLower();
}

QString provenanceElements(const TExportProvenance& provenance) {
    QString xml;
    for (const auto& [key, value] : provenance.ToEntries())
        xml += QStringLiteral("<kinetra:%1>%2</kinetra:%1>\n").arg(key, value.toHtmlEscaped());
    return xml;
}

QByteArray svgBytes(const TPaintedPicture& picture, const TExportProvenance* provenance) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(picture.Size);
    generator.setViewBox(QRect(QPoint(0, 0), picture.Size));
    generator.setResolution(picture.Resolution);
    QPainter painter(&generator);
    picture.Paint(painter);
    painter.end();
    // Title, description and metadata are written here: the generator takes its title and
    // description as they are, so a title with "&" or "<" would break the document.
    QString head = QStringLiteral("\n<title>%1</title>").arg(picture.Title.toHtmlEscaped());
    if (provenance)
        head += QStringLiteral("\n<desc>%1</desc>\n<metadata>\n<kinetra:provenance "
                               "xmlns:kinetra=\"%2\">\n%3</kinetra:provenance>\n</metadata>")
                    .arg(provenance->Text().toHtmlEscaped(), kProvenanceNamespace,
                         provenanceElements(*provenance));
    QByteArray svg = buffer.data();
    const qsizetype start = svg.indexOf("<svg");
    const qsizetype end = start < 0 ? -1 : svg.indexOf('>', start);
    if (end >= 0)
        svg.insert(end + 1, head.toUtf8());
    return svg;
}

QByteArray xmpPacket(const QString& title, const TExportProvenance& provenance) {
    return (QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                           "<rdf:Description rdf:about=\"\" "
                           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                           "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:kinetra=\"") +
            kProvenanceNamespace + QStringLiteral("\">\n") +
            QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li>"
                           "</rdf:Alt></dc:title>\n<xmp:CreatorTool>%2</xmp:CreatorTool>\n")
                .arg(title.toHtmlEscaped(), provenance.Software.toHtmlEscaped()) +
            provenanceElements(provenance) +
            QStringLiteral("</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n"
                           "<?xpacket end=\"r\"?>"))
        .toUtf8();
}

// Qt's PDF writer stamps the time of writing into the document information, which would make
// every export of the same picture differ. It is blanked with spaces of its length, which leaves
// the cross-reference offsets right: the export carries no time, as its provenance carries none.
void blankCreationDate(QByteArray& pdf) {
    const QByteArray key("/CreationDate");
    const qsizetype start = pdf.indexOf(key);
    const qsizetype end = start < 0 ? -1 : pdf.indexOf(')', start);
    if (end > start)
        pdf.replace(start, end + 1 - start, QByteArray(end + 1 - start, ' '));
}

// Qt's PDF writer keeps the embedded fonts in a hash and writes them in its order, which the
// per-process hash seed would change from run to run; the seed is fixed while the document is
// painted and written.
class DeterministicHashes {
public:
    DeterministicHashes() { QHashSeed::setDeterministicGlobalSeed(); }
    ~DeterministicHashes() { QHashSeed::resetRandomGlobalSeed(); }
    DeterministicHashes(const DeterministicHashes&) = delete;
    DeterministicHashes& operator=(const DeterministicHashes&) = delete;
};

QByteArray pdfBytes(const TPaintedPicture& picture, const TExportProvenance* provenance) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        const DeterministicHashes hashes;
        const int dpi = picture.Resolution;
        QPdfWriter writer(&buffer);
        writer.setResolution(dpi);
        writer.setPageSize(QPageSize(QSizeF(picture.Size) * 72.0 / dpi, QPageSize::Point, QString(),
                                     QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(picture.Title);
        if (provenance) {
            writer.setCreator(provenance->Software);
            writer.setDocumentXmpMetadata(xmpPacket(picture.Title, *provenance));
        }
        QPainter painter(&writer);
        picture.Paint(painter);
    }
    QByteArray pdf = buffer.data();
    blankCreationDate(pdf);
    return pdf;
}

bool writePng(QIODevice& file, const QImage& picture, const TExportProvenance* provenance) {
    QImageWriter writer(&file, "png");
    writer.setQuality(kPngQuality);
    if (provenance)
        for (const auto& [key, value] : provenance->ToEntries())
            writer.setText(key, value);
    return writer.write(picture);
}

} // namespace

void WriteExportFile(const QString& path, const std::function<bool(QIODevice&)>& write) {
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

void ExportPicture(const QImage& picture, const QString& path) {
    const QByteArray format = extensionOf(path) == u"bmp" ? "BMP" : "PNG";
    if (picture.isNull())
        fail(path, QStringLiteral("there is no picture to write"));
    const int quality = format == "PNG" ? kPngQuality : -1;
    WriteExportFile(
        path, [&](QIODevice& file) { return picture.save(&file, format.constData(), quality); });
}

void ExportPaintedPicture(const QString& path, const TPaintedPicture& picture,
                          const TExportProvenance* provenance) {
    const QString extension = extensionOf(path);
    if (extension == u"svg" || extension == u"pdf") {
        const QByteArray bytes =
            extension == u"svg" ? svgBytes(picture, provenance) : pdfBytes(picture, provenance);
        WriteExportFile(path, [&](QIODevice& file) { return file.write(bytes) == bytes.size(); });
        return;
    }
    if (extension == u"bmp") {
        ExportPicture(picture.Raster, path);
        return;
    }
    if (picture.Raster.isNull())
        fail(path, QStringLiteral("there is no picture to write"));
    WriteExportFile(path,
                    [&](QIODevice& file) { return writePng(file, picture.Raster, provenance); });
}

TExportProvenance ReadExportProvenance(const QString& path) {
    const QString extension = extensionOf(path);
    if (extension != u"png" && extension != u"svg" && extension != u"pdf")
        fail(path, QStringLiteral("only .png, .svg and .pdf exports carry their provenance"));
    // Guarded as every reader: a FIFO or a device never ends, and the reading stops at the
    // provenance.
    QFile file;
    QString error;
    if (!InputFile::open(file, path, error))
        throw std::runtime_error(error.toStdString());
    const TExportProvenance::Entries entries = ReadProvenanceEntries(file, extension);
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
