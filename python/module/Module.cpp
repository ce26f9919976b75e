// kinetra._kinetra: the compiled part of the kinetra package. The package's Python files give
// it its surface (argument forms, pandas and xarray); everything that reads a film is here.
#include "CanvasJobs.h"
#include "FilmHandle.h"
#include "GuiSession.h"
#include "ModuleErrors.h"
#include "PythonInterrupt.h"
#include "QStringCaster.h"

#include "film/ExtDataLibrary.h"
#include "film/FilmParameterLibrary.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

#include <pybind11/stl.h>

#include <dlfcn.h>

namespace py = pybind11;
using namespace kinetra;

namespace {

// The folder of this module's file.
QString moduleFolder() {
    // Looks up the shared object that holds this very function, so the result is the extension's
    // own file and not the Python executable. A failed lookup or a missing file name gives an
    // empty string.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&moduleFolder), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

// The optional run-time libraries (FEX films, measured data), from the folders the programs of
// the same build or installation use: the programs' folder is found from the module's.
void loadRunTimeLibraries() {
    // Without the setting this is an empty string. Only the film parameter loader receives it; the
    // measured data loader works from the program folder alone.
    const QString instDir = SettingsStore()
                                .readMachineString(QStringLiteral("Software\\ORB-Software\\TAVO5"),
                                                   QStringLiteral("InstDir"))
                                .value_or(QString());
    const QDir here(moduleFolder());
    // The build defines the candidate folders as one colon-separated string. They are tried in
    // order, and the first folder from which a library loads wins, since IsLoaded() then skips
    // that library for the rest.
    for (const QString& relative : QStringLiteral(KINETRA_MODULE_PROGRAM_FOLDERS).split(u':')) {
        // An entry is taken relative to the module's folder and its ".." parts are folded:
        // "../../bin" seen from /opt/k/lib/kinetra becomes /opt/k/bin.
        const QString programFolder = QDir::cleanPath(here.absoluteFilePath(relative));
        // The two libraries are checked separately, so they may come from different folders. No
        // result is looked at: when neither is found, the import still goes on.
        if (!TFilmParameterLibrary::Instance().IsLoaded())
            LoadFilmParameterLibrary(instDir, programFolder);
        if (!TExtDataLibrary::Instance().IsLoaded())
            LoadExtDataLibrary(programFolder);
    }
}

} // namespace

PYBIND11_MODULE(_kinetra, m) {
    m.doc() = "The compiled part of kinetra: film readers and analyses.";
    // Ctrl+C checks later compare their thread with the one recorded here, so the first import has
    // to happen on Python's main thread for them to work.
    TPythonInterrupt::RememberMainThread();
    loadRunTimeLibraries();

    py::register_exception<TFilmFault>(m, "FilmError", PyExc_OSError);
    // Handles TOutputFault only. Any other exception leaves the translator again by the rethrow,
    // and pybind11 offers it to the translators registered earlier; that is how TFilmFault becomes
    // FilmError and TArgumentFault, a std::invalid_argument, becomes ValueError.
    py::register_exception_translator([](std::exception_ptr fault) {
        try {
            if (fault)
                std::rethrow_exception(fault);
        } catch (const TOutputFault& e) {
            PyErr_SetString(PyExc_OSError, e.what());
        }
    });

    // The arguments have names but no defaults, here and in the functions below, so the Python
    // side must pass every one. A renamed argument breaks callers that use keywords.
    py::class_<TFilmHandle>(m, "Film")
        .def(py::init<const QString&, bool>(), py::arg("path"), py::arg("absolute_years"))
        .def("close", &TFilmHandle::Close)
        .def_property_readonly("closed", &TFilmHandle::Closed)
        .def_property_readonly("path", &TFilmHandle::Path)
        .def_property_readonly("absolute_years", &TFilmHandle::AbsoluteYears)
        .def_property_readonly("step_count", &TFilmHandle::StepCount)
        .def("info", &TFilmHandle::Info)
        .def("element", &TFilmHandle::Element, py::arg("element"), py::arg("depth"))
        .def("scan", &TFilmHandle::Scan, py::arg("quantities"), py::arg("elements"),
             py::arg("boundary"), py::arg("first"), py::arg("stop"), py::arg("stride"),
             py::arg("start_date"), py::arg("stop_date"), py::arg("ip"))
        .def("course", &TFilmHandle::Course, py::arg("element"), py::arg("start_date"),
             py::arg("stop_date"), py::arg("ip"))
        .def("assess", &TFilmHandle::Assess, py::arg("element"), py::arg("speed_class"),
             py::arg("max_class"), py::arg("decline"), py::arg("start_date"), py::arg("stop_date"))
        .def("events", &TFilmHandle::Events, py::arg("element"), py::arg("quantity"),
             py::arg("above"), py::arg("threshold"), py::arg("min_hours"), py::arg("start_date"),
             py::arg("stop_date"));

    m.def("units", &TFilmHandle::Units, py::arg("si"));
    m.def("statistics", &FilmStatistics, py::arg("path"), py::arg("absolute_years"),
          py::arg("start_date"), py::arg("stop_date"), py::arg("ip"));
    // Packs the flat Python arguments into one PictureRequest. The braces fill its fields by
    // position, so their order must follow the struct; width and height share a type, and the
    // compiler would accept them swapped.
    m.def(
        "render",
        [](const QString& path, bool absoluteYears, const QString& output, std::optional<int> step,
           std::optional<double> date, std::optional<int> width, std::optional<int> height, bool ip,
           std::optional<QString> kfg, int scale) {
            RenderFilm(path, absoluteYears,
                       PictureRequest{output, step, date, width, height, ip, kfg, scale});
        },
        py::arg("path"), py::arg("absolute_years"), py::arg("output"), py::arg("step"),
        py::arg("date"), py::arg("width"), py::arg("height"), py::arg("ip"), py::arg("kfg"),
        py::arg("scale"));
    // The application the pictures made, ended before the interpreter is.
    py::module_::import("atexit").attr("register")(py::cpp_function(&EndGuiApplication));
}
