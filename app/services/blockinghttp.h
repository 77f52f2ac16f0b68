#pragma once
// One blocking HTTP/1.1 exchange: the request is sent once over a connection
// of its own, the caller waits until the reply is read whole, fails or the
// time-out passes (the calling thread keeps handling its timers and painting
// meanwhile), the connection is closed at once, and the outcome is handed
// back whole. Every HTTP operation of the program is built on it; the
// callers add their own trace lines.
//
// libcurl carries the exchange (platform/http, loaded on the first request)
// and frames the reply; what is an answer is decided here (ReplyWatch).
// These are the program's to decide, which is why neither Qt's network
// access manager nor libcurl's defaults do: a request is sent exactly once
// (one press must not print three pages), no redirect is followed (a 3xx
// answer is a failed request, never the answer of another URL), no content
// coding is asked for or taken, and the reply's head and body count against
// limits, with nothing more read from a connection once its request has
// failed.

#include "services/replywatch.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

class QIODevice;

struct HttpOutcome {
    bool timedOut = false;
    QString status;    // the HTTP status code as text, "" when none arrived
    int errorCode = 0; // as QNetworkReply::NetworkError, 0 for none
    bool finished = false;
    QByteArray body; // kept only for a whole reply without error
    // The reply was cut off for announcing or bringing more than its limit.
    bool tooLarge = false;
    qint64 bytesReceived = 0; // of the body, as far as it came

    // The reply arrived whole, without a network or HTTP error, and is an
    // answer (2xx other than 206): a redirect or any other status is no answer to
    // this request.
    bool ok() const;
};

struct HttpRequest {
    enum class Method { Get, Post };

    Method method = Method::Get;
    QUrl url;               // http only
    QByteArray contentType; // no Content-Type header when empty
    // The body of a POST: `body`, then the whole of `bodyFile` (an open file,
    // may be null), then `bodyTail`. Its length is announced up front.
    QByteArray body;
    QIODevice* bodyFile = nullptr;
    QByteArray bodyTail;
};

class BlockingHttp {
public:
    using Method = HttpRequest::Method;

    // Every answer the program reads is one line or a small file, so a reply
    // body is kept to this size unless the caller knows better (a firmware
    // image of announced size). A longer one is cut off, not buffered.
    static constexpr qint64 kMaxReplyBytes = 1 << 20;
    // The status line and header lines of a reply, together.
    static constexpr qint64 kMaxHeadBytes = ReplyWatch::kMaxHeadBytes;

    // The time-out of a request of `seconds` in milliseconds. Tests may
    // shorten every time-out with setTimeoutOverrideForTests(); the program
    // itself never does.
    static int timeoutMs(int seconds);
    static void setTimeoutOverrideForTests(int ms);

    // Sends the request and waits. The body file, when given, is closed
    // before this returns, on every path.
    static HttpOutcome run(const HttpRequest& request, int seconds,
                           qint64 maxBodyBytes = kMaxReplyBytes);
};
