/*
 * Copies selected steps of a film into column tables in one forward pass. Run() sizes the tables
 * for the largest possible selection, positions the film with start(), then walks the blocks of
 * records that ScanForward delivers; record() appends one step to every series, and gather() fills
 * one table row from it. m_rows is the shared write position, so all series stay the same length.
 * An object is meant for one Run(), after which the caller takes the results.
 */
#include "StepScan.h"

#include "NumpyArrays.h"
#include "PythonInterrupt.h"

#include "common/FilmCalendar.h"
#include "film/FilmDataSource.h"
#include "platform/LargeBuffer.h"

#include <algorithm>

namespace kinetra {

TStepScan::TStepScan(std::vector<ElementQuantity> elementQuantities, std::vector<int> elements,
                     std::vector<BoundaryQuantity> boundaryQuantities, bool si)
    : m_quantities(std::move(elementQuantities))
    , m_elements(std::move(elements))
    , m_boundaryQuantities(std::move(boundaryQuantities))
    , m_si(si) {
    // Looks for a neighbour pair that does not rise by exactly one. Elements 4, 5, 6 form a run,
    // as does a single element; 4, 6 or 4, 4 do not and take the slower path in gather().
    const bool run = std::adjacent_find(m_elements.begin(), m_elements.end(), [](int a, int b) {
                         return b != a + 1;
                     }) == m_elements.end();
    if (run && !m_elements.empty())
        m_firstOfRun = m_elements.front();
}

TStepScan::~TStepScan() = default;

bool TStepScan::start(TFilmDataSource& source, const StepSelection& selection) {
    // A finite From selects by date; the default of minus infinity selects by step index, which
    // succeeds only if the film really reaches that step.
    if (selection.From > -std::numeric_limits<double>::infinity()) {
        // The step shown at the date, or the one before it: the scan skips it when it is early.
        source.SeekDate(selection.From);
        while (source.CurrentDate() > selection.From && !source.AtLimit(true))
            source.Previous();
        return true;
    }
    return source.GoToStep(selection.First) == selection.First;
}

void TStepScan::Run(TFilmDataSource& source, const StepSelection& selection, int stepCount,
                    const TPythonInterrupt& interrupt) {
    const int first = std::max(selection.First, 0);
    const int stop = std::min(selection.Stop, stepCount);
    const int stride = std::max(selection.Stride, 1);
    // Rounds up, so a partial last stride still counts: first 2, stop 11 and stride 4 give (9 + 3)
    // / 4 = 3, the steps 2, 6 and 10.
    m_capacity = stop > first ? std::size_t((stop - first + stride - 1) / stride) : 0;
    // Room for every step the selection may hold: pages that no step reaches are never touched.
    for (std::size_t k = 0; k < m_quantities.size(); ++k)
        m_tables.push_back(std::make_unique<TLargeBuffer>(
            std::max<std::size_t>(1, m_capacity * m_elements.size()) * sizeof(float)));
    m_boundary.resize(m_boundaryQuantities.size());
    m_hours.reserve(m_capacity);
    m_minutes.reserve(m_capacity);
    for (std::vector<double>& series : m_boundary)
        series.reserve(m_capacity);
    // The tables exist by now, so a caller can still take them after an empty scan; Rows() is then
    // 0.
    if (m_capacity == 0 || source.Values.empty() || !start(source, selection))
        return;
    const std::size_t width = source.Values.size();
    const TFilmHoursAfter shownDate(source.ShownStartDate());
    int index = first;
    source.ScanForward([&](const float* records, std::size_t count) {
        std::size_t taken = 0;
        bool more = true;
        for (; taken < count; ++taken) {
            const float* r = records + taken * width;
            const double date = shownDate(r[kSlotTime]);
            // Stopping at m_capacity keeps record() from writing past the end of the tables.
            if (index >= stop || m_rows == m_capacity || date > selection.To) {
                more = false;
                break;
            }
            if (date >= selection.From && (index - first) % stride == 0)
                record(r, date);
            ++index;
        }
        // Tells the source how many records were used and whether to go on. The interrupt is asked
        // once per block, not per step.
        return TFilmDataSource::RunTaken{taken, more && !interrupt.Requested()};
    });
}

void TStepScan::gather(ElementQuantity quantity, const float* elementValues, float* out) const {
    const std::size_t n = m_elements.size();
    const int slot = ElementQuantitySlot(quantity);
    // Converted or computed values need the general function for each element; the other branches
    // copy stored SI values unchanged.
    if (!m_si || slot < 0) {
        for (std::size_t j = 0; j < n; ++j)
            out[j] = float(ElementQuantityValue(quantity, elementValues + 3 * m_elements[j], m_si));
    } else if (m_firstOfRun >= 0) {
        // The stored singles themselves, every third from the first element's.
        const float* in = elementValues + 3 * m_firstOfRun + slot;
        // For a run starting at element 4 and slot 2, `in` points at single 14 and the loop reads
        // 14, 17, 20.
        for (std::size_t j = 0; j < n; ++j)
            out[j] = in[3 * j];
    } else {
        for (std::size_t j = 0; j < n; ++j)
            out[j] = elementValues[3 * m_elements[j] + slot];
    }
}

void TStepScan::record(const float* r, double date) {
    m_hours.push_back(r[kSlotTime]);
    m_minutes.push_back(FilmDateMinutes(date));
    const std::size_t n = m_elements.size();
    // Each table is row-major, so with 5 elements row 2 starts at single 10. m_rows may rise only
    // after every table has its row.
    for (std::size_t k = 0; k < m_quantities.size(); ++k)
        gather(m_quantities[k], r + kFilmHeaderSlots,
               static_cast<float*>(m_tables[k]->Data()) + m_rows * n);
    for (std::size_t k = 0; k < m_boundaryQuantities.size(); ++k)
        m_boundary[k].push_back(BoundaryQuantityValue(m_boundaryQuantities[k], r, m_si));
    ++m_rows;
}

// Works once for each table: the move leaves a null pointer behind.
std::unique_ptr<TLargeBuffer> TStepScan::TakeElementValues(std::size_t k) {
    return std::move(m_tables[k]);
}

} // namespace kinetra
