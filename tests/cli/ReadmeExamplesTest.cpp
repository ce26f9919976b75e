// #31: every example of the README runs as it stands on the demo films: each ```sh block with
// bash and each ```python block with python3, in README order, in one folder, with the built
// kinetra-cli on the PATH and the built Python module on PYTHONPATH. Blocks of other kinds
// (```text: setting up, installing) are not run.
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Example {
    QString language;
    QString code;
    int line = 0; // of the opening fence, 1-based
};

std::vector<Example> readmeExamples() {
    QFile file(QStringLiteral(KINETRA_README));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<Example> examples;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(QStringLiteral("```")) || lines[i].size() == 3)
            continue;
        Example example{lines[i].mid(3).trimmed(), {}, int(i) + 1};
        for (++i; i < lines.size() && lines[i] != QStringLiteral("```"); ++i)
            example.code += lines[i] + u'\n';
        if (example.language == u"sh" || example.language == u"python")
            examples.push_back(example);
    }
    return examples;
}

// The Python that has pandas: Debian's (where scripts/setup-deps installs python3-pandas) or the
// first on the PATH.
QString pythonWithPandas() {
    for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import pandas")});
        if (probe.waitForFinished(60'000) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            return python;
    }
    return {};
}

} // namespace

TEST(ReadmeExamples, RunOnTheDemoFilms) {
    const std::vector<Example> examples = readmeExamples();
    ASSERT_GE(examples.size(), 5u) << KINETRA_README;
    const QString python = pythonWithPandas();
    ASSERT_FALSE(python.isEmpty()) << "no Python with pandas (scripts/setup-deps installs it)";
    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"),
                       QFileInfo(QStringLiteral(KINETRA_CLI)).absolutePath() + u':' +
                           environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("KINETRA_FILMPARAMETER_LIBRARY"),
                       QStringLiteral(KINETRA_PLUGIN_DIR));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("MPLBACKEND"), QStringLiteral("Agg"));
    if (!QStringLiteral(KINETRA_PYTHON_DIR).isEmpty())
        environment.insert(QStringLiteral("PYTHONPATH"), QStringLiteral(KINETRA_PYTHON_DIR));
    for (const Example& example : examples) {
        SCOPED_TRACE(QStringLiteral("README.md:%1").arg(example.line).toStdString());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.path());
        if (example.language == u"sh")
            process.start(QStringLiteral("bash"),
                          {QStringLiteral("-e"), QStringLiteral("-o"), QStringLiteral("pipefail"),
                           QStringLiteral("-c"), example.code});
        else
            process.start(python, {QStringLiteral("-c"), example.code});
        ASSERT_TRUE(process.waitForFinished(600'000)) << example.code.toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << example.code.toStdString() << "\n"
                                         << process.readAllStandardError().toStdString();
    }
    // The study's table: four walls, both sides of their four layer boundaries.
    QFile table(QDir(dir.path()).filePath(QStringLiteral("study.csv")));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    EXPECT_EQ(table.readAll().count('\n'), 1 + 4 * 8);
}
