// The sensor calibration file and the camera restart budget.
#include "core/gdata.h"

#include "core/atomicfile.h"
#include "core/camcfg.h"
#include "core/datapaths.h"

#include <QDebug>

namespace {

const char* const kRetryFile = "/tmp/camera.txt";

QString calibrationPath(const CamCfg* cfg)
{
    // A null cfg gives an empty program directory, so the device path becomes
    // /CAMCFG/sensor_calibration.txt.
    return datapaths::cfgFile(cfg ? cfg->appDir : QString(),
                              QStringLiteral("sensor_calibration.txt"));
}

} // namespace

bool GData::getSensorCalibrationData(sensor_calibrate_data_t& data)
{
    const QString path = calibrationPath(m_pCamCfg);
    QByteArray bytes;
    if (!atomicfile::readAll(path, bytes)) {
        qWarning() << "Unable to open calibration file for reading:" << path;
        // An unreadable file yields zero offsets along with false, whereas a malformed one below
        // leaves data as the caller passed it.
        data.distanceOffset = 0;
        data.pitchOffset = 0;
        return false;
    }
    const QString text = atomicfile::decodeText(bytes);
    if (!parseCalibration(text, data)) {
        qWarning() << "Invalid calibration file format:" << text.trimmed();
        return false;
    }
    return true;
}

bool GData::setSensorCalibrationData(sensor_calibrate_data_t data)
{
    const QString path = calibrationPath(m_pCamCfg);
    // On a failed write the previous calibration stays in place, because replace renames only a
    // fully synced temporary over it.
    if (!atomicfile::replace(path, formatCalibration(data).toUtf8())) {
        qWarning() << "Unable to open calibration file for writing:" << path;
        return false;
    }
    return true;
}

bool GData::backupSensorCalibrationData()
{
    // Saves the offsets the members hold at this moment; the file's earlier content is not
    // consulted.
    sensor_calibrate_data_t data;
    data.distanceOffset = m_nDistanceOffset;
    data.pitchOffset = m_nPitchOffset;
    return setSensorCalibrationData(data);
}

int GData::getCameraRetryCount()
{
    QByteArray bytes;
    if (!atomicfile::readAll(datapaths::devicePath(kRetryFile), bytes)) {
        return kDefaultCameraRetryCount;
    }
    // An unreadable file and a text that is not a number both end in kDefaultCameraRetryCount.
    return parseRetryCount(atomicfile::decodeText(bytes));
}

bool GData::setCameraRetryCount(int retryCount)
{
    const QString path = datapaths::devicePath(kRetryFile);
    // Written without a line end; parseRetryCount trims, so "3" and "3\n" read alike.
    if (!atomicfile::replace(path, QByteArray::number(retryCount))) {
        qWarning() << "can not open file for write" << path;
        return false;
    }
    return true;
}
