#include "platform/mail/emailaddress.h"

#include <QRegularExpression>

EmailAddress::EmailAddress(const QString& address, const QString& name)
    : m_address(address), m_name(name)
{
}

bool EmailAddress::isValid() const
{
    static const QRegularExpression plain(QStringLiteral("^[^\\s<>,;\"()\\\\\\x00-\\x1f\\x7f@]+@"
                                                         "[^\\s<>,;\"()\\\\\\x00-\\x1f\\x7f@]+$"));
    return plain.match(m_address).hasMatch();
}

QString EmailAddress::toHeaderValue() const
{
    if (m_name.isEmpty()) {
        return QLatin1Char('<') + m_address + QLatin1Char('>');
    }
    QString name = m_name;
    name.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    name.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + name + QStringLiteral("\" <") + m_address + QLatin1Char('>');
}
