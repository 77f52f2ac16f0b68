#pragma once
// One message: sender, recipients, subject and a body that is either an HTML
// part or a mixed multipart.

#include "platform/mail/emailaddress.h"
#include "platform/mail/mimemultipart.h"

#include <QList>
#include <QString>

class MimeMessage {
public:
    void setSender(const EmailAddress& sender) { m_sender = sender; }
    void addRecipient(const EmailAddress& to) { m_recipients.append(to); }
    // Line breaks in the subject become blanks: a subject is one header.
    void setSubject(const QString& subject);
    void setContent(const MimeHtml& html);
    void setContent(const MimeMultiPart& multipart);

    const EmailAddress& sender() const { return m_sender; }
    const QList<EmailAddress>& recipients() const { return m_recipients; }
    const QString& subject() const { return m_subject; }
    // The body as a multipart; a plain HTML body has no attachments.
    const MimeMultiPart& content() const { return m_content; }
    // Whether the body was set as a multipart. An HTML part set on its own is
    // the message's body itself, not one part of a multipart.
    bool isMultiPart() const { return m_multiPart; }

    // The Subject header value: ASCII as it stands, otherwise one RFC 2047
    // encoded word.
    QByteArray encodedSubject() const;

private:
    EmailAddress m_sender;
    QList<EmailAddress> m_recipients;
    QString m_subject;
    MimeMultiPart m_content;
    bool m_multiPart = false;
};
