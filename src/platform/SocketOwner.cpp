/*
 * Tells which user owns the TCP socket between two given ends. TcpSocketOwner() first asks the
 * kernel over netlink; if no usable answer comes, it reads the tables under /proc/net and has
 * FindTcpSocketOwner() search them line by line. Both ways skip sockets in an ownerless state,
 * whose listed user 0 would otherwise be taken for the owner.
 */
#include "platform/SocketOwner.h"

#include <QFile>
#include <QList>

#include <array>
#include <cerrno>
#include <cstring>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kinetra {

namespace {

// Socket states without an owner of their own, listed with user 0.
constexpr int kTimeWait = 0x06;
constexpr int kNewSynReceived = 0x0C;

bool ownerless(int state) {
    return state == kTimeWait || state == kNewSynReceived;
}

// "0100007F:1770": the kernel prints each 32-bit word of the address as it lies in memory.
std::optional<TcpEnd> parseEnd(QByteArrayView text) {
    // Eight hex digits are an IPv4 address and 32 an IPv6 one. Other positions, including -1 for
    // no colon, are rejected, which also disposes of the table's heading line.
    const qsizetype colon = text.indexOf(':');
    if (colon != 8 && colon != 32)
        return std::nullopt;
    std::array<quint8, 16> bytes{};
    for (qsizetype word = 0; word * 8 < colon; ++word) {
        bool ok = false;
        const quint32 value = text.sliced(word * 8, 8).toByteArray().toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        // Copying the word back restores the address bytes in network order. On a little-endian
        // machine "0100007F" is stored as 7F 00 00 01, which is 127.0.0.1. The port is a plain hex
        // number and needs no swap: "1770" is 6000.
        std::memcpy(bytes.data() + word * 4, &value, 4);
    }
    bool ok = false;
    const uint port = text.sliced(colon + 1).toByteArray().toUInt(&ok, 16);
    if (!ok || port > 0xFFFF)
        return std::nullopt;
    TcpEnd end;
    end.Port = quint16(port);
    if (colon == 8)
        end.Address = QHostAddress(quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 |
                                   quint32(bytes[2]) << 8 | bytes[3]);
    else
        end.Address = QHostAddress(bytes.data());
    return end;
}

// An IPv4 address fills the first word, and the other three keep the zeros the caller set.
// toIPv4Address() is in host order and needs htonl, while the IPv6 bytes are already in network
// order.
void putAddress(const QHostAddress& address, __be32 (&target)[4]) {
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        target[0] = htonl(address.toIPv4Address());
    } else {
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(target, bytes.c, sizeof(bytes.c));
    }
}

// One exact lookup through the kernel's socket diagnostics, which, unlike reading the tables,
// costs the same however many sockets the machine has. Empty when it is not available.
std::optional<std::optional<uint>> askSocketDiagnostics(const TcpEnd& local, const TcpEnd& remote) {
    // The outer optional says whether the kernel answered, the inner one whether the socket has an
    // owner. Failures on the way leave the outer one empty, and the caller turns to the tables.
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return std::nullopt;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof(message);
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    const bool v4 = local.Address.protocol() == QAbstractSocket::IPv4Protocol;
    message.request.sdiag_family = v4 ? AF_INET : AF_INET6;
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = ~0u;
    // The lookup is from the side of the socket sought: its own end is the source, its peer the
    // destination.
    message.request.id.idiag_sport = htons(local.Port);
    message.request.id.idiag_dport = htons(remote.Port);
    putAddress(local.Address, message.request.id.idiag_src);
    putAddress(remote.Address, message.request.id.idiag_dst);
    // Marks the cookie as unknown; zeros would be compared as if they were a real one.
    message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    std::optional<std::optional<uint>> result;
    alignas(nlmsghdr) char answer[8192];
    if (::send(fd, &message, sizeof(message), 0) == ssize_t(sizeof(message))) {
        const ssize_t size = ::recv(fd, answer, sizeof(answer), 0);
        const auto* reply = reinterpret_cast<const nlmsghdr*>(answer);
        if (size > 0 && NLMSG_OK(reply, size_t(size))) {
            if (reply->nlmsg_type == SOCK_DIAG_BY_FAMILY) {
                const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(reply));
                // Both branches have the type std::optional<uint>, so an ownerless socket gives a
                // filled outer optional with an empty inner one. That counts as an answer and
                // keeps the caller from searching the tables.
                result = ownerless(found->idiag_state) ? std::nullopt
                                                       : std::optional<uint>(found->idiag_uid);
            } else if (reply->nlmsg_type == NLMSG_ERROR &&
                       static_cast<const nlmsgerr*>(NLMSG_DATA(reply))->error == -ENOENT) {
                result = std::optional<uint>(); // asked and answered: no such socket
            }
        }
    }
    ::close(fd);
    return result;
}

bool sameEnd(const TcpEnd& a, const TcpEnd& b) {
    return a.Port == b.Port && a.Address.isEqual(b.Address, QHostAddress::TolerantConversion);
}

} // namespace

std::optional<uint> FindTcpSocketOwner(QByteArrayView table, const TcpEnd& local,
                                       const TcpEnd& remote) {
    const QList<QByteArray> lines = table.toByteArray().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Field 3 is the state in hex and field 7 the user id, counted from 0 after runs of blanks
        // are merged. Shorter lines, such as the empty one after the last newline, are skipped.
        if (fields.size() < 8 || ownerless(fields[3].toInt(nullptr, 16)))
            continue;
        const std::optional<TcpEnd> own = parseEnd(fields[1]);
        const std::optional<TcpEnd> other = parseEnd(fields[2]);
        if (!own || !other || !sameEnd(*own, local) || !sameEnd(*other, remote))
            continue;
        bool ok = false;
        const uint uid = fields[7].toUInt(&ok);
        if (ok)
            return uid;
    }
    return std::nullopt;
}

std::optional<uint> TcpSocketOwner(const TcpEnd& local, const TcpEnd& remote) {
    // This tests the outer optional alone, so "no such socket" is returned as final.
    if (const std::optional<std::optional<uint>> answer = askSocketDiagnostics(local, remote))
        return *answer;
    // Both tables are searched whatever the address family, since an IPv4 connection may belong to
    // an IPv6 socket.
    for (const char* path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(path));
        // The files are generated as they are read: readAll, not the reported size.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (std::optional<uint> owner = FindTcpSocketOwner(file.readAll(), local, remote))
            return owner;
    }
    return std::nullopt;
}

} // namespace kinetra
