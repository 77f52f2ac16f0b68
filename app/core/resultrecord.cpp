/*
 * Converts result records to and from lines of the form name,sex,birthday|test items, and searches
 * and filters whole histories of such lines. Writing cleans the values so that they cannot shift
 * the fields. Reading splits at the last "|" and then at the last two commas before it, so a name
 * may itself contain both separators. parseResultHistory builds complete records, while
 * ResultHistory indexes a text once and hands out views into it.
 */
#include "core/resultrecord.h"

#include <cmath>
#include <utility>

namespace {

const QChar kPartSeparator('|');
const QChar kItemSeparator(',');
const QString kMissing = QStringLiteral("N/A");

QString oneLine(QString value)
{
    value.replace(QChar('\r'), QChar(' '));
    value.replace(QChar('\n'), QChar(' '));
    // A zero byte tears the line it is on: one in a value would make this
    // record unreadable.
    value.replace(QChar(0), QChar(' '));
    return value;
}

// Separators are dropped rather than replaced, so "a,b" becomes "ab"; one left in would change the
// item count by which testLayout recognises a line.
QString testItem(const QString& value)
{
    QString item = oneLine(value);
    item.remove(kPartSeparator);
    item.remove(kItemSeparator);
    return item;
}

// The members that the items of a test part fill, by its length: the
// current 9 items, older lines of 8 (no verdict) and 6 (no axes, no verdict).
const QList<QString ResultRecord::*>* testLayout(qsizetype items)
{
    using R = ResultRecord;
    static const QList<QString R::*> nine = {&R::testTime, &R::odSph, &R::odCyl,
                                             &R::odAxis,   &R::osSph, &R::osCyl,
                                             &R::osAxis,   &R::pd,    &R::screeningResult};
    static const QList<QString R::*> eight = nine.first(8);
    static const QList<QString R::*> six = {&R::testTime, &R::odSph, &R::odCyl,
                                            &R::osSph,    &R::osCyl, &R::pd};
    switch (items) {
    case 9:
        return &nine;
    case 8:
        return &eight;
    case 6:
        return &six;
    default:
        return nullptr;
    }
}

// The text of one line of the file, its bytes without the "\n". A line
// holding a zero byte is torn there: it keeps its person key and the "|"
// after it, but no test item, so it is no record.
QString fileLineText(QByteArrayView bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    if (zero < 0) {
        return QString::fromUtf8(bytes);
    }
    QString torn = QString::fromUtf8(bytes.first(zero));
    // For "A,Male,2020-01-01|2024" cut at a zero byte, "A,Male,2020-01-01|" remains. If no bar
    // precedes the zero byte, all the text before it is kept.
    const qsizetype bar = torn.lastIndexOf(kPartSeparator);
    if (bar >= 0) {
        torn.truncate(bar + 1);
    }
    return torn;
}

// Calls take(bytes of the line without its "\n", whether a "\n" ends it)
// for every line of the file, in order; together they cover every byte.
template <typename Take> void forEachFileLine(const QByteArray& file, Take take)
{
    qsizetype start = 0;
    while (start < file.size()) {
        qsizetype end = file.indexOf('\n', start);
        const bool ended = end >= 0;
        // A last line without a newline is still delivered; start then passes the file size and
        // ends the loop.
        if (!ended) {
            end = file.size();
        }
        take(QByteArrayView(file).sliced(start, end - start), ended);
        start = end + 1;
    }
}

} // namespace

QString ResultRecord::personKey() const
{
    // For a parsed record this rebuilds exactly the text before the line's last "|", so it can
    // serve as a key for withoutPersonLines.
    return name + kItemSeparator + sex + kItemSeparator + birthday;
}

QStringList ResultRecord::columns() const
{
    return {name,
            sex,
            birthday,
            testTime,
            odSph,
            odCyl,
            hasAxes() ? odAxis : kMissing,
            osSph,
            osCyl,
            hasAxes() ? osAxis : kMissing,
            pd,
            hasVerdict() ? screeningResult : kMissing};
}

