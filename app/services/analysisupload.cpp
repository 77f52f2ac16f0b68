/*
 * Posts the pupil video and sorts the result into no response, an answer that is no measurement,
 * or a measurement. The caller must check measured before it takes values from reply.
 */
#include "services/analysisupload.h"

#include "services/common.h"
#include "services/deploysettings.h"

#include <QMap>

AnalysisUploadOutcome uploadPupilVideo(common& http, const DeploySettings& settings, Region region)
{
    AnalysisUploadOutcome out;
    const QString host = settings.analysisHost(region);
    QString answer;
    if (!host.isEmpty()) {
        const QString url =
            analysisUploadUrl(region, host, settings.analysisPort(), http.GetETNetMACAddress());
        QMap<QString, QString> fields{
            {QStringLiteral("student_info"), QStringLiteral("0__0__0__0")}};
        answer = http.httpPostRequestWithFile(url, kAnalysisUploadSeconds, fields,
                                              QStringLiteral("pupil_video"),
                                              QString::fromLatin1(kPupilVideoPath));
    }
    out.photoResult = answer;
    qDebug("m_strPhotoResult=%s", answer.toLocal8Bit().constData());
    // With no host set nothing was sent and the answer is still empty, so that case ends here too,
    // just like a silent server.
    if (answer.isEmpty()) {
        out.photoResult = QStringLiteral("No Response");
        out.noResponse = true;
        return out;
    }
    out.reply = parseAnalysisReply(answer);
    // An answer that fails the check still stays whole in photoResult.
    out.measured = out.reply.complete;
    return out;
}
