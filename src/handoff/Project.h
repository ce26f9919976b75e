#pragma once

#include "handoff/RValue.h"
#include "handoff/ResultFile.h"

#include <QString>

#include <vector>

namespace kinetra {

// The values of a calculation project that the hand-offs read. The viewer never opens a project;
// the suite's calculation programs (and tests) fill one in.
struct TProject {
    int CaseNumber = 0;
    int TimeStepRecords = 0;         // records in the "V" result file
    int ProfileRecords = 0;          // records in the "P" result file
    qint64 TimeStepRecordLength = 0; // bytes
    qint64 TimeOffset = 0;           // time channel in a "V" record
    qint64 ProfileTimeOffset = 0;    // time channel in a "P" record
    std::vector<TResultChannel> Channels;
    double CalculationStamp = 0;
    double StartOfCalculation = 0; // days since 1899-12-30
    QString CaseName;
    std::vector<TProjectLayer> FirstComponent; // layers from the exterior
    bool IPUnits = false;
};

} // namespace kinetra
