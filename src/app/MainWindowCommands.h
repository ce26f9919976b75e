#pragma once

#include "app/TCPServer.h"

namespace kinetra {

class TFormMainKinetra;

// The listener's commands (ParseTCPCommand) on the main window, which must outlive the listener:
// OpenFilm, CloseFilm (reply "OK"; without a case identifier it finds no window), closing the
// window, and "newdata" (3, reply "OK"): every film open from the path takes in what was written.
// All without a case identifier. Other lines do nothing and get an empty reply.
TTCPServer::CommandHandler MainWindowCommands(TFormMainKinetra& window);

} // namespace kinetra
