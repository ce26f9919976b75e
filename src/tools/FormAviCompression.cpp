/*
 * Builds a dialog with one radio button per entry of AviEncoders() and returns the name of the
 * checked one. The constructor stacks the buttons downward and keeps each beside its encoder name
 * in m_choices, which Choice searches by name and ChosenEncoder by checked state. ChooseAviEncoder
 * runs it modally and passes the exec result on, so a cancel becomes an empty name.
 */
#include "tools/FormAviCompression.h"

#include "common/TAVOTranslator.h"
#include "platform/AviWriter.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace kinetra {

namespace {

constexpr int kWidth = 460;
constexpr int kRowHeight = 24;

} // namespace

TFormAviCompression::TFormAviCompression(const QString& current, QWidget* parent)
    : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("TFormAviCompression"));
    setWindowTitle(QStringLiteral("Video Compression"));
    auto* caption = new QLabel(QStringLiteral("Compressor:"), this);
    caption->setObjectName(QStringLiteral("lblCompressor"));
    caption->setGeometry(8, 8, kWidth - 16, 20);
    int y = 32;
    for (const TAviEncoder& encoder : AviEncoders()) {
        auto* choice = new QRadioButton(encoder.Description, this);
        choice->setObjectName(QStringLiteral("rdb") + encoder.Name);
        choice->setGeometry(16, y, kWidth - 24, kRowHeight);
        m_choices.emplace_back(encoder.Name, choice);
        y += kRowHeight;
    }
    // A name not on offer falls back to the default encoder; when that is missing too, nothing is
    // checked, and OK without a choice gives an empty name.
    QRadioButton* chosen = Choice(current);
    if (!chosen)
        chosen = Choice(QString::fromUtf16(kDefaultAviEncoder));
    if (chosen)
        chosen->setChecked(true);
    y += 8;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setGeometry(kWidth - 166, y, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setGeometry(kWidth - 83, y, 75, 25);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // y has moved down with the rows, so the height follows the number of encoders: three put the
    // buttons at 32 + 3 * 24 + 8 = 112 and make the dialog 145 high.
    setFixedSize(kWidth, y + 33);
    (new TTAVOTranslator(this))->ownerCreated();
}

QRadioButton* TFormAviCompression::Choice(const QString& name) const {
    for (const auto& [encoder, choice] : m_choices)
        if (encoder == name)
            return choice;
    return nullptr;
}

QString TFormAviCompression::ChosenEncoder(int result) const {
    if (result != QDialog::Accepted)
        return {};
    // Radio buttons of one parent exclude each other, so at most one is checked.
    for (const auto& [encoder, choice] : m_choices)
        if (choice->isChecked())
            return encoder;
    return {};
}

QString ChooseAviEncoder(QWidget* parent, const QString& current) {
    TFormAviCompression form(current, parent);
    return form.ChosenEncoder(form.exec());
}

} // namespace kinetra
