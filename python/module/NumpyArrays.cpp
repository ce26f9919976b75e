/*
 * Hands C++ memory to numpy without copying it and turns film dates into numpy's minute dates.
 * Each array gets a capsule as its base object; when the last array using the memory goes, the
 * capsule's deleter frees the vector or buffer. Dates pass through one conversion, so arrays and
 * scalars round alike.
 */
#include "NumpyArrays.h"

#include "platform/LargeBuffer.h"

#include <cmath>

namespace py = pybind11;

namespace kinetra {

namespace {

constexpr double kUnixEpoch = 25569; // 1970-01-01 in days since 1899-12-30

py::dtype minuteDates() {
    return py::dtype("datetime64[m]");
}

// An array of `dtype` over the memory of `values`, which it owns from now on.
template <typename T> py::array adopted(const py::dtype& dtype, std::vector<T>&& values) {
    // The vector moves to the heap first, so that its data pointer stays valid for as long as the
    // capsule lives. The empty strides below let pybind11 work out contiguous ones.
    auto* owned = new std::vector<T>(std::move(values));
    const py::capsule owner(owned, [](void* p) { delete static_cast<std::vector<T>*>(p); });
    return py::array(dtype, {py::ssize_t(owned->size())}, {}, owned->data(), owner);
}

} // namespace

std::int64_t FilmDateMinutes(double date) {
    // Rounds, because most minutes have no exact value as a fraction of a day and truncation could
    // land one minute early. For example, 25569.5 gives 0.5 * 1440 = 720, noon on 1970-01-01.
    return std::llround((date - kUnixEpoch) * 1440.0);
}

py::array SingleTable(std::unique_ptr<TLargeBuffer> buffer, std::size_t rows, std::size_t columns) {
    // The pointer is read before release() empties `buffer`. The array covers just the first rows
    // * columns singles, so the buffer may be larger.
    void* data = buffer->Data();
    const py::capsule owner(buffer.release(),
                            [](void* p) { delete static_cast<TLargeBuffer*>(p); });
    return py::array_t<float>({py::ssize_t(rows), py::ssize_t(columns)}, static_cast<float*>(data),
                              owner);
}

py::array DoubleArray(std::vector<double>&& values) {
    return adopted(py::dtype::of<double>(), std::move(values));
}

py::array DateArray(std::vector<std::int64_t>&& minutes) {
    return adopted(minuteDates(), std::move(minutes));
}

py::array DateArray(const std::vector<double>& dates) {
    std::vector<std::int64_t> minutes(dates.size());
    for (std::size_t k = 0; k < dates.size(); ++k)
        minutes[k] = FilmDateMinutes(dates[k]);
    return DateArray(std::move(minutes));
}

py::object DateScalar(double date) {
    // Indexing a one-element array yields a numpy datetime64 scalar rather than an array.
    return DateArray(std::vector<double>{date})[py::int_(0)];
}

} // namespace kinetra
