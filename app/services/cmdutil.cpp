#include "services/cmdutil.h"

#include "platform/programs.h"
#include "services/traceredact.h"
#include "services/wpatables.h"

#include <QByteArray>
#include <QDebug>
#include <QProcess>

CmdUtil* g_pCmdUtil = nullptr;

namespace {

constexpr int kSelectedPriority = 10;
constexpr int kOtherPriority = 1;

// The program as this board runs it: on the device the name itself, on the
// simulated board its stand-in.
QString resolveProgram(const QString& deviceName)
{
    return QString::fromStdString(plat::programPath(deviceName.toStdString()));
}

// Starts the program and waits for it to run. Standard error is not read.
bool startProcess(QProcess& process, const QString& program, const QStringList& arguments)
{
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(resolveProgram(program), arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted(-1) || process.state() != QProcess::Running) {
        return false;
    }
    // None of these programs reads its input; an open pipe would only let one
    // that does wait for ever.
    process.closeWriteChannel();
    return true;
}

} // namespace

CmdUtil::CmdUtil(QObject* parent)
    : QObject(parent), m_strPoweroff(QStringLiteral("poweroff")),
      m_strReboot(QStringLiteral("reboot")), m_strScan(QStringLiteral("wpa_cli -i wlan0 scan")),
      m_strScanResult(QStringLiteral("wpa_cli -i wlan0 scan_result")),
      m_strListNetwork(QStringLiteral("wpa_cli -i wlan0 list_network")),
      m_strAddNetwork(QStringLiteral("wpa_cli -i wlan0 add_network")),
      m_strSetSsid(QStringLiteral("wpa_cli -i wlan0 set_network")),
      m_strSetPsk(QStringLiteral("wpa_cli -i wlan0 set_network")),
      m_strSetKeyMgmt(QStringLiteral("wpa_cli -i wlan0 set_network")),
      m_strSetPriority(QStringLiteral("wpa_cli -i wlan0 set_network")),
      m_strGetNetwork(QStringLiteral("wpa_cli -i wlan0 get_network")),
      m_strEnableNetwork(QStringLiteral("wpa_cli -i wlan0 enable_network")),
      m_strDisableNetwork(QStringLiteral("wpa_cli -i wlan0 disable_network")),
      m_strRemoveNetwork(QStringLiteral("wpa_cli -i wlan0 remove_network")),
      m_strSaveConfig(QStringLiteral("wpa_cli -i wlan0 save_config")),
      m_strReconfigure(QStringLiteral("wpa_cli -i wlan0 save_config")),
      m_strReassociate(QStringLiteral("wpa_cli -i wlan0 reassociate")),
      m_strStatus(QStringLiteral("wpa_cli -i wlan0 status")),
      m_strSignalPoll(QStringLiteral("wpa_cli -i wlan0 signal_poll"))
{
}

CmdUtil::~CmdUtil() = default;

QString CmdUtil::sendCommand(const QString& commandLine) const
{
    return sendCommand(commandLine, -1);
}

QString CmdUtil::sendCommand(const QString& program, QStringList& arguments) const
{
    return runProgram(program, arguments, -1);
}

QString CmdUtil::sendCommand(const QString& commandLine, int timeoutMs) const
{
    QStringList arguments = commandLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (arguments.isEmpty()) {
        return {};
    }
    const QString program = arguments.takeFirst();
    return runProgram(program, arguments, timeoutMs);
}

