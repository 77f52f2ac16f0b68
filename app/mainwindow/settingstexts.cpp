/*
 * Turns stored setting values into what the settings pages show, by lookup in constant tables.
 * Spans and zones are searched for an exact match and fall back to a fixed caption, while a
 * criterion is used directly as an index after a range check. Nothing here keeps state, so the
 * functions can be called in any order.
 */
#include "mainwindow/settingstexts.h"

#include <array>

namespace settingstexts {

namespace {

struct TimeoutText {
    int minutes;
    const char* text;
};
constexpr std::array<TimeoutText, 5> kTimeouts{{
    {1, "1 Minute"},
    {5, "5 Minutes"},
    {10, "10 Minutes"},
    {30, "30 Minutes"},
    {60, "1 Hour"},
}};
constexpr const char* kNever = "Never";

// Zones are compared as text, so a half-hour zone like "5.5" needs no rounding, but "+5" or "05"
// would not match "5".
struct ZoneCaption {
    const char* zone;
    const char* caption;
};
constexpr std::array<ZoneCaption, 24> kZones{{
    {"1", "UTC+01: European Central Time"},      {"2", "UTC+02: Eastern European Time"},
    {"3", "UTC+03: Eastern African Time"},       {"4", "UTC+04: Near East Time"},
    {"5", "UTC+05: Pakistan Lahore Time"},       {"5.5", "UTC+5.5: Indian Standard Time"},
    {"6", "UTC+06: Bangladesh Standard Time"},   {"7", "UTC+07: Vietnam Standard Time"},
    {"8", "UTC+08: China Standard Time"},        {"9", "UTC+09: Japan Standard Time"},
    {"10", "UTC+10: Australia Eastern Time"},    {"11", "UTC+11: Solomon Standard Time"},
    {"12", "UTC+12: New Zealand Standard Time"}, {"-1", "UTC-01: Central African Time"},
    {"-2", "UTC-02: Noronha Standard Time"},     {"-3", "UTC-03: Brazil Eastern Time"},
    {"-4", "UTC-04: Virgin Islands Time"},       {"-5", "UTC-05: Eastern Standard Time"},
    {"-6", "UTC-06: Central Standard Time"},     {"-7", "UTC-07: Mountain Standard Time"},
    {"-8", "UTC-08: Pacific Standard Time"},     {"-9", "UTC-09: Alaska Standard Time"},
    {"-10", "UTC-10: Hawaii Standard Time"},     {"-11", "UTC-11: Midway Islands Time"},
}};
constexpr const char* kUniversalTime = "UTC+00: Universal Coordinated Time";

// Pages of stackedWidgetReferral: pageMatta 0, pageArthur2 1, pageArnold 2.
constexpr int kPageMatta = 0;
constexpr int kPageArthur2 = 1;
constexpr int kPageArnold = 2;
// Indexed by criterion number, so the order of the rows is fixed: Arnold 0, Matta 1, Arthur2 2.
// The pages are ordered differently, which is why each row carries its own.
constexpr std::array<CriterionLook, 3> kCriteria{{
    {"Arnold", ":/png/history/1@2x.png", kPageArnold},
    {"Matta", ":/png/history/2@2x.png", kPageMatta},
    {"Arthur2", ":/png/history/3@2x.png", kPageArthur2},
}};

} // namespace

QString timeoutText(int minutes)
{
    for (const TimeoutText& t : kTimeouts) {
        if (t.minutes == minutes) {
            return QString::fromLatin1(t.text);
        }
    }
    return QString::fromLatin1(kNever);
}

QString zoneCaption(const QString& zone)
{
    for (const ZoneCaption& z : kZones) {
        if (zone == QLatin1String(z.zone)) {
            return QString::fromLatin1(z.caption);
        }
    }
    return QString::fromLatin1(kUniversalTime);
}

// The pointer refers to the constant table: it stays valid for the whole run and is not the
// caller's to free.
const CriterionLook* criterionLook(int criterion)
{
    // Checked while still signed; a negative number cast to size_t would become a huge index.
    if (criterion < 0 || criterion >= static_cast<int>(kCriteria.size())) {
        return nullptr;
    }
    return &kCriteria[static_cast<size_t>(criterion)];
}

// Criterion 0 gives page 2, 1 gives page 0, and an unknown 7 gives page 1.
int referralPageOf(int criterion)
{
    const CriterionLook* look = criterionLook(criterion);
    return look ? look->referralPage : kPageArthur2;
}

} // namespace settingstexts
