/*
 * Replaces a file as a whole by way of QSaveFile. The order is open(), writes to device(),
 * commit(); the static write() runs all three for bytes already in memory. Each failing step
 * leaves its text in m_error.
 */
#include "common/OutputFile.h"

#include <QFileInfo>

namespace kinetra {

OutputFile::OutputFile(const QString& fileName)
    : m_fileName(fileName)
    , m_file(fileName) {}

OutputFile::~OutputFile() = default;

bool OutputFile::open() {
    const QFileInfo target(m_fileName);
    // Asked first because exists() and isFile() follow links: a link to a regular file would pass
    // the next test, and so would a dangling one, for which exists() is false.
    if (target.isSymLink()) {
        m_error =
            QStringLiteral("%1 is a symbolic link; it is not written through").arg(m_fileName);
        return false;
    }
    if (target.exists() && !target.isFile()) {
        m_error = QStringLiteral("%1 is not a regular file").arg(m_fileName);
        return false;
    }
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("%1 cannot be written: %2").arg(m_fileName, m_file.errorString());
        return false;
    }
    return true;
}

bool OutputFile::commit() {
    if (!m_file.commit()) {
        m_error = QStringLiteral("%1 cannot be written: %2").arg(m_fileName, m_file.errorString());
        return false;
    }
    return true;
}

bool OutputFile::write(const QString& fileName, const QByteArray& bytes, QString& error) {
    OutputFile file(fileName);
    // A failed write is remembered by the device and makes the commit fail.
    bool written = file.open();
    if (written) {
        file.device().write(bytes);
        written = file.commit();
    }
    if (!written)
        error = file.error();
    return written;
}

} // namespace kinetra
