#pragma once

#include <QColor>
#include <QLineEdit>

namespace kinetra {

enum TEditType { etString, etInteger, etFloat };

// The numeric edit of the dialogs: refuses keys that cannot belong to a number of its type, and
// puts back the previous text and caret when a typed change leaves no valid (partial) number.
// Text set by code is taken unchanged. Letters are typed in capitals (the exponent is "E"); it
// has no standard context menu and shows ColorReadOnly while read-only.
class TTAVOEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TTAVOEdit(QWidget* parent = nullptr);

    bool AllowNegativ() const { return m_allowNegativ; }
    void SetAllowNegativ(bool allow) { m_allowNegativ = allow; }
    TEditType EditType() const { return m_editType; }
    // A text invalid for the new type is cleared.
    void SetEditType(TEditType type);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly);
    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);
    QColor ColorReadOnly() const { return m_colorReadOnly; }
    void SetColorReadOnly(const QColor& color);

    // Whether a key may reach the edit, given the caret position before it.
    bool IsKeyAllowed(const QKeyEvent& event, int caret) const;
    // Whether `text` is a valid (partial) number for the edit type.
    bool IsValidText(const QString& text) const;

signals:
    // A change of the text that stands: set by code or typed and valid; never a refused key or
    // a put-back text.
    void OnChange(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void textWasEdited(const QString& text);
    void restoreText();
    void showBackground();

    bool m_allowNegativ = false;
    TEditType m_editType = etFloat;
    QColor m_color;
    QColor m_colorReadOnly = QColor(192, 192, 192);
    // The last text that passed, and the caret before the change being checked.
    QString m_savedText;
    int m_savedCaret = 0;
};

} // namespace kinetra
