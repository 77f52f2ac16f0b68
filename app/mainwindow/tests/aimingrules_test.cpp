/*
 * Checks the aiming rules at the edges of their ranges: distance, pitch, readiness and the
 * countdown. The tests pass plain numbers to free functions and share no state, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include "mainwindow/aimingrules.h"

using namespace aiming;

TEST(AimingRules, DistanceLimitsAndText)
{
    struct Case {
        int cm;
        bool inRange;
        const char* text;
    };
    // The range 95 to 100 includes both ends. The text is capped at 200, and zero or less reads as
    // dashes.
    const Case cases[] = {{95, true, "95"},    {100, true, "100"}, {94, false, "94"},
                          {101, false, "101"}, {0, false, "---"},  {-5, false, "---"},
                          {250, false, "200"}, {200, false, "200"}};
    for (const Case& c : cases) {
        EXPECT_EQ(distanceInRange(c.cm), c.inRange) << c.cm;
        EXPECT_EQ(distanceText(c.cm), QString::fromLatin1(c.text)) << c.cm;
    }
}

TEST(AimingRules, PitchLimitsAndGuide)
{
    EXPECT_TRUE(pitchInRange(7));
    EXPECT_TRUE(pitchInRange(-7));
    EXPECT_FALSE(pitchInRange(8));
    EXPECT_FALSE(pitchInRange(-8));
    EXPECT_EQ(pitchText(8), QString::fromUtf8("8\u00b0"));

    struct Case {
        int deg;
        int y;
    };
    // Truncation toward zero: 3 degrees move 7 pixels, not 8.
    const Case cases[] = {{0, 188}, {10, 163}, {-10, 213}, {3, 181}, {-3, 195}, {59, 41}};
    // The rows follow 188 minus 2.5 pixels per degree: 59 degrees give 147.5, cut to 147, hence
    // 41.
    for (const Case& c : cases) {
        EXPECT_EQ(guideY(c.deg), c.y) << c.deg;
    }
    EXPECT_TRUE(guideFollows(59));
    EXPECT_TRUE(guideFollows(-59));
    EXPECT_FALSE(guideFollows(60));
    EXPECT_FALSE(guideFollows(-60));
}

TEST(AimingRules, ReadyNeedsAllThreeAndTheLedLiftsBrightness)
{
    // Without the LED flag a brightness of 19 passes and 20 fails; with it even 200 passes.
    EXPECT_TRUE(ready(97, 0, 19, false));
    EXPECT_FALSE(ready(97, 0, 20, false));
    EXPECT_TRUE(ready(97, 0, 200, true));
    EXPECT_FALSE(ready(94, 0, 0, false));
    EXPECT_FALSE(ready(97, 8, 0, false));
    // A reading far beyond the sensor's range is clamped, and 200 is out.
    EXPECT_FALSE(ready(5000, 0, 0, false));
}

TEST(AimingRules, CountdownOverTheFirstThreeSeconds)
{
    // A negative time counts as zero.
    EXPECT_EQ(countdownDigit(-1), 3);
    EXPECT_EQ(countdownDigit(0), 3);
    EXPECT_EQ(countdownDigit(1), 2);
    EXPECT_EQ(countdownDigit(2), 1);
    EXPECT_EQ(countdownDigit(3), 0);
}
