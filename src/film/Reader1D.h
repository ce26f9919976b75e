#pragma once

#include "film/FilmDataSource.h"
#include "film/ReadAhead.h"
#include "film/RecordStream.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kinetra {

// One layer (material) record of a FID film header; the material functions are read past.
struct TFIDMaterial {
    QString Name;
    std::uint32_t Color = 0; // 0x00BBGGRR
    float BulkDensity = 0;   // kg/m³
};

// The header of a FID film as far as the viewer uses it.
struct TFIDHeader {
    QString FirstText;
    QString Title;
    QString Location;
    std::vector<float> Boundaries;           // m from surface 1, G entries
    std::vector<std::int32_t> ElementLayers; // 1-based layer of each element, G - 1 entries
    std::vector<TFIDMaterial> Materials;     // L entries
    double TotalHours = 0;                   // hour 0 to the last step
    double StartDate = 0;                    // days since 1899-12-30 of hour 0
};

// Reads the binary FID film format: the header, and one fixed-size step record at a time. The
// file is opened read-only and stays open; the current offset is the cursor. The constructor
// throws EFilmFile (or EUnknownVersion) with a text when the file cannot be read as a film; a
// header whose counts the file cannot hold is refused before anything is allocated for it.
class TReader1D {
public:
    explicit TReader1D(const QString& fileName);
    virtual ~TReader1D();
    TReader1D(const TReader1D&) = delete;
    TReader1D& operator=(const TReader1D&) = delete;

    const QString& FileName() const { return m_fileName; }
    const TFIDHeader& Header() const { return m_header; }
    int ElementCount() const { return int(m_header.Boundaries.size()) - 1; }
    int LayerCount() const { return int(m_header.Materials.size()); }
    int VersionMajor() const { return m_version[0]; }
    int VersionMinor() const { return m_version[1]; }
    int VersionRelease() const { return m_version[2]; }
    std::int64_t RecordSize() const { return m_recordSize; }
    std::int64_t FirstRecordOffset() const { return m_firstRecord; }
    std::int64_t Offset() const { return m_offset; }

    // Copies the last record read into `values` (RecordSize() / 4 singles: 16 header values, 3 per
    // element, 2 per interface); nothing before the first record was read.
    void CopyLastRecord(float* values) const;

    // Reads the record at the current offset; throws EFilmFile when the file ends inside it.
    void ReadRecord();
    // Moves to record k (0 is the first) and reads it; k must be below RecordCount().
    void ReadRecordAt(std::int64_t k);
    // The stored time of record k in hours, read alone; k must be below RecordCount().
    float RecordTime(std::int64_t k);
    // The time SeekTime goes by for record k: the stored time, moved on by one step for every
    // record after a duplicated start record.
    double IndexTime(std::int64_t k);
    // A stream of the whole records from the current offset to the end the film had when it
    // was opened. The reader must not read while the stream lives.
    std::unique_ptr<TRecordStream> StreamRecords();
    // Throws the EFilmFile of a film that ends inside a time step.
    [[noreturn]] void FailInsideStep() const;
    // Reads the next record when a whole one follows; false and nothing changed otherwise.
    bool ReadNext();
    // True when a whole record follows the current offset.
    bool HasNextRecord();
    // Goes back to the record before the last one read and reads it; at the first record reads
    // that one and returns false.
    bool StepBack();
    // Moves to the first record without reading.
    void Rewind();
    // Reads the last record whose IndexTime is at most `hours` (the first record when none is);
    // returns that IndexTime. Times never decrease, so the records' times are searched directly,
    // one time read per probe.
    double SeekTime(double hours);
    // Whole records in the file; an incomplete last record is not counted.
    std::int64_t RecordCount();
    // Layer record i, 1 <= i <= L.
    std::optional<TFIDMaterial> GetLayer(int i) const;
    // Looks at the file again while a simulation may still write it. Grown: whole records were
    // added (a half one stays unseen until it is whole), or the header was written again with
    // the same layout and is read again (Header()). Replaced: the name now leads to another
    // file, the file is shorter than the records held, or the header's layout or a record held
    // changed. A header that cannot be read yet (being written) counts as Unchanged.
    TFilmGrowth Grow();

protected:
    // True when the version just read is supported.
    virtual bool SelectVersion();
    virtual void ReadExtraBlock() {}

private:
    void readHeader();
    void seek(std::int64_t offset);
    std::int64_t fileSize();
    double startShift();
    // `count` bytes at `offset` of the open file; fewer when it ends before.
    QByteArray bytesAt(std::int64_t offset, std::int64_t count);
    QByteArray recordBytes(std::int64_t k) {
        return bytesAt(m_firstRecord + k * m_recordSize, m_recordSize);
    }
    // Remembers what Grow compares: the header's bytes and the first and last record held.
    void keepComparisonBytes();
    bool sameLayout(const TReader1D& other) const;

    QFile m_file;
    QString m_fileName;
    int m_version[3] = {0, 0, 0};
    std::int64_t m_headerStart = 0;  // H0
    std::int64_t m_headerLength = 0; // H0 to the first record
    std::int64_t m_headerEnd = 0;    // offset just after the fields read
    std::int64_t m_firstRecord = 0;
    std::int64_t m_recordSize = 0;
    std::int64_t m_offset = 0;
    std::int64_t m_knownSize = 0; // end of the last whole record held
    QByteArray m_headerBytes;     // identification and header, up to the first record
    QByteArray m_firstRecordBytes;
    QByteArray m_lastRecordBytes;
    TFIDHeader m_header;
    std::unique_ptr<TReadAhead> m_records;
    const char* m_lastRecord = nullptr; // in the read-ahead block, until the next read
    TRecordStream::Buffers m_streamBuffers;
    std::optional<double> m_startShift; // hours added to the times after the first record
    std::optional<std::pair<double, double>> m_timeSpan; // IndexTime of the first and last record
};

} // namespace kinetra
