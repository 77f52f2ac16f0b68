#pragma once
// The deployment settings: hosts, ports and secrets of the services the
// screener talks to, read from CAMCFG/deploy.ini beside the program (mode
// 0600). Nothing of this lives in the source. A missing value makes only the
// service that needs it fail, with a trace that names the key; the value of
// a secret is never traced.
//
//   [analysis] us, india, china, philippines, port
//   [update]   host (may carry :port)
//   [time]     host, port
//   [print]    host (may carry :port), member_code, signing_text
//   [mail]     host, ssl_port, plain_port, address, password, ca_file
//   [service]  code
//
// The time server alone has a default when deploy.ini names none: the build
// setting VORNAK_TIME_HOST (a public time host on the device, loopback on
// the simulated board).

#include "core/region.h"

#include <QByteArray>
#include <QHash>
#include <QString>

class DeploySettings {
public:
    // Standard ports of the services, used when deploy.ini names none.
    static constexpr int kAnalysisPort = 15000;
    static constexpr int kTimePort = 123;
    static constexpr int kMailSslPort = 465;
    static constexpr int kMailPlainPort = 587;

    DeploySettings() = default;

    // Parses the text of a deploy.ini. Pure: no I/O, no trace.
    static DeploySettings fromText(const QByteArray& text);
    // Reads CAMCFG/deploy.ini of the program's directory. A missing or
    // unreadable file gives empty settings (every service then reports the
    // key it lacks). The secrets read are masked in every trace from then on.
    static DeploySettings load();
    // The device path of deploy.ini.
    static QString filePath();

    // The raw value of [section] key, trimmed; empty when absent.
    QString value(const QString& section, const QString& key) const;
    // The value, or empty after one trace "deploy.ini: [section] key missing".
    QString required(const QString& section, const QString& key) const;
    // A port: the value when it is a number in 1..65535, otherwise fallback.
    int port(const QString& section, const QString& key, int fallback) const;

    // Analysis host of a region; any number outside the four is served by
    // the US host. Traces when missing.
    QString analysisHost(Region region) const;
    int analysisPort() const { return port("analysis", "port", kAnalysisPort); }

    QString updateHost() const { return required("update", "host"); }
    // The [time] host, or the build's default time server when deploy.ini
    // names none (traced); empty only when the build has no default either.
    QString timeHost() const;
    int timePort() const { return port("time", "port", kTimePort); }

    QString printHost() const { return required("print", "host"); }
    QString printMemberCode() const { return required("print", "member_code"); }
    QString printSigningText() const { return required("print", "signing_text"); }

    QString mailHost() const { return required("mail", "host"); }
    int mailSslPort() const { return port("mail", "ssl_port", kMailSslPort); }
    int mailPlainPort() const { return port("mail", "plain_port", kMailPlainPort); }
    QString mailAddress() const { return required("mail", "address"); }
    QString mailPassword() const { return required("mail", "password"); }
    // Optional device path of the CA file; empty means the system store.
    QString mailCaFile() const { return value("mail", "ca_file"); }

    // The service code of the hidden version dialog. Empty opens nothing.
    QString serviceCode() const { return required("service", "code"); }

private:
    void maskSecretsInTraces() const;

    QHash<QString, QString> m_values; // "section/key" -> value
};
