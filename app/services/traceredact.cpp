#include "services/traceredact.h"

#include <QList>

namespace {

// Form fields whose values never appear in a trace.
const char* const kSecretFields[] = {"memberCode", "securityCode"};

bool isSecret(const QByteArray& name)
{
    for (const char* secret : kSecretFields) {
        if (name == secret) {
            return true;
        }
    }
    return false;
}

} // namespace

QString redactFormSecrets(const QByteArray& formBody)
{
    QList<QByteArray> pairs = formBody.split('&');
    for (QByteArray& pair : pairs) {
        const int eq = pair.indexOf('=');
        if (eq > 0 && isSecret(pair.left(eq)) && eq + 1 < pair.size()) {
            pair = pair.left(eq + 1) + "***";
        }
    }
    return QString::fromUtf8(pairs.join('&'));
}
