/*
 * Cuts the server's line into trimmed texts, judges whether they can be kept as a measurement, and
 * builds the upload address. Values stay texts throughout; numbers are parsed only to test them.
 * The fields are filled even when the judgement fails, so check complete before using them.
 */
#include "services/analysisreply.h"

#include <QStringList>

#include <cmath>

namespace {

constexpr int kItemsWithPd = 8;
constexpr int kItemsWithoutPd = 7;

bool isFiniteNumber(const QString& item)
{
    bool ok = false;
    const double v = item.toDouble(&ok);
    return ok && std::isfinite(v);
}

bool isStorable(const QString& item)
{
    return !item.contains(QLatin1Char('|')) && !item.contains(QLatin1Char('\n')) &&
           !item.contains(QLatin1Char('\r')) && !item.contains(QChar(0));
}

} // namespace

AnalysisReply parseAnalysisReply(const QString& text)
{
    AnalysisReply r;
    QStringList items = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    for (QString& item : items) {
        item = item.trimmed();
    }
    r.itemCount = static_cast<int>(items.size());
    r.headItem = items.value(0);
    // Guards the fixed indexes below. An empty answer still splits into one empty item, so
    // itemCount is then 1, not 0.
    if (r.itemCount < kItemsWithoutPd) {
        return r;
    }
    r.osSph = items[1];
    r.odSph = items[2];
    r.osCyl = items[3];
    r.odCyl = items[4];
    if (r.itemCount >= kItemsWithPd) {
        r.pd = items[5];
        r.osAxis = items[6];
        r.odAxis = items[7];
    } else {
        r.pd = QStringLiteral("0");
        r.osAxis = items[5];
        r.odAxis = items[6];
    }
    const QString values[] = {r.osSph, r.odSph, r.osCyl, r.odCyl, r.pd, r.osAxis, r.odAxis};
    bool storable = true;
    for (const QString& v : values) {
        storable = storable && isStorable(v);
    }
    // Only spheres and cylinders must be numbers. "x,-1,-1,-0.5,-0.5,62,,90" is complete although
    // its OS axis is empty.
    r.complete = storable && isFiniteNumber(r.osSph) && isFiniteNumber(r.odSph) &&
                 isFiniteNumber(r.osCyl) && isFiniteNumber(r.odCyl);
    return r;
}

QString analysisUploadUrl(Region region, const QString& host, int port, const QString& mac)
{
    const QString path = region == Region::China ? QStringLiteral("/upload_pupil_images/")
                                                 : QStringLiteral("/production/");
    return QStringLiteral("http://%1:%2%3%4").arg(host, QString::number(port), path, mac);
}
