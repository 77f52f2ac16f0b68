/*
 * Turns the newest history record into an HTML table, a subject and an attachment name, then
 * passes them to the caller's mailer callback. A record whose key does not parse is still mailed,
 * with a table that has no row, the bare subject and the original video path.
 */
#include "services/videoreport.h"

#include "core/resultrecord.h"
#include "services/analysisupload.h"
#include "services/reporttable.h"

#include "platform/sys.h"

#include <QDebug>
#include <QFile>

namespace {
QString hostPath(const QString& devicePath)
{
    return QString::fromStdString(plat::hostPath(devicePath.toStdString()));
}
} // namespace

QString sendVideoReport(const QString& history, const QString& to, const MailerRun& runMailer)
{
    if (history.isEmpty()) {
        return QStringLiteral("Failed");
    }
    QString html = reportTableOpening();
    qDebug("listAllRecords: %d\n", static_cast<int>(history.count(QLatin1Char('\n')) + 1));
    const QString latest = latestResultLine(history);
    const VideoReportKey key = videoReportKey(latest);
    QString subject = QStringLiteral("Eye Test Report");
    const QString video = QString::fromLatin1(kPupilVideoPath);
    QString attachment = video;
    if (key.parsed) {
        html += reportTableRow(latest);
        subject += QStringLiteral(" of ") + key.subjectKey;
        attachment = QStringLiteral("/tmp/") + key.fileStem + QStringLiteral(".avi");
        // QFile::copy() refuses to overwrite, so a leftover of the same name has to go first.
        QFile::remove(hostPath(attachment));
        QFile::copy(hostPath(video), hostPath(attachment));
    }
    html += reportTableClosing();

    QString answer = runMailer(to, subject, html, attachment, true);
    if (answer != QLatin1String("OK")) {
        answer = runMailer(to, subject, html, attachment, false);
    }
    // Without a parsed key, attachment is the original video itself, which must stay.
    if (key.parsed) {
        QFile::remove(hostPath(attachment));
    }
    return answer;
}
