#pragma once
// The power wrappers of the Wi-Fi control service: poweroff and reboot, run
// as outside programs (on the simulated board only their stand-ins run).

#include <QByteArray>
#include <QObject>
#include <QString>

class systemutil : public QObject {
    Q_OBJECT

public:
    explicit systemutil(QObject* parent = nullptr);

    QString system_poweroff() const;
    QString system_reboot() const;

private:
    QString run(const char* stem, const QByteArray& command, const char* successTrace) const;

    const QByteArray m_strPoweroff;
    const QByteArray m_strReboot;
};
