#pragma once
// The HTML body of a message.

#include <QString>

class MimeHtml {
public:
    MimeHtml() = default;
    explicit MimeHtml(const QString& html) : m_html(html) {}

    const QString& html() const { return m_html; }
    void setHtml(const QString& html) { m_html = html; }

private:
    QString m_html;
};
