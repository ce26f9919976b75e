#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace kinetra::test {

// One run of the built kinetra-cli on films: exit code, stdout as bytes, stderr as text.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

inline CliRun runCli(const QStringList& arguments) {
    QProcess process;
    // A zone with daylight saving: film dates know none, so no hour may be refused.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KINETRA_CLI), arguments);
    process.waitForFinished(30'000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

// The JSON object a successful run printed; a failure when it failed or printed none.
inline QJsonObject json(const CliRun& run) {
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError)
        << run.out.toStdString() << run.err.toStdString();
    return document.object();
}

} // namespace kinetra::test
