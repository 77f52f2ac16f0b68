#pragma once
// The update server's version list as the service dialog reads it: lines
// separated by "\n", each a descriptor file name, a tab and a version label.
// A line that does not split into exactly two fields at "\t" is no entry.
// Pure.

#include <QString>
#include <QStringList>

// The labels of the entries, in list order.
QStringList versionListLabels(const QString& list);
// The descriptor file of the first entry with that label; empty when none.
QString versionListKey(const QString& list, const QString& label);
// Whether a typed text is the service code. An empty code matches nothing.
bool matchesServiceCode(const QString& typed, const QString& code);
