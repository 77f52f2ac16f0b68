// The history file result.txt. The input is read as the file; it is also cut
// at byte 0x01 into the twelve values of one record, which, written as a line
// of the file and read back, must give the same values (line breaks and zero
// characters as blanks, separators left out of the test items) and leave a
// record written after it readable. Every line also goes through the report
// table and the video report's file name, and belongs to the person of its
// key on the history page: listed once, and deleted with that person only.
#include "core/atomicfile.h"
#include "core/resultrecord.h"
#include "mainwindow/historyrules.h"
#include "services/reporttable.h"

#include "fuzzcheck.h"

namespace {

QString oneLine(QString v)
{
    for (const QChar c : {QChar('\r'), QChar('\n'), QChar(0)}) {
        v.replace(c, QLatin1Char(' '));
    }
    return v;
}

QString testItem(const QString& v)
{
    return oneLine(v).remove(QLatin1Char('|')).remove(QLatin1Char(','));
}

// A report row is cells of escaped text: once its own tags are gone no "<"
// or ">" is left.
void checkRow(const QString& row, const QString& line)
{
    QString bare = row;
    for (const char* tag : {"<tr>", "</tr>", "<td>", "</td>"}) {
        bare.remove(QLatin1String(tag));
    }
    FUZZ_CHECK(!bare.contains(QLatin1Char('<')) && !bare.contains(QLatin1Char('>')), line, row);
}

// What a mail report and the history export take from a line of the file.
void checkReportOfLine(const QString& line)
{
    checkRow(reportTableRow(line), line);
    const VideoReportKey key = videoReportKey(line);
    for (const QChar c : key.fileStem) {
        FUZZ_CHECK(c.isDigit() || (c.toLatin1() >= 'A' && c.toLatin1() <= 'Z') ||
                       (c.toLatin1() >= 'a' && c.toLatin1() <= 'z') || c == '_' || c == '-',
                   line, key.fileStem);
    }
    FUZZ_CHECK(!key.subjectKey.contains('\n') && !key.subjectKey.contains('\r'), line);
}

void checkFileText(const QString& text)
{
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        checkReportOfLine(line);
    }
    for (const ResultRecord& r : parseResultHistory(text)) {
        // A record read from the file and written again reads back the same.
        const QString once = formatResultRecord(r);
        ResultRecord again;
        FUZZ_CHECK(parseResultRecord(once, again), r.line, once);
        FUZZ_CHECK(formatResultRecord(again) == once, r.line, once);
        FUZZ_CHECK(r.columns().size() == 12, r.line);
        checkRow(reportTableRowOfColumns(r.columns()), r.line);
    }
}

// The key of a line as the history page knows it: the text before its last
// "|", the whole line without one.
QString keyOfLine(const QString& line)
{
    const qsizetype bar = line.lastIndexOf(QLatin1Char('|'));
    return bar < 0 ? line : line.left(bar);
}

void checkPersons(const QString& text)
{
    const ResultHistory history(text);
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    FUZZ_CHECK(history.size() == lines.size(), text);
    QSet<QString> keys;
    for (qsizetype i = 0; i < history.size() && i < lines.size(); ++i) {
        FUZZ_CHECK(history.line(i) == lines.at(i), lines.at(i));
        FUZZ_CHECK(history.personKey(i) == keyOfLine(lines.at(i)), lines.at(i));
        keys.insert(keyOfLine(lines.at(i)));
    }
    // A whole record is the person of its line's key.
    for (const ResultRecord& r : parseResultHistory(text)) {
        FUZZ_CHECK(r.personKey() == keyOfLine(r.line), r.line);
    }
    // Every key is listed once, in ascending order.
    const QList<history::Person> persons = history::findPersons(history, QString());
    FUZZ_CHECK(persons.size() == keys.size(), text);
    for (qsizetype i = 1; i < persons.size(); ++i) {
        FUZZ_CHECK(persons.at(i - 1).key.toString() < persons.at(i).key.toString(), text);
    }
    // Deleting the first person keeps every line of the others, in order.
    if (!persons.isEmpty()) {
        const QString gone = persons.first().key.toString();
        QString kept;
        for (const QString& line : lines) {
            if (keyOfLine(line) != gone) {
                kept += line + QLatin1Char('\n');
            }
        }
        FUZZ_CHECK(history::withoutPersons(history, {gone}) == kept, text, gone);
    }
}

void checkRecord(const QStringList& v)
{
    ResultRecord r;
    r.name = v.value(0);
    r.sex = v.value(1);
    r.birthday = v.value(2);
    r.testTime = v.value(3);
    r.odSph = v.value(4);
    r.odCyl = v.value(5);
    r.odAxis = v.value(6);
    r.osSph = v.value(7);
    r.osCyl = v.value(8);
    r.osAxis = v.value(9);
    r.pd = v.value(10);
    r.screeningResult = v.value(11);

    ResultRecord next;
    next.name = QStringLiteral("Bob");
    next.sex = QStringLiteral("Male");
    next.birthday = QStringLiteral("2018-01-01");
    next.testTime = QStringLiteral("2026-01-02 10:31");
    next.screeningResult = QStringLiteral("Pass");

    const QString line = formatResultRecord(r);
    const QByteArray file = (line + formatResultRecord(next)).toUtf8();
    const QList<ResultRecord> back = parseResultHistory(atomicfile::decodeText(file));
    FUZZ_CHECK(back.size() == 2, line);
    const ResultRecord& b = back.at(0);
    FUZZ_CHECK(b.testItems == 9, line);
    FUZZ_CHECK(b.name == oneLine(r.name) && b.sex == testItem(r.sex) &&
                   b.birthday == testItem(r.birthday),
               line, b.name, b.sex, b.birthday);
    const QString want[] = {r.testTime, r.odSph,  r.odCyl, r.odAxis,         r.osSph,
                            r.osCyl,    r.osAxis, r.pd,    r.screeningResult};
    const QString got[] = {b.testTime, b.odSph,  b.odCyl, b.odAxis,         b.osSph,
                           b.osCyl,    b.osAxis, b.pd,    b.screeningResult};
    for (int i = 0; i < 9; ++i) {
        FUZZ_CHECK(got[i] == testItem(want[i]), line, got[i]);
    }
    FUZZ_CHECK(back.at(1).personKey() == next.personKey() && back.at(1).screeningResult == "Pass",
               line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = atomicfile::decodeText(bytes);
    checkFileText(text);
    checkPersons(text);
    checkRecord(QString::fromUtf8(bytes).split(QChar(1)));
    return 0;
}
