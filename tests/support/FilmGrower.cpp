// kinetra-film-grower SOURCE.fid TARGET.fid [START_STEPS] [MS_PER_STEP]
// Writes a finished FID film again as a running simulation writes it: the header and the first
// START_STEPS records, then one record every MS_PER_STEP milliseconds, each in two halves a
// moment apart, so that a viewer or `kinetra-cli watch` can be tried on a growing film.
#include "film/Reader1D.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>
#include <exception>

using namespace kinetra;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        std::fputs("usage: kinetra-film-grower SOURCE.fid TARGET.fid [START_STEPS] [MS_PER_STEP]\n",
                   stderr);
        return 2;
    }
    const int startSteps = arguments.value(3, QStringLiteral("10")).toInt();
    const int pauseMs = arguments.value(4, QStringLiteral("200")).toInt();
    std::int64_t first = 0;
    std::int64_t recordSize = 0;
    std::int64_t records = 0;
    try {
        TReader1D reader(arguments[1]);
        first = reader.FirstRecordOffset();
        recordSize = reader.RecordSize();
        records = reader.RecordCount();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kinetra-film-grower: %s\n", e.what());
        return 1;
    }
    QFile source(arguments[1]);
    QFile target(arguments[2]);
    if (!source.open(QIODevice::ReadOnly) ||
        !target.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        std::fputs("kinetra-film-grower: cannot open the films\n", stderr);
        return 1;
    }
    target.write(source.read(first + std::min<std::int64_t>(startSteps, records) * recordSize));
    for (std::int64_t k = startSteps; k < records; ++k) {
        QThread::msleep(pauseMs);
        const QByteArray record = source.read(recordSize);
        target.write(record.left(recordSize / 2));
        QThread::msleep(pauseMs / 4);
        target.write(record.mid(recordSize / 2));
    }
    return 0;
}
