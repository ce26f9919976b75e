/*
 * Checks the SHA-256 digest taken over one or more film files and the cache file that remembers
 * digests between calls. TFilmDigest::Of reads the files or takes a remembered digest, and
 * Prefetch starts the work ahead of a later Of; TDigestCache is also tested alone. The tests tell
 * reading from remembering by changing a file's bytes while keeping its size and time, so that an
 * old digest can only come from the cache. Tests of TFilmDigest hold a CacheFolder, which gives
 * them an empty cache of their own.
 */
#include "export/FilmDigest.h"

#include "export/DigestCache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace kinetra;

namespace {

// Points the user's cache folder into a temporary folder for one test.
class CacheFolder {
public:
    // m_saved takes the old value in the initialiser list, before the body overwrites the
    // variable.
    CacheFolder()
        : m_saved(qgetenv("XDG_CACHE_HOME")) {
        qputenv("XDG_CACHE_HOME", m_dir.path().toUtf8());
    }
    ~CacheFolder() { qputenv("XDG_CACHE_HOME", m_saved); }
    QString CacheFile() const { return m_dir.filePath(QStringLiteral("kinetra/film-digests")); }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
};

QString sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Old enough for a digest to be remembered, which a file written just now is not. It is fixed once
// per run, so repeated writes give a file the identical time.
const QDateTime kHourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);

// Writes `bytes` and sets the file's modification time.
void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified = kHourAgo) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    // Opened again for the time stamp, because writing the bytes would itself set the modification
    // time. Truncating instead of replacing the file keeps its inode.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

} // namespace

TEST(FilmDigest, DigestOfFilesOneAfterTheOther) { // #32
    const CacheFolder cache;
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a"));
    const QString b = dir.filePath(QStringLiteral("b"));
    const QByteArray big(3 << 20, 'x'); // several read blocks
    writeFile(a, big);
    writeFile(b, "abc");
    // The first round has to read both files and the second may use the cache; the result must be
    // the digest of the joined bytes, 3,145,728 + 3 of them, either way.
    for (int round = 0; round < 2; ++round) { // read, then remembered
        const TFilmDigest digest = TFilmDigest::Of({a, b});
        EXPECT_EQ(digest.Sha256, sha256(big + "abc"));
        EXPECT_EQ(digest.Size, big.size() + 3);
    }
    EXPECT_THROW(TFilmDigest::Of({a, dir.filePath(QStringLiteral("missing"))}), std::runtime_error);
}

