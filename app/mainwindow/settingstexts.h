#pragma once
// What the settings pages show for a setting's value: the idle-span
// captions, the time-zone captions and the look of each referral criterion.
// Tables and pure functions, no I/O.

#include <QString>

namespace settingstexts {

// "1 Minute", "5 Minutes", "10 Minutes", "30 Minutes", "1 Hour"; every other
// value (-1 among them) "Never".
QString timeoutText(int minutes);

// The caption of a time-zone setting ("5.5", "-3"); text not in the table,
// "0" among it, reads as universal time.
QString zoneCaption(const QString& zone);

// The look of a referral criterion (ReferralCriterion: Arnold 0, Matta 1,
// Arthur2 2) in the status bar and on the criterion pages.
struct CriterionLook {
    const char* caption;     // labelReferral
    const char* indexPixmap; // labelReferralIndex
    int referralPage;        // page of stackedWidgetReferral
};
// Null for a value other than 0, 1 and 2.
const CriterionLook* criterionLook(int criterion);
// The criterion page a stored value opens: any unknown value shows Arthur2's.
int referralPageOf(int criterion);

} // namespace settingstexts
