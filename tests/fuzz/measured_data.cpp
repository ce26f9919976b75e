// The measured-data CSV beside a film, read by our external-data library (compiled in), then
// asked for its channels, values and courses as the viewer asks.
#include "FuzzInput.h"

#include <cstdint>
#include <vector>

extern "C" {
// C linkage carries no parameter types, so the linker cannot notice if these declarations and the
// library's definitions drift apart.
int32_t EDICreateHandle(const char* filmPath);
void EDIFreeHandle(int32_t handle);
int32_t EDIGetChannelCount(int32_t handle);
void EDIGetChannelInfo(int32_t handle, int32_t channel, int32_t* kind, double* depth,
                       const char** name, int32_t* colour);
// As in EDIGetCourseData, the array's extent is passed as its last index, not its length.
void EDIGetChannelData(int32_t handle, double date, double* values, int32_t highIndex);
int32_t EDIGetCourseCount(int32_t handle);
void EDIGetCourseData(int32_t handle, double* times, int32_t timesHigh, double* temperatures,
                      int32_t temperaturesHigh, double* humidities, int32_t humiditiesHigh,
                      int32_t temperatureChannel, int32_t humidityChannel);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString csv = WriteFuzzInput(QStringLiteral("wall.measured.csv"), data, size);
    // The film is an empty file: the library is given its path alone and has to find the CSV
    // beside it, which works because both names go into the same folder.
    const QString film = WriteFuzzInput(QStringLiteral("wall.fid"), nullptr, 0);
    const int32_t handle = EDICreateHandle(QFile::encodeName(film).constData());
    if (handle < 0 || csv.isEmpty())
        return 0;
    const int32_t channels = EDIGetChannelCount(handle);
    for (int32_t c = 0; c < channels; ++c) {
        int32_t kind = 0;
        int32_t colour = 0;
        double depth = 0;
        const char* name = nullptr;
        EDIGetChannelInfo(handle, c, &kind, &depth, &name, &colour);
    }
    // One element more than needed keeps data() a real pointer when there are no channels; the
    // last index passed is then -1.
    std::vector<double> values(std::size_t(channels) + 1);
    // In the seed, whose rows run from 36526 to 36526.125, these dates fall before the rows, on
    // the first one, shortly after the last and far beyond.
    for (const double date : {0.0, 36526.0, 36526.5, 1e9})
        EDIGetChannelData(handle, date, values.data(), channels - 1);
    const int32_t count = EDIGetCourseCount(handle);
    // Past this check the last indices and the channel numbers below are at least 0. With a single
    // channel, both courses come from channel 0.
    if (count > 0 && channels > 0) {
        std::vector<double> times(count), first(count), second(count);
        EDIGetCourseData(handle, times.data(), count - 1, first.data(), count - 1, second.data(),
                         count - 1, 0, channels - 1);
    }
    // One process runs many inputs, so a handle kept here would add up from run to run.
    EDIFreeHandle(handle);
    return 0;
}
