#include "film/Reader1D.h"

#include "common/InputFile.h"
#include "common/TextCodec.h"
#include "film/FilmErrors.h"
#include "platform/LargeBuffer.h"

#include <QFileInfo>
#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include <sys/stat.h>

namespace kinetra {

namespace {

const QByteArray kIdentification = QByteArrayLiteral("@TAVO-SOFT:TAVOSIMULATION VERSION:");
constexpr int kSupportedVersion[3] = {3, 3, 4};
constexpr std::int64_t kRecordHeaderBytes = 64;
constexpr int kTextAreaBytes = 255;
constexpr int kLocationBytes = 258;
// Smallest layer record: name length, colour, density, three values, five empty tables.
constexpr std::int64_t kMinLayerRecordBytes = 4 + 4 + 4 + 12 + 5 * 4;
// Bytes between the layer records and the optional block: eight bytes, both sides' 28 bytes
// and four more; then two singles per element and eight doubles follow.
constexpr std::int64_t kFixedAfterLayersBytes = 8 + 28 + 28 + 4;
constexpr std::int64_t kRangeDoublesBytes = 64;
// Dates a film may start on: the years 100 to 9999 (days since 1899-12-30).
constexpr double kEarliestDate = -657434.0;
constexpr double kLatestDate = 2958466.0;
constexpr double kLongestFilmHours = 1e8;

void fromLittleEndian(float* values, std::size_t count) {
    if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian) {
        for (std::size_t i = 0; i < count; ++i)
            values[i] = qFromLittleEndian(values[i]);
    }
}

// Reads header fields, never beyond `limit`: a count the file cannot hold is an error before
// anything is allocated for it.
class HeaderStream {
public:
    HeaderStream(QFile& file, const QString& fileName, std::int64_t limit)
        : m_file(file)
        , m_fileName(fileName)
        , m_limit(limit) {}

    std::int64_t pos() const { return m_pos; }
    std::int64_t remaining() const { return m_limit - m_pos; }
    void setLimit(std::int64_t limit) { m_limit = limit; }

    [[noreturn]] void fail(const QString& reason) const {
        throw EFilmFile(QStringLiteral("File %1 is damaged: %2.").arg(m_fileName, reason));
    }

    void require(std::int64_t bytes, const char* what) const {
        if (bytes < 0 || bytes > remaining())
            fail(QStringLiteral("the header ends inside %1").arg(QLatin1StringView(what)));
    }

    QByteArray bytes(std::int64_t count, const char* what) {
        require(count, what);
        QByteArray data = m_file.read(count);
        if (data.size() != count)
            fail(QStringLiteral("the header ends inside %1").arg(QLatin1StringView(what)));
        m_pos += count;
        return data;
    }

    void skip(std::int64_t count, const char* what) {
        require(count, what);
        m_pos += count;
        if (!m_file.seek(m_pos))
            fail(QStringLiteral("the header ends inside %1").arg(QLatin1StringView(what)));
    }

    template <typename T> T value(const char* what) {
        const QByteArray data = bytes(sizeof(T), what);
        return qFromLittleEndian<T>(data.constData());
    }

    // A count of rows of `rowBytes` each that must fit into the rest of the header.
    std::int64_t count(std::int64_t rowBytes, const char* what) {
        const std::int32_t n = value<std::int32_t>(what);
        if (n < 0 || std::int64_t(n) * rowBytes > remaining())
            fail(QStringLiteral("%1 %2 does not fit into the file")
                     .arg(QLatin1StringView(what))
                     .arg(n));
        return n;
    }

private:
    QFile& m_file;
    const QString& m_fileName;
    std::int64_t m_limit;
    std::int64_t m_pos = 0;
};

// Three numbers, each the run of leading digits (0 when none), each followed by one character.
void readVersion(QByteArray text, int (&version)[3]) {
    for (int& number : version) {
        qint64 digits = 0;
        number = 0;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
            number = std::min(number * 10 + (text[digits] - '0'), 99'999'999);
            ++digits;
        }
        text.remove(0, digits + 1);
    }
}

// The first bytes of a file as a reader can quote them: printable ASCII as it is, every other
// byte (and the quote and backslash) as \xNN, cut after 40 bytes.
QString quotedStart(const QByteArray& bytes) {
    constexpr int kShown = 40;
    QString text;
    for (const char c : bytes.left(kShown)) {
        const auto byte = quint8(c);
        if (byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\')
            text += QChar(byte);
        else
            text +=
                QStringLiteral("\\x") + QString::number(byte, 16).rightJustified(2, u'0').toUpper();
    }
    if (bytes.size() > kShown)
        text += QStringLiteral("...");
    return text;
}

} // namespace

