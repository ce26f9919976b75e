/*
 * Assembles a film from a folder of text tables, one line per hour. Opening reads the construction
 * first, because its layer count sizes the arrays, then the materials, then derives the element
 * geometry, and only after that loads the seven tables that are stepped. Moves go through
 * moveAndRead, which shifts the tables together and has ReadStep build the step in m_step; it
 * reaches Values by a swap at the very end, so a damaged line leaves the former step shown.
 * Refresh takes in lines appended while the film is open and sets LastStep to the last hour the
 * five result tables share.
 */
#include "film/DATFile.h"

#include "common/FileLookup.h"
#include "common/FilmCalendar.h"
#include "film/DATErrors.h"
#include "film/FilmOwner.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>

namespace kinetra {

namespace {

// Dates carry floating-point noise: 5.9999999 hours counts as hour 6 (1e-5 h is 36 ms).
constexpr double kWholeHourTolerance = 1e-5;
// Cannot be changed alone: computeGeometry and ReadStep's slot layout write their threes out, and
// the density lookup divides the element index by 3.
constexpr int kElementsPerLayer = 3;

// Reads field `index` of one line of the construction or material description; the error texts
// name the bare file name.
class FieldReader {
public:
    // Keeps a reference to `file`, which must outlive the reader. Lines are split at the separator
    // given here, whatever separator the table itself was opened with.
    FieldReader(TDATResFile& file, QStringView bareName, char separator)
        : m_file(file)
        , m_name(bareName.toString())
        , m_separator(separator) {}

    int LineCount() const { return m_file.LineCount(); }

    // The field trimmed, or "???" when the line has none.
    QString Text(int line, int index) {
        const std::string_view* field = find(line, index);
        return field ? TDATResFile::Text(TDATResFile::Trimmed(*field)) : QStringLiteral("???");
    }

    // Tells a missing field from an unreadable one: "Thickness" without a separator throws
    // EDATFieldMissing, while "Thickness:" has an empty second field and throws EDATFieldInvalid.
    // Trimming comes first because the parser accepts no blanks.
    double Number(int line, int index) {
        const std::string_view* field = find(line, index);
        if (!field)
            throw EDATFieldMissing(EDATFieldMissing::Kind::Number, m_name,
                                   QChar::fromLatin1(m_separator), lineText(line));
        const std::string_view text = TDATResFile::Trimmed(*field);
        const std::optional<double> value = TDATResFile::ParseDecimal(text);
        if (!value)
            throw EDATFieldInvalid(m_name, TDATResFile::Text(text));
        return *value;
    }

    std::int32_t Integer(int line, int index) {
        const std::string_view* field = find(line, index);
        if (!field)
            throw EDATFieldMissing(EDATFieldMissing::Kind::Integer, m_name,
                                   QChar::fromLatin1(m_separator), lineText(line));
        const std::string_view text = TDATResFile::Trimmed(*field);
        const std::optional<std::int32_t> value = TDATResFile::ParseInteger(text);
        if (!value)
            throw EDATFieldInvalid(m_name, TDATResFile::Text(text));
        return *value;
    }

    void Invalid(std::int64_t value) const { Invalid(QString::number(value)); }
    // Does not return, so callers use it to end a failed range check.
    void Invalid(const QString& field) const { throw EDATFieldInvalid(m_name, field); }

    // The trimmed text of a field known to exist.
    QString Field(int line, int index) {
        const std::string_view* field = find(line, index);
        return field ? TDATResFile::Text(TDATResFile::Trimmed(*field)) : QString();
    }

private:
    // The result points into m_fields and holds only until the next call, which splits anew. A
    // line beyond the table is empty and gives null like any line that is too short.
    const std::string_view* find(int line, int index) {
        TDATResFile::SplitFields(m_file.LineBytes(line), m_separator, m_fields);
        return std::size_t(index) < m_fields.size() ? &m_fields[std::size_t(index)] : nullptr;
    }
    QString lineText(int line) const { return TDATResFile::Text(m_file.LineBytes(line)); }

