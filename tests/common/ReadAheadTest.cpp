#include "common/ReadAhead.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kinetra;
using namespace Qt::StringLiterals;

namespace {

// Bytes that differ from block to block, so a block given twice or out of order shows.
QByteArray patterned(qsizetype size, char seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7 + i / 4093);
    return bytes;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QByteArray readThrough(TReadAhead& files) {
    QByteArray bytes;
    for (std::span<const char> block = files.Next(); !block.empty(); block = files.Next())
        bytes.append(block.data(), qsizetype(block.size()));
    return bytes;
}

} // namespace

TEST(ReadAhead, GivesTheFilesOneAfterTheOther) { // #32
    // Empty files, single bytes and sizes on either side of the block sizes a reader may use.
    const std::vector<std::vector<qsizetype>> cases = {
        {0},
        {1},
        {(256 << 10) - 1, 256 << 10, (256 << 10) + 1},
        {0, 3, 0, (5 << 20) + 11, 0},
        {1 << 20, 1 << 20, 1 << 20, 1 << 20, 1 << 20},
    };
    for (const std::vector<qsizetype>& sizes : cases) {
        QTemporaryDir dir;
        QStringList paths;
        QByteArray expected;
        for (std::size_t k = 0; k < sizes.size(); ++k) {
            const QByteArray bytes = patterned(sizes[k], char('a' + k));
            paths << writeFile(dir, u"f%1"_s.arg(k), bytes);
            expected += bytes;
        }
        TReadAhead files(paths);
        EXPECT_EQ(readThrough(files), expected) << paths.join(u' ').toStdString();
        EXPECT_TRUE(files.Next().empty()); // and stays at the end
    }
}

TEST(ReadAhead, StopsAtAFileThatCannotBeRead) { // #32
    QTemporaryDir dir;
    const QByteArray first = patterned(3 << 20, 'x');
    const QString readable = writeFile(dir, u"first"_s, first);
    const QString fifo = dir.filePath(u"fifo"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString missing = dir.filePath(u"missing"_s);
    for (const QString& bad : {fifo, missing}) {
        TReadAhead files({readable, bad, readable});
        QByteArray read;
        try {
            for (std::span<const char> block = files.Next(); !block.empty(); block = files.Next())
                read.append(block.data(), qsizetype(block.size()));
            ADD_FAILURE() << "no error for " << bad.toStdString();
        } catch (const std::runtime_error& e) {
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(bad), -1) << e.what();
        }
        // Never waits on the FIFO, and gives what came before it whole.
        EXPECT_EQ(read, first);
    }
}

TEST(ReadAhead, EndsWhileTheReaderWaitsForRoom) { // #32
    QTemporaryDir dir;
    const QString big = writeFile(dir, u"big"_s, patterned(16 << 20, 'b'));
    for (int taken = 0; taken < 3; ++taken) {
        TReadAhead files({big});
        for (int k = 0; k < taken; ++k)
            ASSERT_FALSE(files.Next().empty());
    } // a destructor that did not stop the reader would hang here
}
