#include "services/blockinghttp.h"

#include "services/replywatch.h"

#include "platform/http/httptransport.h"

#include <QDebug>
#include <QEventLoop>
#include <QIODevice>
#include <QNetworkReply>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace {

std::atomic<int> g_timeoutOverrideMs{0};

int errorForFailure(HttpTransferResult::Failure failure)
{
    using F = HttpTransferResult::Failure;
    switch (failure) {
    case F::None:
        return QNetworkReply::NoError;
    case F::TimedOut:
        return QNetworkReply::TimeoutError;
    case F::Refused:
        return QNetworkReply::ConnectionRefusedError;
    case F::HostNotFound:
        return QNetworkReply::HostNotFoundError;
    case F::Closed:
        return QNetworkReply::RemoteHostClosedError;
    case F::Protocol:
        return QNetworkReply::ProtocolFailure;
    case F::Stopped:
        return QNetworkReply::OperationCanceledError;
    case F::BodyShort:
        return QNetworkReply::UnknownContentError;
    case F::Other:
        break;
    }
    return QNetworkReply::UnknownNetworkError;
}

// One request: the body handed to libcurl piece by piece, the reply to the
// watch. libcurl calls it on the exchange's thread only.
class Exchange : public HttpTransferEvents {
public:
    Exchange(const HttpRequest& request, qint64 maxBodyBytes)
        : m_request(request), m_watch(maxBodyBytes)
    {
        m_fileLeft = m_request.bodyFile != nullptr ? m_request.bodyFile->size() : 0;
    }

    qint64 bodyLength() const
    {
        return m_request.body.size() + m_fileLeft + m_request.bodyTail.size();
    }

    long long readBody(char* to, size_t max) override
    {
        size_t filled = 0;
        while (filled < max) {
            if (m_headPos < m_request.body.size()) {
                filled += copyFrom(m_request.body, m_headPos, to + filled, max - filled);
            } else if (m_fileLeft > 0) {
                const qint64 want = std::min<qint64>(m_fileLeft, static_cast<qint64>(max - filled));
                const qint64 got = m_request.bodyFile->read(to + filled, want);
                if (got <= 0) {
                    // The length is announced already; a shorter body would
                    // leave the server waiting or take a following byte.
                    qDebug("HTTP request body file ended %lld bytes early",
                           static_cast<long long>(m_fileLeft));
                    return -1;
                }
                m_fileLeft -= got;
                filled += static_cast<size_t>(got);
            } else if (m_tailPos < m_request.bodyTail.size()) {
                filled += copyFrom(m_request.bodyTail, m_tailPos, to + filled, max - filled);
            } else {
                break;
            }
        }
        return static_cast<long long>(filled);
    }

    Line headerLine(const char* data, size_t size) override
    {
        return m_watch.headerLine(QByteArrayView(data, static_cast<qsizetype>(size)));
    }
    bool headEnded(const HttpHeadFacts& facts) override { return m_watch.headEnded(facts); }
    bool bodyBytes(const char* data, size_t size) override
    {
        return m_watch.bodyBytes(QByteArrayView(data, static_cast<qsizetype>(size)));
    }

    HttpOutcome outcome(const HttpTransferResult& result) const
    {
        using F = HttpTransferResult::Failure;
        HttpOutcome out;
        const long status = m_watch.status() != 0 ? m_watch.status() : result.status;
        if (status != 0) {
            out.status = QString::number(status);
        }
        out.bytesReceived = m_watch.bodyBytesReceived();
        if (m_watch.tooLarge()) {
            out.tooLarge = true;
            out.errorCode = m_watch.errorCode();
        } else if (m_watch.refused()) {
            // Not an answer, judged from its head: the reply has settled.
            out.finished = true;
            out.errorCode = m_watch.errorCode();
        } else if (result.failure == F::TimedOut) {
            qDebug("HTTP request timed out: %s", result.error.constData());
            out.timedOut = true;
        } else if (result.failure == F::None && m_watch.finalHead()) {
            out.finished = true;
            out.body = m_watch.body();
        } else {
            if (result.failure == F::Closed && m_watch.finalHead()) {
                qDebug("HTTP connection ended before the reply was whole");
            }
            qDebug("HTTP request failed: %s", result.error.constData());
            out.errorCode = errorForFailure(result.failure);
            if (out.errorCode == QNetworkReply::NoError) {
                out.errorCode = QNetworkReply::ProtocolFailure; // ended without a head
            }
        }
        return out;
    }

private:
    static size_t copyFrom(const QByteArray& from, qsizetype& pos, char* to, size_t max)
    {
        const size_t n = std::min(static_cast<size_t>(from.size() - pos), max);
        std::memcpy(to, from.constData() + pos, n);
        pos += static_cast<qsizetype>(n);
        return n;
    }

