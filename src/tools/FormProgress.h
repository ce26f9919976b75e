#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kinetra {

// The small window of a long film operation: a bar and Cancel. Cancel and the close box only
// ask the operation to stop (OnCancel); the operation closes the window when it has stopped.
class TFormProgress : public QDialog {
    Q_OBJECT
public:
    explicit TFormProgress(QWidget* parent = nullptr);

    // Range in sixtieths; the bar passes through 0 .. 0 so no intermediate range is invalid.
    void SetRange(int minimum, int maximum);
    void SetPosition(int position);
    // The task and period above the bar; the window grows to show it (empty: none).
    void SetTask(const QString& task);
    QLabel* Task() const { return m_lblTask; }
    QProgressBar* Bar() const { return m_prg; }
    QPushButton* CancelButton() const { return m_btnCancel; }

    std::function<void()> OnCancel;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void reject() override;

private:
    QLabel* m_lblTask = nullptr;
    QProgressBar* m_prg = nullptr;
    QPushButton* m_btnCancel = nullptr;
};

} // namespace kinetra
