#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace kinetra {

class TAxis;
class TFilmCanvas;

// The ".kfg" display settings file: exactly 170 bytes, little-endian, one byte per flag, doubles
// for scales (in the units of the unit system stored first), 0x00BBGGRR colours.
inline constexpr int kFilmSettingsSize = 170;

// Largest canvas side a settings file may ask for, in pixels.
inline constexpr int kMaxSettingsCanvasSide = 8192;
// Largest font size a settings file may ask for.
inline constexpr int kMaxSettingsFontSize = 100;
// Most ticks a scale from a settings file may give.
inline constexpr int kMaxSettingsTicks = 1000;

// The scales the file stores, in its order: position, temperature, water content and relative
// humidity (or vapour pressure).
inline constexpr int kShownScaleCount = 4;
std::array<const TAxis*, kShownScaleCount> ShownScales(const TFilmCanvas& canvas);
// Gives the scales exactly these numbers, minimum, maximum and increment of each in ShownScales'
// order, keeping whether each follows the film's default; then lays the canvas out again.
void SetShownScales(TFilmCanvas& canvas, const std::vector<double>& numbers);

// The canvas's settings as the file holds them.
QByteArray FilmPropertiesBytes(const TFilmCanvas& canvas);

// Writes the canvas's settings to `fileName` through a temporary file renamed over the target, so
// a failed write leaves any previous file untouched. Throws EFilmFile naming the file on failure.
void SaveFilmProperties(const TFilmCanvas& canvas, const QString& fileName);

// Reads `fileName` and applies its settings in file order, then lays the canvas out again. A file
// that cannot be opened or ends early throws EFilmFile naming the file; the settings read before
// the end stay applied and no relayout happens. Unusable stored scales, sizes, font sizes and
// lightness values leave the previous ones.
void LoadFilmProperties(TFilmCanvas& canvas, const QString& fileName);

// Applies settings held in memory as LoadFilmProperties does; errors name `fileName`.
void ApplyFilmProperties(TFilmCanvas& canvas, const QByteArray& bytes, const QString& fileName);

} // namespace kinetra
