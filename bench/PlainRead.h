#pragma once

// The baseline of the benchmarks that read a film: the physical limit of reading it, a plain
// sequential read of the whole file in 1 MiB blocks.
#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace kinetra::bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds for a plain sequential read of the whole file in 1 MiB blocks.
inline double plainRead(const QString& path) {
    constexpr qint64 kBlockBytes = 1 << 20;
    const auto start = Clock::now();
    QFile file(path);
    file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    std::vector<char> block(kBlockBytes);
    while (file.read(block.data(), kBlockBytes) > 0)
        benchmark::DoNotOptimize(block.data());
    return secondsSince(start);
}

} // namespace kinetra::bench
