#pragma once
// Sends one message over SMTP through libcurl: TLS from the first byte
// (Ssl) or a plain connection that must switch to TLS with STARTTLS before
// anything else is said (Tcp): a server that offers no STARTTLS or refuses
// it gets no login and no message, and the send fails as a connection
// failure. Certificates and host names are always verified; caFile replaces
// the system's certificate store when given.
//
// The exchange itself lives apart (smtptransport.h): linked in, or loaded
// from a module on the first mail, as the program links it.

#include "platform/mail/mimemessage.h"

#include <QString>

enum class SmtpConnectionType { Ssl, Tcp };
enum class SmtpResult { Ok, ConnectFailed, LoginFailed, SendFailed };

// What one exchange needs to know besides the message.
struct SmtpSession {
    QString host;
    int port = 0;
    SmtpConnectionType type = SmtpConnectionType::Ssl;
    QString user;
    QString password;
    QString caFile;
    QString name = QStringLiteral("localhost");
    int connectTimeoutMs = 5000;
    int responseTimeoutMs = 5000;
    int sendTimeoutMs = 60000;
};

class SmtpClient {
public:
    using ConnectionType = SmtpConnectionType;
    using Result = SmtpResult;

    SmtpClient(const QString& host, int port, ConnectionType type);

    void setUser(const QString& user) { m_session.user = user; }
    void setPassword(const QString& password) { m_session.password = password; }
    void setCaFile(const QString& caFile) { m_session.caFile = caFile; }
    // The EHLO greeting name (default "localhost").
    void setName(const QString& name) { m_session.name = name; }
    void setConnectionTimeout(int ms) { m_session.connectTimeoutMs = ms; }
    void setResponseTimeout(int ms) { m_session.responseTimeoutMs = ms; }
    void setSendMessageTimeout(int ms) { m_session.sendTimeoutMs = ms; }

    // Connects, logs in (when a user is set), sends and says QUIT. Tells which
    // stage failed: the connection (with the greeting, EHLO and STARTTLS),
    // the login, or the sending (MAIL, RCPT, DATA), by the command the
    // dialogue had reached. lastError() names that step and holds libcurl's
    // reason, as "EHLO: reason" (never the password).
    Result sendMail(const MimeMessage& message);
    const QString& lastError() const { return m_lastError; }

private:
    SmtpSession m_session;
    QString m_lastError;
};
