// smtpSend RECIPIENT SUBJECT HTML ATTACHMENT SECURE
//
// Mails an HTML report with one attachment (none when ATTACHMENT is empty)
// through the mailbox named in CAMCFG/deploy.ini. SECURE "1" uses TLS on the
// SSL port, "0" the plain port switched to TLS with STARTTLS before the login. Prints exactly
// "OK" (no line end) on success, otherwise the reason; exit status 0 on
// success. Every step has a time-out, so the mailer always ends.
#include "platform/sys.h"
#include "services/deploysettings.h"
#include "services/mailjob.h"
#include "services/traceredact.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstring>

namespace {
constexpr int kArgumentCount = 5;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    installTraceRedaction();
    if (argc != kArgumentCount + 1 ||
        (std::strcmp(argv[5], "1") != 0 && std::strcmp(argv[5], "0") != 0)) {
        std::fprintf(stderr, "usage: smtpSend RECIPIENT SUBJECT HTML ATTACHMENT 1|0\n");
        return 2;
    }
    const QString to = QString::fromLocal8Bit(argv[1]);
    const QString subject = QString::fromLocal8Bit(argv[2]);
    const QString html = QString::fromLocal8Bit(argv[3]);
    const QString devicePath = QString::fromLocal8Bit(argv[4]);
    const bool secure = std::strcmp(argv[5], "1") == 0;

    const QString attachment =
        devicePath.isEmpty() ? QString()
                             : QString::fromStdString(plat::hostPath(devicePath.toStdString()));
    const QString answer =
        sendReportMail(DeploySettings::load(), to, subject, html, attachment, secure);
    std::fputs(answer.toLocal8Bit().constData(), stdout);
    return answer == QLatin1String(kMailOk) ? 0 : 1;
}
