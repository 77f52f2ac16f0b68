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
// The row of one history record ("name,sex,birthday|test items"), or "" when
// the record gives none (person part not three items, or test items other
// than 6, 8 or 9).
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

// The latest record parses when it splits at "|" into exactly two parts and
// its person part into at least three items. The file stem holds only
// letters, digits, "_" and "-", so the copy's path cannot leave its
// directory; the subject key holds no line break.
VideoReportKey videoReportKey(const QString& record);
