/*
 * Exports one element's climate over time from a film as tab-separated rows with an XML
 * description. Execute passes ExecuteOnFilm two callbacks: prepare picks the element and returns
 * the formatter for a step's row, and the other calls describe for the header. The field order in
 * the formatter must match the column indices that describe writes.
 */
#include "handoff/TAVOBio.h"

#include "common/NumberFormat.h"
#include "common/PropTrans.h"
#include "handoff/HandOffFilm.h"
#include "handoff/HandOffText.h"
#include "handoff/PostProcParameters.h"
#include "handoff/PostProcs.h"

namespace kinetra {

using namespace Qt::StringLiterals;

void TTAVOBio::Execute(int caseNumber, const QString& action,
                       const std::optional<QStringList>& parameters, const QString& filmFileName) {
    // Both callbacks refer to Execute's arguments, so they must not be used after it returns.
    auto prepare = [&](const THandOffFilm& film) -> std::optional<StepLine> {
        const int count = film.Source->ElementCount;
        const std::optional<int> element =
            parameters
                ? ElementParameter(
                      ParameterValue(*parameters, u"ElementIndex"_s).value_or(QString()), count)
                : std::optional<int>(count - 1);
        if (!element)
            return std::nullopt;
        // An element occupies three consecutive slots behind the header slots, so element 2 starts
        // at kFilmHeaderSlots + 6. Temperature is the first of the three and humidity the third.
        const int slot = kFilmHeaderSlots + 3 * *element;
        // The slot is captured by value because this function outlives the prepare call that
        // computed it.
        return [slot](const TFilmDataSource& source) {
            const std::vector<float>& v = source.Values;
            // Humidity is held in percent and written as a fraction: 65 becomes 0.65.
            return HandOffNumber(v[kSlotTime]) + u'\t' + HandOffNumber(v[slot]) + u'\t' +
                   HandOffNumber(double(v[slot + 2]) / 100) + u'\t';
        };
    };
    ExecuteOnFilm(filmFileName, action, caseNumber, prepare,
                  [&](const THandOffFilm& film) { return describe(film, caseNumber, parameters); });
}

QStringList TTAVOBio::describe(const THandOffFilm& film, int caseNumber,
                               const std::optional<QStringList>& parameters) const {
    const TFilmDataSource& source = *film.Source;
    QString layerName;
    QString depth;
    if (parameters) {
        layerName = ParameterValue(*parameters, u"LayerName"_s).value_or(QString());
        depth = ParameterValue(*parameters, u"Depth"_s).value_or(QString());
    } else {
        // Without a pick, the depth is the whole component: layers of 15 and 5 cm give 20 / 100 =
        // 0.2 m. The name joins the last layer and the translated surface label, as in "Plaster
        // ;Interior Surface".
        double thickness = 0; // cm
        for (const TFilmLayer& layer : source.Layers)
            thickness += layer.Thickness;
        const QString lastLayer = source.Layers.empty() ? QString() : source.Layers.back().Name;
        layerName = lastLayer + u" ;"_s + TranslateText(u"Interior Surface"_s);
        depth = FormatGeneral(thickness / 100, 4);
    }
    return XmlHead(u"TAVO-Bio"_s) << u"<ColumnIndex_Time>0</ColumnIndex_Time>"_s
                                  << u"<ColumnIndex_Temp>1</ColumnIndex_Temp>"_s
                                  << u"<ColumnIndex_RH>2</ColumnIndex_RH>"_s
                                  << XmlElement(u"StartOfCalculation"_s,
                                                HandOffDate(source.ShownStartDate()))
                                  << XmlElement(u"CaseID"_s, CaseID(caseNumber))
                                  << XmlElement(u"CaseName"_s, film.Title)
                                  << XmlElement(u"SaveFolderName"_s, Owner().SaveFolder())
                                  << DeleteAfterLoadLine() << XmlElement(u"LayerName"_s, layerName)
                                  << XmlElement(u"Depth"_s, depth) << u"</TAVO-Bio>"_s;
}

} // namespace kinetra
