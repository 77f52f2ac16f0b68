// Referral bands at their bounds, the age rounding, the tilt filter and the
// distance figure.
#include "core/rangingrule.h"
#include "core/referralrules.h"
#include "core/tiltfilter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct BandCase {
    int criterion;
    int months;
    Refraction r; // leftSph, rightSph, leftCyl, rightCyl
    ReferralResult expected;
};

constexpr ReferralResult P = ReferralResult::Pass;
constexpr ReferralResult R = ReferralResult::Refer;
constexpr int Arnold = 0;
constexpr int Matta = 1;
constexpr int Arthur2 = 2;

TEST(Referral, EveryBandAtItsBounds)
{
    const BandCase cases[] = {
        // Matta up to 12 months: aniso 1.25, sphere 3.0 / -2.0, cyl 1.0.
        {Matta, 12, {3.0f, 2.0f, 0, 0}, R},
        {Matta, 12, {2.99f, 2.0f, 0, 0}, P},
        {Matta, 12, {0, -2.0f, 0, 0}, R},
        {Matta, 12, {0, -1.99f, 0, 0}, R}, // aniso 1.99
        {Matta, 12, {-1.0f, -1.99f, 0, 0}, P},
        {Matta, 12, {0, 1.25f, 0, 0}, R}, // SL - SR = -1.25
        {Matta, 12, {0, 1.0f, 0, 0}, P},
        {Matta, 12, {0, 0, 1.0f, 0}, R},
        {Matta, 12, {0, 0, 0, -1.0f}, R},
        {Matta, 12, {0, 0, 0.99f, -0.99f}, P},
        {Matta, -3, {3.0f, 2.0f, 0, 0}, R}, // a birthday after today: youngest band
        // Matta 13 to 36: sphere-plus 1.25.
        {Matta, 13, {3.0f, 2.0f, 0, 0}, R},
        {Matta, 13, {1.2f, 1.2f, 0, 0}, P},
        {Matta, 36, {1.25f, 1.25f, 0, 0}, R},
        {Matta, 36, {0, -2.0f, 0, 0}, R},
        {Matta, 36, {-1.5f, -1.5f, 0, 0}, P},
        // Matta 37 to 72: sphere-minus -1.0.
        {Matta, 40, {-1.0f, 0, 0, 0}, R},
        {Matta, 40, {-0.99f, 0, 0, 0}, P},
        {Matta, 72, {0, 0, 1.0f, 0}, R},
        // Matta 73 and more: sphere-plus 1.0, cyl 1.25.
        {Matta, 73, {1.0f, 1.0f, 0, 0}, R},
        {Matta, 73, {0.99f, 0.99f, 1.2f, -1.2f}, P},
        {Matta, 73, {0, 0, 0, -1.25f}, R},
        // Arnold up to 8: aniso 1.5, sphere 3.0 / -3.0, cyl 2.0.
        {Arnold, 8, {1.0f, 0, 0, 0}, P},
        {Arnold, 8, {1.5f, 0, 0, 0}, R},
        {Arnold, 8, {-2.9f, -2.9f, 1.9f, 0}, P},
        {Arnold, 8, {-3.0f, -3.0f, 0, 0}, R},
        // Arnold 9 to 72: aniso 1.0, sphere 2.5 / -2.25, cyl 2.0.
        {Arnold, 9, {1.0f, 0, 0, 0}, R},
        {Arnold, 9, {0.9f, 0, 0, 0}, P},
        {Arnold, 72, {2.5f, 2.5f, 0, 0}, R},
        {Arnold, 72, {-2.25f, -2.25f, 0, 0}, R},
        {Arnold, 72, {-2.2f, -2.2f, 0, 0}, P},
        {Arnold, 72, {0, 0, 1.5f, 0}, P},
        {Arnold, 72, {0, 0, 2.0f, 0}, R},
        // Arnold 73 and more: aniso 1.25, sphere 2.0 / -1.5, cyl 1.5.
        {Arnold, 73, {0, 0, 1.5f, 0}, R},
        {Arnold, 73, {1.9f, 1.9f, 1.4f, 0}, P},
        {Arnold, 73, {2.0f, 2.0f, 0, 0}, R},
        {Arnold, 73, {-1.5f, -1.5f, 0, 0}, R},
        {Arnold, 73, {1.25f, 0, 0, 0}, R},
        // Arthur2, and every other value, ignores the age.
        {Arthur2, 0, {3.5f, 3.5f, 0, 0}, R},
        {Arthur2, 500, {3.4f, 3.4f, 2.4f, -2.4f}, P},
        {Arthur2, 500, {-3.0f, -3.0f, 0, 0}, R},
        {7, 3, {0, 0, 0, 2.5f}, R},
        {7, 3, {1.4f, 0, 0, 0}, P},
        {-1, 100, {1.5f, 0, 0, 0}, R},
    };
    for (const BandCase& c : cases) {
        EXPECT_EQ(applyThresholds(referralThresholds(c.criterion, c.months), c.r), c.expected)
            << "criterion " << c.criterion << " months " << c.months << " SL " << c.r.leftSph
            << " SR " << c.r.rightSph << " CL " << c.r.leftCyl << " CR " << c.r.rightCyl;
    }
}

