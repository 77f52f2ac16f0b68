/*
 * Runs small loopback servers for tests, each on background threads that start in the constructor
 * and are joined in the destructor. The TCP peer's accept loop hands every connection to a worker,
 * which plays the chosen mode and then closes the socket. The UDP peer needs one thread, since a
 * single socket serves all senders. Loops poll in short slices so that they notice the stop flag,
 * and the counters are atomic because tests read them while the threads run. A port of 0 after
 * construction means that set-up failed and no thread was started.
 */
#include "rawpeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Upper bound on one idle wait, and so on how long an idle loop takes to see m_stop.
constexpr int kPollMs = 20;
constexpr int kQuietMs = 300; // a request is over when the client pauses this long

// Reads what the client sends until it pauses or the HTTP request is whole.
QByteArray readRequest(int fd)
{
    QByteArray in;
    char buf[65536];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // A pause, a poll error, and below it an end of stream all return what has arrived so far,
        // so an empty result means the client sent nothing.
        if (::poll(&p, 1, kQuietMs) <= 0) {
            return in;
        }
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) {
            return in;
        }
        in.append(buf, static_cast<int>(n));
        const int end = static_cast<int>(in.indexOf("\r\n\r\n"));
        if (end >= 0) {
            const int at = static_cast<int>(in.toLower().indexOf("content-length:"));
            // The header name with its colon is 15 characters, and strtol skips the space after
            // it. A match beyond end lies in the body and is ignored. With end at 100 and a length
            // of 20, the request is whole at 124 bytes.
            const long length =
                at >= 0 && at < end ? std::strtol(in.constData() + at + 15, nullptr, 10) : 0;
            if (in.size() >= end + 4 + length) {
                return in;
            }
        }
    }
}

void writeAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE could end the test process. A send may take only part of the data, hence the
        // loop.
        const ssize_t n = ::send(fd, p, static_cast<size_t>(left), MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        p += n;
        left -= n;
    }
}

// A socket of the given type bound to the loopback port (0: a free one);
// bound gets the port. -1 (and bound 0) when that fails.
int bindLoopback(int type, int port, int& bound)
{
    bound = 0;
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // getsockname overwrites addr with the real address, which is how the port picked by the
    // kernel for 0 becomes known.
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        bound = ntohs(addr.sin_port);
        return fd;
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return -1;
}

} // namespace

RawPeer::RawPeer(Mode mode, QByteArray body) : m_mode(mode), m_body(std::move(body))
{
    m_listen = bindLoopback(SOCK_STREAM, 0, m_port);
    if (m_listen < 0 || ::listen(m_listen, 8) != 0) {
        m_port = 0; // the test sees it
        return;
    }
    // Started last, because serve() uses m_listen at once.
    m_thread = std::thread([this] { serve(); });
}

RawPeer::~RawPeer()
{
    m_stop = true;
    if (m_thread.joinable()) {
        // The accept thread has to end before the workers are joined: after that nothing appends
        // to m_workers, so the loop below can walk it without the lock.
        m_thread.join();
    }
    for (std::thread& t : m_workers) {
        t.join();
    }
    if (m_listen >= 0) {
        ::close(m_listen);
    }
}

QByteArray RawPeer::garbage()
{
    QByteArray g;
    for (int i = 0; i < 512; ++i) {
        // Gives 7, 138, 13 and so on. As 131 is odd, each byte value occurs exactly twice in the
        // 512, and every call returns the same bytes, so tests can compare against them.
        g.append(static_cast<char>((i * 131 + 7) & 0xff));
    }
    return g;
}

void RawPeer::serve()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) {
            continue;
        }
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        ++m_connections;
        // A connection of its own thread: a peer that holds one connection
        // still sees the client's next one, as a real server would.
        const std::lock_guard<std::mutex> lock(m_lock);
        m_workers.emplace_back([this, fd] { answer(fd); });
    }
}

