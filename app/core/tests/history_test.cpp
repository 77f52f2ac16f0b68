// The history file: appending, reading every record form and rewriting
// (the line's own format: resultrecord_test.cpp).
#include "core/camcfg.h"
#include "core/gdata.h"
#include "core/resultrecord.h"

#include "testroot.h"

#include <gtest/gtest.h>

#include <QDir>

#include <sys/resource.h>

#include <csignal>

namespace {

// The path as the application names it; testroot's helpers take it in this form, and
// testroot::host() turns it into the place on the host.
const std::string kResult = "/app/CAMCFG/result.txt";

// Gives each test the same known person and values, so that a whole expected line can be spelled
// out, and a history that does not exist yet.
class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Takes away the directory, not only the file: the tests compare the file's whole content,
        // and a line left by an earlier test would break that.
        testroot::removeFile("/app/CAMCFG");
        data.m_pCamCfg = new CamCfg;
        data.m_pCamCfg->appDir = "/app";
        data.m_strUserName = "Ann";
        data.m_bMale = false;
        data.m_dateBirthday = QDate(2019, 4, 2);
        data.m_strOdSph = "0.25";
        data.m_strOdCyl = "-0.5";
        data.m_strOdAxis = "90";
        data.m_strOsSph = "0.5";
        data.m_strOsCyl = "-0.75";
        data.m_strOsAxis = "180";
        data.m_strPd = "55";
        data.m_strScreeningResult = "Pass";
    }
    GData data;
};

TEST_F(HistoryTest, FirstResultCreatesTheFileWithOneLine)
{
    ASSERT_EQ(data.saveTestResult(), 1);
    // Taken from the data object rather than from the clock, so that a minute turning over between
    // the save and the check does not matter.
    const QString stamp = data.m_dateTimeTest.toString("yyyy-MM-dd hh:mm");
    EXPECT_EQ(QString::fromStdString(testroot::readFile(kResult)),
              "Ann,Female,2019-04-02|" + stamp + ",0.25,-0.5,90,0.5,-0.75,180,55,Pass\n");
}

TEST_F(HistoryTest, EmptyVerdictEndsTheLineInAComma)
{
    data.m_strScreeningResult = "";
    // A null date leaves its field empty but keeps the comma before it, hence "Ann,Female,|".
    data.m_dateBirthday = QDate();
    ASSERT_EQ(data.saveTestResult(), 1);
    const std::string text = testroot::readFile(kResult);
    EXPECT_EQ(text.substr(text.size() - 2), ",\n");
    EXPECT_EQ(text.substr(0, 12), "Ann,Female,|");
}

TEST_F(HistoryTest, NamesWithSeparatorsReadBackWhole)
{
    // The name holds both of the line's separators. Split at the first comma it would read "Lee";
    // split at the first bar, the key would end after "Jo".
    data.m_strUserName = "Lee, Jo|Ann";
    data.m_bMale = true;
    ASSERT_EQ(data.saveTestResult(), 1);
    const QList<ResultRecord> records = parseResultHistory(data.readTestResult());
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].name, "Lee, Jo|Ann");
    EXPECT_EQ(records[0].sex, "Male");
    EXPECT_EQ(records[0].birthday, "2019-04-02");
    EXPECT_EQ(records[0].personKey(), "Lee, Jo|Ann,Male,2019-04-02");
    // The key cut from the raw line and the one built from the parsed fields must agree, even when
    // the name holds separators.
    EXPECT_EQ(personKeyOfLine(records[0].line), records[0].personKey());
    EXPECT_EQ(records[0].pd, "55");
    EXPECT_EQ(records[0].screeningResult, "Pass");
}

TEST_F(HistoryTest, ServerTextCannotBreakTheLine)
{
    data.m_strPd = "5,5\n|x";
    data.m_strUserName = "Two\nLines";
    ASSERT_EQ(data.saveTestResult(), 1);
    const QList<ResultRecord> records = parseResultHistory(data.readTestResult());
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].name, "Two Lines");
    // The comma is gone, and the line feed and the bar together leave one space.
    EXPECT_EQ(records[0].pd, "55 x");
    // Time stamp, seven values and verdict; a comma kept from the PD would have made it ten.
    EXPECT_EQ(records[0].testItems, 9);
}

