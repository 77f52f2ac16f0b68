#pragma once
// The paediatric referral criteria: age in months and the Pass/Refer rule of
// each criterion. Pure functions, no I/O.

#include <QDate>

enum class ReferralCriterion : int { Arnold = 0, Matta = 1, Arthur2 = 2 };
enum class ReferralResult : int { Pass = 1, Refer = -1 };

// Sphere and cylinder of both eyes, in dioptres.
struct Refraction {
    float leftSph = 0.0f;  // SL, OS sphere
    float rightSph = 0.0f; // SR, OD sphere
    float leftCyl = 0.0f;  // CL, OS cylinder
    float rightCyl = 0.0f; // CR, OD cylinder
};

// Refer limits of one age band; every bound is inclusive.
struct ReferralThresholds {
    float aniso;
    float spherePlus;
    float sphereMinus;
    float cyl;
};

// Age in whole months on today, moved to the nearer month by the
// day-of-month numbers alone (a difference of exactly 14 days does not
// count). Negative when the birthday lies after today.
int monthsOfAge(const QDate& birthday, const QDate& today);

// The thresholds a criterion applies at an age. Any criterion value other
// than Arnold and Matta is Arthur2, which ignores the age.
ReferralThresholds referralThresholds(int criterion, int months);

// Refer when any of the ten limit tests holds, else Pass.
ReferralResult applyThresholds(const ReferralThresholds& t, const Refraction& r);

// Whether a criterion depends on the age.
bool criterionUsesAge(int criterion);
