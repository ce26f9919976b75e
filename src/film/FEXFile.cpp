/*
 * Plays a film stored as equally long step records between a fixed header and a parameter block.
 * The constructor opens the file, lets readHeader take counts, axes, layers and centres from the
 * parameter library, and keeps the bytes of the first and last record. From the first step on,
 * m_position is the offset of the record after the one shown: ReadStep decodes the record there
 * into Values and advances, and the navigation methods set m_position before it runs. Refresh
 * compares a rewritten file with the kept bytes and extends the film when they still match.
 */
#include "film/FEXFile.h"

#include "common/FilmCalendar.h"
#include "common/InputFile.h"
#include "common/NumberFormat.h"
#include "common/TextCodec.h"
#include "film/FilmOwner.h"
#include "film/FilmParameterLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace kinetra {

namespace {

constexpr std::uint32_t kSilver = 0x00C0C0C0;
constexpr std::uint32_t kGrey = 0x00808080;
constexpr int kIdentificationOffset = 1;
constexpr int kParameterOffsetPosition = 26;
// Singles 0..2 of a record are time, radiation and rain; the rest land from slot 12 on.
constexpr int kRecordToValues = 9;

// Read callback for FPLoad. It reads from where the file stands, so the caller must seek to the
// parameter block first.
std::int64_t readFromFile(void* context, void* buffer, std::int64_t size) {
    return static_cast<QFile*>(context)->read(static_cast<char*>(buffer), size);
}

// Accepts whole decimal numbers in the int range; "12.5", other text or an overflow gives nullopt.
std::optional<std::int32_t> parseInteger(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<std::int32_t>(value) : std::nullopt;
}

} // namespace

TFEXFile::TFEXFile(TFilmOwner* owner, const QString& fileName)
    : TFEXFile(owner, fileName, TFilmParameterLibrary::Instance()) {}

TFEXFile::TFEXFile(TFilmOwner* owner, const QString& fileName, TFilmParameterLibrary& library)
    : TFilmDataSource(owner)
    , m_library(&library) {
    FileName = fileName;
    m_file.setFileName(fileName);
    // OpenFile does nothing while Valid is true, so it must be false here. readHeader clears it
    // again when the identification is wrong and throws on damage; the file then closes with the
    // QFile member, as the destructor does not run.
    Valid = false;
    OpenFile();
    if (Valid)
        readHeader(library);
    if (!Valid)
        return;
    m_record.assign(m_recordSize / kValueSize, 0.0f);
    // Elements follow the order of the layers: layers of 2 and 3 elements give elements 0 and 1
    // the first density and elements 2 to 4 the second.
    int element = 0;
    for (const TFilmLayer& layer : Layers)
        for (int e = 0; e < layer.ElementCount && element < ElementCount; ++e)
            ElementDensity[element++] = float(layer.BulkDensity);
    m_firstRecordBytes = recordBytes(m_file, 0);
    m_lastRecordBytes = recordBytes(m_file, LastStep);
    FinishOpening();
}

TFEXFile::~TFEXFile() {
    CloseFile();
}

void TFEXFile::fail(const QString& reason) const {
    throw std::runtime_error(QStringLiteral("%1: %2").arg(FileName, reason).toStdString());
}

void TFEXFile::OpenFile() {
    QString error;
    if (!Valid)
        Valid = InputFile::open(m_file, FileName, error);
}

void TFEXFile::CloseFile() {
    // Valid also marks the file as open, so a second call, such as the destructor's after a wrong
    // identification, does nothing.
    if (Valid) {
        m_records.reset();
        m_file.close();
        Valid = false;
    }
}

