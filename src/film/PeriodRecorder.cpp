#include "film/PeriodRecorder.h"

#include "film/FilmDataSource.h"

#include <algorithm>
#include <stdexcept>

namespace kinetra {

namespace {

constexpr std::size_t kBlock = 64;

} // namespace

TPeriodRecorder::TPeriodRecorder(int elementCount, std::size_t expectedSteps)
    : m_elements(std::max(elementCount, 0))
    , m_series(std::size_t(m_elements) * 3) {
    m_block.resize(kBlock * m_series.size());
    m_hours.reserve(expectedSteps);
    for (std::vector<float>& series : m_series)
        series.resize(expectedSteps);
}

void TPeriodRecorder::Record(const std::vector<float>& values) {
    const std::size_t width = m_series.size();
    if (values.size() < kFilmHeaderSlots + width)
        throw std::runtime_error("a step holds fewer values than the film has elements");
    m_hours.push_back(double(values[kSlotTime]));
    std::copy_n(values.begin() + kFilmHeaderSlots, width,
                m_block.begin() + std::ptrdiff_t(m_blockSteps * width));
    if (++m_blockSteps == kBlock)
        flushBlock();
}

void TPeriodRecorder::flushBlock() {
    const std::size_t width = m_series.size();
    const std::size_t needed = m_flushed + m_blockSteps;
    for (std::size_t k = 0; k < width; ++k) {
        std::vector<float>& series = m_series[k];
        if (series.size() < needed)
            series.resize(std::max(needed, 2 * series.size()));
        float* out = series.data() + m_flushed;
        for (std::size_t s = 0; s < m_blockSteps; ++s)
            out[s] = m_block[s * width + k];
    }
    m_flushed = needed;
    m_blockSteps = 0;
}

void TPeriodRecorder::Finish() {
    flushBlock();
}

std::vector<double> TPeriodRecorder::Weights(double lastStep) const {
    std::vector<double> weights(m_hours.size());
    for (std::size_t i = 0; i + 1 < m_hours.size(); ++i)
        weights[i] = m_hours[i + 1] - m_hours[i];
    if (!weights.empty())
        weights.back() = lastStep;
    return weights;
}

const float* TPeriodRecorder::Column(int element, int part) const {
    return m_series[std::size_t(element) * 3 + std::size_t(part)].data();
}

} // namespace kinetra
