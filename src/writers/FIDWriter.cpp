/*
 * Turns a FIDFilm into bytes: a header of variable length followed by records of equal size, one
 * float per value. EncodeFIDHeader notes the offset of the fields while it writes them and returns
 * them in a FIDLayout when asked, so callers can find or change a field without working out its
 * place. EncodeFIDFile collects the whole film in memory, while WriteFIDFile passes each record to
 * the file as it is made, which lets a long generated film be written with one record in memory at
 * a time.
 */
#include "writers/FIDWriter.h"
#include "writers/FileBytes.h"

#include <QFile>
#include <QtEndian>

#include <stdexcept>

namespace kinetra {

namespace {

// Appends to an array owned by the caller, which must outlive this object. pos() is the offset of
// the next byte, and for a header this is also its offset in the file.
class Bytes {
public:
    explicit Bytes(QByteArray& out)
        : m_out(out) {}
    std::int64_t pos() const { return m_out.size(); }
    // The argument's type sets the number of bytes, so the casts at the calls are part of the
    // format: a plain 0 would take four bytes where std::int64_t(0) takes eight.
    template <typename T> void put(T value) {
        char raw[sizeof(T)];
        qToLittleEndian(value, raw);
        m_out.append(raw, sizeof(T));
    }
    void raw(const QByteArray& data) { m_out.append(data); }
    void zeros(std::int64_t count) { m_out.append(QByteArray(count, '\0')); }
    void floats(const std::vector<float>& values) {
        for (float v : values)
            put(v);
    }

private:
    QByteArray& m_out;
};

// Returns exactly `size` bytes: "abc" with size 5 gets two zero bytes, and a longer text is cut.
QByteArray fixed(const QByteArray& text, int size) {
    QByteArray area = text.left(size);
    area.append(QByteArray(size - area.size(), '\0'));
    return area;
}

// Stored steps come before generated ones. The buffer is reset to zeros at full size before each
// call, so a generator sets just the values it cares about and sees nothing of the step before.
// With GeneratedSteps at 0 the generator is not called and may be unset.
template <typename Sink> void forEachStep(const FIDFilm& film, Sink&& sink) {
    for (const std::vector<float>& step : film.Steps)
        sink(EncodeFIDRecord(film, step));
    std::vector<float> values;
    for (int k = 0; k < film.GeneratedSteps; ++k) {
        values.assign(film.ValueCount(), 0.0f);
        film.StepGenerator(k, values);
        sink(EncodeFIDRecord(film, values));
    }
}

} // namespace

// Records carry no length of their own, so one with a wrong count would shift all those behind it;
// it is refused here.
QByteArray EncodeFIDRecord(const FIDFilm& film, const std::vector<float>& values) {
    if (int(values.size()) != film.ValueCount())
        throw std::runtime_error("FID step with the wrong number of values");
    QByteArray out;
    out.reserve(film.RecordSize());
    Bytes(out).floats(values);
    return out;
}

// Takes centimetres and stores boundaries in metres. A 2 cm layer of two elements and a 3 cm layer
// of one give boundaries 0, 0.01, 0.02, 0.05 and element layers 1, 1, 2, numbered from 1. Each
// boundary is worked out from the start of its layer, so rounding to float does not add up.
// Materials are replaced, along with any tables they held.
void FIDFilm::SetLayers(const std::vector<Layer>& layers) {
    Boundaries.assign(1, 0.0f);
    ElementLayers.clear();
    Materials.clear();
    double x = 0; // cm
    for (std::size_t k = 0; k < layers.size(); ++k) {
        const Layer& l = layers[k];
        for (int e = 1; e <= l.elements; ++e) {
            Boundaries.push_back(float((x + l.thicknessCm * e / l.elements) / 100.0));
            ElementLayers.push_back(std::int32_t(k + 1));
        }
        x += l.thicknessCm;
        FIDMaterial material;
        material.Name = l.name;
        material.Color = l.color;
        material.BulkDensity = l.bulkDensity;
        Materials.push_back(material);
    }
}

// Value 0 is the hour, values 1 to 15 stay zero for the caller to fill in, and element i takes
// three values from 16 + 3i, so element 2 has 22 to 24. The layers must be set first, since they
// fix the size.
std::vector<float>& FIDFilm::AddStep(double hours, float temperature, float water, float humidity) {
    std::vector<float> step(ValueCount(), 0.0f);
    step[0] = float(hours);
    for (int i = 0; i < ElementCount(); ++i) {
        step[16 + 3 * i] = temperature;
        step[16 + 3 * i + 1] = water;
        step[16 + 3 * i + 2] = humidity;
    }
    Steps.push_back(step);
    return Steps.back();
}

QByteArray EncodeFIDHeader(const FIDFilm& film, FIDLayout* layout) {
    FIDLayout at;
    QByteArray out;
    Bytes b(out);
    b.put(quint8(film.Identification.size()));
    b.raw(film.Identification);
    at.HeaderStart = b.pos();
    b.zeros(4);
    b.put(std::int64_t(0)); // extra-block size
    at.HeaderLength = b.pos();
    b.put(std::int64_t(0)); // filled in below
    b.zeros(8);
    const QByteArray first = film.FirstText.toLatin1();
    const QByteArray title = film.Title.toLatin1();
    // Both texts share one area of 255 bytes, and the two lengths tell where to split it: "Run"
    // and "Case" give 3 and 4, then "RunCase" and 248 zero bytes.
    at.TextLengths = b.pos();
    b.put(quint16(first.size()));
    b.put(quint16(title.size()));
    b.raw(fixed(first + title, 255));
    at.Location = b.pos();
    // Cut to 255 because the length is a single byte.
    const QByteArray location = film.Location.toLatin1().left(255);
    b.put(quint8(location.size()));
    b.raw(fixed(location, 257));
    at.BoundaryCount = b.pos();
    b.put(std::int32_t(film.Boundaries.size()));
    b.floats(film.Boundaries);
    // No count is written before this list; after SetLayers it has one entry fewer than the
    // boundaries.
    at.ElementLayers = b.pos();
    for (std::int32_t layer : film.ElementLayers)
        b.put(layer);
    at.LayerCount = b.pos();
    b.put(std::int32_t(film.Materials.size()));
    for (const FIDMaterial& m : film.Materials) {
        const QByteArray name = m.Name.toLatin1();
        // Names and tables vary in length, so offsets from here on differ between films and are
        // recorded per material.
        at.NameLengths.push_back(b.pos());
        b.put(std::int32_t(name.size()));
        b.raw(name);
        b.put(m.Color);
        b.put(m.BulkDensity);
        for (std::int32_t v : m.Unused)
            b.put(v);
        // Entry 0 is the count of Table1 and entries 1 to 4 those of Tables. An empty table is a
        // zero count with no rows after it.
        std::array<std::int64_t, 5> counts{};
        counts[0] = b.pos();
        b.put(std::int32_t(m.Table1.size()));
        for (const auto& row : m.Table1)
            for (float v : row)
                b.put(v);
        for (int t = 0; t < 4; ++t) {
            counts[t + 1] = b.pos();
            b.put(std::int32_t(m.Tables[t].size()));
            for (const auto& row : m.Tables[t])
                for (float v : row)
                    b.put(v);
        }
        at.TableCounts.push_back(counts);
    }
    // Eight bytes, both sides' six values and four bytes, four bytes: a recognisable pattern.
    for (int k = 0; k < 8; ++k)
        b.put(quint8(k + 1));
    // Side 0 holds 0 to 5 and side 1 holds 10 to 15, so a value read from the wrong place shows
    // where it came from.
    for (int side = 0; side < 2; ++side) {
        for (int k = 0; k < 6; ++k)
            b.put(float(side * 10 + k));
        for (int k = 0; k < 4; ++k)
            b.put(quint8(k));
    }
    b.put(std::int32_t(0));
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < film.ElementCount(); ++i)
            b.put(float(i));
    for (int k = 0; k < 8; ++k)
        b.put(double(k));
    if (film.HasOptionalBlock) {
        at.OptionalBlock = b.pos();
        // One length is written for all arrays, that of the first; the others are cut or filled
        // with zeros to match it.
        b.put(std::uint64_t(film.OptionalBlock[0].size()));
        for (const QByteArray& array : film.OptionalBlock)
            b.raw(fixed(array, int(film.OptionalBlock[0].size())));
    }
    at.TotalHours = b.pos();
    b.put(film.TotalHours);
    at.StartDate = b.pos();
    b.put(film.StartDate);
    b.put(0.0);
    b.put(0.0);
    b.zeros(film.HeaderPadding);
    at.FirstRecord = b.pos();
    at.RecordSize = film.RecordSize();
    // The length counts from HeaderStart and not from the start of the file, and is known only now
    // that the padding is in. With a four-byte identification HeaderStart is 5, so a first record
    // at 1000 gives 995.
    PatchValue(out, at.HeaderLength, std::int64_t(at.FirstRecord - at.HeaderStart));
    if (layout)
        *layout = at;
    return out;
}

QByteArray EncodeFIDFile(const FIDFilm& film, FIDLayout* layout) {
    QByteArray out = EncodeFIDHeader(film, layout);
    forEachStep(film, [&](const QByteArray& record) { out.append(record); });
    return out;
}

// The header goes out before any step is checked. A step with a wrong value count therefore throws
// part way, after the header and earlier records have been handed to the file.
void WriteFIDFile(const QString& path, const FIDFilm& film, FIDLayout* layout) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
    const auto write = [&](const QByteArray& data) {
        if (file.write(data) != data.size())
            throw std::runtime_error(
                QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
    };
    write(EncodeFIDHeader(film, layout));
    forEachStep(film, write);
}

} // namespace kinetra
