#include "QtPrinters.h"

#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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
