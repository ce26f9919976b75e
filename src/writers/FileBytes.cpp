/*
 * Replaces a file's whole content with the given bytes; a failed open or a short write becomes an
 * exception with the path.
 */
#include "writers/FileBytes.h"

#include <QFile>

#include <stdexcept>

namespace kinetra {

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

} // namespace kinetra
