/*
 * Decides between pass and refer from the refraction of both eyes and, for two of the criteria,
 * the age. monthsOfAge supplies the age, referralThresholds picks the limits for it, and
 * applyThresholds tests the eyes against them. No state is kept between calls.
 */
#include "core/referralrules.h"

#include <array>
#include <climits>

namespace {

constexpr int kHalfMonthDays = 14;

// One age band of a criterion: thresholds from the youngest age up to and
// including maxMonths.
struct AgeBand {
    int maxMonths;
    ReferralThresholds limits;
};

// Bands must stay in ascending order because the first match wins: 36 months takes the second row,
// 37 the third. The INT_MAX row catches all higher ages.
const std::array<AgeBand, 4> kMatta = {{
    {12, {1.25f, 3.0f, -2.0f, 1.0f}},
    {36, {1.25f, 1.25f, -2.0f, 1.0f}},
    {72, {1.25f, 1.25f, -1.0f, 1.0f}},
    {INT_MAX, {1.25f, 1.0f, -1.0f, 1.25f}},
}};

const std::array<AgeBand, 3> kArnold = {{
    {8, {1.5f, 3.0f, -3.0f, 2.0f}},
    {72, {1.0f, 2.5f, -2.25f, 2.0f}},
    {INT_MAX, {1.25f, 2.0f, -1.5f, 1.5f}},
}};

constexpr ReferralThresholds kArthur2 = {1.5f, 3.5f, -3.0f, 2.5f};

// A negative age matches the first band.
template <size_t N> ReferralThresholds bandFor(const std::array<AgeBand, N>& bands, int months)
{
    for (const AgeBand& band : bands) {
        if (months <= band.maxMonths) {
            return band.limits;
        }
    }
    return bands.back().limits;
}

} // namespace

int monthsOfAge(const QDate& birthday, const QDate& today)
{
    // Counts calendar months first, then corrects by the day numbers. From 31 January to 1 March
    // is 2 months, less one as 30 > 14; from 1 January to 20 March is 2, plus one as 19 > 14.
    int months = (today.year() - birthday.year()) * 12 + (today.month() - birthday.month());
    const int birthDay = birthday.day();
    const int todayDay = today.day();
    if (birthDay > todayDay) {
        if (birthDay - todayDay > kHalfMonthDays) {
            --months;
        }
    } else if (todayDay - birthDay > kHalfMonthDays) {
        ++months;
    }
    return months;
}

bool criterionUsesAge(int criterion)
{
    return criterion == static_cast<int>(ReferralCriterion::Arnold) ||
           criterion == static_cast<int>(ReferralCriterion::Matta);
}

ReferralThresholds referralThresholds(int criterion, int months)
{
    switch (criterion) {
    case static_cast<int>(ReferralCriterion::Arnold):
        return bandFor(kArnold, months);
    case static_cast<int>(ReferralCriterion::Matta):
        return bandFor(kMatta, months);
    default:
        return kArthur2;
    }
}

ReferralResult applyThresholds(const ReferralThresholds& t, const Refraction& r)
{
    // The difference is signed, so both directions are tested: left 1.0 and right -0.5 differ by
    // 1.5, which reaches the kArthur2 limit and refers.
    const float aniso = r.leftSph - r.rightSph;
    const bool refer = aniso >= t.aniso || aniso <= -t.aniso ||                     //
                       r.leftSph >= t.spherePlus || r.leftSph <= t.sphereMinus ||   //
                       r.rightSph >= t.spherePlus || r.rightSph <= t.sphereMinus || //
                       r.leftCyl >= t.cyl || r.leftCyl <= -t.cyl ||                 //
                       r.rightCyl >= t.cyl || r.rightCyl <= -t.cyl;
    return refer ? ReferralResult::Refer : ReferralResult::Pass;
}
