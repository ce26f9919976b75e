#pragma once

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QCoreApplication;

namespace kinetra {

// A failure of a job: exit code 1, the text (naming the file and the reason) on stderr.
class CliError : public std::runtime_error {
public:
    explicit CliError(const QString& text)
        : std::runtime_error(text.toStdString()) {}
};

// Wrong words on the command line: exit code 2, the text and a pointer to the help on stderr.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& text)
        : std::runtime_error(text.toStdString()) {}
};

// One argument or option of a subcommand as its help lists it: `name` as the usage writes it
// ("FILM", "--step K", "-o OUT"), `text` what it does, `choices` the words its value takes
// (completion offers them; empty: any value).
struct CliOption {
    QString name;
    QString text;
    QStringList choices = {};

    // "--step" of "--step K"; empty for an argument ("FILM").
    QString Word() const;
    // The value's placeholder ("K" of "--step K"); empty for a flag.
    QString Placeholder() const;
};

// The help line of the FILM argument, the same for every command that opens a film.
CliOption FilmArgumentHelp();
// The help line of --absolute-years, the same for every command that takes or shows dates.
CliOption AbsoluteYearsHelp();

class TCliArguments;

// One subcommand of kinetra-cli. Each lives in a file of its own and registers itself with a
// static CliCommandRegistration. `kinetra-cli NAME --help` prints the usage, the summary and
// every option; each argument and option of `usage` needs its entry in `options` (a test checks),
// and the command line is read against `options` before `run` is called.
struct CliCommand {
    QString name;
    QString usage; // the arguments after the name, for the usage text
    std::function<int(const TCliArguments& arguments)> run;
    QString summary; // what the command does, one or two sentences
    std::vector<CliOption> options;
};

struct CliCommandRegistration {
    explicit CliCommandRegistration(CliCommand command);
};

// Options every command takes: -q/--quiet, -v/--verbose, -h/--help.
const std::vector<CliOption>& CommonCliOptions();

// The words of a command line after the command's name, read against the command's options:
// "--" ends the options, "--name=value" is "--name value", "--output" is "-o".
class TCliArguments {
public:
    // UsageError for an option the command does not have (naming the nearest one it has) or
    // one without its value.
    TCliArguments(const CliCommand& command, const QStringList& words);

    const QString& Command() const { return m_command; }
    const QStringList& Positional() const { return m_positional; }
    bool Has(const QString& option) const;
    // The value of the option's last occurrence.
    std::optional<QString> Value(const QString& option) const;
    // The single positional argument; UsageError naming `what` when there is none or several.
    QString Single(const QString& what) const;

private:
    QString m_command;
    QStringList m_positional;
    std::vector<std::pair<QString, QString>> m_options; // word and value (empty for a flag)
};

// How much a job tells on stderr besides errors: quiet (nothing), normal (progress on a
// terminal), verbose (progress and timings).
enum class CliVerbosity { Quiet, Normal, Verbose };
CliVerbosity CurrentCliVerbosity();

// The registered commands, by name.
const std::vector<const CliCommand*> CliCommands();

// Loads the modules that hold the commands of drawing and video, so that CliCommands lists all
// of them. UsageError-free: a module that cannot be loaded is reported by CliError.
void LoadAllCliModules();

// The application object a command runs in; a module whose commands draw replaces the maker with
// one that makes a QGuiApplication.
using CliApplicationMaker = std::unique_ptr<QCoreApplication> (*)(int& argc, char** argv);
void SetCliApplicationMaker(CliApplicationMaker maker);

// The text of `kinetra-cli --help` and of `kinetra-cli COMMAND --help`.
QString CliProgramHelp();
QString CliCommandHelp(const CliCommand& command);

// The nearest of `candidates` to `word` when it is close enough to be a typing error.
std::optional<QString> NearestWord(const QString& word, const QStringList& candidates);

int RunCli(int argc, char** argv);

} // namespace kinetra
