#pragma once

#include <pybind11/numpy.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace kinetra {

class TLargeBuffer;

// A float32 array of `rows` × `columns` over the memory of `buffer`, which the array then owns
// (no copy). Call with the GIL held, as every function here.
pybind11::array SingleTable(std::unique_ptr<TLargeBuffer> buffer, std::size_t rows,
                            std::size_t columns);
// A float64 array with a copy of `values`.
pybind11::array DoubleArray(const std::vector<double>& values);
// Film dates (days since 1899-12-30) as numpy datetime64[m], to the minute.
pybind11::array DateArray(const std::vector<double>& dates);
pybind11::object DateScalar(double date);

} // namespace kinetra
