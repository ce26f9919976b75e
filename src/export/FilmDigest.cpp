#include "export/FilmDigest.h"

#include "common/ReadAhead.h"
#include "export/DigestCache.h"

#include <QCoreApplication>
#include <QFile>

#include <openssl/evp.h>
#include <sys/stat.h>

#include <atomic>
#include <ctime>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kinetra {

namespace {

// Younger files are not remembered (see the class comment).
constexpr qint64 kSettledNs = 2'000'000'000;

struct Stamps {
    QString key; // "device:inode:size:mtime-ns" per file, joined by ';'
    qint64 newestNs = 0;
    bool complete = true; // every file could be looked at
};

Stamps stampsOf(const QStringList& paths) {
    Stamps stamps;
    QStringList parts;
    for (const QString& path : paths) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
            stamps.complete = false;
            continue;
        }
        const qint64 mtimeNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
        stamps.newestNs = std::max(stamps.newestNs, mtimeNs);
        parts << QStringLiteral("%1:%2:%3:%4")
                     .arg(quint64(st.st_dev))
                     .arg(quint64(st.st_ino))
                     .arg(qint64(st.st_size))
                     .arg(mtimeNs);
    }
    stamps.key = parts.join(u';');
    return stamps;
}

qint64 nowNs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

struct HashContext {
    HashContext()
        : ctx(EVP_MD_CTX_new()) {
        if (!ctx || EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1)
            throw std::runtime_error("SHA-256 is not available");
    }
    ~HashContext() { EVP_MD_CTX_free(ctx); }
    HashContext(const HashContext&) = delete;
    HashContext& operator=(const HashContext&) = delete;
    EVP_MD_CTX* ctx;
};

// Reads the files through; gives up quietly (an empty digest) when `cancel` is set.
TFilmDigest hashFiles(const QStringList& paths, const std::atomic<bool>& cancel) {
    HashContext hash;
    TReadAhead files(paths);
    TFilmDigest digest;
    for (std::span<const char> block = files.Next(); !block.empty(); block = files.Next()) {
        if (cancel.load(std::memory_order_relaxed))
            return {};
        EVP_DigestUpdate(hash.ctx, block.data(), block.size());
        digest.Size += qint64(block.size());
    }
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(hash.ctx, bytes, &length);
    digest.Sha256 = QString::fromLatin1(
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), int(length)).toHex());
    return digest;
}

struct Hashed {
    TFilmDigest digest;
    QString key; // the files' stamps the digest belongs to; empty when they changed meanwhile
};

Hashed hashAndRemember(const QStringList& paths, const std::atomic<bool>& cancel) {
    const Stamps before = stampsOf(paths);
    TDigestCache cache;
    if (before.complete)
        if (const std::optional<QString> sha = cache.Find(before.key)) {
            qint64 size = 0;
            for (const QString& part : before.key.split(u';'))
                size += part.section(u':', 2, 2).toLongLong();
            return {{*sha, size}, before.key};
        }
    Hashed hashed{hashFiles(paths, cancel), {}};
    if (hashed.digest.Sha256.isEmpty())
        return hashed;
    const Stamps after = stampsOf(paths);
    if (!after.complete || after.key != before.key)
        return hashed;
    hashed.key = before.key;
    if (nowNs() - after.newestNs >= kSettledNs)
        cache.Store(hashed.key, hashed.digest.Sha256);
    return hashed;
}

void stopPrefetch();

// The one prefetch a process runs at a time. The end of the application cancels it and waits for
// its thread, so an early exit does not read a long film through, and the thread never outlives
// the libraries it uses: waiting for it later, among the destructors run at exit, could hang.
class Prefetcher {
public:
    ~Prefetcher() { stop(); }

    void start(const QStringList& paths) {
        stop();
        const std::lock_guard lock(m_mutex);
        if (!m_stopsWithApplication && QCoreApplication::instance()) {
            qAddPostRoutine(stopPrefetch);
            m_stopsWithApplication = true;
        }
        m_cancel = std::make_shared<std::atomic<bool>>(false);
        m_paths = paths;
        m_future = std::async(std::launch::async, [paths, cancel = m_cancel] {
            return hashAndRemember(paths, *cancel);
        });
    }

    // The prefetched result of `paths`, waited for; empty when none was started for them.
    std::optional<Hashed> take(const QStringList& paths) {
        const std::lock_guard lock(m_mutex);
        if (!m_future.valid() || m_paths != paths)
            return std::nullopt;
        return m_future.get();
    }

    void stop() {
        const std::lock_guard lock(m_mutex);
        if (!m_future.valid())
            return;
        m_cancel->store(true);
        m_future.wait();
        m_future = {};
    }

    // Qt forgets its routines once it has called them.
    void applicationEnded() {
        stop();
        const std::lock_guard lock(m_mutex);
        m_stopsWithApplication = false;
    }

private:
    std::mutex m_mutex;
    bool m_stopsWithApplication = false;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    QStringList m_paths;
    std::future<Hashed> m_future;
};

Prefetcher& prefetcher() {
    static Prefetcher instance;
    return instance;
}

void stopPrefetch() {
    prefetcher().applicationEnded();
}

} // namespace

TFilmDigest TFilmDigest::Of(const QStringList& paths) {
    // A prefetch belongs to the files as they were when it began: used only if they still are.
    if (std::optional<Hashed> prefetched = prefetcher().take(paths))
        if (!prefetched->key.isEmpty() && prefetched->key == stampsOf(paths).key)
            return prefetched->digest;
    const std::atomic<bool> never{false};
    return hashAndRemember(paths, never).digest;
}

void TFilmDigest::Prefetch(const QStringList& paths) {
    prefetcher().start(paths);
}

} // namespace kinetra
