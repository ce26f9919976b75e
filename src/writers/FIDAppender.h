#pragma once

#include "writers/FIDWriter.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <vector>

namespace kinetra {

// Writes a FID film the way a running simulation does: the header and the first steps, then one
// record at a time. Every piece goes to the file with one unbuffered write, so that a reader in
// another thread or process meets exactly what was written so far (half a record included, when
// asked for). Throws std::runtime_error naming the file when writing fails.
class FIDAppender {
public:
    // Writes the header and `film.Steps`, replacing the file.
    FIDAppender(const QString& path, const FIDFilm& film);

    // Appends one whole record.
    void Append(const std::vector<float>& step);
    // Appends the first `bytes` bytes of a record: a record half written. CompletePart writes
    // the rest.
    void AppendPart(const std::vector<float>& step, std::int64_t bytes);
    void CompletePart();
    // Writes the header again in place with the header fields of `film` (its layout must be the
    // same), as a simulation does when it corrects its total hours.
    void RewriteHeader(const FIDFilm& film);
    // A new run of the same case: the file is cut to nothing, then `film` is written anew.
    void Restart(const FIDFilm& film);

    const QString& Path() const { return m_path; }

private:
    void write(const QByteArray& bytes);

    QString m_path;
    FIDFilm m_layout; // the header fields and layout written last; no steps
    QFile m_file;
    QByteArray m_rest; // of the record begun with AppendPart
};

} // namespace kinetra
