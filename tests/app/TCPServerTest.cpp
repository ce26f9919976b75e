/*
 * Checks the listener that takes one command line per local connection, greets with #ACK#, passes
 * the line to a handler and sends back the handler's reply. The listener lives on the test's main
 * thread and needs its event loop, so the blocking clients talk from other threads inside
 * RunClients, which processes events until they are done. RunClients joins its thread before it
 * returns, so results captured by the clients can be read afterwards without a lock. The tests
 * cover decoding, limits, foreign users, load, the choice of port and clients that leave early.
 */
#include "app/TCPServer.h"

#include "TcpClient.h"

#include <QElapsedTimer>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kinetra;
using kinetra::test::RunClients;
using kinetra::test::TalkToListener;

namespace {

// A listener on a free port whose handler records every line and answers with its length.
struct ListenerFixture : ::testing::Test {
    // Port 0 lets the system choose a free port, which the clients then get from server.Port().
    ListenerFixture()
        : server(0, [this](int, const QString& command, QString& reply) {
            ++lines[command];
            reply = QString::number(command.size());
        }) {}

    // Declared before the server, whose handler writes to it, so that it is destroyed after the
    // server.
    QMap<QString, int> lines;
    TTCPServer server;
};

} // namespace

// The reply is the length in characters after decoding, without the line end: "#1:c:\x.fid" gives
// 11 although CR and LF were sent too, and ü counts as one whether it came as one byte or two. Of
// two lines only the first is answered, and an empty line is still a command.
TEST_F(ListenerFixture, OneLineOneReply) {
    ASSERT_TRUE(server.IsListening()) << server.ErrorString().toStdString();
    const struct {
        QByteArray sent;
        QString line;
        QByteArray received;
    } cases[] = {
        {"#0:/films/Wall.fid\n", QStringLiteral("#0:/films/Wall.fid"), "#ACK#\n18"},
        {"#1:c:\\x.fid\r\n", QStringLiteral("#1:c:\\x.fid"), "#ACK#\n11"},
        {"garbage\nmore\n", QStringLiteral("garbage"), "#ACK#\n7"},
        {"\n", QString(), "#ACK#\n0"},
        // Paths are passed on as sent: UTF-8 when valid, else Windows-1252.
        {"#0:/f\xc3\xbc\n", QStringLiteral("#0:/fü"), "#ACK#\n6"},
        {"#0:/f\xfc\n", QStringLiteral("#0:/fü"), "#ACK#\n6"},
    };
    for (const auto& c : cases) {
        lines.clear();
        QByteArray received;
        ASSERT_TRUE(RunClients([&] { received = TalkToListener(server.Port(), c.sent); }));
        EXPECT_EQ(received, c.received) << c.sent.toStdString();
        EXPECT_EQ(lines.value(c.line), 1) << c.sent.toStdString();
    }
}

TEST_F(ListenerFixture, SlowOversizedAndVanishingClientsAreDropped) {
    server.LineTimeoutMs = 300;
    QByteArray slow, oversized, longest, early;
    const QByteArray tooLong = "#0:" + QByteArray(TTCPServer::kMaxLineBytes, 'x');
    // Three bytes of prefix plus kMaxLineBytes - 3 make exactly the limit, as the line end does
    // not count. The reply 1010 below is therefore the limit itself.
    const QByteArray justFits = "#0:" + QByteArray(TTCPServer::kMaxLineBytes - 3, 'y') + '\n';
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(RunClients([&] {
        slow = TalkToListener(server.Port(), "#0:/no/line/end");
        oversized = TalkToListener(server.Port(), tooLong);
        longest = TalkToListener(server.Port(), justFits);
        early = TalkToListener(server.Port(), "#1:/early.fid\n", true);
    }));
    // A bare greeting means that the connection was closed without the handler being called.
    EXPECT_EQ(slow, "#ACK#\n");
    EXPECT_EQ(oversized, "#ACK#\n");
    EXPECT_EQ(longest, "#ACK#\n1010");
    // A client alone would wait up to 10 seconds for the close, so staying under 5 shows that the
    // listener dropped the connections.
    EXPECT_LT(timer.elapsed(), 5000);
    // The client that left before its reply still had its command carried out.
    QElapsedTimer wait;
    wait.start();
    // The early client does not wait for an answer, so its line may still be unread when
    // RunClients returns; the events have to run on until it is handled.
    while (!lines.contains(QStringLiteral("#1:/early.fid")) && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(lines.value(QStringLiteral("#1:/early.fid")), 1);
    // Only the longest line and the early one reached the handler.
    EXPECT_EQ(lines.size(), 2);
}

TEST_F(ListenerFixture, PeersOfOtherUsersGetNothing) {
    // Reports each peer as belonging to another user than the one running the test.
    server.PeerOwner = [](const QTcpSocket&) -> std::optional<uint> { return geteuid() + 1; };
    int warnings = 0;
    // qInstallMessageHandler takes a plain function pointer, so the lambda cannot capture; it
    // reaches the local count through this static pointer.
    static int* counter = nullptr;
    counter = &warnings;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg && text.startsWith(QStringLiteral("Command listener")))
                ++*counter;
        });
    QByteArray first, second;
    ASSERT_TRUE(RunClients([&] {
        first = TalkToListener(server.Port(), "#2:\n");
        second = TalkToListener(server.Port(), "#2:\n");
    }));
    qInstallMessageHandler(previous);
    // Not even the greeting is sent. A failed connection would have given "no connection" instead.
    EXPECT_EQ(first, QByteArray());
    EXPECT_EQ(second, QByteArray());
    EXPECT_TRUE(lines.isEmpty());
    // Two refused clients give a single warning, so repeated attempts do not fill the log.
    EXPECT_EQ(warnings, 1);
}

