#pragma once
// One SNTP exchange over UDP: send the request, wait for a reply that passes
// the checks, read the server's time. Blocks its caller for up to the
// connect time-out (host lookup included) plus the reply time-out.

#include <QString>

#include <cstdint>
#include <optional>

class SntpClient {
public:
    static constexpr int kConnectTimeoutMs = 3000;
    static constexpr int kReplyTimeoutMs = 3000;

    // The Unix time at which this program was built (the build's source
    // date): no true time lies before it.
    static int64_t buildUnixSeconds();

    explicit SntpClient(int replyTimeoutMs = kReplyTimeoutMs,
                        int64_t earliestUnixSeconds = buildUnixSeconds())
        : m_replyTimeoutMs(replyTimeoutMs), m_earliestUnixSeconds(earliestUnixSeconds)
    {
    }

    // The server's time as Unix seconds; nothing when the server cannot be
    // reached or sends no acceptable reply in time. A time before
    // earliestUnixSeconds is not acceptable. When several replies are
    // pending, the last acceptable one counts.
    std::optional<uint32_t> query(const QString& host, quint16 port) const;

    // One exchange, then the wall clock set to the server's time. True only
    // when the clock was really set.
    bool setClock(const QString& host, quint16 port) const;

private:
    int m_replyTimeoutMs;
    int64_t m_earliestUnixSeconds;
};
