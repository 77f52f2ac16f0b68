#include "platform/mail/smtpclient.h"

#include "platform/mail/smtptransport.h"

SmtpClient::SmtpClient(const QString& host, int port, ConnectionType type)
{
    m_session.host = host;
    m_session.port = port;
    m_session.type = type;
}

SmtpClient::Result SmtpClient::sendMail(const MimeMessage& message)
{
    m_lastError.clear();
    if (!message.sender().isValid() || message.recipients().isEmpty()) {
        m_lastError = QStringLiteral("no valid sender or recipient");
        return Result::SendFailed;
    }
    for (const EmailAddress& to : message.recipients()) {
        if (!to.isValid()) {
            m_lastError = QStringLiteral("invalid recipient address");
            return Result::SendFailed;
        }
    }
    const SmtpSendFunction send = smtpTransport(&m_lastError);
    if (send == nullptr) {
        return Result::ConnectFailed;
    }
    return send(m_session, message, &m_lastError);
}
