/*
 * Checks icon choice, battery levels and the low-battery warning, mostly at the edges of their
 * bands, where a wrong comparison shows first. The charging level and the armed flag are kept by
 * the caller, so the tests replay a run of updates by feeding each result into the next call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "mainwindow/statusicons.h"

using namespace statusbar;

TEST(StatusIcons, WifiBands)
{
    struct Case {
        int rssi;
        const char* icon;
    };
    // Each band includes its weaker limit: -50 still has the first icon and -51 the second. 0
    // gives no icon at all, while a positive value such as 12 counts as strongest.
    const Case cases[] = {{0, ""},
                          {12, ":/png/history/wifi@2x.png"},
                          {-50, ":/png/history/wifi@2x.png"},
                          {-51, ":/png/history/wifi2@2x.png"},
                          {-60, ":/png/history/wifi2@2x.png"},
                          {-61, ":/png/history/wifi3@2x.png"},
                          {-70, ":/png/history/wifi3@2x.png"},
                          {-71, ":/png/history/wifi4@2x.png"}};
    for (const Case& c : cases) {
        EXPECT_EQ(wifiIcon(c.rssi), QString::fromLatin1(c.icon)) << c.rssi;
    }
}

TEST(StatusIcons, BatteryOnBattery)
{
    EXPECT_EQ(batteryIcon(dischargingLevel(100)), QStringLiteral(":/png/history/battery@2x.png"));
    EXPECT_EQ(batteryIcon(dischargingLevel(99)), QStringLiteral(":/png/history/battery8@2x.png"));
    EXPECT_EQ(batteryIcon(dischargingLevel(20)), QStringLiteral(":/png/history/battery2@2x.png"));
    EXPECT_EQ(batteryIcon(dischargingLevel(19)), QStringLiteral(":/png/history/battery0@2x.png"));
    EXPECT_EQ(dischargingLevel(60), 3);
    EXPECT_EQ(dischargingLevel(59), 2);
}

TEST(StatusIcons, ChargingAnimationClimbsFromTheBandFloor)
{
    auto run = [](int level, int percent, int steps) {
        std::vector<int> seen;
        for (int i = 0; i < steps; ++i) {
            level = chargingLevel(level, percent);
            seen.push_back(level);
        }
        return seen;
    };
    // At 70 percent the floor is 3: level 5 wraps to 3, climbs through 4 to 5 and wraps again.
    EXPECT_EQ(run(5, 70, 4), (std::vector<int>{3, 4, 5, 3}));
    EXPECT_EQ(run(5, 15, 6), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // At 80 percent the floor is 4, so the animation swings between 4 and 5.
    EXPECT_EQ(run(4, 80, 3), (std::vector<int>{5, 4, 5}));
    // A full battery shows 5 at once, even coming from level 2, and stays there.
    EXPECT_EQ(run(2, 100, 2), (std::vector<int>{5, 5}));
}

TEST(StatusIcons, LowBatteryWarnsOnceUntilRearmed)
{
    bool armed = false;
    int shown = 0;
    // 35 arms the warning, which then comes once on the way down. The closing rise from 15 to 19
    // must neither show it again nor arm it.
    for (int p : {35, 30, 25, 20, 19, 18, 15, 19}) {
        shown += LowBatteryWarning::update(armed, p, false) ? 1 : 0;
    }
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(armed);
    // Charging neither arms nor warns.
    EXPECT_FALSE(LowBatteryWarning::update(armed, 90, true));
    EXPECT_FALSE(armed);
    EXPECT_FALSE(LowBatteryWarning::update(armed, 10, false));
    // Seen above 30 on battery again: armed, and the next drop warns.
    EXPECT_FALSE(LowBatteryWarning::update(armed, 31, false));
    EXPECT_TRUE(LowBatteryWarning::update(armed, 19, false));

    // Started at 25: never armed, so no warning.
    bool fresh = false;
    EXPECT_FALSE(LowBatteryWarning::update(fresh, 25, false));
    EXPECT_FALSE(LowBatteryWarning::update(fresh, 10, false));
}
