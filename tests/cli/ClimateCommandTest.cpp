/*
 * Runs the climate command on weather files generated in a temporary folder and checks the printed
 * rows, the exit codes and the error lines. The first two tests start the program lying beside the
 * test executable and are skipped if it is not there. The last one uses the shared RunKinetraCli,
 * whose time limit turns a command that hangs on a FIFO or an endless device into a failure.
 */
#include "CliRun.h"
#include "QtPrinters.h"
#include "writers/ClimateFileWriters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

QString cliPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/kinetra-cli");
}

CliResult runCli(const QStringList& arguments) {
    QProcess process;
    process.start(cliPath(), arguments);
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(ClimateCommand, PrintsAYearOfAnEpwFile) {
    if (!QFileInfo::exists(cliPath()))
        GTEST_SKIP() << "kinetra-cli not built";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zurich.epw"));
    ASSERT_TRUE(WriteBytes(path, EpwText(ClimateYear(true))));
    const CliResult r = runCli({QStringLiteral("climate"), path, QStringLiteral("--csv")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.trimmed().split(u'\n');
    // One heading and 365 * 24 = 8760 hours, although the rows are dated 2004, a leap year.
    ASSERT_EQ(lines.size(), 8761);
    EXPECT_TRUE(lines[0].startsWith(u"Date,HourStamp,Temperature,RelHumidity,Pressure,Rain"));
    EXPECT_TRUE(lines[1].startsWith(u"2004-01-01 01:00,1,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[59 * 24 + 1].startsWith(u"2004-03-01 01:00,1417,"))
        << lines[59 * 24 + 1].toStdString();
    // Rows are stamped with the end of their hour, so the last hour of the year carries the first
    // midnight of the next.
    EXPECT_TRUE(lines[8760].startsWith(u"2005-01-01 00:00,8760,")) << lines[8760].toStdString();
    EXPECT_EQ(lines[4000].split(u',').size(), 15);

    // Three records and the heading make four lines. The orientation -90 must be taken as a value,
    // though it begins with a hyphen like an option.
    const CliResult aligned =
        runCli({QStringLiteral("climate"), path, QStringLiteral("--records"), QStringLiteral("3"),
                QStringLiteral("--orientation"), QStringLiteral("-90"),
                QStringLiteral("--inclination"), QStringLiteral("0")});
    ASSERT_EQ(aligned.exitCode, 0);
    EXPECT_EQ(aligned.out.trimmed().split(u'\n').size(), 4);
}

TEST(ClimateCommand, ErrorsAndUsage) {
    if (!QFileInfo::exists(cliPath()))
        GTEST_SKIP() << "kinetra-cli not built";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.epw"));
    QByteArray text = EpwText(ClimateYear(false, 24));
    // Replaces each " 1/ 1" in the text, so the file no longer states a period starting on January
    // 1, which the expected message asks for.
    text.replace(" 1/ 1", " 6/ 1");
    ASSERT_TRUE(WriteBytes(path, text));
    CliResult r = runCli({QStringLiteral("climate"), path});
    EXPECT_EQ(r.exitCode, 1);
    // One line naming the file and the reason (Qt may add its own warnings).
    const QStringList errors = r.err.split(u'\n').filter(u"kinetra-cli:");
    ASSERT_EQ(errors.size(), 1) << r.err.toStdString();
    EXPECT_TRUE(errors[0].contains(path));
    EXPECT_TRUE(errors[0].endsWith(u"hourly values from Jan/1 to Dec/31"));

    const QString unknown = dir.filePath(QStringLiteral("weather.csv"));
    ASSERT_TRUE(WriteBytes(unknown, "1,2\n"));
    r = runCli({QStringLiteral("climate"), unknown});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(unknown + QStringLiteral(": The type of the selected climate file")))
        << r.err.toStdString();

    EXPECT_EQ(runCli({QStringLiteral("climate")}).exitCode, 2);
    // The file is the damaged one, which alone would give exit code 1. Exit code 2 shows that the
    // wrong word decides.
    EXPECT_EQ(runCli({QStringLiteral("climate"), path, QStringLiteral("--records"),
                      QStringLiteral("many")})
                  .exitCode,
              2);
    EXPECT_EQ(runCli({QStringLiteral("climate"), path, QStringLiteral("--tilt")}).exitCode, 2);
}

TEST(ClimateCommand, SpecialAndDamagedFilesEndWithOneLine) { // #22
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QLatin1StringView(name)); };
    ASSERT_TRUE(WriteBytes(path("weather.epw"), EpwText(ClimateYear(false, 48))));
    // Only the first 400 bytes, a file that breaks off early.
    ASSERT_TRUE(WriteBytes(path("header.epw"), EpwText(ClimateYear(false, 48)).left(400)));
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here.
    MakeFifo(path("fifo.epw"));
    // The device never reaches an end, so reading until the end of the file would not finish. The
    // link gives it the name of a climate file, once for each of two file types.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zero.epw")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zero.tbc")));
    // A link to a regular file must still be read, so refusing all links would fail this test.
    ASSERT_TRUE(QFile::link(path("weather.epw"), path("link.epw")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.epw")));

    const CliRun linked = RunKinetraCli({QStringLiteral("climate"), path("link.epw"),
                                         QStringLiteral("--records"), QStringLiteral("2")});
    EXPECT_EQ(linked.exitCode, 0) << linked.err.toStdString();
    for (const char* name : {"fifo.epw", "zero.epw", "zero.tbc", "folder.epw", "header.epw"}) {
        SCOPED_TRACE(name);
        ExpectOneLineError(RunKinetraCli({QStringLiteral("climate"), path(name)}), path(name));
    }
}
