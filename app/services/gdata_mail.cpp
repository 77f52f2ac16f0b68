// GData: the report mails, through the outside mailer and in-process.
#include "core/gdata.h"

#include "core/camcfg.h"
#include "services/cmdutil.h"
#include "services/deploysettings.h"
#include "services/mailjob.h"
#include "services/videoreport.h"

#include "platform/sys.h"

namespace {
const QString kMailer = QStringLiteral("/root/smtpSend");
}

QString GData::smtpSendVideoReport(QString to)
{
    // An empty recipient stands for the address in the camera configuration.
    if (to.isEmpty()) {
        to = m_pCamCfg->email;
    }
    // The callable decides the route: mails of the video report go through smtpSendAttachExt(), so
    // the outside mailer sends them and not sendReportMail().
    return sendVideoReport(readTestResult(), to,
                           [this](const QString& t, const QString& subject, const QString& html,
                                  const QString& attachment, bool secure) {
                               return smtpSendAttachExt(t, subject, html, attachment, secure);
                           });
}

QString GData::smtpSendAttachExt(const QString& to, const QString& subject, const QString& html,
                                 const QString& attachment, bool secure)
{
    // The mailer's arguments are positional. An empty attachment still takes its place, so the
    // secure flag stays the fifth.
    QStringList arguments{to, subject, html, attachment,
                          secure ? QStringLiteral("1") : QStringLiteral("0")};
    return g_pCmdUtil->sendCommand(kMailer, arguments);
}

QString GData::smtpSendAttach(const QString& to, const QString& subject, const QString& html,
                              const QString& attachment, bool ssl)
{
    // An empty path bypasses hostPath() and stays empty, which sendReportMail() takes as a mail
    // without attachment.
    const QString hostAttachment =
        attachment.isEmpty() ? QString()
                             : QString::fromStdString(plat::hostPath(attachment.toStdString()));
    return sendReportMail(DeploySettings::load(), to, subject, html, hostAttachment, ssl);
}

QString GData::smtpSend(const QString& to, const QString& subject, const QString& html, bool ssl)
{
    return smtpSendAttach(to, subject, html, QString(), ssl);
}

QString GData::smtpSendReport()
{
    const QString subject = QStringLiteral("Report");
    QString answer = smtpSend(m_strReportTo, subject, m_strReportHtml, true);
    // Any answer but kMailOk, not just a failed connection, leads to one more try on the plain
    // port. The caller gets the answer of the last try; the first one's is dropped.
    if (answer != QLatin1String(kMailOk)) {
        answer = smtpSend(m_strReportTo, subject, m_strReportHtml, false);
    }
    return answer;
}
