#pragma once

#include "climate/ORNLClimate.h"

#include <vector>

namespace kinetra {

// Binary climate (".TBC"). Version 1 has eight fixed columns; version 2 names its columns in a
// table and stores every record word exclusive-or'ed with a key. The columns a file has decide
// which values come from the file and which are computed.
class TTBClimate : public TORNLClimate {
public:
    // The column keys, in the order of m_columns.
    enum Column {
        TA,
        HREL,
        ISGH,
        ISDH,
        ISD,
        ISM,
        ILAH,
        ILTH,
        ILM,
        RN,
        RM,
        WD,
        WS,
        WV,
        PSTA,
        PMSL,
        CI,
        kColumnCount
    };
    static const char* const kColumnKeys[kColumnCount];

    TTBClimate(const QString& fileName, const ClimateSettings& settings);

    double DirectOnSurface() override;
    double DiffuseOnSurface() override;
    double ReflectedOnSurface() override;
    double CounterRadiation() override;
    double TerrestrialRadiation() override;
    double ReflectedLongWave() override;
    double DrivingRain() override;
    double HeatTransferCoefficient() override;
    bool HasLongWave() override { return m_longWave; }

    int Version() const { return m_version; }
    bool HasColumn(Column column) const { return m_columns[column] >= 0; }

protected:
    TTBClimate(const QString& fileName, int format, const ClimateSettings& settings);
    void ReadHeader() override;
    void ReadRecord() override;
    double HorizontalCounterRadiation() override;
    // Reads one record's values into m_values.
    virtual void ReadColumns();

    // Matches column names against the keys; the first column of a name counts.
    void assignColumn(const QString& name, int position);
    // The checks after reading a header: required columns, cloud index, location for the sun.
    void checkColumns();
    void setLocation(double longitude, double latitude, double height, double timeZone);

    int m_version = 0;
    qint64 m_recordCount = 0; // stored, not used
    int m_columnCount = 0;
    std::uint32_t m_scrambleKey = 0;
    int m_columns[kColumnCount];
    bool m_longWave = false;
    double m_fifthValue = 0; // of the location block, not used
    std::vector<double> m_values;
    double m_ISM = 0;
    double m_ILAH = 0;
    double m_ILTH = 0;
    double m_ILM = 0;
    double m_RM = 0;
    double m_secondWindSpeed = 0;

private:
    void assignValues();
};

} // namespace kinetra
