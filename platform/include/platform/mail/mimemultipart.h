#pragma once
// A mixed multipart body: the HTML part, then the attachments in order.

#include "platform/mail/mimeattachment.h"
#include "platform/mail/mimehtml.h"

#include <QList>

class MimeMultiPart {
public:
    void setHtml(const MimeHtml& html) { m_html = html; }
    void addAttachment(const MimeAttachment& attachment) { m_attachments.append(attachment); }

    const MimeHtml& html() const { return m_html; }
    const QList<MimeAttachment>& attachments() const { return m_attachments; }

private:
    MimeHtml m_html;
    QList<MimeAttachment> m_attachments;
};
