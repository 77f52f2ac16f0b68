// What the settings pages show for stored values, odd ones among them.
#include <gtest/gtest.h>

#include "mainwindow/settingstexts.h"

namespace {

// Only 1, 5, 10, 30 and 60 have captions of their own. The value 15 must give "Never" just like 0
// and -1, so a value between two known ones is not rounded to a neighbour.
TEST(SettingsTexts, TimeoutCaptions)
{
    const std::pair<int, const char*> cases[] = {
        {1, "1 Minute"}, {5, "5 Minutes"}, {10, "10 Minutes"}, {30, "30 Minutes"},
        {60, "1 Hour"},  {-1, "Never"},    {15, "Never"},      {0, "Never"},
    };
    for (const auto& [minutes, text] : cases) {
        EXPECT_EQ(settingstexts::timeoutText(minutes), QString::fromLatin1(text)) << minutes;
    }
}

TEST(SettingsTexts, ZoneCaptionsByExactText)
{
    // The stored zone is matched as text, not as a number: "05" is not taken for 5 and falls back
    // to UTC+00, as "13" and the empty text do.
    const std::pair<const char*, const char*> cases[] = {
        {"5.5", "UTC+5.5: Indian Standard Time"},    {"12", "UTC+12: New Zealand Standard Time"},
        {"-11", "UTC-11: Midway Islands Time"},      {"-3", "UTC-03: Brazil Eastern Time"},
        {"0", "UTC+00: Universal Coordinated Time"}, {"05", "UTC+00: Universal Coordinated Time"},
        {"", "UTC+00: Universal Coordinated Time"},  {"13", "UTC+00: Universal Coordinated Time"},
    };
    for (const auto& [zone, caption] : cases) {
        EXPECT_EQ(settingstexts::zoneCaption(QString::fromLatin1(zone)),
                  QString::fromLatin1(caption))
            << zone;
    }
}

TEST(SettingsTexts, CriterionLookAndPage)
{
    // An ASSERT, because the next line dereferences the pointer and a null would crash the program
    // instead of failing this test.
    ASSERT_NE(settingstexts::criterionLook(0), nullptr);
    EXPECT_STREQ(settingstexts::criterionLook(0)->caption, "Arnold");
    EXPECT_STREQ(settingstexts::criterionLook(1)->indexPixmap, ":/png/history/2@2x.png");
    EXPECT_STREQ(settingstexts::criterionLook(2)->caption, "Arthur2");
    EXPECT_EQ(settingstexts::criterionLook(3), nullptr);
    EXPECT_EQ(settingstexts::criterionLook(-1), nullptr);
    // pageMatta 0, pageArthur2 1, pageArnold 2; unknown values open Arthur2.
    EXPECT_EQ(settingstexts::referralPageOf(0), 2);
    // The stored number is not the page index: 0 opens page 2, 1 opens page 0 and 2 opens page 1.
    EXPECT_EQ(settingstexts::referralPageOf(1), 0);
    EXPECT_EQ(settingstexts::referralPageOf(2), 1);
    EXPECT_EQ(settingstexts::referralPageOf(7), 1);
}

} // namespace
