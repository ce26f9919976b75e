/*
 * Listens on the local host and carries out one text command per connection. A new connection
 * passes peerAllowed or is dropped; serve then greets it and starts the time limit, readLine
 * gathers bytes up to the first newline, and carryOut passes the decoded text to the handler and
 * sends back its reply. Each connection's buffer and timer live in a shared Connection held by the
 * readyRead handler.
 */
#include "app/TCPServer.h"

#include "common/TextCodec.h"
#include "platform/SocketOwner.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

#include <unistd.h>

namespace kinetra {

namespace {

constexpr quint16 kPort = 6000;
constexpr qint64 kUnknownOwner = -1;

std::optional<uint> socketTableOwner(const QTcpSocket& peer) {
    // The peer's own socket is the one whose local end is our remote end.
    return TcpSocketOwner({peer.peerAddress(), peer.peerPort()},
                          {peer.localAddress(), peer.localPort()});
}

void drop(QTcpSocket* socket) {
    socket->abort();
    socket->deleteLater();
}

} // namespace

// Unset, non-numeric, 0 or above 65535, such as "70000", falls back to the built-in port.
quint16 TTCPServer::DefaultPort() {
    bool ok = false;
    const uint port = qEnvironmentVariable("KINETRA_TCP_PORT").toUInt(&ok);
    return ok && port > 0 && port <= 0xFFFF ? quint16(port) : kPort;
}

TTCPServer::TTCPServer(quint16 port, CommandHandler handler, QObject* parent)
    : QObject(parent)
    , PeerOwner(socketTableOwner)
    , m_handler(std::move(handler)) {
    connect(&m_server, &QTcpServer::newConnection, this, &TTCPServer::acceptPending);
    m_server.listen(QHostAddress::LocalHost, port);
}

void TTCPServer::acceptPending() {
    // Takes everything that is pending, as several connections may be waiting when the signal
    // arrives.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        if (peerAllowed(*socket)) {
            serve(socket);
        } else {
            drop(socket);
        }
    }
}

// A peer whose owner cannot be determined is refused like one of another user. Each refused owner
// is logged once, so repeated attempts do not fill the log.
bool TTCPServer::peerAllowed(const QTcpSocket& socket) {
    const std::optional<uint> owner = PeerOwner(socket);
    if (owner && *owner == geteuid())
        return true;
    // Wider than uint, so -1 for the unknown owner cannot coincide with a user id.
    const qint64 key = owner ? qint64(*owner) : kUnknownOwner;
    if (!m_loggedOwners.contains(key)) {
        m_loggedOwners.insert(key);
        qWarning("Command listener: refused a connection from port %u of %s",
                 unsigned(socket.peerPort()),
                 owner ? qPrintable(QStringLiteral("user %1").arg(*owner)) : "an unknown user");
    }
    return false;
}

void TTCPServer::serve(QTcpSocket* socket) {
    socket->setParent(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto connection = std::make_shared<Connection>();
    connection->PeerPort = socket->peerPort();
    // A child of the socket, so it goes with it and cannot fire for a deleted one.
    connection->Timeout = new QTimer(socket);
    connection->Timeout->setSingleShot(true);
    connect(connection->Timeout, &QTimer::timeout, socket, [socket] { drop(socket); });
    connection->Timeout->start(LineTimeoutMs);
    connect(socket, &QTcpSocket::readyRead, this,
            [this, socket, connection] { readLine(socket, *connection); });
    socket->write("#ACK#\n");
}

void TTCPServer::readLine(QTcpSocket* socket, Connection& connection) {
    QByteArray& buffer = connection.Buffer;
    // Never hold more than one line's worth.
    buffer += socket->read(kMaxLineBytes + 1 - buffer.size());
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0) {
        if (buffer.size() > kMaxLineBytes)
            drop(socket);
        return;
    }
    // One command per connection: nothing more is read, and the line times out no more.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    connection.Timeout->stop();
    // Bytes after the newline are ignored; the "\r" of a "\r\n" ending is removed below.
    QByteArray line = buffer.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    // Not from within the socket's signal: the command may run an event loop of its own (a
    // message), in which the client may go and its socket be deleted.
    QMetaObject::invokeMethod(
        this,
        [this, socket = QPointer<QTcpSocket>(socket), port = connection.PeerPort,
         text = DecodeUnicodeText(line)] { carryOut(socket, port, text); },
        Qt::QueuedConnection);
}

void TTCPServer::carryOut(const QPointer<QTcpSocket>& socket, int peerPort,
                          const QString& command) {
    QString reply;
    m_handler(peerPort, command, reply);
    // The client may have gone while the handler ran; the command has then been carried out and
    // only the reply is lost.
    if (!socket)
        return;
    socket->write(reply.toUtf8());
    // Closes only after the pending reply is written, unlike abort, which would discard it.
    socket->disconnectFromHost();
}

} // namespace kinetra
