#pragma once
// The key map of the on-screen keyboard: what each of the 26 letter keys
// (named by the letter of its QWERTY place) types and shows in each mode,
// and how Shift and the number key change the mode. Pure.

#include <QChar>
#include <QString>

enum class KeypadMode : int { Lower = 0, Upper = 1, Digits = 2, Symbols = 3 };

// The 26 letter keys, in QWERTY order.
extern const char kKeypadLetters[];

// The text the key of `letter` ('A' to 'Z') types in `mode`; empty for a
// mode outside the four.
QString keypadKeyText(QChar letter, int mode);
// The caption of that key: the typed text, with an ampersand doubled so that
// a push button shows it.
QString keypadKeyCaption(QChar letter, int mode);
// The caption of the number key: ".?123" for the letter modes, "abc" for
// the others.
QString keypadNumberCaption(int mode);

// Shift: Lower <-> Upper, Digits <-> Symbols.
int keypadShiftedMode(int mode);
// The number key: letters -> Digits, digits or symbols -> Lower.
int keypadNumberMode(int mode);
