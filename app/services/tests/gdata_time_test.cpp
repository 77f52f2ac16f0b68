// GData's clock setting: the [time] server of deploy.ini, once per run.
#include "core/gdata.h"

#include "boardfixture.h"
#include "sntpstandin.h"

#include <QDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

constexpr long long kServed = 1893456000; // 2030-01-01

class GDataTimeTest : public ::testing::Test {
protected:
    static BoardFixture& board()
    {
        static BoardFixture fixture;
        return fixture;
    }
    void SetUp() override
    {
        board().writeSteering("events", "");
        board().writeSteering("faults", "");
        QDir().mkpath(QString::fromStdString(board().root() + "/app/CAMCFG"));
    }
    void writeDeploy(const std::string& text)
    {
        std::ofstream(board().root() + "/app/CAMCFG/deploy.ini") << text;
    }
    QStringList clockEvents() const { return board().events().filter("clock "); }
    GData data;
};

TEST_F(GDataTimeTest, SetsTheClockOnceAndThenStops)
{
    SntpStandIn server("", kServed);
    writeDeploy("[time]\nhost = 127.0.0.1\nport = " + std::to_string(server.port()) + "\n");
    data.timerInternetTime();
    EXPECT_TRUE(data.m_bTimeSynced);
    EXPECT_EQ(clockEvents(), QStringList{QString("clock %1").arg(kServed)});
    data.timerInternetTime();
    EXPECT_EQ(clockEvents().size(), 1);
}

TEST_F(GDataTimeTest, RefusedReplyOrClockIsNotSynced)
{
    struct Case {
        const char* fault;
        const char* boardFault;
    };
    // A refused reply waits out the whole reply time-out: few are enough here.
    // A well-formed answer that says 1970 is no answer: the clock stays
    // unset, as without one.
    for (const Case c : {Case{"", "clock"}, Case{"kiss", ""}, Case{"1970", ""}}) {
        SntpStandIn server(c.fault, kServed);
        writeDeploy("[time]\nhost = 127.0.0.1\nport = " + std::to_string(server.port()) + "\n");
        board().writeSteering("faults", std::string(c.boardFault) + "\n");
        data.timerInternetTime();
        EXPECT_FALSE(data.m_bTimeSynced) << c.fault << c.boardFault;
    }
    EXPECT_TRUE(clockEvents().isEmpty());
}

// Without a [time] host the build's default time server is asked: on the
// device a public one, on this board loopback, where the stand-in listens.
TEST_F(GDataTimeTest, WithoutAHostTheBuildsTimeServerSetsTheClock)
{
    SntpStandIn server("", kServed);
    writeDeploy("[time]\nport = " + std::to_string(server.port()) + "\n");
    data.timerInternetTime();
    EXPECT_TRUE(data.m_bTimeSynced);
    EXPECT_EQ(clockEvents(), QStringList{QString("clock %1").arg(kServed)});
}

} // namespace
