#pragma once
// Icons of the main window's form, decoded when first drawn. Qt decodes a
// picture file as soon as a QIcon is given it; most of the form's icons sit
// on pages that are hidden at start-up, so decoding them there would hold up
// the first screen for pictures nobody sees yet. An icon made here decodes
// its files, once, the first time it is drawn or measured, and then shows
// exactly what an icon made by QIcon itself from the same files shows.

#include <QIcon>
#include <QString>

namespace form {

// What uic's `icon.addFile(...)` does, deferred: the form header calls this
// in place of QIcon::addFile.
void addIconFile(QIcon& icon, const QString& fileName, const QSize& size, QIcon::Mode mode,
                 QIcon::State state);

// The icon of one picture file, made once and shared by every caller.
QIcon sharedIcon(const QString& fileName);

} // namespace form
