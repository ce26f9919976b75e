#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kinetra {

struct CliRun {
    int exitCode = -1; // -1: crashed, or killed after 30 s
    QByteArray out;
    QString err;
};

// Runs the built kinetra-cli with our film-parameter library and without $XDG_RUNTIME_DIR.
CliRun RunKinetraCli(const QStringList& arguments);

// Exit code 1 and exactly one line on stderr, naming `named`.
void ExpectOneLineError(const CliRun& run, const QString& named);

void MakeFifo(const QString& path);

} // namespace kinetra
