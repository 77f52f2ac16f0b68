#include "platform/mail/mimemessage.h"

void MimeMessage::setSubject(const QString& subject)
{
    m_subject = subject;
    m_subject.replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

void MimeMessage::setContent(const MimeHtml& html)
{
    m_content = MimeMultiPart();
    m_content.setHtml(html);
    m_multiPart = false;
}

void MimeMessage::setContent(const MimeMultiPart& multipart)
{
    m_content = multipart;
    m_multiPart = true;
}

QByteArray MimeMessage::encodedSubject() const
{
    bool ascii = true;
    for (const QChar c : m_subject) {
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    }
    if (ascii) {
        return m_subject.toLatin1();
    }
    return "=?UTF-8?B?" + m_subject.toUtf8().toBase64() + "?=";
}
