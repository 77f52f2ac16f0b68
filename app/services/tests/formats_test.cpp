// The pure formats: analysis reply, version descriptor, print mark-up and
// signature, report table, trace masking.
#include "core/resultrecord.h"
#include "services/analysisreply.h"
#include "services/printmarkup.h"
#include "services/reporttable.h"
#include "services/traceredact.h"
#include "services/versiondescriptor.h"

#include <QCryptographicHash>
#include <QUrlQuery>

#include <gtest/gtest.h>

TEST(AnalysisReplyFormat, PositionsByItemCountAndWhatCountsAsAMeasurement)
{
    // With eight items the left value comes before the right one in each pair: items 1 and 2 are
    // SPH, 3 and 4 CYL, 5 is the PD, 6 and 7 the axes. Item 0 is "h" here and blanks around items
    // are dropped.
    const AnalysisReply eight = parseAnalysisReply(" h , 1.5 ,-2, -0.5 ,0,62 , 10, 170 ");
    EXPECT_TRUE(eight.complete);
    EXPECT_EQ(eight.osSph, "1.5");
    EXPECT_EQ(eight.odSph, "-2");
    EXPECT_EQ(eight.osCyl, "-0.5");
    EXPECT_EQ(eight.odCyl, "0");
    EXPECT_EQ(eight.pd, "62");
    EXPECT_EQ(eight.osAxis, "10");
    EXPECT_EQ(eight.odAxis, "170");

    // Seven items have no place for the PD: it reads "0" and the axes move up to items 5 and 6.
    const AnalysisReply seven = parseAnalysisReply("h,1,2,3,4,5,6");
    EXPECT_TRUE(seven.complete);
    EXPECT_EQ(seven.pd, "0");
    EXPECT_EQ(seven.osAxis, "5");
    EXPECT_EQ(seven.odAxis, "6");

    // More than eight items are read as eight, so the right axis is still item 7 and the 8 and 9
    // at the end change nothing.
    const AnalysisReply ten = parseAnalysisReply("h,1,2,3,4,5,6,7,8,9");
    EXPECT_TRUE(ten.complete);
    EXPECT_EQ(ten.odAxis, "7");

    struct Case {
        QString text;
        bool complete;
    };
    // Items 1 to 4 must be finite numbers, so "x", "inf" and empty ones fail. The PD and the axes
    // may be empty or plain words, but a "|" or a line break in them still refuses the reply. The
    // case with zero characters passes its length because the text would otherwise stop at the
    // first zero: 14 characters, two zeros and "80,1" make 20.
    const Case cases[] = {
        {"h,1", false},
        {",,,,,,,", false},
        {"h,x,1,1,1,1,1,1", false},
        {"h,1,1,1,inf,1,1,1", false},
        {"h,1,1,1,1,6|2,1,1", false},
        {"h,1,1,1,1,62,1\n2,1", false},
        {"h,1,1,1,1,,,", true},
        {"h,+0.25,1e0,-1,1,x,y,z", true},
        // A zero character would end the history file's text at this record.
        {QString::fromLatin1("h,1,1,1,1,62,1\0\0"
                             "80,1",
                             20),
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseAnalysisReply(c.text).complete, c.complete) << c.text.toStdString();
    }
}

TEST(AnalysisReplyFormat, UploadUrlByRegion)
{
    const QString mac = QStringLiteral("02:42:AC:11:00:02");
    EXPECT_EQ(analysisUploadUrl(Region::China, "cn", 15000, mac),
              "http://cn:15000/upload_pupil_images/" + mac);
    for (const int region : {0, 1, 3, 7, -1}) { // every other number too
        EXPECT_EQ(analysisUploadUrl(static_cast<Region>(region), "h", 15000, mac),
                  "http://h:15000/production/" + mac);
    }
    // An empty address is no error: the URL just ends at the slash.
    EXPECT_EQ(analysisUploadUrl(Region::US, "h", 15000, ""), "http://h:15000/production/");
}

