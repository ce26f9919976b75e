/*
 * Keeps one viewer per user by way of a local socket. Start() probes it and then listens, hands
 * its parameters over with Send(), or tells the caller to end or run alone. On the listening side
 * the notifier drives acceptClients(), which passes descriptors to serve(); the bytes go through
 * onReadyRead() and ReadMessage() to the handler, and one byte answers. At the client limit m_full
 * is set and the notifier switched off until a client socket is destroyed. Set the handler before
 * the event loop runs, since a message that finds none is answered with 0.
 */
#include "platform/SingleInstance.h"

#include "platform/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QVariant>
#include <QtEndian>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kinetra {

namespace {

// Limits the wait for the connection and, in Send(), the wait for the message to be written.
constexpr int kConnectTimeoutMs = 1000;
constexpr int kHeaderBytes = 8;
// A command line is short; a larger message is not ours.
constexpr quint32 kMaxMessageBytes = 64 * 1024;
// After a failed accept (no file handles left, say), the pause before the next try.
constexpr int kAcceptRetryMs = 200;
// Later starts beyond the served few wait here for their turn instead of being turned away.
constexpr int kListenQueue = SOMAXCONN;

// As QLocalSocket resolves a name: a bare name lies in the temporary folder.
QString socketPath(const QString& name) {
    return QDir::isAbsolutePath(name) ? name : QDir::tempPath() + u'/' + name;
}

bool connectTo(QLocalSocket& socket, const QString& name) {
    socket.connectToServer(socketPath(name));
    return socket.waitForConnected(kConnectTimeoutMs);
}

// PeerUser() gives -1 on failure. Comparing as qint64 keeps that apart from every 32-bit user id,
// so an unknown peer is not ours.
bool isOurs(const QLocalSocket& socket) {
    return SingleInstance::PeerUser(socket.socketDescriptor()) == qint64(::getuid());
}

} // namespace

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent)
    , m_name(std::move(name)) {}

SingleInstance::~SingleInstance() {
    // An instance that does not listen must leave the socket file alone, because it may belong to
    // the one that does.
    if (m_listener < 0)
        return;
    // The notifier has to go before its descriptor is closed, or it would watch a number that is
    // closed or already used for something else.
    m_notifier.reset();
    ::close(m_listener);
    ::unlink(QFile::encodeName(socketPath(m_name)).constData());
}

QString SingleInstance::DefaultName() {
    const QString overridden = qEnvironmentVariable("KINETRA_INSTANCE_NAME");
    if (!overridden.isEmpty())
        return overridden;
    QString error;
    const QString folder = RuntimeFolder::path(error);
    if (folder.isEmpty()) {
        qWarning("No single instance: %s", qPrintable(error));
        return {};
    }
    return folder + QStringLiteral("/kinetra-instance");
}

// The connection closes on return without a byte sent. The running instance sees a client that
// disconnects and frees its place.
SingleInstance::Probe SingleInstance::probe(const QString& name) {
    QLocalSocket socket;
    if (!connectTo(socket, name))
        return Probe::NoListener;
    return isOurs(socket) ? Probe::Ours : Probe::Foreign;
}

SingleInstance::StartRole SingleInstance::Start(const QStringList& parameters, bool noMutex) {
    if (m_name.isEmpty())
        return StartRole::First;
    const Probe found = probe(m_name);
    if (found == Probe::Foreign) {
        // Never hand our command line to another user's program.
        qWarning("%s belongs to another user: starting on our own", qPrintable(socketPath(m_name)));
        return StartRole::First;
    }
    // With noMutex and an instance of ours running, neither this branch nor listen() is taken: the
    // start is First but does not listen, and the running instance keeps the socket.
    if (found == Probe::Ours && !noMutex) {
        if (parameters.isEmpty() || parameters.first().isEmpty())
            return StartRole::EndSilently;
        return Send(m_name, kForwardCommandLine, BuildForwardingText(parameters), AnswerTimeoutMs)
                   ? StartRole::Forwarded
                   : StartRole::NotTaken;
    }
    if (found == Probe::NoListener)
        listen();
    return StartRole::First;
}

void SingleInstance::SetHandler(std::function<void(const QString&)> handler) {
    m_handler = std::move(handler);
}

bool SingleInstance::IsListening() const {
    return m_listener >= 0;
}

QByteArray SingleInstance::BuildForwardingText(const QStringList& parameters) {
    if (parameters.isEmpty())
        return {};
    // The parameters "/films/a b.avi" and "/X" give "/films/a b.avi" in quotes, a blank and /X.
    // Later parameters get no quotes, so blanks inside them look like separators to the receiver.
    QByteArray text = '"' + parameters.first().toUtf8() + '"';
    for (qsizetype i = 1; i < parameters.size(); ++i)
        text += ' ' + parameters[i].toUtf8();
    return text;
}

bool SingleInstance::Send(const QString& name, quint32 dwData, const QByteArray& text,
                          int answerTimeoutMs) {
    QLocalSocket socket;
    // The owner is checked on this very connection, as the listener may have changed since Start()
    // probed it.
    if (!connectTo(socket, name) || !isOurs(socket))
        return false;
    QByteArray message(kHeaderBytes, '\0');
    qToLittleEndian<quint32>(dwData, message.data());
    // The count includes the NUL appended below: the text "abc" gives a count of 4 and a message
    // of 12 bytes with the header.
    qToLittleEndian<quint32>(quint32(text.size() + 1), message.data() + 4);
    message += text;
    message += '\0';
    socket.write(message);
    if (!socket.waitForBytesWritten(kConnectTimeoutMs))
        return false;
    // The answer is written after the handler returns, so this wait spans the handler's whole run.
    // A timeout makes Start() return NotTaken.
    if (!socket.waitForReadyRead(answerTimeoutMs))
        return false;
    return socket.read(1) == QByteArray(1, '\1');
}

