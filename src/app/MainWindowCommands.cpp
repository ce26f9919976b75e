/*
 * Maps a parsed listener line to one call on the main window, with the path as the only argument
 * taken from the line; the handler keeps no state of its own.
 */
#include "app/MainWindowCommands.h"

#include "app/MainWindow.h"
#include "app/TCPCommand.h"

namespace kinetra {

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
            // CloseFilm returns nothing, so this answer confirms the call and not a closed window.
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
