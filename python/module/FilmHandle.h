#pragma once

#include "QStringCaster.h"

#include <pybind11/pybind11.h>

#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace kinetra {

class TFilmDataSource;
class THeadlessFilmOwner;
class TElementCourse;

// One open film for Python (kinetra._kinetra.Film): the reader, and the operations the package
// offers on it, each returning plain dicts of numpy arrays and numbers. Dates come in and go out
// as the film shows them (days since 1899-12-30 in, numpy datetime64[m] out); the package has
// checked that they lie in the film. Values in display
// units. Long reads release the GIL; one read at a time uses the reader. Closing waits for the
// read in progress.
class TFilmHandle {
public:
    // Opens the film with the reader its extension selects (".fid", ".tmp", ".fex", any ".dat"
    // table of a result folder). TFilmFault naming the file when it cannot be read.
    TFilmHandle(const QString& path, bool absoluteYears);
    ~TFilmHandle();

    void Close();
    bool Closed() const;
    const QString& Path() const { return m_path; }
    bool AbsoluteYears() const;
    // Steps forward play reaches from the first.
    int StepCount() const { return m_stepCount; }

    pybind11::dict Info() const;
    // The unit of every quantity the operations return, by its name, with "depth" and "hours".
    static pybind11::dict Units(bool si);
    // The element `element` (negative: counted from the last) or the one at `depthCm`;
    // TArgumentFault unless exactly one is given and it lies in the film.
    int Element(std::optional<int> element, std::optional<double> depthCm) const;

    // Hours, dates, a steps × elements table per element quantity (by name) and, with
    // `boundary`, the climate series of the selected steps: every `stride`-th step from `first`
    // to before `stop`, or those shown in [from, to].
    pybind11::dict Scan(const std::vector<QString>& quantities, const std::vector<int>& elements,
                        bool boundary, int first, int stop, int stride, std::optional<double> from,
                        std::optional<double> to, bool ip);
    // The course of one element, its dates, hours, durations and quantities.
    pybind11::dict Course(int element, std::optional<double> from, std::optional<double> to,
                          bool ip);
    // Mould index and the ASHRAE 160 criterion at one element.
    pybind11::dict Assess(int element, const QString& speedClass,
                          const std::optional<QString>& maximumClass, std::optional<double> decline,
                          std::optional<double> from, std::optional<double> to);
    // Periods beyond a threshold at one element.
    pybind11::dict Events(int element, const QString& quantity, bool above, double threshold,
                          double minimumHours, std::optional<double> from,
                          std::optional<double> to);

private:
    // Runs `work` without the GIL and with the reader to itself.
    template <typename Work> auto withReader(Work work);
    // The reader, for a look at what stays while it is open (geometry, dates), kept open while
    // `lock` lives. ValueError when the film is closed.
    const TFilmDataSource& lookAt(std::unique_lock<std::mutex>& lock) const;
    TElementCourse collect(int element, std::optional<double> from, std::optional<double> to);

    QString m_path;
    std::unique_ptr<THeadlessFilmOwner> m_owner;
    std::unique_ptr<TFilmDataSource> m_source;
    int m_stepCount = 0;
    std::mutex m_reading;         // held by the read in progress, without the GIL
    mutable std::mutex m_looking; // held for a look at the reader, with the GIL
};

} // namespace kinetra
