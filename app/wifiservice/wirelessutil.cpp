#include "wifiservice/wirelessutil.h"

#include "wifiservice/boundedrun.h"
#include "wifiservice/wifitext.h"

#include "services/wpatables.h"

#include <QDebug>

wirelessutil::wirelessutil(QObject* parent)
    : QObject(parent), m_strScan("wpa_cli -i wlan0 scan"),
      m_strScanResult("wpa_cli -i wlan0 scan_result"),
      m_strListNetwork("wpa_cli -i wlan0 list_network"),
      m_strAddNetwork("wpa_cli -i wlan0 add_network"), m_strSetSsid("wpa_cli -i wlan0 set_network"),
      m_strSetPsk("wpa_cli -i wlan0 set_network"), m_strSetKeyMgmt("wpa_cli -i wlan0 set_network"),
      m_strSetPriority("wpa_cli -i wlan0 set_network"),
      m_strEnableNetwork("wpa_cli -i wlan0 enable_network"),
      m_strDisableNetwork("wpa_cli -i wlan0 disable_network"),
      m_strRemoveNetwork("wpa_cli -i wlan0 remove_network"),
      m_strSaveConfig("wpa_cli -i wlan0 save_config"),
      m_strReconfigure("wpa_cli -i wlan0 reconfigure"), m_strStatus("wpa_cli -i wlan0 status"),
      m_strDhcp("udhcpc -i wlan0"), m_strGetNetwork("wpa_cli -i wlan0 get_network"),
      m_strReassociate("wpa_cli -i wlan0 reassociate")
{
}

QString wirelessutil::wireless_scan() const
{
    return runWrapped("wireless_scan", m_strScan, {}, kReadLimit, "wireless_scan result is \n%s\n");
}

QString wirelessutil::wireless_scanresult() const
{
    return runWrapped("wireless_scanresult", m_strScanResult, {}, kScanResultReadLimit, nullptr);
}

QString wirelessutil::wireless_listnetwork() const
{
    return runWrapped("wireless_listnetwork", m_strListNetwork, {}, kListNetworkReadLimit,
                      "wireless_listnetwork result is \n%s\n");
}

QString wirelessutil::wireless_addnetwork() const
{
    QString answer = runWrapped("wireless_addnetwork", m_strAddNetwork, {}, kReadLimit, nullptr);
    if (!answer.isEmpty()) {
        qDebug("wireless_addnetwork result is \n%s\n index : %d", answer.toLatin1().constData(),
               answer.trimmed().toInt());
    }
    return answer;
}

QString wirelessutil::wireless_setssid(int id, const QString& ssid) const
{
    return runWrapped("wireless_setssid", m_strSetSsid,
                      {QByteArray::number(id), "ssid", wifitext::quoted(ssid.toLocal8Bit())},
                      kReadLimit, "wireless_setssid result is \n%s\n");
}

QString wirelessutil::wireless_setpsk(int id, const QString& passphrase) const
{
    return runWrapped("wireless_setpsk", m_strSetPsk,
                      {QByteArray::number(id), "psk", wpa::pskValue(passphrase).toLatin1()},
                      kReadLimit, "wireless_setpsk result is \n%s\n");
}

QString wirelessutil::wireless_setkeymgmt(int id, const QString& mode) const
{
    const QByteArray suffix = wifitext::keyMgmtSuffix(mode);
    if (suffix.isEmpty()) {
        qDebug("wireless_setkeymgmt read error! \n");
        return {};
    }
    QList<QByteArray> extra{QByteArray::number(id)};
    extra.append(wifitext::splitAtBlanks(suffix));
    return runWrapped("wireless_setkeymgmt", m_strSetKeyMgmt, extra, kReadLimit,
                      "wireless_setkeymgmt result is \n%s\n");
}

QString wirelessutil::wireless_setpriority(int id, int priority) const
{
    const QByteArray command =
        QByteArray(m_strSetPriority)
            .append(QString::asprintf(" %d priority %d", id, priority).toLatin1())
            .left(511);
    qDebug("wireless_setnetwork priority [%s]\n", command.constData());
    return runWrapped("wireless_set_priority", command, {}, kReadLimit,
                      "wireless_set_priority result is \n%s\n");
}

QString wirelessutil::wireless_enablenetwork(int id) const
{
    return runWrapped("wireless_enablenetwork", m_strEnableNetwork, {QByteArray::number(id)},
                      kReadLimit, "wireless_enablenetwork result is \n%s\n");
}

QString wirelessutil::wireless_enableallnetwork() const
{
    return runWrapped("wireless_enablenetwork", m_strEnableNetwork, {"all"}, kReadLimit,
                      "wireless_enablenetwork result is \n%s\n");
}

QString wirelessutil::wireless_disablenetwork(int id) const
{
    return runWrapped("wireless_disablenetwork", m_strDisableNetwork, {QByteArray::number(id)},
                      kReadLimit, "wireless_disablenetwork result is \n%s\n");
}

QString wirelessutil::wireless_removenetwork(int id) const
{
    return runWrapped("wireless_removenetwork", m_strRemoveNetwork, {QByteArray::number(id)},
                      kReadLimit, "wireless_removenetwork result is \n%s\n");
}

QString wirelessutil::wireless_saveconfig() const
{
    return runWrapped("wireless_saveconfig", m_strSaveConfig, {}, kReadLimit,
                      "wireless_saveconfig result is \n%s\n");
}

QString wirelessutil::wireless_reconfigure() const
{
    return runWrapped("wireless_reconfigure", m_strReconfigure, {}, kReadLimit,
                      "wireless_reconfigure result is \n%s\n");
}

QString wirelessutil::wireless_getstatus() const
{
    return runWrapped("wireless_getstatus", m_strStatus, {}, kReadLimit, nullptr);
}

QString wirelessutil::wireless_udhcpnetwork() const
{
    return runWrapped("wireless_udhcpnetwork", m_strDhcp, {}, kReadLimit, nullptr);
}

QString wirelessutil::wireless_getpriority(int id) const
{
    return runWrapped("wireless_getpriority", m_strGetNetwork, {QByteArray::number(id), "priority"},
                      kReadLimit, nullptr);
}

QString wirelessutil::wireless_reassociate() const
{
    return runWrapped("wireless_reassociate", m_strReassociate, {}, kReadLimit,
                      "wireless_reassociate result is \n%s\n");
}

QString wirelessutil::wireless_selectnetwork(int id) const
{
    const QString list = wireless_listnetwork();
    const QStringList lines = list.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    qDebug() << "StrList: " << lines << "length: " << lines.size();
    constexpr int kChosenPriority = 10;
    constexpr int kOtherPriority = 1;
    for (const int listed : wpa::savedNetworkIds(list)) {
        wireless_setpriority(listed, listed == id ? kChosenPriority : kOtherPriority);
    }
    wireless_enableallnetwork();
    // reconfigure drops whatever is not in the file: save the priorities and
    // a network just added first.
    wireless_saveconfig();
    return wireless_reconfigure();
}
