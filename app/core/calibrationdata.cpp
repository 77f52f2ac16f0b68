/*
 * Converts calibration offsets and the camera retry count between text and numbers, without
 * touching files.
 */
#include "core/calibrationdata.h"

#include <QStringList>

bool parseCalibration(const QString& text, sensor_calibrate_data_t& data)
{
    QString body = text.trimmed();
    const int nul = body.indexOf(QChar(0));
    if (nul >= 0) {
        body.truncate(nul);
    }
    // Empty parts are kept, so "12,-3" gives 12 and -3, "5," gives 5 and 0, while "5" has one part
    // and fails.
    const QStringList parts = body.split(',', Qt::KeepEmptyParts);
    if (parts.size() != 2) {
        return false;
    }
    data.distanceOffset = parts.at(0).toInt();
    data.pitchOffset = parts.at(1).toInt();
    return true;
}

QString formatCalibration(const sensor_calibrate_data_t& data)
{
    return QStringLiteral("%1,%2\n").arg(data.distanceOffset).arg(data.pitchOffset);
}

int parseRetryCount(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    return ok ? n : kDefaultCameraRetryCount;
}
