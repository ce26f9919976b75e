/*
 * Splits a listener line into command number and path: "#3:a.flm" gives NewData with "a.flm", and
 * "#0:" is accepted with an empty path.
 */
#include "app/TCPCommand.h"

namespace kinetra {

namespace {

constexpr qsizetype kMaxPathLength = 1000;

} // namespace

std::optional<TTCPCommand> ParseTCPCommand(const QString& line) {
    if (line.size() <= 2 || line[0] != u'#' || line[2] != u':')
        return std::nullopt;
    const char16_t digit = line[1].unicode();
    if (digit < u'0' || digit > u'3')
        return std::nullopt;
    TTCPCommand command;
    command.Number = TTCPCommand::Kind(digit - u'0');
    command.Path = line.mid(3, kMaxPathLength);
    return command;
}

} // namespace kinetra
