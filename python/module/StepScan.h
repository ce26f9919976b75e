#pragma once

#include "FilmQuantities.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace kinetra {

class TFilmDataSource;
class TLargeBuffer;
class TPythonInterrupt;

// The steps a scan reads: every `Stride`-th step index from `First` up to before `Stop`, of those
// whose shown date (days since 1899-12-30) lies in [From, To].
struct StepSelection {
    int First = 0;
    int Stop = INT_MAX;
    int Stride = 1;
    double From = -std::numeric_limits<double>::infinity();
    double To = std::numeric_limits<double>::infinity();
};

// Reads selected steps of a film in one pass over its records and fills, straight from the
// record blocks, one steps × elements table of singles per element quantity, one series per
// boundary quantity, and the steps' hours and shown dates. Values are in display units (SI, or
// IP when `si` is false).
class TStepScan {
public:
    TStepScan(std::vector<ElementQuantity> elementQuantities, std::vector<int> elements,
              std::vector<BoundaryQuantity> boundaryQuantities, bool si);
    ~TStepScan();

    // Moves the film to the selection's first step and reads forward; `stepCount` is the number
    // of steps forward play reaches. Stops early when `interrupt` is requested. Reader errors
    // propagate.
    void Run(TFilmDataSource& source, const StepSelection& selection, int stepCount,
             const TPythonInterrupt& interrupt);

    std::size_t Rows() const { return m_rows; }
    // The steps' hours, and their shown dates as minutes since 1970-01-01 (FilmDateMinutes),
    // for the caller to take.
    std::vector<double>& Hours() { return m_hours; }
    std::vector<std::int64_t>& DateMinutes() { return m_minutes; }
    // Table k (of the element quantities): Rows() × elements singles, row-major. The caller
    // takes the memory, which holds room for more rows than were read.
    std::unique_ptr<TLargeBuffer> TakeElementValues(std::size_t k);
    std::vector<double>& BoundaryValues(std::size_t k) { return m_boundary[k]; }

private:
    bool start(TFilmDataSource& source, const StepSelection& selection);
    void record(const float* r, double date);
    void gather(ElementQuantity quantity, const float* elementValues, float* out) const;

    std::vector<ElementQuantity> m_quantities;
    std::vector<int> m_elements;
    int m_firstOfRun = -1; // the first element when they follow each other, else -1
    std::vector<BoundaryQuantity> m_boundaryQuantities;
    bool m_si;
    std::size_t m_capacity = 0;
    std::size_t m_rows = 0;
    std::vector<std::unique_ptr<TLargeBuffer>> m_tables;
    std::vector<std::vector<double>> m_boundary;
    std::vector<double> m_hours;
    std::vector<std::int64_t> m_minutes;
};

} // namespace kinetra
