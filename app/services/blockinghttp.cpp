#include "services/blockinghttp.h"

#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <atomic>
#include <functional>

namespace {

std::atomic<int> g_timeoutOverrideMs{0};

HttpOutcome waitFor(QNetworkAccessManager* manager,
                    const std::function<QNetworkReply*(QNetworkAccessManager*)>& send, int seconds,
                    QIODevice* fileToClose = nullptr)
{
    HttpOutcome outcome;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(BlockingHttp::timeoutMs(seconds));
    QEventLoop loop;
    QNetworkReply* reply = send(manager);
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
                              int seconds, QObject* managerParent)
{
    auto* manager = new QNetworkAccessManager(managerParent);
    return waitFor(
        manager,
        [&](QNetworkAccessManager* m) {
            return method == Method::Get ? m->get(request) : m->post(request, body);
        },
        seconds);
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
        seconds, file);
}
