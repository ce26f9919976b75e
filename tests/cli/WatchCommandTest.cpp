// kinetra-cli watch and info --wait on a film that a writer on another thread is still writing.
#include "CliRun.h"
#include "QtPrinters.h"
#include "writers/FIDAppender.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

using namespace kinetra;

namespace {

// Step k of run r: every element at 20 + k + 100 r °C; step 0 the same in every run.
float temperatureOf(int run, int k) {
    return float(20 + k + (k > 0 ? 100 * run : 0));
}

FIDFilm film(int run, int count, double totalHours) {
    FIDFilm film;
    film.SetLayers({{QStringLiteral("Plaster"), 1, 2, 1200}, {QStringLiteral("Brick"), 4, 2}});
    film.StartDate = 36892; // 1 January 2001
    film.TotalHours = totalHours;
    for (int k = 0; k < count; ++k)
        film.AddStep(k, temperatureOf(run, k));
    return film;
}

std::vector<float> step(int run, int k, double totalHours) {
    return film(run, k + 1, totalHours).Steps[std::size_t(k)];
}

// kinetra-cli started in the background, its output read line by line as it comes.
class Background {
public:
    explicit Background(const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KINETRA_FILMPARAMETER_LIBRARY"),
                           QStringLiteral(KINETRA_PLUGIN_DIR));
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(KINETRA_CLI), arguments);
        m_process.waitForStarted();
    }
    ~Background() {
        if (m_process.state() != QProcess::NotRunning)
            m_process.kill();
        m_process.waitForFinished();
    }
    // Calls `line` with every line of output and the moment it was read, until the program
    // ends or `limitMs` passed; false in that case.
    bool ReadUntilEnd(const std::function<void(const QByteArray&)>& line, int limitMs) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < limitMs) {
            const bool running = m_process.state() != QProcess::NotRunning;
            if (running)
                m_process.waitForReadyRead(50);
            while (m_process.canReadLine())
                line(m_process.readLine().trimmed());
            if (!running)
                return true;
        }
        return false;
    }
    int ExitCode() {
        m_process.waitForFinished();
        return m_process.exitCode();
    }
    QString Errors() { return QString::fromUtf8(m_process.readAllStandardError()); }

private:
    QProcess m_process;
};

QJsonObject object(const QByteArray& line) {
    return QJsonDocument::fromJson(line).object();
}

class WatchCommand : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("wall.fid")); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(WatchCommand, PrintsEveryWholeStepAsItArrivesAndANewRun) { // #35
    constexpr double kTotal = 8;
    FIDAppender writer(path(), film(0, 3, kTotal));
    Background watch({QStringLiteral("watch"), path(), QStringLiteral("--element"),
                      QStringLiteral("1"), QStringLiteral("--format"), QStringLiteral("jsonl"),
                      QStringLiteral("--idle"), QStringLiteral("30")});

    QElapsedTimer clock;
    clock.start();
    std::mutex mutex;
    std::map<std::pair<int, int>, qint64> whole; // (run, step): when it was whole
    const auto wrote = [&](int run, int first, int last) {
        const std::lock_guard lock(mutex);
        for (int k = first; k <= last; ++k)
            whole.emplace(std::pair{run, k}, clock.elapsed());
    };
    std::thread thread([&] {
        QThread::msleep(800); // the program is up and printed what the film held
        for (int k = 3; k < 6; ++k) {
            writer.Append(step(0, k, kTotal));
            wrote(0, k, k);
            QThread::msleep(150);
        }
        writer.AppendPart(step(0, 6, kTotal), 50);
        QThread::msleep(500);
        writer.CompletePart();
        wrote(0, 6, 6);
        // Step 6 is read before the next run replaces it, on a busy machine too.
        QThread::msleep(1200);
        writer.Restart(film(1, 2, kTotal));
        wrote(1, 0, 1);
        for (int k = 2; k <= int(kTotal); ++k) {
            QThread::msleep(150);
            writer.Append(step(1, k, kTotal));
            wrote(1, k, k);
        }
    });

