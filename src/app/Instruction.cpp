/*
 * Turns command-line tokens, or one line of text forwarded by a second start, into a TInstruction.
 * ParseForwardedCommandLine only splits the text; ParseInstruction then picks out the film name,
 * the case and the action, so both ways in follow the same rules.
 */
#include "app/Instruction.h"

namespace kinetra {

namespace {

const QString kCaseSwitch = QStringLiteral("/CaseID=");
const QString kActionSwitch = QStringLiteral("/Action=");
constexpr qsizetype kMaxForwardedRest = 1000;

QString switchValue(const QStringList& tokens, const QString& name) {
    for (const QString& token : tokens)
        if (token.startsWith(name, Qt::CaseInsensitive))
            return token.mid(name.size());
    return {};
}

TInstruction::TAction actionOf(const QString& value) {
    const QString lower = value.toLower();
    if (lower == u"newdata")
        return TInstruction::NewData;
    if (lower == u"closed")
        return TInstruction::Closed;
    return TInstruction::Open;
}

} // namespace

bool IsNoMutexSwitch(const QString& token) {
    return token.toUpper() == u"/NOMUTEX";
}

bool IsSwitch(const QString& token) {
    return IsNoMutexSwitch(token) || token.startsWith(kCaseSwitch, Qt::CaseInsensitive) ||
           token.startsWith(kActionSwitch, Qt::CaseInsensitive);
}

void ParseInstruction(const QStringList& tokens, TInstruction& instruction) {
    instruction.Action = TInstruction::Open;
    instruction.CaseID.clear();
    for (const QString& token : tokens) {
        // A name the caller has already set stays. Empty tokens, which split() yields for doubled
        // blanks, are passed over.
        if (!token.isEmpty() && !IsSwitch(token) && instruction.FileName.isEmpty())
            instruction.FileName = token;
    }
    instruction.CaseID = switchValue(tokens, kCaseSwitch);
    // A missing or unknown action reads as Open, so a bare film name opens the film.
    instruction.Action = actionOf(switchValue(tokens, kActionSwitch));
    if (instruction.FileName.isEmpty() && instruction.Action == TInstruction::Open)
        instruction.Action = TInstruction::None;
}

TInstruction ParseForwardedCommandLine(const QString& text) {
    TInstruction instruction;
    QStringList tokens;
    QString rest = text;
    if (text.startsWith(u'"')) {
        const qsizetype close = text.indexOf(u'"', 1);
        if (close > 0) {
            const QString quoted = text.mid(1, close - 1);
            // A switch given as the first parameter arrives quoted too; it is still a switch.
            if (IsSwitch(quoted))
                tokens << quoted;
            else
                instruction.FileName = quoted;
            // Skips the closing quote and the blank after it: in "/a b.fid" /CaseID=7 the closing
            // quote is at 9, so the rest starts at 11.
            rest = text.mid(close + 2, kMaxForwardedRest);
        } else {
            // Without a closing quote, the text after the opening one is split at blanks like the
            // rest.
            rest = text.mid(1);
        }
    }
    tokens += rest.split(u' ');
    ParseInstruction(tokens, instruction);
    return instruction;
}

} // namespace kinetra
