// The analysis upload over a real loopback socket; the stand-in parses the
// multipart request with Python's email package and records what it saw.
#include "standin.h"

#include "services/analysisupload.h"
#include "services/blockinghttp.h"
#include "services/common.h"
#include "services/deploysettings.h"

#include "platform/sys.h"

#include <QFile>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class Upload : public ::testing::Test {
protected:
    void SetUp() override
    {
        boardRoot();
        BlockingHttp::setTimeoutOverrideForTests(0);
    }
    void TearDown() override { BlockingHttp::setTimeoutOverrideForTests(0); }

    DeploySettings settingsFor(const StandIn& server) const
    {
        return DeploySettings::fromText(
            QStringLiteral("[analysis]\nus=127.0.0.1\nchina=127.0.0.1\nport=%1\n")
                .arg(server.port())
                .toUtf8());
    }

    common m_http;
};

QJsonObject record(const StandIn& s, int i = 0)
{
    return QJsonDocument::fromJson(s.records().value(i).toUtf8()).object();
}

TEST_F(Upload, PostsTheVideoAsTheServerExpectsAndReadsTheReply)
{
    StandIn server(QStringLiteral("analysis_server.py"), {"--board", boardRoot()});
    QByteArray video("RIFF\x10\x00\x00\x00"
                     "AVI LIST",
                     16);
    video += QByteArray(100000, '\x5a');
    writeBoardFile(QString::fromLatin1(kPupilVideoPath), video);

    for (const Region region : {Region::US, Region::China}) {
        writeBoardFile("/sim/analysis_reply",
                       " head , -1.25, -0.5 ,-0.75,-0.25, 61.5, 90 ,180,x,y");
        const AnalysisUploadOutcome out = uploadPupilVideo(m_http, settingsFor(server), region);
        ASSERT_TRUE(out.measured) << out.photoResult.toStdString();
        EXPECT_EQ(out.reply.osSph, "-1.25");
        EXPECT_EQ(out.reply.odSph, "-0.5");
        EXPECT_EQ(out.reply.osCyl, "-0.75");
        EXPECT_EQ(out.reply.odCyl, "-0.25");
        EXPECT_EQ(out.reply.pd, "61.5");
        EXPECT_EQ(out.reply.osAxis, "90");
        EXPECT_EQ(out.reply.odAxis, "180");
    }
    ASSERT_EQ(server.records().size(), 2);
    const QString mac = m_http.GetETNetMACAddress();
    for (int i = 0; i < 2; ++i) {
        const QJsonObject r = record(server, i);
        EXPECT_TRUE(r.value("problem").isNull()) << r.value("problem").toString().toStdString();
        EXPECT_EQ(r.value("path").toString(), (i == 0 ? QStringLiteral("/production/")
                                                      : QStringLiteral("/upload_pupil_images/")) +
                                                  mac);
        EXPECT_EQ(r.value("student_info").toString(), "0__0__0__0");
        EXPECT_EQ(r.value("filename").toString(), "/tmp/pupil_video.avi");
        EXPECT_EQ(r.value("video_type").toString(), "video/mpeg");
        EXPECT_EQ(r.value("video_bytes").toInt(), video.size());
        EXPECT_EQ(r.value("video_head").toString(), QString::fromLatin1(video.left(16).toHex()));
    }
}

TEST_F(Upload, AnswersThatAreNoMeasurementKeepTheAnswerAsReceived)
{
    StandIn server(QStringLiteral("analysis_server.py"), {"--board", boardRoot()});
    writeBoardFile(QString::fromLatin1(kPupilVideoPath), QByteArray(2048, 'v'));
    const char* const answers[] = {
        "error,no pupils found",  ",,,,,,,", "r,abc,-1,-1,-1,60,1,2", "r,-1,-1,nan,-1,60,1,2",
        "r,-1,-1,-1,-1,60|x,1,2",
    };
    for (const char* answer : answers) {
        writeBoardFile("/sim/analysis_reply", answer);
        const AnalysisUploadOutcome out = uploadPupilVideo(m_http, settingsFor(server), Region::US);
        EXPECT_FALSE(out.measured) << answer;
        EXPECT_FALSE(out.noResponse) << answer;
        EXPECT_EQ(out.photoResult, QString::fromLatin1(answer));
    }
}

TEST_F(Upload, AnOversizedAnswerIsStoppedAndCountsAsNone)
{
    StandIn server(QStringLiteral("analysis_server.py"), {"--board", boardRoot()});
    writeBoardFile(QString::fromLatin1(kPupilVideoPath), QByteArray(2048, 'v'));
    writeBoardFile("/sim/analysis_reply",
                   "r,-1,-1,-1,-1,60,1,2" + QByteArray(BlockingHttp::kMaxReplyBytes, ' '));
    TraceCapture traces;
    const AnalysisUploadOutcome out = uploadPupilVideo(m_http, settingsFor(server), Region::US);
    EXPECT_TRUE(out.noResponse);
    EXPECT_FALSE(out.measured);
    EXPECT_TRUE(traces.contains(
        QStringLiteral("HTTP reply larger than %1 bytes").arg(BlockingHttp::kMaxReplyBytes)))
        << traces.all().toStdString();
}

