#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QFile;

namespace kinetra {

// Opens the files that users, films and settings name: films, result tables, climate files,
// settings, companion, measured-data, ini and language files. Only a regular file is opened, and
// opening never waits: a FIFO, a device, a directory or a socket gives the error
// "<file> is not a regular file" at once. A symbolic link is followed to what it names.
//
// Each function returns an error text that names the file, or nothing on success.
class InputFile {
public:
    // A descriptor for reading a regular file (blocking reads, close-on-exec), or -1 and `error`.
    // The caller owns the descriptor.
    static int openDescriptor(const QString& fileName, QString& error);

    // Opens `file` for reading `fileName`; false and `error` when it is no regular file or cannot
    // be opened. `file` is opened on the checked descriptor, so its fileName() is empty.
    static bool open(QFile& file, const QString& fileName, QString& error);

    // The whole file, when it is a regular file of at most `maxBytes`; else nothing and `error`.
    // Bytes added while it is read are left out, so the bound holds.
    static std::optional<QByteArray> readAll(const QString& fileName, qint64 maxBytes,
                                             QString& error);

    static QString tooLargeText(const QString& fileName, qint64 maxBytes);
};

} // namespace kinetra
