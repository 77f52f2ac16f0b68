#pragma once
// The fixed choices of the settings choosers: the idle spans of TimeDlg and
// the UTC offsets of ZoneDlg, each with the object name of its button.

#include <array>

struct TimeChoice {
    const char* button;
    const char* text;
    int minutes; // -1: never
};

inline constexpr std::array<TimeChoice, 6> kTimeChoices{{
    {"button1M", "1 Minute", 1},
    {"button5M", "5 Minutes", 5},
    {"button10M", "10 Minutes", 10},
    {"button30M", "30 Minutes", 30},
    {"button1H", "1 Hour", 60},
    {"buttonNever", "Never", -1},
}};

struct ZoneChoice {
    const char* button;
    const char* offset; // hours added to UTC, as the settings keep them
};

inline constexpr std::array<ZoneChoice, 25> kZoneChoices{{
    {"buttonZone0", "0"},    {"buttonZone1", "1"},   {"buttonZone2", "2"},
    {"buttonZone3", "3"},    {"buttonZone4", "4"},   {"buttonZone5", "5"},
    {"buttonZone24", "5.5"}, {"buttonZone6", "6"},   {"buttonZone7", "7"},
    {"buttonZone8", "8"},    {"buttonZone9", "9"},   {"buttonZone10", "10"},
    {"buttonZone11", "11"},  {"buttonZone12", "12"}, {"buttonZone13", "-1"},
    {"buttonZone14", "-2"},  {"buttonZone15", "-3"}, {"buttonZone16", "-4"},
    {"buttonZone17", "-5"},  {"buttonZone18", "-6"}, {"buttonZone19", "-7"},
    {"buttonZone20", "-8"},  {"buttonZone21", "-9"}, {"buttonZone22", "-10"},
    {"buttonZone23", "-11"},
}};
