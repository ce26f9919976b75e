#pragma once

#include <QString>

#include <stdexcept>

namespace kinetra {

// Kinds of climate-file failures; each has its fixed message (EClimateError::make).
enum ClimateErrorKind : int {
    kClimateStartDate = -2,
    kClimateFormatUnknown = -1,
    kClimateOpen = 0,
    kClimateRecord = 1,
    kClimateNotFound = 3,
    kClimateLocation = 4,
    kClimateTimeOrder = 5,
    kClimateInvalidDate = 6,
    kClimateStartBeforeFile = 7,
    kClimateNoRadiationBalance = 8,
    kClimateMissingQuantity = 10,
    kClimateNotHourly = 11,
    // A failure with a message of its own and no kind.
    kClimateOther = 99,
};

// Every failure of a climate reader. what() is the message in UTF-8; fileName() the file the
// failure concerns (empty when none was given).
class EClimateError : public std::runtime_error {
public:
    EClimateError(int kind, const QString& message, const QString& fileName);

    // The message of `kind`: `recordNumber` for kinds 1 and 5, `detail` for kind 10.
    static EClimateError make(int kind, const QString& fileName, int recordNumber = 0,
                              const QString& detail = {});
    static EClimateError other(const QString& message, const QString& fileName);

    int kind() const { return m_kind; }
    const QString& message() const { return m_message; }
    const QString& fileName() const { return m_fileName; }

private:
    int m_kind;
    QString m_message;
    QString m_fileName;
};

} // namespace kinetra
