#pragma once
// One HTTP exchange on libcurl. libcurl brings some two dozen libraries of
// its own, which the program's start must not wait for: the exchange lives in
// the module libvornakhttp.so, loaded when the first request is made and
// found through the program's run path (as the mail module is).
//
// The module only carries bytes: it frames the request and the reply as
// libcurl does and hands each reply head line, the facts libcurl read from a
// head and the body to HttpTransferEvents. What the program makes of them
// (which status is an answer, the limits, the trace lines) is the caller's.

#include <QByteArray>
#include <QList>

#include <atomic>
#include <cstddef>

// What libcurl read from one reply head, handed over when the head ends.
struct HttpHeadFacts {
    long status = 0;
    long long contentLength = -1;       // as libcurl read it, -1 when none
    QList<QByteArray> contentLengths;   // each Content-Length value as sent
    QList<QByteArray> contentEncodings; // each Content-Encoding value as sent
    QList<QByteArray> transferEncodings;
    QByteArray location;
};

// Called on the thread that runs the exchange, one call at a time.
class HttpTransferEvents {
public:
    enum class Line { More, HeadEnded, Refused };

    virtual ~HttpTransferEvents() = default;
    // Fills at most max bytes of the request body; 0 at its end, -1 fails
    // the exchange.
    virtual long long readBody(char* to, size_t max) = 0;
    // One line of a reply head or of a trailer, with its line end. Says
    // whether it ended a head (then headEnded follows) or is refused.
    virtual Line headerLine(const char* data, size_t size) = 0;
    // False stops the exchange here: nothing more is read.
    virtual bool headEnded(const HttpHeadFacts& facts) = 0;
    virtual bool bodyBytes(const char* data, size_t size) = 0;
};

struct HttpTransfer {
    QByteArray url; // http only
    bool post = false;
    long long postBytes = 0;     // the POST body's length, announced up front
    QList<QByteArray> headers;   // "Name: value" lines added to the request
    int timeoutMs = 0;           // for the whole exchange, name lookup included
    std::atomic<bool>* cancel{}; // set by another thread: the exchange ends soon
    HttpTransferEvents* events{};
};

struct HttpTransferResult {
    enum class Failure {
        None,
        TimedOut,
        Refused, // nothing listens there
        HostNotFound,
        Closed,    // the connection ended before the reply was whole
        Protocol,  // what came is no HTTP reply as libcurl frames one
        Stopped,   // an event said stop, or the exchange was cancelled
        BodyShort, // the request body ended before its announced length
        Other,
    };
    Failure failure = Failure::None;
    long status = 0;  // the last status libcurl read, 0 when none
    QByteArray error; // libcurl's reason on failure
};

using HttpPerformFunction = HttpTransferResult (*)(const HttpTransfer& transfer);

// The exchange, or null with the reason in error when the module cannot be
// loaded; it is tried again on the next request then.
HttpPerformFunction httpTransport(QByteArray* error);

inline const char* const kHttpModule = "libvornakhttp.so";
inline const char* const kHttpModuleEntry = "vornak_http_perform";
