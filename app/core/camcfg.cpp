/*
 * Keeps the settings in three forms: separate members, the joined line currentCFG, and the file.
 * Saving goes from members through dogenCurrentCFG to saveCFG2File; loading goes from
 * readCFG4File, whose result the caller must put into currentCFG, to parseCurrentCFG.
 */
#include "core/camcfg.h"

#include "core/atomicfile.h"
#include "core/datapaths.h"
#include "core/settingsdefaults.h"

#include <QDebug>
#include <QTime>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kSeparator = QStringLiteral("|");

} // namespace

QString* CamCfg::position(int index)
{
    // The order here is the order in the file, so moving an entry changes the meaning of stored
    // files. index must lie in 0 to kPositions - 1; it is not checked.
    QString* const table[kPositions] = {
        &exposure,      &gain,      &sharpness,   &ledLoop,       &spare,          &resolution,
        &serverAddress, &timeZone,  &clockScreen, &clockShutdown, &criteria,       &region,
        &printerID,     &autoStart, &paramPitch,  &paramDistance, &emailReporting, &email,
    };
    return table[index];
}

QString CamCfg::filePath() const
{
    return datapaths::cfgFile(appDir, QStringLiteral("config.txt"));
}

QString CamCfg::resetDefaultCFG()
{
    for (int i = 0; i < kPositions; ++i) {
        *position(i) = settingsDefault(i);
    }
    return QString();
}

QString CamCfg::dogenCurrentCFG()
{
    QStringList values;
    for (int i = 0; i < kPositions; ++i) {
        // Works on a copy: a member "a|b" is written as "ab" but keeps its own text.
        QString value = *position(i);
        values << value.remove(kSeparator);
    }
    currentCFG = values.join(kSeparator);
    return currentCFG;
}

QString CamCfg::parseCurrentCFG()
{
    const QStringList parts = currentCFG.split(kSeparator, Qt::KeepEmptyParts);
    QString missing;
    for (int i = 0; i < kPositions; ++i) {
        // An empty part counts as present: "5||7" sets gain to "", and the positions from ledLoop
        // on get defaults.
        if (parts.size() > i) {
            *position(i) = parts.at(i);
        } else {
            *position(i) = settingsDefault(i);
            missing = QStringLiteral("1");
        }
    }
    return missing;
}

QString CamCfg::saveCFG2File()
{
    qDebug("%s Config %s", qPrintable(QTime::currentTime().toString("hh:mm:ss")),
           qPrintable(currentCFG));
    if (!datapaths::ensureCfgDir(appDir)) {
        return QStringLiteral("0");
    }
    if (!atomicfile::replace(filePath(), currentCFG.toUtf8())) {
        qDebug("create file fail");
        return QStringLiteral("0");
    }
    return QStringLiteral("1");
}

QString CamCfg::readCFG4File()
{
    if (!datapaths::ensureCfgDir(appDir)) {
        return QString();
    }
    const QByteArray path = filePath().toLocal8Bit();
    // A missing file is created empty, as on the device's first start.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // O_CREAT without O_TRUNC leaves existing content alone.
    if (fd < 0) {
        qDebug("create file fail");
        return QString();
    }
    ::close(fd);
    QByteArray bytes;
    if (!atomicfile::readAll(filePath(), bytes)) {
        qDebug("create file fail");
        return QString();
    }
    return atomicfile::decodeText(bytes);
}
