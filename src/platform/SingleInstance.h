#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace kinetra {

// One viewer instance per user. The first instance listens on a local socket that only its user
// may open; a later start sends its command line there and waits until the first instance has
// carried it out.
//
// Message: dwData (uint32, little-endian), byte count (uint32, including the terminating NUL),
// the bytes. Answer: one byte, 1 when the message was handled, 0 when it was ignored.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr quint32 kForwardCommandLine = 101;

    // `name` identifies the socket; the default is per user ($KINETRA_INSTANCE_NAME overrides it).
    explicit SingleInstance(QString name = DefaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString DefaultName();

    enum class StartRole {
        First,       // no instance runs (or /NOMUTEX): start normally
        Forwarded,   // the command line was handed to the running instance: end
        EndSilently, // an instance runs but there is nothing to forward: end
    };

    // Decides how this start goes; a First start listens for later starts (unless another
    // instance already listens, as after /NOMUTEX).
    StartRole Start(const QStringList& parameters, bool noMutex);

    // Called on the GUI thread for each forwarded command line; the sender waits until it returns.
    void SetHandler(std::function<void(const QString& text)> handler);

    bool IsListening() const;

    // The forwarded text: parameter 1 in double quotes, each further one after a blank, unchanged.
    static QByteArray BuildForwardingText(const QStringList& parameters);

    // Sends `text` with `dwData` to the instance listening on `name`; false when none listens or
    // it did not answer in time.
    static bool Send(const QString& name, quint32 dwData, const QByteArray& text,
                     int answerTimeoutMs = 120'000);

private:
    void listen();
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);

    QString m_name;
    std::unique_ptr<QLocalServer> m_server;
    std::function<void(const QString&)> m_handler;
};

} // namespace kinetra
