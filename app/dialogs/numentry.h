#pragma once
// The editing rules of the numeric keypad. In template mode the text is a
// template such as "____-__-__": a digit fills the first '_' among the first
// maxLength positions, and delete turns the last digit there back into '_',
// passing over '-' and '_'. In plain mode digits are appended up to
// maxLength characters. Pure: each returns the new text.

#include <QString>

QString numEntryDigit(const QString& text, int maxLength, bool templateMode, int digit);
QString numEntryDelete(const QString& text, int maxLength, bool templateMode);
