/*
 * A line edit that checks typing twice: keyPressEvent first refuses keys by type and caret
 * position, then textWasEdited judges the whole text that an accepted key produced. Both fall back
 * on restoreText, which puts back m_savedText and m_savedCaret, so these two must hold the state
 * before the change. A change that stands reaches OnChange through the textChanged handler, which
 * also renews m_savedText.
 */
#include "tools/TAVOEdit.h"

#include "common/NumberFormat.h"

#include <QKeyEvent>

namespace kinetra {

namespace {

bool isDigitKey(int key) {
    return key >= Qt::Key_0 && key <= Qt::Key_9;
}

bool isMovementKey(int key) {
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

// Keys that never change the text: the dialog's own keys, modifiers and copying.
bool passesThrough(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        return true;
    default:
        return event.matches(QKeySequence::Copy) || event.matches(QKeySequence::SelectAll);
    }
}

bool isSignOnly(const QString& text) {
    return text.isEmpty() || text == u"-" || text == u"+";
}

bool isWholeNumber(const QString& text) {
    bool ok = false;
    text.toInt(&ok, 10);
    // toInt skips blanks at the ends, so "12 " has to be refused here; a value beyond the int
    // range, such as 2147483648, already fails in toInt.
    return ok && !text.contains(u' ');
}

bool isNumber(const QString& text) {
    return ParseNumber(text).has_value();
}

} // namespace

TTAVOEdit::TTAVOEdit(QWidget* parent)
    : QLineEdit(parent) {
    m_color = palette().color(QPalette::Base);
    setContextMenuPolicy(Qt::NoContextMenu);
    // A drop would bypass the keys; a dropped text is no typed number.
    setAcceptDrops(false);
    // textEdited reports changes by the user only, so text set with setText is not checked.
    connect(this, &QLineEdit::textEdited, this, &TTAVOEdit::textWasEdited);
    // A put-back text was set while signals were blocked; the change it undid is reported late
    // with a text the edit no longer holds.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& changed) {
        if (changed != text())
            return;
        m_savedText = changed;
        emit OnChange(changed);
    });
}

void TTAVOEdit::SetEditType(TEditType type) {
    if (type == m_editType)
        return;
    m_editType = type;
    // An empty text is valid for each type, so an invalid one is never empty and clearing it sends
    // OnChange.
    if (!IsValidText(text()))
        setText(QString());
    m_savedText = text();
}

void TTAVOEdit::SetReadOnly(bool readOnly) {
    setReadOnly(readOnly);
    showBackground();
}

void TTAVOEdit::SetColor(const QColor& color) {
    m_color = color;
    showBackground();
}

void TTAVOEdit::SetColorReadOnly(const QColor& color) {
    m_colorReadOnly = color;
    showBackground();
}

void TTAVOEdit::showBackground() {
    QPalette shown = palette();
    shown.setColor(QPalette::Base, isReadOnly() ? m_colorReadOnly : m_color);
    setPalette(shown);
}

bool TTAVOEdit::IsKeyAllowed(const QKeyEvent& event, int caret) const {
    if (m_editType == etString)
        return true;
    const int key = event.key();
    // Tested before the modifiers, so keypad digits and Ctrl+Left pass while Ctrl+V is refused
    // below.
    if (isDigitKey(key) || isMovementKey(key))
        return true;
    // Signs and separators of the numeric pad are refused; only its digits count.
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    if (keypad)
        return false;
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (m_editType == etInteger)
        return key == Qt::Key_Minus && caret == 0;
    switch (key) {
    case Qt::Key_E:
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Comma:
    case Qt::Key_Minus:
    case Qt::Key_Period:
        return true;
    default:
        return false;
    }
}

bool TTAVOEdit::IsValidText(const QString& text) const {
    if (m_editType == etString)
        return true;
    // Only a leading minus counts: without m_allowNegativ "-5" is refused, but "1E-5" passes.
    if (!m_allowNegativ && text.startsWith(u'-'))
        return false;
    if (m_editType == etInteger)
        return isSignOnly(text) || isWholeNumber(text);
    const QString upper = text.toUpper();
    const qsizetype e = upper.indexOf(u'E');
    if (e < 0)
        return isSignOnly(text) || isNumber(text);
    const QString mantissa = upper.left(e);
    const QString exponent = upper.mid(e + 1);
    // While 1E-3 is typed, "1E" and "1E-" pass because the exponent may still be empty or a sign;
    // "E3" fails for want of a mantissa.
    return !mantissa.isEmpty() && isNumber(mantissa) &&
           (isSignOnly(exponent) || isNumber(exponent));
}

void TTAVOEdit::keyPressEvent(QKeyEvent* event) {
    if (passesThrough(*event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    m_savedText = text();
    m_savedCaret = cursorPosition();
    if (!IsKeyAllowed(*event, m_savedCaret)) {
        // Accepted so that the refused key does not travel on to the parent widget.
        event->accept();
        restoreText();
        return;
    }
    const QString typed = event->text().toUpper();
    if (typed == event->text()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A key event's text is fixed when it is made, so the capitals need a copy of the event.
    QKeyEvent upper(event->type(), event->key(), event->modifiers(), typed, event->isAutoRepeat(),
                    ushort(event->count()));
    QLineEdit::keyPressEvent(&upper);
}

void TTAVOEdit::textWasEdited(const QString& text) {
    if (!IsValidText(text)) {
        restoreText();
        return;
    }
    m_savedText = text;
    m_savedCaret = cursorPosition();
}

void TTAVOEdit::restoreText() {
    // Nothing changed for the program: no change notification.
    const QSignalBlocker blocker(this);
    // setText moves the caret to the end, so the caret is set after it; it also clears the undo
    // history.
    setText(m_savedText);
    setCursorPosition(m_savedCaret);
}

} // namespace kinetra
