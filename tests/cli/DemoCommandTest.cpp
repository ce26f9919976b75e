/*
 * Runs the command-line program as a child process and checks its demo command from outside, by
 * its exit code, by what it prints and by the files it leaves. After a good run the films are
 * opened in the test itself and stepped through, so a printed path alone does not count as
 * success. The film-parameter library has to be loaded in the test's own process before the
 * exported films are opened. The second test prepares places the command must refuse and checks
 * that nothing was added to them.
 */
#include "QtPrinters.h"

#include "common/FilmCalendar.h"
#include "film/FilmDataSource.h"
#include "film/FilmDataSourceFactory.h"
#include "film/FilmParameterLibrary.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;

namespace {

// The -1 stays when the program cannot be started or does not end within 120 seconds, so such a
// run matches none of the codes 0, 1 and 2 the tests expect.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

CliRun runCli(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(KINETRA_CLI), arguments);
    CliRun run;
    if (!process.waitForFinished(120'000))
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// ASSERT_TRUE leaves only this helper, at the first bad slot; the calling test goes on to its next
// check.
void expectFinite(const TFilmDataSource& film, const QString& name) {
    for (size_t j = 0; j < film.Values.size(); ++j)
        ASSERT_TRUE(std::isfinite(film.Values[j])) << name.toStdString() << " slot " << j;
}

} // namespace

TEST(DemoCommand, WritesFilmsThatOpenAndPlay) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString dir = temp.filePath(QStringLiteral("demo films")); // made by the command
    // A stale film of the demo's own name is replaced.
    ASSERT_TRUE(QDir().mkpath(dir));
    QFile stale(QDir(dir).filePath(QStringLiteral("Demo Convergence.fid")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // Five bytes that are no film: were they left in place, the checks on Demo Convergence.fid
    // below would fail.
    stale.write("stale");
    stale.close();

    const CliRun run = runCli({QStringLiteral("demo"), dir});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The film exports need the film-parameter library: found in build/lib, beside build/bin.
    ASSERT_TRUE(LoadFilmParameterLibrary(QString()));

    struct Expected {
        QString path; // opened by this path
        int lastStep;
        int minimumElements;
        int convergenceStep; // -1: none
    };
    // The steps are one hour long, so 17520 is two years of 365 days, 8760 one year, 2160 ninety
    // days and 168 a week.
    const Expected films[] = {
        {QStringLiteral("Demo Wall.fid"), 17520, 100, -1},
        {QStringLiteral("Demo Convergence.fid"), 48, 100, 12},
        {QStringLiteral("Demo Membrane Roof/Pointte1.dat"), 8760, 15, -1},
        {QStringLiteral("Demo Wall.fex"), 2160, 100, -1},
        {QStringLiteral("Demo Export.tmp"), 168, 100, -1},
    };
    for (const Expected& e : films) {
        SCOPED_TRACE(e.path.toStdString());
        const QString path = QDir(dir).filePath(e.path);
        EXPECT_TRUE(run.out.contains(QDir::toNativeSeparators(path))) << run.out.toStdString();
        std::unique_ptr<TFilmDataSource> film = CreateFilmDataSource(nullptr, path);
        ASSERT_TRUE(film && film->Valid);
        EXPECT_EQ(film->LastStep, e.lastStep);
        EXPECT_GE(film->ElementCount, e.minimumElements);
        EXPECT_GE(film->LayerCount, 4);
        EXPECT_EQ(film->TimeStep, 1.0f);
        // Steps 0 to 14 reach past step 12, the one with convergence information in one film, so
        // the loop also sees the flag go off again. The shortest film has 48 steps, so Next()
        // stays inside it.
        for (int step = 0; step <= 14; ++step) {
            EXPECT_EQ(film->Values[kSlotTime], float(step));
            expectFinite(*film, e.path);
            EXPECT_EQ(film->HasConvergenceInfo(), step == e.convergenceStep) << "step " << step;
            film->Next();
        }
    }

    // In the cold spell of the second winter the facade freezes.
    std::unique_ptr<TFilmDataSource> wall =
        CreateFilmDataSource(nullptr, QDir(dir).filePath(QStringLiteral("Demo Wall.fid")));
    ASSERT_TRUE(wall->SeekDate(EncodeDate({2003, 1, 23, 6, 0, 0, 0})));
    EXPECT_LT(wall->Values[kFilmHeaderSlots], 0);
    EXPECT_TRUE(wall->FirstElementBelowZero());
    // Both wall films find the sensors' data beside them.
    EXPECT_TRUE(QFile::exists(QDir(dir).filePath(QStringLiteral("Demo Wall.measured.csv"))));
}

TEST(DemoCommand, RefusesToReplaceWhatIsNotItsOwnAndChecksItsArguments) {
    // Something of another kind where a film goes: nothing is written at all.
    struct Obstacle {
        QString name;
        bool folder;
    };
    for (const Obstacle& o : {Obstacle{QStringLiteral("Demo Wall.fid"), true},
                              Obstacle{QStringLiteral("Demo Membrane Roof"), false}}) {
        SCOPED_TRACE(o.name.toStdString());
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        if (o.folder) {
            ASSERT_TRUE(QDir(temp.path()).mkdir(o.name));
        } else {
            QFile file(temp.filePath(o.name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const CliRun run = runCli({QStringLiteral("demo"), temp.path()});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(o.name)) << run.err.toStdString();
        // One line of ours (Qt may add warnings of its own).
        EXPECT_EQ(run.err.count(QStringLiteral("kinetra-cli:")), 1) << run.err.toStdString();
        // Comparing the whole listing shows that no other film was written before the obstacle was
        // met.
        EXPECT_EQ(QDir(temp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                  QStringList{o.name});
    }

    // A file where the folder would go.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString file = temp.filePath(QStringLiteral("plain"));
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const CliRun run = runCli({QStringLiteral("demo"), file});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("plain"))) << run.err.toStdString();

    // Code 2 stands for a wrong number of arguments, here none and two folders. The refusals
    // above, where the words were right but the disk was not, give 1.
    EXPECT_EQ(runCli({QStringLiteral("demo")}).exitCode, 2);
    EXPECT_EQ(runCli({QStringLiteral("demo"), temp.path(), temp.path()}).exitCode, 2);
}
