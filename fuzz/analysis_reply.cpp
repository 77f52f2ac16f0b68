// The analysis server's reply line. A reply taken as complete must hold four
// finite numbers and store into the history file as one record that reads
// back with the same values.
#include "core/atomicfile.h"
#include "core/resultrecord.h"
#include "services/analysisreply.h"

#include "fuzzcheck.h"

#include <QStringList>

#include <cmath>

namespace {

bool finite(const QString& item)
{
    bool ok = false;
    const double v = item.toDouble(&ok);
    return ok && std::isfinite(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const AnalysisReply r = parseAnalysisReply(text);
    // This holds for incomplete replies too: items are commas plus one, so a text without a comma
    // has one item.
    FUZZ_CHECK(r.itemCount == text.count(QLatin1Char(',')) + 1, text);
    if (!r.complete) {
        return 0;
    }
    FUZZ_CHECK(r.itemCount >= 7, text);
    FUZZ_CHECK(finite(r.osSph) && finite(r.odSph) && finite(r.osCyl) && finite(r.odCyl), text);

    // The person's fields and the result are fixed, so a difference can come only from the seven
    // values of the reply.
    ResultRecord rec;
    rec.name = QStringLiteral("Ann");
    rec.sex = QStringLiteral("Female");
    rec.birthday = QStringLiteral("2019-04-02");
    rec.testTime = QStringLiteral("2026-01-02 10:30");
    rec.odSph = r.odSph;
    rec.odCyl = r.odCyl;
    rec.odAxis = r.odAxis;
    rec.osSph = r.osSph;
    rec.osCyl = r.osCyl;
    rec.osAxis = r.osAxis;
    rec.pd = r.pd;
    rec.screeningResult = QStringLiteral("Refer");
    const QString line = formatResultRecord(rec);
    const QList<ResultRecord> back = parseResultHistory(atomicfile::decodeText(line.toUtf8()));
    FUZZ_CHECK(back.size() == 1, text, line);
    const ResultRecord& b = back.first();
    // Text is compared, not numbers: "1.0" read back as "1" would fail. So would a value holding a
    // "|" or a line break, which writing a record drops or turns into a blank.
    FUZZ_CHECK(b.odSph == r.odSph && b.odCyl == r.odCyl && b.odAxis == r.odAxis &&
                   b.osSph == r.osSph && b.osCyl == r.osCyl && b.osAxis == r.osAxis &&
                   b.pd == r.pd && b.screeningResult == rec.screeningResult &&
                   b.personKey() == rec.personKey(),
               text, line);
    return 0;
}
