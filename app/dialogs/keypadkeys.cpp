/*
 * Answers what a letter key types and shows, and which mode follows Shift or the number key. Modes
 * travel as plain ints, so each function also has an answer for a value outside the enum. Letters
 * and signs part here: letters are derived by changing case, signs are looked up in a table.
 */
#include "dialogs/keypadkeys.h"

#include <array>

// The including header declares this extern; without that declaration a const array at namespace
// scope would be private to this file. Callers walk it up to the terminating zero.
const char kKeypadLetters[] = "QWERTYUIOPASDFGHJKLZXCVBNM";

namespace {

struct SignKey {
    char letter;
    const char* digits;
    const char* symbols;
};

// The top row types the same digit in both sign modes.
constexpr std::array<SignKey, 26> kSignKeys{{
    {'Q', "1", "1"}, {'W', "2", "2"}, {'E', "3", "3"},  {'R', "4", "4"}, {'T', "5", "5"},
    {'Y', "6", "6"}, {'U', "7", "7"}, {'I', "8", "8"},  {'O', "9", "9"}, {'P', "0", "0"},
    {'A', "~", "%"}, {'S', "/", "$"}, {'D', ":", "^"},  {'F', ";", "&"}, {'G', "(", "*"},
    {'H', ")", "<"}, {'J', "@", ">"}, {'K', "\"", "+"}, {'L', "'", "="}, {'Z', "-", "{"},
    {'X', "_", "}"}, {'C', "#", "["}, {'V', "?", "]"},  {'B', "!", "|"}, {'N', ",", ","},
    {'M', ".", "."},
}};

// The match is exact and the table holds capitals, so the caller must pass an upper-case letter.
// Any other character gives null.
const SignKey* signKey(QChar letter)
{
    for (const SignKey& key : kSignKeys) {
        if (QChar(key.letter) == letter) {
            return &key;
        }
    }
    return nullptr;
}

} // namespace

// For example, 'K' types "k" in Lower, "K" in Upper, a double quote in Digits and "+" in Symbols.
QString keypadKeyText(QChar letter, int mode)
{
    switch (static_cast<KeypadMode>(mode)) {
    case KeypadMode::Lower:
        return QString(letter.toLower());
    case KeypadMode::Upper:
        return QString(letter.toUpper());
    case KeypadMode::Digits:
    case KeypadMode::Symbols:
        if (const SignKey* key = signKey(letter.toUpper())) {
            return QString::fromLatin1(mode == static_cast<int>(KeypadMode::Digits) ? key->digits
                                                                                    : key->symbols);
        }
        return QString();
    }
    return QString();
}

// Only the caption is doubled, never the typed text: 'F' in Symbols types "&" and is labelled
// "&&".
QString keypadKeyCaption(QChar letter, int mode)
{
    QString caption = keypadKeyText(letter, mode);
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    return caption;
}

// The caption tells where the key leads, not the current mode, so its test must stay the same as
// the one in keypadNumberMode.
QString keypadNumberCaption(int mode)
{
    const bool letters =
        mode == static_cast<int>(KeypadMode::Lower) || mode == static_cast<int>(KeypadMode::Upper);
    return letters ? QStringLiteral(".?123") : QStringLiteral("abc");
}

// Shift stays within its pair, letters or signs. A mode outside the four comes back unchanged.
int keypadShiftedMode(int mode)
{
    switch (static_cast<KeypadMode>(mode)) {
    case KeypadMode::Lower:
        return static_cast<int>(KeypadMode::Upper);
    case KeypadMode::Upper:
        return static_cast<int>(KeypadMode::Lower);
    case KeypadMode::Digits:
        return static_cast<int>(KeypadMode::Symbols);
    case KeypadMode::Symbols:
        return static_cast<int>(KeypadMode::Digits);
    }
    return mode;
}

// The letter case is not remembered: from Upper (1) the key leads to Digits (2), and from there to
// Lower (0).
int keypadNumberMode(int mode)
{
    const bool letters =
        mode == static_cast<int>(KeypadMode::Lower) || mode == static_cast<int>(KeypadMode::Upper);
    return static_cast<int>(letters ? KeypadMode::Digits : KeypadMode::Lower);
}