void TFEXFile::readHeader(TFilmParameterLibrary& library) {
    const qint64 fileSize = m_file.size();
    m_file.seek(kIdentificationOffset);
    // A file too short for these bytes yields a shorter array and is turned away here as well,
    // without an exception.
    if (m_file.read(4) != "@ORB") {
        CloseFile();
        return;
    }
    if (!library.IsLoaded())
        fail(QStringLiteral("FEX films need the film-parameter library, which is not available"));
    char raw[4];
    if (!m_file.seek(kParameterOffsetPosition) || m_file.read(raw, 4) != 4)
        fail(QStringLiteral("the header is truncated"));
    m_parameterOffset = qFromLittleEndian<qint32>(raw);
    if (m_parameterOffset < kDataStart || m_parameterOffset > fileSize)
        fail(
            QStringLiteral("the parameter offset %1 lies outside the file").arg(m_parameterOffset));

    m_file.seek(m_parameterOffset);
    // The FPGet calls below answer from the block loaded here, so they must follow it. On failure
    // text 0 supplies the message.
    if (library.FPLoad(&readFromFile, &m_file) != 0)
        fail(QString::fromUtf8(library.FPGetStr(0)));
    if (Owner)
        Owner->SetTitle(QString::fromUtf8(library.FPGetStr(1)));
    LayerCount = library.FPGetLayerCount();
    ElementCount = library.FPGetInt(27);
    if (ElementCount < 1 || LayerCount < 1)
        fail(QStringLiteral("the film has no grid elements or no layers"));
    // The counts are bounded by the step records the file really holds before anything is sized.
    const std::int64_t recordSize =
        (3 * std::int64_t(ElementCount) + 7 + 2 * (std::int64_t(LayerCount) + 1)) * kValueSize;
    // With 100 elements and 3 layers a record has (300 + 7 + 8) * 4 = 1260 bytes. The size is
    // computed in 64 bits, so huge counts fail here instead of wrapping. Past this check it is no
    // larger than the 32-bit parameter offset and can be narrowed.
    if (recordSize > m_parameterOffset - kDataStart)
        fail(QStringLiteral("the film holds no complete time step"));
    m_recordSize = std::int32_t(recordSize);
    // Index of the last whole record; the division drops leftover bytes. Records of 1260 bytes and
    // a parameter offset of 3810 give 3780 / 1260 - 1 = 2. The check above guarantees one record,
    // so the result is at least 0.
    LastStep = (m_parameterOffset - kDataStart) / m_recordSize - 1;
    const float lastTime = timeOfRecord(LastStep);
    // A last time that is zero, negative or not a number counts as 1 hour, which keeps TotalHours
    // above zero.
    TotalHours = lastTime > 0 ? lastTime : 1.0;

    StartDate = library.FPGetDouble(38);
    HeatFluxScale = library.FPGetDouble(34);
    MoistureFluxScale = library.FPGetDouble(35);
    const bool ip = library.FPGetInt(45) == 1;
    setAxes(library, ip);

    AllocateArrays();
    std::vector<QString> layerLines;
    // Must precede the layer loop, which depends on HasLayerData and these lines.
    readCompanionFile(layerLines);
    std::int64_t elementSum = 0;
    for (int i = 0; i < LayerCount; ++i) {
        const char* name = nullptr;
        double thickness = 0;
        std::int32_t elements = 0;
        double bulkDensity = 0;
        std::int32_t colour = 0;
        if (library.FPGetLayer(i, &name, &thickness, &elements, &bulkDensity, &colour) != 0)
            fail(QStringLiteral("layer %1 is missing from the parameter block").arg(i + 1));
        TFilmLayer& layer = Layers[i];
        layer.Name = QString::fromUtf8(name ? name : "");
        layer.Thickness = thickness;
        layer.ElementCount = elements;
        layer.BulkDensity = bulkDensity;
        layer.Color = std::uint32_t(colour);
        elementSum += elements;
        if (elements < 0)
            fail(QStringLiteral("layer %1 has a negative element count").arg(i + 1));
        // Three cases: a companion with layer lines overrides colour and density, one without them
        // leaves the parameter block's values, and no valid companion gives alternating greys and
        // density 1. Too few lines are reused in turn, so with 2 lines the third layer takes the
        // first line again.
        if (HasLayerData && !layerLines.empty()) {
            const QStringList parts =
                layerLines[i % layerLines.size()].split(u' ', Qt::SkipEmptyParts);
            const auto colourValue = parts.size() > 0 ? parseInteger(parts[0]) : std::nullopt;
            const auto densityValue = parts.size() > 1 ? parseInteger(parts[1]) : std::nullopt;
            layer.Color = colourValue ? std::uint32_t(*colourValue) : kSilver;
            layer.BulkDensity = densityValue ? double(*densityValue) : 1.0;
        } else if (!HasLayerData) {
            layer.Color = i % 2 == 0 ? kSilver : kGrey;
            layer.BulkDensity = 1.0;
        }
    }
    // Summed in 64 bits so that large counts cannot wrap to a matching total. The constructor
    // spreads the densities by these counts, and a shortfall would leave elements without one.
    if (elementSum != ElementCount)
        fail(QStringLiteral("the layers do not add up to the element count"));

    // The call takes the highest index to fill but returns the number of centres.
    if (library.FPSetXCenterVector(Centres.data(), ElementCount - 1) != ElementCount)
        fail(QStringLiteral("the element centres are missing"));
    // Strictly increasing centres keep the spacing that reconstructBoundaries divides by above
    // zero.
    for (int i = 0; i < ElementCount; ++i)
        if (!std::isfinite(Centres[i]) || (i > 0 && Centres[i] <= Centres[i - 1]))
            fail(QStringLiteral("the element centres do not increase"));
    double positionStep = ParseNumberOr(QString::fromUtf8(library.FPGetStr(22)), kNoValue);
    if (positionStep == kNoValue)
        positionStep = 5.0;
    // The default step is a step in the film's units too: 5 in there.
    if (ip)
        positionStep *= 2.54;
    PositionAxis.SetScale(0, Centres[ElementCount - 1], positionStep);
    reconstructBoundaries();
}

