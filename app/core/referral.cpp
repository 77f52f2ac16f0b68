// The referral criteria applied to the current refraction result.
#include "core/gdata.h"

#include "core/referralrules.h"

#include <QDateTime>

namespace {

Refraction refractionOf(const GData& d)
{
    Refraction r;
    r.leftSph = d.m_strOsSph.toFloat();
    r.rightSph = d.m_strOdSph.toFloat();
    r.leftCyl = d.m_strOsCyl.toFloat();
    r.rightCyl = d.m_strOdCyl.toFloat();
    return r;
}

} // namespace

// The age is counted to today's UTC date, not to the date of whatever time
// zone the process runs in.
int GData::getMonthofAge()
{
    return monthsOfAge(m_dateBirthday, QDateTime::currentDateTimeUtc().date());
}

int GData::calculateMatta()
{
    const int criterion = static_cast<int>(ReferralCriterion::Matta);
    return static_cast<int>(
        applyThresholds(referralThresholds(criterion, getMonthofAge()), refractionOf(*this)));
}

int GData::calculateArnold()
{
    const int criterion = static_cast<int>(ReferralCriterion::Arnold);
    return static_cast<int>(
        applyThresholds(referralThresholds(criterion, getMonthofAge()), refractionOf(*this)));
}

int GData::calculateArthur2()
{
    const int criterion = static_cast<int>(ReferralCriterion::Arthur2);
    return static_cast<int>(applyThresholds(referralThresholds(criterion, 0), refractionOf(*this)));
}

int GData::calculateReferral()
{
    switch (m_nReferralCriterion) {
    case static_cast<int>(ReferralCriterion::Arnold):
        return calculateArnold();
    case static_cast<int>(ReferralCriterion::Matta):
        return calculateMatta();
    default:
        return calculateArthur2();
    }
}
