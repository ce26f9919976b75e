#include "app/AboutBox.h"
#include "app/CanvasFilm.h"
#include "app/DestroyedWindowFilter.h"
#include "app/Instruction.h"
#include "app/MDIChild.h"
#include "app/MainWindow.h"
#include "app/MainWindowCommands.h"
#include "app/TCPServer.h"
#include "app/UiText.h"
#include "app/UserDialogs.h"
#include "common/PropTrans.h"
#include "common/Version.h"
#include "common/ViewerHelp.h"
#include "film/ExtDataLibrary.h"
#include "picture/FilmMaster.h"
#include "platform/CommonServices.h"
#include "platform/RuntimeFolder.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"
#include "tools/WidgetTranslation.h"

#include "app/FilmControl.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>

using namespace kinetra;

namespace {

// With $KINETRA_TEST_ECHO set, messages are written to standard output instead of shown, and the
// open document windows are listed after the start and after every forwarded command line, so
// that tests can drive the real program.
bool testEcho() {
    return !qEnvironmentVariableIsEmpty("KINETRA_TEST_ECHO");
}

void printWindows(const TFormMainKinetra& window) {
    // Closed windows go with the deferred deletes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList entries;
    for (const TMDIChild* child : window.Children())
        entries << child->CaseID + u'=' + child->FileName;
    const QString line =
        QStringLiteral("WINDOWS %1: %2").arg(entries.size()).arg(entries.join(QStringLiteral(";")));
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// --help and --version need no display: answered before any window system is asked for.
bool answeredWithoutDisplay(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray word(argv[i]);
        if (word == "--help" || word == "-h") {
            std::fputs(ViewerHelpText().toUtf8().constData(), stdout);
            return true;
        }
        if (word == "--version") {
            std::printf("%s\n", VersionText().toLatin1().constData());
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (answeredWithoutDisplay(argc, argv))
        return 0;
    // The viewer writes no lists of untranslated texts.
    SetLogMissingTexts(false);
    // Our instance socket and Qt's own files need a folder only we can enter.
    RuntimeFolder::provide();
    QApplication app(argc, argv);
    TDestroyedWindowFilter destroyedWindows;
    app.installNativeEventFilter(&destroyedWindows);
    QApplication::setApplicationName(QStringLiteral("Kinetra"));
    QApplication::setApplicationVersion(VersionText());
    // The installed menu entry (share/applications/kinetra.desktop): its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("kinetra"));

    QStringList parameters = QApplication::arguments();
    parameters.removeFirst();
    bool noMutex = false;
    for (const QString& parameter : parameters)
        noMutex = noMutex || IsNoMutexSwitch(parameter);

    SingleInstance instance;
    const SingleInstance::StartRole role = instance.Start(parameters, noMutex);
    if (role == SingleInstance::StartRole::Forwarded ||
        role == SingleInstance::StartRole::EndSilently)
        return 0;
    // The film is never lost: a running viewer that did not take it in time leaves it to us.
    if (role == SingleInstance::StartRole::NotTaken)
        std::fprintf(stderr,
                     "kinetra: the running viewer did not take the command line within "
                     "%d s; opening it in a viewer of its own\n",
                     SingleInstance::kAnswerTimeoutMs / 1000);

    if (testEcho()) {
        auto recorder = std::make_unique<TRecordingDialogs>();
        recorder->EchoToStdout = true;
        SetUserDialogs(std::move(recorder));
    }

    // The translation service exists before the first window: the main window's translator tells
    // it where the language file is.
    InstallWidgetTranslation();
    StartCommonServices(SettingsStore());
    // Measured data beside the films, when the library is installed; a failure is silent.
    LoadExtDataLibrary();

    TFilmMaster& master = TFilmMaster::Instance();
    TFormMainKinetra window(master, CreateDocumentFilm, parameters);
    // Declared after the window, so that it stops listening before the window goes.
    const TTCPServer listener(TTCPServer::DefaultPort(), MainWindowCommands(window));
    if (!listener.IsListening())
        UserDialogs().ShowMessage(&window, listener.ErrorString());
    master.OnStepError = [&window](const QString& text) {
        UserDialogs().ShowMessage(&window, text);
    };
    instance.SetHandler([&window](const QString& text) {
        window.HandleForwardedCommandLine(text);
        if (testEcho())
            printWindows(window);
    });
    if (testEcho())
        QObject::connect(&window, &TFormMainKinetra::FirstShown, &window,
                         [&window] { printWindows(window); });
    // $KINETRA_PLAY starts playing the films forward once they are open (the demo uses it).
    if (!qEnvironmentVariableIsEmpty("KINETRA_PLAY"))
        QObject::connect(&window, &TFormMainKinetra::FirstShown, &window, [&window] {
            QTimer::singleShot(500, &window, [&window] { window.FilmControl()->HandleCommand(8); });
        });
    if (role == SingleInstance::StartRole::NotTaken)
        QObject::connect(&window, &TFormMainKinetra::FirstShown, &window, [&window] {
            window.StatusPanel(0)->setText(TranslateUiText(
                QStringLiteral("The running viewer did not answer; the film opened here.")));
        });
    // The splash screen stays while the command line's films open.
    QObject::connect(&window, &TFormMainKinetra::FirstShown, &window,
                     [] { TAboutBox::CloseSplash(); });
    window.show();
    // After the window, so that it lies above it even without a window manager.
    TAboutBox::ShowAbout(VersionText(), false);
    const int result = QApplication::exec();
    master.OnStepError = nullptr;
    StopCommonServices();
    return result;
}
