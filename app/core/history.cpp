// The history file result.txt and the local time its records carry.
#include "core/gdata.h"

#include "core/atomicfile.h"
#include "core/camcfg.h"
#include "core/datapaths.h"
#include "core/resultrecord.h"

#include <QDebug>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString resultPath(const CamCfg* cfg)
{
    return datapaths::cfgFile(cfg ? cfg->appDir : QString(), QStringLiteral("result.txt"));
}

QString appDirOf(const CamCfg* cfg)
{
    return cfg ? cfg->appDir : QString();
}

} // namespace

// The device's local time is UTC plus its time-zone setting, whatever time
// zone the process itself was started in: the fields of the result are that
// local time (it is marked as UTC, so nothing converts it once more).
QDateTime GData::getLocalTime()
{
    return shiftByTimeZone(QDateTime::currentDateTimeUtc(), m_strTimeZone);
}

ResultRecord GData::currentResultRecord() const
{
    ResultRecord r;
    r.name = m_strUserName;
    r.sex = m_bMale ? QStringLiteral("Male") : QStringLiteral("Female");
    r.birthday = m_dateBirthday.isValid() ? m_dateBirthday.toString("yyyy-MM-dd") : QString();
    r.testTime = m_dateTimeTest.toString("yyyy-MM-dd hh:mm");
    r.odSph = m_strOdSph;
    r.odCyl = m_strOdCyl;
    r.odAxis = m_strOdAxis;
    r.osSph = m_strOsSph;
    r.osCyl = m_strOsCyl;
    r.osAxis = m_strOsAxis;
    r.pd = m_strPd;
    r.screeningResult = m_strScreeningResult;
    return r;
}

int GData::saveTestResult()
{
    if (!datapaths::ensureCfgDir(appDirOf(m_pCamCfg))) {
        return 0;
    }
    m_dateTimeTest = getLocalTime();
    const QString line = formatResultRecord(currentResultRecord());
    qDebug("%s", qPrintable(line));
    return atomicfile::appendLine(resultPath(m_pCamCfg), line.toUtf8()) ? 1 : 0;
}

QString GData::readTestResult()
{
    const QByteArray path = resultPath(m_pCamCfg).toLocal8Bit();
    // A missing file is created empty; the directory is not created.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return QString();
    }
    ::close(fd);
    QByteArray bytes;
    if (!atomicfile::readAll(resultPath(m_pCamCfg), bytes)) {
        return QString();
    }
    return decodeResultHistory(bytes);
}

int GData::deletePersonResults(const QSet<QString>& personKeys)
{
    if (!datapaths::ensureCfgDir(appDirOf(m_pCamCfg))) {
        return 0;
    }
    QByteArray bytes;
    if (!atomicfile::readAll(resultPath(m_pCamCfg), bytes)) {
        return 0;
    }
    const QByteArray kept = withoutPersonLines(bytes, personKeys);
    qDebug("%s", qPrintable(decodeResultHistory(kept)));
    return atomicfile::replace(resultPath(m_pCamCfg), kept) ? 1 : 0;
}

int GData::saveDeleteResult(QString& text)
{
    if (!datapaths::ensureCfgDir(appDirOf(m_pCamCfg))) {
        return 0;
    }
    return atomicfile::replace(resultPath(m_pCamCfg), text.toUtf8()) ? 1 : 0;
}