TEST_F(HistoryTest, ZeroCharactersCannotHideLaterRecords)
{
    // The file's text ends at its first zero byte; a value holding one (from
    // a name or a server's reply) must not hide this record or the next.
    const QString zero(QChar(0));
    data.m_strUserName = "Ann" + zero + "Lee";
    data.m_strOdAxis = "1" + zero + zero + "80";
    ASSERT_EQ(data.saveTestResult(), 1);
    data.m_strUserName = "Bob";
    data.m_strOdAxis = "90";
    ASSERT_EQ(data.saveTestResult(), 1);
    const QList<ResultRecord> records = parseResultHistory(data.readTestResult());
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].name, "Ann Lee");
    // Each zero becomes a space of its own, so two zeros leave two spaces.
    EXPECT_EQ(records[0].odAxis, "1  80");
    EXPECT_EQ(records[1].name, "Bob");
    EXPECT_EQ(records[1].screeningResult, "Pass");
}

TEST_F(HistoryTest, RecordAfterATornLineStartsOnItsOwnLine)
{
    // The last line lacks its line feed, as after an append cut short. Without one put in first,
    // the new record would run on as "TorAnn,Female," and read back under the wrong name.
    testroot::writeFile(kResult, "Old,Male,2018-01-01|2024-01-01 10:00,1,2,3,4,5,6,7,Pass\nTor");
    ASSERT_EQ(data.saveTestResult(), 1);
    const QList<ResultRecord> records = parseResultHistory(data.readTestResult());
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].name, "Old");
    EXPECT_EQ(records[1].name, "Ann");
    // The torn piece stays in the file; without a bar and test items it just does not count as a
    // record.
    EXPECT_NE(testroot::readFile(kResult).find("\nTor\nAnn,"), std::string::npos);
}

// A power cut can leave the file's tail as zero bytes; the next record is
// appended after them. A zero ends the line it is on, which is no record,
// and hides nothing after it.
TEST_F(HistoryTest, ZeroBytesEndOnlyTheLineTheyAreOn)
{
    const std::string old = "Old,Male,2018-01-01|2024-01-01 10:00,1,2,3,4,5,6,7,Pass\n";
    // Cut at its zeros this line would read as a record of six items.
    const std::string torn =
        "Tor,Male,2018-01-01|2024-01-01 10:00,1,2,3,4,5" + std::string(9, '\0');
    // No line feed follows these zeros, so the save must add one before Ann's record: the lone
    // "\n" in the comparison below.
    const std::string zeros(4096, '\0');
    testroot::writeFile(kResult, old + torn + "\n" + zeros);
    ASSERT_EQ(data.saveTestResult(), 1);
    const std::string ann = "Ann,Female,2019-04-02|" +
                            data.m_dateTimeTest.toString("yyyy-MM-dd hh:mm").toStdString() +
                            ",0.25,-0.5,90,0.5,-0.75,180,55,Pass\n";
    ASSERT_EQ(testroot::readFile(kResult), old + torn + "\n" + zeros + "\n" + ann);

    // What is left of the torn line is its person's key without a test
    // item; the zeros' own line is empty.
    const QString text = data.readTestResult();
    EXPECT_EQ(text.toStdString(), old + "Tor,Male,2018-01-01|\n\n" + ann);
    const QList<ResultRecord> records = parseResultHistory(text);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].name, "Old");
    EXPECT_EQ(records[1].name, "Ann");
    EXPECT_EQ(records[1].pd, "55");
}

// A delete takes out the lines of the marked persons, keys as the history
// lists them, and leaves every other byte of the file as it was.
TEST_F(HistoryTest, DeleteRemovesTheMarkedLinesAndKeepsEveryOtherByte)
{
    const std::string zed = "Zed,Male,2017-03-03|2024-01-01 10:00,1,2,3,4,5,6,7,Pass\n";
    // The byte 0xFC is not valid UTF-8 and decodes to U+FFFD, which is why the key below is
    // spelled with that character. The CR LF ending must survive when another person is deleted.
    const std::string muller = "M\xfcller,Male,2015-05-05|2024-01-02 10:00,1,2,3,4,5,6,7,Pass\r\n";
    // Bytes follow the zeros here: a delete has to take the line up to its line feed, not just up
    // to the first zero.
    const std::string tor =
        "Tor,Male,2018-01-01|2024-01-03 10:00,1,2" + std::string(3, '\0') + "\xff rest\n";
    const std::string zeros = std::string(100, '\0') + "\n";
    const std::string empty = "\n";
    // The last line has no line feed. Deleting Ann must still find it, and deleting others must
    // not add one.
    const std::string annTorn = "Ann,Female,2019-04-02|2024-01-04 1";
    // Zed appears twice, at the start and near the end, so one key has to take out several lines
    // that are not neighbours.
    const std::string all = zed + muller + tor + zeros + empty + zed + annTorn;
    const struct {
        QString key;
        std::string kept;
    } cases[] = {
        {"Zed,Male,2017-03-03", muller + tor + zeros + empty + annTorn},
        {QStringLiteral("M\uFFFDller,Male,2015-05-05"), zed + tor + zeros + empty + zed + annTorn},
        {"Tor,Male,2018-01-01", zed + muller + zeros + empty + zed + annTorn},
        {"Ann,Female,2019-04-02", zed + muller + tor + zeros + empty + zed},
        {"Nobody,Male,2000-01-01", all},
    };
    for (const auto& c : cases) {
        // Written anew for each case, since the delete before it changed the file.
        testroot::writeFile(kResult, all);
        // A key that matches no line is also a success: "Nobody" gives 1 and leaves all bytes in
        // place.
        ASSERT_EQ(data.deletePersonResults({c.key}), 1) << c.key.toStdString();
        EXPECT_EQ(testroot::readFile(kResult), c.kept) << c.key.toStdString();
    }
    testroot::writeFile(kResult, all);
    ASSERT_EQ(data.deletePersonResults({"Zed,Male,2017-03-03",
                                        QStringLiteral("M\uFFFDller,Male,2015-05-05"),
                                        "Tor,Male,2018-01-01", "Ann,Female,2019-04-02"}),
              1);
    // With all four persons marked in one call, only the lines that belong to no one remain.
    EXPECT_EQ(testroot::readFile(kResult), zeros + empty);
}