QString formatResultRecord(const ResultRecord& r)
{
    // Only the name keeps its commas and bars: it stands leftmost, and the readers search from the
    // right.
    const QStringList key = {oneLine(r.name), testItem(r.sex), testItem(r.birthday)};
    const QStringList test = {testItem(r.testTime), testItem(r.odSph), testItem(r.odCyl),
                              testItem(r.odAxis),   testItem(r.osSph), testItem(r.osCyl),
                              testItem(r.osAxis),   testItem(r.pd),    testItem(r.screeningResult)};
    return key.join(kItemSeparator) + kPartSeparator + test.join(kItemSeparator) + '\n';
}

bool parseTestPart(QStringView testPart, ResultRecord& out)
{
    // Empty items must be kept, because the count selects the layout: a blank axis would otherwise
    // turn 9 items into 8 and shift the values.
    const QList<QStringView> test = testPart.split(kItemSeparator, Qt::KeepEmptyParts);
    const QList<QString ResultRecord::*>* layout = testLayout(test.size());
    if (layout == nullptr) {
        return false;
    }
    // Nothing in out is touched until the layout is known.
    out.testItems = static_cast<int>(test.size());
    for (qsizetype i = 0; i < test.size(); ++i) {
        out.*(layout->at(i)) = test.at(i).toString();
    }
    return true;
}

bool parseResultRecord(const QString& rawLine, ResultRecord& out)
{
    QString line = rawLine;
    while (line.endsWith('\n') || line.endsWith('\r')) {
        line.chop(1);
    }
    const int bar = line.lastIndexOf(kPartSeparator);
    if (bar < 0) {
        return false;
    }
    // Parsing fills a local record, so out keeps its old content when either half fails.
    ResultRecord r;
    if (!splitPersonKey(line.left(bar), r.name, r.sex, r.birthday) ||
        !parseTestPart(QStringView(line).mid(bar + 1), r)) {
        return false;
    }
    r.line = line;
    out = r;
    return true;
}

QList<ResultRecord> parseResultHistory(const QString& text)
{
    QList<ResultRecord> records;
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        ResultRecord r;
        if (parseResultRecord(line, r)) {
            records.append(r);
        }
    }
    return records;
}

QString latestResultLine(const QString& historyText)
{
    // Only a line ended by a newline counts: for "a\nb\nc" the result is "b", and the unfinished
    // "c" is ignored.
    const qsizetype end = historyText.lastIndexOf(QLatin1Char('\n'));
    if (end < 0) {
        return {};
    }
    // With end at 0 the search start would be -1, which Qt takes as the last character, hence the
    // test. When no earlier newline exists, -1 + 1 gives the start of the text.
    const qsizetype start = end > 0 ? historyText.lastIndexOf(QLatin1Char('\n'), end - 1) + 1 : 0;
    return historyText.mid(start, end - start);
}

QString personKeyOfLine(const QString& line)
{
    // A line without a bar gives an empty key here, whereas lineKey returns the whole line.
    const int bar = line.lastIndexOf(kPartSeparator);
    return bar < 0 ? QString() : line.left(bar);
}

QString decodeResultHistory(const QByteArray& file)
{
    // Without zero bytes no line is torn, so the whole file can be decoded in one go.
    if (!file.contains('\0')) {
        return QString::fromUtf8(file);
    }
    QString text;
    text.reserve(file.size());
    forEachFileLine(file, [&text](QByteArrayView line, bool ended) {
        text += fileLineText(line);
        if (ended) {
            text += QLatin1Char('\n');
        }
    });
    return text;
}

