#include "app/TCPCommand.h"

#include "app/MainWindow.h"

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

TTCPServer::CommandHandler MainWindowCommands(TFormMainKinetra& window) {
    return [&window](int, const QString& line, QString& reply) {
        const std::optional<TTCPCommand> command = ParseTCPCommand(line);
        if (!command)
            return;
        switch (command->Number) {
        case TTCPCommand::Open:
            window.OpenFilm(command->Path, {});
            break;
        case TTCPCommand::Close:
            window.CloseFilm(command->Path, {});
            reply = QStringLiteral("OK");
            break;
        case TTCPCommand::Quit:
            window.close();
            break;
        case TTCPCommand::NewData:
            window.RefreshFilm(command->Path, {});
            reply = QStringLiteral("OK");
            break;
        }
    };
}

} // namespace kinetra
