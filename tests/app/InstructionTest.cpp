/*
 * Feeds forwarded command lines and single switches to the parser and checks the file name, case
 * identifier and action that come out. The table test takes whole lines through
 * ParseForwardedCommandLine; the other hands arguments that are already split to IsSwitch and
 * ParseInstruction.
 */
#include "QtPrinters.h"

#include "app/Instruction.h"

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

struct Case {
    const char* line; // a forwarded text
    const char* fileName;
    const char* caseId;
    TInstruction::TAction action;
};

} // namespace

TEST(Instruction, ForwardedCommandLines) {
    // The first file name and the first /CaseID win over later ones, and an unknown action counts
    // as Open. With neither a file name nor an action the result is None, even if a case is given.
    const Case cases[] = {
        {"\"/home/a/My Wall.fid\" /CaseID=7 /Action=newdata", "/home/a/My Wall.fid", "7",
         TInstruction::NewData},
        {"\"/f.fid\" /caseid=x /ACTION=Closed", "/f.fid", "x", TInstruction::Closed},
        {"\"/f.fid\" /Action=OPEN", "/f.fid", "", TInstruction::Open},
        {"\"/f.fid\" /Action=refresh", "/f.fid", "", TInstruction::Open},
        {"\"/f.fid\"", "/f.fid", "", TInstruction::Open},
        {"\"/f.fid\"  /CaseID=3", "/f.fid", "3", TInstruction::Open}, // two blanks
        {"\"/CaseID=3\" /Action=closed", "", "3", TInstruction::Closed},
        {"\"/CaseID=3\"", "", "3", TInstruction::None},
        {"\"/a b.fid\" /c.fid /CaseID=1 /CaseID=2", "/a b.fid", "1", TInstruction::Open},
        {"/x.fid /Action=newdata", "/x.fid", "", TInstruction::NewData},
        {"\"/unterminated", "/unterminated", "", TInstruction::Open},
        {"", "", "", TInstruction::None},
    };
    for (const Case& c : cases) {
        const TInstruction i = ParseForwardedCommandLine(QString::fromUtf8(c.line));
        EXPECT_EQ(i.FileName, QString::fromUtf8(c.fileName)) << c.line;
        EXPECT_EQ(i.CaseID, QString::fromUtf8(c.caseId)) << c.line;
        EXPECT_EQ(i.Action, c.action) << c.line;
    }
}

TEST(Instruction, SwitchesAreOnlyTheThreeNames) {
    EXPECT_TRUE(IsSwitch(QStringLiteral("/nomutex")));
    EXPECT_TRUE(IsSwitch(QStringLiteral("/CASEID=1")));
    EXPECT_TRUE(IsSwitch(QStringLiteral("/action=")));
    // A leading slash alone does not make a switch, since file paths start with one too; "/CaseID"
    // counts only with its "=".
    EXPECT_FALSE(IsSwitch(QStringLiteral("/NOMUTEX2")));
    EXPECT_FALSE(IsSwitch(QStringLiteral("/home/user/wall.fid")));
    EXPECT_FALSE(IsSwitch(QStringLiteral("/CaseID")));

    TInstruction instruction;
    instruction.FileName = QStringLiteral("/kept.fid");
    ParseInstruction({QStringLiteral("/other.fid"), QStringLiteral("/CaseID=9")}, instruction);
    // A file name already set is kept, while the case is still filled in.
    EXPECT_EQ(instruction.FileName, QStringLiteral("/kept.fid"));
    EXPECT_EQ(instruction.CaseID, QStringLiteral("9"));
}
