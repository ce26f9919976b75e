/*
 * Loads a hand-off in two passes: the XML description yields the descriptive texts, the path of
 * the data file and the column order, and the data file then yields the rows. The description has
 * to come first, because the second pass depends on the path and the columns it fills in. Both
 * passes report failure by returning false with ErrorText set, and Load hands that result on. The
 * files on disk are removed only after both passes have succeeded, so a failed load leaves them in
 * place.
 */
#include "GeneralCourseHandOff.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace kinetra {

using namespace Qt::StringLiterals;

bool TGeneralCourseHandOff::Load(const QString& xmlFile) {
    QString dataFile;
    // Order used for columns the description does not mention: time, temperature, humidity and
    // water content, counted from 0.
    int columns[4] = {0, 1, 2, 3};
    if (!readDescription(xmlFile, dataFile, columns) || !readData(dataFile, columns))
        return false;
    if (DeleteAfterLoad) {
        QFile::remove(dataFile);
        QFile::remove(xmlFile);
    }
    return true;
}

bool TGeneralCourseHandOff::readDescription(const QString& xmlFile, QString& dataFile,
                                            int (&columns)[4]) {
    QFile file(xmlFile);
    if (!file.open(QIODevice::ReadOnly)) {
        ErrorText = u"Cannot read \"%1\": %2"_s.arg(xmlFile, file.errorString());
        return false;
    }
    // The position in this list is the slot in columns, and readData fills Row in the same order,
    // so both must change together. A ColumnIndex_RH of 4 sets columns[2] to 4, and the humidity
    // then comes from the fifth field of each line.
    const QStringList columnTags{u"ColumnIndex_Time"_s, u"ColumnIndex_Temp"_s, u"ColumnIndex_RH"_s,
                                 u"ColumnIndex_WaterContent"_s};
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != u"GeneralCourse") {
        ErrorText = u"\"%1\" is not a general-course description."_s.arg(xmlFile);
        return false;
    }
    while (xml.readNextStartElement()) {
        // The name has to be taken before readElementText, which moves the reader on to the end
        // tag.
        const QString tag = xml.name().toString();
        const QString text = xml.readElementText();
        // Only the file name of the entry counts, looked up in the folder of the description:
        // "data/run.txt" becomes "run.txt" beside the XML file.
        if (tag == u"DataFileName")
            dataFile = QFileInfo(xmlFile).dir().filePath(QFileInfo(text).fileName());
        else if (const qsizetype column = columnTags.indexOf(tag); column >= 0)
            columns[column] = text.toInt();
        else if (tag == u"CaseID")
            CaseID = text;
        else if (tag == u"CaseName")
            CaseName = text;
        else if (tag == u"StartOfCalculation")
            StartOfCalculation = text;
        else if (tag == u"LayerName")
            LayerName = text;
        else if (tag == u"BulkDensity")
            BulkDensity = text;
        else if (tag == u"Depth")
            Depth = text;
        else if (tag == u"Depth2")
            Depth2 = text;
        else if (tag == u"DeleteAfterLoad")
            DeleteAfterLoad = text == u"true";
    }
    // The loop simply stops at an XML error, so a document that breaks off early is noticed only
    // here.
    if (xml.hasError() || dataFile.isEmpty()) {
        ErrorText = u"\"%1\" is malformed: %2"_s.arg(xmlFile, xml.errorString());
        return false;
    }
    return true;
}

bool TGeneralCourseHandOff::readData(const QString& dataFile, const int (&columns)[4]) {
    QFile file(dataFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ErrorText = u"Cannot read \"%1\": %2"_s.arg(dataFile, file.errorString());
        return false;
    }
    int lineNumber = 0;
    while (!file.atEnd()) {
        // Blank lines are counted as well, so that the number in the message matches the file.
        ++lineNumber;
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(u'\t');
        double values[4] = {};
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            values[i] = fields.value(columns[i]).toDouble(&ok);
            if (!ok) {
                ErrorText = u"Line %1 of \"%2\" is not a row of four numbers."_s.arg(lineNumber)
                                .arg(dataFile);
                return false;
            }
        }
        Rows.push_back({values[0], values[1], values[2], values[3]});
    }
    return true;
}

} // namespace kinetra
