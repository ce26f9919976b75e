#pragma once

#include <QString>

#include <optional>

namespace kinetra {

// One command of the listener's line "#<digit>:<path>".
struct TTCPCommand {
    enum Kind { Open = 0, Close = 1, Quit = 2, NewData = 3 };
    Kind Number = Open;
    QString Path; // as sent, at most 1000 characters
};

// Empty for a line shorter than 3 characters, without "#" first and ":" third, or whose digit is
// not 0 to 3.
std::optional<TTCPCommand> ParseTCPCommand(const QString& line);

} // namespace kinetra