    TDATResFile& m_file;
    QString m_name;
    char m_separator;
    std::vector<std::string_view> m_fields;
};

QString tablePath(const QString& folder, QStringView name) {
    return FindFileIgnoringCase(folder, name.toString());
}

} // namespace

TDATFile::TDATFile(TFilmOwner* owner, const QString& fileName)
    : TFilmDataSource(owner) {
    // Stays false until all tables are open; ReadStep, the moves and Refresh return at once while
    // it is.
    Valid = false;
    m_folder = QFileInfo(FromAnySeparators(fileName)).absolutePath();
    FileName = m_folder + u'/' + kDATFilmName.toString();
    readConstruction();
    readMaterials();
    computeGeometry();

    HeatFluxScale = 0;
    MoistureFluxScale = 0;
    PositionAxis.SetScale(0, m_totalDepth * 1.003, 10);
    TemperatureAxis.SetScale(-20, 40, 20);
    WaterContentAxis.SetScale(0, 500, 100);
    HumidityAxis.SetScale(0, 100, 20);
    VapourPressureAxis.SetScale(0, 20, 4);

    m_temperature = std::make_unique<TDATResFile>(tablePath(m_folder, kDATTemperatureFile));
    m_humidity = std::make_unique<TDATResFile>(tablePath(m_folder, kDATHumidityFile));
    m_moisture = std::make_unique<TDATResFile>(tablePath(m_folder, kDATMoistureFile));
    m_condensate = std::make_unique<TDATResFile>(tablePath(m_folder, kDATCondensateFile));
    m_heatFlux = std::make_unique<TDATResFile>(tablePath(m_folder, kDATHeatFluxFile));
    m_exterior = std::make_unique<TDATBCFile>(tablePath(m_folder, kDATExteriorClimateFile));
    m_interior = std::make_unique<TDATBCFile>(tablePath(m_folder, kDATInteriorClimateFile));

    // Kept so that Refresh can notice a changed construction by comparing bytes.
    m_construction = constructionBytes();
    // One line per hour.
    LastStep = m_temperature->LineCount() - 1;
    // An empty table gives LastStep -1 and a single line gives 0; the length is 1 hour in both
    // cases. 8761 lines give 8760 hours.
    TotalHours = LastStep > 0 ? double(LastStep) : 1.0;

    Valid = true;
    FinishOpening();
}

TDATFile::~TDATFile() = default;

QStringList TDATFile::TableFiles(const QString& folder) {
    QStringList files;
    for (QStringView name : {kDATTemperatureFile, kDATConstructionFile, kDATMaterialsFile,
                             kDATHumidityFile, kDATMoistureFile, kDATCondensateFile,
                             kDATHeatFluxFile, kDATExteriorClimateFile, kDATInteriorClimateFile})
        files.append(tablePath(folder, name));
    return files;
}

void TDATFile::readConstruction() {
    TDATResFile file(tablePath(m_folder, kDATConstructionFile), ':');
    FieldReader fields(file, kDATConstructionFile, ':');

    const QString title = fields.Text(0, 1);
    if (Owner)
        Owner->SetTitle(title);
    Location = fields.Text(1, 1);

    const std::int32_t startHour = fields.Integer(4, 1);
    // The year stands on the last line, wherever the number of layers puts it.
    const std::int32_t year = fields.Integer(fields.LineCount() - 1, 1);
    if (year < 1 || year > 9999)
        fields.Invalid(year);
    // Film dates live in the years 1 to 9999 of the calendar.
    const double startYear = year + startHour / 8760.0;
    // The start hour can carry the date out of the range although the year alone is valid: year
    // 9999 with hour 8760 gives 10000 and is refused.
    if (startYear < 1 || startYear >= 10000)
        fields.Invalid(startHour);
    // The start hour counts from midnight on 1 January, so 48 means the start of 3 January.
    StartDate = AddFilmHours(startHour, EncodeDate({year, 1, 1, 0, 0, 0, 0}));
    fields.Integer(5, 1); // the end hour is not used, but must be an integer
    TotalHours = 1.0;

    const std::int32_t h = fields.Integer(6, 1);
    if (h < 1)
        fields.Invalid(h);
    // A value of 3 gives five layers: 0, 2 and 4 with 1 and 3 between them. Doubling is done in 64
    // bits, as a value above 1073741823 would overflow 32.
    const std::int64_t layerCount = 2 * std::int64_t(h) - 1;
    // The thicknesses are read before anything is sized by the layer count: an absurd count
    // ends at the first missing thickness line instead of in a huge allocation.
    std::vector<double> thicknesses;
    for (std::int64_t i = 0; i < layerCount; ++i) {
        const double metres = fields.Number(int(7 + i), 1);
        // Zero is accepted; only a negative thickness is refused, quoted as it stands in the file.
        if (metres < 0)
            fields.Invalid(fields.Field(int(7 + i), 1));
        // Metres in the file, centimetres in the film: 0.012 becomes 1.2.
        thicknesses.push_back(metres * 100.0);
    }

    // Fits an int, since a line of the file has been read for each layer by now. Both counts must
    // be set before AllocateArrays, and the layers are filled after it.
    LayerCount = int(layerCount);
    ElementCount = kElementsPerLayer * LayerCount;
    AllocateArrays();
    for (int i = 0; i < LayerCount; ++i) {
        TFilmLayer& layer = Layers[std::size_t(i)];
        layer.Thickness = thicknesses[std::size_t(i)];
        layer.ElementCount = kElementsPerLayer;
        layer.Name = QStringLiteral("Layer%1").arg(i + 1);
    }
}

void TDATFile::readMaterials() {
    TDATResFile file(tablePath(m_folder, kDATMaterialsFile), '\t');
    FieldReader fields(file, kDATMaterialsFile, '\t');
    // Too few lines are no error: the film opens without layer data and keeps the names "Layer1",
    // "Layer2" and so on. With enough lines, a damaged density or colour does stop the opening.
    HasLayerData = fields.LineCount() >= LayerCount;
    if (!HasLayerData)
        return;
    for (int i = 0; i < LayerCount; ++i) {
        TFilmLayer& layer = Layers[std::size_t(i)];
        layer.Name = fields.Text(i, 1);
        layer.BulkDensity = fields.Number(i, 2);
        // Read as signed and reinterpreted, so -1 becomes 0xFFFFFFFF.
        layer.Color = std::uint32_t(fields.Integer(i, 3));
    }
}

// Places three elements in each layer, computing in double and narrowing to float at the end.
// Thicknesses of 3, 9 and 6 cm give the boundaries 0, 1, 2, 3, 4, 10, 12, 14, 16 and 20.
void TDATFile::computeGeometry() {
    const int n = ElementCount;
    std::vector<double> b(std::size_t(n) + 1, 0.0);
    const auto thickness = [&](int i) { return Layers[std::size_t(i)].Thickness; };
    double depth = 0;
    // Odd layers take the thirds of their neighbours: their first boundary inside lies one third
    // of the preceding layer in, their last one third of the following layer before its start.
    for (int i = 0; i < LayerCount; ++i) {
        const double t = thickness(i);
        const std::size_t e = std::size_t(3 * i);
        b[e] = depth;
        if (i % 2 == 0) {
            b[e + 1] = depth + t / 3;
            b[e + 2] = depth + 2 * t / 3;
            // Fills the last inner boundary of the odd layer before, which had to wait for this
            // thickness: 12 - 6 / 3 = 10 in the example. The layer count is odd, so each odd layer
            // has a successor to do this.
            if (i > 0)
                b[e - 1] = depth - t / 3;
        } else {
            b[e + 1] = depth + thickness(i - 1) / 3;
        }
        depth += t;
    }
    // Mirrors the last inner boundary at the end of the construction: 18 + (18 - 16) = 20, beyond
    // the total depth of 18.
    b[std::size_t(n)] = depth + (depth - b[std::size_t(n) - 1]);
    for (int i = 0; i <= n; ++i)
        Boundaries[std::size_t(i)] = float(b[std::size_t(i)]);
    for (int i = 0; i < n; ++i) {
        Centres[std::size_t(i)] = float((b[std::size_t(i)] + b[std::size_t(i) + 1]) / 2);
        ElementDensity[std::size_t(i)] = float(Layers[std::size_t(i / 3)].BulkDensity);
    }
    // The mean of 16 and 20 would put the last centre on the surface at 18; the true middle of the
    // last third is 18 - 6 / 6 = 17.
    Centres[std::size_t(n) - 1] = float(depth - thickness(LayerCount - 1) / 6);
    m_totalDepth = depth;
}

// The order is fixed because moveAndRead pairs marks and tables by index.
std::array<TDATResFile*, 7> TDATFile::tables() const {
    return {m_temperature.get(), m_humidity.get(), m_moisture.get(), m_condensate.get(),
            m_heatFlux.get(),    m_exterior.get(), m_interior.get()};
}

void TDATFile::ReadStep() {
    if (!Valid)
        return;
    // Starts from the step shown, so slots not written below keep their values. Any Value call may
    // throw, which then spoils only m_step.
    m_step.assign(Values.begin(), Values.end());
    std::vector<float>& v = m_step;
    std::fill(v.begin() + 1, v.begin() + 8, 0.0f);
    v[kSlotRadiation1] = float(m_exterior->Value(3));
    v[kSlotRadiation2] = 0;
    v[kSlotRain1] = float(m_exterior->Value(4)); // long-wave radiation
    v[kSlotRain2] = 0;
    v[kSlotAirTemperature1] = float(m_exterior->Value(1));
    // The tables give humidity as a fraction, the film holds percent: 0.85 becomes 85.
    v[kSlotHumidity1] = float(m_exterior->Value(2) * 100);
    v[kSlotAirTemperature2] = float(m_interior->Value(1));
    v[kSlotHumidity2] = float(m_interior->Value(2) * 100);

    // The time comes from the temperature table alone; the time columns of the other tables are
    // not compared with it.
    v[kSlotTime] = float(m_temperature->Value(0));
    for (int i = 0; i < ElementCount; ++i) {
        // Column 0 is the time, so element i reads column i + 1 of three tables. Moisture is
        // multiplied by the density of the element: 0.02 at 500 is stored as 10.
        const std::size_t slot = std::size_t(kFilmHeaderSlots + 3 * i);
        v[slot] = float(m_temperature->Value(i + 1));
        v[slot + 1] = float(m_moisture->Value(i + 1) * ElementDensity[std::size_t(i)]);
        v[slot + 2] = float(m_humidity->Value(i + 1) * 100);
    }
    v[std::size_t(InterfaceSlot(0))] = float(m_heatFlux->Value(5));
    v[std::size_t(InterfaceSlot(LayerCount))] = float(m_heatFlux->Value(6));
    for (int k = 0; k <= LayerCount; ++k) {
        // Interface k reads column k + 1, and the sign turns at even interfaces: 0.2 is stored as
        // -0.2 at interface 0 and as 0.2 at interface 1.
        const float condensate = float(m_condensate->Value(k + 1));
        // + 0: no negative zero for a dry even interface.
        v[std::size_t(InterfaceSlot(k)) + 1] = (k % 2 == 0 ? -condensate : condensate) + 0.0f;
    }
    // Must stay last: reaching it means that all fields were converted. The former step's storage
    // is reused by the next load.
    Values.swap(m_step);
}

template <typename Move> void TDATFile::moveAndRead(Move move) {
    std::array<TDATResFile::Mark, 7> marks;
    const std::array<TDATResFile*, 7> all = tables();
    // Marks are taken before the first table moves, since an error can come when only some have
    // moved.
    for (std::size_t t = 0; t < all.size(); ++t)
        marks[t] = all[t]->GetMark();
    try {
        move();
        ReadStep();
    } catch (...) {
        for (std::size_t t = 0; t < all.size(); ++t)
            all[t]->RestoreMark(marks[t]);
        throw;
    }
}

bool TDATFile::AtLimit(bool backward) {
    if (!m_temperature)
        return true;
    // Forward, the tables of a growing folder end at the hours all of them hold.
    return backward ? m_temperature->AtLimit(true) : m_temperature->CurrentLine() >= LastStep;
}

QByteArray TDATFile::constructionBytes() const {
    QFile file(tablePath(m_folder, kDATConstructionFile));
    // An unreadable file gives an empty array, which Refresh does not take for a change.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TFilmGrowth TDATFile::Refresh() {
    if (!Valid)
        return TFilmGrowth::Unchanged;
    const QByteArray construction = constructionBytes();
    if (!construction.isEmpty() && construction != m_construction)
        return TFilmGrowth::Replaced;
    bool grown = false;
    int steps = INT_MAX;
    // Only the five result tables are followed; the climate tables stay as opened.
    for (TDATResFile* table : {m_temperature.get(), m_humidity.get(), m_moisture.get(),
                               m_condensate.get(), m_heatFlux.get()}) {
        const TFilmGrowth growth = table->Grow();
        if (growth == TFilmGrowth::Replaced)
            return growth;
        grown = grown || growth == TFilmGrowth::Grown;
        // The shortest table decides: line counts of 101, 101, 100, 101 and 101 give LastStep 99.
        steps = std::min(steps, table->LineCount());
    }
    if (!grown)
        return TFilmGrowth::Unchanged;
    // A table ahead of the others holds no whole step yet; a last line counted without its end
    // when the folder was opened counts no more once the tables grow.
    const int before = LastStep;
    LastStep = std::max(steps - 1, 0);
    TotalHours = LastStep > 0 ? double(LastStep) : 1.0;
    // LastStep can fall when an unfinished last line stops counting, leaving the film on an hour
    // it no longer holds.
    if (m_temperature->CurrentLine() > LastStep) {
        try {
            moveTo(LastStep);
        } catch (const EDATError&) {
            // The step shown stays; the reader's error comes with the next move.
        }
    }
    // Growth is reported only when a further hour is complete in all five tables; one table
    // running ahead is not enough.
    return LastStep > before ? TFilmGrowth::Grown : TFilmGrowth::Unchanged;
}

void TDATFile::First() {
    if (!Valid)
        return;
    moveAndRead([this] {
        for (TDATResFile* table : tables())
            table->Rewind();
    });
}

void TDATFile::Next() {
    if (!Valid || AtLimit(false))
        return;
    moveAndRead([this] {
        for (TDATResFile* table : tables())
            table->NextLine();
    });
}

void TDATFile::Previous() {
    if (!Valid || AtLimit(true))
        return;
    moveAndRead([this] {
        for (TDATResFile* table : tables())
            table->PreviousLine();
    });
}

bool TDATFile::SeekDate(double date) {
    if (!Valid)
        return false;
    const double start = ShownStartDate();
    // std::clamp needs its upper bound not to lie below the lower one, hence the max.
    const double clamped = std::clamp(date, start, std::max(start, EndDate()));
    const double hours = std::floor(FilmHoursBetween(clamped, start) + kWholeHourTolerance);
    // Written as a negation so that NaN also ends here, before the conversion to int. With an
    // empty temperature table LastStep is -1 and hour 0 is refused too.
    if (!(hours >= 0 && hours <= double(LastStep)))
        return false;
    moveTo(int(hours));
    return true;
}

void TDATFile::moveTo(int k) {
    moveAndRead([this, k] {
        // A shorter table stands beyond its end, where loading the step fails with its name.
        for (TDATResFile* table : {m_temperature.get(), m_humidity.get(), m_moisture.get(),
                                   m_condensate.get(), m_heatFlux.get()})
            table->MoveTo(k);
        // The climate tables map the step to a line themselves, so they get SeekStep instead of a
        // plain line index.
        m_exterior->SeekStep(k);
        m_interior->SeekStep(k);
    });
}

} // namespace kinetra
