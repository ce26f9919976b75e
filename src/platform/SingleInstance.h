#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalSocket;
class QSocketNotifier;

namespace kinetra {

// One viewer instance per user. The first instance listens on a local socket in the user's
// private runtime folder; a later start sends its command line there and waits until the first
// instance has carried it out. Both ends check that the other belongs to the same user: a
// listener of another user is handed nothing, and a client of another user is not served.
// Clients that do not send their whole message in time are dropped, and only a few are served at
// once, so that idle connections can neither block the viewer nor use up its file handles; the
// others wait their turn in the listen queue.
//
// Message: dwData (uint32, little-endian), byte count (uint32, including the terminating NUL),
// the bytes. Answer: one byte, 1 when the message was handled, 0 when it was ignored.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr quint32 kForwardCommandLine = 101;

    static constexpr int kMaxClients = 8;
    static constexpr int kClientTimeoutMs = 5000; // to send the whole message
    // How long a later start waits for the running instance to carry its command line out.
    static constexpr int kAnswerTimeoutMs = 120'000;

    // `name` is the socket's path (a bare name lies in the temporary folder); the default lies in
    // the private runtime folder and is empty when there is none ($KINETRA_INSTANCE_NAME
    // overrides it). With an empty name every start is a first start.
    explicit SingleInstance(QString name = DefaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString DefaultName();

    enum class StartRole {
        First,       // no instance runs (or /NOMUTEX): start normally
        Forwarded,   // the command line was handed to the running instance: end
        EndSilently, // an instance runs but there is nothing to forward: end
        NotTaken,    // the running instance did not take the command line in time: start on our
                     // own (without listening) and say so
    };

    // Decides how this start goes; a First start listens for later starts (unless another
    // instance already listens, as after /NOMUTEX).
    StartRole Start(const QStringList& parameters, bool noMutex);

    // Called on the GUI thread for each forwarded command line; the sender waits until it returns.
    void SetHandler(std::function<void(const QString& text)> handler);

    bool IsListening() const;

    // How long Start waits for the running instance to carry a command line out.
    int AnswerTimeoutMs = kAnswerTimeoutMs;

    // The forwarded text: parameter 1 in double quotes, each further one after a blank, unchanged.
    static QByteArray BuildForwardingText(const QStringList& parameters);

    // Sends `text` with `dwData` to the instance listening on `name`; false when none listens,
    // the listener belongs to another user, or it did not answer in time.
    static bool Send(const QString& name, quint32 dwData, const QByteArray& text,
                     int answerTimeoutMs = kAnswerTimeoutMs);

    // A message as a later start sends it.
    struct Message {
        quint32 DwData = 0;
        QByteArray Text; // up to the first NUL
    };
    enum class Reading { Incomplete, Refused, Complete };
    // Reads the message at the start of `bytes`: Complete (taking `used` bytes), Refused when it
    // says it is larger than any command line, Incomplete when more bytes are needed.
    static Reading ReadMessage(const QByteArray& bytes, Message& message, qint64& used);

    // The user id of the process at the other end of the connected local socket `fd`; -1 when
    // it cannot be told.
    static qint64 PeerUser(qintptr fd);

private:
    enum class Probe { NoListener, Ours, Foreign };
    static Probe probe(const QString& name);
    void listen();
    void acceptClients();
    void serve(int fd);
    void onReadyRead(QLocalSocket* socket);

    QString m_name;
    int m_listener = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    int m_clients = 0;
    bool m_full = false; // the served few are busy: the queue waits
    std::function<void(const QString&)> m_handler;
};

} // namespace kinetra
