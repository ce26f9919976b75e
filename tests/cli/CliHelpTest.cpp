// kinetra-cli --help and kinetra-cli COMMAND --help: every option of every command is described.
#include "QtPrinters.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The defaults are what a run that did not finish returns: exit code -1 and no text.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

CliRun runCli(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(KINETRA_CLI), arguments);
    CliRun run;
    // False after 60 seconds, and also when the program could not be started. The early return
    // keeps exit code -1, which no test here expects, so either case fails the test.
    if (!process.waitForFinished(60'000))
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The commands listed under "Commands:", each with its usage: "  NAME ARGUMENTS".
std::vector<std::pair<QString, QString>> listedCommands(const QString& help) {
    std::vector<std::pair<QString, QString>> commands;
    const QStringList lines = help.split(u'\n');
    // Only a line that is exactly "Commands:" counts. Without it the index is -1, the loop below
    // does not run and the list stays empty.
    const qsizetype start = lines.indexOf(QStringLiteral("Commands:"));
    static const QRegularExpression usageLine(QStringLiteral("^  ([a-z][a-z-]*) (.*)$"));
    // The list ends at the first empty line, so text after it is not mistaken for a command.
    for (qsizetype i = start + 1; start >= 0 && i < lines.size() && !lines[i].isEmpty(); ++i) {
        const QRegularExpressionMatch match = usageLine.match(lines[i]);
        if (match.hasMatch())
            commands.emplace_back(match.captured(1), match.captured(2));
    }
    return commands;
}

// The options of a usage ("--step", "-o") and its leading argument ("FILM").
QStringList usageWords(const QString& usage) {
    QStringList words;
    // An option must follow the start, a space, a bracket or a bar, so a hyphen inside a word does
    // not begin one. "FILM [--step K|--date D] -o FILE" gives --step, --date and -o.
    static const QRegularExpression option(QStringLiteral("(?:^|[\\s\\[(|])(--?[a-z][a-z-]*)"));
    for (const QRegularExpressionMatch& m : option.globalMatch(usage))
        words << m.captured(1);
    // Takes capitals at the very start only. "FILM..." gives FILM, while an argument after an
    // option, such as the K of --step, is left out.
    static const QRegularExpression argument(QStringLiteral("^([A-Z][A-Z]*)\\b"));
    const QRegularExpressionMatch first = argument.match(usage);
    if (first.hasMatch())
        words << first.captured(1);
    return words;
}

// The first word of each described option line: "  --step K   the step ...".
QStringList describedWords(const QString& help) {
    QStringList words;
    // An option may have one argument word, and at least two spaces must come before the
    // description. This gap separates the words from the prose.
    static const QRegularExpression line(QStringLiteral("^  (\\S+)( \\S+)?\\s{2,}\\S"),
                                         QRegularExpression::MultilineOption);
    // "FILM..." (one or more films) is the argument FILM.
    for (const QRegularExpressionMatch& m : line.globalMatch(help))
        words << m.captured(1).remove(QStringLiteral("..."));
    return words;
}

} // namespace

TEST(CliHelp, ListsEveryCommandWithItsOptions) { // #12
    const CliRun run = runCli({QStringLiteral("--help")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("usage: kinetra-cli"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("--version")));
    const auto commands = listedCommands(run.out);
    QStringList names;
    for (const auto& [name, usage] : commands)
        names << name;
    // A sample of the commands, not the full list, so adding a command does not break this test.
    for (const char* expected : {"climate", "demo", "info", "render", "values"})
        EXPECT_TRUE(names.contains(QLatin1StringView(expected))) << expected;
    EXPECT_EQ(runCli({QStringLiteral("-h")}).out, run.out);
}

TEST(CliHelp, EachCommandDescribesEveryOptionOfItsUsage) { // #12
    // The commands come from the program's own list, so a new command is checked without a change
    // here.
    const auto commands = listedCommands(runCli({QStringLiteral("--help")}).out);
    // With an empty list the loop would check nothing and the test would pass.
    ASSERT_FALSE(commands.empty());
    for (const auto& [name, usage] : commands) {
        SCOPED_TRACE(name.toStdString());
        // --help anywhere after the command, even among other arguments, only prints the help.
        const CliRun run = runCli({name, QStringLiteral("some.fid"), QStringLiteral("--help")});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The usage must be the same in the general list and in the command's own help. Giving
        // both values to one arg() call keeps a percent sign in them from being taken as a
        // placeholder.
        EXPECT_TRUE(
            run.out.startsWith(QStringLiteral("usage: kinetra-cli %1 %2\n").arg(name, usage)))
            << run.out.toStdString();
        // Compared in both directions: each word of the usage needs a line in the help, and each
        // described word must occur in the usage.
        const QStringList described = describedWords(run.out);
        for (const QString& word : usageWords(usage))
            EXPECT_TRUE(described.contains(word))
                << "\"" << word.toStdString() << "\" of the usage has no line in the help:\n"
                << run.out.toStdString();
        // Nothing described that the usage does not have.
        for (const QString& word : described)
            EXPECT_TRUE(usage.contains(word)) << word.toStdString();
        EXPECT_EQ(runCli({name, QStringLiteral("-h")}).out, run.out);
    }
}

TEST(CliHelp, UsageErrorsPointToTheHelp) {
    const CliRun run = runCli({QStringLiteral("render")});
    EXPECT_EQ(run.exitCode, 2);
    // One line that names the command's help (#31).
    EXPECT_EQ(run.err, QStringLiteral("kinetra-cli: render: no film given; see \"kinetra-cli "
                                      "render --help\"\n"));
    // An unknown command stays a usage error, even when help is asked for.
    EXPECT_EQ(runCli({QStringLiteral("nonsense"), QStringLiteral("--help")}).exitCode, 2);
}
