/*
 * Builds a mail from the [mail] settings and the caller's texts, sends it over SMTP and turns the
 * outcome into a fixed answer string. The message is put together before the settings are checked,
 * so an attachment that cannot be opened is reported first, even when the host is missing too.
 * Nothing is kept between calls, and a second try is left to the caller.
 */
#include "services/mailjob.h"

#include "platform/mail/smtpclient.h"
#include "services/deploysettings.h"

#include "platform/sys.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

QString sendReportMail(const DeploySettings& settings, const QString& to, const QString& subject,
                       const QString& html, const QString& attachmentPath, bool secure)
{
    const QString host = settings.mailHost();
    const QString address = settings.mailAddress();
    const QString password = settings.mailPassword();
    // Port and connection type both follow secure and must agree: by default 465 goes with Ssl and
    // 587 with Tcp.
    const int port = secure ? settings.mailSslPort() : settings.mailPlainPort();

    MimeMessage message;
    message.setSender(EmailAddress(address, address));
    message.addRecipient(EmailAddress(to, to));
    message.setSubject(subject);
    if (attachmentPath.isEmpty()) {
        message.setContent(MimeHtml(html));
    } else {
        QFile file(attachmentPath);
        if (!file.open(QIODevice::ReadOnly)) {
            return QString::fromLatin1(kMailNoAttachment);
        }
        MimeMultiPart multipart;
        multipart.setHtml(MimeHtml(html));
        // The whole file is read into memory, and only its name without the directory goes into
        // the mail. The type is fixed, so the attachment has to be an MP4 video.
        multipart.addAttachment(MimeAttachment(file.readAll(), QFileInfo(attachmentPath).fileName(),
                                               QStringLiteral("video/mp4")));
        file.close();
        message.setContent(multipart);
    }

    // A missing setting gives the same answer as the matching failure on the network; the trace
    // from required() tells them apart.
    if (host.isEmpty()) {
        return QString::fromLatin1(kMailConnectFailed);
    }
    if (address.isEmpty() || password.isEmpty()) {
        return QString::fromLatin1(kMailLoginFailed);
    }
    SmtpClient client(host, port,
                      secure ? SmtpClient::ConnectionType::Ssl : SmtpClient::ConnectionType::Tcp);
    client.setUser(address);
    client.setPassword(password);
    // ca_file is a device path, as every path of deploy.ini.
    const QString caFile = settings.mailCaFile();
    if (!caFile.isEmpty()) {
        client.setCaFile(QString::fromStdString(plat::hostPath(caFile.toStdString())));
    }

    switch (client.sendMail(message)) {
    case SmtpClient::Result::Ok:
        return QString::fromLatin1(kMailOk);
    case SmtpClient::Result::ConnectFailed:
        qDebug().noquote() << "mail: connect" << host << port << "failed:" << client.lastError();
        return QString::fromLatin1(kMailConnectFailed);
    case SmtpClient::Result::LoginFailed:
        qDebug().noquote() << "mail: login failed:" << client.lastError();
        return QString::fromLatin1(kMailLoginFailed);
    case SmtpClient::Result::SendFailed:
        break;
    }
    qDebug().noquote() << "mail: send failed:" << client.lastError();
    return QString::fromLatin1(kMailSendFailed);
}
