#pragma once
// The icons of the popups, one QIcon per picture file for the whole run.
//
// A popup is made anew each time it opens. A QIcon made anew decodes its file
// again, and every size and mode in which it is drawn then takes a new entry
// in Qt's pixmap cache, keyed by that icon's own picture: an entry no later
// popup can find, which stays until the cache, at its limit of megabytes,
// pushes it out. Sharing one icon per file decodes each picture once and
// lets every later popup draw from the entries the first one made.

#include <QIcon>
#include <QString>

QIcon popupIcon(const QString& fileName);
