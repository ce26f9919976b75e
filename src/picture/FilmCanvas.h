#pragma once

#include "film/Axis.h"
#include "film/EDIConnector.h"
#include "film/FilmDataSource.h"
#include "film/FilmOwner.h"
#include "picture/CalcPositions.h"
#include "picture/FilmBar.h"
#include "picture/FilmCalender.h"
#include "picture/FilmGraph.h"
#include "picture/FilmWindow.h"
#include "picture/ZoomBox.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kinetra {

struct TDifferenceOptions;

// Bits of GridFlags.
enum FilmGridFlag : std::uint8_t {
    kGridIncrement = 1, // vertical lines at the x ticks
    kGridPicture = 2,   // layer colours behind the curves
    kGridElements = 4,  // element boundaries
};

enum class TStepMove { Forward, Backward, Stay };
enum class TCanvasCursor { Cross, HandPoint };

// The picture of one film, without any widget: it owns the data source, the shared x axis, the
// two profile graphs with their curves, the bars and the calendar, lays them out for its pixel
// size and draws into its off-screen bitmap. A view shows `Bitmap` and forwards mouse events
// (canvas pixels) to the handlers below.
class TFilmCanvas : public TFilmOwner {
public:
    // Opens `fileName` with the reader its extension selects. Throws std::runtime_error with a
    // text naming the file when no reader knows the extension; errors of the reader propagate. The
    // film may still be not `Valid` (the caller decides). No layout yet: call Resize.
    static std::unique_ptr<TFilmCanvas> CreateFromFile(const QString& fileName);
    // The film at `a` minus the film at `b` (TFilmDifference), titled with what it compares and
    // how, its dates in the years the steps were paired by, without the radiation and rain bars,
    // which cannot show values below zero. Throws std::runtime_error naming the file when either
    // film cannot be read or the two cannot be compared. No layout yet: call Resize.
    static std::unique_ptr<TFilmCanvas> CreateDifference(const QString& a, const QString& b,
                                                         const TDifferenceOptions& options);
    // Takes ownership of an already created source and becomes its owner.
    explicit TFilmCanvas(std::unique_ptr<TFilmDataSource> source);
    ~TFilmCanvas() override;
    TFilmCanvas(const TFilmCanvas&) = delete;
    TFilmCanvas& operator=(const TFilmCanvas&) = delete;

    // Film owner.
    bool AbsoluteYears() const override { return m_absoluteYears; }
    bool SIUnits() const override { return m_siUnits; }
    void SetTitle(const QString& title) override { Title = title; }
    void DateSought() override;
    void SetAbsoluteYears(bool absolute) { m_absoluteYears = absolute; }
    // Only the flag; scales stay in the units they are (see RestoreDefaultScales).
    void SetSIUnits(bool si) { m_siUnits = si; }

    // --- picture --------------------------------------------------------------------------
    QImage Bitmap; // Format_RGB32, Width() × Height()
    int PlotLeft = 0;
    int PlotWidth = 0;
    TZoomBox ZoomBox;
    std::vector<TLayerLabel> LayerLabels;
    int LabelRows = 0;
    // Pixels the dimension line and its labels lie further down than the proportions say, below
    // the lowest tick labels beside the plot (layout result; 0 where they have room).
    int DimensionDrop = 0;
    bool StepDrawn = false;
    double HeldHours = 0; // what the film file holds, measured at opening (TFilmDataSource)
    TFilmGraph* ZoomTarget = nullptr;
    bool ShowLeftBoundary = true;
    bool ShowRightBoundary = true;
    bool MeanMode = false;
    bool MeanShown = false;   // the step last drawn is a mean picture
    bool TracesShown = false; // the bitmap holds traces of earlier steps (Render leaves them out)
    // Films synchronised by date: this film starts after the common clock and waits at its first
    // step; the calendar marks its date as not started.
    bool NotStarted = false;
    // Synchronised by date, the clock has passed the film's last step: it waits there.
    bool Ended = false;
    double MeanStart = 0; // days since 1899-12-30
    int MeanCount = 1;
    // While the statistics of a period are drawn: the calendar shows the period as for a mean.
    bool StatisticsMode = false;
    // A mean or the statistics of a period, from MeanStart to the current date, is being drawn.
    bool ShowsPeriod() const { return MeanMode || StatisticsMode; }
    bool PickingPosition = false;
    bool PickingRange = false;
    int HoverElement = -2;    // element under the mouse while picking; -1 bar column; -2 outside
    double HoverPosition = 0; // element centre, display length unit
    int HoverLayer = 0;
    // An element the viewer points out (the one a tool was started for); -1 none.
    int MarkedElement = -1;
    int PickStart = -2; // element indices, -2 none
    int PickEnd = -2;
    double PickDepth = 0;  // m from surface 1
    double PickDepth2 = 0; // m
    QString Title;
    std::unique_ptr<TFilmDataSource> Source;
    // Measured data of the film; declared before the graphs, whose markers read it.
    std::unique_ptr<TEDIConnector> Connector;
    TAxis XAxis; // display length unit
    std::unique_ptr<TFilmGraph> HeatGraph;
    std::unique_ptr<TFilmGraph> MoistureGraph;
    std::unique_ptr<TFilmBar> RadiationBar;
    std::unique_ptr<TFilmBar> RainBar;
    std::unique_ptr<TFilmCalender> Calender;
    bool ShowLayerThickness = true;
    bool ShowLayerNames = true;
    bool ShowRadiationRain = true;
    std::uint8_t GridFlags = kGridPicture | kGridElements;
    int PictureLightness = 7; // 0..10
    int FontSize = 7;
    QString XAxisTitle;

