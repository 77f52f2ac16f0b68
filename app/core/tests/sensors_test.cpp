// Distance from the time-of-flight sensor and the hardware thread that
// samples distance and tilt while the operator aims.
#include "core/gdata.h"
#include "core/hwthread.h"

#include "testroot.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <thread>

namespace {

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

// Reads distance and tilt from the simulated board, first through GData::getDistance() and then
// through HWThread. The tests steer the board with files under /sim and judge the results by
// return values, captured standard output and the event log. The fixture makes a new GData for
// each test, so the first reading has to set the sensor up again. After that m_bRangingReady stays
// set until a run of readings without data clears it.
int countOf(const std::string& text, const std::string& part)
{
    int n = 0;
    // The search resumes one character further on, so overlapping matches count as well.
    for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) {
        ++n;
    }
    return n;
}

class SensorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testroot::writeFile("/sim/faults", "");
        testroot::writeFile("/sim/distance_mm", "1090");
        testroot::removeFile("/sim/events");
        // The hardware thread is given no GData of its own, so the global has to point at this one
        // before it starts.
        g_pData = &data;
    }
    void TearDown() override
    {
        testroot::writeFile("/sim/faults", "");
        g_pData = nullptr;
    }
    GData data;
};

TEST_F(SensorsTest, FirstReadingSetsTheSensorUpAndEditsTheStartScript)
{
    testroot::writeFile("/root/appstart.sh",
                        "#!/bin/sh\ninsmod vfe.ko\nmodprobe vl53l1\n/app/vornak &\n");
    // The mode is set by hand so that the check below can tell whether the edit of the script
    // preserved it.
    ASSERT_EQ(::chmod(testroot::host("/root/appstart.sh").c_str(), 0755), 0);
    CaptureStdout();
    const int cm = data.getDistance();
    const std::string out = GetCapturedStdout();
    EXPECT_EQ(cm, 97); // (1090 - 125 + 5) / 10
    EXPECT_TRUE(data.m_bRangingReady);
    const size_t init = out.find("RangingSensor init ret: 0\n");
    ASSERT_NE(init, std::string::npos) << out;
    EXPECT_LT(init, out.find("result: 97\n"));
    EXPECT_NE(out.find("I2C Bus number is 0\n"), std::string::npos);
    EXPECT_NE(out.find("Chip booted"), std::string::npos);
    EXPECT_EQ(testroot::readFile("/root/appstart.sh"), "#!/bin/sh\ninsmod vfe.ko\n/app/vornak &\n");
    struct stat script {};
    ASSERT_EQ(::stat(testroot::host("/root/appstart.sh").c_str(), &script), 0);
    EXPECT_EQ(script.st_mode & 07777, 0755U) << "the start script must stay executable";
    EXPECT_NE(testroot::readFile("/sim/events").find("rmmod vl53l1"), std::string::npos);

    // Set up once: later readings only collect.
    testroot::writeFile("/sim/distance_mm", "1075");
    int later = 0;
    // A reading may still return the old distance. The loop stops at the new one, (1075 - 125 + 5)
    // / 10 = 95 in whole centimetres, or after ten tries.
    for (int i = 0; i < 10 && later != 95; ++i) { // the sensor ranges every 100 ms
        later = data.getDistance();
    }
    EXPECT_EQ(later, 95);
    EXPECT_EQ(countOf(testroot::readFile("/sim/events"), "rmmod"), 1);
}

TEST_F(SensorsTest, InvalidMeasurementsReadAsTwoMetres)
{
    testroot::writeFile("/sim/faults", "ranging-invalid\n");
    // An invalid measurement counts as 2000 mm whatever the sensor reports: (2000 - 125 + 5) / 10
    // = 188. The offset is added in centimetres, so -100 gives 88 and -100 is not the case below.
    EXPECT_EQ(data.getDistance(), 188);
    data.m_nDistanceOffset = -100;
    EXPECT_EQ(data.getDistance(), 178);
}

TEST_F(SensorsTest, FailedSetUpGivesNoReadingAndIsTriedAgain)
{
    // Each fault stops the set-up at a different place. The result is the same: 200 as the figure
    // for no reading, a non-zero code in the output, and the ready flag left down so that the next
    // call tries again.
    for (const char* fault : {"ranging", "ranging-init", "ranging-boot"}) {
        testroot::writeFile("/sim/faults", std::string(fault) + "\n");
        CaptureStdout();
        EXPECT_EQ(data.getDistance(), 200) << fault;
        const std::string out = GetCapturedStdout();
        EXPECT_NE(out.find("RangingSensor init ret: "), std::string::npos) << fault;
        EXPECT_EQ(out.find("RangingSensor init ret: 0\n"), std::string::npos) << fault;
        EXPECT_FALSE(data.m_bRangingReady) << fault;
    }
    testroot::writeFile("/sim/faults", "");
    EXPECT_EQ(data.getDistance(), 97);
    EXPECT_TRUE(data.m_bRangingReady);
}

TEST_F(SensorsTest, TwentyOneReadingsWithoutDataForceANewSetUp)
{
    ASSERT_EQ(data.getDistance(), 97);
    testroot::writeFile("/sim/faults", "ranging-nodata\n");
    CaptureStdout();
    // Twenty misses are still tolerated and keep the sensor set up; the next call is the one that
    // gives up on it.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(data.getDistance(), 200);
    }
    std::string out = GetCapturedStdout();
    EXPECT_TRUE(data.m_bRangingReady);
    EXPECT_EQ(out.find("Reinit I2C..."), std::string::npos);
    EXPECT_NE(out.find("VL53L1X data not ready: 20\r\n"), std::string::npos);
    // A fresh capture holds the output of the twenty-first call alone.
    CaptureStdout();
    EXPECT_EQ(data.getDistance(), 200);
    out = GetCapturedStdout();
    EXPECT_NE(out.find("Reinit I2C...\r\n"), std::string::npos);
    EXPECT_FALSE(data.m_bRangingReady);
    testroot::writeFile("/sim/faults", "");
    EXPECT_EQ(data.getDistance(), 97); // set up afresh
}

TEST_F(SensorsTest, HardwareThreadMeasuresOnlyWhileAiming)
{
    testroot::writeFile("/sim/pitch_deg", "5");
    // No reading in this test gives -1, so the value staying put shows that the thread did not
    // measure.
    data.m_nDistance = -1;
    data.m_nPitch = -1;
    HWThread hw;
    hw.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(data.m_nDistance, -1); // idle: nothing read
    EXPECT_EQ(data.m_nPitch, -1);
    data.m_nCaptureState = static_cast<int>(CaptureState::Aiming);
    QDeadlineTimer deadline(10000);
    // Distance and tilt need not arrive together, so the loop waits for both, for ten seconds at
    // most.
    while ((data.m_nDistance != 97 || data.m_nPitch != 5) && !deadline.hasExpired()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(data.m_nDistance, 97);
    EXPECT_EQ(data.m_nPitch, 5);
    data.m_nCaptureState = static_cast<int>(CaptureState::Recording);
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // a pass in flight ends
    // Set after the pause, since a pass begun while aiming could otherwise still overwrite it.
    data.m_nDistance = -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(data.m_nDistance, -1);
    // The thread must have ended before hw is destroyed and before TearDown clears g_pData.
    hw.requestInterruption();
    hw.wait();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
