#pragma once
// One mailbox of a message: its address and the name shown with it.

#include <QString>

class EmailAddress {
public:
    EmailAddress() = default;
    EmailAddress(const QString& address, const QString& name = QString());

    const QString& address() const { return m_address; }
    const QString& name() const { return m_name; }

    // A plain "local@domain" with no blank, control character, angle
    // bracket, comma or semicolon: nothing that could add a header or a
    // second recipient.
    bool isValid() const;

    // "\"name\" <address>" (the name's quotes and backslashes escaped, line
    // breaks removed), or "<address>" without a name.
    QString toHeaderValue() const;

private:
    QString m_address;
    QString m_name;
};