void RawPeer::holdUntilClosed(int fd)
{
    bool asked = false;
    while (!m_stop) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) {
            continue;
        }
        char buf[4096];
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            // Counts one request per connection however many reads it takes; the bytes themselves
            // are dropped.
            if (!asked) {
                asked = true;
                ++m_requests;
            }
            continue;
        }
        // Zero is an orderly end and other errors, such as a reset, count as a close too. Leaving
        // through m_stop counts nothing.
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            ++m_closedByClient;
            return;
        }
    }
}

void RawPeer::sendEndlessHead(int fd)
{
    QByteArray line = "HTTP/1.1 200 OK\r\n";
    for (qint64 i = 0; !m_stop; ++i) {
        // Waits for both directions, so a client's close is noticed even while the send buffer is
        // full.
        pollfd p{fd, POLLIN | POLLOUT, 0};
        if (::poll(&p, 1, kPollMs) <= 0) {
            continue;
        }
        if ((p.revents & (POLLERR | POLLHUP)) != 0) {
            ++m_closedByClient;
            return;
        }
        if ((p.revents & POLLIN) != 0) {
            char buf[4096];
            const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                ++m_closedByClient;
                return;
            }
        }
        if ((p.revents & POLLOUT) == 0) {
            continue;
        }
        const ssize_t n = ::send(fd, line.constData(), static_cast<size_t>(line.size()),
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            ++m_closedByClient;
            return;
        }
        if (n > 0) {
            m_headBytesSent += n;
            // Keeps the unsent rest: if 10 of the 17 bytes of the status line go out, the next
            // pass sends the other 7. A new filler line is made only once this one is used up, so
            // lines never get mixed.
            line = line.mid(static_cast<int>(n));
        }
        if (line.isEmpty()) {
            // Header lines of a plausible size, each one different.
            line = "X-Filler-" + QByteArray::number(i) + ": " + QByteArray(200, 'f') + "\r\n";
        }
    }
}

void RawPeer::answer(int fd)
{
    // Silent and Garbage are left out because they read and count requests in their own branches;
    // reading here would delay Garbage's first bytes until the client spoke or paused.
    if (m_mode != Mode::Silent && m_mode != Mode::Garbage && !readRequest(fd).isEmpty()) {
        ++m_requests;
    }
    switch (m_mode) {
    case Mode::Reset: {
        // Closing with a zero linger time sends a reset, not an orderly end.
        const linger hard{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        break;
    }
    case Mode::Garbage:
        // Servers that speak first (SMTP) get it at once; others after asking.
        writeAll(fd, garbage());
        if (!readRequest(fd).isEmpty()) {
            ++m_requests;
        }
        writeAll(fd, garbage());
        break;
    case Mode::HttpBody:
        writeAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n"
                     "Content-Length: " +
                         QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
        break;
    case Mode::Verbatim:
        // An empty body sends nothing, so the client sees the connection close without an answer.
        writeAll(fd, m_body);
        break;
    case Mode::EndlessHead:
        sendEndlessHead(fd);
        break;
    case Mode::Silent:
        holdUntilClosed(fd);
        break;
    }
    ::close(fd);
}

UdpPeer::UdpPeer(QByteArray reply, int port) : m_reply(std::move(reply))
{
    m_fd = bindLoopback(SOCK_DGRAM, port, m_port);
    if (m_fd < 0) {
        return; // port() stays 0; the test sees it
    }
    m_thread = std::thread([this] { serve(); });
}

UdpPeer::~UdpPeer()
{
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void UdpPeer::serve()
{
    while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) {
            continue;
        }
        char buf[1500];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        // The content is ignored, so a datagram longer than buf is cut off but still counts once
        // and gets the same reply. from and len then address that reply to its sender.
        if (::recvfrom(m_fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len) <= 0) {
            continue;
        }
        ++m_datagrams;
        if (!m_reply.isEmpty()) {
            ::sendto(m_fd, m_reply.constData(), static_cast<size_t>(m_reply.size()), 0,
                     reinterpret_cast<sockaddr*>(&from), len);
        }
    }
}
