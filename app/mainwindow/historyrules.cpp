#include "mainwindow/historyrules.h"

#include <QHash>

#include <algorithm>

#include "services/reporttable.h"

namespace history {

namespace {

const QString kMissing = QStringLiteral("N/A");

// The given keys as views, for looking up the views of the history's lines
// without making a string per line.
QSet<QStringView> keyViews(const QSet<QString>& keys)
{
    QSet<QStringView> views;
    views.reserve(keys.size());
    for (const QString& key : keys) {
        views.insert(key);
    }
    return views;
}

} // namespace

QList<Person> findPersons(const ResultHistory& history, const QString& searchText)
{
    // A key is looked up once and tested against the search text once, when
    // first met; the persons found are then put in code-unit order
    // (QStringView's operator< is QString's).
    QSet<QStringView> seen;
    seen.reserve(history.size());
    QList<QStringView> found;
    for (qsizetype i = 0; i < history.size(); ++i) {
        const QStringView key = history.personKey(i);
        const qsizetype known = seen.size();
        seen.insert(key);
        if (seen.size() != known && key.contains(searchText)) {
            found.append(key);
        }
    }
    std::sort(found.begin(), found.end());
    QList<Person> persons;
    persons.reserve(found.size());
    for (const QStringView key : found) {
        persons.append(Person{key, personColumns(key)});
    }
    return persons;
}

QList<qsizetype> personTests(const ResultHistory& history, QStringView key)
{
    QList<qsizetype> tests;
    for (qsizetype i = history.size() - 1; i >= 0; --i) {
        if (history.hasTestPart(i) && history.personKey(i) == key) {
            tests.append(i);
        }
    }
    return tests;
}

QStringList detailCells(QStringView testPart)
{
    ResultRecord r;
    if (!parseTestPart(testPart, r)) {
        return {};
    }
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

QString withoutPersons(const ResultHistory& history, const QSet<QString>& keys)
{
    const QSet<QStringView> deleted = keyViews(keys);
    QString kept;
    for (qsizetype i = 0; i < history.size(); ++i) {
        if (deleted.contains(history.personKey(i))) {
            continue;
        }
        kept += history.line(i);
        kept += QLatin1Char('\n');
    }
    return kept;
}

QString reportOf(const ResultHistory& history, const QSet<QString>& keys)
{
    const QSet<QStringView> marked = keyViews(keys);
    QString html = reportTableOpening();
    for (qsizetype i = 0; i < history.size(); ++i) {
        ResultRecord r;
        if (marked.contains(history.personKey(i)) &&
            parseResultRecord(history.line(i).toString(), r)) {
            html += reportTableRowOfColumns(r.columns());
        }
    }
    return html + reportTableClosing();
}

} // namespace history
