// The history record's line: what is written reads back the same, what is
// not a record is refused, and the local time of a record.
#include "core/resultrecord.h"

#include <gtest/gtest.h>

namespace {

// Checks the text form of a history record, both ways, and the time zone shift. Formatting must
// yield one line, so the line breaks in the name and in osSph turn into blanks, "\r\n" into two. A
// comma or bar survives in the name but is dropped from odCyl, where "-0.5,|" reads back as
// "-0.5".
TEST(ResultRecordFormat, WrittenLineReadsBackAsOneRecord)
{
    ResultRecord in;
    in.name = "Ann, Jr.|2\nnd";
    in.sex = "Female";
    in.birthday = "2019-04-02";
    in.testTime = "2024-01-01 10:00";
    in.odSph = "0.25";
    in.odCyl = "-0.5,|";
    in.odAxis = "90";
    in.osSph = "0.5\r\n";
    in.osCyl = "-0.75";
    in.osAxis = "180";
    in.pd = "55";
    in.screeningResult = "Refer";

    const QString line = formatResultRecord(in);
    EXPECT_EQ(line.count('\n'), 1);
    EXPECT_TRUE(line.endsWith('\n'));
    ResultRecord out;
    ASSERT_TRUE(parseResultRecord(line, out)) << line.toStdString();
    EXPECT_EQ(out.columns(),
              QStringList({"Ann, Jr.|2 nd", "Female", "2019-04-02", "2024-01-01 10:00", "0.25",
                           "-0.5", "90", "0.5  ", "-0.75", "180", "55", "Refer"}));
    EXPECT_EQ(out.personKey(), "Ann, Jr.|2 nd,Female,2019-04-02");
    EXPECT_EQ(personKeyOfLine(out.line), out.personKey());
}

TEST(ResultRecordFormat, RejectsLinesThatAreNotRecords)
{
    ResultRecord r;
    // A written record has three fields before the bar and nine after it. These have no bar, two
    // fields before it, or four or ten after it.
    for (const char* line :
         {"", "no bar at all", "A,Male|2024-01-01 10:00,1,2,4,5,7",
          "A,Male,2018-01-01|2024-01-01 10:00,1,2,3", "A,Male,2018-01-01|1,2,3,4,5,6,7,8,9,10"}) {
        EXPECT_FALSE(parseResultRecord(line, r)) << line;
    }
}

TEST(LocalTime, TimeZoneShiftsTheSystemTime)
{
    const QDateTime ten(QDate(2024, 6, 1), QTime(10, 0));
    // The zone is in hours and may be a fraction: 5.5 adds 330 minutes. Text that is no number
    // shifts nothing.
    EXPECT_EQ(shiftByTimeZone(ten, "5.5"), QDateTime(QDate(2024, 6, 1), QTime(15, 30)));
    EXPECT_EQ(shiftByTimeZone(ten, "-8"), QDateTime(QDate(2024, 6, 1), QTime(2, 0)));
    EXPECT_EQ(shiftByTimeZone(ten, "abc"), ten);
    EXPECT_EQ(shiftByTimeZone(ten, "-0.5"), QDateTime(QDate(2024, 6, 1), QTime(9, 30)));
}

} // namespace
