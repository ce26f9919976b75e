#pragma once

#include <QStringList>

#include <functional>
#include <stdexcept>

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

// One subcommand of kinetra-cli. Each lives in a file of its own and registers itself with a
// static CliCommandRegistration.
struct CliCommand {
    QString name;
    QString usage; // the arguments after the name, for the usage text
    std::function<int(const QStringList& arguments)> run;
};

struct CliCommandRegistration {
    explicit CliCommandRegistration(CliCommand command);
};

int RunCli(int argc, char** argv);

} // namespace kinetra
