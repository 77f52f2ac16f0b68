#include "services/reporttable.h"

#include <QRegularExpression>

namespace {

const QString kNotAvailable = QStringLiteral("N/A");

QString cell(const QString& text)
{
    return QStringLiteral("<td>") + text + QStringLiteral("</td>");
}

QString escapedCell(const QString& text)
{
    return cell(text.toHtmlEscaped());
}

// Which test item fills each of the nine test columns, by item count; -1 is
// a column the record does not have.
struct TestLayout {
    int count;
    int columns[9];
};
const TestLayout kLayouts[] = {
    {9, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {8, {0, 1, 2, 3, 4, 5, 6, 7, -1}},
    {6, {0, 1, 2, -1, 3, 4, -1, 5, -1}},
};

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
    const QStringList halves = record.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    if (halves.size() != 2) {
        return {};
    }
    const QStringList person = halves[0].split(QLatin1Char(','), Qt::KeepEmptyParts);
    const QStringList test = halves[1].split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (person.size() != 3) {
        return {};
    }
    for (const TestLayout& layout : kLayouts) {
        if (layout.count != test.size()) {
            continue;
        }
        QString row = QStringLiteral("<tr>");
        for (const QString& item : person) {
            row += escapedCell(item);
        }
        for (int column : layout.columns) {
            row += column < 0 ? cell(kNotAvailable) : escapedCell(test[column]);
        }
        return row + QStringLiteral("</tr>");
    }
    return {};
}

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
    const QStringList halves = record.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    if (halves.size() != 2) {
        return key;
    }
    const QStringList person = halves[0].split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (person.size() < 3) {
        return key;
    }
    key.parsed = true;
    const QString name = removeAll(person[0], "[^A-Za-z0-9_]");
    key.subjectKey =
        withoutLineBreaks(name + QLatin1Char('/') + person[1] + QLatin1Char('/') + person[2]);
    const QString testTime = halves[1].split(QLatin1Char(','), Qt::KeepEmptyParts).value(0);
    // Only name-safe characters reach the file name: no "/", no "..".
    const char* const unsafe = "[^A-Za-z0-9_-]";
    key.fileStem = name + QLatin1Char('_') + removeAll(person[1], unsafe) + QLatin1Char('_') +
                   removeAll(person[2], unsafe) + QLatin1Char('_') +
                   removeAll(removeAll(testTime, "[-:\\s]"), unsafe);
    return key;
}
