#include "QtPrinters.h"

#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kinetra;

namespace {

QString uniqueName() {
    return QStringLiteral("kinetra-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

// Runs a blocking call on another thread while this thread serves the events the call waits for.
template <typename F> auto whileServing(F call) {
    std::atomic<bool> done = false;
    decltype(call()) result{};
    std::thread worker([&] {
        result = call();
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    return result;
}

} // namespace

TEST(SingleInstance, ForwardingText) {
    EXPECT_EQ(SingleInstance::BuildForwardingText(
                  {QStringLiteral("/a b.fid"), QStringLiteral("/CaseID=1"), QStringLiteral("x y")}),
              QByteArray("\"/a b.fid\" /CaseID=1 x y"));
    EXPECT_TRUE(SingleInstance::BuildForwardingText({}).isEmpty());
}

TEST(SingleInstance, SecondStartForwardsAndWaitsForTheAnswer) {
    const QString name = uniqueName();
    SingleInstance first(name);
    ASSERT_EQ(first.Start({}, false), SingleInstance::StartRole::First);
    ASSERT_TRUE(first.IsListening());
    QStringList received;
    first.SetHandler([&](const QString& text) { received << text; });

    const QStringList parameters{QStringLiteral("/w.fid"), QStringLiteral("/CaseID=4"),
                                 QStringLiteral("/Action=newdata")};
    const auto role = whileServing([&] { return SingleInstance(name).Start(parameters, false); });
    EXPECT_EQ(role, SingleInstance::StartRole::Forwarded);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0], QStringLiteral("\"/w.fid\" /CaseID=4 /Action=newdata"));

    // Nothing to forward: the second start ends without a message.
    EXPECT_EQ(whileServing([&] { return SingleInstance(name).Start({}, false); }),
              SingleInstance::StartRole::EndSilently);
    // Another dwData is ignored and answered with 0.
    EXPECT_FALSE(whileServing([&] { return SingleInstance::Send(name, 7, "x"); }));
    EXPECT_EQ(received.size(), 1);
    // /NOMUTEX starts an independent instance that leaves the first one listening.
    SingleInstance independent(name);
    EXPECT_EQ(whileServing([&] { return independent.Start({QStringLiteral("/NOMUTEX")}, true); }),
              SingleInstance::StartRole::First);
    EXPECT_FALSE(independent.IsListening());
}

TEST(SingleInstance, NoInstanceMeansFirst) {
    EXPECT_FALSE(SingleInstance::Send(uniqueName(), SingleInstance::kForwardCommandLine, "x"));
}

namespace {

// A raw client that connects and then sends nothing.
int idleClient(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    std::memcpy(address.sun_path, bytes.constData(), bytes.size());
    EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Reads below must tell "closed" from "still open" without waiting.
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    return fd;
}

void serveFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(SingleInstance, ASquatterOfAnotherUserIsHandedNothing) { // #22
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to listen as another user";
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
    const QString path = dir.filePath(QStringLiteral("kinetra-instance"));
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t squatter = ::fork();
    ASSERT_GE(squatter, 0);
    if (squatter == 0) {
        // Only system calls here: listen as "nobody", count what the viewer sends.
        if (::setuid(65534) != 0)
            ::_exit(1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = QFile::encodeName(path);
        std::memcpy(address.sun_path, bytes.constData(), bytes.size());
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd, 8) != 0)
            ::_exit(1);
        (void)!::write(ready[1], "r", 1);
        long received = 0;
        for (int client = 0; client < 3; ++client) {
            const int connection = ::accept(fd, nullptr, nullptr);
            char buffer[4096];
            ssize_t n;
            while ((n = ::read(connection, buffer, sizeof buffer)) > 0)
                received += n;
            ::close(connection);
        }
        (void)!::write(report[1], &received, sizeof received);
        ::_exit(0);
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);

    SingleInstance start(path);
    EXPECT_EQ(start.Start({QStringLiteral("/secret/wall.fid"), QStringLiteral("/CaseID=7")}, false),
              SingleInstance::StartRole::First);
    EXPECT_FALSE(start.IsListening()); // the squatter's socket stays; we do not take it over
    EXPECT_FALSE(SingleInstance::Send(path, SingleInstance::kForwardCommandLine, "x"));
    // A third connection, so the squatter ends and reports.
    EXPECT_FALSE(SingleInstance::Send(path, SingleInstance::kForwardCommandLine, "y"));
    long received = -1;
    ASSERT_EQ(::read(report[0], &received, sizeof received), qint64(sizeof received));
    EXPECT_EQ(received, 0);
    int status = 0;
    ::waitpid(squatter, &status, 0);
    EXPECT_EQ(status, 0);
}

TEST(SingleInstance, IdleClientsAreDroppedAndAcceptFailuresKeepTheListener) { // #22
    const QString name = uniqueName();
    SingleInstance first(name);
    ASSERT_EQ(first.Start({}, false), SingleInstance::StartRole::First);
    first.SetHandler([](const QString&) {});
    const QString path = QDir::tempPath() + u'/' + name;
    EXPECT_EQ(SingleInstance::PeerUser(-1), -1);

    // More idle clients than are served: the surplus waits its turn, and each is closed after
    // its timeout; then the instance serves again.
    std::vector<int> idle;
    for (int i = 0; i < SingleInstance::kMaxClients + 2; ++i) {
        idle.push_back(idleClient(path));
        serveFor(20);
    }
    serveFor(2 * SingleInstance::kClientTimeoutMs + 500);
    for (int fd : idle) {
        char byte;
        EXPECT_EQ(::read(fd, &byte, 1), 0); // closed by the server
        ::close(fd);
    }

    // No file handles left while clients wait: the listener survives.
    const int waiting = idleClient(path);
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    const int lowestFree = ::dup(0);
    ::close(lowestFree);
    const rlimit tight{rlim_t(lowestFree), saved.rlim_max};
    ::setrlimit(RLIMIT_NOFILE, &tight);
    serveFor(300);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ::close(waiting);
    EXPECT_TRUE(first.IsListening());
    EXPECT_TRUE(whileServing(
        [&] { return SingleInstance::Send(name, SingleInstance::kForwardCommandLine, "w.fid"); }));
}

// While idle clients hold every place, a second start waits its turn and its film is opened. #29
TEST(SingleInstance, ASecondStartWaitsBehindIdleClients) {
    const QString name = uniqueName();
    SingleInstance first(name);
    ASSERT_EQ(first.Start({}, false), SingleInstance::StartRole::First);
    QStringList received;
    first.SetHandler([&](const QString& text) { received << text; });
    const QString path = QDir::tempPath() + u'/' + name;
    std::vector<int> idle;
    for (int i = 0; i < SingleInstance::kMaxClients; ++i) {
        idle.push_back(idleClient(path));
        serveFor(20);
    }
    const auto role =
        whileServing([&] { return SingleInstance(name).Start({QStringLiteral("/w.fid")}, false); });
    EXPECT_EQ(role, SingleInstance::StartRole::Forwarded);
    EXPECT_EQ(received, QStringList{QStringLiteral("\"/w.fid\"")});
    for (int fd : idle)
        ::close(fd);
}

// A running instance that never answers leaves the film to the second start, which opens it on
// its own without taking the instance's place. #29
TEST(SingleInstance, AnInstanceThatDoesNotAnswerLeavesTheFilmToTheSecondStart) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kinetra-instance"));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    std::memcpy(address.sun_path, bytes.constData(), bytes.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 8), 0); // and never accepts
    SingleInstance second(path);
    second.AnswerTimeoutMs = 300;
    EXPECT_EQ(second.Start({QStringLiteral("/w.fid")}, false), SingleInstance::StartRole::NotTaken);
    EXPECT_FALSE(second.IsListening());
    EXPECT_TRUE(QFileInfo::exists(path));
    ::close(listener);
}