TEST_F(HistoryTest, FailedAppendLeavesTheOldContent)
{
    const std::string old = "Old,Male,2018-01-01|2024-01-01 10:00,1,2,3,4,5,6,7,Pass\n";
    testroot::writeFile(kResult, old);
    // Writing past the size limit raises SIGXFSZ, which by default ends the process; when it is
    // ignored, the write fails with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit lim = saved;
    // Leaves room for ten more bytes, fewer than the record needs, so the append fails partway and
    // not at its start. Only the soft limit is lowered, so it can be raised again without
    // privileges.
    lim.rlim_cur = old.size() + 10;
    setrlimit(RLIMIT_FSIZE, &lim);
    const int rc = data.saveTestResult();
    // The limit holds for the whole process, so it is lifted before any check can fail and report.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(rc, 0);
    // The bytes that still fitted must be gone too, or they would stay behind as a torn line.
    EXPECT_EQ(testroot::readFile(kResult), old);
}

TEST_F(HistoryTest, ReadsEveryRecordForm)
{
    // Three forms: nine items with a verdict, eight without one, and six without the verdict and
    // both axes. The values 1 to 7 stand for their own positions, so a value in the wrong column
    // shows at once.
    const std::string text = "A,Male,2018-01-01|2024-01-01 10:00,1,2,3,4,5,6,7,Refer\n"
                             "B,Female,2018-02-02|2024-01-02 11:00,1,2,3,4,5,6,7\n"
                             "C,Male,2018-03-03|2024-01-03 12:00,1,2,4,5,7\n";
    testroot::writeFile(kResult, text);
    ASSERT_EQ(data.readTestResult().toStdString(), text);
    const QList<ResultRecord> r = parseResultHistory(QString::fromStdString(text));
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].columns(), QStringList({"A", "Male", "2018-01-01", "2024-01-01 10:00", "1", "2",
                                           "3", "4", "5", "6", "7", "Refer"}));
    EXPECT_EQ(r[1].columns(), QStringList({"B", "Female", "2018-02-02", "2024-01-02 11:00", "1",
                                           "2", "3", "4", "5", "6", "7", "N/A"}));
    // The short form lacks 3 and 6, the axes; 4, 5 and 7 must not slide into the gaps.
    EXPECT_EQ(r[2].columns(), QStringList({"C", "Male", "2018-03-03", "2024-01-03 12:00", "1", "2",
                                           "N/A", "4", "5", "N/A", "7", "N/A"}));
}

TEST_F(HistoryTest, ReadingAMissingFileCreatesItEmpty)
{
    // SetUp removed the directory; only that is put back, so the file itself has to come from the
    // read.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(testroot::host("/app/CAMCFG"))));
    EXPECT_EQ(data.readTestResult(), "");
    EXPECT_TRUE(testroot::exists(kResult));
}

TEST_F(HistoryTest, RewriteReplacesTheWholeFile)
{
    // Ann's line is longer than the one that replaces it, so a rewrite that did not cut the file
    // would leave her tail behind.
    ASSERT_EQ(data.saveTestResult(), 1);
    QString kept = "B,Female,2018-02-02|2024-01-02 11:00,1,2,3,4,5,6,7\n";
    ASSERT_EQ(data.saveDeleteResult(kept), 1);
    EXPECT_EQ(testroot::readFile(kResult), kept.toStdString());
    // Deleting the last record leaves no text; that must empty the file and count as success.
    QString none;
    ASSERT_EQ(data.saveDeleteResult(none), 1);
    EXPECT_EQ(testroot::readFile(kResult), "");
}

} // namespace
