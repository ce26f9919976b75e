#pragma once

#include <QByteArray>
#include <QString>

namespace kinetra {

// Writes raw bytes; throws std::runtime_error naming the path when it cannot be written.
void WriteBytes(const QString& path, const QByteArray& bytes);

} // namespace kinetra
