#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;

namespace kinetra {

class TFilmDataSource;
class TProgressSink;

// Vapour pressure and dewpoint are mapped for films of differences only (TFilmDifference), which
// give them ready-made.
enum class TMapQuantity { Temperature, Humidity, WaterContent, VapourPressure, Dewpoint };

struct TTimeDepthMapRequest {
    TMapQuantity Quantity = TMapQuantity::Temperature;
    double From = 0;  // shown date of the first step; 0: the film's first step
    double To = 1e20; // the map ends at the first step at or after it (held at the film's end)
    int Width = 1000; // the whole picture, pixels
    int Height = 600;
    std::vector<double> Contours; // values in display units
    bool SIUnits = true;
};

// A quantity over a whole period at once: time along x, depth in the component along y
// (surface 1 at the top) with the layer boundaries and names, the value as colour with a colour
// bar and contour lines. Each pixel column shows the time-weighted mean of the steps it covers
// (each step's value holds until the next stored step, the last one for the film's time step);
// between element centres the values are interpolated in depth. A film of differences is drawn
// in a diverging colour map centred on zero, its range symmetric about zero.
class TTimeDepthMap {
public:
    // Reads every step of the period once, all elements from each record; the source then
    // stands at the last step read. Cancel in `progress` ends the reading early and maps the
    // steps read so far. Reader errors propagate; std::runtime_error for a film without elements
    // or a period without steps, for a picture too small for its plot, and for a quantity the
    // film does not give.
    static TTimeDepthMap Build(TFilmDataSource& source, const TTimeDepthMapRequest& request,
                               TProgressSink& progress);
    // Adds the steps that `source` (the film the map was built from) took in since, while a
    // simulation writes it (TFilmDataSource::Refresh), without reading the steps mapped before;
    // the colours are laid out anew. False, and the map unchanged, when there is no new step,
    // when the map shows a period that does not start with the film, or when its time axis ends
    // before the new steps (a film that does not state its end): only building it again shows
    // them. Reader errors propagate with the map unchanged.
    bool Append(TFilmDataSource& source);

    // The last step read and how many were read: a growing film's next step continues there.
    struct LastRead {
        std::vector<float> Values; // the quantity's slots of the step, every third float
        double Hours = 0;
        int Steps = 0;
    };

    QImage Image; // Format_RGB32, Paint on white
    QRect Plot;   // the map's pixels in Image
    QImage Field; // the plot's colours with the contour pixels, Plot.size(), Format_RGB32
    // What was asked for, as built: From the shown date the period starts at (the film's start
    // when none was given), To the end held at the film's end. Building it again gives this map.
    TTimeDepthMapRequest Request;
    std::vector<QString> LayerNames;
    TMapQuantity Quantity = TMapQuantity::Temperature;
    double StartDate = 0; // shown date of hour 0
    double FromHours = 0; // left edge of the plot, hours since hour 0
    double HoursPerColumn = 0;
    double Thickness = 0; // component, cm
    double Minimum = 0;   // colour range, display units
    double Maximum = 0;
    int Steps = 0;
    bool SIUnits = true;
    bool Difference = false;        // the values are differences of two films
    QString Compared;               // then what they compare and how (TFilmDifference::Caption)
    std::vector<double> Centres;    // cm
    std::vector<double> Boundaries; // cm, the layer boundaries
    // [column * elements + element]: the column's time-weighted mean, display units.
    std::vector<double> Grid;

    // Value at a pixel of Image, interpolated between element centres; false outside the plot.
    bool ValueAt(int x, int y, double& value) const;
    // Shown date at the left edge of pixel column x.
    double DateAtX(int x) const;
    // Pixel column of Image at a shown date; -1 outside the plot.
    int XAtDate(double date) const;
    // Depth (cm) at the middle of pixel row y.
    double DepthAtY(int y) const;
    QString Caption() const;   // quantity name
    QString UnitLabel() const; // in the map's units
    // Paints the picture onto `painter` in Image's pixels: the field as one image within the
    // plot; frame, layer lines and names, axes and colour bar as lines, areas and texts. The
    // painter's state is left as it was.
    void Paint(QPainter& painter) const;

private:
    // Where a depth lies: between the centres of elements Below and Below + 1, a share Along of
    // the way (Along 0 at or beyond the first and the last centre).
    struct DepthPlace {
        int Below = 0;
        double Along = 0;
    };
    int elementCount() const { return int(Centres.size()); }
    DepthPlace placeDepth(double depth) const;
    // Column `column`'s value at a place, interpolated between the element centres.
    double valueAt(int column, DepthPlace place) const;
    // Grid, Minimum and Maximum from the time-weighted sums.
    void takeSums();
    void render();
    void paintValues();
    // Paints the field's columns [first, end) into the pixels at `bits`.
    void paintColumns(int first, int end, const std::vector<DepthPlace>& places, uchar* bits,
                      qsizetype bytesPerLine) const;
    void paintLayers(QPainter& painter) const;
    void paintDepthAxis(QPainter& painter) const;
    void paintTimeAxis(QPainter& painter) const;
    void paintColourBar(QPainter& painter) const;
    QRgb colourOf(double value) const;

    std::vector<double> m_sums;    // time-weighted, film units, [column * elements + element]
    std::vector<double> m_weights; // hours per column
    LastRead m_read;               // its share counted for one time step until the next comes
    double m_targetHours = 0;
    double m_timeStep = 1; // hours
    bool m_growable = false;
};

} // namespace kinetra
