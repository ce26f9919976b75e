#include "platform/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QVariant>
#include <QtEndian>

#include <unistd.h>

namespace kinetra {

namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr int kHeaderBytes = 8;
// A command line is short; a larger message is not ours.
constexpr quint32 kMaxMessageBytes = 64 * 1024;

bool isListening(const QString& name) {
    QLocalSocket probe;
    probe.connectToServer(name);
    return probe.waitForConnected(kConnectTimeoutMs);
}

} // namespace

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent)
    , m_name(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::DefaultName() {
    const QString overridden = qEnvironmentVariable("KINETRA_INSTANCE_NAME");
    if (!overridden.isEmpty())
        return overridden;
    return QStringLiteral("kinetra-%1").arg(::getuid());
}

SingleInstance::StartRole SingleInstance::Start(const QStringList& parameters, bool noMutex) {
    const bool running = isListening(m_name);
    if (running && !noMutex) {
        if (parameters.isEmpty() || parameters.first().isEmpty())
            return StartRole::EndSilently;
        return Send(m_name, kForwardCommandLine, BuildForwardingText(parameters))
                   ? StartRole::Forwarded
                   : StartRole::EndSilently;
    }
    if (!running)
        listen();
    return StartRole::First;
}

void SingleInstance::SetHandler(std::function<void(const QString&)> handler) {
    m_handler = std::move(handler);
}

bool SingleInstance::IsListening() const {
    return m_server && m_server->isListening();
}

QByteArray SingleInstance::BuildForwardingText(const QStringList& parameters) {
    if (parameters.isEmpty())
        return {};
    QByteArray text = '"' + parameters.first().toUtf8() + '"';
    for (qsizetype i = 1; i < parameters.size(); ++i)
        text += ' ' + parameters[i].toUtf8();
    return text;
}

bool SingleInstance::Send(const QString& name, quint32 dwData, const QByteArray& text,
                          int answerTimeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    QByteArray message(kHeaderBytes, '\0');
    qToLittleEndian<quint32>(dwData, message.data());
    qToLittleEndian<quint32>(quint32(text.size() + 1), message.data() + 4);
    message += text;
    message += '\0';
    socket.write(message);
    if (!socket.waitForBytesWritten(kConnectTimeoutMs))
        return false;
    if (!socket.waitForReadyRead(answerTimeoutMs))
        return false;
    return socket.read(1) == QByteArray(1, '\1');
}

void SingleInstance::listen() {
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a crashed instance would block every later start.
    QLocalServer::removeServer(m_name);
    if (!m_server->listen(m_name))
        return;
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
}

void SingleInstance::onNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void SingleInstance::onReadyRead(QLocalSocket* socket) {
    if (socket->property("handled").toBool() || socket->bytesAvailable() < kHeaderBytes)
        return;
    const QByteArray header = socket->peek(kHeaderBytes);
    const auto dwData = qFromLittleEndian<quint32>(header.constData());
    const auto count = qFromLittleEndian<quint32>(header.constData() + 4);
    if (count > kMaxMessageBytes) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < kHeaderBytes + qint64(count))
        return;
    socket->read(kHeaderBytes);
    QByteArray bytes = socket->read(count);
    socket->setProperty("handled", true);
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    const bool ours = dwData == kForwardCommandLine && m_handler;
    // The handler may process events (opening a film waits for playback to stop), during which
    // the sender may give up and its socket go away.
    const QPointer<QLocalSocket> guard(socket);
    if (ours)
        m_handler(QString::fromUtf8(bytes));
    if (guard && socket->state() == QLocalSocket::ConnectedState) {
        socket->write(QByteArray(1, ours ? '\1' : '\0'));
        socket->flush();
    }
}

} // namespace kinetra
