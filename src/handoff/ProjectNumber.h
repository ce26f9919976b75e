#pragma once

#include <QString>

#include <optional>

namespace kinetra {

// A number of a project text: comma or point as decimal separator, not ending in "e" or "E",
// within minimum ... maximum. Empty otherwise.
std::optional<double> ReadProjectNumber(const QString& text, double minimum, double maximum);

} // namespace kinetra
