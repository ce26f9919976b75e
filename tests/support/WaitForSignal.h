#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

namespace kinetra::test {

// Processes events until `sender` emits `signal`; false when it has not after `milliseconds`.
template <typename Sender, typename Signal>
bool WaitForSignal(const Sender* sender, Signal signal, int milliseconds = 20000) {
    bool emitted = false;
    const QMetaObject::Connection connection =
        QObject::connect(sender, signal, [&emitted] { emitted = true; });
    QElapsedTimer clock;
    clock.start();
    while (!emitted && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QObject::disconnect(connection);
    return emitted;
}

} // namespace kinetra::test
