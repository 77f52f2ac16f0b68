#include "services/common.h"

#include "services/blockinghttp.h"
#include "services/traceredact.h"

#include "platform/sys.h"

#include <QDebug>
#include <QFile>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QTime>
#include <QUrl>

namespace {

int traceLine(const char* tag, const QString& text)
{
    const QByteArray time = QTime::currentTime().toString(QStringLiteral("hh:mm:ss")).toLocal8Bit();
    qDebug("[%s] %s %s", tag, time.constData(), text.toLocal8Bit().constData());
    return 1;
}

QString flag(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// The trace lines after a settled or timed-out request, shared by every
// operation; returns the body on success, "" otherwise.
QString settle(const QString& stem, const HttpOutcome& outcome)
{
    common::saveCHK2File(stem + QStringLiteral(" ++ 1"));
    if (outcome.timedOut) {
        common::saveCHK2File(QStringLiteral("[R] F"));
    } else {
        common::saveCHK2File(
            QStringLiteral("[R] C [%1] R [%2]").arg(outcome.status).arg(outcome.errorCode));
        if (outcome.ok()) {
            QString body = QString::fromUtf8(outcome.body);
            common::saveCHK2File(QStringLiteral("[R] P [") + body + QStringLiteral("]"));
            return body;
        }
    }
    common::saveCHK2File(stem + QStringLiteral(" --"));
    return {};
}

// A multipart/form-data boundary: random, and of characters that need no
// quoting in the Content-Type header.
QByteArray newBoundary()
{
    QByteArray random(16, '\0');
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(random.data()),
                                          random.size() / static_cast<int>(sizeof(quint32)));
    return "vornak-" + random.toHex();
}

// The head of one form-data part.
QByteArray partHead(const QByteArray& boundary, const QByteArray& contentType,
                    const QString& disposition)
{
    return "--" + boundary + "\r\nContent-Type: " + contentType +
           "\r\nContent-Disposition: " + disposition.toUtf8() + "\r\n\r\n";
}

} // namespace

common::common(QObject* parent) : QObject(parent) {}

common::~common() = default;

int common::saveLOG2File(const QString& text)
{
    return traceLine("LOG", text);
}
int common::saveCHK2File(const QString& text)
{
    return traceLine("CHK", text);
}
int common::saveSCL2File(const QString& text)
{
    return traceLine("SCL", text);
}

QString common::Unicode2Txt(const QString& escaped)
{
    QString out;
    const QStringList pieces = escaped.split(QStringLiteral("\\u"), Qt::KeepEmptyParts);
    for (int i = 1; i < pieces.size(); ++i) {
        if (pieces[i].size() == 4) {
            bool ok = false;
            const ushort unit = pieces[i].toUShort(&ok, 16);
            out.append(QChar(ok ? unit : 0));
        }
    }
    return out;
}

QString common::macAddressOf(const QList<Interface>& interfaces)
{
    int i = 0;
    for (const Interface& itf : interfaces) {
        QString hw = itf.hardwareAddress.toUpper();
        // One pass over the placeholders: a name holding "%2" stays as it is.
        saveLOG2File(QStringLiteral("GetETNetMACAddress ==1== [%1] [%2] [%3] [%4] [%5] [%6]")
                         .arg(itf.name, QString::number(i), hw, flag(itf.up), flag(itf.running),
                              flag(itf.loopback)));
        if (itf.up && !itf.loopback) {
            return hw;
        }
        ++i;
    }
    return {};
}

QString common::GetETNetMACAddress()
{
    // Touched on the GUI thread only.
    static QString strMacAddr;
    if (!strMacAddr.isEmpty()) {
        return strMacAddr;
    }
    saveLOG2File(QStringLiteral("GetETNetMACAddress ++"));
    QList<Interface> list;
    for (const QNetworkInterface& itf : QNetworkInterface::allInterfaces()) {
        const auto flags = itf.flags();
        list.append({itf.name(), itf.hardwareAddress(), flags.testFlag(QNetworkInterface::IsUp),
                     flags.testFlag(QNetworkInterface::IsRunning),
                     flags.testFlag(QNetworkInterface::IsLoopBack)});
    }
    strMacAddr = macAddressOf(list);
    saveLOG2File(QStringLiteral("GetETNetMACAddress -- [") + strMacAddr + QStringLiteral("]"));
    return strMacAddr;
}

QString common::postBody(const QString& url, const QByteArray& body, int seconds,
                         const QByteArray& contentType)
{
    saveCHK2File(QStringLiteral("httpPostRequest ++ [S] [%1] [%2] [%3] ==1==")
                     .arg(url, redactFormSecrets(body), QString::number(body.size())));
    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.url = QUrl(url);
    request.contentType = contentType;
    request.body = body;
    const HttpOutcome outcome = BlockingHttp::run(request, seconds);
    return settle(QStringLiteral("httpPostRequest"), outcome);
}

QString common::httpPostRequest(const QString& url, const QByteArray& body, int seconds)
{
    return postBody(url, body, seconds, "application/x-www-form-urlencoded");
}

QString common::httpPostJsonRequest(const QString& url, const QByteArray& body, int seconds)
{
    return postBody(url, body, seconds, "application/json");
}

QString common::httpGetRequest(const QString& url, int seconds)
{
    saveCHK2File(QStringLiteral("httpGetRequest ++ [S] ==1== [") + url + QStringLiteral("]"));
    HttpRequest request;
    request.url = QUrl(url);
    request.contentType = "application/x-www-form-urlencoded";
    const HttpOutcome outcome = BlockingHttp::run(request, seconds);
    return settle(QStringLiteral("httpGetRequest"), outcome);
}

QString common::httpPostRequestWithFile(const QString& url, int seconds,
                                        QMap<QString, QString>& fields, const QString& fileField,
                                        const QString& filePath)
{
    const QString stem = QStringLiteral("httpPostRequestWithFile");
    const QByteArray boundary = newBoundary();
    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.url = QUrl(url);
    request.contentType = "multipart/form-data; boundary=" + boundary;
    saveCHK2File(
        QStringLiteral("%1 ++ [S] ==1== [%2] [%3]").arg(stem, url, QString::number(seconds)));

    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        request.body += partHead(boundary, "application/x-www-form-urlencoded",
                                 QStringLiteral("form-data; name=\"%1\"").arg(it.key())) +
                        it.value().toUtf8() + "\r\n";
        saveCHK2File(QStringLiteral("%1 ++ [S] ==2== [%2] [%3]").arg(stem, it.key(), it.value()));
    }

    saveCHK2File(QStringLiteral("%1 ++ [S] ==3== [%2] [%3]").arg(stem, fileField, filePath));
    // filePath is a device path; the board says where it lives.
    QFile file(QString::fromStdString(plat::hostPath(filePath.toStdString())));
    const bool opened = file.open(QIODevice::ReadOnly);
    saveCHK2File(QStringLiteral("%1 ++ [S] ==4== [%2]").arg(stem).arg(opened ? file.size() : 0));
    if (!opened) {
        // Posting a request without its video would only earn a misleading
        // answer; the upload fails here.
        saveCHK2File(QStringLiteral("%1 cannot open [%2]").arg(stem, filePath));
        saveCHK2File(stem + QStringLiteral(" --"));
        return {};
    }
    request.body += partHead(
        boundary, "video/mpeg",
        QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(fileField, filePath));
    request.bodyFile = &file;
    request.bodyTail = "\r\n--" + boundary + "--\r\n";

    const HttpOutcome outcome = BlockingHttp::run(request, seconds);
    return settle(stem, outcome);
}
