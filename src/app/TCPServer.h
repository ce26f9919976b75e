#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <optional>

class QTcpSocket;
class QTimer;

namespace kinetra {

// The command listener on the loopback interface. A client connects, receives "#ACK#" and a line
// end, sends one line and receives the handler's reply as raw bytes before the connection is
// closed. Everything runs on the thread of the object (the GUI thread), so the handler has been
// carried out when the reply is written.
//
// Clients are limited, since anyone on the machine can connect: a peer whose socket belongs to
// another user gets nothing (each such user is logged once), a client that has not sent its line
// within LineTimeoutMs or sends more than kMaxLineBytes without a line end is dropped.
class TTCPServer : public QObject {
    Q_OBJECT
public:
    // (peer port, the line as sent without its line end, the reply to write).
    using CommandHandler =
        std::function<void(int peerPort, const QString& command, QString& reply)>;
    // The user owning a peer's socket; empty when unknown.
    using PeerOwnerLookup = std::function<std::optional<uint>(const QTcpSocket& peer)>;

    // "#", a digit, ":" and a path of 1000 characters, with room for a line end.
    static constexpr qsizetype kMaxLineBytes = 1010;

    // 6000, or $KINETRA_TCP_PORT when that holds a port number.
    static quint16 DefaultPort();

    // Listens at once on 127.0.0.1; see IsListening when that failed.
    TTCPServer(quint16 port, CommandHandler handler, QObject* parent = nullptr);

    bool IsListening() const { return m_server.isListening(); }
    // The socket layer's reason why listening failed.
    QString ErrorString() const { return m_server.errorString(); }
    quint16 Port() const { return m_server.serverPort(); }

    int LineTimeoutMs = 10000;
    // The socket tables of the kernel unless replaced (tests).
    PeerOwnerLookup PeerOwner;

private:
    struct Connection {
        QByteArray Buffer;
        QTimer* Timeout = nullptr; // owned by the socket
        int PeerPort = 0;
    };

    void acceptPending();
    bool peerAllowed(const QTcpSocket& socket);
    void serve(QTcpSocket* socket);
    void readLine(QTcpSocket* socket, Connection& connection);
    void carryOut(const QPointer<QTcpSocket>& socket, int peerPort, const QString& command);

    QTcpServer m_server;
    CommandHandler m_handler;
    QSet<qint64> m_loggedOwners;
};

} // namespace kinetra
