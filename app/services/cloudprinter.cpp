#include "services/cloudprinter.h"

#include "services/common.h"
#include "services/deploysettings.h"
#include "services/printmarkup.h"
#include "services/traceredact.h"

#include <QDebug>

QString printMarkup(common& http, const DeploySettings& settings, const QString& printerID,
                    const QString& markup, qint64 unixSeconds)
{
    const QString host = settings.printHost();
    const QString memberCode = settings.printMemberCode();
    const QString signingText = settings.printSigningText();
    if (host.isEmpty() || memberCode.isEmpty() || signingText.isEmpty()) {
        return QStringLiteral("Error");
    }
    PrintRequestFields f;
    f.reqTime = QString::number(unixSeconds);
    f.memberCode = memberCode;
    f.deviceID = printerID;
    f.securityCode = printSignature(f.memberCode, f.deviceID, QString(), f.reqTime, signingText);
    addTraceSecret(f.securityCode);
    f.msgDetail = markup;
    const QString url = QStringLiteral("http://%1/apisc/sendMsg").arg(host);
    const QString answer = http.httpPostRequest(url, printRequestBody(f), kPrintSeconds);
    qDebug().noquote() << "httpPrintString answer:" << answer;
    return printAnswerIsSuccess(answer) ? QStringLiteral("OK") : QStringLiteral("Error");
}

QString httpPrintGetMD5(QString& memberCode, QString& deviceID, QString& msgNo, QString& reqTime)
{
    return printSignature(memberCode, deviceID, msgNo, reqTime,
                          DeploySettings::load().printSigningText());
}
