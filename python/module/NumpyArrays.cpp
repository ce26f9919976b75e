#include "NumpyArrays.h"

#include "platform/LargeBuffer.h"

#include <cmath>
#include <cstdint>

namespace py = pybind11;

namespace kinetra {

namespace {

constexpr double kUnixEpoch = 25569; // 1970-01-01 in days since 1899-12-30

std::int64_t minutesSinceEpoch(double date) {
    return std::llround((date - kUnixEpoch) * 1440.0);
}

py::dtype minuteDates() {
    return py::dtype("datetime64[m]");
}

} // namespace

py::array SingleTable(std::unique_ptr<TLargeBuffer> buffer, std::size_t rows, std::size_t columns) {
    void* data = buffer->Data();
    const py::capsule owner(buffer.release(),
                            [](void* p) { delete static_cast<TLargeBuffer*>(p); });
    return py::array_t<float>({py::ssize_t(rows), py::ssize_t(columns)}, static_cast<float*>(data),
                              owner);
}

py::array DoubleArray(const std::vector<double>& values) {
    return py::array_t<double>(py::ssize_t(values.size()), values.data());
}

py::array DateArray(const std::vector<double>& dates) {
    py::array array(minuteDates(), {py::ssize_t(dates.size())}, {});
    auto* minutes = static_cast<std::int64_t*>(array.mutable_data());
    for (std::size_t k = 0; k < dates.size(); ++k)
        minutes[k] = minutesSinceEpoch(dates[k]);
    return array;
}

py::object DateScalar(double date) {
    return DateArray({date})[py::int_(0)];
}

} // namespace kinetra
