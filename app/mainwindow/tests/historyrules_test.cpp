// The history page's rules on a hand-made history text: names with "," and
// "|", records of 9, 8 and 6 test items, and lines that are no whole record
// (a test part of 7 items, torn lines, a short key, a line without "|").
#include <gtest/gtest.h>

#include "mainwindow/historyrules.h"
#include "services/reporttable.h"

namespace {

// A name that starts like the key of another person: a prefix test would
// take one for the other.
const QString kAnn = QStringLiteral("Ann,Female,2019-01-01");
const QString kAnnLonger = QStringLiteral("Ann,Female,2019-01-01,Male,2018-05-05");
const QString kBar = QStringLiteral("Bo|b,Male,2018-02-02");
const QString kKim = QStringLiteral("Kim,Male,2016-06-06");
const QString kNoBar = QStringLiteral("a torn line without its test part");
const QString kShort = QStringLiteral("Lee,Male");
const QString kZed = QStringLiteral("zed,Male,2017-03-03");

const QString kZedLine = kZed + "|2024-01-01 10:00,1.00,-0.50,90,1.25,-0.75,80,60.0,Pass\n";
const QString kAnnLine1 = kAnn + "|2024-01-02 10:00,0.50,-0.25,10,0.75,-0.25,20,58.0,Refer\n";
const QString kLongerLine = kAnnLonger + "|2024-01-03 10:00,2.00,-1.00,45,2.00,-1.00,50,59.0\n";
const QString kBarLine = kBar + "|2024-01-04 10:00,0.25,-0.50,0.50,-0.25,57.0\n";
// Kim's only line has a test part of 7 items.
const QString kKimLine = kKim + "|2024-01-05 10:00,0.50,-0.25,10,0.75,-0.25,58.0\n";
const QString kNoBarLine = kNoBar + "\n";
const QString kAnnLine2 = kAnn + "|2024-01-06 10:00,0.00,0.00,0,0.00,0.00,0,58.5,Pass\n";
const QString kZedTorn = kZed + "|2024-01-07 10:00,0.25\n";
const QString kShortLine = kShort + "|2024-01-08 10:00,1,2,3,4,5\n";
// The last line, torn by a power cut: no line end.
const QString kAnnTorn = kAnn + "|2024-01-09 1";

const QString kText = kZedLine + kAnnLine1 + "\n" + kLongerLine + kBarLine + kKimLine + kNoBarLine +
                      kAnnLine2 + kZedTorn + kShortLine + kAnnTorn;

QStringList keysOf(const QList<history::Person>& persons)
{
    QStringList keys;
    for (const history::Person& p : persons) {
        keys << p.key.toString();
    }
    return keys;
}

QStringList columnsOf(const history::Person& p)
{
    return {p.columns.name.toString(), p.columns.sex.toString(), p.columns.birthday.toString()};
}

TEST(HistoryRules, SearchListsEveryKeyOnceInCodeUnitOrder)
{
    const ResultHistory lines(kText);
    const QList<history::Person> all = history::findPersons(lines, QString());
    // Kim's only line is no whole record, and the line without "|" is a key
    // of its own: both are listed, or they could never be deleted.
    EXPECT_EQ(keysOf(all), (QStringList{kAnn, kAnnLonger, kBar, kKim, kShort, kNoBar, kZed}));
    EXPECT_EQ(columnsOf(all.at(0)), (QStringList{"Ann", "Female", "2019-01-01"}));
    EXPECT_EQ(columnsOf(all.at(1)), (QStringList{"Ann,Female,2019-01-01", "Male", "2018-05-05"}));
    EXPECT_EQ(columnsOf(all.at(2)), (QStringList{"Bo|b", "Male", "2018-02-02"}));
    EXPECT_EQ(columnsOf(all.at(3)), (QStringList{"Kim", "Male", "2016-06-06"}));
    EXPECT_EQ(columnsOf(all.at(4)), (QStringList{"Lee", "Male", ""}));
    EXPECT_EQ(columnsOf(all.at(5)), (QStringList{kNoBar, "", ""}));

    // Case-sensitive substring of the key: "male" is in "Female" only.
    EXPECT_EQ(keysOf(history::findPersons(lines, "male")), (QStringList{kAnn, kAnnLonger}));
    EXPECT_EQ(keysOf(history::findPersons(lines, "|")), (QStringList{kBar}));
    EXPECT_EQ(keysOf(history::findPersons(lines, "Kim")), (QStringList{kKim}));
    EXPECT_TRUE(history::findPersons(lines, "nobody").isEmpty());
    EXPECT_TRUE(history::findPersons(ResultHistory(), QString()).isEmpty());
}

TEST(HistoryRules, PersonsComeInTheOrderOfQStringsLess)
{
    // Keys that share long beginnings, end early, or hold units above the
    // surrogates and surrogate pairs, whose code-unit order differs from
    // their code points'.
    const QString units[] = {"a",
                             "A",
                             ",",
                             "1",
                             " ",
                             QString(QChar(0xFF21)),
                             QString::fromUtf16(u"\U0001F600"),
                             QString(QChar(0xE9))};
    QStringList keys;
    quint32 seed = 12345;
    for (int k = 0; k < 400; ++k) {
        QString key = QStringLiteral("Wang Xiao Ming 12");
        seed = seed * 1103515245U + 12345U;
        const int length = static_cast<int>((seed >> 16) % 12);
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245U + 12345U;
            key += units[(seed >> 16) % std::size(units)];
        }
        keys << (k % 3 == 0 ? key.mid(static_cast<int>(seed % 20)) : key);
    }
    QString text;
    for (const QString& key : keys) {
        text += key + "|2024-01-01 10:00,1,2,3,4,5\n";
    }
    keys.removeDuplicates();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keysOf(history::findPersons(ResultHistory(text), QString())), keys);
}

