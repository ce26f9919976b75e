#include "tools/TAVOEdit.h"

#include "QtPrinters.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace kinetra;

namespace {

// One key press as the keyboard delivers it; `keypad` marks the numeric pad.
void press(TTAVOEdit& edit, int key, const QString& text,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&edit, &event);
}

// Types the characters of `keys`: digits, letters and signs of the main keyboard; "#" stands for
// the numeric pad's minus, "*" for its plus, "_" for its decimal point, "<" for backspace.
void typeKeys(TTAVOEdit& edit, const char* keys) {
    for (const char* c = keys; *c; ++c) {
        switch (*c) {
        case '#':
            press(edit, Qt::Key_Minus, QStringLiteral("-"), Qt::KeypadModifier);
            break;
        case '*':
            press(edit, Qt::Key_Plus, QStringLiteral("+"), Qt::KeypadModifier);
            break;
        case '_':
            press(edit, Qt::Key_Period, QStringLiteral("."), Qt::KeypadModifier);
            break;
        case '<':
            press(edit, Qt::Key_Backspace, QString());
            break;
        default: {
            const QChar ch = QLatin1Char(*c);
            press(edit, ch.toUpper().unicode(), QString(ch));
        }
        }
    }
}

struct TypingCase {
    TEditType type;
    bool allowNegativ;
    const char* keys;
    const char* expected;
};

} // namespace

TEST(TAVOEdit, TypedKeySequences) {
    const TypingCase cases[] = {
        {etFloat, false, "1,5", "1,5"},
        {etFloat, false, "1,5e", "1,5E"},
        {etFloat, false, "1,5e-3", "1,5E-3"},
        {etFloat, false, "1.25e+2", "1.25E+2"},
        {etFloat, false, "-", ""},
        {etFloat, true, "-2,5", "-2,5"},
        {etFloat, false, "e1", "1"},      // nothing before the exponent
        {etFloat, false, "1e5e", "1E5"},  // a second exponent
        {etFloat, false, "1,,", "1,"},    // a second separator
        {etFloat, false, "1a2", "12"},    // letters other than E
        {etFloat, true, "#1", "1"},       // numeric-pad minus
        {etFloat, false, "1*2_3", "123"}, // numeric-pad plus and point
        {etFloat, false, "12<3", "13"},   // backspace
        {etInteger, true, "-12", "-12"},
        {etInteger, true, "1-2", "12"},  // minus only at the start
        {etInteger, false, "-1", "1"},   // minus refused by AllowNegativ
        {etInteger, false, "1.5", "15"}, // no decimal point
        {etInteger, false, "1e3", "13"},
        {etString, false, "ab-.", "AB-."}, // letters in capitals
    };
    for (const TypingCase& c : cases) {
        TTAVOEdit edit;
        edit.SetEditType(c.type);
        edit.SetAllowNegativ(c.allowNegativ);
        typeKeys(edit, c.keys);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.expected)) << c.keys;
    }
}

TEST(TAVOEdit, RefusedKeysAndPutBackTextsRaiseNoChange) {
    TTAVOEdit edit;
    QStringList changes;
    QObject::connect(&edit, &TTAVOEdit::OnChange, [&](const QString& t) { changes << t; });
    typeKeys(edit, "1x,e");
    typeKeys(edit, "e"); // a second E is an invalid text, put back
    EXPECT_EQ(edit.text(), QStringLiteral("1,E"));
    EXPECT_EQ(changes,
              (QStringList{QStringLiteral("1"), QStringLiteral("1,"), QStringLiteral("1,E")}));
}

TEST(TAVOEdit, PasteIsPutBackWithTheCaret) {
    TTAVOEdit edit;
    edit.setText(QStringLiteral("12,5"));
    edit.setCursorPosition(2);
    press(edit, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    press(edit, Qt::Key_Insert, QString(), Qt::ShiftModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("12,5"));
    EXPECT_EQ(edit.cursorPosition(), 2);
    // A change that bypasses the keys (a mouse paste) is checked as well.
    edit.setCursorPosition(1);
    edit.insert(QStringLiteral("x"));
    emit edit.textEdited(edit.text());
    EXPECT_EQ(edit.text(), QStringLiteral("12,5"));
}

TEST(TAVOEdit, TextSetByCodeStandsAndTypeSwitchClearsWhatDoesNotFit) {
    TTAVOEdit edit;
    edit.SetEditType(etString);
    edit.setText(QStringLiteral("ABC"));
    EXPECT_EQ(edit.text(), QStringLiteral("ABC"));
    edit.SetEditType(etInteger);
    EXPECT_EQ(edit.text(), QString());
    edit.setText(QStringLiteral("42"));
    edit.SetEditType(etFloat);
    EXPECT_EQ(edit.text(), QStringLiteral("42"));
}

TEST(TAVOEdit, ReadOnlyColours) {
    TTAVOEdit edit;
    edit.SetReadOnly(true);
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(192, 192, 192));
    edit.SetColor(Qt::white);
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(192, 192, 192));
    edit.SetReadOnly(false);
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(edit.contextMenuPolicy(), Qt::NoContextMenu);
}
