#pragma once
// What the program makes of an HTTP reply as libcurl hands it over, line by
// line of its heads and piece by piece of its body: the head's size limit,
// which head is the answer's, which status and coding make an answer, and
// the body's limit. libcurl frames the reply; this decides. It traces why a
// reply is no answer.

#include "platform/http/httptransport.h"

#include <QByteArray>
#include <QByteArrayView>

class ReplyWatch {
public:
    // The status line and header lines of a reply, its interim heads and
    // trailers included, together. Real servers send well under a tenth.
    static constexpr qint64 kMaxHeadBytes = 64 << 10;

    explicit ReplyWatch(qint64 maxBodyBytes) : m_maxBodyBytes(maxBodyBytes) {}

    HttpTransferEvents::Line headerLine(QByteArrayView line);
    // False when the head is no answer's (or over a limit): nothing more is
    // read then.
    bool headEnded(const HttpHeadFacts& facts);
    bool bodyBytes(QByteArrayView bytes);

    // The status of the last head that ended, 0 before any.
    long status() const { return m_status; }
    // The answer's head arrived (a status other than an interim one).
    bool finalHead() const { return m_finalHead; }
    // The reply was judged no answer from its head: errorCode() says why.
    bool refused() const { return m_refused; }
    // As QNetworkReply::NetworkError, for the trace lines.
    int errorCode() const { return m_errorCode; }
    bool tooLarge() const { return m_tooLarge; }
    qint64 bodyBytesReceived() const { return m_bodyBytes; }
    const QByteArray& body() const { return m_body; }

    // 2xx is an answer, but not 206: the program asks for no ranges.
    static bool isAnswerStatus(long status);
    // As QNetworkReply::NetworkError for an HTTP status.
    static int errorForStatus(long status);

private:
    void refuse(int errorCode);
    void cutOff();

    qint64 m_maxBodyBytes;
    qint64 m_headLeft = kMaxHeadBytes;
    long m_status = 0;
    long long m_announced = -1;
    bool m_finalHead = false;
    bool m_refused = false;
    int m_errorCode = 0;
    bool m_tooLarge = false;
    qint64 m_bodyBytes = 0;
    QByteArray m_body;
};
