/*
 * Tests reading a project's binary result file: a 14-byte header of identification and stamp, then
 * records of equal length. The helper writes such files, with a wrong length byte or stamp if
 * asked. Open checks the header and returns a message, or no value on success; ReadChannel then
 * picks one number from each record and closes the file, so another read needs another Open.
 */
#include "handoff/ResultFile.h"

#include "QtPrinters.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace kinetra;
using namespace Qt::StringLiterals;

namespace {

constexpr double kStamp = 45123.5;

// A result file: the identification, the stamp, then records of two singles (time, value).
QString WriteResultFile(const QString& path, char lengthByte, double stamp,
                        const std::vector<std::pair<float, float>>& records) {
    // The length byte is a parameter so that a test can spoil the header; 5 matches the five
    // characters after it.
    QByteArray bytes(1, lengthByte);
    bytes += "@TAVO";
    char raw[8];
    qToLittleEndian(stamp, raw);
    bytes.append(raw, 8);
    for (const auto& [time, value] : records) {
        qToLittleEndian(time, raw);
        qToLittleEndian(value, raw + 4);
        bytes.append(raw, 8);
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(ResultFile, HeaderAndStampChecks) {
    QTemporaryDir dir;
    const QString path = TResultFile::FileName(dir.path() + u'/', u'V', 7);
    EXPECT_EQ(path, dir.path() + u"/V_7.tmp"_s);
    const QString noResults = u"No calculation results available."_s;
    const QString rejected = u"Result file could not be opened"_s;
    // An empty message means that the file opens. The stamps need not be equal: a difference of
    // 0.00005 passes and 0.0002 does not. Zero reported records give the "no results" text
    // although the file itself is valid.
    const struct {
        const char* what;
        char lengthByte;
        double stamp;
        int records;
        std::optional<QString> message;
    } cases[] = {
        {"matching", 5, kStamp, 1, std::nullopt},
        {"stamp off by 0.00005", 5, kStamp + 0.00005, 1, std::nullopt},
        {"stamp off by 0.0002", 5, kStamp - 0.0002, 1, rejected},
        {"length byte 4", 4, kStamp, 1, rejected},
        {"no records reported", 5, kStamp, 0, noResults},
    };
    for (const auto& c : cases) {
        WriteResultFile(path, c.lengthByte, c.stamp, {{1, 2}});
        TResultFile file;
        EXPECT_EQ(file.Open(path, c.records, kStamp), c.message) << c.what;
    }
    TResultFile missing;
    // A missing file counts as "no results", not as a rejected one.
    EXPECT_EQ(missing.Open(path + u"x"_s, 1, kStamp), noResults);
    WriteResultFile(path, 5, kStamp, {});
    // Ten bytes end inside the stamp, which takes bytes 6 to 13, so the header is incomplete.
    QFile(path).resize(10);
    EXPECT_EQ(missing.Open(path, 1, kStamp), rejected);
}

TEST(ResultFile, ChannelsScaledAndUpToTheFileEnd) {
    QTemporaryDir dir;
    const QString path = WriteResultFile(dir.filePath(u"V_1.tmp"_s), 5, kStamp,
                                         {{100, 1.5f}, {200, 2.5f}, {300, -3}});
    // Records of 8 bytes from offset 14: time at 14, value at 18.
    const TResultChannel value{4, 0, 18, true, 2};
    TResultFile file;
    ASSERT_FALSE(file.Open(path, 3, kStamp));
    // Five records are asked for but the file has three, so three values come back, each times the
    // factor 2.
    EXPECT_EQ(file.ReadChannel(value, 8, 5), (std::vector<double>{3, 5, -6}));
    ASSERT_FALSE(file.Open(path, 3, kStamp));
    // With the last argument true the stored 100 and 200 come back as 1 and 2: divided by 100,
    // with the factor 2 not applied.
    EXPECT_EQ(file.ReadChannel({0, 0, 14, true, 2}, 8, 2, true), (std::vector<double>{1, 2}));
    EXPECT_TRUE(file.ReadChannel(value, 8, 3).empty()); // closed after reading
}

} // namespace
