/*
 * Keeps one library handle for a film and a local copy of its channels. The constructor opens the
 * handle and reads the channel descriptions once; Update then refreshes their values, while
 * CourseCount and GetCourse ask the library on every call. A constructor step that fails simply
 * returns, and the later calls check what was reached before they use the handle.
 */
#include "film/EDIConnector.h"

#include "common/NumberFormat.h"
#include "film/ExtDataLibrary.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace kinetra {

namespace {
// A library that reports more channels than any sensor set has is not believed.
constexpr std::int32_t kMaxChannels = 1 << 16;
} // namespace

TEDIConnector::TEDIConnector(const QString& fileName)
    : TEDIConnector(fileName, TExtDataLibrary::Instance()) {}

TEDIConnector::TEDIConnector(const QString& fileName, TExtDataLibrary& library)
    : m_library(library) {
    if (!m_library.IsLoaded())
        return;
    // The encoded path is a temporary that lives only until this call returns.
    m_handle = m_library.EDICreateHandle(
        QFile::encodeName(QFileInfo(fileName).absoluteFilePath()).constData());
    if (m_handle == -1)
        return;
    const std::int32_t count = m_library.EDIGetChannelCount(m_handle);
    // The handle stays open on this return, so the destructor still frees it.
    if (count <= 0 || count > kMaxChannels)
        return;
    m_channels.resize(count);
    m_values.assign(count, kNoValue);
    for (std::int32_t c = 0; c < count; ++c) {
        std::int32_t kind = 0;
        double position = 0;
        const char* name = nullptr;
        std::int32_t colour = 0;
        m_library.EDIGetChannelInfo(m_handle, c, &kind, &position, &name, &colour);
        TEDIChannel& channel = m_channels[c];
        channel.kind = kind;
        channel.position = position;
        // The text is copied into the QString; a null name becomes an empty one.
        channel.name = QString::fromUtf8(name ? name : "");
        channel.colour = std::uint32_t(colour);
    }
}

TEDIConnector::~TEDIConnector() {
    if (available())
        m_library.EDIFreeHandle(m_handle);
}

bool TEDIConnector::available() const {
    return m_library.IsLoaded() && m_handle != -1;
}

void TEDIConnector::Update(double date) {
    if (!available() || m_values.empty())
        return;
    // The last argument is the highest index, not the count: 3 channels pass 2.
    m_library.EDIGetChannelData(m_handle, date, m_values.data(), std::int32_t(m_values.size()) - 1);
    for (std::size_t c = 0; c < m_channels.size(); ++c) {
        m_channels[c].value = m_values[c];
        m_channels[c].valid = m_values[c] != kNoValue;
    }
}

int TEDIConnector::CourseCount() const {
    if (!available())
        return 0;
    // A negative count from the library is reported as 0.
    return std::max(0, m_library.EDIGetCourseCount(m_handle));
}

void TEDIConnector::GetCourse(std::vector<double>& times, std::vector<double>& tempValues,
                              std::vector<double>& humValues, int tempChannel,
                              int humChannel) const {
    if (!available()) {
        if (!times.empty())
            times[0] = kNoValue;
        return;
    }
    // Highest index of an array; an empty one gives -1 and goes with a null pointer.
    const auto high = [](const std::vector<double>& v) { return std::int32_t(v.size()) - 1; };
    m_library.EDIGetCourseData(m_handle, times.empty() ? nullptr : times.data(), high(times),
                               tempValues.empty() ? nullptr : tempValues.data(), high(tempValues),
                               humValues.empty() ? nullptr : humValues.data(), high(humValues),
                               tempChannel, humChannel);
}

} // namespace kinetra
