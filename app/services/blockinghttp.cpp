#include "services/blockinghttp.h"

#include <QDebug>
#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <atomic>
#include <functional>

namespace {

std::atomic<int> g_timeoutOverrideMs{0};

// Aborts the reply as soon as its body announces or brings more than the
// limit, so that a broken or hostile server cannot fill the memory.
class ReplySizeGuard : public QObject {
public:
    ReplySizeGuard(QNetworkReply* reply, qint64 maxBytes) : m_reply(reply), m_maxBytes(maxBytes)
    {
        connect(reply, &QNetworkReply::downloadProgress, this, &ReplySizeGuard::progress);
    }
    bool tripped() const { return m_tripped; }
    qint64 received() const { return m_received; }

private:
    void progress(qint64 received, qint64 total)
    {
        m_received = received;
        if (!m_tripped && (received > m_maxBytes || total > m_maxBytes)) {
            m_tripped = true;
            qDebug("HTTP reply larger than %lld bytes (%lld announced, %lld received): aborted",
                   static_cast<long long>(m_maxBytes), static_cast<long long>(total),
                   static_cast<long long>(received));
            m_reply->abort();
        }
    }

    QNetworkReply* m_reply;
    qint64 m_maxBytes;
    bool m_tripped = false;
    qint64 m_received = 0;
};

HttpOutcome waitFor(QNetworkAccessManager* manager,
                    const std::function<QNetworkReply*(QNetworkAccessManager*)>& send, int seconds,
                    qint64 maxReplyBytes, QIODevice* fileToClose = nullptr)
{
    HttpOutcome outcome;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(BlockingHttp::timeoutMs(seconds));
    QEventLoop loop;
    QNetworkReply* reply = send(manager);
    const ReplySizeGuard guard(reply, maxReplyBytes);
    const auto finishedConn =
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start();
    // A reply may settle before the loop runs (a refused loopback port).
    if (!reply->isFinished()) {
        loop.exec();
    }

    if (timer.isActive() || reply->isFinished()) {
        timer.stop();
        outcome.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toString();
        outcome.errorCode = static_cast<int>(reply->error());
        if (outcome.errorCode == 0) {
            outcome.body = reply->readAll();
            outcome.finished = reply->isFinished();
        }
    } else {
        outcome.timedOut = true;
        QObject::disconnect(finishedConn);
        reply->abort();
    }
    outcome.tooLarge = guard.tripped();
    outcome.bytesReceived = qMax(guard.received(), static_cast<qint64>(outcome.body.size()));
    if (outcome.tooLarge) {
        outcome.body.clear(); // what came of it is not kept
    }
    if (fileToClose != nullptr) {
        fileToClose->close();
    }
    reply->deleteLater();
    manager->deleteLater();
    return outcome;
}

} // namespace

int BlockingHttp::timeoutMs(int seconds)
{
    const int override = g_timeoutOverrideMs.load();
    return override > 0 ? override : seconds * 1000;
}

void BlockingHttp::setTimeoutOverrideForTests(int ms)
{
    g_timeoutOverrideMs.store(ms);
}

HttpOutcome BlockingHttp::run(Method method, const QNetworkRequest& request, const QByteArray& body,
                              int seconds, QObject* managerParent, qint64 maxReplyBytes)
{
    auto* manager = new QNetworkAccessManager(managerParent);
    return waitFor(
        manager,
        [&](QNetworkAccessManager* m) {
            return method == Method::Get ? m->get(request) : m->post(request, body);
        },
        seconds, maxReplyBytes);
}

HttpOutcome BlockingHttp::runMultipart(const QNetworkRequest& request, QHttpMultiPart* multipart,
                                       QIODevice* file, int seconds, QObject* managerParent)
{
    auto* manager = new QNetworkAccessManager(managerParent);
    return waitFor(
        manager,
        [&](QNetworkAccessManager* m) {
            QNetworkReply* reply = m->post(request, multipart);
            multipart->setParent(reply);
            return reply;
        },
        seconds, kMaxReplyBytes, file);
}
