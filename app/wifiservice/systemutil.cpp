#include "wifiservice/systemutil.h"

#include "wifiservice/boundedrun.h"
#include "wifiservice/wifitext.h"

#include <QDebug>

namespace {
constexpr std::size_t kReadLimit = 512;
}

systemutil::systemutil(QObject* parent)
    : QObject(parent), m_strPoweroff("poweroff"), m_strReboot("reboot")
{
}

QString systemutil::run(const char* stem, const QByteArray& command) const
{
    qDebug("%s ++ [%s]\n", stem, command.constData());
    QList<QByteArray> words = wifitext::splitAtBlanks(command);
    const QByteArray program = words.takeFirst();
    const BoundedOutput out = runBounded(program, words, kReadLimit);
    if (!out.started) {
        qDebug("%s popen error!\n", stem);
        return {};
    }
    if (out.output.isEmpty()) {
        qDebug("%s read error! \n", stem);
        return {};
    }
    qDebug("%s result is \n%s\n", stem, out.output.constData());
    return QString::fromLatin1(out.output);
}

QString systemutil::system_poweroff() const
{
    return run("system_poweroff", m_strPoweroff);
}

QString systemutil::system_reboot() const
{
    return run("system_reboot", m_strReboot);
}
