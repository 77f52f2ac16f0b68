#pragma once
// The history page's rules over the lines of result.txt: which persons a
// search lists, the tests of one person and what an export mails; what a
// delete keeps is the file's own rule (withoutPersonLines). A line belongs
// to the person of its key (the text before its last "|"), whether or not
// the rest of it is a whole record, so every line can be listed and
// deleted; persons are told apart by their whole key, so a name holding ","
// or "|" is one person like any other. Pure functions, no I/O.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "core/resultrecord.h"

namespace history {

// One row of the person list: views into the history's text.
struct Person {
    QStringView key;
    PersonColumns columns;
};

// The distinct persons of the lines whose key contains searchText
// (case-sensitive; an empty text matches every key), in ascending order of
// their keys (code-unit order). The views live as long as the history.
QList<Person> findPersons(const ResultHistory& history, const QString& searchText);

// The lines of one person that have a test part, newest first (the file
// grows by appending).
QList<qsizetype> personTests(const ResultHistory& history, QStringView key);

// The nine cells of the detail table for one test part: time, OD sphere,
// cylinder and axis, OS sphere, cylinder and axis, pupil distance, verdict;
// "N/A" for what an older record lacks. Empty for a test part of another
// length than 9, 8 or 6 items: its row shows nothing.
QStringList detailCells(QStringView testPart);

// The mailed HTML table of the records of the given persons, in file order;
// lines that are not whole records add nothing.
QString reportOf(const ResultHistory& history, const QSet<QString>& keys);

} // namespace history
