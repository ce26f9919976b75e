/*
 * Looks up and records film checksums in a small text file that is read afresh on every call, so
 * no state is kept between calls except the path. Find parses the whole file and scans it for the
 * key. Store parses it too, puts the new pair at the end, trims the front and writes everything
 * back. Both go through load, which treats a missing, oversized or malformed file as an empty
 * cache, so neither reports an error to the caller.
 */
#include "export/DigestCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <utility>
#include <vector>

namespace kinetra {

namespace {

// Changing this text makes load reject existing files, which the next successful Store then
// replaces.
const QByteArray kHeader = QByteArrayLiteral("kinetra film digests 1");

// Bounds what a damaged or foreign file can make us read.
constexpr qint64 kMaxFileBytes = 1 << 20;

} // namespace

TDigestCache::TDigestCache()
    : m_path(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
             QStringLiteral("/kinetra/film-digests")) {}

TDigestCache::TDigestCache(QString path)
    : m_path(std::move(path)) {}

// The permitted characters include neither space nor newline, the two separators load splits at.
bool TDigestCache::IsKey(const QString& key) {
    if (key.isEmpty() || key.size() > 4096)
        return false;
    return std::all_of(key.begin(), key.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u':' || c == u';' || c == u'-';
    });
}

bool TDigestCache::IsDigest(const QString& sha256) {
    return sha256.size() == 64 && std::all_of(sha256.begin(), sha256.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

std::vector<TDigestCache::Entry> TDigestCache::load() const {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return {};
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The last line ends with the file's final newline, so it must be empty.
    if (lines.size() < 2 || lines.front() != kHeader || !lines.back().isEmpty())
        return {};
    std::vector<Entry> entries;
    // Skips the header at index 0 and the empty piece after the final newline.
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> words = lines[i].split(' ');
        if (words.size() != 2)
            return {};
        Entry entry{QString::fromLatin1(words[0]), QString::fromLatin1(words[1])};
        if (!IsKey(entry.first) || !IsDigest(entry.second))
            return {};
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<QString> TDigestCache::Find(const QString& key) const {
    for (const auto& [k, digest] : load())
        if (k == key)
            return digest;
    return std::nullopt;
}

void TDigestCache::Store(const QString& key, const QString& sha256) const {
    if (!IsKey(key) || !IsDigest(sha256))
        return;
    std::vector<Entry> entries = load();
    // Removing the old pair first keeps keys unique and makes a stored key the newest again.
    std::erase_if(entries, [&](const Entry& e) { return e.first == key; });
    entries.emplace_back(key, sha256);
    // With 257 entries the first one goes, the one stored longest ago.
    if (entries.size() > std::size_t(kMaxEntries))
        entries.erase(entries.begin(), entries.end() - kMaxEntries);
    QByteArray bytes = kHeader + '\n';
    for (const auto& [k, digest] : entries)
        bytes += k.toLatin1() + ' ' + digest.toLatin1() + '\n';
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    // Without commit, QSaveFile drops its temporary file and the previous cache stays.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
}

} // namespace kinetra
