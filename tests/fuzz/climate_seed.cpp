// Apart from seeds.cpp: the climate writers' header and the film writers' header both declare a
// WriteBytes of their own.
#include "writers/ClimateFileWriters.h"

#include <QByteArray>

// Two days of an EPW file, after the climate target's format byte (7 is EPW) and start byte.
QByteArray ClimateSeed() {
    using namespace kinetra;
    return QByteArray("\x07\x00", 2) + EpwText(ClimateYear(false, 48));
}
