#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace kinetra {

class TExtDataLibrary;

// One sensor of a film's measured data.
struct TEDIChannel {
    std::int32_t kind = 0; // 0 temperature (°C), 3 relative humidity (%)
    double position = 0;   // depth in cm from surface 1
    double value = -9e9;   // at the current date; -9e9: no value
    QString name;
    std::uint32_t colour = 0; // marker colour, 0x00BBGGRR
    bool valid = false;       // value != -9e9
};

// The measured data of one film, through the external-data library. Without the library, or when
// it has no data for the film, the connector has no channels and every query is empty. One per
// film canvas; used on the GUI thread only. The library must stay loaded while connectors live.
class TEDIConnector {
public:
    // `fileName`: the film's path, expanded to a full path for the library.
    explicit TEDIConnector(const QString& fileName);
    TEDIConnector(const QString& fileName, TExtDataLibrary& library);
    ~TEDIConnector();
    TEDIConnector(const TEDIConnector&) = delete;
    TEDIConnector& operator=(const TEDIConnector&) = delete;

    // Fetches every channel's value at `date` (days since 1899-12-30, the film's current date).
    void Update(double date);
    // Number of measured points in time; 0 without data.
    int CourseCount() const;
    // Fills the three arrays (sized by the caller, normally to CourseCount) with the measured
    // times and the series of the two channels (-1: not wanted). Without data the first time is
    // -9e9.
    void GetCourse(std::vector<double>& times, std::vector<double>& tempValues,
                   std::vector<double>& humValues, int tempChannel, int humChannel) const;

    const std::vector<TEDIChannel>& Channels() const { return m_channels; }

private:
    bool available() const;

    TExtDataLibrary& m_library;
    std::int32_t m_handle = -1;
    std::vector<double> m_values;
    std::vector<TEDIChannel> m_channels;
};

} // namespace kinetra
