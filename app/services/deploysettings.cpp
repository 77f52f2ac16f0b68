/*
 * Turns the text of deploy.ini into a hash keyed by lower-case "section/key" and answers lookups
 * from it. load() reads the file, hands its bytes to fromText() and registers the secrets for
 * masking before the caller gets the object. The string, port and host getters all go through
 * value(), so they share one key form, and an absent entry reaches them as an empty string.
 */
#include "services/deploysettings.h"

#include "services/traceredact.h"

#include "platform/sys.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <ini.h>

namespace {

// Storing and looking up both build their key here, so case and outer spaces make no difference: "
// Mail " with "Password" gives "mail/password".
QString joinedKey(const QString& section, const QString& key)
{
    return section.trimmed().toLower() + QLatin1Char('/') + key.trimmed().toLower();
}

int storeValue(void* user, const char* section, const char* name, const char* value)
{
    auto* values = static_cast<QHash<QString, QString>*>(user);
    // insert() replaces an existing entry, so the last line wins when a key is repeated.
    values->insert(joinedKey(QString::fromUtf8(section), QString::fromUtf8(name)),
                   QString::fromUtf8(value).trimmed());
    // The parser takes a non-zero return as success; 0 would mark the line as an error.
    return 1;
}

} // namespace

DeploySettings DeploySettings::fromText(const QByteArray& text)
{
    DeploySettings settings;
    // The parser reads up to a NUL, which a QByteArray made with fromRawData() need not have.
    const QByteArray terminated = text + '\0';
    // A malformed line is skipped; the lines around it still count.
    ini_parse_string(terminated.constData(), storeValue, &settings.m_values);
    return settings;
}

QString DeploySettings::filePath()
{
    return QString::fromStdString(plat::appDir()) + QStringLiteral("/CAMCFG/deploy.ini");
}

DeploySettings DeploySettings::load()
{
    const QString path = QString::fromStdString(plat::hostPath(filePath().toStdString()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "deploy.ini: cannot read" << filePath();
        return {};
    }
    const QFileDevice::Permissions loose = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                           QFileDevice::ReadOther | QFileDevice::WriteOther;
    if (file.permissions() & loose) {
        qDebug().noquote() << "deploy.ini: readable by others, should be mode 0600";
    }
    DeploySettings settings = fromText(file.readAll());
    settings.maskSecretsInTraces();
    return settings;
}

void DeploySettings::maskSecretsInTraces() const
{
    // These keys go straight to the hash without joinedKey(), so they must be written in its
    // lower-case "section/key" form.
    for (const char* key :
         {"print/member_code", "print/signing_text", "mail/password", "service/code"}) {
        addTraceSecret(m_values.value(QString::fromLatin1(key)));
    }
}

QString DeploySettings::value(const QString& section, const QString& key) const
{
    return m_values.value(joinedKey(section, key));
}

QString DeploySettings::required(const QString& section, const QString& key) const
{
    QString v = value(section, key);
    if (v.isEmpty()) {
        qDebug().noquote() << QStringLiteral("deploy.ini: [%1] %2 missing").arg(section, key);
    }
    return v;
}

int DeploySettings::port(const QString& section, const QString& key, int fallback) const
{
    bool ok = false;
    const int p = value(section, key).toInt(&ok);
    // toInt() clears ok for "" or "12a"; "70000" parses but lies above 65535. Each of these gives
    // fallback.
    return ok && p > 0 && p <= 65535 ? p : fallback;
}

QString DeploySettings::timeHost() const
{
    const QString host = value("time", "host");
    if (!host.isEmpty()) {
        return host;
    }
    const QString fallback = QStringLiteral(VORNAK_TIME_HOST);
    if (fallback.isEmpty()) {
        return required("time", "host");
    }
    qDebug().noquote() << "deploy.ini: [time] host missing, asking" << fallback;
    return fallback;
}

QString DeploySettings::analysisHost(Region region) const
{
    switch (region) {
    case Region::India:
        return required("analysis", "india");
    case Region::China:
        return required("analysis", "china");
    case Region::Philippines:
        return required("analysis", "philippines");
    default: // the US and any other number
        return required("analysis", "us");
    }
}
