#pragma once
// One blocking HTTP exchange: the request is sent, a local event loop runs
// until the reply settles or the time-out passes (the calling thread keeps
// handling its timers and painting meanwhile), and the outcome is handed
// back whole. Every HTTP operation of the program is built on it; the
// callers add their own trace lines.

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

class QHttpMultiPart;
class QIODevice;
class QObject;

struct HttpOutcome {
    bool timedOut = false;
    QString status;    // the HTTP status code attribute as text, "" when none
    int errorCode = 0; // QNetworkReply::NetworkError, 0 for none
    bool finished = false;
    QByteArray body; // read only when errorCode is 0
    // The reply was aborted for announcing or bringing more than its limit.
    bool tooLarge = false;
    qint64 bytesReceived = 0; // of the body, as far as it came

    // The reply arrived whole and without a network or HTTP error.
    bool ok() const { return !timedOut && !tooLarge && errorCode == 0 && finished; }
};

class BlockingHttp {
public:
    enum class Method { Get, Post };

    // Every answer the program reads is one line or a small file, so a reply
    // body is kept to this size unless the caller knows better (a firmware
    // image of announced size). A longer one is aborted, not buffered.
    static constexpr qint64 kMaxReplyBytes = 1 << 20;

    // The time-out of a request of `seconds` in milliseconds. Tests may
    // shorten every time-out with setTimeoutOverrideForTests(); the program
    // itself never does.
    static int timeoutMs(int seconds);
    static void setTimeoutOverrideForTests(int ms);

    // Sends the request (a GET or a POST of body) and waits. `managerParent`
    // becomes the Qt parent of the network access manager (may be null).
    static HttpOutcome run(Method method, const QNetworkRequest& request, const QByteArray& body,
                           int seconds, QObject* managerParent,
                           qint64 maxReplyBytes = kMaxReplyBytes);
    // Posts a multipart body and waits. The body goes with the reply; the
    // file that one of its parts reads (may be null) is closed once the reply
    // has settled or been aborted, before the reply is released.
    static HttpOutcome runMultipart(const QNetworkRequest& request, QHttpMultiPart* multipart,
                                    QIODevice* file, int seconds, QObject* managerParent);
};
