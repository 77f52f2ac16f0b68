#pragma once
// One attached file: its bytes, the file name shown (no directory) and its
// content type.

#include <QByteArray>
#include <QString>

class MimeAttachment {
public:
    MimeAttachment(const QByteArray& content, const QString& fileName, const QString& contentType)
        : m_content(content), m_fileName(fileName), m_contentType(contentType)
    {
    }

    const QByteArray& content() const { return m_content; }
    const QString& fileName() const { return m_fileName; }
    const QString& contentType() const { return m_contentType; }

private:
    QByteArray m_content;
    QString m_fileName;
    QString m_contentType;
};