// The remembered digest is proved used by changing the bytes behind its back (same size, same
// time); any change of the four stamps must make it read again.
TEST(FilmDigest, RememberedOnlyWhileTheFileIsUnchanged) { // #32
    struct Case {
        const char* name;
        std::function<void(const QString&)> change;
        bool readAgain;
    };
    const Case cases[] = {
        {"nothing", [](const QString&) {}, false},
        {"size", [](const QString& f) { writeFile(f, "abcd"); }, true},
        {"time", [](const QString& f) { writeFile(f, "abd", kHourAgo.addSecs(1)); }, true},
        {"inode",
         [](const QString& f) {
             // The new file is made while the old one still exists, so the two cannot share an
             // inode. After the rename, name, size and time are as before and only the inode
             // differs.
             writeFile(f + u'2', "abd");
             QFile::remove(f);
             QFile::rename(f + u'2', f);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CacheFolder cache;
        QTemporaryDir dir;
        const QString film = dir.filePath(QStringLiteral("film"));
        writeFile(film, "abc");
        ASSERT_EQ(TFilmDigest::Of({film}).Sha256, sha256("abc"));
        // Other bytes of the same size at the same time: only the cache can still say "abc".
        writeFile(film, "abx");
        // Runs after the swap to \"abx\", so in the first case the file holds \"abx\" while the
        // digest of \"abc\" is still expected. The other cases must give the digest of the bytes
        // now in the file.
        c.change(film);
        QFile file(film);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray now = file.readAll();
        EXPECT_EQ(TFilmDigest::Of({film}).Sha256, c.readAgain ? sha256(now) : sha256("abc"));
    }
}

TEST(FilmDigest, YoungFilesAndDamagedCachesAreNotTrusted) { // #32
    const CacheFolder cache;
    QTemporaryDir dir;
    const QString film = dir.filePath(QStringLiteral("film"));
    // Just written: a same-size write in the same clock tick could keep its time.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    writeFile(film, "abc", now);
    EXPECT_EQ(TFilmDigest::Of({film}).Sha256, sha256("abc"));
    writeFile(film, "abx", now);
    EXPECT_EQ(TFilmDigest::Of({film}).Sha256, sha256("abx"));
    // Neither call may have stored anything, since both files were too young.
    EXPECT_FALSE(QFile::exists(cache.CacheFile()));

    writeFile(film, "abc");
    EXPECT_EQ(TFilmDigest::Of({film}).Sha256, sha256("abc"));
    QFile file(cache.CacheFile());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray text = file.readAll();
    // The three bytes are the final newline and the last two of the 64 hex digits.
    file.resize(text.size() - 3); // cut in the middle of the digest
    file.close();
    // Same size and time as the remembered \"abc\", so accepting the cut entry would not give the
    // digest of these bytes.
    writeFile(film, "abx");
    EXPECT_EQ(TFilmDigest::Of({film}).Sha256, sha256("abx"));
}

TEST(FilmDigest, PrefetchGivesTheDigestOfTheFileAsItIsWhenAsked) { // #32
    const CacheFolder cache;
    QTemporaryDir dir;
    const QString film = dir.filePath(QStringLiteral("film"));
    const QByteArray big(8 << 20, 'y');
    writeFile(film, big);
    TFilmDigest::Prefetch({film});
    EXPECT_EQ(TFilmDigest::Of({film}).Sha256, sha256(big));
    // Changed after the prefetch began: read again.
    TFilmDigest::Prefetch({film});
    // The film shrinks from 8 MiB to 3 bytes, possibly while the prefetch is still reading, so its
    // result no longer fits.
    writeFile(film, "abc");
    EXPECT_EQ(TFilmDigest::Of({film}).Sha256, sha256("abc"));
    // A prefetch of other files is not used for these.
    TFilmDigest::Prefetch({film, film});
    // The prefetch covers \"abcabc\", the film twice, and its digest must not be returned for the
    // single film.
    EXPECT_EQ(TFilmDigest::Of({film}).Sha256, sha256("abc"));
}

TEST(DigestCache, DamagedFilesAreIgnoredAndReplaced) { // #32
    const QString key = QStringLiteral("1:2:3:4");
    const QString digest = sha256("abc");
    // A cache file is a heading line with a version, then one line per entry: four numbers joined
    // by colons, a space and the digest.
    const QByteArray good = "kinetra film digests 1\n" + key.toLatin1() + ' ' + digest.toLatin1();
    // In the last two cases the entry for the key is whole and only a later line is bad, yet Find
    // must not return it: one bad line makes the whole file count as damaged.
    const QByteArray damaged[] = {
        good, // no final newline: cut short
        "kinetra film digests 2\n1:2:3:4 " + digest.toLatin1() + '\n',
        good.left(good.size() - 1) + "\n", // a digest one digit short
        good + " extra\n",
        good + "\n1:2:x:4 " + digest.toLatin1() + '\n',
        good + "\n" + QByteArray(200, '\0') + '\n',
    };
    QTemporaryDir dir;
    const TDigestCache cache(dir.filePath(QStringLiteral("digests")));
    for (const QByteArray& bytes : damaged) {
        QFile file(dir.filePath(QStringLiteral("digests")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        EXPECT_FALSE(cache.Find(key)) << bytes.toStdString();
        // Storing into a damaged file must start a fresh one that can be read again at once.
        cache.Store(QStringLiteral("5:6:7:8"), digest);
        EXPECT_EQ(cache.Find(QStringLiteral("5:6:7:8")), digest);
    }
    EXPECT_EQ(cache.Find(key), std::nullopt);
}

TEST(DigestCache, KeepsTheNewestEntries) { // #32
    QTemporaryDir dir;
    // The folder sub does not exist yet, so Store has to create it.
    const TDigestCache cache(dir.filePath(QStringLiteral("sub/digests")));
    // Runs to kMaxEntries inclusive, one entry more than the cache keeps, so exactly the oldest,
    // entry 0, has to go.
    for (int i = 0; i <= TDigestCache::kMaxEntries; ++i)
        cache.Store(QStringLiteral("%1:0:0:0").arg(i), sha256(QByteArray::number(i)));
    EXPECT_EQ(cache.Find(QStringLiteral("0:0:0:0")), std::nullopt);
    EXPECT_EQ(cache.Find(QStringLiteral("1:0:0:0")), sha256("1"));
    EXPECT_EQ(cache.Find(QStringLiteral("%1:0:0:0").arg(TDigestCache::kMaxEntries)),
              sha256(QByteArray::number(TDigestCache::kMaxEntries)));
}
