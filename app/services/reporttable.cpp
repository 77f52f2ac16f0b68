/*
 * Turns history lines into an HTML table and takes the subject key and file stem of the video
 * report from one such line. The table is made of three parts, opening, rows and closing, which
 * reportTable joins and which can also be used one by one. Text from records enters the HTML
 * through escapedCell.
 */
#include "services/reporttable.h"

#include <QRegularExpression>

#include "core/resultrecord.h"

namespace {

// Inserts the text as it stands; record data has to go through escapedCell.
QString cell(const QString& text)
{
    return QStringLiteral("<td>") + text + QStringLiteral("</td>");
}

QString escapedCell(const QString& text)
{
    return cell(text.toHtmlEscaped());
}

QString removeAll(QString text, const char* pattern)
{
    return text.remove(QRegularExpression(QString::fromLatin1(pattern)));
}

QString withoutLineBreaks(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("[\\r\\n]")), QStringLiteral(" "));
}

} // namespace

QString reportTableOpening()
{
    return QStringLiteral("<table border=\"1\"><tr><td>Name</td><td>Sex</td><td>Birthday</td>"
                          "<td>Time</td><td>OD SPH</td><td>OD CYL</td><td>OD AXIS</td>"
                          "<td>OS SPH</td><td>OS CYL</td><td>OS AXIS</td><td>PD</td>"
                          "<td>Screening results</td></tr>");
}

QString reportTableClosing()
{
    return QStringLiteral("</table>");
}

QString reportTableRow(const QString& record)
{
    ResultRecord parsed;
    // A line that does not parse gives an empty string, so reportTable can append the result
    // without a check.
    return parseResultRecord(record, parsed) ? reportTableRowOfColumns(parsed.columns())
                                             : QString();
}

// The number of columns is not checked here; it has to match the twelve header cells of
// reportTableOpening.
QString reportTableRowOfColumns(const QStringList& columns)
{
    QString row = QStringLiteral("<tr>");
    for (const QString& item : columns) {
        row += escapedCell(item);
    }
    return row + QStringLiteral("</tr>");
}

QString reportTable(const QStringList& records)
{
    QString html = reportTableOpening();
    for (const QString& record : records) {
        html += reportTableRow(record);
    }
    return html + reportTableClosing();
}

VideoReportKey videoReportKey(const QString& record)
{
    VideoReportKey key;
    const QString person = personKeyOfLine(record);
    QString name;
    QString sex;
    QString birthday;
    if (!splitPersonKey(person, name, sex, birthday)) {
        // The key is still in its default state here: parsed is false and both strings are empty.
        return key;
    }
    key.parsed = true;
    // Filtered before either use, so both keys carry the same name. Only ASCII letters, digits and
    // "_" stay: "A. B" becomes "AB", and a name without any of them becomes empty.
    name = removeAll(name, "[^A-Za-z0-9_]");
    key.subjectKey = withoutLineBreaks(name + QLatin1Char('/') + sex + QLatin1Char('/') + birthday);
    // Relies on person being the start of the record: size() + 1 steps over the "|", and the first
    // item after it is the test time.
    const QString testTime =
        record.mid(person.size() + 1).split(QLatin1Char(','), Qt::KeepEmptyParts).value(0);
    // Only name-safe characters reach the file name: no "/", no "..".
    const char* const unsafe = "[^A-Za-z0-9_-]";
    // The birthday keeps its hyphens. The time loses them in a pass of its own, because the unsafe
    // pattern lets "-" through: "10:20:30" becomes "102030".
    key.fileStem = name + QLatin1Char('_') + removeAll(sex, unsafe) + QLatin1Char('_') +
                   removeAll(birthday, unsafe) + QLatin1Char('_') +
                   removeAll(removeAll(testTime, "[-:\\s]"), unsafe);
    return key;
}
