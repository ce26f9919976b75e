#pragma once

#include <QString>
#include <QStringList>

namespace kinetra {

// One parsed command line.
struct TInstruction {
    enum TAction : quint8 { None = 0, Open = 1, NewData = 2, Closed = 3 };
    QString FileName;
    QString CaseID;
    TAction Action = None;
};

// A token is a switch only when it is "/NOMUTEX" or begins with "/CaseID=" or "/Action="
// (without regard to case): every absolute path begins with "/" here, so anything else names a
// film file.
bool IsSwitch(const QString& token);
bool IsNoMutexSwitch(const QString& token);

// Fills `instruction` from tokens: the first film file name (unless one is already set), the first
// case switch's value and the first action switch's value. Without a file name, Open becomes None.
void ParseInstruction(const QStringList& tokens, TInstruction& instruction);

// Parses a command line forwarded by a second start: a quoted first parameter, then the further
// parameters separated by blanks.
TInstruction ParseForwardedCommandLine(const QString& text);

} // namespace kinetra