TReader1D::TReader1D(const QString& fileName)
    : m_file(fileName)
    , m_fileName(fileName) {
    const QFileInfo info(fileName);
    if (!info.exists())
        throw EFilmFile(QStringLiteral("File %1 does not exist.").arg(fileName));
    QString error;
    if (!InputFile::open(m_file, fileName, error))
        throw EFilmFile(error + u'.');
    readHeader();
}

TReader1D::~TReader1D() {
    m_file.close();
}

bool TReader1D::SelectVersion() {
    return std::equal(std::begin(m_version), std::end(m_version), std::begin(kSupportedVersion));
}

void TReader1D::readHeader() {
    m_knownSize = m_file.size();
    HeaderStream in(m_file, m_fileName, m_knownSize);

    const QByteArray lengthByte = m_file.read(1);
    const int idLength = lengthByte.size() == 1 ? quint8(lengthByte[0]) : 0;
    const QByteArray id = m_file.read(idLength);
    const int found = id.indexOf(kIdentification);
    if (found < 0 || id.size() != idLength)
        // Whoever shows it names the file.
        throw EFilmFile(
            QStringLiteral("Not a film: it starts with \"%1\", a film with one length "
                           "byte and \"%2\".")
                .arg(quotedStart(lengthByte + id), QString::fromLatin1(kIdentification)));
    // The version follows the length of the known text, wherever that text was found.
    readVersion(id.mid(kIdentification.size()), m_version);
    if (!SelectVersion())
        throw EUnknownVersion(QStringLiteral("Unknown file version: %1.%2.%3")
                                  .arg(m_version[0])
                                  .arg(m_version[1])
                                  .arg(m_version[2]));

    m_headerStart = 1 + idLength;
    in.skip(m_headerStart, "the identification");
    in.skip(4, "the header");
    in.value<std::int64_t>("the extra-block size");
    m_headerLength = in.value<std::int64_t>("the header length");
    if (m_headerLength < 0 || m_headerLength > m_knownSize - m_headerStart)
        in.fail(
            QStringLiteral("the header length %1 does not fit into the file").arg(m_headerLength));
    m_firstRecord = m_headerStart + m_headerLength;
    // Every further header field lies before the first record.
    in.setLimit(m_firstRecord);
    in.skip(8, "the header");

    const int lengthA = in.value<quint16>("the text lengths");
    const int lengthB = in.value<quint16>("the text lengths");
    const QByteArray area = in.bytes(kTextAreaBytes, "the title");
    // Lengths beyond the text area take what the area holds.
    m_header.FirstText = DecodeWindows1252(area.left(lengthA));
    m_header.Title = DecodeWindows1252(area.mid(std::min(lengthA, kTextAreaBytes), lengthB));
    const QByteArray location = in.bytes(kLocationBytes, "the location");
    m_header.Location = DecodeWindows1252(location.mid(1, quint8(location[0])));

    const std::int64_t boundaryCount = in.count(8, "boundary count");
    if (boundaryCount < 2)
        in.fail(QStringLiteral("boundary count %1 leaves no element").arg(boundaryCount));
    const std::int64_t n = boundaryCount - 1;
    m_header.Boundaries.resize(boundaryCount);
    const QByteArray boundaries = in.bytes(4 * boundaryCount, "the boundaries");
    std::memcpy(m_header.Boundaries.data(), boundaries.constData(), boundaries.size());
    fromLittleEndian(m_header.Boundaries.data(), m_header.Boundaries.size());
    m_header.ElementLayers.resize(n);
    const QByteArray layers = in.bytes(4 * n, "the element layers");
    for (std::int64_t i = 0; i < n; ++i)
        m_header.ElementLayers[i] = qFromLittleEndian<std::int32_t>(layers.constData() + 4 * i);

    const std::int64_t layerCount = in.count(kMinLayerRecordBytes, "layer count");
    if (layerCount < 1)
        in.fail(QStringLiteral("layer count %1 leaves no layer").arg(layerCount));
    m_header.Materials.resize(layerCount);
    for (TFIDMaterial& material : m_header.Materials) {
        const std::int64_t nameLength = in.count(1, "layer name length");
        material.Name = DecodeWindows1252(in.bytes(nameLength, "a layer name"));
        material.Color = in.value<std::uint32_t>("a layer record");
        material.BulkDensity = in.value<float>("a layer record");
        in.skip(12, "a layer record");
        in.skip(12 * in.count(12, "material table row count"), "a material table");
        for (int table = 2; table <= 5; ++table)
            in.skip(8 * in.count(8, "material table row count"), "a material table");
    }
    in.skip(kFixedAfterLayersBytes + 8 * n + kRangeDoublesBytes, "the header");

    // The optional block is recognised by the room left before the first record; the header
    // length counts from H0 while the offset is absolute, as the films are written.
    if (m_headerLength - in.pos() > 16) {
        const auto blockCount = std::uint32_t(in.value<std::uint64_t>("the optional block"));
        in.skip(6 * std::int64_t(blockCount), "the optional block");
    }
    m_header.TotalHours = in.value<double>("the total hours");
    m_header.StartDate = in.value<double>("the start date");
    in.skip(16, "the header");
    ReadExtraBlock();
    m_headerEnd = in.pos();

    if (!std::isfinite(m_header.TotalHours) || std::abs(m_header.TotalHours) > kLongestFilmHours)
        in.fail(QStringLiteral("total hours %1 out of range").arg(m_header.TotalHours));
    if (!(m_header.StartDate >= kEarliestDate && m_header.StartDate < kLatestDate))
        in.fail(QStringLiteral("start date %1 out of range").arg(m_header.StartDate));
    // Layer numbers may fall back: every walk over the layers stays within the elements.
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int32_t layer = m_header.ElementLayers[i];
        if (layer < 1 || layer > layerCount)
            in.fail(QStringLiteral("element %1 lies in layer %2").arg(i).arg(layer));
    }

    m_recordSize = kRecordHeaderBytes + 12 * n + 8 * (layerCount + 1);
    if (RecordCount() < 1)
        throw EFilmFile(QStringLiteral("File %1 holds no complete time step.").arg(m_fileName));
    // A record still being written is no part of the film until it is whole.
    m_knownSize = m_firstRecord + RecordCount() * m_recordSize;
    keepComparisonBytes();
    Rewind();
}

