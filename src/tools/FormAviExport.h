#pragma once

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QTimeEdit;

namespace kinetra {

class TTAVOEdit;

// What the AVI export dialog asks for. Dates are days since 1899-12-30 as shown.
struct TAviOptions {
    bool Ok = false; // OK was pressed
    double Start = 0;
    double End = 0;
    int Step = 1;             // a frame every this many time steps, >= 1
    int FramesPerSecond = 20; // >= 1
    bool ShowCompressOptions = false;
};

// The options of an AVI export: start and end (the Jump dialog's date and time pickers over the
// film's days; OK refuses an end before the start), every how many steps a frame is taken, the
// frame rate, and whether to choose the encoder. Typing "0" into a number field makes it "1" at
// once.
class TFormAviExport : public QDialog {
    Q_OBJECT
public:
    // The start pickers show `current`, the end pickers `filmEnd`.
    TFormAviExport(double filmStart, double filmEnd, double current, QWidget* parent = nullptr);

    // The options of a dialog closed with `result`; an empty or zero step counts as 1, an empty
    // or zero rate as 20.
    TAviOptions Options(int result) const;

    QLabel* OrderMessage() const { return m_lblOrder; }
    QDateEdit* StartDatePicker() const { return m_dtpSDate; }
    QTimeEdit* StartTimePicker() const { return m_dtpSTime; }
    QDateEdit* EndDatePicker() const { return m_dtpDate; }
    QTimeEdit* EndTimePicker() const { return m_dtpTime; }
    TTAVOEdit* StepEdit() const { return m_tedStep; }
    TTAVOEdit* RateEdit() const { return m_tedFPS; }
    QCheckBox* CompressOptionsBox() const { return m_chxCompressOptions; }

private:
    TTAVOEdit* numberField(const char* name, const char* upDownName, const QString& text, int y);

    QDateEdit* m_dtpSDate = nullptr;
    QTimeEdit* m_dtpSTime = nullptr;
    QDateEdit* m_dtpDate = nullptr;
    QTimeEdit* m_dtpTime = nullptr;
    TTAVOEdit* m_tedStep = nullptr;
    TTAVOEdit* m_tedFPS = nullptr;
    QCheckBox* m_chxCompressOptions = nullptr;
    QLabel* m_lblOrder = nullptr; // shown when OK met an end before the start
};

// Shows the dialog modally and returns its options.
TAviOptions AskAviOptions(QWidget* parent, double filmStart, double filmEnd, double current);

} // namespace kinetra
