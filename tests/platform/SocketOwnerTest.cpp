/*
 * Checks which user owns the other end of a local TCP connection, first with a live connection and
 * then with a fixed table in the layout of /proc/net/tcp. A row belongs to the peer when its local
 * address is the peer's end and its remote address is ours, so the order of the two ends matters
 * in each call.
 */
#include "platform/SocketOwner.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kinetra;

TEST(SocketOwner, FindsTheOwnerOfARealPeer) {
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, listener.serverPort());
    ASSERT_TRUE(client.waitForConnected(5000));
    ASSERT_TRUE(listener.waitForNewConnection(5000));
    QTcpSocket* accepted = listener.nextPendingConnection();
    const TcpEnd peer{accepted->peerAddress(), accepted->peerPort()};
    const TcpEnd own{accepted->localAddress(), accepted->localPort()};
    // Both ends live in this process, so the owner of the client socket must be our own effective
    // user.
    EXPECT_EQ(TcpSocketOwner(peer, own), geteuid());
    QFile table(QStringLiteral("/proc/net/tcp"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    EXPECT_EQ(FindTcpSocketOwner(table.readAll(), peer, own), geteuid());
    // Our own accepted socket is not the peer's.
    EXPECT_EQ(TcpSocketOwner(peer, TcpEnd{own.Address, quint16(own.Port + 1)}), std::nullopt);
}

TEST(SocketOwner, ReadsTheKernelTables) {
    const QByteArray table =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
        "timeout inode\n"
        "   0: 0100007F:1770 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000  0 1\n"
        "   1: 0100007F:D431 0100007F:1770 06 00000000:00000000 03:00000F9E 00000000     0  0 0\n"
        "   2: 0100007F:D432 0100007F:1770 01 00000000:00000000 00:00000000 00000000  1001  0 2\n"
        "   3: 0000000000000000FFFF00000100007F:D433 0000000000000000FFFF00000100007F:1770 01 "
        "00000000:00000000 00:00000000 00000000  1002  0 3\n"
        "   4: zz:1770 0100007F:1770 01 broken\n";
    const QHostAddress loopback(QHostAddress::LocalHost);
    const TcpEnd server{loopback, 6000};
    const struct {
        quint16 port;
        std::optional<uint> owner;
    } cases[] = {{0xD431, std::nullopt}, {0xD432, 1001}, {0xD433, 1002}, {0xD434, std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(FindTcpSocketOwner(table, {loopback, c.port}, server), c.owner) << c.port;
    // The row for 0xD432 has uid 1001 but leads to port 6000, so asking with 6001 must not find
    // it.
    EXPECT_EQ(FindTcpSocketOwner(table, {loopback, 0xD432}, {loopback, 6001}), std::nullopt);
}
