// GData: firmware version check, version list and image download.
#include "core/gdata.h"

#include "core/monotonicclock.h"
#include "services/deploysettings.h"
#include "services/firmwareupdate.h"

#include "platform/sys.h"

#include <QDebug>
#include <QFile>
#include <QMutexLocker>

#include <optional>

namespace {

constexpr int64_t kVersionCheckIntervalSeconds = 5;
const QString kVersionFile = QStringLiteral("version.txt");

QString hostAppDir()
{
    return QString::fromStdString(plat::hostPath(plat::appDir()));
}

FirmwareUpdate updateServer(Region region)
{
    return FirmwareUpdate(DeploySettings::load().updateHost(), region, hostAppDir());
}

// The files beside the program; no server needed.
FirmwareUpdate localFiles()
{
    return FirmwareUpdate(QString(), Region::US, hostAppDir());
}

} // namespace

QString GData::getRegionString(Region region)
{
    return FirmwareUpdate::regionString(region);
}

bool GData::httpGetRequest(const QString& url, int seconds, QByteArray& body)
{
    return FirmwareUpdate::httpGet(url, seconds, body);
}

VersionDescriptor GData::newVersionDescriptor() const
{
    const QMutexLocker lock(&m_sharedLock);
    VersionDescriptor d;
    d.fileName = m_strNewVerFile;
    d.fileSize = m_nNewVerSize;
    d.md5 = m_strNewVerMD5;
    return d;
}

void GData::setNewVersionDescriptor(const VersionDescriptor& descriptor)
{
    const QMutexLocker lock(&m_sharedLock);
    m_strNewVerFile = descriptor.fileName;
    m_nNewVerSize = descriptor.fileSize;
    m_strNewVerMD5 = descriptor.md5;
}

VersionCheckResult GData::versionListGet()
{
    QString list;
    if (!updateServer(m_nRegion).fetchVersionList(list)) {
        return VersionCheckResult::Failed;
    }
    m_strVersionList = list;
    return VersionCheckResult::NewVersion;
}

VersionCheckResult GData::versionCheck()
{
    qDebug("versionFile: \"%s\"", kVersionFile.toLocal8Bit().constData());
    VersionDescriptor d;
    const VersionCheckResult r =
        updateServer(m_nRegion).fetchDescriptor(kVersionFile, &m_strVersion, d);
    if (r == VersionCheckResult::NewVersion) {
        setNewVersionDescriptor(d);
    }
    return r;
}

VersionCheckResult GData::versionCheck(const QString& descriptorFile)
{
    VersionDescriptor d;
    const VersionCheckResult r =
        updateServer(m_nRegion).fetchDescriptor(descriptorFile, nullptr, d);
    if (r == VersionCheckResult::NewVersion) {
        setNewVersionDescriptor(d);
    }
    return r;
}

void GData::timerVersionCheck()
{
    // The interval is counted on the monotonic clock: the clock that was
    // just set, or a later step back, must not hold the next check off.
    static std::optional<int64_t> last_time;
    if (m_bVersionChecked || !m_bTimeSynced) {
        return;
    }
    const int64_t now = monotonic::nowSeconds();
    if (last_time && now - *last_time < kVersionCheckIntervalSeconds) {
        return;
    }
    last_time = now;
    qDebug("versionFile: \"%s\"", kVersionFile.toLocal8Bit().constData());
    VersionDescriptor d;
    const VersionCheckResult r =
        updateServer(m_nRegion).fetchDescriptor(kVersionFile, &m_strVersion, d);
    if (r == VersionCheckResult::Failed) {
        return;
    }
    m_bVersionChecked = true;
    if (r == VersionCheckResult::NewVersion) {
        // Only when no descriptor is held yet: the GUI may be about to
        // download the one it checked and confirmed.
        const QMutexLocker lock(&m_sharedLock);
        if (m_strNewVerFile.isEmpty()) {
            m_strNewVerFile = d.fileName;
            m_nNewVerSize = d.fileSize;
            m_strNewVerMD5 = d.md5;
        }
    }
}

int GData::versionDownlod()
{
    // One copy, so that file, size and digest belong to the same descriptor.
    const VersionDescriptor d = newVersionDescriptor();
    return updateServer(m_nRegion).download(d) ? 1 : 0;
}

bool GData::versionSave(QByteArray& image)
{
    return localFiles().save(image);
}

bool GData::versionMD5Check()
{
    return localFiles().md5Check(newVersionDescriptor().md5);
}

int GData::versionCopy()
{
    return localFiles().copy() ? 1 : 0;
}

void GData::versionDelete()
{
    localFiles().removeNew();
}

void GData::cfgFileDelete()
{
    QFile::remove(QString::fromStdString(plat::hostPath(plat::appDir() + "/CAMCFG/config.txt")));
}
