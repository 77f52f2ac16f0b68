// GData's life: construction and the copy of the settings into the working
// members.
#include "core/gdata.h"

#include "core/camcfg.h"
#include "services/common.h"

#include <QDebug>
#include <QStringList>

// Creates the queue that carries encoded frames, releases what the object owns, and turns the text
// settings into the numbers other methods work with. A queue that cannot be created ends the
// program. InitConfigParameter reads through m_pCamCfg, so the settings object must exist and be
// filled first.
GData* g_pData = nullptr;

namespace {
constexpr int kEncodedQueueCapacity = 30; // holds 29 frames
constexpr int kUnicodeDigits = 4;
} // namespace

GData::GData(QObject* parent) : QObject(parent)
{
    if (OSAL_QueueCreate(&m_queueH264, kEncodedQueueCapacity) != OSAL_ErrorNone) {
        qFatal("cannot create the encoded-frame queue");
    }
}

// The program never destroys its GData; a test's instance releases what it
// owns.
GData::~GData()
{
    // Frames still queued are freed before the queue goes, since only dequeuing yields their
    // pointers.
    H264Emptyqueue();
    OSAL_QueueTerminate(&m_queueH264);
    delete[] m_pH264Buffer;
    delete m_pCamCfg;
    delete m_pCommon;
}

void GData::InitConfigParameter()
{
    CamCfg* cfg = m_pCamCfg;
    m_nExposure = cfg->exposure.toInt();
    // A starting value only; convert_raw_to_img_buffer_scale overwrites it, like m_nSharpness,
    // with measurements of each rendered preview.
    m_nBrightness = m_nExposure;
    m_nGain = cfg->gain.toInt();
    m_nSharpness = m_nGain;
    m_nSharpnessSetting = cfg->sharpness.toInt();
    m_nLedLoop = cfg->ledLoop.toInt();
    m_nSpare = cfg->spare.toInt();
    m_strTimeZone = cfg->timeZone;
    m_nScreenOffMinutes = cfg->clockScreen.toInt();
    m_nShutdownMinutes = cfg->clockShutdown.toInt();
    m_nReferralCriterion = cfg->criteria.toInt();
    m_nRegion = static_cast<Region>(cfg->region.toInt());
    m_bAutoStart = cfg->autoStart.toInt() != 0;

    sensor_calibrate_data_t data;
    const bool read = getSensorCalibrationData(data);
    qDebug("getSensorCalibrationData return : %s", read ? "true" : "false");
    // Offsets from the calibration file win over the settings and are copied into cfg as text, so
    // both agree; without them the settings' own offsets apply.
    if (read) {
        m_nPitchOffset = data.pitchOffset;
        m_nDistanceOffset = data.distanceOffset;
        cfg->paramPitch = QString::number(data.pitchOffset);
        cfg->paramDistance = QString::number(data.distanceOffset);
    } else {
        m_nPitchOffset = cfg->paramPitch.toInt();
        m_nDistanceOffset = cfg->paramDistance.toInt();
    }
}

QString GData::Unicode2Txt(const QString& text)
{
    QString out;
    const QStringList parts = text.split(QStringLiteral("\\u"));
    for (const QString& part : parts) {
        if (part.size() != kUnicodeDigits) {
            continue;
        }
        bool ok = false;
        const ushort code = part.toUShort(&ok, 16);
        if (ok) {
            out.append(QChar(code));
        }
    }
    return out;
}
