#pragma once
// One report mail, as both mail roads send it (the program itself and the
// outside mailer smtpSend): the mailbox of deploy.ini as sender and login,
// one recipient, an HTML body and at most one attachment (video/mp4).
// Secure: TLS on the SSL port; otherwise the plain port, switched to TLS with
// STARTTLS before the login (a server that will not switch gets no login:
// kMailConnectFailed). Without an attachment the HTML is the message's body
// itself; with one, a mixed multipart of the HTML and the attachment.

#include <QString>

class DeploySettings;

// Texts of the answer. Everything but kMailOk is a failure.
inline const char* const kMailOk = "OK";
inline const char* const kMailNoAttachment = "Failed to open attachment file";
inline const char* const kMailConnectFailed = "Failed to connect to host!";
inline const char* const kMailLoginFailed = "Failed to login!";
inline const char* const kMailSendFailed = "Failed to send mail!";

// attachmentPath is a host path; empty sends no attachment.
QString sendReportMail(const DeploySettings& settings, const QString& to, const QString& subject,
                       const QString& html, const QString& attachmentPath, bool secure);