QByteArray TReader1D::bytesAt(std::int64_t offset, std::int64_t count) {
    if (!m_file.seek(offset))
        return {};
    return m_file.read(count);
}

void TReader1D::keepComparisonBytes() {
    m_headerBytes = bytesAt(0, m_firstRecord);
    m_firstRecordBytes = recordBytes(0);
    m_lastRecordBytes = recordBytes(RecordCount() - 1);
}

bool TReader1D::sameLayout(const TReader1D& other) const {
    return other.m_firstRecord == m_firstRecord && other.m_recordSize == m_recordSize &&
           other.m_header.Boundaries == m_header.Boundaries &&
           other.m_header.ElementLayers == m_header.ElementLayers &&
           other.m_header.Materials.size() == m_header.Materials.size();
}

TFilmGrowth TReader1D::Grow() {
    struct stat named {};
    struct stat held {};
    // A name that leads nowhere for a moment (a new run starting) is waited for.
    if (::stat(QFile::encodeName(m_fileName).constData(), &named) != 0 ||
        ::fstat(m_file.handle(), &held) != 0)
        return TFilmGrowth::Unchanged;
    if (named.st_ino != held.st_ino || named.st_dev != held.st_dev)
        return TFilmGrowth::Replaced;
    const std::int64_t size = held.st_size;
    if (size < m_knownSize)
        return TFilmGrowth::Replaced;
    bool changed = false;
    if (bytesAt(0, m_firstRecord) != m_headerBytes) {
        std::unique_ptr<TReader1D> again;
        try {
            again = std::make_unique<TReader1D>(m_fileName);
        } catch (const std::exception&) {
            return TFilmGrowth::Unchanged; // being written: read it at the next look
        }
        if (!sameLayout(*again))
            return TFilmGrowth::Replaced;
        m_header = std::move(again->m_header);
        m_headerBytes = std::move(again->m_headerBytes);
        changed = true;
    }
    // A new run of the same case may start with the same step: the last one held tells.
    if (recordBytes(0) != m_firstRecordBytes || recordBytes(RecordCount() - 1) != m_lastRecordBytes)
        return TFilmGrowth::Replaced;
    const std::int64_t whole = m_firstRecord + (size - m_firstRecord) / m_recordSize * m_recordSize;
    if (whole > m_knownSize) {
        m_knownSize = whole;
        if (m_records)
            m_records->SetEnd(whole);
        m_lastRecordBytes = recordBytes(RecordCount() - 1);
        m_startShift.reset();
        m_timeSpan.reset();
        changed = true;
    }
    return changed ? TFilmGrowth::Grown : TFilmGrowth::Unchanged;
}

void TReader1D::seek(std::int64_t offset) {
    m_offset = offset;
}

std::int64_t TReader1D::fileSize() {
    return m_knownSize;
}

void TReader1D::FailInsideStep() const {
    throw EFilmFile(QStringLiteral("File %1 ends inside a time step.").arg(m_fileName));
}