qint64 SingleInstance::PeerUser(qintptr fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (fd < 0 || ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return -1;
    return credentials.uid;
}

void SingleInstance::listen() {
    const QByteArray path = QFile::encodeName(socketPath(m_name));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Refusing a path that fills sun_path leaves room for the terminating NUL, which the zeroed
    // address supplies.
    if (path.size() >= qsizetype(sizeof address.sun_path)) {
        qWarning("No single instance: the path %s is too long", path.constData());
        return;
    }
    std::memcpy(address.sun_path, path.constData(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // A socket left by a crashed instance would block every later start; no one listens on it.
    struct stat status {};
    if (::lstat(path.constData(), &status) == 0 && S_ISSOCK(status.st_mode))
        ::unlink(path.constData());
    // The mode is set between bind and listen, so no client can connect before the file is
    // restricted to its owner.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.constData(), 0600) != 0 || ::listen(fd, kListenQueue) != 0) {
        qWarning("No single instance: %s: %s", path.constData(), std::strerror(errno));
        ::close(fd);
        return;
    }
    // Set once every step has succeeded. After a failure it stays -1, so IsListening() is false
    // and the destructor does not unlink the path.
    m_listener = fd;
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SingleInstance::acceptClients);
}

void SingleInstance::acceptClients() {
    // The listener does not block, so the loop takes waiting connections until accept4 reports
    // EAGAIN or the places are full.
    while (m_clients < kMaxClients) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            serve(fd);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            // Out of file handles, say: keep listening, and try again in a moment instead of
            // spinning on the waiting connection.
            m_notifier->setEnabled(false);
            // The notifier fires as long as a connection waits, hence the pause with it switched
            // off. If m_full is set by then, it stays off, and the end of a client switches it on.
            QTimer::singleShot(kAcceptRetryMs, this, [this] {
                if (!m_full)
                    m_notifier->setEnabled(true);
            });
        }
        return;
    }
    // The served few are busy: the others wait in the queue until one of them ends.
    m_full = true;
    m_notifier->setEnabled(false);
}

void SingleInstance::serve(int fd) {
    // Checked before a socket object is made, so a client of another user takes none of the
    // places.
    if (PeerUser(fd) != qint64(::getuid())) {
        ::close(fd);
        return;
    }
    auto* socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(fd)) {
        ::close(fd);
        delete socket;
        return;
    }
    ++m_clients;
    // The place is given back when the object is destroyed, not on disconnect, so each way a
    // client can end counts down exactly once.
    connect(socket, &QObject::destroyed, this, [this] {
        --m_clients;
        if (m_full && m_notifier) {
            m_full = false;
            m_notifier->setEnabled(true);
        }
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    // The limit applies to receiving the message. Once "handled" is set the client is left alone,
    // as the handler may well run longer than this. With the socket as context, the timer does
    // nothing after the socket is gone.
    QTimer::singleShot(kClientTimeoutMs, socket, [socket] {
        if (socket->property("handled").toBool())
            return;
        socket->abort();
        socket->deleteLater();
    });
    // Covers bytes buffered before readyRead was connected.
    if (socket->bytesAvailable() > 0)
        onReadyRead(socket);
}

SingleInstance::Reading SingleInstance::ReadMessage(const QByteArray& bytes, Message& message,
                                                    qint64& used) {
    if (bytes.size() < kHeaderBytes)
        return Reading::Incomplete;
    // The count is judged as soon as the header is there, so an oversized message is refused
    // without waiting for its body. The header alone is 8 bytes; a count of 4 makes the message
    // complete at 12, and `used` becomes 12.
    const auto count = qFromLittleEndian<quint32>(bytes.constData() + 4);
    if (count > kMaxMessageBytes)
        return Reading::Refused;
    if (bytes.size() < kHeaderBytes + qint64(count))
        return Reading::Incomplete;
    message.DwData = qFromLittleEndian<quint32>(bytes.constData());
    message.Text = bytes.mid(kHeaderBytes, count);
    const qsizetype nul = message.Text.indexOf('\0');
    if (nul >= 0)
        message.Text.truncate(nul);
    used = kHeaderBytes + qint64(count);
    return Reading::Complete;
}

void SingleInstance::onReadyRead(QLocalSocket* socket) {
    if (socket->property("handled").toBool())
        return;
    Message message;
    qint64 used = 0;
    // Peeking leaves the bytes in the socket, so an incomplete message is read again from its
    // start when more arrives.
    const Reading reading =
        ReadMessage(socket->peek(kHeaderBytes + kMaxMessageBytes), message, used);
    if (reading == Reading::Refused) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (reading == Reading::Incomplete)
        return;
    socket->read(used);
    // Set before the handler runs: if the handler processes events, another readyRead or the
    // client timer must not handle or abort this message a second time.
    socket->setProperty("handled", true);
    const bool ours = message.DwData == kForwardCommandLine && m_handler;
    // The handler may process events (opening a film waits for playback to stop), during which
    // the sender may give up and its socket go away.
    const QPointer<QLocalSocket> guard(socket);
    if (ours)
        m_handler(QString::fromUtf8(message.Text));
    if (guard && socket->state() == QLocalSocket::ConnectedState) {
        socket->write(QByteArray(1, ours ? '\1' : '\0'));
        // Closes once the answer is out, so that the client's place is free again.
        socket->disconnectFromServer();
    }
}

} // namespace kinetra
