// The pure rules of the popups: key map, date template, version list, job
// labels.

#include <gtest/gtest.h>

#include "dialogs/keypadkeys.h"
#include "dialogs/numentry.h"
#include "dialogs/uploadjob.h"
#include "dialogs/versionlist.h"

namespace {

constexpr int kLower = static_cast<int>(KeypadMode::Lower);
constexpr int kUpper = static_cast<int>(KeypadMode::Upper);
constexpr int kDigits = static_cast<int>(KeypadMode::Digits);
constexpr int kSymbols = static_cast<int>(KeypadMode::Symbols);

TEST(KeypadKeys, EachKeyTypesItsCharacterInEveryMode)
{
    struct Row {
        char letter;
        const char* lower;
        const char* upper;
        const char* digits;
        const char* symbols;
    };
    const Row rows[] = {
        {'Q', "q", "Q", "1", "1"}, {'P', "p", "P", "0", "0"},  {'A', "a", "A", "~", "%"},
        {'F', "f", "F", ";", "&"}, {'K', "k", "K", "\"", "+"}, {'L', "l", "L", "'", "="},
        {'B', "b", "B", "!", "|"}, {'N', "n", "N", ",", ","},  {'M', "m", "M", ".", "."},
        {'J', "j", "J", "@", ">"}, {'X', "x", "X", "_", "}"},
    };
    for (const Row& row : rows) {
        const QChar letter = QLatin1Char(row.letter);
        EXPECT_EQ(keypadKeyText(letter, kLower), QString::fromLatin1(row.lower)) << row.letter;
        EXPECT_EQ(keypadKeyText(letter, kUpper), QString::fromLatin1(row.upper)) << row.letter;
        EXPECT_EQ(keypadKeyText(letter, kDigits), QString::fromLatin1(row.digits)) << row.letter;
        EXPECT_EQ(keypadKeyText(letter, kSymbols), QString::fromLatin1(row.symbols)) << row.letter;
    }
}

TEST(KeypadKeys, EveryLetterKeyTypesOneCharacterInEveryMode)
{
    for (const char* p = kKeypadLetters; *p != '\0'; ++p) {
        for (int mode = kLower; mode <= kSymbols; ++mode) {
            EXPECT_EQ(keypadKeyText(QLatin1Char(*p), mode).size(), 1) << *p << " mode " << mode;
        }
    }
    EXPECT_EQ(qstrlen(kKeypadLetters), 26u);
}

TEST(KeypadKeys, OutOfRangeModeTypesNothing)
{
    EXPECT_TRUE(keypadKeyText(QLatin1Char('Q'), 4).isEmpty());
    EXPECT_TRUE(keypadKeyText(QLatin1Char('Q'), -1).isEmpty());
}

TEST(KeypadKeys, AmpersandCaptionIsDoubledForTheButton)
{
    EXPECT_EQ(keypadKeyCaption(QLatin1Char('F'), kSymbols), QStringLiteral("&&"));
    EXPECT_EQ(keypadKeyCaption(QLatin1Char('F'), kDigits), QStringLiteral(";"));
}

TEST(KeypadKeys, ModeChanges)
{
    EXPECT_EQ(keypadShiftedMode(kLower), kUpper);
    EXPECT_EQ(keypadShiftedMode(kUpper), kLower);
    EXPECT_EQ(keypadShiftedMode(kDigits), kSymbols);
    EXPECT_EQ(keypadShiftedMode(kSymbols), kDigits);
    EXPECT_EQ(keypadNumberMode(kLower), kDigits);
    EXPECT_EQ(keypadNumberMode(kUpper), kDigits);
    EXPECT_EQ(keypadNumberMode(kDigits), kLower);
    EXPECT_EQ(keypadNumberMode(kSymbols), kLower);
    EXPECT_EQ(keypadNumberCaption(kUpper), QStringLiteral(".?123"));
    EXPECT_EQ(keypadNumberCaption(kSymbols), QStringLiteral("abc"));
}

TEST(NumEntry, DigitsFillTheDateTemplateAndStopWhenFull)
{
    QString text = QStringLiteral("____-__-__");
    for (int digit : {2, 0, 1, 8, 0, 5, 1, 2}) {
        text = numEntryDigit(text, 10, true, digit);
    }
    EXPECT_EQ(text, QStringLiteral("2018-05-12"));
    EXPECT_EQ(numEntryDigit(text, 10, true, 7), QStringLiteral("2018-05-12"));
}

TEST(NumEntry, DeletePassesOverSeparatorsAndPlaceholders)
{
    struct Row {
        const char* before;
        int maxLength;
        const char* after;
    };
    const Row rows[] = {
        {"2018-05-12", 10, "2018-05-1_"},
        {"2018-05-1_", 10, "2018-05-__"},
        {"2018-05-__", 10, "2018-0_-__"},
        {"____-__-__", 10, "____-__-__"},
        {"", 4, "   _"}, // writing beyond the end pads with spaces
    };
    for (const Row& row : rows) {
        EXPECT_EQ(numEntryDelete(QString::fromLatin1(row.before), row.maxLength, true),
                  QString::fromLatin1(row.after))
            << row.before;
    }
}

TEST(NumEntry, DigitsOutsideTheTemplateChangeNothing)
{
    EXPECT_EQ(numEntryDigit(QString(), 10, true, 3), QString());
    // The first '_' lies at position 4, beyond a maximum length of 4.
    EXPECT_EQ(numEntryDigit(QStringLiteral("2018-__"), 4, true, 3), QStringLiteral("2018-__"));
}

TEST(NumEntry, PlainModeAppendsUpToTheMaximum)
{
    EXPECT_EQ(numEntryDigit(QStringLiteral("12"), 3, false, 4), QStringLiteral("124"));
    EXPECT_EQ(numEntryDigit(QStringLiteral("124"), 3, false, 5), QStringLiteral("124"));
    EXPECT_EQ(numEntryDelete(QStringLiteral("124"), 3, false), QStringLiteral("12"));
    EXPECT_EQ(numEntryDelete(QString(), 3, false), QString());
}

TEST(VersionList, LabelsAndKeysOfTwoFieldLines)
{
    const QString list = QStringLiteral("v1.txt\t2.7.0\nv2.txt\t2.7.1\nold.txt\t2.7.0\n"
                                        "a\tb\tc\nnotab\n");
    EXPECT_EQ(
        versionListLabels(list),
        QStringList({QStringLiteral("2.7.0"), QStringLiteral("2.7.1"), QStringLiteral("2.7.0")}));
    // The first line with the label wins.
    EXPECT_EQ(versionListKey(list, QStringLiteral("2.7.0")), QStringLiteral("v1.txt"));
    EXPECT_EQ(versionListKey(list, QStringLiteral("2.7.1")), QStringLiteral("v2.txt"));
    // A three-field line is neither listed nor matched.
    EXPECT_EQ(versionListKey(list, QStringLiteral("b")), QString());
    EXPECT_TRUE(versionListLabels(QString()).isEmpty());
}

TEST(VersionList, AnEmptyServiceCodeMatchesNothing)
{
    EXPECT_FALSE(matchesServiceCode(QString(), QString()));
    EXPECT_FALSE(matchesServiceCode(QStringLiteral("x"), QString()));
    EXPECT_TRUE(matchesServiceCode(QStringLiteral("8642"), QStringLiteral("8642")));
    EXPECT_FALSE(matchesServiceCode(QStringLiteral("8642 "), QStringLiteral("8642")));
}

TEST(UploadJobLabels, JobsAndGaps)
{
    EXPECT_EQ(uploadJobLabel(0), QStringLiteral("Data is processing, Please wait..."));
    EXPECT_EQ(uploadJobLabel(6), QStringLiteral("Version checking, Please wait..."));
    EXPECT_EQ(uploadJobLabel(9), QStringLiteral("Mail is Sending, Please wait..."));
    for (int gap : {-1, 2, 3, 8, 10}) {
        EXPECT_TRUE(uploadJobLabel(gap).isEmpty()) << gap;
    }
}

} // namespace
