#pragma once
// The history page's rules over the records of result.txt: which persons a
// search lists, the tests of one person, what a delete keeps and what an
// export mails. Every line is read through parseResultRecord, and persons
// are told apart by their whole key, so a name holding "," or "|" is one
// person like any other. Pure functions, no I/O.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "core/resultrecord.h"

namespace history {

// One row of the person list.
struct Person {
    QString key; // ResultRecord::personKey()
    QString name;
    QString sex;
    QString birthday;
};

// The distinct persons of the records whose key contains searchText
// (case-sensitive; an empty text matches every key), in ascending order of
// their keys (code-unit order). O(n log n) in records and persons.
QList<Person> findPersons(const QList<ResultRecord>& records, const QString& searchText);

// The records of one person, newest first (the file grows by appending).
QList<ResultRecord> personTests(const QList<ResultRecord>& records, const QString& key);

// The nine cells of the detail table for one test: time, OD sphere,
// cylinder and axis, OS sphere, cylinder and axis, pupil distance, verdict;
// "N/A" for what an older record lacks.
QStringList detailCells(const ResultRecord& record);

// The history text without the records of the given persons: every other
// non-empty line in its order, each ending in "\n". Lines that are not
// records are kept as they are, so a delete costs nobody else's data.
QString withoutPersons(const QString& historyText, const QSet<QString>& keys);

// The mailed HTML table of the records of the given persons, in file order.
QString reportOf(const QList<ResultRecord>& records, const QSet<QString>& keys);

} // namespace history
