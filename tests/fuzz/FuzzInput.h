#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// The input as the file `name` in a folder of this run (in memory where the system offers it);
// the same path every time. Empty when it cannot be written.
inline QString WriteFuzzInput(const QString& name, const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/kinetra-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/kinetra-fuzz-XXXXXX"));
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        return {};
    return path;
}
