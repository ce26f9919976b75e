#pragma once

#include <pybind11/numpy.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kinetra {

class TLargeBuffer;

// A float32 array of `rows` × `columns` over the memory of `buffer`, which the array then owns
// (no copy). Call with the GIL held, as every function here.
pybind11::array SingleTable(std::unique_ptr<TLargeBuffer> buffer, std::size_t rows,
                            std::size_t columns);
// A float64 array that takes over the memory of `values` (no copy).
pybind11::array DoubleArray(std::vector<double>&& values);
// A datetime64[m] array that takes over `minutes` (see FilmDateMinutes).
pybind11::array DateArray(std::vector<std::int64_t>&& minutes);
// Film dates (days since 1899-12-30) as numpy datetime64[m].
pybind11::array DateArray(const std::vector<double>& dates);
pybind11::object DateScalar(double date);

// A film date (days since 1899-12-30) as minutes since 1970-01-01, to the minute: numpy's
// datetime64[m].
std::int64_t FilmDateMinutes(double date);

} // namespace kinetra
