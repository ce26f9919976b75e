#pragma once

#include "film/ElementPairing.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kinetra {

// What the user chose to subtract from the active film: one of the other open films (by its
// index in the list offered) or a file, and the surface depths are counted from.
struct TDifferenceChoice {
    int Film = -1; // index among the films offered; -1: File
    QString File;
    TDepthAlignment Align = TDepthAlignment::Inside;
};

// The dialog of "Difference To ...": film B among the other open films or a file chosen with
// "Browse...", and the surface depths are counted from when the two components differ in
// thickness. OK stays disabled until a film is chosen.
class TFormDifference : public QDialog {
    Q_OBJECT
public:
    // `films`: the captions of the other open films.
    explicit TFormDifference(const QStringList& films, QWidget* parent = nullptr);

    TDifferenceChoice Choice() const;

    // "Browse...": the film file to subtract; empty when cancelled.
    std::function<QString()> AskFile;

    QComboBox* Films() const { return m_films; }
    QLineEdit* File() const { return m_file; }
    QRadioButton* Inside() const { return m_inside; }
    QRadioButton* Outside() const { return m_outside; }
    QPushButton* OkButton() const { return m_ok; }

private:
    bool fileChosen() const;
    void updateControls();

    QComboBox* m_films = nullptr;
    QLineEdit* m_file = nullptr;
    QPushButton* m_browse = nullptr;
    QRadioButton* m_inside = nullptr;
    QRadioButton* m_outside = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace kinetra
