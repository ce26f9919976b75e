/*
 * Runs the command-line program in a controlled environment and hands back its exit code and
 * output, with helpers to check a one-line error and to make a FIFO for tests of special files.
 */
#include "CliRun.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kinetra {

CliRun RunKinetraCli(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KINETRA_FILMPARAMETER_LIBRARY"),
                       QStringLiteral(KINETRA_PLUGIN_DIR));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KINETRA_CLI), arguments);
    if (!process.waitForFinished(30'000))
        process.kill();
    // A killed process still has to be waited for. Its exit status is then no normal exit, which
    // the return below turns into -1.
    process.waitForFinished();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

void ExpectOneLineError(const CliRun& run, const QString& named) {
    EXPECT_EQ(run.exitCode, 1);
    // One line feed in all, and that at the end, means exactly one complete line.
    EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.endsWith(u'\n'));
    EXPECT_TRUE(run.err.contains(named)) << run.err.toStdString();
}

void MakeFifo(const QString& path) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

} // namespace kinetra
