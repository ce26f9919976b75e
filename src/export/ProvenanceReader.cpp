#include "export/ProvenanceReader.h"

#include <QIODevice>
#include <QXmlStreamReader>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>

namespace kinetra {

namespace {

// No text of an export's provenance comes near these sizes; larger claims are damage.
constexpr qint64 kMaxTextChunkBytes = 4 << 20;
constexpr qsizetype kMaxTextBytes = 4 << 20;
constexpr qsizetype kMaxXmpBytes = 4 << 20;
constexpr qint64 kScanBlockBytes = 1 << 20;

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// zlib data inflated to at most kMaxTextBytes; empty when it is damaged or larger.
QByteArray inflated(const QByteArray& data) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return {};
    QByteArray out;
    char buffer[1 << 14];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    int result = Z_OK;
    while (result == Z_OK && out.size() <= kMaxTextBytes) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof(buffer);
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof(buffer) - stream.avail_out));
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            break; // the data ends before the stream does
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END && out.size() <= kMaxTextBytes ? out : QByteArray();
}

// The keyword and text of a tEXt, zTXt or iTXt chunk; an empty keyword when it is damaged.
std::pair<QString, QString> pngText(const QByteArray& type, const QByteArray& data) {
    const qsizetype end = data.indexOf('\0');
    if (end <= 0)
        return {};
    const QString keyword = QString::fromLatin1(data.left(end));
    if (type == "tEXt")
        return {keyword, QString::fromLatin1(data.mid(end + 1))};
    if (type == "zTXt") {
        if (data.size() < end + 2 || data[end + 1] != '\0')
            return {};
        return {keyword, QString::fromLatin1(inflated(data.mid(end + 2)))};
    }
    // iTXt: compression flag and method, language tag, translated keyword, then the text.
    if (data.size() < end + 3)
        return {};
    const bool compressed = data[end + 1] != '\0';
    const qsizetype language = data.indexOf('\0', end + 3);
    const qsizetype translated = language < 0 ? -1 : data.indexOf('\0', language + 1);
    if (translated < 0)
        return {};
    const QByteArray text = data.mid(translated + 1);
    return {keyword, QString::fromUtf8(compressed ? inflated(text) : text)};
}

TExportProvenance::Entries pngEntries(QIODevice& device) {
    TExportProvenance::Entries entries;
    if (device.read(kPngSignature.size()) != kPngSignature)
        return entries;
    // The texts come before the image data; the chunks after it are not read.
    for (;;) {
        const QByteArray head = device.read(8);
        if (head.size() != 8)
            break;
        const quint32 length = qFromBigEndian<quint32>(head.constData());
        const QByteArray type = head.mid(4);
        if (type == "IDAT" || type == "IEND" || length > kMaxTextChunkBytes)
            break;
        if (type == "tEXt" || type == "zTXt" || type == "iTXt") {
            const QByteArray data = device.read(length);
            if (data.size() != qsizetype(length) || device.read(4).size() != 4)
                break;
            auto text = pngText(type, data);
            if (!text.first.isEmpty())
                entries.push_back(std::move(text));
        } else if (device.skip(qint64(length) + 4) != qint64(length) + 4) {
            break;
        }
    }
    return entries;
}

// The elements in the provenance namespace, up to the end of the provenance element.
TExportProvenance::Entries xmlEntries(QXmlStreamReader& reader) {
    TExportProvenance::Entries entries;
    bool inside = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.namespaceUri() != kProvenanceNamespace)
            continue;
        if (reader.name() == QStringLiteral("provenance")) {
            if (token == QXmlStreamReader::EndElement && inside)
                break;
            inside = inside || token == QXmlStreamReader::StartElement;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString key = reader.name().toString();
        QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
        if (text.size() > kMaxTextBytes)
            break;
        entries.emplace_back(key, std::move(text));
    }
    return entries;
}

// The bytes from `start` to the end of `end`, found in blocks, at most kMaxXmpBytes long.
QByteArray scanPacket(QIODevice& device, const QByteArray& start, const QByteArray& end) {
    QByteArray window;
    qsizetype begin = -1;
    for (;;) {
        const QByteArray block = device.read(kScanBlockBytes);
        if (block.isEmpty())
            return {};
        window += block;
        if (begin < 0) {
            begin = window.indexOf(start);
            if (begin < 0) {
                // Keep what may hold the start of the marker.
                window = window.right(start.size() - 1);
                continue;
            }
        }
        const qsizetype found = window.indexOf(end, begin);
        if (found >= 0)
            return window.mid(begin, found + end.size() - begin);
        if (window.size() - begin > kMaxXmpBytes)
            return {};
    }
}

} // namespace

TExportProvenance::Entries ReadProvenanceEntries(QIODevice& device, const QString& format) {
    if (format == u"png")
        return pngEntries(device);
    if (format == u"svg") {
        QXmlStreamReader reader(&device);
        return xmlEntries(reader);
    }
    if (format == u"pdf") {
        QXmlStreamReader reader(scanPacket(device, "<x:xmpmeta", "</x:xmpmeta>"));
        return xmlEntries(reader);
    }
    return {};
}

} // namespace kinetra
