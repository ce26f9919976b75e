/*
 * Lets the user pick what to subtract from the active film: one of the offered films or a file on
 * disk. The combo box drives the dialog: its last entry stands for the file, fileChosen tests for
 * it, and updateControls enables the file controls and OK to match. Choice turns the state of the
 * controls into the result, so it is meant to be read once the dialog has been accepted.
 */
#include "tools/FormDifference.h"

#include "common/TAVOTranslator.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kinetra {

TFormDifference::TFormDifference(const QStringList& films, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TFormDifference"));
    setWindowTitle(QStringLiteral("Difference To ..."));
    m_films = new QComboBox(this);
    m_films->setObjectName(QStringLiteral("cbxFilm"));
    m_films->addItems(films);
    // The last entry: a film that is not open.
    m_films->addItem(QStringLiteral("Film file ..."));
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("edtFile"));
    m_browse = new QPushButton(QStringLiteral("Browse..."), this);
    m_browse->setObjectName(QStringLiteral("btnBrowse"));
    m_inside = new QRadioButton(QStringLiteral("Depths from the interior surface"), this);
    m_inside->setObjectName(QStringLiteral("rdbInside"));
    // Both radio buttons share the dialog as parent, so Qt keeps them exclusive; ticking this one
    // means a side is chosen from the start.
    m_inside->setChecked(true);
    m_outside = new QRadioButton(QStringLiteral("Depths from the exterior surface"), this);
    m_outside->setObjectName(QStringLiteral("rdbOutside"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("btnOK"));

    auto* file = new QHBoxLayout;
    file->addWidget(m_file, 1);
    file->addWidget(m_browse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Subtract"), m_films);
    form->addRow(QString(), file);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Shows the active film minus the film chosen, by "
                                                "date and depth."),
                                 this));
    layout->addLayout(form);
    layout->addWidget(m_inside);
    layout->addWidget(m_outside);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_films, &QComboBox::currentIndexChanged, this, &TFormDifference::updateControls);
    connect(m_file, &QLineEdit::textChanged, this, &TFormDifference::updateControls);
    // AskFile is looked up at the click, so it may be set after construction. An empty path leaves
    // the typed name alone.
    connect(m_browse, &QPushButton::clicked, this, [this] {
        const QString path = AskFile ? AskFile() : QString();
        if (!path.isEmpty())
            m_file->setText(path);
    });
    // The combo box and edit were filled before the signals were connected, so the first state has
    // to be set by hand.
    updateControls();
    (new TTAVOTranslator(this))->ownerCreated();
}

bool TFormDifference::fileChosen() const {
    // With two films the count is 3 and index 2 means the file. Without films the file entry is
    // index 0 and is chosen at once.
    return m_films->currentIndex() == m_films->count() - 1;
}

void TFormDifference::updateControls() {
    m_file->setEnabled(fileChosen());
    m_browse->setEnabled(fileChosen());
    // Blanks alone do not count as a file name, matching the trimming in Choice.
    m_ok->setEnabled(!fileChosen() || !m_file->text().trimmed().isEmpty());
}

TDifferenceChoice TFormDifference::Choice() const {
    TDifferenceChoice choice;
    // Only one of the two is filled: Film keeps its default of -1 when a file is chosen, and File
    // stays empty otherwise.
    if (fileChosen())
        choice.File = m_file->text().trimmed();
    else
        choice.Film = m_films->currentIndex();
    choice.Align = m_outside->isChecked() ? TDepthAlignment::Outside : TDepthAlignment::Inside;
    return choice;
}

} // namespace kinetra
