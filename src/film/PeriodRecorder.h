#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace kinetra {

class TLargeBuffer;

// The element values of a run of stored steps, kept per element so that one element's values
// over the period lie together (for percentiles). Steps arrive as the readers hold them in
// `Values`; the record is read once for all elements.
class TPeriodRecorder {
public:
    // Room for `expectedSteps` is made up front: a long period's values are then not copied
    // while they grow. With `derivedPerElement` > 0 that many more values per element are
    // recorded, from `derivedSlot` on (a film of differences keeps its derived quantities there,
    // see TFilmDifference).
    TPeriodRecorder(int elementCount, std::size_t expectedSteps, int derivedSlot = 0,
                    int derivedPerElement = 0);
    ~TPeriodRecorder();

    // Adds the step in `values` (header slots, then temperature, water content and humidity per
    // element) whose time is `hours`.
    void Record(std::span<const float> values);
    // Makes the recorded steps readable through Column; call once after the last Record.
    void Finish();
    // Forgets the steps recorded, keeping the room made for them, for the next run of steps.
    void Restart();

    std::size_t Steps() const { return m_hours.size(); }
    const std::vector<double>& Hours() const { return m_hours; }
    // Hours each step's values hold: until the next recorded step, the last one for `lastStep`.
    std::vector<double> Weights(double lastStep) const;
    // Values of one element over the steps; `part` 0 temperature, 1 water content, 2 humidity,
    // and from 3 on the derived values when they are recorded.
    const float* Column(int element, int part) const;

private:
    void flushBlock();
    void grow(std::size_t needed);

    int m_elements;
    int m_derivedSlot;
    int m_derivedPerElement;
    std::vector<double> m_hours;
    // Series k (element * 3 + part) fills [k * m_capacity, (k + 1) * m_capacity); filled from
    // m_block in blocks so that each step is read from its record once and each series is
    // written in runs. Left uninitialised: every value is written before it is read.
    std::unique_ptr<TLargeBuffer> m_storage;
    float* m_series = nullptr; // in m_storage
    std::size_t m_width = 0;   // series
    std::size_t m_capacity = 0;
    std::vector<float> m_block; // up to kBlock steps, step-major
    std::size_t m_blockSteps = 0;
    std::size_t m_flushed = 0; // steps already in m_series; the series may be longer
};

} // namespace kinetra