TEST(HistoryRules, PersonTestsNewestFirstWithDetailCellsByItemCount)
{
    const ResultHistory lines(kText);
    struct Case {
        QString key;
        QList<QStringList> cells; // newest first; {} for an empty row
    };
    const Case cases[] = {
        {kAnn,
         {{},
          {"2024-01-06 10:00", "0.00", "0.00", "0", "0.00", "0.00", "0", "58.5", "Pass"},
          {"2024-01-02 10:00", "0.50", "-0.25", "10", "0.75", "-0.25", "20", "58.0", "Refer"}}},
        {kZed,
         {{}, {"2024-01-01 10:00", "1.00", "-0.50", "90", "1.25", "-0.75", "80", "60.0", "Pass"}}},
        {kAnnLonger,
         {{"2024-01-03 10:00", "2.00", "-1.00", "45", "2.00", "-1.00", "50", "59.0", "N/A"}}},
        {kBar,
         {{"2024-01-04 10:00", "0.25", "-0.50", "N/A", "0.50", "-0.25", "N/A", "57.0", "N/A"}}},
        {kKim, {{}}},
        {kShort, {{"2024-01-08 10:00", "1", "2", "N/A", "3", "4", "N/A", "5", "N/A"}}},
        // A line without "|" has no test.
        {kNoBar, {}},
    };
    for (const Case& c : cases) {
        QList<QStringList> shown;
        for (const qsizetype line : history::personTests(lines, c.key)) {
            shown << history::detailCells(lines.testPart(line));
        }
        EXPECT_EQ(shown, c.cells) << c.key.toStdString();
    }
}

TEST(HistoryRules, DeleteRemovesEveryLineOfTheMarkedPersonsAndNoOther)
{
    const QByteArray file = kText.toUtf8();
    auto without = [&file](const QSet<QString>& keys) {
        return QString::fromUtf8(withoutPersonLines(file, keys));
    };
    // Ann's torn lines go with her; the longer name that starts with her key
    // stays, and so do the torn lines of others and the empty line.
    EXPECT_EQ(without({kAnn}), kZedLine + "\n" + kLongerLine + kBarLine + kKimLine + kNoBarLine +
                                   kZedTorn + kShortLine);
    // The last line keeps its missing line end; nothing marked keeps all.
    EXPECT_EQ(without({kKim, kZed, kNoBar, kShort}),
              kAnnLine1 + "\n" + kLongerLine + kBarLine + kAnnLine2 + kAnnTorn);
    EXPECT_EQ(without({}), kText);
    // Deleting one listed person leaves every other one listed.
    const QStringList all = keysOf(history::findPersons(ResultHistory(kText), QString()));
    for (const QString& key : all) {
        QStringList others = all;
        others.removeOne(key);
        EXPECT_EQ(keysOf(history::findPersons(ResultHistory(without({key})), QString())), others)
            << key.toStdString();
    }
}

TEST(HistoryRules, ExportMailsTheMarkedPersonsRecordsInFileOrder)
{
    const ResultHistory lines(kText + "\n<i>,Female,2020-01-01|t,1,2,3,4,5\n");
    const QString html =
        history::reportOf(lines, {kAnn, kBar, kKim, kShort, "<i>,Female,2020-01-01"});
    const QString head = reportTableOpening();
    ASSERT_TRUE(html.startsWith(head));
    ASSERT_TRUE(html.endsWith("</table>"));
    // Kim's seven items, Ann's torn lines and the short key add no row.
    const QString rows = html.mid(head.size(), html.size() - head.size() - 8);
    EXPECT_EQ(rows,
              QStringLiteral("<tr><td>Ann</td><td>Female</td><td>2019-01-01</td><td>2024-01-02 "
                             "10:00</td><td>0.50</td><td>-0.25</td><td>10</td><td>0.75</td>"
                             "<td>-0.25</td><td>20</td><td>58.0</td><td>Refer</td></tr>"
                             "<tr><td>Bo|b</td><td>Male</td><td>2018-02-02</td><td>2024-01-04 "
                             "10:00</td><td>0.25</td><td>-0.50</td><td>N/A</td><td>0.50</td>"
                             "<td>-0.25</td><td>N/A</td><td>57.0</td><td>N/A</td></tr>"
                             "<tr><td>Ann</td><td>Female</td><td>2019-01-01</td><td>2024-01-06 "
                             "10:00</td><td>0.00</td><td>0.00</td><td>0</td><td>0.00</td>"
                             "<td>0.00</td><td>0</td><td>58.5</td><td>Pass</td></tr>"
                             "<tr><td>&lt;i&gt;</td><td>Female</td><td>2020-01-01</td><td>t</td>"
                             "<td>1</td><td>2</td><td>N/A</td><td>3</td><td>4</td><td>N/A</td>"
                             "<td>5</td><td>N/A</td></tr>"));
    EXPECT_EQ(history::reportOf(lines, {}), head + "</table>");
}

} // namespace
