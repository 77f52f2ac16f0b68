#pragma once
// The cloud printing service's formats: the line mark-up of the two
// printouts, the signed form body and its signature. Pure functions.

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct ResultRecord;

// The fields of one print request, values before encoding.
struct PrintRequestFields {
    QString reqTime;    // Unix seconds, decimal
    QString memberCode; // account key
    QString deviceID;   // printer ID
    QString securityCode;
    QString msgDetail; // mark-up
};

// 8 lines, each followed by "<gpCut/>".
QString printTestPageMarkup(const QDateTime& now);
// 30 lines, each followed by "<gpCut/>": the screening as its history record
// holds it (GData::currentResultRecord).
QString printResultMarkup(const ResultRecord& r, const QDateTime& now);

// MD5 (32 lower-case hex digits) of the UTF-8 bytes of memberCode + deviceID
// + msgNo + reqTime + signingText.
QString printSignature(const QString& memberCode, const QString& deviceID, const QString& msgNo,
                       const QString& reqTime, const QString& signingText);

// charset, reqTime, memberCode, deviceID, token, securityCode, msgDetail,
// msgNo, reprint, mode: form-encoded, joined by "&".
QByteArray printRequestBody(const PrintRequestFields& f);

// The service's answer means success when it holds "code":0.
bool printAnswerIsSuccess(const QString& answer);
