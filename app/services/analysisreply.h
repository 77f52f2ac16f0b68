#pragma once
// The analysis server's answer: one comma-separated line with the refraction
// of each eye and the pupil distance, and the URL the video is posted to.
// Pure functions, no I/O.

#include "core/region.h"

#include <QString>

struct AnalysisReply {
    // True when the answer may be taken as a measurement: seven or more items,
    // both spheres and both cylinders finite numbers, and no item holding "|",
    // a line break or a zero character (each would corrupt the history file).
    bool complete = false;
    int itemCount = 0;
    QString headItem; // position 0, not used
    QString osSph;
    QString odSph;
    QString osCyl;
    QString odCyl;
    QString pd;
    QString osAxis;
    QString odAxis;
};

// Splits the answer at "," (empty items kept) and trims every item. Eight or
// more items: positions 1..7 are OS SPH, OD SPH, OS CYL, OD CYL, PD, OS AXIS,
// OD AXIS. Exactly seven: no PD (it becomes "0"), the axes at 5 and 6.
AnalysisReply parseAnalysisReply(const QString& text);

// "http://" host ":" port, then "/upload_pupil_images/" for Region::China or
// "/production/" for every other region, then the MAC address unchanged.
QString analysisUploadUrl(Region region, const QString& host, int port, const QString& mac);
