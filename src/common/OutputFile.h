#pragma once

#include <QSaveFile>
#include <QString>

namespace kinetra {

// Every file we write for the user (pictures, settings, exports) goes through this. The bytes go
// to a temporary file in the target's folder, which replaces the target only when commit()
// succeeds: a kill, a full disk or a file-size limit leaves the previous file as it was.
//
// A symbolic link at the target is refused, neither followed nor replaced: following it would
// overwrite whatever it names (a film, say), and replacing it would silently turn the user's link
// into a file. Any other target that is not a regular file (a folder, a FIFO, a device) is
// refused too.
//
// Errors are texts that name the file.
class OutputFile {
public:
    explicit OutputFile(const QString& fileName);
    // Drops the temporary file unless committed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False and error() when the target is refused or the temporary file cannot be made.
    bool open();
    // Write into this between open() and commit().
    QIODevice& device() { return m_file; }
    // Replaces the target; false and error() when anything written did not reach the disk, in
    // which case the target is unchanged.
    bool commit();
    const QString& error() const { return m_error; }

    // Writes `bytes` as the whole file; false and `error` when it failed.
    static bool write(const QString& fileName, const QByteArray& bytes, QString& error);

private:
    QString m_fileName;
    QSaveFile m_file;
    QString m_error;
};

} // namespace kinetra