    // Status sink: caption, position text, value text (status bar panels 0, 2 and 4).
    std::function<void(TFilmCanvas&, const QString&, const QString&, const QString&)> OnPointInfo;
    // Called when the bitmap holds a new picture (the view copies it to the screen).
    std::function<void()> OnBitmapChanged;
    // A right button press asks for the input focus of the hosting window.
    std::function<void()> OnFocusRequest;
    // Cursor wanted over the canvas; the hint text and where to show it (canvas pixels).
    std::function<void(TCanvasCursor)> OnCursorChanged;
    std::function<void(const QString&, QPoint)> OnHint;
    // Whether playback runs (ResetToStart does nothing then); unassigned: never.
    std::function<bool()> IsPlaying;
    // Called when the film took in new steps (TakeGrowth), e.g. by the course window that shows
    // it; one listener at a time.
    std::function<void()> OnGrown;

    QString HintText;
    TCanvasCursor Cursor = TCanvasCursor::Cross;

    // --- display settings file (".kfg") -------------------------------------------------------
    // The hosting document window (not owned); null headless. Settings files maximise it and set
    // its client size; without it the canvas records what a file asked for in RecordedWindow.
    TFilmWindow* Window = nullptr;
    TRecordedFilmWindow RecordedWindow;
    // Writes the 170-byte settings file (temporary file renamed over the target). Throws
    // EFilmFile naming the file.
    void SaveFilmProperties(const QString& fileName) const;
    // Reads and applies a settings file, then Relayout. Throws EFilmFile naming the file when it
    // cannot be read or ends early; settings read until then stay applied, no relayout happens.
    void LoadFilmProperties(const QString& fileName);

    // The smallest text cell (pixels) the layout draws with, that of a small system font at
    // 96 dpi: a window too small for its texts leaves parts out before text gets smaller.
    static constexpr int kMinTextHeight = 11;
    // What the layout leaves out, and the text height it takes, so that every text keeps its
    // room (large fonts, small windows); set by Relayout, not a display setting.
    struct TLayoutFit {
        bool BarScales = true; // the bars' tick and unit labels
        bool Bars = true;      // the bars with their icons
        bool Thickness = true; // the dimension line (the x tick labels instead)
        bool Names = true;     // the layer names
        int FontHeight = 1;    // F; below the settings' only when leaving out does not help
    };
    const TLayoutFit& Fit() const { return m_fit; }
    // What keeps texts of the present layout from their room: a text leaving the picture or
    // meeting another text, a plot, a strip, a bar or the clock, a plot too narrow, a date wider
    // than its box. Empty when every text keeps its room (the picture is drawn once onto a
    // TTextFootprint to learn it).
    QStringList LayoutConflicts();
    // The display settings as far as the layout had room for them.
    bool ThicknessShown() const { return ShowLayerThickness && m_fit.Thickness; }
    bool NamesShown() const { return ShowLayerNames && m_fit.Names; }
    bool BarsShown() const { return ShowRadiationRain && m_fit.Bars; }
    bool BarScalesShown() const { return m_fit.BarScales; }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // F, the font height of the layout, in pixels.
    int FontHeight() const { return m_fontHeight; }
    QFont RegularFont() const;

