/*
 * Opens files through a checked descriptor and reads them whole under a size bound. openDescriptor
 * does the checks, open hands its descriptor to the caller's QFile, and readAll builds on open. No
 * state is kept between calls: failure shows in the result (-1, false or nothing), and only then
 * is `error` written.
 */
#include "common/InputFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kinetra {

namespace {

QString systemError(const QString& fileName, int code) {
    return QStringLiteral("%1 cannot be opened: %2")
        .arg(fileName, QString::fromLocal8Bit(std::strerror(code)));
}

} // namespace

int InputFile::openDescriptor(const QString& fileName, QString& error) {
    // Non-blocking, so that opening a FIFO without a writer returns at once; the type is checked
    // on the opened descriptor, so nothing can be swapped in between.
    const int fd = ::open(QFile::encodeName(fileName).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = errno == ENOENT ? QStringLiteral("%1 does not exist").arg(fileName)
                                : systemError(fileName, errno);
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        error = QStringLiteral("%1 is not a regular file").arg(fileName);
        return -1;
    }
    // Non-blocking mode served the opening alone. Only that bit is cleared, so the other status
    // flags stay as they were.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        // close() may change errno, so the code is saved before the descriptor goes.
        const int code = errno;
        ::close(fd);
        error = systemError(fileName, code);
        return -1;
    }
    return fd;
}

bool InputFile::open(QFile& file, const QString& fileName, QString& error) {
    const int fd = openDescriptor(fileName, error);
    if (fd < 0)
        return false;
    // With AutoCloseHandle the QFile closes the descriptor once this call has succeeded; when it
    // fails, the descriptor is still ours and is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = QStringLiteral("%1 cannot be opened: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

std::optional<QByteArray> InputFile::readAll(const QString& fileName, qint64 maxBytes,
                                             QString& error) {
    QFile file;
    if (!open(file, fileName, error))
        return std::nullopt;
    const qint64 size = file.size();
    // A file of exactly maxBytes is accepted.
    if (size > maxBytes) {
        error = tooLargeText(fileName, maxBytes);
        return std::nullopt;
    }
    // No more than the size checked (read(n) reserves n bytes at once).
    QByteArray bytes = file.read(size);
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("%1 cannot be read: %2").arg(fileName, file.errorString());
        return std::nullopt;
    }
    return bytes;
}

QString InputFile::tooLargeText(const QString& fileName, qint64 maxBytes) {
    constexpr qint64 kMegabyte = 1024 * 1024;
    // Whole megabytes are shown as such: 4194304 gives "4 MB", while 1500000 is no multiple and
    // gives "1500000 bytes".
    const QString limit = maxBytes >= kMegabyte && maxBytes % kMegabyte == 0
                              ? QStringLiteral("%1 MB").arg(maxBytes / kMegabyte)
                              : QStringLiteral("%1 bytes").arg(maxBytes);
    return QStringLiteral("%1 is larger than %2, more than such a file holds").arg(fileName, limit);
}

} // namespace kinetra