TEST(VersionFormats, DescriptorAndList)
{
    int n = 0;
    // The file name, size and checksum lose the blanks, tab and line end around them; only the
    // version is kept as it came.
    auto d = parseVersionDescriptor("v2.8 ;img.bin; 1234 \t; ABCDEF\r\n", &n);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->version, "v2.8 "); // a trailing blank makes it another version
    EXPECT_EQ(d->fileName, "img.bin");
    EXPECT_EQ(d->fileSize, 1234);
    EXPECT_EQ(d->md5, "ABCDEF");
    // A size that is no number reads as 0 and does not refuse the descriptor.
    EXPECT_EQ(parseVersionDescriptor("a;b;size;m")->fileSize, 0);
    // Exactly four items are accepted. The closing ";" opens an empty fifth one, and the count is
    // written even though the result is empty.
    EXPECT_FALSE(parseVersionDescriptor("a;b;1;m;", &n));
    EXPECT_EQ(n, 5);
    EXPECT_FALSE(parseVersionDescriptor("a;b;1"));

    // A line needs exactly two items split by a tab: "bad" has one and the "d2" line three, so
    // both are skipped. An empty first item is allowed, which is why "d3" arrives as a label.
    const auto list = parseVersionList("d1\tV1\nbad\nd2\tV2\tx\n\td3\nd4\tV4");
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].descriptorFile, "d1");
    EXPECT_EQ(list[1].versionLabel, "d3");
    EXPECT_EQ(list[2].versionLabel, "V4");
}

TEST(PrintFormats, MarkupBodyAndSignature)
{
    // The time is passed in, so the expected text stays the same on every run.
    const QDateTime now(QDate(2024, 1, 2), QTime(15, 30, 5));
    const QString test = printTestPageMarkup(now);
    EXPECT_EQ(test.count("<gpCut/>"), 8);
    EXPECT_TRUE(test.startsWith(
        "This is a test page...<gpCut/><gpCut/>           2024-01-02 15:30:05<gpCut/>"));

    ResultRecord r;
    r.name = "Kid";
    r.sex = "Female";
    r.birthday = "2016-05-04";
    r.testTime = "2024-01-02 15:30";
    r.odSph = "-1";
    r.odCyl = "-2";
    r.odAxis = "90";
    const QString result = printResultMarkup(r, now);
    const QStringList lines = result.split("<gpCut/>");
    ASSERT_EQ(lines.size(), 31); // 30 tags
    EXPECT_EQ(lines[1], "Sex: Female");
    // An unset field keeps its label and its line, so the lines after it stay at the same index.
    EXPECT_EQ(lines[3], "ID: ");
    EXPECT_EQ(lines[4], "Test Time: 2024-01-02 15:30");
    EXPECT_EQ(lines[10], "SPH        CYL       AXIS");
    EXPECT_EQ(lines[11], "-1     -2     90");
    EXPECT_EQ(lines[8], QString(32, '-'));

    // The signature is the MD5, in lower-case hex, of the arguments joined without separators. The
    // empty third argument therefore leaves no trace in the hashed text.
    const QString sig = printSignature("mc", "dev", "", "1700000000", "SIGN1234");
    EXPECT_EQ(
        sig,
        QString::fromLatin1(
            QCryptographicHash::hash("mcdev1700000000SIGN1234", QCryptographicHash::Md5).toHex()));
    EXPECT_NE(sig, printSignature("mc", "dev", "", "1700000001", "SIGN1234"));

    // The message holds the characters that have a meaning in a form body: a bare "&" or "=" would
    // split the pair, and a bare "+" would read back as a blank.
    PrintRequestFields f{"1700000000", "mc", "dev", sig, "A&B=C +%<gpCut/>"};
    const QByteArray body = printRequestBody(f);
    QStringList names;
    for (const QByteArray& pair : body.split('&')) {
        names << QString::fromLatin1(pair.left(pair.indexOf('=')));
    }
    EXPECT_EQ(names.join(','), "charset,reqTime,memberCode,deviceID,token,securityCode,msgDetail,"
                               "msgNo,reprint,mode");
    EXPECT_TRUE(body.contains("&token=&") && body.contains("&msgNo=&"));
    QString text = QString::fromLatin1(body);
    // QUrlQuery leaves "+" as it is, while a form body may use it for a blank, so it is turned
    // back first. A real plus survives only if the body carries it as %2B.
    text.replace('+', ' ');
    EXPECT_EQ(QUrlQuery(text).queryItemValue("msgDetail", QUrl::FullyDecoded), f.msgDetail);

    // Success needs a code of 0; other members are ignored and an empty answer is a failure.
    EXPECT_TRUE(printAnswerIsSuccess("{\"code\":0,\"msg\":\"ok\",\"x\":1}"));
    EXPECT_FALSE(printAnswerIsSuccess("{\"code\":1}"));
    EXPECT_FALSE(printAnswerIsSuccess(""));
}