    // The resize handler: new pixel size, then Relayout.
    void Resize(int width, int height);
    // Layout and full redraw; clears traces and restarts the mean sums.
    void Relayout();
    // The picture of the step last drawn, afresh on any device, in canvas pixels: what a relayout
    // and the drawing of that step put on the bitmap, traces left out. A painter scaled by k on a
    // picture k times the size gives the same layout at k times the density; vector devices get
    // lines, areas and texts.
    void Render(QPainter& painter);
    // Moves the source (forward, backward or not) and loads the step; draws it when `draw`.
    void ShowStep(bool draw, TStepMove move);
    // Back to the first step and a full redraw, unless playback runs.
    void ResetToStart();
    // The film took in new steps while it is open (TFilmDataSource::Refresh): what it holds is
    // measured again without moving it. Nothing is drawn.
    void TakeGrowth();
    // The film's file opened again (a new run of the same case): `source` replaces the film, the
    // display settings stay, and the picture shows the new film's first step.
    void ReplaceSource(std::unique_ptr<TFilmDataSource> source);
    // The film's default scales in the current unit system on the x axis and on the graph's
    // axes (both graphs when null); both boundaries shown.
    void RestoreDefaultScales(TFilmGraph* graph = nullptr);

    int ValueToX(double v) const;
    double XToValue(int x) const;

    // --- mouse, status, picks ---------------------------------------------------------------
    TFilmVisualElement* ElementAt(int x, int y) const;
    void ShowPointInfo(int x, int y);
    void MouseDown(TMouseButton button, int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(TMouseButton button, int x, int y);
    // Wait (processing events) for a click on an element; true when a real element was clicked.
    // False at once while another pick runs, and when the canvas goes away meanwhile.
    bool PickPosition();
    // Wait for a drag over a range; true when it starts and ends within one layer.
    bool PickRange();
    // Ends a waiting pick without a result.
    void CancelPicking();
    // The columns of an element across the flux strips and graphs (canvas pixels), cut to the
    // plot; empty for an element that is not in the film or not in the zoomed range.
    QRect ElementColumn(int element) const;
    void ZoomRectDone(const TPixelRect& rect, int direction);
    // A rightward drag zooms the graph and the x axis to the rectangle on round tick steps; a
    // leftward one gives the graph and the x axis back the scales they had before their first
    // zoom ("automatic" included).
    void ZoomGraph(TFilmGraph& graph, const TPixelRect& rect, int direction);
    // Every zoomed scale back as it was before its first zoom, then Relayout; false (and nothing
    // drawn) when nothing is zoomed.
    bool ResetZoom();
    bool Zoomed() const { return m_xZoom.Held || m_heatZoom.Held || m_moistureZoom.Held; }
    // The scales were set anew (properties, a settings file): a later reset keeps them.
    void ForgetZoom();

    // Component thickness in the display length unit.
    double ComponentThickness() const;

private:
    // Steps 1 to 17 and the calendar's place of the layout, for m_fit; draws nothing.
    void layout();
    // Pixels the texts left and right of the plot need (tick labels, rotated titles, bars and
    // their scales, the calendar's date).
    int leftColumnNeed() const;
    int rightColumnNeed() const;
    // Narrows the plot where those needs exceed the proportional columns.
    void fitColumns();
    // The bars left of the rotated titles.
    void placeBars();
    QFont boldFont() const;
    // The calendar's date: bold, as high as the axis titles.
    QFont dateFont() const;
    int layoutConflicts();
    // A graph's or the x axis's scales as they were before the first zoom.
    struct ZoomMemory {
        bool Held = false;
        TAxis First;
        TAxis Second;
        bool LeftBoundary = true;
        bool RightBoundary = true;
    };
    ZoomMemory& zoomMemory(const TFilmGraph& graph);
    void restoreZoom(ZoomMemory& memory, TAxis& first, TAxis* second);
    void measureHeldHours();
    TFilmCanvas();
    void adoptSource(std::unique_ptr<TFilmDataSource> source);
    void drawStaticPicture(QPainter& painter);
    void drawTopTexts(QPainter& painter);
    void drawStepPicture(QPainter& painter);
    QFont stepFont() const;
    void setCursor(TCanvasCursor cursor);
    int layerOfElement(int element) const;

    TLayoutFit m_fit;
    ZoomMemory m_xZoom;
    ZoomMemory m_heatZoom;
    ZoomMemory m_moistureZoom;
    bool m_siUnits = true;
    bool m_absoluteYears = false;
    int m_width = 0;
    int m_height = 0;
    int m_fontHeight = 1;
    QFont m_controlFont;
    QFont m_font;       // the bitmap's font
    QFont m_layoutFont; // the bold font of the layout's texts
    std::shared_ptr<bool> m_alive;
};

} // namespace kinetra
