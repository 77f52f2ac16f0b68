#pragma once
// The HTML table of result records that both mail roads and the history
// export send: one header row, one row per record that has one. Every cell
// is HTML-escaped. Pure functions.

#include <QString>
#include <QStringList>

// "<table border="1">" and the header row.
QString reportTableOpening();
// "</table>".
QString reportTableClosing();
// The row of one history line ("name,sex,birthday|test items"), read through
// the history's one reader (split from the right, so a name may hold "," or
// "|"), or "" when the line is not a record.
QString reportTableRow(const QString& record);
// The row of one record read through parseResultRecord, from its twelve
// columns (ResultRecord::columns(), "N/A" for what the record lacks); the
// name may then hold "," or "|".
QString reportTableRowOfColumns(const QStringList& columns);
// Opening, one row per record that has one, closing.
QString reportTable(const QStringList& records);

// What the video report takes from the latest record.
struct VideoReportKey {
    bool parsed = false;
    QString subjectKey; // filtered name "/" sex "/" birthday
    QString fileStem;   // file name of the attachment copy without ".avi"
};

// The latest record parses when its person key (before its last "|") has
// at least three items, read from the right as the history reads it. The file stem holds only
// letters, digits, "_" and "-", so the copy's path cannot leave its
// directory; the subject key holds no line break.
VideoReportKey videoReportKey(const QString& record);
