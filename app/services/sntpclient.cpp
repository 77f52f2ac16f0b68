/*
 * Asks a time server for the time over UDP and can set the system clock from the answer. setClock
 * calls query, which resolves the host through lookUp, sends the packet of sntp::request and
 * passes each datagram to sntp::readReply until one is accepted or time runs out. A failure on the
 * way gives an empty result, and the clock is then left alone.
 */
#include "services/sntpclient.h"

#include "platform/clock.h"
#include "services/sntppacket.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDebug>
#include <QEventLoop>
#include <QHostInfo>
#include <QTimer>
#include <QUdpSocket>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

// The server's address within the time-out: a blocking lookup could keep the
// caller far longer when no name server answers.
std::optional<QHostAddress> lookUp(const QString& host, const QDeadlineTimer& deadline)
{
    QHostAddress literal;
    if (literal.setAddress(host)) {
        // A numeric address needs no name server and no event loop.
        return literal;
    }
    // While this loop runs, other events of the calling thread are handled too, so the caller's
    // objects can be re-entered during a lookup.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    std::optional<QHostInfo> found;
    // The loop is also the context object: the callback runs in this thread and not after the loop
    // is gone, which matters because it writes to locals by reference.
    const int id = QHostInfo::lookupHost(host, &loop, [&](const QHostInfo& info) {
        found = info;
        loop.quit();
    });
    timer.start(static_cast<int>(deadline.remainingTime()));
    loop.exec();
    // Still empty means the timer ended the loop first. A lookup that failed does set found, but
    // with no addresses.
    if (!found) {
        QHostInfo::abortHostLookup(id);
        return std::nullopt;
    }
    // The first IPv4 address wins even when others precede it; without one, the first address of
    // the list is taken.
    const QList<QHostAddress> addresses = found->addresses();
    for (const QHostAddress& address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            return address;
        }
    }
    if (addresses.isEmpty()) {
        return std::nullopt;
    }
    return addresses.first();
}

} // namespace

int64_t SntpClient::buildUnixSeconds()
{
    // Set by the build from the source's date (cmake/BuildDate.cmake).
    return VORNAK_BUILD_UNIX_SECONDS;
}

std::optional<uint32_t> SntpClient::query(const QString& host, quint16 port) const
{
    // Shared by lookup and connect: after a lookup of 2000 ms, 1000 ms are left for the connect.
    const QDeadlineTimer connectDeadline(kConnectTimeoutMs);
    const std::optional<QHostAddress> address = lookUp(host, connectDeadline);
    if (!address) {
        return std::nullopt;
    }
    QUdpSocket socket;
    socket.connectToHost(*address, port, QIODevice::ReadWrite);
    if (!socket.waitForConnected(static_cast<int>(connectDeadline.remainingTime()))) {
        return std::nullopt;
    }
    // The local clock may be wrong, which does no harm here: the value serves to recognise the
    // reply, so readReply must get the same one that was sent.
    const uint32_t sent = sntp::ntpSeconds(QDateTime::currentSecsSinceEpoch());
    socket.flush();
    if (socket.write(sntp::request(sent)) != sntp::kPacketBytes) {
        qDebug("updateTimeFromeWeb send failed: %s", qPrintable(socket.errorString()));
        return std::nullopt;
    }
    socket.flush();

    // The socket is connected: only datagrams from the server arrive. One
    // that fails the checks does not end the wait for a good one.
    std::optional<uint32_t> answer;
    // Started after the send, so a slow lookup takes nothing from the wait for the reply.
    const QDeadlineTimer deadline(m_replyTimeoutMs);
    while (!answer) {
        if (!socket.hasPendingDatagrams() &&
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            break;
        }
        while (socket.hasPendingDatagrams()) {
            // Both calls can return -1, which qMax turns into 0; the datagram is then empty and
            // readReply refuses it as too short.
            QByteArray datagram(static_cast<int>(qMax<qint64>(socket.pendingDatagramSize(), 0)),
                                '\0');
            const qint64 got = socket.readDatagram(datagram.data(), datagram.size());
            datagram.truncate(static_cast<int>(qMax<qint64>(got, 0)));
            const sntp::Reply reply = sntp::readReply(datagram, sent, m_earliestUnixSeconds);
            if (reply.check == sntp::ReplyCheck::Ok) {
                answer = reply.unixSeconds;
            } else {
                qDebug("updateTimeFromeWeb reply refused (%d bytes): %s",
                       static_cast<int>(datagram.size()), sntp::checkName(reply.check));
            }
        }
        // Without this check, refused datagrams that keep arriving could hold the loop past the
        // time-out, since the wait above is skipped while one is pending.
        if (deadline.hasExpired()) {
            break;
        }
    }
    return answer;
}

bool SntpClient::setClock(const QString& host, quint16 port) const
{
    const std::optional<uint32_t> unixSeconds = query(host, port);
    if (!unixSeconds) {
        return false;
    }
    qDebug("updateTimeFromeWeb tarv %u", *unixSeconds);
    struct timespec utc {};
    // The nanoseconds stay 0, as the reply is read in whole seconds.
    utc.tv_sec = static_cast<time_t>(*unixSeconds);
    if (plat::setWallClock(utc) != 0) {
        // A clock that was not set must not count as set: the child's age
        // is read from it.
        qDebug("updateTimeFromeWeb clock not set: %s", std::strerror(errno));
        return false;
    }
    return true;
}
