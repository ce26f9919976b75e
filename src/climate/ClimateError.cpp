/*
 * Builds the exception that climate readers throw, with its kind, the message for the user and the
 * file concerned. make words the message from the kind, while other takes a finished text; both
 * end in the same constructor.
 */
#include "climate/ClimateError.h"

namespace kinetra {

// The message is kept twice: as UTF-8 in the base class for handlers that call what(), and as a
// QString for Qt code.
EClimateError::EClimateError(int kind, const QString& message, const QString& fileName)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
    , m_message(message)
    , m_fileName(fileName) {}

// n is used just for the kinds that name a line, and detail for a missing quantity or a kind
// without a case here; elsewhere both are ignored.
EClimateError EClimateError::make(int kind, const QString& path, int n, const QString& detail) {
    const QString lf = QStringLiteral("\n");
    const QString climateFile = QStringLiteral("Climate File ") + path + lf;
    QString text;
    switch (kind) {
    case kClimateStartDate:
        text = QStringLiteral("Unable to read Startdate.");
        break;
    case kClimateFormatUnknown:
        text = QStringLiteral("Fileformat unknown") + lf + path;
        break;
    case kClimateOpen:
        text = QStringLiteral("Error opening climate file") + lf + path;
        break;
    case kClimateRecord:
        text = QStringLiteral("Error opening climate file") + lf + path + u',' + lf +
               QStringLiteral("line ") + QString::number(n) + u'.';
        break;
    case kClimateNotFound:
        // The line break is part of the inserted argument, so the path ends its line and "not
        // found." follows on the next.
        text = QStringLiteral("Climate File: %1 not found.").arg(path + lf);
        break;
    case kClimateLocation:
        text = climateFile +
               QStringLiteral("Geogr.Latitude/Longitude and AMSL could not be read from file.");
        break;
    case kClimateTimeOrder:
        text = climateFile + QStringLiteral("Time not in ascending order in line %1").arg(n);
        break;
    case kClimateInvalidDate:
        text = climateFile + QStringLiteral("Invalid date of TAVO-Climate");
        break;
    case kClimateStartBeforeFile:
        text = climateFile + QStringLiteral("Starting date of calculation is earlier than "
                                            "starting date of climate file.");
        break;
    case kClimateNoRadiationBalance:
        text = climateFile + QStringLiteral("Explicit Radiation Balance is not allowed with a "
                                            "WET-File without Radiation");
        break;
    case kClimateMissingQuantity:
        text = climateFile + QStringLiteral("File contains no %1").arg(detail);
        break;
    case kClimateNotHourly:
        text = climateFile +
               QStringLiteral("Climate File must have hourly values from Jan/1 to Dec/31");
        break;
    default:
        // A kind without its own wording shows detail alone, without the path, so the caller must
        // pass a complete sentence.
        text = detail;
        break;
    }
    return EClimateError(kind, text, path);
}

// Skips the wording in make, so the message reaches the user exactly as given.
EClimateError EClimateError::other(const QString& message, const QString& fileName) {
    return EClimateError(kClimateOther, message, fileName);
}

} // namespace kinetra