TEST(ReportTableFormat, RowsByItemCountEscapedCells)
{
    EXPECT_EQ(reportTableRow("Test Kid,Female,2016-05-04|t,1,2,3,4,5,6,7,Pass"),
              "<tr><td>Test Kid</td><td>Female</td><td>2016-05-04</td><td>t</td><td>1</td>"
              "<td>2</td><td>3</td><td>4</td><td>5</td><td>6</td><td>7</td><td>Pass</td></tr>");
    // Seven values after the time lack the last one, which becomes N/A.
    EXPECT_TRUE(reportTableRow("a,b,c|t,1,2,3,4,5,6,7").endsWith("<td>7</td><td>N/A</td></tr>"));
    // Five values are the shortest row accepted here: 1, 2, 4, 5 and 7 keep their columns, and the
    // third, sixth and last cells become N/A.
    EXPECT_TRUE(reportTableRow("a,b,c|t,1,2,4,5,7")
                    .endsWith("<td>t</td><td>1</td><td>2</td><td>N/A</td><td>4</td><td>5</td><td>N/"
                              "A</td><td>7</td>"
                              "<td>N/A</td></tr>"));
    // Six values fit neither layout, so there is no row at all rather than one with shifted cells.
    EXPECT_EQ(reportTableRow("a,b,c|t,1,2,3,4,5,6"), "");
    EXPECT_EQ(reportTableRow("a,b|t,1,2,3,4,5,6,7,8"), "");
    EXPECT_EQ(reportTableRow("no separator"), "");
    const QString evil = reportTableRow("<script>x</script>,\"&,b|t,1,2,3,4,5,6,7,<b>");
    EXPECT_TRUE(evil.startsWith("<tr><td>&lt;script&gt;x&lt;/script&gt;</td><td>&quot;&amp;</td>"));
    EXPECT_TRUE(evil.endsWith("<td>&lt;b&gt;</td></tr>"));
    // A name holding "," or "|" keeps its row whole: the line is read from the right.
    EXPECT_EQ(reportTableRow("Lee, Ann|Jo,Female,2016-05-04|t,1,2,3,4,5,6,7,Refer"),
              "<tr><td>Lee, Ann|Jo</td><td>Female</td><td>2016-05-04</td><td>t</td><td>1</td>"
              "<td>2</td><td>3</td><td>4</td><td>5</td><td>6</td><td>7</td><td>Refer</td></tr>");
    const QString table = reportTable({"a,b,c|t,1,2,3,4,5,6,7,8", "bad"});
    EXPECT_TRUE(table.startsWith("<table border=\"1\"><tr><td>Name</td>"));
    // One row is the heading and one the good record; "bad" adds nothing, not even an empty row.
    EXPECT_EQ(table.count("<tr>"), 2);
    EXPECT_TRUE(table.endsWith("</table>"));
}

