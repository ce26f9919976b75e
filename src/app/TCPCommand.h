#pragma once

#include "app/TCPServer.h"

#include <QString>

#include <optional>

namespace kinetra {

class TFormMainKinetra;

// One command of the listener's line "#<digit>:<path>".
struct TTCPCommand {
    enum Kind { Open = 0, Close = 1, Quit = 2, NewData = 3 };
    Kind Number = Open;
    QString Path; // as sent, at most 1000 characters
};

// Empty for a line shorter than 3 characters, without "#" first and ":" third, or whose digit is
// not 0 to 3.
std::optional<TTCPCommand> ParseTCPCommand(const QString& line);

// The listener's commands on the main window, which must outlive the listener: OpenFilm, CloseFilm
// (reply "OK"; without a case identifier it finds no window), closing the window, and "newdata"
// (3, reply "OK"): every film open from the path takes in what was written. All without a case
// identifier. Other lines do nothing and get an empty reply.
TTCPServer::CommandHandler MainWindowCommands(TFormMainKinetra& window);

} // namespace kinetra
