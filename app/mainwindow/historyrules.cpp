#include "mainwindow/historyrules.h"

#include <algorithm>

#include "services/reporttable.h"

namespace history {

namespace {

const QString kMissing = QStringLiteral("N/A");

} // namespace

QList<Person> findPersons(const QList<ResultRecord>& records, const QString& searchText)
{
    // A key is looked up once and tested against the search text once, when
    // first met; the persons found are then put in QString::operator< order,
    // the code-unit order.
    QSet<QString> seen;
    QList<Person> found;
    for (const ResultRecord& r : records) {
        const QString key = r.personKey();
        const qsizetype known = seen.size();
        seen.insert(key);
        if (seen.size() == known) {
            continue;
        }
        if (key.contains(searchText)) {
            found.append(Person{key, r.name, r.sex, r.birthday});
        }
    }
    std::sort(found.begin(), found.end(),
              [](const Person& a, const Person& b) { return a.key < b.key; });
    return found;
}

QList<ResultRecord> personTests(const QList<ResultRecord>& records, const QString& key)
{
    QList<ResultRecord> tests;
    for (auto it = records.crbegin(); it != records.crend(); ++it) {
        if (it->personKey() == key) {
            tests.append(*it);
        }
    }
    return tests;
}

QStringList detailCells(const ResultRecord& r)
{
    return {r.testTime,
            r.odSph,
            r.odCyl,
            r.hasAxes() ? r.odAxis : kMissing,
            r.osSph,
            r.osCyl,
            r.hasAxes() ? r.osAxis : kMissing,
            r.pd,
            r.hasVerdict() ? r.screeningResult : kMissing};
}

QString withoutPersons(const QString& historyText, const QSet<QString>& keys)
{
    QString kept;
    const QStringList lines = historyText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        ResultRecord r;
        if (parseResultRecord(line, r) && keys.contains(r.personKey())) {
            continue;
        }
        kept += line;
        kept += QLatin1Char('\n');
    }
    return kept;
}

QString reportOf(const QList<ResultRecord>& records, const QSet<QString>& keys)
{
    QString html = reportTableOpening();
    for (const ResultRecord& r : records) {
        if (keys.contains(r.personKey())) {
            html += reportTableRowOfColumns(r.columns());
        }
    }
    return html + reportTableClosing();
}

} // namespace history
