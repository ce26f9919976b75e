/*
 * Keeps one replaceable dialog object that callers reach through UserDialogs(). It starts as
 * WidgetDialogs, which opens real windows; SetUserDialogs puts another in its place, such as
 * TRecordingDialogs, which shows nothing, notes what it was asked and returns preset answers. Both
 * follow the same interface, so a caller's flow does not depend on which one is installed. File
 * filters arrive in the "text|patterns" form: the real dialogs convert them with QtNameFilters,
 * while the recorder keeps them as given.
 */
#include "app/UserDialogs.h"

#include "export/ExportProvenance.h"
#include "picture/FilmCanvas.h"
#include "platform/SettingsStore.h"
#include "tools/FormAviCompression.h"
#include "tools/FormChartProperties.h"
#include "tools/FormCourse.h"
#include "tools/FormFilmProperties.h"
#include "tools/FormJump.h"
#include "tools/FormMouldRisk.h"
#include "tools/ProgressWindow.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QTreeView>

#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace kinetra {

using namespace Qt::StringLiterals;

namespace {

// The file dialog's detail columns as wide as their sizes and dates, the names taking the rest.
void fitFileColumns(QFileDialog& dialog) {
    // Only enlarges: a dialog already wider than 860 or higher than 520 keeps that measure.
    dialog.resize(std::max(dialog.width(), 860), std::max(dialog.height(), 520));
    // The dialog makes its views when it shows.
    QTimer::singleShot(0, &dialog, [&dialog] {
        // The dialog is the timer's context object, so the call is dropped if the dialog is gone
        // by then. Without a tree view of this name, as in a native dialog, nothing is changed.
        if (auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
            QHeaderView* header = tree->header();
            for (int column = 1; column < header->count(); ++column)
                header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
            // Column 0 holds the names; it takes whatever width the columns sized above leave
            // over.
            header->setSectionResizeMode(0, QHeaderView::Stretch);
        }
    });
}

// Has no fields: each call builds its dialog on the stack and is finished with it on return, so
// one instance serves the whole program.
class WidgetDialogs : public TUserDialogs {
public:
    void ShowMessage(QWidget* parent, const QString& text) override {
        QMessageBox::information(parent, QStringLiteral("Kinetra"), text);
    }
    void ShowError(QWidget* parent, const QString& caption, const QString& text) override {
        QMessageBox::critical(parent, caption, text);
    }
    void ShowWarning(QWidget* parent, const QString& text) override {
        QMessageBox::warning(parent, QStringLiteral("Kinetra"), text);
    }
    bool ConfirmOkCancel(QWidget* parent, const QString& caption, const QString& text) override {
        // OK is the default button, so Enter confirms; Escape or closing the box counts as Cancel
        // and gives false.
        return QMessageBox::question(parent, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                                     QMessageBox::Ok) == QMessageBox::Ok;
    }
    QStringList OpenFileNames(QWidget* parent, const QString& title, const QString& filter,
                              const QString& folder) override {
        QFileDialog dialog(parent, title, folder);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        // QtNameFilters joins its entries with ";;", but setNameFilters wants a list, so the
        // result is split again.
        dialog.setNameFilters(QtNameFilters(filter).split(QStringLiteral(";;")));
        fitFileColumns(dialog);
        // A cancelled dialog gives an empty list, so callers can simply loop over the result.
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.selectedFiles();
    }
    bool OpenDocument(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    double AskFilmDate(QWidget* parent, const QString& title, double endDate, double minDate,
                       double currentDate) override {
        // The qualification is needed: inside the class the plain name finds this method first,
        // which would then call itself without end. The same holds for the other calls written
        // with kinetra:: below.
        return kinetra::AskFilmDate(parent, title, endDate, minDate, currentDate);
    }
    // Hands out a shared instance that the caller does not own.
    TProgressSink& Progress() override { return TProgressWindow::Instance(); }
    QString SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                         const QString& defaultSuffix, const QString& initialPath) override {
        QFileDialog dialog(parent, title, initialPath);
        // Accept mode "save" lets the user type a name that does not exist yet, and Qt then asks
        // before overwriting an existing file.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters(QtNameFilters(filter).split(QStringLiteral(";;")));
        dialog.setDefaultSuffix(defaultSuffix);
        fitFileColumns(dialog);
        // The check for an empty selection protects constFirst(), which must not be called on an
        // empty list.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }
    bool AcceptPrintDialog(QWidget* parent, QPrinter& printer) override {
        // The dialog works on the caller's printer, so the user's choices are found there after
        // acceptance.
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
    void EditFilmProperties(QWidget* parent, TFilmCanvas& canvas,
                            const std::function<void()>& help) override {
        // The dialog's messages come back through ShowMessage of this object, with the same
        // parent, instead of opening boxes of their own.
        ShowFilmProperties(
            canvas, parent, [this, parent](const QString& text) { ShowMessage(parent, text); },
            help);
    }
    std::optional<MouldRiskChoice> AskMouldRisk(QWidget* parent, const QString& element,
                                                double firstDate, double lastDate) override {
        SettingsStore store;
        return kinetra::AskMouldRisk(parent, store, element, firstDate, lastDate);
    }
    void ShowCourse(QWidget* parent, TFilmCanvas& canvas, const TCourseData& course) override {
        // The course window opens no dialogs by itself: it gets callbacks that lead back to this
        // object. They capture the parent pointer and references to the canvas and the course, so
        // all of these must stay valid until exec() returns.
        TFormCourse::Dialogs dialogs;
        dialogs.SaveFileName = [this, parent](const QString& title, const QString& filter,
                                              const QString& suffix, const QString& initial) {
            return SaveFileName(parent, title, filter, suffix, initial);
        };
        dialogs.AcceptPrint = [this, parent](QPrinter& printer) {
            return AcceptPrintDialog(parent, printer);
        };
        dialogs.ShowMessage = [this, parent](const QString& text) { ShowMessage(parent, text); };
        dialogs.EditChart = [parent](QChart& chart) {
            TFormChartProperties properties(chart, parent);
            properties.exec();
        };
        dialogs.Provenance = [&canvas, &course] {
            // Slots the film did not reach hold 0: the period ends at the latest time.
            const double start = course.Times.empty() ? 0 : course.Times.front();
            // With the times 10, 20, 30, 0, 0 the last entry would give 0 as the end; the maximum
            // gives 30. An empty course gives the period 0 to 0.
            const double end = course.Times.empty()
                                   ? 0
                                   : *std::max_element(course.Times.begin(), course.Times.end());
            return TExportProvenance::OfCourse(canvas, start, end);
        };
        // The canvas outlives the modal window: the document window cannot close meanwhile.
        TFormCourse form(
            course, std::move(dialogs),
            [&canvas](const QString& title, const QString& date, const QString& value) {
                // The sink is looked up at each call, since it may be unset or exchanged while the
                // window is open.
                if (canvas.OnPointInfo)
                    canvas.OnPointInfo(canvas, title, date, value);
            },
            parent);
        // A film still being written: its new steps join the course while the window is open.
        TCourseData grown = course;
        // The caller's course is const, so growth goes into the copy. Extend tells whether steps
        // were added, and only then is the form given the extended course. The handler refers to
        // the local copy and form, so it must not outlive this call.
        canvas.OnGrown = [&canvas, &grown, &form] {
            try {
                if (grown.Extend(canvas))
                    form.AppendSteps(grown);
            } catch (const std::exception&) {
                // A step that cannot be read yet joins with the next growth.
            }
        };
        form.exec();
        // Must be cleared before returning: the canvas lives on, and its next growth would
        // otherwise use the destroyed form and copy.
        canvas.OnGrown = nullptr;
    }
    TAviOptions AskAviOptions(QWidget* parent, double filmStart, double filmEnd,
                              double current) override {
        return kinetra::AskAviOptions(parent, filmStart, filmEnd, current);
    }
    QString ChooseAviEncoder(QWidget* parent, const QString& current) override {
        return kinetra::ChooseAviEncoder(parent, current);
    }
    std::optional<TDifferenceChoice> AskDifference(QWidget* parent, const QStringList& films,
                                                   const QString& filter,
                                                   const QString& folder) override {
        TFormDifference form(films, parent);
        // The open dialog gets the difference form as its parent and so lies above it. It allows
        // several files, of which value(0) takes the first; after a cancel it gives an empty
        // string.
        form.AskFile = [this, &form, &filter, &folder] {
            return OpenFileNames(&form, form.windowTitle(), filter, folder).value(0);
        };
        if (form.exec() != QDialog::Accepted)
            return std::nullopt;
        return form.Choice();
    }
};

// The one owner of the dialogs in use. As a static inside a function it is created on first use,
// so it does not depend on the initialisation order of other files.
std::unique_ptr<TUserDialogs>& current() {
    static std::unique_ptr<TUserDialogs> dialogs = std::make_unique<WidgetDialogs>();
    return dialogs;
}

// Writes one message as exactly one line, so that a reader can work line by line: "a\nb" comes out
// as "a b". The flush is needed because output to a pipe is buffered and a waiting reader would
// not see the line yet.
void echo(const QString& kind, const QString& text) {
    QString line = kind + u": "_s + text;
    line.replace(u'\n', u' ').replace(u'\r', u' ');
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

// The reference is good only while the object stays installed or is kept by whoever replaced it,
// so fetch it anew instead of storing it.
TUserDialogs& UserDialogs() {
    return *current();
}

// The argument must not be null, because UserDialogs() dereferences it unchecked. The caller owns
// the returned object and can pass it in again later to restore it.
std::unique_ptr<TUserDialogs> SetUserDialogs(std::unique_ptr<TUserDialogs> dialogs) {
    // Moved out first, since the assignment below would otherwise destroy the old dialogs.
    std::unique_ptr<TUserDialogs> previous = std::move(current());
    current() = std::move(dialogs);
    return previous;
}

// "Films|*.a;*.b|All (*.*)|*" becomes "Films (*.a *.b);;All (*)": the patterns always come from
// the second part of a pair, even when the text shows others. A last text without patterns is
// dropped, and an empty filter gives an empty string.
QString QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
        QString text = parts[i];
        // Qt reads the patterns from the last parentheses: a text that shows them already keeps
        // them, others get them appended.
        if (!text.contains(u'('))
            text += u" ("_s + patterns + u')';
        else
            text = text.left(text.lastIndexOf(u'(')) + u'(' + patterns + u')';
        filters << text;
    }
    return filters.join(QStringLiteral(";;"));
}

// The recorder ignores the parent throughout, so tests may call it without a window.
void TRecordingDialogs::ShowMessage(QWidget*, const QString& text) {
    Messages << text;
    if (EchoToStdout)
        echo(QStringLiteral("MESSAGE"), text);
}

// The caption goes to its own list and is not part of the echoed line.
void TRecordingDialogs::ShowError(QWidget*, const QString& caption, const QString& text) {
    Messages << text;
    Captions << caption;
    if (EchoToStdout)
        echo(QStringLiteral("ERROR"), text);
}

// Returns the preset answer at once, so a test chooses the branch by setting ConfirmAnswer
// beforehand.
bool TRecordingDialogs::ConfirmOkCancel(QWidget*, const QString& caption, const QString& text) {
    Messages << text;
    Captions << caption;
    if (EchoToStdout)
        echo(QStringLiteral("QUESTION"), text);
    return ConfirmAnswer;
}

// Added to both lists: Messages keeps the order among all kinds, Warnings allows a check for
// warnings alone.
void TRecordingDialogs::ShowWarning(QWidget*, const QString& text) {
    Messages << text;
    Warnings << text;
    if (EchoToStdout)
        echo(QStringLiteral("WARNING"), text);
}

QStringList TRecordingDialogs::OpenFileNames(QWidget*, const QString&, const QString& filter,
                                             const QString& folder) {
    OpenFilters << filter;
    OpenFolders << folder;
    return FilesToOpen;
}

bool TRecordingDialogs::OpenDocument(const QUrl& url) {
    Documents << url.toString();
    if (EchoToStdout)
        echo(QStringLiteral("DOCUMENT"), url.toString());
    return DocumentOpens;
}

// Keeps only the title; the date limits are neither recorded nor applied to the preset answer.
double TRecordingDialogs::AskFilmDate(QWidget*, const QString& title, double, double, double) {
    DateTitles << title;
    return FilmDateAnswer;
}

// The four values form one entry per call, in this order. The suffix is only noted, so FileToSave
// must already carry its extension.
QString TRecordingDialogs::SaveFileName(QWidget*, const QString& title, const QString& filter,
                                        const QString& defaultSuffix, const QString& initialPath) {
    SaveDialogs << QStringList{title, filter, defaultSuffix, initialPath};
    return FileToSave;
}

bool TRecordingDialogs::AcceptPrintDialog(QWidget*, QPrinter& printer) {
    if (PrintFile.isEmpty())
        return false;
    // Redirects the caller's own printer to the file, so the printing code that follows runs
    // unchanged and needs no real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(PrintFile);
    return true;
}

void TRecordingDialogs::EditFilmProperties(QWidget*, TFilmCanvas& canvas,
                                           const std::function<void()>&) {
    if (OnFilmProperties)
        OnFilmProperties(canvas);
}

std::optional<MouldRiskChoice> TRecordingDialogs::AskMouldRisk(QWidget*, const QString& element,
                                                               double firstDate, double lastDate) {
    // Ranges and elements grow together, so the same index in both lists belongs to the same call.
    MouldRiskRanges << std::pair(firstDate, lastDate);
    MouldRiskElements << element;
    return MouldRiskAnswer;
}

void TRecordingDialogs::ShowCourse(QWidget*, TFilmCanvas& canvas, const TCourseData& course) {
    if (OnCourse)
        OnCourse(canvas, course);
}

std::optional<TDifferenceChoice> TRecordingDialogs::AskDifference(QWidget*,
                                                                  const QStringList& films,
                                                                  const QString&, const QString&) {
    DifferenceFilms << films;
    return DifferenceAnswer;
}

TAviOptions TRecordingDialogs::AskAviOptions(QWidget*, double, double, double) {
    ++AviOptionsAsked;
    return AviOptionsAnswer;
}

QString TRecordingDialogs::ChooseAviEncoder(QWidget*, const QString& current) {
    AviEncodersOffered << current;
    return AviEncoderAnswer;
}

} // namespace kinetra