// Each axis has three consecutive texts: minimum, maximum and step. The offset applies to the two
// limits only, since a step is a difference: 32 to 212 °F with step 18 becomes 0 to 100 °C with
// step 10.
void TFEXFile::setAxes(TFilmParameterLibrary& library, bool ip) {
    struct Range {
        TAxis& axis;
        int firstText;
        double factor;
        double offset;
    };
    // IP texts are °F, lb/ft³, % and psi; SI vapour pressure is in kPa.
    const Range ranges[] = {{TemperatureAxis, 10, 5.0 / 9.0, 32},
                            {WaterContentAxis, 13, 16.01846, 0},
                            {HumidityAxis, 16, 1, 0},
                            {VapourPressureAxis, 19, 68.947, 0}};
    for (const Range& r : ranges) {
        double minimum = ParseNumberOr(QString::fromUtf8(library.FPGetStr(r.firstText)));
        double maximum = ParseNumberOr(QString::fromUtf8(library.FPGetStr(r.firstText + 1)));
        double step = ParseNumberOr(QString::fromUtf8(library.FPGetStr(r.firstText + 2)));
        // One missing number leaves the axis with the scale it had.
        if (minimum == kNoValue || maximum == kNoValue || step == kNoValue)
            continue;
        if (ip) {
            minimum = (minimum - r.offset) * r.factor;
            maximum = (maximum - r.offset) * r.factor;
            step *= r.factor;
        } else if (&r.axis == &VapourPressureAxis) {
            // From kPa to hPa, the unit the psi factor also yields: 2 kPa becomes 20.
            minimum *= 10;
            maximum *= 10;
            step *= 10;
        }
        r.axis.SetScale(minimum, maximum, step);
    }
}

// The first line must start with "//" for the file to count, the second is the location, the third
// is skipped and the rest describe layers. Layer lines are collected even without the mark, but
// readHeader uses them only when HasLayerData is set. A file that is absent or cannot be opened is
// no error.
void TFEXFile::readCompanionFile(std::vector<QString>& layerLines) {
    HasLayerData = false;
    const QString path = CompanionFileName(FileName);
    if (path.isEmpty())
        return;
    QFile file;
    QString error;
    if (!InputFile::open(file, path, error))
        return;
    // A companion file is a few lines of text; more than this is not one.
    constexpr qint64 kMaxCompanionSize = 1 << 20;
    const QString text = DecodeWindows1252(file.read(kMaxCompanionSize));
    QStringList lines = text.split(u'\n');
    // Text ending in a newline splits into an extra empty entry, which would otherwise count as a
    // layer line and shift the reuse of lines in readHeader.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    HasLayerData = !lines.isEmpty() && lines[0].startsWith(u"//");
    if (HasLayerData && lines.size() > 1)
        Location = lines[1];
    for (qsizetype i = 3; i < lines.size(); ++i)
        layerLines.push_back(lines[i]);
}

QString TFEXFile::CompanionFileName(const QString& filmPath) {
    const QFileInfo info(filmPath);
    const QString name = info.fileName();
    const qsizetype dot = name.indexOf(u'.');
    const QString wanted = (dot < 0 ? name : name.left(dot)) + QStringLiteral(".fed");
    const QDir folder = info.dir();
    if (folder.exists(wanted))
        return folder.filePath(wanted);
    // Reached on case-sensitive file systems, where "FILM.FED" does not answer to "FILM.fed".
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    return {};
}

