/*
 * Runs the two jobs that need a complete film canvas: one returns statistics as a Python dict, the
 * other writes a picture file. Each checks its plain arguments first, waits for its turn in the
 * process, opens a canvas of its own with the GIL held, and releases the GIL for the reading and
 * drawing. Failures along the way become film, argument or output faults, depending on which input
 * or file they concern. Python objects are built only once the GIL is back.
 */
#include "CanvasJobs.h"

#include "FilmQuantities.h"
#include "GuiSession.h"
#include "ModuleErrors.h"
#include "NumpyArrays.h"
#include "PythonInterrupt.h"

#include "export/ExportProvenance.h"
#include "export/FilmExport.h"
#include "picture/FilmCanvas.h"
#include "picture/FilmKurve.h"
#include "picture/FilmStatistics.h"

#include <QFileInfo>

#include <mutex>

namespace py = pybind11;

namespace kinetra {

namespace {

constexpr int kDefaultWidth = 857; // the document window's normal client size
constexpr int kDefaultHeight = 600;
constexpr int kMaxSide = 16384;

// The turn of one canvas job in the process, waited for without the GIL: a job in progress may
// need the GIL to look for Ctrl+C.
std::unique_lock<std::mutex> canvasTurn() {
    // A function-local static, so every caller in the process shares this one mutex.
    static std::mutex jobs;
    // Deferred, so that nothing blocks until the GIL is released on the next line. On return the
    // GIL is taken back with the turn already held; that cannot deadlock with other waiters,
    // because they wait here without the GIL.
    std::unique_lock<std::mutex> turn(jobs, std::defer_lock);
    const py::gil_scoped_release released;
    turn.lock();
    return turn;
}

// Opened with the GIL held: the film-parameter library that FEX films open through is used by
// one thread at a time.
std::unique_ptr<TFilmCanvas> openCanvas(const QString& path) {
    // Comes before the canvas because Qt needs an application object for fonts and other GUI
    // resources.
    EnsureGuiApplication();
    std::unique_ptr<TFilmCanvas> canvas;
    try {
        canvas = TFilmCanvas::CreateFromFile(path);
    } catch (const std::exception& e) {
        throw TFilmFault(path, QString::fromUtf8(e.what()));
    }
    // Opening can fail without an exception: the source then exists but is not valid, and its own
    // reason is used if it gives one.
    if (!canvas->Source->Valid) {
        const QString reason = canvas->Source->OpenError();
        throw TFilmFault(path,
                         reason.isEmpty() ? QStringLiteral("the film cannot be opened") : reason);
    }
    return canvas;
}

// After any settings file: IP units on top of SI settings take the film's default scales in IP.
void showIn(TFilmCanvas& canvas, bool ip, bool absoluteYears) {
    // The scales are reset only when the units really change. A settings file that is already in
    // IP keeps its own scales, and without ip the units it chose stay as they are.
    if (ip && canvas.SIUnits()) {
        canvas.SetSIUnits(false);
        canvas.RestoreDefaultScales();
    }
    if (absoluteYears)
        canvas.SetAbsoluteYears(true);
}

// Turns a list of summaries into five parallel arrays; entry k of each belongs to summary k.
py::dict summaryDict(const std::vector<TSeriesSummary>& summaries) {
    std::vector<double> minimum, maximum, mean, p05, p95;
    for (const TSeriesSummary& s : summaries) {
        minimum.push_back(s.Minimum);
        maximum.push_back(s.Maximum);
        mean.push_back(s.Mean);
        p05.push_back(s.P05);
        p95.push_back(s.P95);
    }
    return py::dict(py::arg("minimum") = DoubleArray(std::move(minimum)),
                    py::arg("maximum") = DoubleArray(std::move(maximum)),
                    py::arg("mean") = DoubleArray(std::move(mean)),
                    py::arg("p05") = DoubleArray(std::move(p05)),
                    py::arg("p95") = DoubleArray(std::move(p95)));
}

// The si flag only selects the unit texts. The numbers pass through unchanged, so it has to match
// the units the canvas used when the statistics were gathered.
py::dict statisticsDict(const TFilmStatistics& statistics, bool si) {
    // The humidity curve holds one of two quantities. The result therefore has either a "humidity"
    // or a "vapour_pressure" key, not both, and the unit follows the same choice.
    const ElementQuantity humidity =
        statistics.VapourPressure ? ElementQuantity::VapourPressure : ElementQuantity::Humidity;
    const std::pair<ElementQuantity, FilmCurveKind> quantities[] = {
        {ElementQuantity::Temperature, kCurveTemperature},
        {ElementQuantity::Dewpoint, kCurveDewpoint},
        {humidity, kCurveHumidity},
        {ElementQuantity::WaterContent, kCurveWaterContent}};
    py::dict units(py::arg("depth") = LengthUnit(si), py::arg("hours") = QStringLiteral("h"));
    py::dict result(py::arg("start") = DateScalar(statistics.From),
                    py::arg("stop") = DateScalar(statistics.To),
                    py::arg("steps") = statistics.Steps, py::arg("hours") = statistics.Hours,
                    py::arg("depth") = DoubleArray(std::vector<double>(statistics.Centres)));
    for (const auto& [quantity, kind] : quantities) {
        const py::object name = py::cast(ElementQuantityName(quantity));
        result[name] = summaryDict(statistics.Quantities[kind]);
        units[name] = ElementQuantityUnit(quantity, si);
    }
    result["units"] = units;
    return result;
}

// Checks what can be judged without the film, so a bad request fails before it waits for a turn or
// opens anything.
void checkPicture(const PictureRequest& request) {
    const QString suffix = QFileInfo(request.output).suffix().toLower();
    if (suffix != u"png" && suffix != u"bmp" && suffix != u"svg" && suffix != u"pdf")
        throw TArgumentFault(
            QStringLiteral("%1: the picture is written as .png, .bmp, .svg or .pdf")
                .arg(request.output));
    if (request.step && request.date)
        throw TArgumentFault(QStringLiteral("step and date exclude each other"));
    if (request.step && *request.step < 0)
        throw TArgumentFault(QStringLiteral("step %1 is no step number").arg(*request.step));
    if (request.scale < 1 || request.scale > kMaxPictureScale)
        throw TArgumentFault(
            QStringLiteral("scale %1: expected 1 to %2").arg(request.scale).arg(kMaxPictureScale));
    // A side that was not given is skipped. With a scale of 2, a side of 8192 gives 16384 and
    // passes, while 8193 gives 16386 and is refused.
    for (const std::optional<int>& side : {request.width, request.height})
        if (side && (*side < 1 || *side * request.scale > kMaxSide))
            throw TArgumentFault(
                QStringLiteral("size: each side times the scale must be 1 to %1").arg(kMaxSide));
    // A bare file name is resolved against the current directory, so "film.png" tests that
    // directory.
    if (!QFileInfo(QFileInfo(request.output).absolutePath()).isDir())
        throw TOutputFault(QStringLiteral("%1: the folder does not exist").arg(request.output));
}

// The picture's size: as asked, else the settings file's window, else the default.
QSize pictureSize(const PictureRequest& request, const TFilmCanvas& canvas) {
    const TRecordedFilmWindow& window = canvas.RecordedWindow;
    // The recorded window counts only if both its sides are positive. A requested side replaces
    // its own default alone: width 1000 without a settings file gives 1000 × 600.
    const bool recorded = request.kfg && window.Width > 0 && window.Height > 0;
    return {request.width.value_or(recorded ? window.Width : kDefaultWidth),
            request.height.value_or(recorded ? window.Height : kDefaultHeight)};
}

} // namespace

py::dict FilmStatistics(const QString& path, bool absoluteYears, double from, double to, bool ip) {
    // Written as a negation so that NaN is refused too, since every comparison with NaN is false.
    if (!(to > from))
        throw TArgumentFault(QStringLiteral("stop must lie after start"));
    // Declared before the canvas and so destroyed after it: the turn ends only when the canvas is
    // gone.
    const std::unique_lock<std::mutex> turn = canvasTurn();
    const std::unique_ptr<TFilmCanvas> canvas = openCanvas(path);
    showIn(*canvas, ip, absoluteYears);
    TFilmDataSource& source = *canvas->Source;
    TPythonInterrupt interrupt;
    std::optional<TFilmStatistics> statistics;
    {
        py::gil_scoped_release released;
        try {
            // StatisticsUpToDate receives only the end date, so the start of the period is set by
            // where this leaves the source.
            source.SeekDate(from);
            canvas->Resize(kDefaultWidth, kDefaultHeight);
            statistics = StatisticsUpToDate(*canvas, to, interrupt);
        } catch (const std::exception& e) {
            throw TFilmFault(path, QString::fromUtf8(e.what()));
        }
    }
    // Comes before the test for an empty result, so that a Ctrl+C is not reported as a period
    // without steps.
    interrupt.Raise();
    if (!statistics)
        throw TArgumentFault(
            QStringLiteral("%1: no stored step lies after start within the period").arg(path));
    return statisticsDict(*statistics, !ip);
}

void RenderFilm(const QString& path, bool absoluteYears, const PictureRequest& request) {
    checkPicture(request);
    const std::unique_lock<std::mutex> turn = canvasTurn();
    const std::unique_ptr<TFilmCanvas> canvas = openCanvas(path);
    // Loaded before the units and the size are settled, because showIn and pictureSize both read
    // what the settings file may have changed. A failure names the settings file, not the film.
    if (request.kfg) {
        try {
            canvas->LoadFilmProperties(*request.kfg);
        } catch (const std::exception& e) {
            throw TFilmFault(*request.kfg, QString::fromUtf8(e.what()));
        }
    }
    showIn(*canvas, request.ip, absoluteYears);
    const QSize size = pictureSize(request, *canvas);
    // Stays released to the end of the function. On leaving, the GIL is taken back first, then the
    // canvas is destroyed, then the turn ends.
    py::gil_scoped_release released;
    try {
        // checkPicture has ruled out step and date together; with neither, the first step is
        // drawn.
        if (request.date)
            canvas->Source->SeekDate(*request.date);
        else
            canvas->Source->GoToStep(request.step.value_or(0));
        canvas->Resize(size.width(), size.height());
    } catch (const std::exception& e) {
        throw TFilmFault(path, QString::fromUtf8(e.what()));
    }
    // A null bitmap after the resize is treated as lack of memory, which pybind11 raises as
    // MemoryError.
    if (canvas->Bitmap.isNull())
        throw std::bad_alloc();
    try {
        // Taken only now, when the step, units and size that the canvas carries are final.
        const TExportProvenance provenance = TExportProvenance::OfCanvas(*canvas, request.scale);
        ExportCanvasPicture(*canvas, request.output, request.scale, &provenance);
    } catch (const std::exception& e) {
        throw TOutputFault(QString::fromUtf8(e.what()));
    }
}

} // namespace kinetra
