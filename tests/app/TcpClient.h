#pragma once

// A blocking client of the command listener for test threads, and a loop that keeps the GUI
// thread (where the listener lives) running while they talk.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>

#include <atomic>
#include <functional>
#include <thread>

namespace kinetra::test {

// Connects, waits for the greeting, sends `line` (unless empty) and returns everything received
// until the listener closes the connection. `disconnectEarly` leaves right after sending.
inline QByteArray TalkToListener(quint16 port, const QByteArray& line, bool disconnectEarly = false,
                                 int timeoutMs = 10000) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(timeoutMs))
        return "no connection";
    QByteArray received;
    while (!received.contains('\n') && socket.waitForReadyRead(timeoutMs))
        received += socket.readAll();
    if (!line.isEmpty()) {
        socket.write(line);
        socket.waitForBytesWritten(timeoutMs);
    }
    if (disconnectEarly)
        return received;
    QElapsedTimer timer;
    timer.start();
    while (socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < timeoutMs) {
        socket.waitForReadyRead(100);
        received += socket.readAll();
    }
    received += socket.readAll();
    return received;
}

// Runs `clients` on a thread of their own while this thread processes its events; false when
// they took longer than `timeoutMs`.
inline bool RunClients(const std::function<void()>& clients, int timeoutMs = 60000) {
    std::atomic<bool> done = false;
    std::thread thread([&] {
        clients();
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    thread.join();
    return timer.elapsed() < timeoutMs;
}

} // namespace kinetra::test