TEST(Referral, AgeRoundsByDayOfMonth)
{
    struct Case {
        QDate birthday;
        QDate today;
        int months;
    };
    const Case cases[] = {
        {{2020, 1, 31}, {2021, 1, 15}, 11}, {{2021, 3, 1}, {2021, 3, 16}, 1},
        {{2021, 3, 1}, {2021, 3, 15}, 0},   {{2021, 3, 15}, {2021, 4, 1}, 1},
        {{2021, 3, 16}, {2021, 4, 1}, 0},   {{2021, 5, 10}, {2021, 3, 10}, -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(monthsOfAge(c.birthday, c.today), c.months)
            << c.birthday.toString().toStdString();
    }
}

// A sample whose accelerometer angle is `degrees` with no rotation.
void feed(TiltFilter& f, float degrees, int times, uint16_t intervalMs = 50)
{
    const float rad = degrees * 3.14159265f / 180.0f;
    const auto y = static_cast<int16_t>(std::lround(-std::sin(rad) * 1000.0));
    const auto z = static_cast<int16_t>(std::lround(std::cos(rad) * 1000.0));
    for (int i = 0; i < times; ++i) {
        f.update(0, y, z, 0, intervalMs);
    }
}

TEST(Tilt, SteadyTenDegreesSettlesNearTenPointFive)
{
    TiltFilter f;
    feed(f, 10.0f, 40);
    EXPECT_NEAR(f.lastAngle(), 10.52f, 0.05f);
    EXPECT_EQ(TiltFilter::wholeDegrees(f.lastAngle(), 0), 10);
    EXPECT_EQ(TiltFilter::wholeDegrees(f.lastAngle(), -3), 7);
}

TEST(Tilt, ZeroSampleGivesZero)
{
    TiltFilter f;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(f.update(0, 0, 0, 0, 0), 0.0f);
    }
}

TEST(Tilt, RisesOverTheWindowAndLeansOnTheGyroWhileScattered)
{
    TiltFilter f;
    f.update(0, -174, 985, 0, 50);
    const float first = f.lastAngle();
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 3.0f); // one angle of eight weighs 8/34.2
    // While the window scatters the gain drops below 1: the prediction
    // (a zero rate) holds the angle back from the accelerometer.
    feed(f, 10.0f, 3);
    EXPECT_LT(f.lastGain(), 1.0f);
}

TEST(Tilt, NegativeAnglesTruncateTowardZero)
{
    EXPECT_EQ(TiltFilter::wholeDegrees(-3.7f, 0), -3);
    EXPECT_EQ(TiltFilter::wholeDegrees(3.7f, 0), 3);
    TiltFilter f;
    feed(f, -10.0f, 40);
    EXPECT_EQ(TiltFilter::wholeDegrees(f.lastAngle(), 0), -10);
}

TEST(Tilt, ZeroIntervalPredictsOverOneMillisecond)
{
    // While the window scatters, the gyroscope prediction matters: an
    // interval of 0 predicts as one of 1 ms, and a turning rate moves it.
    TiltFilter zero;
    TiltFilter oneMs;
    TiltFilter still;
    for (int i = 0; i < 12; ++i) {
        const int16_t y = (i % 2) ? -500 : 0;
        zero.update(0, y, 1000, -20000, 0);
        oneMs.update(0, y, 1000, -20000, 1);
        still.update(0, y, 1000, 0, 1);
    }
    EXPECT_EQ(zero.lastAngle(), oneMs.lastAngle());
    EXPECT_NE(zero.lastAngle(), still.lastAngle());
}

TEST(Distance, FiguresOfTheSensor)
{
    struct Case {
        int status;
        int mm;
        int offset;
        int cm;
    };
    const Case cases[] = {
        {0, 1075, 0, 95}, {0, 1125, 0, 100}, {2, 1075, 0, 188}, {2, 0, -100, 178},
        {0, 50, 0, -7},   {0, 1074, 0, 95},  {0, 1064, 0, 94},  {0, 1075, 10, 96},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(distanceCm(c.status, c.mm, c.offset), c.cm) << c.mm << " " << c.offset;
    }
}

} // namespace
