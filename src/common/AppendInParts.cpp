/*
 * Splits a long run of items into ranges, writes them on several threads and joins the bytes in
 * item order.
 */
#include "common/AppendInParts.h"

#include <algorithm>
#include <future>
#include <thread>
#include <vector>

namespace kinetra {

void AppendInParts(QByteArray& out, std::size_t count, std::size_t minimumPerPart,
                   const std::function<void(std::size_t, std::size_t, QByteArray&)>& write) {
    // hardware_concurrency may return 0 when the number is unknown; the clamp makes that 1.
    const std::size_t processors = std::clamp(std::thread::hardware_concurrency(), 1U, 4U);
    const std::size_t parts =
        std::clamp<std::size_t>(count / std::max<std::size_t>(minimumPerPart, 1), 1, processors);
    std::vector<std::future<QByteArray>> later;
    for (std::size_t k = 1; k < parts; ++k)
        later.push_back(std::async(std::launch::async, [&write, count, parts, k] {
            // Neighbouring parts compute their common bound alike, so nothing is lost or doubled:
            // 10 items in 3 parts give 0-3, 3-6 and 6-10.
            QByteArray part;
            write(count * k / parts, count * (k + 1) / parts, part);
            return part;
        }));
    // The calling thread writes the first part straight into `out`; the others are appended only
    // afterwards.
    write(0, count / parts, out);
    for (std::future<QByteArray>& part : later)
        out += part.get();
}

} // namespace kinetra