// Derives element edges from the centres, taking the first centre to lie on the surface at 0, so
// that only half of the first element is inside. Centres 0, 1.5 and 4.5 give ratio 3 / 1.5 = 2,
// first width 3 / 3 = 1 and edges 0, 0.5, 0.5 + 2 * (1.5 - 0.5) = 2.5 and 4.5. The last element is
// cut at its centre. Fewer than three centres have no ratio and are handled apart.
void TFEXFile::reconstructBoundaries() {
    const int n = ElementCount;
    const auto& c = Centres;
    Boundaries[0] = 0;
    if (n == 1) {
        Boundaries[1] = c[0];
        return;
    }
    if (n == 2) {
        Boundaries[1] = (c[0] + c[1]) / 2;
        Boundaries[2] = c[1];
        return;
    }
    // The grid is built from the surface outwards: each element is centred on its centre, and
    // the first one's width follows from the ratio of the first two spacings.
    const float ratio = (c[2] - c[1]) / (c[1] - c[0]);
    const float firstWidth = 2 * c[1] / (ratio + 1);
    Boundaries[1] = firstWidth / 2;
    for (int i = 2; i <= n - 1; ++i)
        Boundaries[i] = Boundaries[i - 1] + 2 * (c[i - 1] - Boundaries[i - 1]);
    Boundaries[n] = c[n - 1];
}

// The time is the first single of a record. This moves the file position but not m_position, so
// the cursor survives a lookup.
float TFEXFile::timeOfRecord(std::int64_t index) {
    char raw[4];
    if (!m_file.seek(kDataStart + index * m_recordSize) || m_file.read(raw, 4) != 4)
        fail(QStringLiteral("time step %1 cannot be read").arg(index));
    return qFromLittleEndian<float>(raw);
}

// Returns an empty or short array instead of throwing when the record is not there; Refresh
// detects that by comparing contents or size.
QByteArray TFEXFile::recordBytes(QFile& file, std::int64_t index) const {
    if (!file.seek(kDataStart + index * m_recordSize))
        return {};
    return file.read(m_recordSize);
}

std::optional<std::int32_t> TFEXFile::parameterOffsetOfRewrite(QFile& file) const {
    char raw[4];
    if (!file.seek(kParameterOffsetPosition) || file.read(raw, 4) != 4)
        return std::nullopt;
    const std::int32_t offset = qFromLittleEndian<qint32>(raw);
    // Records run up to the parameter block: an offset beyond the end is a file still written.
    if (offset < kDataStart + m_recordSize || offset > file.size() || !file.seek(offset) ||
        m_library->FPLoad(&readFromFile, &file) != 0)
        return std::nullopt;
    // The start date is compared exactly, because a rewrite of the same film carries the identical
    // double.
    if (m_library->FPGetLayerCount() != LayerCount || m_library->FPGetInt(27) != ElementCount ||
        m_library->FPGetDouble(38) != StartDate)
        return std::nullopt;
    return offset;
}

// Examines the rewrite through a second QFile, so the film held stays readable until the new one
// is accepted. A rewrite that is unreadable, incomplete or of another layout or start counts as
// Unchanged; fewer steps, or a different first or last held record, as Replaced. Growth moves only
// the end of the film: the cursor and Values stay as they are.
TFilmGrowth TFEXFile::Refresh() {
    if (!Valid || !m_library || !m_library->IsLoaded())
        return TFilmGrowth::Unchanged;
    QFile again;
    QString error;
    if (!InputFile::open(again, FileName, error))
        return TFilmGrowth::Unchanged;
    const std::optional<std::int32_t> offset = parameterOffsetOfRewrite(again);
    if (!offset)
        return TFilmGrowth::Unchanged;
    const int lastStep = (*offset - kDataStart) / m_recordSize - 1;
    if (lastStep < LastStep || recordBytes(again, 0) != m_firstRecordBytes ||
        recordBytes(again, LastStep) != m_lastRecordBytes)
        return TFilmGrowth::Replaced;
    if (lastStep == LastStep)
        return TFilmGrowth::Unchanged;
    // The grown film is read from now on; the cursor keeps its offset.
    m_records.reset();
    // Reopened by name, because after a rename the old handle would still read the old file.
    m_file.close();
    Valid = false;
    OpenFile();
    if (!Valid)
        return TFilmGrowth::Unchanged;
    // Read again through the new handle, as the file may have been rewritten between the two
    // opens.
    const QByteArray lastRecord = recordBytes(m_file, lastStep);
    if (lastRecord.size() != m_recordSize)
        return TFilmGrowth::Unchanged; // written anew once more meanwhile: the next look tells
    // The end is moved only now that the last record is known to be whole. The next ReadStep
    // builds a new read-ahead with this offset as its limit, and the next Refresh compares against
    // the new last record.
    m_parameterOffset = *offset;
    LastStep = lastStep;
    m_lastRecordBytes = lastRecord;
    const float lastTime = qFromLittleEndian<float>(lastRecord.constData());
    TotalHours = lastTime > 0 ? lastTime : 1.0;
    return TFilmGrowth::Grown;
}

double TFEXFile::LastStepHours() {
    return TotalHours; // the time of the last record
}

