#pragma once

#include <QByteArrayView>
#include <QHostAddress>

#include <optional>

namespace kinetra {

// One end of a TCP connection.
struct TcpEnd {
    QHostAddress Address;
    quint16 Port = 0;
};

// The user id owning the TCP socket whose own end is `local` and whose other end is `remote`:
// asked of the kernel's socket diagnostics, or where those are not available looked up in its
// socket tables (/proc/net/tcp and /proc/net/tcp6). Empty when there is no such socket; sockets
// waiting out their close carry no owner and are never found.
std::optional<uint> TcpSocketOwner(const TcpEnd& local, const TcpEnd& remote);

// The same from the text of one table in the kernel's format.
std::optional<uint> FindTcpSocketOwner(QByteArrayView table, const TcpEnd& local,
                                       const TcpEnd& remote);

} // namespace kinetra
