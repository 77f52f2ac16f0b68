// The distance sensor's kit on the simulated board, called in the order the
// product's set-up and readings call it.
#include "platform/rangingkit.h"

#include "boardfixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using simtest::Faults;

// The initializer runs before main, so the environment is registered before any test starts;
// googletest takes ownership of the object, and nothing here deletes it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new simtest::BoardEnvironment);

constexpr uint16_t kDev = 0xFFFF;

// The set-up's five calls; their status codes summed.
int setUp()
{
    return VL53L1X_SensorInit(kDev) + VL53L1X_SetDistanceMode(kDev, 1) +
           VL53L1X_SetTimingBudgetInMs(kDev, 100) + VL53L1X_SetInterMeasurementInMs(kDev, 100) +
           VL53L1X_StartRanging(kDev);
}

// Polls for data as a reading does, for at most about a second.
bool waitForData()
{
    for (int i = 0; i < 20; ++i) {
        uint8_t ready = 0;
        // A failed check counts as not ready, so an error ends in false only after all 20 polls,
        // 20 x 50 ms = 1 s of waiting.
        if (VL53L1X_CheckForDataReady(kDev, &ready) == 0 && ready != 0) {
            return true;
        }
        VL53L1_WaitMs(kDev, 50);
    }
    return false;
}

class RangingKit : public ::testing::Test {
protected:
    // Runs even when an ASSERT has left the test body early, so the next test starts with the bus
    // released.
    void TearDown() override { VL53L1X_UltraLite_Linux_I2C_Deinit(kDev); }
};

TEST_F(RangingKit, BootsRangesAndReportsTheSteeredDistance)
{
    simtest::writeSteering("distance_mm", "1075");
    ASSERT_EQ(VL53L1X_UltraLite_Linux_I2C_Init(kDev, 0, 0x29), 0);
    uint16_t model = 0;
    ASSERT_EQ(VL53L1_RdWord(kDev, kVl53l1xModelIdRegister, &model), 0);
    EXPECT_EQ(model, 0xEACC);
    uint8_t booted = 0;
    ASSERT_EQ(VL53L1X_BootState(kDev, &booted), 0);
    EXPECT_NE(booted, 0);
    ASSERT_EQ(setUp(), 0);

    ASSERT_TRUE(waitForData());
    VL53L1X_Result_t r{};
    ASSERT_EQ(VL53L1X_GetResult(kDev, &r), 0);
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Distance, 1075);
    ASSERT_EQ(VL53L1X_ClearInterrupt(kDev), 0);
    // Starts at 1 so that the 0 expected below has to come from the call; the tests below preset
    // their flags for the same reason.
    uint8_t ready = 1;
    ASSERT_EQ(VL53L1X_CheckForDataReady(kDev, &ready), 0);
    EXPECT_EQ(ready, 0) << "the next measurement has only just begun";
    ASSERT_TRUE(waitForData());

    // Once the bus is released, the sensor cannot be reached.
    ASSERT_EQ(VL53L1X_UltraLite_Linux_I2C_Deinit(kDev), 0);
    EXPECT_NE(VL53L1X_CheckForDataReady(kDev, &ready), 0);
    simtest::removeSteering("distance_mm");
}

TEST_F(RangingKit, FaultsBreakTheirStep)
{
    {
        // The fault is tied to this block: the same Init has to succeed once it has ended.
        const Faults f({"ranging"});
        EXPECT_LT(VL53L1X_UltraLite_Linux_I2C_Init(kDev, 0, 0x29), 0);
    }
    EXPECT_LT(VL53L1X_UltraLite_Linux_I2C_Init(kDev, 1, 0x29), 0) << "nothing on bus 1";
    ASSERT_EQ(VL53L1X_UltraLite_Linux_I2C_Init(kDev, 0, 0x29), 0);
    {
        const Faults f({"ranging-boot"});
        uint8_t booted = 1;
        ASSERT_EQ(VL53L1X_BootState(kDev, &booted), 0);
        EXPECT_EQ(booted, 0);
    }
    {
        const Faults f({"ranging-init"});
        EXPECT_NE(setUp(), 0);
    }
    // The whole set-up is repeated after the failed one, without a new Init.
    ASSERT_EQ(setUp(), 0);
    {
        const Faults f({"ranging-nodata"});
        // 150 ms is longer than the 100 ms between measurements, so the 0 below can't come from
        // polling too early.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        uint8_t ready = 1;
        ASSERT_EQ(VL53L1X_CheckForDataReady(kDev, &ready), 0);
        EXPECT_EQ(ready, 0);
    }
    // Here data still arrives and GetResult itself succeeds; only Status in the result tells that
    // the reading is bad.
    const Faults f({"ranging-invalid"});
    ASSERT_TRUE(waitForData());
    VL53L1X_Result_t r{};
    ASSERT_EQ(VL53L1X_GetResult(kDev, &r), 0);
    EXPECT_EQ(r.Status, 2);
}

} // namespace
