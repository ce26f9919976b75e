#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace kinetra {

// Remembered SHA-256 digests of film files, so that exporting the same long film again does not
// read it through again. A key names the files' device, inode, size and modification time (see
// TFilmDigest); a digest is only ever given back for the exact same key.
//
// The file holds a header line and one "key digest" line per entry, newest last, at most
// kMaxEntries. A file that is damaged anywhere is ignored as a whole (and replaced by the next
// store); it is replaced atomically, so a reader never sees half a file. Failing to read or write
// it only costs the time of hashing again.
class TDigestCache {
public:
    static constexpr int kMaxEntries = 256;

    // The cache in the user's cache folder.
    TDigestCache();
    explicit TDigestCache(QString path);

    std::optional<QString> Find(const QString& key) const;
    void Store(const QString& key, const QString& sha256) const;

    // A key is made of the characters a stamp list writes, a digest is 64 lower-case hex digits.
    static bool IsKey(const QString& key);
    static bool IsDigest(const QString& sha256);

private:
    using Entry = std::pair<QString, QString>;
    std::vector<Entry> load() const;

    QString m_path;
};

} // namespace kinetra
