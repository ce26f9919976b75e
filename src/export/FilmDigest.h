#pragma once

#include <QString>
#include <QStringList>

namespace kinetra {

// The SHA-256 of a film's source files read one after the other, as an export's provenance
// records it.
//
// A digest is remembered in the user's cache under the files' device, inode, size and
// modification time, and only given back while all four are unchanged for every file. A file
// modified in the last seconds is not remembered: a write in the same tick of the file system's
// clock would leave its time unchanged.
class TFilmDigest {
public:
    QString Sha256;  // lower-case hex
    qint64 Size = 0; // bytes read, all files together

    // The digest of `paths`, from the cache, from a Prefetch of the same paths, or read now.
    // Throws std::runtime_error naming a file that cannot be read.
    static TFilmDigest Of(const QStringList& paths);

    // Starts Of(paths) on a second thread, so that the reading overlaps other work (drawing the
    // picture); the next Of of the same paths waits for it. Replaces an earlier prefetch.
    static void Prefetch(const QStringList& paths);
};

} // namespace kinetra
