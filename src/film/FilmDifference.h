#pragma once

#include "film/ElementPairing.h"
#include "film/FilmDataSource.h"
#include "film/HeadlessFilmOwner.h"

#include <memory>

namespace kinetra {

struct TDifferenceOptions {
    TDepthAlignment Align = TDepthAlignment::Inside;
    // Steps are paired by the dates the films show: in the year 2001 unless this is set, and
    // then by the films' own dates (as synchronised play pairs them).
    bool AbsoluteYears = false;
};

// Film A minus film B as a film of its own, for comparing two variants of a component. Its steps
// are A's steps in the period both films cover, each paired with B's step in effect at that date
// (the last one at or before it, as synchronised play shows them); its elements are A's within
// the depth both share (see TElementPairing). Its hours and dates are A's: hour 0 is A's hour 0,
// so the first step may lie after it. Its FileName names no file: "A − B" in A's folder.
//
// Values hold A − B of every value in the usual layout: header slots 8 to 15 (radiation and rain
// only where both films give them, otherwise 0), the element values, and the fluxes through the
// interfaces both films have at the same depth (0 at the others). The convergence slots are 0.
// A quantity derived from differences is not the difference of the quantities (the dewpoint of
// ΔT and ΔRH means nothing), so after that layout come the differences of what the picture
// derives: per element the dewpoint (K) and vapour pressure (hPa), then the vapour pressure of
// the air on side 1 and 2. Mass percent needs none: it is offered only where both films hold the
// same material, whose density turns the difference in kg/m³ into it.
// The default scales are symmetric about zero.
class TFilmDifference : public TFilmDataSource {
public:
    // Takes over both opened films and becomes their owner. Throws std::runtime_error with a text
    // naming the film when either is not valid, and when they share no period or no depth.
    TFilmDifference(TFilmOwner* owner, std::unique_ptr<TFilmDataSource> a,
                    std::unique_ptr<TFilmDataSource> b, TDifferenceOptions options);
    // Opens both files with the readers their extensions select; as above, and std::runtime_error
    // naming a file no reader knows.
    static std::unique_ptr<TFilmDifference> Open(TFilmOwner* owner, const QString& a,
                                                 const QString& b, TDifferenceOptions options);
    ~TFilmDifference() override;

    void ReadStep() override;
    bool AtLimit(bool backward) override;
    bool SeekDate(double date) override;
    void First() override;
    void Next() override;
    void Previous() override;
    int GoToStep(int step) override;
    void ScanForward(const RecordRun& visit) override;
    // A's files, then B's.
    QStringList SourceFiles() const override;

    const TFilmDataSource& Minuend() const { return *m_a; }
    const TFilmDataSource& Subtrahend() const { return *m_b; }
    const TDifferenceOptions& Options() const { return m_options; }
    const TElementPairing& Pairing() const { return *m_pairing; }
    // A's index of the difference's first step.
    int FirstStepOfMinuend() const { return m_firstStepOfA; }

    // Values of each element that follow the usual layout: its dewpoint and vapour pressure.
    static constexpr int kDerivedPerElement = 2;
    // Slots of the derived differences of element j, and of the air on side 1 or 2.
    int DewpointSlot(int j) const { return m_derivedSlot + kDerivedPerElement * j; }
    int VapourPressureSlot(int j) const { return m_derivedSlot + kDerivedPerElement * j + 1; }
    int AirVapourPressureSlot(bool side2) const {
        return m_derivedSlot + kDerivedPerElement * ElementCount + (side2 ? 1 : 0);
    }
    // Both films hold the same materials at every element compared (HasLayerData): a difference
    // in mass percent means something, and is the difference in kg/m³ over the shared density.
    bool HasMassPercent() const { return m_pairing->SameMaterials(); }

    // "A − B" with the films' file names, and the surface depths are counted from.
    QString Caption() const;

private:
    struct Projection; // B's values at A's elements
    class Composer;

    void describeGeometry();
    void findCommonPeriod();
    void estimateScales();
    // Moves `source` to its last step at or before `hours` of its own clock (its first one when
    // none is).
    static void placeAtOrBefore(TFilmDataSource& source, double hours);
    // B at its step in effect at A's current step, its values held, its cursor one step ahead.
    void placeSubtrahend();
    // Takes B's steps up to A's current step (forward only).
    void followSubtrahend(double hoursOfA);
    void holdSubtrahend();
    void compose();
    double hoursOfA() const;

    THeadlessFilmOwner m_pairingOwner;
    std::unique_ptr<TFilmDataSource> m_a;
    std::unique_ptr<TFilmDataSource> m_b;
    TDifferenceOptions m_options;
    std::unique_ptr<TElementPairing> m_pairing;
    std::unique_ptr<Composer> m_composer;
    std::unique_ptr<Projection> m_projection; // of the step of B held
    double m_offsetB = 0;                     // hours of A's clock at B's hour 0
    double m_firstHours = 0;                  // A's hours of the first and last step compared
    double m_lastHours = 0;
    int m_firstStepOfA = 0; // A's index of the first step compared
    int m_derivedSlot = 0;
    bool m_ahead = false; // B's cursor stands on the step after the one held
};

} // namespace kinetra
