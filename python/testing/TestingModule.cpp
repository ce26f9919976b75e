// kinetra_testing: writes films with the project's own writers for the Python tests and the
// benchmark. Built with the tests, never installed.
#include "writers/FIDWriter.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace py = pybind11;
using namespace kinetra;

namespace {

using LayerSpec = std::tuple<std::string, double, int>; // name, thickness (cm), elements
using Records = py::array_t<float, py::array::c_style | py::array::forcecast>;

// Takes any array numpy can cast; the Records type makes it contiguous singles in row order, so
// row k starts at k * width. Faults thrown here as std::invalid_argument reach Python as
// ValueError.
py::dict writeFid(const std::string& path, const std::vector<LayerSpec>& layers, double startDate,
                  const Records& records, std::optional<double> totalHours) {
    FIDFilm film;
    std::vector<FIDFilm::Layer> described;
    for (const auto& [name, thickness, elements] : layers)
        described.push_back({QString::fromStdString(name), thickness, elements});
    // The layers must be set before ValueCount() is used below, as the width of a record follows
    // from them.
    film.SetLayers(described);
    film.Title = QStringLiteral("Test film");
    film.Location = QStringLiteral("Test site");
    film.StartDate = startDate;
    // The dimension count is tested first because shape(1) itself throws on a one-dimensional
    // array.
    if (records.ndim() != 2 || records.shape(1) != film.ValueCount())
        throw std::invalid_argument("records must be steps x " + std::to_string(film.ValueCount()) +
                                    " singles");
    const auto steps = int(records.shape(0));
    const float* data = records.data();
    const auto width = std::size_t(film.ValueCount());
    // Without a given total, the first value of the last record serves: with 3 rows of 40 values
    // that is data[80]. An empty array gives 0.
    film.TotalHours = totalHours.value_or(steps > 0 ? data[(steps - 1) * width] : 0);
    film.GeneratedSteps = steps;
    // The film pulls its records through this callback, which holds references to locals of this
    // function; `film` must therefore not outlive the call.
    film.StepGenerator = [&](int k, std::vector<float>& values) {
        std::copy_n(data + std::size_t(k) * width, width, values.begin());
    };
    FIDLayout layout;
    {
        // The callback reads only the raw data pointer and no Python object, so it can run without
        // the GIL. The block ends before the dict is built, which needs the GIL again.
        py::gil_scoped_release released;
        WriteFIDFile(QString::fromStdString(path), film, &layout);
    }
    return py::dict(py::arg("first_record") = layout.FirstRecord,
                    py::arg("record_size") = layout.RecordSize,
                    py::arg("value_count") = film.ValueCount());
}

} // namespace

PYBIND11_MODULE(kinetra_testing, m) {
    m.doc() = "Writes films with Kinetra's writers, for tests and benchmarks.";
    m.def("write_fid", &writeFid, py::arg("path"), py::arg("layers"), py::arg("start_date"),
          py::arg("records"), py::arg("total_hours") = py::none(),
          "Writes a FID film of `layers` (name, thickness in cm, elements) whose hour 0 is "
          "`start_date` (days since 1899-12-30), with one record per row of `records` (16 "
          "header values, 3 per element, 2 per interface). Returns the file's layout: "
          "first_record (byte offset), record_size (bytes), value_count.");
}