// The viewer stays responsive under load and carries out every command exactly once.
TEST_F(ListenerFixture, ThousandsOfConnectionsKeepTheGuiThreadResponsive) {
    // The timer fires on the thread that also serves the clients, so the longest gap between two
    // ticks shows how long the listener kept that thread busy.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    sinceTick.start();
    tick.start();

    // Atomic because the 50 client threads may count at the same time.
    std::atomic<int> wrong = 0;
    ASSERT_TRUE(RunClients(
        [&] {
            for (int i = 0; i < 1000; ++i) {
                const QByteArray line = "#0:/row/" + QByteArray::number(i);
                if (TalkToListener(server.Port(), line + '\n') !=
                    "#ACK#\n" + QByteArray::number(line.size()))
                    ++wrong;
            }
            // After 1000 connections one by one, 50 at once; all lines differ, which gives the
            // 1050 keys below, each with a count of 1.
            std::vector<std::thread> clients;
            for (int i = 0; i < 50; ++i)
                clients.emplace_back([&, i] {
                    const QByteArray line = "#0:/together/" + QByteArray::number(i);
                    if (TalkToListener(server.Port(), line + '\n') !=
                        "#ACK#\n" + QByteArray::number(line.size()))
                        ++wrong;
                });
            for (std::thread& client : clients)
                client.join();
        },
        45000));
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(lines.size(), 1050);
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    EXPECT_LT(longestGap, 250);
}

TEST(TCPServer, PortComesFromTheEnvironment) {
    const struct {
        const char* value;
        // 0 and 70000 are not usable as a 16-bit port to connect to, so they fall back to 6000
        // just like empty or non-numeric text.
        quint16 port;
    } cases[] = {{"", 6000}, {"6123", 6123}, {"0", 6000}, {"70000", 6000}, {"x", 6000}};
    for (const auto& c : cases) {
        qputenv("KINETRA_TCP_PORT", c.value);
        EXPECT_EQ(TTCPServer::DefaultPort(), c.port) << c.value;
    }
    qunsetenv("KINETRA_TCP_PORT");
}

TEST(TCPServer, APortInUseIsReported) {
    QTcpServer other;
    // Held until the end of the test, so the listener under test finds the port taken.
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    const TTCPServer server(other.serverPort(), [](int, const QString&, QString&) {});
    EXPECT_FALSE(server.IsListening());
    EXPECT_FALSE(server.ErrorString().isEmpty());
}

// Opening a film may show a message with an event loop of its own, in which the client goes.
TEST(TCPServer, ClientLeavingWhileTheCommandRunsIsHarmless) {
    int carriedOut = 0;
    TTCPServer server(0, [&](int, const QString&, QString& reply) {
        // The nested loop runs for 300 ms, long enough for the first client's disconnection to be
        // processed while its command is still being carried out.
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        ++carriedOut;
        reply = QStringLiteral("late");
    });
    ASSERT_TRUE(RunClients([&] {
        TalkToListener(server.Port(), "#0:/a.fid\n", true);
        // The second client shows that the listener still serves others after the first has gone.
        EXPECT_EQ(TalkToListener(server.Port(), "#0:/b.fid\n"), "#ACK#\nlate");
    }));
    // The handler runs inside the event processing of RunClients, which therefore cannot return
    // while a command is unfinished.
    EXPECT_EQ(carriedOut, 2);
}