QString CmdUtil::runProgram(const QString& program, const QStringList& arguments,
                            int timeoutMs) const
{
    QProcess process;
    if (!startProcess(process, program, arguments)) {
        qDebug("failed to start, error %d", static_cast<int>(process.error()));
        return {};
    }
    if (!process.waitForFinished(timeoutMs) && process.state() != QProcess::NotRunning) {
        qDebug("%s still running after %d ms: killed", qPrintable(program), timeoutMs);
        process.kill();
        process.waitForFinished(-1);
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString CmdUtil::sendCommand2(const QStringList& arguments) const
{
    QProcess process;
    if (!startProcess(process, QStringLiteral("wpa_cli"), arguments)) {
        qDebug("sendCommand2 popen error!\n");
        return {};
    }
    QByteArray answer;
    while (answer.size() < kShortAnswerBytes) {
        if (process.bytesAvailable() == 0 && !process.waitForReadyRead(-1)) {
            break;
        }
        answer += process.read(kShortAnswerBytes - answer.size());
    }
    answer += process.read(kShortAnswerBytes - answer.size());
    // Whatever follows the first 128 bytes is not wanted.
    process.closeReadChannel(QProcess::StandardOutput);
    process.waitForFinished(-1);
    if (answer.isEmpty()) {
        qDebug("sendCommand2 read error! \n");
        return {};
    }
    qDebug("sendCommand2 Result[%s]", answer.constData());
    return QString::fromLatin1(answer);
}

QString CmdUtil::setNetworkValue(int id, const char* key, const QString& value) const
{
    // The value travels as one argument; nothing in it reaches a shell. The
    // argument is handed over in the locale's 8-bit encoding (UTF-8).
    return sendCommand2({QStringLiteral("-i"), QStringLiteral("wlan0"),
                         QStringLiteral("set_network"), QString::number(id),
                         QString::fromLatin1(key), value});
}

QString CmdUtil::poweroff() const
{
    return sendCommand(m_strPoweroff);
}
QString CmdUtil::reboot() const
{
    return sendCommand(m_strReboot);
}
QString CmdUtil::wireless_scan() const
{
    return sendCommand(m_strScan);
}
QString CmdUtil::wireless_scanresult() const
{
    return sendCommand(m_strScanResult);
}
QString CmdUtil::wireless_listnetwork() const
{
    return sendCommand(m_strListNetwork);
}
QString CmdUtil::wireless_addnetwork() const
{
    return sendCommand(m_strAddNetwork);
}

QString CmdUtil::wireless_setssid(int id, const QString& ssid) const
{
    // In double quotes, so that wpa_supplicant takes it as text.
    return setNetworkValue(id, "ssid", QLatin1Char('"') + ssid + QLatin1Char('"'));
}

QString CmdUtil::wireless_setpsk(int id, const QString& passphrase) const
{
    addTraceSecret(passphrase);
    return setNetworkValue(id, "psk", wpa::pskValue(passphrase));
}

QString CmdUtil::wireless_getpriority(int id) const
{
    return sendCommand(m_strGetNetwork + QLatin1Char(' ') + QString::number(id) +
                       QStringLiteral(" priority"));
}

QString CmdUtil::wireless_setkeymgmt(int id, const QString& mode) const
{
    static const char* const kModes[] = {"NONE", "WPA_PSK", "WPA2_PSK"};
    for (const char* known : kModes) {
        if (mode == QLatin1String(known)) {
            return sendCommand(m_strSetKeyMgmt + QLatin1Char(' ') + QString::number(id) +
                               QStringLiteral(" key_mgmt ") + mode);
        }
    }
    return {};
}

QString CmdUtil::wireless_setpriority(int id, int priority) const
{
    const QString line = m_strSetPriority + QLatin1Char(' ') + QString::number(id) +
                         QStringLiteral(" priority ") + QString::number(priority);
    qDebug("sendCommand [%s]", qPrintable(line));
    QString answer = sendCommand(line);
    qDebug("gotResult [%s]", qPrintable(answer));
    return answer;
}

QString CmdUtil::wireless_enablenetwork(int id) const
{
    return sendCommand(m_strEnableNetwork + QLatin1Char(' ') + QString::number(id));
}

QString CmdUtil::wireless_enableallnetwork() const
{
    return sendCommand(m_strEnableNetwork + QStringLiteral(" all"));
}

QString CmdUtil::wireless_disablenetwork(int id) const
{
    return sendCommand(m_strDisableNetwork + QLatin1Char(' ') + QString::number(id));
}

QString CmdUtil::wireless_removenetwork(int id) const
{
    return sendCommand(m_strRemoveNetwork + QLatin1Char(' ') + QString::number(id));
}

QString CmdUtil::wireless_saveconfig() const
{
    return sendCommand(m_strSaveConfig);
}
QString CmdUtil::wireless_reconfigure() const
{
    return sendCommand(m_strReconfigure);
}
QString CmdUtil::wireless_reassociate() const
{
    return sendCommand(m_strReassociate);
}
QString CmdUtil::wireless_getstatus() const
{
    return sendCommand(m_strStatus);
}
QString CmdUtil::wireless_getRSSI() const
{
    return sendCommand(m_strSignalPoll);
}

QString CmdUtil::wireless_udhcpnetwork() const
{
    return sendCommand(QString::fromLatin1(m_szUdhcpc), kDhcpBoundMs);
}

QString CmdUtil::wireless_selectnetwork(int id) const
{
    const QString list = wireless_listnetwork();
    const QStringList lines = wpa::answerLines(list);
    qDebug().noquote().nospace() << "cmdUtil StrList: " << lines;
    qDebug().noquote().nospace() << "cmdUtil length: " << lines.size();
    for (const int n : wpa::savedNetworkIds(list)) {
        wireless_setpriority(n, n == id ? kSelectedPriority : kOtherPriority);
    }
    wireless_enableallnetwork();
    const QString saved = wireless_reconfigure();
    if (!wpa::isOk(saved)) {
        return saved;
    }
    // Only now does wpa_supplicant leave the network it is on, for the best
    // one by the new priorities. select_network would do it too, but would
    // leave every other network disabled in the saved file.
    return wireless_reassociate();
}

bool CmdUtil::wireless_is_connected() const
{
    // The state is read from its own line: an SSID cannot pose as one.
    if (wpa::parseStatus(wireless_getstatus()).state == QLatin1String("COMPLETED")) {
        qDebug("WiFi is connected (wpa_cli)");
        return true;
    }
    qDebug("WiFi is not connected (wpa_cli)");
    return false;
}
