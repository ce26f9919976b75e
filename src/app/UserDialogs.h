#pragma once

#include "common/ProgressSink.h"
#include "tools/FormAviExport.h"
#include "tools/FormDifference.h"
#include "tools/FormMouldRisk.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QUrl;
class QWidget;

namespace kinetra {

class TCourseData;
class TFilmCanvas;

// Every message box and file dialog of the viewer goes through here, so that tests replace them
// with a recorder and never block on a modal dialog.
class TUserDialogs {
public:
    virtual ~TUserDialogs() = default;
    // An information message with an OK button.
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    // An error message (error icon) with an OK button.
    virtual void ShowError(QWidget* parent, const QString& caption, const QString& text) = 0;
    // A warning (something failed) with an OK button.
    virtual void ShowWarning(QWidget* parent, const QString& text) = 0;
    // OK and Cancel; true on OK.
    virtual bool ConfirmOkCancel(QWidget* parent, const QString& caption, const QString& text) = 0;
    // The open dialog with multiple selection; `filter` in the "text|patterns|..." form. It starts
    // in `folder`, or in the current folder when that is empty.
    virtual QStringList OpenFileNames(QWidget* parent, const QString& title, const QString& filter,
                                      const QString& folder) = 0;
    // Opens a document (a help page) with the desktop's handler; false when that failed.
    virtual bool OpenDocument(const QUrl& url) = 0;
    // The date dialog of the film tools (days since 1899-12-30 as shown): the chosen date,
    // EndOfFilmDate for "...End of Film", 0 when cancelled.
    virtual double AskFilmDate(QWidget* parent, const QString& title, double endDate,
                               double minDate, double currentDate) = 0;
    // The progress report of the long film tools.
    virtual TProgressSink& Progress() = 0;
    // The save dialog with an overwrite prompt; a name typed without extension gets
    // `defaultSuffix` (without the dot). Empty when cancelled.
    virtual QString SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                                 const QString& defaultSuffix, const QString& initialPath) = 0;
    // The print dialog for `printer`; true when the user accepted it.
    virtual bool AcceptPrintDialog(QWidget* parent, QPrinter& printer) = 0;
    // The film properties dialog for `canvas`, modal; `help` answers its Help button.
    virtual void EditFilmProperties(QWidget* parent, TFilmCanvas& canvas,
                                    const std::function<void()>& help) = 0;
    // The mould-risk dialog for `element` (where it lies, shown) with the last choice of the user
    // settings, its dates within the film's `firstDate` .. `lastDate`: the choice (then
    // remembered) on OK, empty when cancelled.
    virtual std::optional<MouldRiskChoice> AskMouldRisk(QWidget* parent, const QString& element,
                                                        double firstDate, double lastDate) = 0;
    // The modal course window of `course`; its point texts go to the canvas's status sink.
    virtual void ShowCourse(QWidget* parent, TFilmCanvas& canvas, const TCourseData& course) = 0;
    // The options of an AVI export (days since 1899-12-30 as shown).
    virtual TAviOptions AskAviOptions(QWidget* parent, double filmStart, double filmEnd,
                                      double current) = 0;
    // The encoder of an AVI export, starting at `current`; empty when cancelled.
    virtual QString ChooseAviEncoder(QWidget* parent, const QString& current) = 0;
    // The film to subtract from the active one, among the other open films (`films`, their
    // captions) or a file (the open dialog starts in `folder` with `filter`); empty when
    // cancelled.
    virtual std::optional<TDifferenceChoice> AskDifference(QWidget* parent,
                                                           const QStringList& films,
                                                           const QString& filter,
                                                           const QString& folder) = 0;
};

// The dialogs in use: real dialogs unless replaced.
TUserDialogs& UserDialogs();
// Replaces the dialogs in use; returns the ones replaced.
std::unique_ptr<TUserDialogs> SetUserDialogs(std::unique_ptr<TUserDialogs> dialogs);

