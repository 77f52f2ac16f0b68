#pragma once
// A loopback TCP peer that misbehaves in one way: it resets each connection,
// answers bytes that are no protocol at all, holds the connection open and
// says nothing, answers one HTTP reply with a body of the test's choosing,
// answers bytes of the test's choosing verbatim (a redirect, a broken status
// line, a cut body), or sends a reply head that never ends. It serves each
// connection on a thread of its own, on a free port, until destroyed, and
// counts what it saw: connections, requests, and connections the client
// closed while the peer still held them open.

#include <QByteArray>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class RawPeer {
public:
    enum class Mode { Reset, Garbage, Silent, HttpBody, Verbatim, EndlessHead };

    explicit RawPeer(Mode mode, QByteArray body = {});
    ~RawPeer();
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    int port() const { return m_port; }
    // Connections accepted so far.
    int connections() const { return m_connections.load(); }
    // Connections on which a request arrived (at least its first bytes).
    int requests() const { return m_requests.load(); }
    // Connections of the silent and the endless-head modes that the client
    // closed (the peer read the end or could send no more).
    int closedByClient() const { return m_closedByClient.load(); }
    // Bytes of reply head the endless-head mode has sent, over all connections.
    qint64 headBytesSent() const { return m_headBytesSent.load(); }

    // The garbage the Garbage mode sends: binary, no line of any protocol.
    static QByteArray garbage();

private:
    void serve();
    void answer(int fd);
    // Waits until the client closes fd or the peer is destroyed.
    void holdUntilClosed(int fd);
    void sendEndlessHead(int fd);

    Mode m_mode;
    QByteArray m_body;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_requests{0};
    std::atomic<int> m_closedByClient{0};
    std::atomic<qint64> m_headBytesSent{0};
    std::mutex m_lock;
    std::vector<std::thread> m_workers; // one a connection, joined at the end
    std::thread m_thread;
};

// A loopback UDP peer: reads every datagram and answers each with `reply`,
// or drops it when `reply` is empty. It binds `port`, or a free one for 0,
// and serves on a thread of its own until destroyed.
class UdpPeer {
public:
    explicit UdpPeer(QByteArray reply, int port = 0);
    ~UdpPeer();
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    // The bound port, 0 when it could not bind.
    int port() const { return m_port; }
    // Datagrams read so far.
    int datagrams() const { return m_datagrams.load(); }

private:
    void serve();

    QByteArray m_reply;
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_datagrams{0};
    std::thread m_thread;
};
