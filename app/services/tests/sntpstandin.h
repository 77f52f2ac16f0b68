#pragma once
// The stand-in SNTP server (sim/servers/sntp_server.py, VORNAK_SNTP_SERVER)
// on a free loopback port, serving one Unix time and playing one fault ("" for
// none). It ends with the test that started it.

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>

#include <cstdint>

class SntpStandIn {
public:
    SntpStandIn(const QString& fault, int64_t unixTime)
    {
        m_process.start(QStringLiteral("python3"),
                        {QStringLiteral(VORNAK_SNTP_SERVER), QStringLiteral("--fault"), fault,
                         QStringLiteral("--time"), QString::number(unixTime)});
        // It announces "listening on 127.0.0.1:PORT" once bound.
        const QDeadlineTimer deadline(10000);
        while (!m_process.canReadLine() && m_process.waitForReadyRead(deadline.remainingTime())) {
        }
        const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
        m_port = static_cast<quint16>(line.section(QLatin1Char(':'), -1).toUInt());
    }
    ~SntpStandIn()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    SntpStandIn(const SntpStandIn&) = delete;
    SntpStandIn& operator=(const SntpStandIn&) = delete;

    // 0 when it did not start.
    quint16 port() const { return m_port; }

private:
    QProcess m_process;
    quint16 m_port = 0;
};
