#pragma once

#include <QFontMetrics>

namespace kinetra {

// Widths (pixels) of the status bar's caption, position and value fields that hold the longest
// texts the films and their tools write there in a unit system: values with every unit and
// "(Mean)", dates with times, fluxes in scientific notation. Never below the fields' classic
// widths of 230, 120 and 50 pixels. `frame` is what a field's frame and margins take.
struct TStatusWidths {
    int Caption = 230;
    int Position = 120;
    int Value = 50;

    static TStatusWidths For(const QFontMetrics& metrics, bool si, int frame);
};

} // namespace kinetra
