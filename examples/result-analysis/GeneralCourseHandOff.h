#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace kinetra {

// What the viewer hands to a general-course program: the XML description and the data file it
// names (tab-separated time in hours, temperature in °C, relative humidity as a fraction and
// water content in kg/m³ per line).
class TGeneralCourseHandOff {
public:
    struct Row {
        double Hours = 0;
        double Temperature = 0;
        double Humidity = 0; // fraction 0..1
        double WaterContent = 0;
    };

    // Reads the description and its data file; false with ErrorText set when either is missing
    // or malformed. With "DeleteAfterLoad" both files are deleted once read.
    bool Load(const QString& xmlFile);

    QString ErrorText;
    QString CaseID;
    QString CaseName;
    QString StartOfCalculation;
    QString LayerName;
    QString Depth;
    QString Depth2;
    QString BulkDensity;
    bool DeleteAfterLoad = false;
    std::vector<Row> Rows;

private:
    bool readDescription(const QString& xmlFile, QString& dataFile, int (&columns)[4]);
    bool readData(const QString& dataFile, const int (&columns)[4]);
};

} // namespace kinetra
