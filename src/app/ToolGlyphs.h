#pragma once

#include <QIcon>

namespace kinetra {

// Glyph image indexes of the main window's commands.
enum ToolGlyph {
    kGlyphJumpTo = 0,
    kGlyphProperties = 1,
    kGlyphDeleteHistory = 2,
    kGlyphMeanUpTo = 3,
    kGlyphAviFilm = 4,
    kGlyphPicture = 5,
    kGlyphAscProfile = 6,
    kGlyphOpen = 8,
    kGlyphPrint = 9,
    kGlyphTileHorizontally = 10,
    kGlyphTileVertically = 11,
    kGlyphCascade = 12,
    kGlyphCreateCourse = 13,
    kGlyphMouldRisk = 14,
    kGlyphStatisticsUpTo = 15,
    kGlyphTimeDepthMap = 16,
    kGlyphComponentOverview = 17,
};

// Our own glyph for a command, drawn by code on a 16 × 16 grid; an empty icon for other indexes.
QIcon ToolGlyphIcon(int glyph);

} // namespace kinetra
