#pragma once

#include <QDialog>

#include <utility>
#include <vector>

class QRadioButton;

namespace kinetra {

// The encoder of an AVI export: one choice per encoder this FFmpeg has, each with its
// description (what it costs in speed or size), OK and Cancel.
class TFormAviCompression : public QDialog {
    Q_OBJECT
public:
    // `current` is chosen at first; the default encoder when it is not offered.
    explicit TFormAviCompression(const QString& current, QWidget* parent = nullptr);

    // The encoder's name for OK; empty otherwise.
    QString ChosenEncoder(int result) const;
    // The choice of encoder `name`; null when it is not offered.
    QRadioButton* Choice(const QString& name) const;

private:
    std::vector<std::pair<QString, QRadioButton*>> m_choices;
};

// Shows the dialog modally and returns its ChosenEncoder.
QString ChooseAviEncoder(QWidget* parent, const QString& current);

} // namespace kinetra
