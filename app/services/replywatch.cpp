#include "services/replywatch.h"

#include <QDebug>
#include <QNetworkReply>

namespace {

constexpr long kInformational = 100;
constexpr long kSwitchingProtocols = 101;
constexpr long kSuccess = 200;
constexpr long kPartialContent = 206;
constexpr long kRedirection = 300;
constexpr long kClientError = 400;
constexpr long kServerError = 500;

// The error codes the program traced when Qt's network access manager
// carried its requests, so that a trace reads the same.
struct StatusError {
    long status;
    QNetworkReply::NetworkError error;
};
constexpr StatusError kStatusErrors[] = {
    {401, QNetworkReply::AuthenticationRequiredError},
    {403, QNetworkReply::ContentAccessDenied},
    {404, QNetworkReply::ContentNotFoundError},
    {405, QNetworkReply::ContentOperationNotPermittedError},
    {407, QNetworkReply::ProxyAuthenticationRequiredError},
    {409, QNetworkReply::ContentConflictError},
    {410, QNetworkReply::ContentGoneError},
    {418, QNetworkReply::ProtocolInvalidOperationError},
    {500, QNetworkReply::InternalServerError},
    {501, QNetworkReply::OperationNotImplementedError},
    {503, QNetworkReply::ServiceUnavailableError},
};

// The codings named by header values ("gzip, chunked"), lower case.
QList<QByteArray> codings(const QList<QByteArray>& values)
{
    QList<QByteArray> out;
    for (const QByteArray& value : values) {
        for (const QByteArray& item : value.split(',')) {
            const QByteArray coding = item.trimmed().toLower();
            if (!coding.isEmpty()) {
                out.append(coding);
            }
        }
    }
    return out;
}

} // namespace

bool ReplyWatch::isAnswerStatus(long status)
{
    return status >= kSuccess && status < kRedirection && status != kPartialContent;
}

int ReplyWatch::errorForStatus(long status)
{
    for (const StatusError& e : kStatusErrors) {
        if (e.status == status) {
            return e.error;
        }
    }
    if (status >= kServerError) {
        return QNetworkReply::UnknownServerError;
    }
    if (status >= kClientError) {
        return QNetworkReply::UnknownContentError;
    }
    // A status no request of the program asks for (101, 206) or a redirect
    // not followed: the reply is not this request's answer.
    return isAnswerStatus(status) ? QNetworkReply::NoError : QNetworkReply::ProtocolFailure;
}

void ReplyWatch::refuse(int errorCode)
{
    m_refused = true;
    m_errorCode = errorCode;
}

void ReplyWatch::cutOff()
{
    qDebug("HTTP reply larger than %lld bytes (%lld announced, %lld received): aborted",
           static_cast<long long>(m_maxBodyBytes), m_announced,
           static_cast<long long>(m_bodyBytes));
    m_tooLarge = true;
    m_errorCode = QNetworkReply::OperationCanceledError;
}

HttpTransferEvents::Line ReplyWatch::headerLine(QByteArrayView line)
{
    if (line.size() > m_headLeft) {
        qDebug("HTTP reply head larger than %lld bytes: aborted",
               static_cast<long long>(kMaxHeadBytes));
        m_tooLarge = true;
        m_errorCode = QNetworkReply::OperationCanceledError;
        return HttpTransferEvents::Line::Refused;
    }
    m_headLeft -= line.size();
    // After the answer's head only trailer lines come, which count against
    // the same limit and end no head.
    if (!m_finalHead && (line == "\r\n" || line == "\n")) {
        return HttpTransferEvents::Line::HeadEnded;
    }
    return HttpTransferEvents::Line::More;
}

bool ReplyWatch::headEnded(const HttpHeadFacts& facts)
{
    m_status = facts.status;
    if (m_status >= kInformational && m_status < kSuccess && m_status != kSwitchingProtocols) {
        return true; // an interim answer; libcurl reads the real one
    }
    m_finalHead = true;
    if (!isAnswerStatus(m_status)) {
        // Nothing more of it is read. A redirect is never followed: the
        // answer of another URL, or of a request changed to a GET, is not
        // this request's answer; a 101 or 206 answers a request never made.
        if (m_status >= kRedirection && m_status < kClientError) {
            qDebug("HTTP redirect (%ld) to [%s] not followed", m_status,
                   facts.location.constData());
        } else if (m_status < kSuccess || m_status == kPartialContent) {
            qDebug("HTTP reply status %ld not asked for: no answer", m_status);
        }
        refuse(errorForStatus(m_status));
        return false;
    }
    // Identity was asked for; bytes in another coding are no answer, and
    // the only framing taken is chunked.
    for (const QByteArray& coding : codings(facts.contentEncodings)) {
        if (coding != "identity") {
            qDebug("HTTP reply in content coding [%s]: no answer", coding.constData());
            refuse(QNetworkReply::ProtocolFailure);
            return false;
        }
    }
    for (const QByteArray& coding : codings(facts.transferEncodings)) {
        if (coding != "chunked") {
            qDebug("HTTP reply in transfer coding [%s]: no answer", coding.constData());
            refuse(QNetworkReply::ProtocolFailure);
            return false;
        }
    }
    // Lengths that disagree leave the body's end unknown.
    for (const QByteArray& length : facts.contentLengths) {
        if (length.trimmed() != facts.contentLengths.first().trimmed()) {
            qDebug("HTTP reply malformed: bad Content-Length");
            refuse(QNetworkReply::ProtocolFailure);
            return false;
        }
    }
    m_announced = facts.contentLength;
    if (m_announced > m_maxBodyBytes) {
        cutOff();
        return false;
    }
    if (m_announced > 0) {
        m_body.reserve(static_cast<qsizetype>(m_announced));
    }
    return true;
}

bool ReplyWatch::bodyBytes(QByteArrayView bytes)
{
    if (!m_finalHead || m_refused) {
        return false;
    }
    if (bytes.size() > m_maxBodyBytes - m_bodyBytes) {
        cutOff();
        return false;
    }
    m_body.append(bytes);
    m_bodyBytes += bytes.size();
    return true;
}