void TReader1D::ReadRecord() {
    if (!m_records)
        m_records = std::make_unique<TReadAhead>(m_file, m_knownSize);
    // Kept where it was read: stepping copies each record once, into the film's values.
    m_lastRecord = m_records->Read(m_offset, m_recordSize);
    if (!m_lastRecord)
        FailInsideStep();
    m_offset += m_recordSize;
}

std::unique_ptr<TRecordStream> TReader1D::StreamRecords() {
    return std::make_unique<TRecordStream>(m_file.handle(), m_offset, m_recordSize, fileSize(),
                                           m_streamBuffers);
}

void TReader1D::CopyLastRecord(float* values) const {
    if (!m_lastRecord)
        return;
    std::memcpy(values, m_lastRecord, m_recordSize);
    fromLittleEndian(values, std::size_t(m_recordSize / 4));
}

void TReader1D::ReadRecordAt(std::int64_t k) {
    seek(m_firstRecord + k * m_recordSize);
    ReadRecord();
}

float TReader1D::RecordTime(std::int64_t k) {
    char time[4];
    if (!m_file.seek(m_firstRecord + k * m_recordSize) || m_file.read(time, 4) != 4)
        FailInsideStep();
    return qFromLittleEndian<float>(time);
}

bool TReader1D::HasNextRecord() {
    return fileSize() - m_offset >= m_recordSize;
}

bool TReader1D::ReadNext() {
    if (!HasNextRecord())
        return false;
    ReadRecord();
    return true;
}

bool TReader1D::StepBack() {
    const std::int64_t back = m_offset - 2 * m_recordSize;
    if (back >= m_firstRecord) {
        seek(back);
        ReadRecord();
        return true;
    }
    seek(m_firstRecord);
    ReadRecord();
    return false;
}

void TReader1D::Rewind() {
    seek(m_firstRecord);
}

std::int64_t TReader1D::RecordCount() {
    // Counted from the first record, so that room the header length leaves after the header
    // fields is never taken for a record.
    return (fileSize() - m_firstRecord) / m_recordSize;
}

std::optional<TFIDMaterial> TReader1D::GetLayer(int i) const {
    if (i < 1 || i > LayerCount())
        return std::nullopt;
    return m_header.Materials[i - 1];
}

double TReader1D::startShift() {
    if (!m_startShift) {
        // A duplicated start step keeps a slot of its own: later times move on by one step.
        m_startShift = 0.0;
        if (RecordCount() >= 4 && std::abs(double(RecordTime(1)) - double(RecordTime(0))) < 1e-8)
            m_startShift = double(RecordTime(2)) - double(RecordTime(1));
    }
    return *m_startShift;
}

double TReader1D::IndexTime(std::int64_t k) {
    const double time = RecordTime(k);
    const double shift = k > 0 ? startShift() : 0.0;
    return shift != 0 ? time + shift : time;
}

double TReader1D::SeekTime(double hours) {
    // Only whole records: an incomplete last record is never a place to seek to.
    const std::int64_t last = RecordCount() - 1;
    if (!m_timeSpan)
        m_timeSpan = std::pair{IndexTime(0), IndexTime(last)};
    const auto [firstTime, lastTime] = *m_timeSpan;
    double lowerTime = firstTime;
    const auto atMost = [&](std::int64_t k) {
        const double time = IndexTime(k);
        const bool below = time - hours <= 1e-6;
        if (below)
            lowerTime = time;
        return below;
    };
    // Times never decrease and mostly come at a steady step: start where that step puts the
    // target, widen the bracket in doubling steps, then halve it. The record found is the same a
    // bisection over all records finds, at a cost that does not grow with the film.
    double guess = 0;
    if (last > 0 && lastTime > firstTime)
        guess = std::clamp((hours - firstTime) / ((lastTime - firstTime) / double(last)), 0.0,
                           double(last));
    if (!std::isfinite(guess))
        guess = 0;
    std::int64_t lower = std::int64_t(guess); // lower is at most the target, or -1
    std::int64_t upper = lower;               // upper is beyond it, or last + 1
    std::int64_t width = 1;
    if (atMost(lower)) {
        for (upper = lower + 1; upper <= last && atMost(upper); width *= 2) {
            lower = upper;
            upper = std::min(lower + width, last + 1);
        }
    } else {
        for (lower = upper - 1; lower >= 0 && !atMost(lower); width *= 2) {
            upper = lower;
            lower = std::max<std::int64_t>(upper - width, -1);
        }
    }
    while (upper - lower > 1) {
        const std::int64_t middle = lower + (upper - lower) / 2;
        if (atMost(middle))
            lower = middle;
        else
            upper = middle;
    }
    if (lower < 0) {
        lower = 0;
        lowerTime = firstTime;
    }
    ReadRecordAt(lower);
    return lowerTime;
}

} // namespace kinetra
