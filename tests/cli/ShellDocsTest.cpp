// #31: the manual pages and the shell completion the build writes from the programs' help.
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The build defines KINETRA_DOCS_DIR as a string literal, which QStringLiteral requires.
const QString kDocs = QStringLiteral(KINETRA_DOCS_DIR);

struct ProcessResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Returns the default result, with exit code -1 and empty texts, when the program cannot be
// started or runs longer than 30 s. An empty folder keeps the current working directory.
ProcessResult run(const QString& program, const QStringList& arguments,
                  const QString& folder = {}) {
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(30'000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// What bash completion offers for the words typed so far (the last one being completed).
QStringList bashOffers(const QStringList& typed, const QString& folder = {}) {
    QStringList quoted;
    // Single quotes keep an empty word as an array element and stop bash from expanding anything;
    // a word must not itself contain a single quote.
    for (const QString& word : typed)
        quoted << u'\'' + word + u'\'';
    // Sets the variables bash fills before it calls a completion function, calls the function and
    // prints its offers one per line. For kinetra-cli and su, COMP_WORDS has two entries and
    // COMP_CWORD is 1, the last index.
    const QString script = QStringLiteral("source '%1/kinetra-cli.bash'; COMP_WORDS=(%2); "
                                          "COMP_CWORD=%3; _kinetra_cli; printf '%s\\n' "
                                          "\"${COMPREPLY[@]}\"")
                               .arg(kDocs, quoted.join(u' '))
                               .arg(typed.size() - 1);
    // With no offers printf still prints one empty line, which is skipped here. Sorting makes the
    // result independent of the order of the offers and puts capitals before small letters.
    QStringList offers = run(QStringLiteral("bash"), {QStringLiteral("-c"), script}, folder)
                             .out.split(u'\n', Qt::SkipEmptyParts);
    offers.sort();
    return offers;
}

} // namespace

// An empty last word asks for everything that fits in that place, a partial one narrows the
// offers.
TEST(ShellDocs, BashCompletesCommandsOptionsWordsAndFilms) {
    const QString cli = QStringLiteral("kinetra-cli");
    EXPECT_EQ(bashOffers({cli, QStringLiteral("su")}), QStringList{QStringLiteral("summary")});
    EXPECT_EQ(bashOffers({cli, QStringLiteral("assess"), QStringLiteral("a.fid"),
                          QStringLiteral("--speed-class"), QString()}),
              (QStringList{QStringLiteral("medium-resistant"), QStringLiteral("resistant"),
                           QStringLiteral("sensitive"), QStringLiteral("very-sensitive")}));
    EXPECT_EQ(bashOffers({cli, QStringLiteral("events"), QStringLiteral("--quantity"), QString()}),
              (QStringList{QStringLiteral("humidity"), QStringLiteral("temperature"),
                           QStringLiteral("watercontent")}));
    EXPECT_EQ(bashOffers({cli, QStringLiteral("summary"), QStringLiteral("--f")}),
              (QStringList{QStringLiteral("--format")}));
    // Films by their types, and folders to look into.
    QTemporaryDir dir;
    // Empty files suffice, as the offers are expected to go by name; Roof.DAT shows that the case
    // of the suffix does not matter.
    for (const char* name : {"wall.fid", "Roof.DAT", "notes.txt", "pic.png"})
        QFile(dir.filePath(QLatin1StringView(name))).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkdir(QStringLiteral("study"));
    EXPECT_EQ(bashOffers({cli, QStringLiteral("info"), QString()}, dir.path()),
              (QStringList{QStringLiteral("Roof.DAT"), QStringLiteral("study"),
                           QStringLiteral("wall.fid")}));
    // redo takes pictures where info takes films, so pic.png is offered and wall.fid is not.
    EXPECT_EQ(bashOffers({cli, QStringLiteral("redo"), QString()}, dir.path()),
              (QStringList{QStringLiteral("pic.png"), QStringLiteral("study")}));
}

// zsh -n parses the completion without running it. When zsh is missing the test is skipped as a
// whole, the manual pages included.
TEST(ShellDocs, ZshCompletionAndManualPagesRead) {
    if (QStandardPaths::findExecutable(QStringLiteral("zsh")).isEmpty())
        GTEST_SKIP() << "zsh is not installed (scripts/setup-deps installs it)";
    const ProcessResult zsh =
        run(QStringLiteral("zsh"), {QStringLiteral("-n"), kDocs + QStringLiteral("/_kinetra-cli")});
    EXPECT_EQ(zsh.exitCode, 0) << zsh.err.toStdString();
    for (const QString& page : {QStringLiteral("kinetra.1"), QStringLiteral("kinetra-cli.1")}) {
        SCOPED_TRACE(page.toStdString());
        // -ww turns on all groff warnings, which go to standard error, so that must stay empty.
        // -P-cbou makes the terminal driver leave out escape sequences and overstriking, so words
        // can be found as plain text.
        const ProcessResult groff =
            run(QStringLiteral("groff"),
                {QStringLiteral("-man"), QStringLiteral("-Tutf8"), QStringLiteral("-P-cbou"),
                 QStringLiteral("-ww"), kDocs + QStringLiteral("/man1/") + page});
        EXPECT_EQ(groff.exitCode, 0);
        EXPECT_TRUE(groff.err.isEmpty()) << groff.err.toStdString();
        EXPECT_TRUE(groff.out.contains(QStringLiteral("SYNOPSIS"))) << groff.out.toStdString();
    }
    const ProcessResult cli =
        run(QStringLiteral("groff"),
            {QStringLiteral("-man"), QStringLiteral("-Tascii"), QStringLiteral("-P-cbou"),
             kDocs + QStringLiteral("/man1/kinetra-cli.1")});
    for (const char* command : {"summary", "assess", "render", "avi", "demo"})
        EXPECT_TRUE(cli.out.contains(QLatin1StringView(command))) << command;
}
