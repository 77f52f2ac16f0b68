#include "dialogs/versionlist.h"

namespace {

const QString kLineBreak = QStringLiteral("\n");
const QString kTab = QStringLiteral("\t");
constexpr int kEntryFields = 2;

} // namespace

QStringList versionListLabels(const QString& list)
{
    QStringList labels;
    const QStringList lines = list.split(kLineBreak);
    for (const QString& line : lines) {
        const QStringList fields = line.split(kTab);
        if (fields.size() == kEntryFields) {
            labels.append(fields.at(1));
        }
    }
    return labels;
}

QString versionListKey(const QString& list, const QString& label)
{
    const QStringList lines = list.split(kLineBreak);
    for (const QString& line : lines) {
        const QStringList fields = line.split(kTab);
        if (fields.size() == kEntryFields && fields.at(1) == label) {
            return fields.at(0);
        }
    }
    return QString();
}

bool matchesServiceCode(const QString& typed, const QString& code)
{
    return !code.isEmpty() && typed == code;
}
