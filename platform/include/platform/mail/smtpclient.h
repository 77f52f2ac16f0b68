#pragma once
// Sends one message over SMTP through libcurl: TLS from the first byte
// (Ssl) or a plain connection that must switch to TLS with STARTTLS before
// anything else is said (Tcp): a server that offers no STARTTLS or refuses
// it gets no login and no message, and the send fails as a connection
// failure. Certificates and host names are always verified; caFile replaces
// the system's certificate store when given.

#include "platform/mail/mimemessage.h"

#include <QString>

class SmtpClient {
public:
    enum class ConnectionType { Ssl, Tcp };
    enum class Result { Ok, ConnectFailed, LoginFailed, SendFailed };

    SmtpClient(const QString& host, int port, ConnectionType type);

    void setUser(const QString& user) { m_user = user; }
    void setPassword(const QString& password) { m_password = password; }
    void setCaFile(const QString& caFile) { m_caFile = caFile; }
    // The EHLO greeting name (default "localhost").
    void setName(const QString& name) { m_name = name; }
    void setConnectionTimeout(int ms) { m_connectTimeoutMs = ms; }
    void setResponseTimeout(int ms) { m_responseTimeoutMs = ms; }
    void setSendMessageTimeout(int ms) { m_sendTimeoutMs = ms; }

    // Connects, logs in (when a user is set), sends and says QUIT. Tells which
    // step failed; lastError() holds libcurl's reason (never the password).
    Result sendMail(const MimeMessage& message);
    const QString& lastError() const { return m_lastError; }

private:
    QString m_host;
    int m_port;
    ConnectionType m_type;
    QString m_user;
    QString m_password;
    QString m_caFile;
    QString m_name = QStringLiteral("localhost");
    int m_connectTimeoutMs = 5000;
    int m_responseTimeoutMs = 5000;
    int m_sendTimeoutMs = 60000;
    QString m_lastError;
};