TEST_F(Upload, AMissingVideoIsNotPosted)
{
    StandIn server(QStringLiteral("analysis_server.py"), {"--board", boardRoot()});
    writeBoardFile(QString::fromLatin1(kPupilVideoPath), "");
    QFile::remove(QString::fromStdString(plat::hostPath(kPupilVideoPath)));
    const AnalysisUploadOutcome out = uploadPupilVideo(m_http, settingsFor(server), Region::US);
    EXPECT_TRUE(out.noResponse);
    EXPECT_EQ(out.photoResult, "No Response");
    EXPECT_TRUE(server.records().isEmpty());
}

TEST_F(Upload, TimeOutAndHttpErrorGiveNoResponse)
{
    writeBoardFile(QString::fromLatin1(kPupilVideoPath), QByteArray(4096, 'v'));
    {
        StandIn server(QStringLiteral("analysis_server.py"), {"--fault", "timeout"});
        BlockingHttp::setTimeoutOverrideForTests(500);
        TraceCapture traces;
        const AnalysisUploadOutcome out = uploadPupilVideo(m_http, settingsFor(server), Region::US);
        EXPECT_TRUE(out.noResponse);
        EXPECT_EQ(out.photoResult, "No Response");
        const QString t = traces.all();
        const int one = static_cast<int>(t.indexOf("httpPostRequestWithFile ++ 1"));
        const int f = static_cast<int>(t.indexOf("[R] F"));
        const int end = static_cast<int>(t.indexOf("httpPostRequestWithFile --"));
        EXPECT_TRUE(one >= 0 && one < f && f < end) << t.toStdString();
        BlockingHttp::setTimeoutOverrideForTests(0);
    }
    {
        StandIn server(QStringLiteral("analysis_server.py"), {"--fault", "http500"});
        TraceCapture traces;
        const AnalysisUploadOutcome out = uploadPupilVideo(m_http, settingsFor(server), Region::US);
        EXPECT_TRUE(out.noResponse);
        EXPECT_TRUE(traces.contains("[R] C [500] R [")) << traces.all().toStdString();
        EXPECT_EQ(server.records().size(), 1);
    }
    {
        // A server that is not there at all.
        const DeploySettings none = DeploySettings::fromText("[analysis]\nus=127.0.0.1\nport=1\n");
        EXPECT_TRUE(uploadPupilVideo(m_http, none, Region::US).noResponse);
    }
}

TEST_F(Upload, AMissingHostIsNamedAndNothingIsSent)
{
    TraceCapture traces;
    const AnalysisUploadOutcome out = uploadPupilVideo(m_http, DeploySettings(), Region::India);
    EXPECT_TRUE(out.noResponse);
    EXPECT_TRUE(traces.contains("[analysis] india missing"));
}

TEST(Common, MacWalkTakesTheFirstInterfaceThatIsUpAndNotLoopback)
{
    boardRoot();
    using I = common::Interface;
    EXPECT_EQ(common::macAddressOf({I{"lo", "00:00:00:00:00:00", true, true, true},
                                    I{"wlan0", "aa:bb:cc:dd:ee:0f", true, false, false},
                                    I{"eth0", "11:22:33:44:55:66", true, true, false}}),
              "AA:BB:CC:DD:EE:0F");
    EXPECT_EQ(common::macAddressOf({I{"eth0", "11:22:33:44:55:66", false, false, false}}), "");
    EXPECT_EQ(common::Unicode2Txt("no escapes"), "");
    EXPECT_EQ(common::Unicode2Txt("x\\u0041\\u00e9\\u12\\uZZZZ"), QString("A\u00e9") + QChar(0));
}

TEST_F(Upload, AnEmptyBodyIsAFailureWithoutTheClosingTrace)
{
    StandIn server(QStringLiteral("analysis_server.py"), {"--fault", "empty"});
    writeBoardFile(QString::fromLatin1(kPupilVideoPath), QByteArray(64, 'v'));
    TraceCapture traces;
    EXPECT_TRUE(uploadPupilVideo(m_http, settingsFor(server), Region::US).noResponse);
    EXPECT_TRUE(traces.contains("[R] C [200] R [0]"));
    EXPECT_TRUE(traces.contains("[R] P []"));
    EXPECT_FALSE(traces.contains("httpPostRequestWithFile --"));
}

} // namespace
