#pragma once
// A loopback TCP peer that misbehaves in one way: it resets each connection,
// answers bytes that are no protocol at all, holds the connection open and
// says nothing, or answers one HTTP reply with a body of the test's choosing.
// It serves on a thread of its own, on a free port, until destroyed.

#include <QByteArray>

#include <atomic>
#include <thread>

class RawPeer {
public:
    enum class Mode { Reset, Garbage, Silent, HttpBody };

    explicit RawPeer(Mode mode, QByteArray body = {});
    ~RawPeer();
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    int port() const { return m_port; }
    // Connections accepted so far.
    int connections() const { return m_connections.load(); }

    // The garbage the Garbage mode sends: binary, no line of any protocol.
    static QByteArray garbage();

private:
    void serve();
    void answer(int fd);

    Mode m_mode;
    QByteArray m_body;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};