// Decodes the record at m_position and leaves the cursor on the following one. The rain depends on
// TimeStep: 1.2 in a step of 0.5 h is shown as 2.4 per hour, while a TimeStep of 0 keeps 1.2.
void TFEXFile::ReadStep() {
    if (!Valid)
        return;
    // The step records end where the parameter block begins.
    if (!m_records)
        m_records = std::make_unique<TReadAhead>(m_file, m_parameterOffset);
    const char* record = m_records->Read(m_position, m_recordSize);
    if (!record)
        fail(QStringLiteral("a time step record is truncated"));
    std::memcpy(m_record.data(), record, m_recordSize);
    m_position += m_recordSize;
    for (float& v : m_record)
        v = qFromLittleEndian(v);
    // The shift of 9 puts single 3 into slot 12, but also singles 0 to 2 into slots 9 to 11. The
    // named slots are therefore set after the copy.
    std::copy(m_record.begin(), m_record.end(), Values.begin() + kRecordToValues);
    Values[kSlotTime] = m_record[0];
    std::fill(Values.begin() + 1, Values.begin() + 8, 0.0f);
    Values[kSlotRadiation1] = m_record[1];
    Values[kSlotRadiation2] = 0;
    // The record holds the rain of the whole step; the picture shows it per hour.
    Values[kSlotRain1] = TimeStep > 0 ? m_record[2] / TimeStep : m_record[2];
    Values[kSlotRain2] = 0;
}

// Since m_position lies one record past the step shown, the start is reached at kDataStart plus
// one record. With records of 1260 bytes, step 0 is shown at position 1290 and step 1 at 2550.
bool TFEXFile::AtLimit(bool backward) {
    if (!Valid)
        return true;
    if (backward)
        return m_position <= kDataStart + m_recordSize;
    // Bytes after the last whole record are no step.
    return m_position + m_recordSize > m_parameterOffset;
}

void TFEXFile::First() {
    if (!Valid)
        return;
    m_position = kDataStart;
    Next();
}

void TFEXFile::Next() {
    if (!Valid || AtLimit(false))
        return;
    ReadStep();
}

void TFEXFile::Previous() {
    if (!Valid || AtLimit(true))
        return;
    // One record back is the step shown, two back the one before: at step 3 the cursor is at
    // record 4 and moves to record 2.
    m_position -= 2 * std::int64_t(m_recordSize);
    ReadStep();
}

// Returns the step really shown, which differs from the one asked for when that lies outside 0 to
// LastStep.
int TFEXFile::GoToStep(int step) {
    if (!Valid)
        return 0;
    // Forward play ends only at the last whole record.
    const int reached = std::clamp(step, 0, LastStep);
    m_position = kDataStart + std::int64_t(reached) * m_recordSize;
    ReadStep();
    return reached;
}

// Guesses the record from the even TimeStep, then walks by the times actually stored. With times
// 0, 1, 4, 5 and TimeStep 1, hour 4 is first guessed as record 4, limited to 3, and the walk back
// from time 5 stops at record 2.
bool TFEXFile::SeekDate(double date) {
    if (!Valid)
        return false;
    const double start = ShownStartDate();
    // The inner maximum keeps the bounds in order, which std::clamp requires, even if the end lies
    // before the start.
    date = std::clamp(date, start, std::max(start, EndDate()));
    // Narrowed to a single because the stored times are singles; an hour such as 0.1 would not
    // compare equal as a double.
    const float hours = float(FilmHoursBetween(date, start));
    double estimate = TimeStep > 0 ? std::nearbyint(hours / TimeStep) : 0;
    // Written as a negation so that a value that is not a number also becomes 0.
    if (!(estimate >= 0))
        estimate = 0;
    // Limited before the conversion, as a double beyond the integer range has no defined result.
    std::int64_t index = std::int64_t(std::min<double>(estimate, LastStep));
    float time = timeOfRecord(index);
    bool found = true;
    // The walk stays inside the whole records: the parameter block is no step.
    if (time > hours) {
        while (time > hours && index > 0)
            time = timeOfRecord(--index);
        // False when even the first record is later than the date; the forward walk likewise fails
        // when the last one is earlier.
        found = time <= hours;
    } else if (time < hours) {
        while (time < hours && index < LastStep)
            time = timeOfRecord(++index);
        found = time >= hours;
    } else if (time != hours) {
        found = false; // a time that is not a number
    }
    // The record reached is shown even when the result is false, and the owner is told only after
    // Values holds it.
    m_position = kDataStart + index * m_recordSize;
    ReadStep();
    if (Owner)
        Owner->DateSought();
    return found;
}

} // namespace kinetra