    const HttpRequest& m_request;
    ReplyWatch m_watch;
    qsizetype m_headPos = 0;
    qint64 m_fileLeft = 0;
    qsizetype m_tailPos = 0;
};

QList<QByteArray> requestHeaders(const HttpRequest& request)
{
    QList<QByteArray> headers;
    if (!request.contentType.isEmpty()) {
        headers.append("Content-Type: " + request.contentType);
    }
    // No coding but the bytes themselves; a POST's body goes without first
    // waiting for a 100 (Continue); the server ends the connection after
    // its reply.
    headers.append("Accept-Encoding: identity");
    headers.append("Expect:");
    headers.append("Connection: close");
    return headers;
}

// Runs the exchange on a thread of its own while this thread waits in a
// local event loop. On the GUI thread that loop goes on serving the busy
// dialog's progress timer, the main window's 200 ms tick and painting; the
// device thread, which runs no event loop of its own between its passes,
// serves only what is posted to it meanwhile. The exchange's thread touches
// nothing but the Exchange and the request, which this thread leaves alone
// until it has joined that thread.
HttpTransferResult perform(HttpPerformFunction performOn, const HttpTransfer& transfer)
{
    HttpTransferResult result;
    std::atomic<bool> done{false};
    QEventLoop loop;
    std::thread worker([&] {
        result = performOn(transfer);
        done.store(true);
        // Queued to this thread's loop; dropped if the loop is gone.
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    if (!done.load()) {
        loop.exec();
    }
    if (!done.load()) {
        // The loop was ended from outside (the application quits): the
        // exchange is cut short within a second.
        transfer.cancel->store(true);
    }
    worker.join();
    return result;
}

} // namespace

bool HttpOutcome::ok() const
{
    return !timedOut && !tooLarge && errorCode == 0 && finished &&
           ReplyWatch::isAnswerStatus(status.toLong());
}

int BlockingHttp::timeoutMs(int seconds)
{
    const int override = g_timeoutOverrideMs.load();
    return override > 0 ? override : seconds * 1000;
}

void BlockingHttp::setTimeoutOverrideForTests(int ms)
{
    g_timeoutOverrideMs.store(ms);
}

HttpOutcome BlockingHttp::run(const HttpRequest& request, int seconds, qint64 maxBodyBytes)
{
    HttpOutcome outcome;
    const auto closeFile = [&] {
        if (request.bodyFile != nullptr) {
            request.bodyFile->close();
        }
    };
    if (request.url.scheme() != QLatin1String("http") || request.url.host().isEmpty()) {
        qDebug("HTTP request to [%s] not sent: only http URLs with a host",
               request.url.toEncoded().constData());
        outcome.errorCode = QNetworkReply::ProtocolUnknownError;
        closeFile();
        return outcome;
    }
    QByteArray error;
    const HttpPerformFunction performOn = httpTransport(&error);
    if (performOn == nullptr) {
        qDebug("HTTP request to [%s] not sent: %s", request.url.toEncoded().constData(),
               error.constData());
        outcome.errorCode = QNetworkReply::UnknownNetworkError;
        closeFile();
        return outcome;
    }
    Exchange exchange(request, maxBodyBytes);
    std::atomic<bool> cancel{false};
    HttpTransfer transfer;
    transfer.url = request.url.toEncoded();
    transfer.post = request.method == HttpRequest::Method::Post;
    transfer.postBytes = exchange.bodyLength();
    transfer.headers = requestHeaders(request);
    transfer.timeoutMs = timeoutMs(seconds);
    transfer.cancel = &cancel;
    transfer.events = &exchange;
    const HttpTransferResult result = perform(performOn, transfer);
    closeFile();
    return exchange.outcome(result);
}
