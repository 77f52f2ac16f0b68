#include "mainwindow/historyrules.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <vector>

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

// A key with its first code units packed big-endian into numbers, so that
// comparing the numbers orders two keys as their code units do. The sort
// compares these within its own array and reads the keys themselves,
// spread over the whole file's text, only when the packed units are equal.
struct SortKey {
    static constexpr int kWords = 4;
    static constexpr int kUnitsPerWord = 4;
    std::array<quint64, kWords> packed{};
    QStringView key;

    explicit SortKey(QStringView k) : key(k)
    {
        const qsizetype units = std::min<qsizetype>(k.size(), kWords * kUnitsPerWord);
        for (qsizetype i = 0; i < units; ++i) {
            const int shift = 16 * (kUnitsPerWord - 1 - static_cast<int>(i % kUnitsPerWord));
            packed[static_cast<size_t>(i / kUnitsPerWord)] |= quint64{k[i].unicode()} << shift;
        }
    }

    // Units past a key's end pack as 0, below every unit a key read from the
    // file can hold (a zero byte ends its line); equal packs fall back to
    // the keys.
    bool operator<(const SortKey& other) const
    {
        return packed != other.packed ? packed < other.packed : key < other.key;
    }
};

} // namespace

QList<Person> findPersons(const ResultHistory& history, const QString& searchText)
{
    // Only the keys that hold the search text are looked up among those
    // found, so a named search hashes few of the file's keys; the persons
    // found are then put in code-unit order, the order of QString's
    // operator<.
    QSet<QStringView> seen;
    std::vector<SortKey> found;
    for (qsizetype i = 0; i < history.size(); ++i) {
        const QStringView key = history.personKey(i);
        if (!key.contains(searchText)) {
            continue;
        }
        const qsizetype known = seen.size();
        seen.insert(key);
        if (seen.size() != known) {
            found.emplace_back(key);
        }
    }
    std::sort(found.begin(), found.end());
    QList<Person> persons;
    persons.reserve(static_cast<qsizetype>(found.size()));
    for (const SortKey& k : found) {
        persons.append(Person{k.key, personColumns(k.key)});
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
