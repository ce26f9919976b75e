#pragma once

#include <QString>

namespace kinetra {

// The scale of one direction of a film picture. An accepted scale has Maximum > Minimum and
// Increment > 0, and its texts describe the same numbers.
class TAxis {
public:
    double Minimum = 0;
    double Maximum = 0;
    double Increment = 0;
    QString MinText;
    QString MaxText;
    QString IncText;
    bool Automatic = true; // the scale is the film's default scale

    // Stores the numbers and their texts (4 significant digits); false and unchanged unless
    // maximum > minimum and increment > 0.
    bool SetScale(double minimum, double maximum, double increment);

    // Stores the texts and reads them (a comma counts as a decimal point; unreadable: -9e9). True
    // when all three were read and form an accepted scale; the texts and numbers stay either way.
    bool SetScaleText(const QString& minText, const QString& maxText, const QString& incText);

    // SetScaleText with the other axis's texts; Automatic is not copied.
    bool AssignScale(const TAxis& other);
};

} // namespace kinetra
