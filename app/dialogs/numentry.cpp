/*
 * Edits a copy of the text and returns it, unchanged where a digit finds no room.
 */
#include "dialogs/numentry.h"

namespace {
const QChar kPlaceholder = QLatin1Char('_');
const QChar kSeparator = QLatin1Char('-');
} // namespace

QString numEntryDigit(const QString& text, int maxLength, bool templateMode, int digit)
{
    // The character is computed from '0', so digit must lie between 0 and 9.
    const QChar digitChar = QLatin1Char(static_cast<char>('0' + digit));
    QString result = text;
    if (!templateMode) {
        if (result.size() < maxLength) {
            result.append(digitChar);
        }
        return result;
    }
    // With maxLength 10, digit 2 turns "20__-__-__" into "202_-__-__". Separators are never
    // overwritten, as only a '_' is filled.
    for (int i = 0; i < maxLength && i < result.size(); ++i) {
        if (result.at(i) == kPlaceholder) {
            result[i] = digitChar;
            break;
        }
    }
    return result;
}

QString numEntryDelete(const QString& text, int maxLength, bool templateMode)
{
    QString result = text;
    if (!templateMode) {
        if (!result.isEmpty()) {
            result.chop(1);
        }
        return result;
    }
    // The search runs backwards: in "202_-__-__" with maxLength 10 it passes positions 9 to 3 and
    // blanks position 2, giving "20__-__-__".
    for (int i = maxLength - 1; i >= 0; --i) {
        if (i < result.size() && (result.at(i) == kSeparator || result.at(i) == kPlaceholder)) {
            continue;
        }
        if (i >= result.size()) {
            result = result.leftJustified(i + 1, QLatin1Char(' '));
        }
        result[i] = kPlaceholder;
        break;
    }
    return result;
}
