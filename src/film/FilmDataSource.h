#pragma once

#include "film/Axis.h"
#include "film/FilmLayer.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace kinetra {

class TFilmOwner;

// Slots of the header part of `Values`.
enum FilmValueSlot {
    kSlotTime = 0,             // hours since hour 0
    kSlotConvergence = 1,      // non-zero: slots 2..7 hold convergence figures
    kSlotRadiation1 = 8,       // W/m², exterior
    kSlotRadiation2 = 9,       // W/m², interior
    kSlotRain1 = 10,           // mm/h; long-wave radiation (W/m²) in result-folder films
    kSlotRain2 = 11,           // mm/h
    kSlotAirTemperature1 = 12, // °C
    kSlotAirTemperature2 = 13, // °C
    kSlotHumidity1 = 14,       // %
    kSlotHumidity2 = 15,       // %
};

inline constexpr int kFilmHeaderSlots = 16;

// What looking at a film's files again found (TFilmDataSource::Refresh).
enum class TFilmGrowth {
    Unchanged, // nothing new, or a change that is not complete yet (a half record, a header
               // being written)
    Grown,     // new whole steps, or a header written again with the same layout
    Replaced,  // the files now hold another film: replaced, shortened or written anew
};

// A film as the rest of the program sees it, whatever file it came from: geometry, layers, the
// default scales, and a cursor on one time step whose values are in `Values`. Movement only
// through First, Next, Previous and SeekDate. Readers raise errors with texts; they never show UI.
class TFilmDataSource {
public:
    explicit TFilmDataSource(TFilmOwner* owner);
    virtual ~TFilmDataSource();
    TFilmDataSource(const TFilmDataSource&) = delete;
    TFilmDataSource& operator=(const TFilmDataSource&) = delete;

    TFilmOwner* Owner = nullptr; // not owned; may be absent
    QString Location;
    QString FileName;
    bool HasLayerData = false;
    std::int32_t HeaderCount = kFilmHeaderSlots;
    std::int32_t ElementCount = 0;
    std::int32_t LayerCount = 0;
    std::int32_t LastStep = 0;
    double HeatFluxScale = 0;          // W/m², 0: none given
    double MoistureFluxScale = 0;      // kg/(m²·s), 0: none given
    double StartDate = 0;              // days since 1899-12-30 of hour 0
    double TotalHours = 0;             // hour 0 to the last step
    float TimeStep = 1.0f;             // hours; the time of the second step once open
    std::vector<float> Centres;        // cm from surface 1, n entries
    std::vector<float> Boundaries;     // cm, n + 1 entries
    std::vector<float> ElementDensity; // kg/m³, n entries
    std::vector<TFilmLayer> Layers;
    bool Valid = false;
    // Why the film is not Valid, when the reader knows; empty otherwise.
    virtual QString OpenError() const { return {}; }
    // 16 header slots, temperature, water content and humidity per element, then heat and
    // moisture flux per interface.
    std::vector<float> Values;
    // Default display ranges in SI.
    TAxis PositionAxis;
    TAxis TemperatureAxis;
    TAxis WaterContentAxis;
    TAxis HumidityAxis;
    TAxis VapourPressureAxis;

    // Copies the step at the read position into Values; the read position then follows it.
    virtual void ReadStep() = 0;
    // True when no further step exists forward (false) or backward (true).
    virtual bool AtLimit(bool backward) = 0;
    // Moves to the step of a calendar date (days since 1899-12-30, as shown) and loads it; true
    // when the date was met.
    virtual bool SeekDate(double date) = 0;
    virtual void OpenFile() {}
    // Derived readers close their files in their own destructors.
    virtual void CloseFile() {}
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual void Previous() = 0;
    // Loads the step that First and then `step` times Next (stopping where forward play ends)
    // would load, and returns its index. Readers with fixed-size records go there directly.
    virtual int GoToStep(int step);

    // What a visitor of ScanForward took of a run: the first `Count` records, and whether it
    // wants the records after them.
    struct RunTaken {
        std::size_t Count = 0;
        bool More = true;
    };
    // Runs of step records in the layout of Values, `count` records `Values.size()` singles
    // apart. Taking fewer than offered, or no more, ends the scan.
    using RecordRun = std::function<RunTaken(const float* records, std::size_t count)>;
    // Hands the current step and those after it, as Next would load them up to where forward
    // play ends, to `visit` in runs, and leaves the film at the last step taken (at the current
    // one when none was). The records are valid only during the call. Readers with fixed-size
    // records read ahead in large blocks on a second thread, so a pass over a film costs about
    // what reading the file costs.
    virtual void ScanForward(const RecordRun& visit);

    // Looks at the files again while a simulation may still write them, and takes in the whole
    // steps added since (LastStep grows; a header written again is read again). The cursor and
    // Values stay where they were. After Replaced the film must be opened again: this source
    // keeps what it held. Read errors count as Unchanged: a writer may be half-way.
    virtual TFilmGrowth Refresh() { return TFilmGrowth::Unchanged; }
    // Hours of the last whole step the files hold (LastStep), read without moving the cursor.
    virtual double LastStepHours() { return TotalHours; }
    // The film states the hours its run will reach before they are written (TotalHours), so a
    // film still being written holds fewer. Films that do not end where they are written.
    virtual bool StatesItsEnd() const { return false; }

    // The files the film is read from, in a fixed order, the first being the one that opens it
    // again (see FilmSourceFiles).
    virtual QStringList SourceFiles() const { return {FileName}; }

    // StartDate, or the same day and time in 2001 unless the owner shows absolute years.
    double ShownStartDate() const;
    double EndDate() const;
    std::pair<double, double> DateRange() const;
    double CurrentDate() const;
    // Whole days elapsed as a fraction of the film's span; 0 for a film without span.
    double Progress() const;
    // Hours from hour 0 to the last step the file holds: fewer than TotalHours while a simulation
    // still writes the film or for a cut copy. Visits that step and returns to the first; a film
    // whose last step cannot be reached counts as whole.
    double HeldHours();

    struct ElementHit {
        int Element = 0;
        double Centre = 0; // in the unit shown (cm or in)
        int Layer = 0;
        bool Inside = false; // 0 <= X <= the position axis's maximum
    };
    // The element at position X in the unit shown. Needs a valid film.
    ElementHit FindElementAt(double x) const;
    // Boundaries of element i in cm; false unless 0 <= i < n.
    bool ElementBounds(int i, double& lower, double& upper) const;
    bool HasConvergenceInfo() const;
    bool FirstElementBelowZero() const;
    TFilmLayer GetLayer(int i) const;
    const std::vector<float>& BoundariesArray() const { return Boundaries; }

    // Sizes the geometry arrays and Values for the element and layer counts.
    void AllocateArrays();
    // Position of the first slot of the interface part of Values.
    int InterfaceSlot(int k) const { return kFilmHeaderSlots + 3 * ElementCount + 2 * k; }

protected:
    // The common end of every reader's constructor: First, Next, TimeStep := Values[0], First.
    void FinishOpening();
    bool ShowsSIUnits() const;
};

// "holds N of M hours" when the film ends before its header's total hours M (a cut film, or one
// a simulation still writes), N being `heldHours` as TFilmDataSource::HeldHours gives it; empty
// when it holds them all. The warning every user of a film shows for it.
QString HeldHoursWarning(const TFilmDataSource& source, double heldHours);

} // namespace kinetra
