// GData's referral: the criterion setting picks the rule, the refraction
// texts of the reply are its input.
#include "core/gdata.h"

#include <gtest/gtest.h>

namespace {

constexpr int Arnold = 0;
constexpr int Matta = 1;
constexpr int Arthur2 = 2;

TEST(Referral, GDataDispatchesOnTheCriterion)
{
    GData d;
    d.m_dateBirthday = QDate::currentDate().addMonths(-9);
    d.m_strOsSph = "1.0";
    d.m_strOdSph = "0.0";
    d.m_nReferralCriterion = Arnold; // 9 months: aniso 1.0 refers
    EXPECT_EQ(d.calculateReferral(), -1);
    d.m_dateBirthday = QDate::currentDate().addMonths(-8);
    EXPECT_EQ(d.calculateReferral(), 1);
    d.m_nReferralCriterion = 5; // Arthur2
    EXPECT_EQ(d.calculateReferral(), 1);
    d.m_strOsSph = "not a number";
    d.m_strOdSph = "";
    for (int criterion : {Arnold, Matta, Arthur2}) {
        d.m_nReferralCriterion = criterion;
        EXPECT_EQ(d.calculateReferral(), 1);
    }
}

} // namespace
