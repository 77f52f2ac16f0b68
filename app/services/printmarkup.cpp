/*
 * Builds the texts of a print request. Each printout is a list of lines that joinLines turns into
 * one mark-up string, the kind of value PrintRequestFields carries as msgDetail and
 * printRequestBody then form-encodes. The signature is worked out apart from the body, from plain
 * values. Nothing here keeps state or reads the clock: the time printed is the one passed in.
 */
#include "services/printmarkup.h"

#include "core/resultrecord.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QUrl>

namespace {

const QString kCut = QStringLiteral("<gpCut/>");
const QString kRule = QString(32, QLatin1Char('-'));
const QString kColumns = QStringLiteral("SPH        CYL       AXIS");
// With five-character values such as "-1.25" the columns start at 0, 10 and 20, just left of the
// CYL and AXIS headings of kColumns at 11 and 21.
const QString kGap = QString(5, QLatin1Char(' '));
// Counted in the line totals the header states: 3 + 5 = 8 for the test page, 25 + 5 = 30 for the
// result.
constexpr int kTrailingEmptyLines = 5;

QString timeLine(const QDateTime& now)
{
    // 11 blanks and 19 characters of time make 30, which fits within the 32 dashes of kRule.
    return QString(11, QLatin1Char(' ')) + now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString joinLines(QStringList lines)
{
    for (int i = 0; i < kTrailingEmptyLines; ++i) {
        lines.append(QString());
    }
    QString out;
    for (const QString& line : lines) {
        // The last line gets its mark too, and an empty line becomes a bare mark, so the marks
        // count the lines.
        out += line + kCut;
    }
    return out;
}

// "a b+c" first becomes "a%20b%2Bc", then "a+b%2Bc": a real plus is already encoded when blanks
// turn into "+", so the two stay distinct. "*" is kept and "~" is encoded.
QByteArray formValue(const QString& value)
{
    // application/x-www-form-urlencoded: unreserved characters stay, a blank
    // becomes "+", everything else is percent-encoded.
    return QUrl::toPercentEncoding(value, "*", "~").replace("%20", "+");
}

} // namespace

QString printTestPageMarkup(const QDateTime& now)
{
    return joinLines({QStringLiteral("This is a test page..."), QString(), timeLine(now)});
}

QString printResultMarkup(const ResultRecord& r, const QDateTime& now)
{
    return joinLines({
        QStringLiteral("Name: ") + r.name,
        QStringLiteral("Sex: ") + r.sex,
        QStringLiteral("Birthday: ") + r.birthday,
        QStringLiteral("ID: "),
        QStringLiteral("Test Time: ") + r.testTime,
        QString(),
        QStringLiteral("REF.DATA"),
        QStringLiteral("VD: 12.00"),
        kRule,
        QStringLiteral("<OD>"),
        kColumns,
        r.odSph + kGap + r.odCyl + kGap + r.odAxis,
        kRule,
        kRule,
        QStringLiteral("<OS>"),
        kColumns,
        r.osSph + kGap + r.osCyl + kGap + r.osAxis,
        kRule,
        QString(),
        QStringLiteral("PD: ") + r.pd,
        QStringLiteral("Screening result: ") + r.screeningResult,
        QString(),
        QStringLiteral("Note: "),
        QString(),
        timeLine(now),
    });
}

QString printSignature(const QString& memberCode, const QString& deviceID, const QString& msgNo,
                       const QString& reqTime, const QString& signingText)
{
    // The values are hashed as passed, without form encoding; only printRequestBody encodes.
    const QByteArray joined = (memberCode + deviceID + msgNo + reqTime + signingText).toUtf8();
    return QString::fromLatin1(
        QCryptographicHash::hash(joined, QCryptographicHash::Md5).toHex().toLower());
}

QByteArray printRequestBody(const PrintRequestFields& f)
{
    // An array keeps the fields in this order. Those with an empty value are still sent, as
    // "token=" and "msgNo=".
    const std::pair<const char*, QString> fields[] = {
        {"charset", QStringLiteral("1")}, {"reqTime", f.reqTime}, {"memberCode", f.memberCode},
        {"deviceID", f.deviceID},         {"token", QString()},   {"securityCode", f.securityCode},
        {"msgDetail", f.msgDetail},       {"msgNo", QString()},   {"reprint", QStringLiteral("0")},
        {"mode", QStringLiteral("2")},
    };
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty()) {
            body += '&';
        }
        body += QByteArray(name) + '=' + formValue(value);
    }
    return body;
}

bool printAnswerIsSuccess(const QString& answer)
{
    // A plain text search, not a JSON parse: the characters must stand exactly so, with no blank
    // after the colon.
    return answer.contains(QStringLiteral("\"code\":0"));
}
