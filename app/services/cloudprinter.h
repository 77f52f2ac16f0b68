#pragma once
// Posts one printout to the cloud printing service as a signed form. The
// account key and the signing text come from deploy.ini; neither is traced.

#include <QString>

class common;
class DeploySettings;

constexpr int kPrintSeconds = 30;

// "OK" when the service answered with "code":0, otherwise "Error".
QString printMarkup(common& http, const DeploySettings& settings, const QString& printerID,
                    const QString& markup, qint64 unixSeconds);

// The signature of a request, with the signing text of deploy.ini.
QString httpPrintGetMD5(QString& memberCode, QString& deviceID, QString& msgNo, QString& reqTime);
