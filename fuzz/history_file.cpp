// The history file result.txt. The input is read as the file's bytes: a
// zero byte (a power cut's) ends only the line it is on, which is no record,
// and every line after it reads as it would without it; a delete of a listed
// person takes out exactly that person's lines and leaves every other byte;
// a record appended after whatever the file holds is its latest line, the
// one the video report mails. The input is also cut at byte 0x01 into the
// twelve values of one record, which, written as a line of the file and
// read back, must give the same values (line breaks and zero characters as
// blanks, separators left out of the test items) and leave a record written
// after it readable. Every line also goes through the report table and the
// video report's file name, and belongs to the person of its key on the
// history page: listed once.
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

QString bytesOf(const QByteArray& b)
{
    return QString::fromLatin1(b.toPercentEncoding(" "));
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

// The file's lines, each with its "\n" (the last one may lack it), and the
// text the reader gives for each.
struct FileLine {
    QByteArray bytes;
    QString text;
};

// The reading: one text line for each line of bytes. A line without a zero
// byte reads as its own UTF-8, whatever the lines before it hold; a line
// with one reads as at most what came before its zero, ending in "|" or
// without one, so it is no record.
QList<FileLine> checkReading(const QByteArray& bytes, const QString& text)
{
    FUZZ_CHECK(!text.contains(QChar(0)), bytesOf(bytes));
    const QList<QByteArray> raw = bytes.split('\n');
    const QStringList read = text.split(QLatin1Char('\n'));
    FUZZ_CHECK(raw.size() == read.size(), bytesOf(bytes), text);
    QList<FileLine> lines;
    for (qsizetype i = 0; i < raw.size() && i < read.size(); ++i) {
        const QByteArray& b = raw.at(i);
        const QString& t = read.at(i);
        const qsizetype zero = b.indexOf('\0');
        if (zero < 0) {
            FUZZ_CHECK(t == QString::fromUtf8(b), bytesOf(b), t);
        } else {
            FUZZ_CHECK(QString::fromUtf8(b.left(zero)).startsWith(t), bytesOf(b), t);
            FUZZ_CHECK(t.endsWith(QLatin1Char('|')) || !t.contains(QLatin1Char('|')), bytesOf(b),
                       t);
            ResultRecord r;
            FUZZ_CHECK(!parseResultRecord(t, r), bytesOf(b), t);
        }
        const bool last = i + 1 == raw.size();
        if (!b.isEmpty() || !last) {
            lines.append({last ? b : b + '\n', t});
        }
    }
    return lines;
}

// The keys the history page lists for the file.
QStringList listedKeys(const QByteArray& bytes)
{
    // The persons are views into the history, which must outlive them.
    const ResultHistory history(decodeResultHistory(bytes));
    QStringList keys;
    for (const history::Person& p : history::findPersons(history, QString())) {
        keys << p.key.toString();
    }
    return keys;
}

void checkPersons(const QByteArray& bytes, const QString& text, const QList<FileLine>& lines)
{
    const ResultHistory history(text);
    QStringList nonEmpty;
    for (const FileLine& l : lines) {
        if (!l.text.isEmpty()) {
            nonEmpty << l.text;
        }
    }
    FUZZ_CHECK(history.size() == nonEmpty.size(), text);
    QSet<QString> keys;
    for (qsizetype i = 0; i < history.size() && i < nonEmpty.size(); ++i) {
        FUZZ_CHECK(history.line(i) == nonEmpty.at(i), nonEmpty.at(i));
        FUZZ_CHECK(history.personKey(i) == keyOfLine(nonEmpty.at(i)), nonEmpty.at(i));
        keys.insert(keyOfLine(nonEmpty.at(i)));
    }
    // A whole record is the person of its line's key.
    for (const ResultRecord& r : parseResultHistory(text)) {
        FUZZ_CHECK(r.personKey() == keyOfLine(r.line), r.line);
    }
    // Every key is listed once, in ascending order.
    const QStringList listed = listedKeys(bytes);
    FUZZ_CHECK(listed.size() == keys.size(), text);
    for (qsizetype i = 1; i < listed.size(); ++i) {
        FUZZ_CHECK(listed.at(i - 1) < listed.at(i), text);
    }

    // Deleting a listed person takes out exactly the lines of that key, each
    // with its line end, and leaves every byte of every other line; the
    // others are all still listed, and the person is not.
    QList<qsizetype> picks = {0, listed.size() / 2, listed.size() - 1};
    for (const qsizetype pick : picks) {
        if (pick < 0 || pick >= listed.size()) {
            continue;
        }
        const QString gone = listed.at(pick);
        QByteArray kept;
        for (const FileLine& l : lines) {
            if (l.text.isEmpty() || keyOfLine(l.text) != gone) {
                kept += l.bytes;
            }
        }
        const QByteArray after = withoutPersonLines(bytes, {gone});
        FUZZ_CHECK(after == kept, bytesOf(bytes), gone, bytesOf(after));
        QStringList others = listed;
        others.removeAt(pick);
        FUZZ_CHECK(listedKeys(after) == others, bytesOf(bytes), gone);
    }
    // Every listed person deleted: what is left is nobody's, byte for byte.
    QByteArray nobodys;
    for (const FileLine& l : lines) {
        if (l.text.isEmpty()) {
            nobodys += l.bytes;
        }
    }
    const QSet<QString> all(listed.cbegin(), listed.cend());
    FUZZ_CHECK(withoutPersonLines(bytes, all) == nobodys, bytesOf(bytes));
}

ResultRecord nextScreening()
{
    ResultRecord next;
    next.name = QStringLiteral("Bob");
    next.sex = QStringLiteral("Male");
    next.birthday = QStringLiteral("2018-01-01");
    next.testTime = QStringLiteral("2026-01-02 10:31");
    next.screeningResult = QStringLiteral("Pass");
    return next;
}

// A screening appended to the file as it stands (after a line end of its
// own when the file ends in a torn line) is the latest line, the one the
// video report names and mails, and the last person it lists under its key.
void checkAppended(const QByteArray& bytes)
{
    const ResultRecord next = nextScreening();
    const QByteArray line = formatResultRecord(next).toUtf8();
    QByteArray file = bytes;
    if (!file.isEmpty() && !file.endsWith('\n')) {
        file += '\n';
    }
    file += line;
    const QString text = decodeResultHistory(file);
    const QString latest = latestResultLine(text);
    FUZZ_CHECK(latest.toUtf8() + '\n' == line, bytesOf(bytes), latest);
    const VideoReportKey key = videoReportKey(latest);
    FUZZ_CHECK(key.parsed && key.subjectKey == QStringLiteral("Bob/Male/2018-01-01"),
               bytesOf(bytes), key.subjectKey);
    const QList<ResultRecord> records = parseResultHistory(text);
    FUZZ_CHECK(!records.isEmpty() && records.last().personKey() == next.personKey(),
               bytesOf(bytes));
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

    const ResultRecord next = nextScreening();
    const QString line = formatResultRecord(r);
    const QByteArray file = (line + formatResultRecord(next)).toUtf8();
    const QList<ResultRecord> back = parseResultHistory(decodeResultHistory(file));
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
    const QString text = decodeResultHistory(bytes);
    checkFileText(text);
    const QList<FileLine> lines = checkReading(bytes, text);
    checkPersons(bytes, text, lines);
    checkAppended(bytes);
    checkRecord(QString::fromUtf8(bytes).split(QChar(1)));
    return 0;
}
