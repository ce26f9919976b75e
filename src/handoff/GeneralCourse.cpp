/*
 * Turns a picked range of film elements into a table with one line per time step, plus the XML
 * lines that describe it. Execute gives ExecuteOnFilm two callables: the first checks the pick
 * against the opened film and works out the element widths, the second builds the XML once the
 * steps have been read. The widths are computed a single time, so the line function reads only the
 * values of the step the source stands at.
 */
#include "handoff/GeneralCourse.h"

#include "handoff/HandOffFilm.h"
#include "handoff/HandOffText.h"
#include "handoff/PostProcParameters.h"
#include "handoff/PostProcs.h"

#include <algorithm>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

// Element i spans boundary i to i + 1; the sums run in double, so that the mean of one element
// is its value unchanged.
struct ElementRange {
    int First = 0;
    int Last = 0;
    std::vector<double> Widths; // cm, per element of the range
    double TotalWidth = 0;

    // Weights each value by its element's width and divides by the total at the end: widths 1 and
    // 3 cm with temperatures 10 and 20 give (10 + 60) / 4 = 17.5. The columns must keep the order
    // that describe declares: time 0, temperature 1, humidity 2, water 3.
    QString line(const TFilmDataSource& source) const {
        double temperature = 0;
        double humidity = 0;
        double water = 0;
        for (int i = First; i <= Last; ++i) {
            const double w = Widths[std::size_t(i - First)];
            // Each element has three consecutive values after the header slots: temperature, water
            // content, humidity in percent. Element 2 therefore starts at kFilmHeaderSlots + 6.
            const int slot = kFilmHeaderSlots + 3 * i;
            temperature += w * source.Values[slot];
            water += w * source.Values[slot + 1];
            humidity += w * (double(source.Values[slot + 2]) / 100);
        }
        return HandOffNumber(source.Values[kSlotTime]) + u'\t' +
               HandOffNumber(temperature / TotalWidth) + u'\t' +
               HandOffNumber(humidity / TotalWidth) + u'\t' + HandOffNumber(water / TotalWidth);
    }
};

} // namespace

void TGeneralCourse::Execute(int caseNumber, const QString& action,
                             const std::optional<QStringList>& parameters,
                             const QString& filmFileName) {
    const QStringList list = parameters.value_or(QStringList());
    auto prepare = [&](const THandOffFilm& film) -> std::optional<StepLine> {
        const TFilmDataSource& source = *film.Source;
        // A missing ElementIndex arrives as empty text, which ElementParameter rejects with a
        // message, so nothing more is shown here.
        const std::optional<int> first = ElementParameter(
            ParameterValue(list, u"ElementIndex"_s).value_or(QString()), source.ElementCount);
        if (!first)
            return std::nullopt;
        std::optional<int> last = first;
        const std::optional<QString> second = ParameterValue(list, u"ElementIndex2"_s);
        bool isInteger = false;
        // The comma expression drops the number and tests only whether the text is an integer.
        // Without a readable second index the range stays one element; an integer outside the film
        // still stops with a message.
        if (second && (second->trimmed().toInt(&isInteger), isInteger))
            last = ElementParameter(*second, source.ElementCount);
        if (!last)
            return std::nullopt;
        // A range picked from right to left means the same elements.
        ElementRange range;
        range.First = std::min(*first, *last);
        range.Last = std::max(*first, *last);
        for (int i = range.First; i <= range.Last; ++i) {
            const float width =
                source.Boundaries[std::size_t(i) + 1] - source.Boundaries[std::size_t(i)];
            range.Widths.push_back(width);
            range.TotalWidth += width;
        }
        // The range is captured by value because the line function is called after this lambda has
        // returned.
        return [range](const TFilmDataSource& s) { return range.line(s); };
    };
    ExecuteOnFilm(filmFileName, action, caseNumber, prepare,
                  [&](const THandOffFilm& film) { return describe(film, caseNumber, list); });
}

// Depth2 and the delete line may be empty strings; WriteAndStart removes them before encoding. The
// last line closes the root element that XmlHead opened.
QStringList TGeneralCourse::describe(const THandOffFilm& film, int caseNumber,
                                     const QStringList& parameters) const {
    auto parameter = [&](const QString& key) {
        return ParameterValue(parameters, key).value_or(QString());
    };
    const QString depth2 = parameter(u"Depth2"_s);
    return XmlHead(u"GeneralCourse"_s)
           << u"<ColumnIndex_Time>0</ColumnIndex_Time>"_s
           << u"<ColumnIndex_Temp>1</ColumnIndex_Temp>"_s << u"<ColumnIndex_RH>2</ColumnIndex_RH>"_s
           << u"<ColumnIndex_WaterContent>3</ColumnIndex_WaterContent>"_s
           << XmlElement(u"StartOfCalculation"_s, HandOffDate(film.Source->ShownStartDate()))
           << XmlElement(u"CaseID"_s, CaseID(caseNumber)) << XmlElement(u"CaseName"_s, film.Title)
           << DeleteAfterLoadLine() << XmlElement(u"LayerName"_s, parameter(u"LayerName"_s))
           << XmlElement(u"BulkDensity"_s, parameter(u"BulkDensity"_s))
           << XmlElement(u"Depth"_s, parameter(u"Depth"_s))
           << (depth2.isEmpty() ? QString() : XmlElement(u"Depth2"_s, depth2))
           << u"</GeneralCourse>"_s;
}

} // namespace kinetra
