/*
 * Splits the update server's two text formats into plain values: the descriptor parser gives
 * nothing unless the item count fits, while the list parser drops lines that do not fit and keeps
 * the rest in order.
 */
#include "services/versiondescriptor.h"

#include <QStringList>

namespace {
constexpr int kDescriptorItems = 4;
}

std::optional<VersionDescriptor> parseVersionDescriptor(const QString& text, int* itemCount)
{
    const QStringList items = text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    // Written before the count is judged, so a caller learns it on failure too; empty text counts
    // as 1.
    if (itemCount != nullptr) {
        *itemCount = static_cast<int>(items.size());
    }
    if (items.size() != kDescriptorItems) {
        return std::nullopt;
    }
    VersionDescriptor d;
    d.version = items[0];
    d.fileName = items[1];
    d.fileSize = items[2].trimmed().toInt(); // 0 when not a number
    d.md5 = items[3].trimmed();
    return d;
}

QList<VersionListEntry> parseVersionList(const QString& text)
{
    QList<VersionListEntry> entries;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::KeepEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'), Qt::KeepEmptyParts);
        if (fields.size() == 2) {
            entries.append({fields[0], fields[1]});
        }
    }
    return entries;
}