    int run = 0;
    std::vector<std::pair<int, int>> seen;
    std::vector<qint64> arrived;
    QJsonObject end;
    std::vector<float> temperatures;
    const bool ended = watch.ReadUntilEnd(
        [&](const QByteArray& line) {
            const QJsonObject record = object(line);
            if (record.contains(u"Restarted")) {
                ++run;
            } else if (record.contains(u"End")) {
                end = record;
            } else {
                seen.emplace_back(run, record[u"Step"].toInt());
                arrived.push_back(clock.elapsed());
                temperatures.push_back(float(record[u"Temperature"].toDouble()));
                EXPECT_EQ(record[u"Element"].toInt(), 1);
                EXPECT_EQ(record[u"Hours"].toDouble(), record[u"Step"].toDouble());
            }
        },
        60'000);
    thread.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(watch.ExitCode(), 0) << watch.Errors().toStdString();

    // What the film held at the start, the steps of run 0 as they came, then run 1 from its
    // first step, ending when the film holds the hours it states.
    std::vector<std::pair<int, int>> expected;
    for (int k = 0; k < 7; ++k)
        expected.emplace_back(0, k);
    for (int k = 0; k <= int(kTotal); ++k)
        expected.emplace_back(1, k);
    ASSERT_EQ(seen, expected);
    qint64 slowest = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const auto [r, k] = seen[i];
        SCOPED_TRACE(testing::Message() << "run " << r << " step " << k);
        EXPECT_EQ(temperatures[i], temperatureOf(r, k));
        const auto written = whole.find(seen[i]);
        if (written == whole.end())
            continue; // held at the start
        // Never before the step was whole (the half step waits for its rest).
        EXPECT_GE(arrived[i], written->second);
        slowest = std::max(slowest, arrived[i] - written->second);
    }
    // Within 1.5 s of the write; reported, and held to twice that on a busy machine.
    RecordProperty("SlowestDeliveryMs", int(slowest));
    std::printf("slowest delivery %lld ms\n", (long long)slowest);
    EXPECT_LE(slowest, 3000);
    EXPECT_EQ(end[u"End"].toString(), QStringLiteral("complete"));
    EXPECT_EQ(end[u"Steps"].toInt(), int(kTotal) + 1);
    EXPECT_EQ(end[u"Restarts"].toInt(), 1);
}

TEST_F(WatchCommand, QuietWatchAndInfoWaitEndWithTheFilm) { // #35
    constexpr double kTotal = 6;
    FIDAppender writer(path(), film(0, 2, kTotal));
    Background info(
        {QStringLiteral("info"), path(), QStringLiteral("--wait"), QStringLiteral("--json")});
    Background quiet({QStringLiteral("watch"), path(), QStringLiteral("-q"),
                      QStringLiteral("--format"), QStringLiteral("jsonl")});
    std::thread thread([&] {
        for (int k = 2; k <= int(kTotal); ++k) {
            QThread::msleep(150);
            writer.Append(step(0, k, kTotal));
        }
    });
    std::vector<QByteArray> infoLines;
    std::vector<QByteArray> quietLines;
    const auto keep = [](std::vector<QByteArray>& lines) {
        return [&lines](const QByteArray& line) { lines.push_back(line); };
    };
    EXPECT_TRUE(info.ReadUntilEnd(keep(infoLines), 60'000));
    EXPECT_TRUE(quiet.ReadUntilEnd(keep(quietLines), 60'000));
    thread.join();
    EXPECT_EQ(info.ExitCode(), 0) << info.Errors().toStdString();
    ASSERT_EQ(infoLines.size(), 1u);
    // The film as it is once complete.
    EXPECT_EQ(object(infoLines[0])[u"LastStep"].toInt(), int(kTotal));
    EXPECT_EQ(object(infoLines[0])[u"HeldHours"].toDouble(), kTotal);
    ASSERT_EQ(quietLines.size(), 1u);
    const QJsonObject end = object(quietLines[0]);
    EXPECT_EQ(end[u"End"].toString(), QStringLiteral("complete"));
    EXPECT_EQ(end[u"Steps"].toInt(), int(kTotal) + 1);
    EXPECT_EQ(end[u"HeldHours"].toDouble(), kTotal);
}

TEST_F(WatchCommand, AFilmThatStopsGrowingEndsTheWaitAfterTheIdleTime) { // #35
    FIDAppender writer(path(), film(0, 3, 100));
    const CliRun watch = RunKinetraCli({QStringLiteral("watch"), path(), QStringLiteral("--idle"),
                                        QStringLiteral("1"), QStringLiteral("-q")});
    EXPECT_EQ(watch.exitCode, 0) << watch.err.toStdString();
    EXPECT_EQ(watch.out, QByteArray("no new step for 1 s: 3 steps, 2 of 100 hours\n"));
    // A film that states its hours and does not reach them fails the wait.
    const CliRun info = RunKinetraCli({QStringLiteral("info"), path(), QStringLiteral("--wait"),
                                       QStringLiteral("--idle"), QStringLiteral("1")});
    ExpectOneLineError(info, path());
    EXPECT_TRUE(info.err.contains(QStringLiteral("holds 2 of 100 hours")))
        << info.err.toStdString();
}
