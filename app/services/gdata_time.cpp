// GData's clock setting: SNTP against the time server of deploy.ini (or the
// build's default one), once per run, on DeviceThread.
#include "core/gdata.h"

#include "services/deploysettings.h"
#include "services/sntpclient.h"

#include <QDebug>

bool GData::updateTimeFromeWeb()
{
    qDebug("updateTimeFromeWeb");
    const DeploySettings settings = DeploySettings::load();
    // deploy.ini's host, or the build's default time server.
    const QString host = settings.timeHost();
    if (host.isEmpty()) {
        return false;
    }
    return SntpClient().setClock(host, static_cast<quint16>(settings.timePort()));
}

void GData::timerInternetTime()
{
    if (!m_bTimeSynced && updateTimeFromeWeb()) {
        m_bTimeSynced = true;
    }
}
