#include "GuiSession.h"

#include "platform/RuntimeFolder.h"

#include <QGuiApplication>
#include <QThread>

#include <memory>
#include <stdexcept>

namespace kinetra {

namespace {

std::unique_ptr<QGuiApplication>& ownApplication() {
    static std::unique_ptr<QGuiApplication> application;
    return application;
}

} // namespace

void EnsureGuiApplication() {
    if (QCoreApplication* existing = QCoreApplication::instance()) {
        if (!qobject_cast<QGuiApplication*>(existing))
            throw std::runtime_error("this process runs a Qt application without a GUI; film "
                                     "pictures need a QGuiApplication");
        return;
    }
    // The application keeps argc and argv for its life.
    static int argc = 3;
    static char name[] = "kinetra";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        argc = 1;
    RuntimeFolder::provide();
    ownApplication() = std::make_unique<QGuiApplication>(argc, argv);
}

void EndGuiApplication() {
    std::unique_ptr<QGuiApplication>& application = ownApplication();
    // An application is ended on its own thread; one made on a thread that has ended by now is
    // left to the end of the process.
    if (application && application->thread() != QThread::currentThread())
        (void)application.release();
    application.reset();
}

} // namespace kinetra
