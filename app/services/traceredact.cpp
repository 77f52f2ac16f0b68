#include "services/traceredact.h"

#include <QList>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

// Form fields whose values never appear in a trace.
const char* const kSecretFields[] = {"memberCode", "securityCode"};

// Enough for the settings' secrets, a few passphrases and the signatures of
// the latest print requests; older values fall out first.
constexpr int kMaxSecrets = 64;

QMutex g_secretsLock;
QStringList g_secrets; // most recent last

std::atomic<QtMessageHandler> g_wrapped{nullptr};

bool isSecret(const QByteArray& name)
{
    for (const char* secret : kSecretFields) {
        if (name == secret) {
            return true;
        }
    }
    return false;
}

void remember(const QString& value)
{
    g_secrets.removeAll(value);
    g_secrets.append(value);
    while (g_secrets.size() > kMaxSecrets) {
        g_secrets.removeFirst();
    }
}

// A secret field's value, in a form (name=value&...) or in JSON
// ("name":"value"); and a passphrase after "psk", quoted or not.
const QRegularExpression& placedSecrets()
{
    static const QRegularExpression re(
        QStringLiteral("(\\b(?:memberCode|securityCode)(?:=|\"\\s*:\\s*\"?))([^&\"\\s\\]]+)|"
                       "(\\bpsk\\s+)(\"[^\"]*\"?|[^\\s\\]]+)"));
    return re;
}

void redactingHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    const QString line = redactTrace(msg);
    const QtMessageHandler next = g_wrapped.load();
    if (next != nullptr) {
        next(type, context, line);
        return;
    }
    const QByteArray text = qFormatLogMessage(type, context, line).toLocal8Bit();
    std::fprintf(stderr, "%s\n", text.constData());
}

} // namespace

void addTraceSecret(const QString& value)
{
    if (value.isEmpty()) {
        return;
    }
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(value));
    QMutexLocker lock(&g_secretsLock);
    remember(value);
    if (encoded != value) {
        remember(encoded);
    }
}

QString redactTrace(const QString& line)
{
    QStringList secrets;
    {
        QMutexLocker lock(&g_secretsLock);
        secrets = g_secrets;
    }
    QString out = line;
    // Longer values first: one that holds a shorter one is masked whole.
    std::sort(secrets.begin(), secrets.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& secret : secrets) {
        out.replace(secret, QLatin1String(kTraceMask));
    }
    QString masked;
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = placedSecrets().globalMatch(out);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const int group = m.capturedStart(2) >= 0 ? 2 : 4;
        masked += out.mid(from, m.capturedStart(group) - from) + QLatin1String(kTraceMask);
        from = m.capturedEnd(group);
    }
    return masked + out.mid(from);
}

QString redactFormSecrets(const QByteArray& formBody)
{
    QList<QByteArray> pairs = formBody.split('&');
    for (QByteArray& pair : pairs) {
        const int eq = pair.indexOf('=');
        if (eq > 0 && isSecret(pair.left(eq)) && eq + 1 < pair.size()) {
            pair = pair.left(eq + 1) + kTraceMask;
        }
    }
    return QString::fromUtf8(pairs.join('&'));
}

QtMessageHandler installTraceRedaction()
{
    const QtMessageHandler previous = qInstallMessageHandler(redactingHandler);
    if (previous != redactingHandler) {
        g_wrapped.store(previous);
    }
    return g_wrapped.load();
}
