// GData: the analysis upload of the pupil video.
#include "core/gdata.h"

#include "services/analysisupload.h"
#include "services/common.h"
#include "services/deploysettings.h"

namespace {
const char* const kRecordingFailed = "Video Recording Failed!";
} // namespace

int GData::uploadAVIFile()
{
    // A recording that lost frames or a write would be measured as if whole.
    if (m_nRecordingFaults != 0) {
        m_strPhotoResult = QString::fromLatin1(kRecordingFailed);
        qDebug("m_strPhotoResult=%s (%d recording faults)", kRecordingFailed,
               m_nRecordingFaults.load());
        return 0;
    }
    const AnalysisUploadOutcome out =
        uploadPupilVideo(*m_pCommon, DeploySettings::load(), m_nRegion);
    m_strPhotoResult = out.photoResult;
    if (out.noResponse) {
        m_bWifiRefresh = true;
        return 0;
    }
    if (!out.measured) {
        return 0;
    }
    m_strOsSph = out.reply.osSph;
    m_strOdSph = out.reply.odSph;
    m_strOsCyl = out.reply.osCyl;
    m_strOdCyl = out.reply.odCyl;
    m_strPd = out.reply.pd;
    m_strOsAxis = out.reply.osAxis;
    m_strOdAxis = out.reply.odAxis;
    return 1;
}
