#pragma once
// The screening a result page shows: the child and the values, and whether
// its history record and its recording are still the ones on file. Print,
// mail and a new recording started from the result page work from this
// snapshot, never from whatever subject GData holds at that moment.

#include <QDate>
#include <QDateTime>
#include <QString>

class GData;

struct ScreeningSnapshot {
    bool valid = false;
    QString name;
    bool male = true;
    QDate birthday;
    QString odSph, odCyl, odAxis;
    QString osSph, osCyl, osAxis;
    QString pd;
    QString verdict;
    QDateTime testTime;
    // The record was appended to the history, and this is its line.
    bool stored = false;
    QString record;
    // /tmp/pupil_video.avi still holds this screening's recording.
    bool videoIntact = false;
};

ScreeningSnapshot takeScreeningSnapshot(const GData& data);
void restoreScreeningSnapshot(const ScreeningSnapshot& snap, GData& data);