QByteArray withoutPersonLines(const QByteArray& file, const QSet<QString>& keys)
{
    QByteArray kept;
    kept.reserve(file.size());
    forEachFileLine(file, [&kept, &keys](QByteArrayView line, bool ended) {
        // An empty line (a torn one may read as empty) is nobody's.
        const QString text = fileLineText(line);
        // A torn line that kept its key is still removed with its person, and a line without a bar
        // is compared as a whole.
        if (!text.isEmpty() && keys.contains(lineKey(text).toString())) {
            return;
        }
        // The original bytes are kept, not the decoded text, so other people's lines survive
        // unchanged even if they are torn or not valid UTF-8.
        kept += line;
        if (ended) {
            kept += '\n';
        }
    });
    return kept;
}

ResultHistory::ResultHistory(QString text) : m_text(std::move(text))
{
    const QStringView all(m_text);
    m_lines.reserve(all.count(QLatin1Char('\n')) + 1);
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf(QLatin1Char('\n'), start);
        if (end < 0) {
            end = all.size();
        }
        // Empty lines are not indexed, so an index is not a line number of the file. "a|b\n\nc"
        // gives two entries: start 0, length 3, bar 1, and start 5, length 1, bar -1.
        if (end > start) {
            const qsizetype length = end - start;
            m_lines.append(Line{start, length, all.mid(start, length).lastIndexOf(kPartSeparator)});
        }
        start = end + 1;
    }
}

// The view points into m_text, so it must not outlive this object; i must be a valid index.
QStringView ResultHistory::line(qsizetype i) const
{
    const Line& l = m_lines.at(i);
    return QStringView(m_text).mid(l.start, l.length);
}

QStringView ResultHistory::personKey(qsizetype i) const
{
    return lineKey(line(i));
}

QStringView lineKey(QStringView line)
{
    const qsizetype bar = line.lastIndexOf(kPartSeparator);
    return bar < 0 ? line : line.left(bar);
}

QStringView ResultHistory::testPart(qsizetype i) const
{
    const Line& l = m_lines.at(i);
    if (l.bar < 0) {
        return {};
    }
    // The bar position counts from the start of the line, so l.start is added to reach it in the
    // text.
    QStringView part = QStringView(m_text).mid(l.start + l.bar + 1, l.length - l.bar - 1);
    while (part.endsWith(QLatin1Char('\r'))) {
        part.chop(1);
    }
    return part;
}

PersonColumns personColumns(QStringView key)
{
    const qsizetype commaBirthday = key.lastIndexOf(kItemSeparator);
    // The two commas are sought from the right: "A,B,Male,2020-05-01" gives the name "A,B". A
    // comma at position 0 leaves nothing to search, and a start of -1 would wrap to the end of the
    // key.
    const qsizetype commaSex =
        commaBirthday > 0 ? key.lastIndexOf(kItemSeparator, commaBirthday - 1) : -1;
    if (commaSex >= 0) {
        return {key.left(commaSex), key.mid(commaSex + 1, commaBirthday - commaSex - 1),
                key.mid(commaBirthday + 1), true};
    }
    // With one comma the parts count as name and sex; complete is false, so splitPersonKey rejects
    // the key while a caller of this function can still show them.
    if (commaBirthday >= 0) {
        return {key.left(commaBirthday), key.mid(commaBirthday + 1), {}, false};
    }
    return {key, {}, {}, false};
}

bool splitPersonKey(const QString& key, QString& name, QString& sex, QString& birthday)
{
    const PersonColumns c = personColumns(key);
    if (!c.complete) {
        return false;
    }
    name = c.name.toString();
    sex = c.sex.toString();
    birthday = c.birthday.toString();
    return true;
}

QDateTime shiftByTimeZone(const QDateTime& systemTime, const QString& timeZoneHours)
{
    // Fractional and negative hours work: "5.5" adds 19800 seconds and "-3.5" subtracts 12600.
    // Text that is not a number converts to 0 and leaves the time unshifted.
    const double seconds = static_cast<double>(timeZoneHours.toFloat()) * 3600.0;
    return systemTime.addSecs(static_cast<qint64>(std::trunc(seconds)));
}
