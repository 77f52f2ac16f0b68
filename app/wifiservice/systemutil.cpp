#include "wifiservice/systemutil.h"

#include "wifiservice/boundedrun.h"

#include <QDebug>

namespace {
constexpr std::size_t kReadLimit = 512;
}

systemutil::systemutil(QObject* parent)
    : QObject(parent), m_strPoweroff("poweroff"), m_strReboot("reboot")
{
}

QString systemutil::run(const char* stem, const QByteArray& command, const char* successTrace) const
{
    qDebug("%s ++ [%s]\n", stem, command.constData());
    return runWrapped(stem, command, {}, kReadLimit, successTrace);
}

QString systemutil::system_poweroff() const
{
    return run("system_poweroff", m_strPoweroff, "system_poweroff result is \n%s\n");
}

QString systemutil::system_reboot() const
{
    return run("system_reboot", m_strReboot, "system_reboot result is \n%s\n");
}
