// The history page's rules on hand-made history texts, names with "," and
// "|" among them.
#include <gtest/gtest.h>

#include "mainwindow/historyrules.h"
#include "services/reporttable.h"

namespace {

// A name that starts like the key of another person: a prefix test would
// take one for the other.
const QString kAnn = QStringLiteral("Ann,Female,2019-01-01");
const QString kAnnLonger = QStringLiteral("Ann,Female,2019-01-01,Male,2018-05-05");
const QString kBar = QStringLiteral("Bo|b,Male,2018-02-02");

const QString kText = QStringLiteral(
    "zed,Male,2017-03-03|2024-01-01 10:00,1.00,-0.50,90,1.25,-0.75,80,60.0,Pass\n"
    "Ann,Female,2019-01-01|2024-01-02 10:00,0.50,-0.25,10,0.75,-0.25,20,58.0,Refer\n"
    "\n"
    "Ann,Female,2019-01-01,Male,2018-05-05|2024-01-03 10:00,2.00,-1.00,45,2.00,-1.00,50,59.0\n"
    "Bo|b,Male,2018-02-02|2024-01-04 10:00,0.25,-0.50,0.50,-0.25,57.0\n"
    "a torn line without its test part\n"
    "Ann,Female,2019-01-01|2024-01-05 10:00,0.00,0.00,0,0.00,0.00,0,58.5,Pass\n");

QStringList keysOf(const QList<history::Person>& persons)
{
    QStringList keys;
    for (const history::Person& p : persons) {
        keys << p.key;
    }
    return keys;
}

TEST(HistoryRules, SearchListsEachPersonOnceInCodeUnitOrder)
{
    const QList<ResultRecord> records = parseResultHistory(kText);
    const QList<history::Person> all = history::findPersons(records, QString());
    EXPECT_EQ(keysOf(all), (QStringList{kAnn, kAnnLonger, kBar, "zed,Male,2017-03-03"}));
    EXPECT_EQ(all.at(1).name, "Ann,Female,2019-01-01");
    EXPECT_EQ(all.at(1).sex, "Male");
    EXPECT_EQ(all.at(1).birthday, "2018-05-05");
    EXPECT_EQ(all.at(2).name, "Bo|b");

    // Case-sensitive substring of the key: "male" is in "Female" only.
    EXPECT_EQ(keysOf(history::findPersons(records, "male")), (QStringList{kAnn, kAnnLonger}));
    EXPECT_EQ(keysOf(history::findPersons(records, "|")), (QStringList{kBar}));
    EXPECT_TRUE(history::findPersons(records, "nobody").isEmpty());
    EXPECT_TRUE(history::findPersons({}, QString()).isEmpty());
}

TEST(HistoryRules, PersonTestsNewestFirstWithDetailCellsByItemCount)
{
    const QList<ResultRecord> records = parseResultHistory(kText);
    const QList<ResultRecord> ann = history::personTests(records, kAnn);
    ASSERT_EQ(ann.size(), 2);
    EXPECT_EQ(ann.at(0).testTime, "2024-01-05 10:00");
    EXPECT_EQ(ann.at(1).testTime, "2024-01-02 10:00");

    struct Case {
        QString key;
        QStringList cells;
    };
    const Case cases[] = {
        {"zed,Male,2017-03-03",
         {"2024-01-01 10:00", "1.00", "-0.50", "90", "1.25", "-0.75", "80", "60.0", "Pass"}},
        {kAnnLonger,
         {"2024-01-03 10:00", "2.00", "-1.00", "45", "2.00", "-1.00", "50", "59.0", "N/A"}},
        {kBar, {"2024-01-04 10:00", "0.25", "-0.50", "N/A", "0.50", "-0.25", "N/A", "57.0", "N/A"}},
    };
    for (const Case& c : cases) {
        const QList<ResultRecord> tests = history::personTests(records, c.key);
        ASSERT_EQ(tests.size(), 1) << c.key.toStdString();
        EXPECT_EQ(history::detailCells(tests.at(0)), c.cells) << c.key.toStdString();
    }
}

TEST(HistoryRules, DeleteRemovesExactlyTheMarkedPersons)
{
    // Ann's key is a prefix of the longer name's line: that line stays.
    EXPECT_EQ(history::withoutPersons(kText, {kAnn}),
              QStringLiteral("zed,Male,2017-03-03|2024-01-01 10:00,1.00,-0.50,90,1.25,-0.75,80,"
                             "60.0,Pass\n"
                             "Ann,Female,2019-01-01,Male,2018-05-05|2024-01-03 10:00,2.00,-1.00,"
                             "45,2.00,-1.00,50,59.0\n"
                             "Bo|b,Male,2018-02-02|2024-01-04 10:00,0.25,-0.50,0.50,-0.25,57.0\n"
                             "a torn line without its test part\n"));
    EXPECT_EQ(history::withoutPersons(kText, {kAnnLonger, kBar, "zed,Male,2017-03-03"}),
              QStringLiteral("Ann,Female,2019-01-01|2024-01-02 10:00,0.50,-0.25,10,0.75,-0.25,20,"
                             "58.0,Refer\n"
                             "a torn line without its test part\n"
                             "Ann,Female,2019-01-01|2024-01-05 10:00,0.00,0.00,0,0.00,0.00,0,58."
                             "5,Pass\n"));
    // A last line without its line end gets one; nothing marked keeps all.
    EXPECT_EQ(history::withoutPersons("x,Male,2000-01-01|t,1,2,3,4,5", {}),
              "x,Male,2000-01-01|t,1,2,3,4,5\n");
}

TEST(HistoryRules, ExportMailsTheMarkedPersonsRecordsInFileOrder)
{
    const QList<ResultRecord> records =
        parseResultHistory(kText + "<i>,Female,2020-01-01|t,1,2,3,4,5\n");
    const QString html = history::reportOf(records, {kAnn, kBar, "<i>,Female,2020-01-01"});
    const QString head = reportTableOpening();
    ASSERT_TRUE(html.startsWith(head));
    ASSERT_TRUE(html.endsWith("</table>"));
    const QString rows = html.mid(head.size(), html.size() - head.size() - 8);
    EXPECT_EQ(rows,
              QStringLiteral("<tr><td>Ann</td><td>Female</td><td>2019-01-01</td><td>2024-01-02 "
                             "10:00</td><td>0.50</td><td>-0.25</td><td>10</td><td>0.75</td>"
                             "<td>-0.25</td><td>20</td><td>58.0</td><td>Refer</td></tr>"
                             "<tr><td>Bo|b</td><td>Male</td><td>2018-02-02</td><td>2024-01-04 "
                             "10:00</td><td>0.25</td><td>-0.50</td><td>N/A</td><td>0.50</td>"
                             "<td>-0.25</td><td>N/A</td><td>57.0</td><td>N/A</td></tr>"
                             "<tr><td>Ann</td><td>Female</td><td>2019-01-01</td><td>2024-01-05 "
                             "10:00</td><td>0.00</td><td>0.00</td><td>0</td><td>0.00</td>"
                             "<td>0.00</td><td>0</td><td>58.5</td><td>Pass</td></tr>"
                             "<tr><td>&lt;i&gt;</td><td>Female</td><td>2020-01-01</td><td>t</td>"
                             "<td>1</td><td>2</td><td>N/A</td><td>3</td><td>4</td><td>N/A</td>"
                             "<td>5</td><td>N/A</td></tr>"));
    EXPECT_EQ(history::reportOf(records, {}), head + "</table>");
}

} // namespace
