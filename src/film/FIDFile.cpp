#include "film/FIDFile.h"

#include "common/FilmCalendar.h"
#include "film/FilmErrors.h"
#include "film/FilmOwner.h"

#include <algorithm>
#include <cstdint>
#include <exception>

namespace kinetra {

namespace {

// Far beyond any film date: SeekDate then means "the end".
constexpr double kEndOfFilm = 1e10;

} // namespace

TFIDFile::TFIDFile(TFilmOwner* owner, const QString& fileName)
    : TFilmDataSource(owner) {
    Valid = true;
    try {
        m_reader = std::make_unique<TReader1D>(fileName);
    } catch (const std::exception& e) {
        // The caller reports the film as not openable; the reason stays for those who show it.
        Valid = false;
        m_openError = QString::fromStdString(e.what());
        return;
    }
    const TFIDHeader& header = m_reader->Header();
    LastStep = int(std::min<std::int64_t>(m_reader->RecordCount(), INT32_MAX) - 1);
    FileName = fileName;
    HasLayerData = true;
    takeHeaderTexts();
    ElementCount = m_reader->ElementCount();
    LayerCount = m_reader->LayerCount();
    AllocateArrays();
    for (int j = 0; j < LayerCount; ++j) {
        const TFIDMaterial& material = header.Materials[j];
        Layers[j].Name = material.Name;
        Layers[j].BulkDensity = material.BulkDensity;
        Layers[j].Color = material.Color;
    }
    describeGeometry();
    PositionAxis.SetScale(0, Centres[ElementCount - 1], 10);
    TemperatureAxis.SetScale(-20, 40, 20);
    WaterContentAxis.SetScale(0, 500, 100);
    HumidityAxis.SetScale(0, 100, 20);
    VapourPressureAxis.SetScale(0, 20, 4);
    try {
        FinishOpening();
    } catch (const std::exception& e) {
        Valid = false;
        m_openError = QString::fromStdString(e.what());
    }
}

void TFIDFile::takeHeaderTexts() {
    const TFIDHeader& header = m_reader->Header();
    Location = header.Location;
    if (Owner)
        Owner->SetTitle(header.Title);
    StartDate = header.StartDate;
    TotalHours = header.TotalHours == 0 ? 1.0 : header.TotalHours;
}

TFilmGrowth TFIDFile::Refresh() {
    if (!Valid || !m_reader)
        return TFilmGrowth::Unchanged;
    const TFilmGrowth growth = m_reader->Grow();
    if (growth == TFilmGrowth::Grown) {
        // A header written again during the run may carry new dates or a new total.
        takeHeaderTexts();
        LastStep = int(std::min<std::int64_t>(m_reader->RecordCount(), INT32_MAX) - 1);
    }
    return growth;
}

double TFIDFile::LastStepHours() {
    if (!Valid || !m_reader)
        return TotalHours;
    try {
        return m_reader->RecordTime(m_reader->RecordCount() - 1);
    } catch (const std::exception&) {
        return TotalHours; // cut short meanwhile: Refresh tells
    }
}

TFIDFile::~TFIDFile() {
    // Closes the file before the base releases the arrays.
    m_reader.reset();
}

void TFIDFile::describeGeometry() {
    const TFIDHeader& header = m_reader->Header();
    const int n = ElementCount;
    const auto b = [&](int k) { return header.Boundaries[k] * 100.0f; }; // m to cm
    int currentLayer = 1;
    float layerStart = 0;
    int layerFirstElement = 0;
    for (int i = 0; i < n; ++i) {
        Boundaries[i] = b(i);
        Centres[i] = (b(i) + b(i + 1)) / 2;
        const int layer = header.ElementLayers[i];
        if (layer != currentLayer) {
            TFilmLayer& finished = Layers[currentLayer - 1];
            finished.Thickness = b(i) - layerStart;
            finished.ElementCount = i - layerFirstElement;
            layerStart = b(i);
            layerFirstElement = i;
            currentLayer = layer;
        }
        ElementDensity[i] = float(Layers[currentLayer - 1].BulkDensity);
    }
    // The last layer ends at the centre of the last element, where the picture ends.
    TFilmLayer& last = Layers[currentLayer - 1];
    last.Thickness = Centres[n - 1] - layerStart;
    last.ElementCount = n - layerFirstElement;
    Boundaries[0] = 0;
    Centres[0] = 0;
    Boundaries[n] = Centres[n - 1];
    Centres[n - 1] = Boundaries[n];
}

void TFIDFile::ReadStep() {
    // The record layout is the layout of Values.
    if (m_reader && std::int64_t(Values.size()) * 4 == m_reader->RecordSize())
        m_reader->CopyLastRecord(Values.data());
}

bool TFIDFile::AtLimit(bool backward) {
    if (!m_reader)
        return true;
    const std::int64_t recordSize = m_reader->RecordSize();
    if (backward) {
        // The first record is an end too, whatever its time: a film starting after hour 0 would
        // otherwise play backward for ever.
        return Values[kSlotTime] <= 0 ||
               m_reader->Offset() <= m_reader->FirstRecordOffset() + recordSize;
    }
    // Past the stated total time, or no whole record left: a last record whose time equals the
    // total hours must end forward play as well.
    return Values[kSlotTime] > TotalHours + 1e-6 || !m_reader->HasNextRecord();
}

void TFIDFile::First() {
    if (!Valid || !m_reader)
        return;
    m_reader->Rewind();
    m_reader->ReadNext();
    ReadStep();
}

void TFIDFile::Next() {
    if (!Valid || AtLimit(false))
        return;
    m_reader->ReadNext();
    ReadStep();
}

void TFIDFile::Previous() {
    if (!Valid || AtLimit(true))
        return;
    m_reader->StepBack();
    ReadStep();
}

int TFIDFile::GoToStep(int step) {
    if (!Valid || !m_reader)
        return TFilmDataSource::GoToStep(step);
    // Forward play ends at the last whole record or at the first record past the total hours;
    // times never decrease, so that record is found by bisection.
    std::int64_t reached = std::min<std::int64_t>(std::max(step, 0), LastStep);
    const auto pastTheEnd = [this](std::int64_t k) {
        return m_reader->RecordTime(k) > TotalHours + 1e-6;
    };
    if (pastTheEnd(reached)) {
        std::int64_t lower = -1; // the records up to lower are not past the end
        while (reached - lower > 1) {
            const std::int64_t middle = lower + (reached - lower) / 2;
            if (pastTheEnd(middle))
                reached = middle;
            else
                lower = middle;
        }
    }
    m_reader->ReadRecordAt(reached);
    ReadStep();
    return int(reached);
}

void TFIDFile::ScanForward(const RecordRun& visit) {
    const auto width = std::int64_t(Values.size());
    if (!Valid || !m_reader || width * 4 != m_reader->RecordSize() || CurrentStep() < 0)
        return TFilmDataSource::ScanForward(visit);
    const RunTaken first = visit(Values.data(), 1);
    if (first.Count == 0 || !first.More)
        return;
    std::int64_t last = CurrentStep();
    // Forward play ends at the first record past the total hours or at the last whole record.
    bool ended = Values[kSlotTime] > TotalHours + 1e-6;
    {
        const std::unique_ptr<TRecordStream> stream = m_reader->StreamRecords();
        while (!ended) {
            std::int64_t count = 0;
            bool whole = true;
            const float* run = stream->Next(count, whole);
            if (!whole)
                m_reader->FailInsideStep();
            if (!run)
                break;
            std::int64_t offered = 0;
            while (offered < count && !ended)
                ended = run[width * offered++ + kSlotTime] > TotalHours + 1e-6;
            const RunTaken taken = visit(run, std::size_t(offered));
            last += std::min(std::int64_t(taken.Count), offered);
            if (std::int64_t(taken.Count) < offered || !taken.More)
                break;
        }
    }
    m_reader->ReadRecordAt(last);
    ReadStep();
}

bool TFIDFile::SeekDate(double date) {
    if (!Valid || !m_reader)
        return false;
    if (date > kEndOfFilm) {
        m_reader->SeekTime(TotalHours);
        m_reader->ReadNext();
    } else {
        // On the calendar the film is shown on: a plain calendar difference would count every
        // 29 February the span crosses, which films never hold.
        m_reader->SeekTime(FilmHoursBetween(date, ShownStartDate()));
    }
    ReadStep();
    if (Owner)
        Owner->DateSought();
    return true;
}

int TFIDFile::CurrentStep() const {
    if (!m_reader)
        return -1;
    const std::int64_t read =
        (m_reader->Offset() - m_reader->FirstRecordOffset()) / m_reader->RecordSize();
    return int(read) - 1;
}

} // namespace kinetra
