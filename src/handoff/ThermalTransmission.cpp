/*
 * Exports six time-step channels of the current project as tab-separated rows, together with
 * R-values for three moisture states. Execute validates the result file, locates the channels,
 * reads them one after another into separate series and then turns the series into rows.
 * WriteAndStart receives these rows along with the XML from describe. The order of the channel
 * array fixes the column order, so it and the indices in describe must change together.
 */
#include "handoff/ThermalTransmission.h"

#include "common/NumberFormat.h"
#include "handoff/HandOffText.h"
#include "handoff/PostProcs.h"
#include "handoff/Project.h"

#include <algorithm>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaxRecords = 8761; // a year of hours and one

// Returns the first match; a negative subKind accepts any sub-kind. The pointer refers into
// project.Channels and lasts only while that vector is unchanged.
const TResultChannel* FindChannel(const TProject& project, int kind, int subKind = -1) {
    for (const TResultChannel& channel : project.Channels)
        if (channel.Kind == kind && (subKind < 0 || channel.SubKind == subKind))
            return &channel;
    return nullptr;
}

} // namespace

void TThermalTransmission::Execute(int caseNumber, const QString& action,
                                   const std::optional<QStringList>&, const QString&) {
    // Comes before the checks below, so old files are cleared even when there is nothing to
    // export.
    DeleteHandOffFiles();
    const TProject* project = Owner().CurrentProject;
    if (!project) {
        Owner().ShowNoResults();
        return;
    }
    const QString path = TResultFile::FileName(Owner().SaveFolder(), u'V', project->CaseNumber);
    TResultFile file;
    // This first Open serves both as the check that results exist and as the opening for the first
    // channel read below.
    if (const auto message = file.Open(path, project->TimeStepRecords, project->CalculationStamp)) {
        Owner().ShowErrorText(*message);
        return;
    }
    // Time has no entry looked up in Channels, so an unscaled one is made from the project's time
    // offset.
    const TResultChannel time{0, 0, project->TimeOffset, false, 1};
    const TResultChannel* channels[] = {&time,
                                        FindChannel(*project, 4),
                                        FindChannel(*project, 3),
                                        FindChannel(*project, 9, 1),
                                        FindChannel(*project, 9, 2),
                                        FindChannel(*project, 5)};
    // If one channel is missing, the hand-off ends here without a message and nothing is started.
    if (std::find(std::begin(channels), std::end(channels), nullptr) != std::end(channels))
        return;
    // Longer calculations are cut to their first records: 10000 become 8761, while 5000 stay 5000.
    const int count = std::min(project->TimeStepRecords, kMaxRecords);
    std::vector<std::vector<double>> series;
    for (const TResultChannel* channel : channels) {
        // Reading a channel closes the file.
        if (!series.empty()) {
            if (const auto message =
                    file.Open(path, project->TimeStepRecords, project->CalculationStamp)) {
                Owner().ShowErrorText(*message);
                return;
            }
        }
        series.push_back(file.ReadChannel(*channel, project->TimeStepRecordLength, count));
    }
    // A truncated file can yield series of different lengths. Cutting to the shortest keeps the
    // index valid in all six: lengths 8761 and 8760 give 8760 rows.
    std::size_t rows = std::size_t(count);
    for (const auto& values : series)
        rows = std::min(rows, values.size());
    QStringList data;
    for (std::size_t r = 0; r < rows; ++r) {
        QStringList fields;
        for (const auto& values : series)
            fields << HandOffNumber(values[r]);
        data << fields.join(u'\t');
    }
    WriteAndStart(data, describe(*project, caseNumber), action,
                  Owner().ProcessIdText + u'_' + QString::number(project->CaseNumber));
}

QStringList TThermalTransmission::describe(const TProject& project, int caseNumber) const {
    // A resistance that cannot be computed is not left out; ComputeRValue's -1 goes into the
    // description.
    auto rValue = [&](double state) {
        return FormatGeneral(ComputeRValue(project.FirstComponent, state, project.IPUnits), 15);
    };
    return XmlHead(u"ThermalTransmission"_s)
           << u"<ColumnIndex_Time>0</ColumnIndex_Time>"_s
           << u"<ColumnIndex_HeatFluxInterior>1</ColumnIndex_HeatFluxInterior>"_s
           << u"<ColumnIndex_TOutdoor>2</ColumnIndex_TOutdoor>"_s
           << u"<ColumnIndex_TExterior>3</ColumnIndex_TExterior>"_s
           << u"<ColumnIndex_TInterior>4</ColumnIndex_TInterior>"_s
           << u"<ColumnIndex_TIndoor>5</ColumnIndex_TIndoor>"_s
           << XmlElement(u"StartOfCalculation"_s, HandOffDate(project.StartOfCalculation))
           << XmlElement(u"R-Value_dry"_s, rValue(kDryState))
           << XmlElement(u"R-Value_u80"_s, rValue(kState80))
           << XmlElement(u"R-Value_utyp"_s, rValue(kTypicalState))
           << XmlElement(u"CaseID"_s, CaseID(caseNumber))
           << XmlElement(u"CaseName"_s, project.CaseName)
           << XmlElement(u"SaveFolderName"_s, Owner().SaveFolder()) << DeleteAfterLoadLine()
           << u"</ThermalTransmission>"_s;
}

} // namespace kinetra
