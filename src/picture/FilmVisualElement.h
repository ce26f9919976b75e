#pragma once

#include <QString>

namespace kinetra {

// Base of the drawable parts of a film picture (graphs, flux strips, bars, calendar). The canvas
// asks HitTest for the element under the mouse and DescribePoint for its status texts.
class TFilmVisualElement {
public:
    virtual ~TFilmVisualElement() = default;

    QString Caption;

    // Status texts for the point (x, y) in canvas pixels. The base gives Caption and clears the
    // position and value texts.
    virtual void DescribePoint(int x, int y, QString& caption, QString& positionText,
                               QString& valueText);

    // True when (x, y) lies on the element. The base never matches.
    virtual bool HitTest(int x, int y) const;
};

} // namespace kinetra