TEST(ReportTableFormat, VideoReportKeyStaysInItsDirectory)
{
    // The blank in the name is dropped, and the time keeps only its digits: "2024-01-02 15:30"
    // becomes 202401021530.
    const VideoReportKey k = videoReportKey("Test Kid,Female,2016-05-04|2024-01-02 15:30,1,2");
    ASSERT_TRUE(k.parsed);
    EXPECT_EQ(k.subjectKey, "TestKid/Female/2016-05-04");
    EXPECT_EQ(k.fileStem, "TestKid_Female_2016-05-04_202401021530");

    const VideoReportKey comma =
        videoReportKey("Lee, Ann|Jo,Male,2015-01-02|2024-01-02 15:30,1,2,3,4,5,6,7,Pass");
    ASSERT_TRUE(comma.parsed);
    EXPECT_EQ(comma.subjectKey, "LeeAnnJo/Male/2015-01-02");
    EXPECT_EQ(comma.fileStem, "LeeAnnJo_Male_2015-01-02_202401021530");

    // The stem becomes a file name, so a slash or ".." from the record would lead out of the
    // directory. The subject key has slashes of its own between its three parts, so only line
    // breaks are checked there.
    const VideoReportKey bad =
        videoReportKey("../../etc/x,../../root,a/b\r\nBcc: e|../../../x\t,1,2,3,4,5,6");
    ASSERT_TRUE(bad.parsed);
    EXPECT_FALSE(bad.fileStem.contains('/'));
    EXPECT_FALSE(bad.fileStem.contains(".."));
    EXPECT_FALSE(bad.subjectKey.contains('\n'));
    EXPECT_FALSE(bad.subjectKey.contains('\r'));
    EXPECT_FALSE(videoReportKey("a,b|t").parsed);
    EXPECT_FALSE(videoReportKey("a,b,c").parsed);
    // Four items before the "|" are still a record, because the extra comma is taken as part of
    // the name.
    EXPECT_TRUE(videoReportKey("a,b,c,d|t").parsed);
}

TEST(TraceRedaction, RegisteredSecretsAndPlacedOnesAreMaskedWherever)
{
    const QString key = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString password = QStringLiteral("p&ss w0rd!");
    // redactTrace is given only the line, so the values it looks for are shared state and must be
    // registered before the cases run.
    addTraceSecret(key);
    addTraceSecret(password);
    addTraceSecret(QStringLiteral("K7Q2ZP9X"));
    struct Case {
        const char* line;
        const char* masked;
    };
    // A registered value is masked anywhere, also percent-encoded: "p%26ss%20w0rd%21" is the
    // password again. After memberCode, securityCode or psk the value is masked without being
    // registered, as "ffff" shows. The last line guards near misses such as key_mgmt and code.
    const Case cases[] = {
        // An echoed form, JSON and free text: the registered values.
        {"[R] P [charset=1&memberCode=0123456789abcdef0123456789abcdef&deviceID=P]",
         "[R] P [charset=1&memberCode=***&deviceID=P]"},
        {"{\"key\":\"0123456789abcdef0123456789abcdef\",\"echo\":\"K7Q2ZP9X\"}",
         "{\"key\":\"***\",\"echo\":\"***\"}"},
        {"login p&ss w0rd! refused, again p%26ss%20w0rd%21", "login *** refused, again ***"},
        // Secret by place, whoever sent the value.
        {"securityCode=9f86d081884c7d659a2feaa0c55ad015&mode=2", "securityCode=***&mode=2"},
        {"{\"memberCode\":\"ffff\",\"code\":1}", "{\"memberCode\":\"***\",\"code\":1}"},
        {"wpa_cli -i wlan0 set_network 3 psk \"my home net\" [OK]",
         "wpa_cli -i wlan0 set_network 3 psk *** [OK]"},
        {"set_network 3 psk 0123abcd", "set_network 3 psk ***"},
        // Nothing else changes.
        {"key_mgmt=WPA2-PSK ssid=Home code=0 [R] C [200] R [0]",
         "key_mgmt=WPA2-PSK ssid=Home code=0 [R] C [200] R [0]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(redactTrace(QString::fromUtf8(c.line)).toStdString(), c.masked) << c.line;
    }
    // Here the field name decides, so the unregistered "x" is masked. An empty value stays empty,
    // which keeps a field sent without a value visible in the trace.
    EXPECT_EQ(redactFormSecrets("a=1&memberCode=x&securityCode=&b=2").toStdString(),
              "a=1&memberCode=***&securityCode=&b=2");
}