// Turns "text|patterns|text|patterns" (patterns separated by ";") into a Qt name filter list.
QString QtNameFilters(const QString& filter);

// Records what would have been shown and answers from preset values.
class TRecordingDialogs : public TUserDialogs {
public:
    void ShowMessage(QWidget* parent, const QString& text) override;
    void ShowError(QWidget* parent, const QString& caption, const QString& text) override;
    void ShowWarning(QWidget* parent, const QString& text) override;
    bool ConfirmOkCancel(QWidget* parent, const QString& caption, const QString& text) override;
    QStringList OpenFileNames(QWidget* parent, const QString& title, const QString& filter,
                              const QString& folder) override;
    bool OpenDocument(const QUrl& url) override;
    double AskFilmDate(QWidget* parent, const QString& title, double endDate, double minDate,
                       double currentDate) override;
    TProgressSink& Progress() override { return *ProgressSink; }
    QString SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                         const QString& defaultSuffix, const QString& initialPath) override;
    bool AcceptPrintDialog(QWidget* parent, QPrinter& printer) override;
    void EditFilmProperties(QWidget* parent, TFilmCanvas& canvas,
                            const std::function<void()>& help) override;
    std::optional<MouldRiskChoice> AskMouldRisk(QWidget* parent, const QString& element,
                                                double firstDate, double lastDate) override;
    void ShowCourse(QWidget* parent, TFilmCanvas& canvas, const TCourseData& course) override;
    TAviOptions AskAviOptions(QWidget* parent, double filmStart, double filmEnd,
                              double current) override;
    QString ChooseAviEncoder(QWidget* parent, const QString& current) override;
    std::optional<TDifferenceChoice> AskDifference(QWidget* parent, const QStringList& films,
                                                   const QString& filter,
                                                   const QString& folder) override;

    QStringList Messages;      // texts of messages, warnings and questions, in order
    QStringList Warnings;      // texts of the warnings alone
    QStringList OpenFilters;   // the filter of every open dialog, in order
    QStringList OpenFolders;   // the folder every open dialog started in
    QStringList Captions;      // captions of the questions and errors, in order
    bool ConfirmAnswer = true; // the answer to every question
    QStringList FilesToOpen;   // what the open dialog returns
    QStringList Documents;     // documents asked to open
    bool DocumentOpens = true; // whether opening a document succeeds
    // When set, every message is also written to standard output (for process tests).
    bool EchoToStdout = false;
    double FilmDateAnswer = 0;      // what the date dialog returns
    QStringList DateTitles;         // titles of the date dialogs, in order
    QString FileToSave;             // what the save dialog returns
    QList<QStringList> SaveDialogs; // title, filter, suffix and initial path of each save dialog
    // Where an accepted print goes (a PDF file); empty: the print dialog is cancelled.
    QString PrintFile;
    // Called in place of the film properties dialog; unset: nothing happens.
    std::function<void(TFilmCanvas&)> OnFilmProperties;
    // What the mould-risk dialog returns (empty: Cancel), and the date ranges it was shown for.
    std::optional<MouldRiskChoice> MouldRiskAnswer;
    QList<std::pair<double, double>> MouldRiskRanges;
    QStringList MouldRiskElements; // the element each was shown for
    // Called in place of the course window; unset: nothing happens.
    std::function<void(TFilmCanvas&, const TCourseData&)> OnCourse;
    TAviOptions AviOptionsAnswer;   // what the AVI options dialog returns
    int AviOptionsAsked = 0;        // how often it was shown
    QString AviEncoderAnswer;       // what the compression dialog returns
    QStringList AviEncodersOffered; // the encoder each compression dialog started at
    // What the difference dialog returns (empty: Cancel), and the films each one offered.
    std::optional<TDifferenceChoice> DifferenceAnswer;
    QList<QStringList> DifferenceFilms;
    // The progress report given to the tools; silent unless replaced.
    std::unique_ptr<TProgressSink> ProgressSink = std::make_unique<TSilentProgress>();
};

} // namespace kinetra
