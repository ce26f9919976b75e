/*
 * Transposes film steps, which arrive as one row of values per step, into one contiguous column
 * per series. Record gathers rows in a block, and flushBlock moves them to the columns when the
 * block is full, enlarging the storage through grow if needed. Finish moves the remaining partial
 * block, so Column shows the last steps only after it. Restart begins another run in the same
 * storage.
 */
#include "film/PeriodRecorder.h"

#include "film/FilmDataSource.h"
#include "platform/LargeBuffer.h"

#include <algorithm>
#include <stdexcept>

namespace kinetra {

namespace {

// Steps gathered before they go to their series: long runs per series keep the writes to few
// pages, and tiles of kTile series read whole cache lines of the gathered steps.
constexpr std::size_t kBlock = 512;
constexpr std::size_t kTile = 16;

} // namespace

TPeriodRecorder::TPeriodRecorder(int elementCount, std::size_t expectedSteps, int derivedSlot,
                                 int derivedPerElement)
    : m_elements(std::max(elementCount, 0))
    , m_derivedSlot(derivedSlot)
    , m_derivedPerElement(std::max(derivedPerElement, 0))
    , m_width(std::size_t(m_elements) * std::size_t(3 + m_derivedPerElement))
    , m_capacity(std::max<std::size_t>(expectedSteps, kBlock)) {
    m_block.resize(kBlock * m_width);
    m_hours.reserve(expectedSteps);
    m_storage = std::make_unique<TLargeBuffer>(m_capacity * m_width * sizeof(float));
    m_series = static_cast<float*>(m_storage->Data());
}

// Defined here because the header only declares TLargeBuffer, and unique_ptr needs the complete
// type to delete it.
TPeriodRecorder::~TPeriodRecorder() = default;

void TPeriodRecorder::Record(std::span<const float> values) {
    const std::size_t elementValues = std::size_t(m_elements) * 3;
    const std::size_t derivedValues = m_width - elementValues;
    // Checked before anything is stored, so a step that throws leaves hours and block in
    // agreement. The derived slot counts from the start of `values`, header included.
    if (values.size() < kFilmHeaderSlots + elementValues ||
        (derivedValues > 0 && values.size() < std::size_t(m_derivedSlot) + derivedValues))
        throw std::runtime_error("a step holds fewer values than the film has elements");
    m_hours.push_back(double(values[kSlotTime]));
    const auto into = m_block.begin() + std::ptrdiff_t(m_blockSteps * m_width);
    std::copy_n(values.begin() + kFilmHeaderSlots, elementValues, into);
    std::copy_n(values.begin() + m_derivedSlot, derivedValues,
                into + std::ptrdiff_t(elementValues));
    if (++m_blockSteps == kBlock)
        flushBlock();
}

// A column's start depends on the capacity, so every column moves: going from 512 to 1024 steps,
// series 3 moves from offset 1536 to 3072. Pointers obtained from Column before this are then
// invalid.
void TPeriodRecorder::grow(std::size_t needed) {
    const std::size_t capacity = std::max(needed, 2 * m_capacity);
    auto storage = std::make_unique<TLargeBuffer>(capacity * m_width * sizeof(float));
    auto* series = static_cast<float*>(storage->Data());
    for (std::size_t k = 0; k < m_width; ++k)
        std::copy_n(m_series + k * m_capacity, m_flushed, series + k * capacity);
    // Only after the copy, since m_series points into the old buffer, which is freed here.
    m_storage = std::move(storage);
    m_series = series;
    m_capacity = capacity;
}

void TPeriodRecorder::flushBlock() {
    const std::size_t needed = m_flushed + m_blockSteps;
    if (needed > m_capacity)
        grow(needed);
    for (std::size_t tile = 0; tile < m_width; tile += kTile) {
        const std::size_t end = std::min(tile + kTile, m_width);
        for (std::size_t s = 0; s < m_blockSteps; ++s) {
            const float* in = m_block.data() + s * m_width;
            for (std::size_t k = tile; k < end; ++k)
                m_series[k * m_capacity + m_flushed + s] = in[k];
        }
    }
    m_flushed = needed;
    m_blockSteps = 0;
}

void TPeriodRecorder::Finish() {
    flushBlock();
}

void TPeriodRecorder::Restart() {
    m_hours.clear();
    m_blockSteps = 0;
    m_flushed = 0;
}

// Hours 0, 1, 3 with `lastStep` 2 give weights 1, 2, 2; a single step gets `lastStep`.
std::vector<double> TPeriodRecorder::Weights(double lastStep) const {
    std::vector<double> weights(m_hours.size());
    for (std::size_t i = 0; i + 1 < m_hours.size(); ++i)
        weights[i] = m_hours[i + 1] - m_hours[i];
    if (!weights.empty())
        weights.back() = lastStep;
    return weights;
}

// With 10 elements and 2 derived values each, element 4, part 3 is series 30 + 8 + 0 = 38. Only
// the first m_flushed values of the column are set.
const float* TPeriodRecorder::Column(int element, int part) const {
    // The derived values follow all elements' own three.
    const std::size_t series = part < 3 ? std::size_t(element) * 3 + std::size_t(part)
                                        : std::size_t(m_elements) * 3 +
                                              std::size_t(element * m_derivedPerElement) +
                                              std::size_t(part - 3);
    return m_series + series * m_capacity;
}

} // namespace kinetra
