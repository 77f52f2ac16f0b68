#include "mainwindow/historyrules.h"

#include <algorithm>

#include "services/reporttable.h"

namespace history {

namespace {

const QString kMissing = QStringLiteral("N/A");

} // namespace

QList<Person> findPersons(const QList<ResultRecord>& records, const QString& searchText)
{
    return findPersonsIn(ResultHistory(records), searchText);
}

QList<Person> findPersonsIn(const ResultHistory& history, const QString& searchText)
{
    // The history holds its persons in key order, each once.
    QList<Person> found;
    for (const Person& p : history.persons()) {
        if (p.key.contains(searchText)) {
            found.append(p);
        }
    }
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
