#pragma once

#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace kinetra {

// A failure of a job: exit code 1, the text (naming the file and the reason) on stderr.
class CliError : public std::runtime_error {
public:
    explicit CliError(const QString& text)
        : std::runtime_error(text.toStdString()) {}
};

// Wrong words on the command line: exit code 2, the text and the usage on stderr.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& text)
        : std::runtime_error(text.toStdString()) {}
};

// One argument or option of a subcommand as its help lists it: `name` as the usage writes it
// ("FILM", "--step K", "-o OUT"), `text` what it does.
struct CliOption {
    QString name;
    QString text;
};

// The help line of the FILM argument, the same for every command that opens a film.
CliOption FilmArgumentHelp();

// One subcommand of kinetra-cli. Each lives in a file of its own and registers itself with a
// static CliCommandRegistration. `kinetra-cli NAME --help` prints the usage, the summary and
// every option; each argument and option of `usage` needs its entry in `options` (a test checks).
struct CliCommand {
    QString name;
    QString usage; // the arguments after the name, for the usage text
    std::function<int(const QStringList& arguments)> run;
    QString summary; // what the command does, one or two sentences
    std::vector<CliOption> options;
};

struct CliCommandRegistration {
    explicit CliCommandRegistration(CliCommand command);
};

int RunCli(int argc, char** argv);

} // namespace kinetra
