// The popups driven by touches: message box layouts and buttons, keyboard
// modes and targets, date keypad, entry popups, choosers, the busy dialog's
// job, the service dialog, placement on the main window and dismissal by a
// tap outside.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <malloc.h>

#include <functional>
#include <memory>

#include "dialogs/dialogservices.h"
#include "dialogs/keypaddlg.h"
#include "dialogs/maildlg.h"
#include "dialogs/msgdialog.h"
#include "dialogs/numkeypaddlg.h"
#include "dialogs/timedlg.h"
#include "dialogs/uploaddlg.h"
#include "dialogs/uploadjob.h"
#include "dialogs/versiondlg.h"
#include "dialogs/wifipwddlg.h"
#include "dialogs/zonedlg.h"
#include "popuptesting.h"

using popuptest::tap;
using popuptest::tapButton;
using popuptest::whenShown;

namespace {

// Gives each test an empty set of services. SetUp keeps a copy of the current DialogServices and
// TearDown puts it back, so what one test binds does not reach the next. A test that registers
// steps with whenShown has to see them run, or clear them itself, before it ends.
class Popups : public ::testing::Test {
protected:
    void SetUp() override
    {
        popuptest::ensureApplication();
        m_saved = DialogServices::current();
        // No test reaches the program's GData: each binds what it needs.
        DialogServices::current() = DialogServices();
    }
    void TearDown() override
    {
        // Asked before clearSteps(), since afterwards no pending step would be left to report.
        EXPECT_TRUE(popuptest::allStepsRan());
        popuptest::clearSteps();
        DialogServices::current() = m_saved;
    }

    template <typename W> static W* child(QWidget* parent, const char* name)
    {
        W* w = parent->findChild<W*>(QLatin1String(name));
        // The name goes into the failure text because the test runs on with the null pointer.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

private:
    DialogServices m_saved;
};

// --- message box -------------------------------------------------------------

TEST_F(Popups, MessageBoxLayoutsFollowTheEmptyTexts)
{
    // One set of texts for the box and the widgets it must show; whatever else is named in `all`
    // must be hidden.
    struct Row {
        const char* message;
        const char* left;
        const char* middle;
        const char* right;
        std::vector<const char*> shown;
    };
    const Row rows[] = {
        {"Date is not valid!", "", "OK", "", {"labelTitle", "labelMsg", "buttonMiddle1"}},
        {"", "", "OK", "", {"labelTitleMsg", "buttonMiddle1"}},
        {"", "Yes", "", "No", {"labelTitleMsg", "buttonLeft1", "buttonRight1"}},
        {"m",
         "A",
         "B",
         "C",
         {"labelTitle", "labelMsg", "buttonLeft", "buttonMiddle", "buttonRight"}},
        // An empty left text gives the one-button layout, whatever the right.
        {"", "", "OK", "No", {"labelTitleMsg", "buttonMiddle1"}},
        // Two-button layout with an empty right text still shows it.
        {"", "Yes", "", "", {"labelTitleMsg", "buttonLeft1", "buttonRight1"}},
    };
    // Every label and button that the layouts switch on or off. A widget missing here would go
    // unchecked, both when it should show and when it should not.
    const char* all[] = {"labelTitle",    "labelMsg",     "labelTitleMsg",
                         "buttonMiddle1", "buttonLeft1",  "buttonRight1",
                         "buttonLeft",    "buttonMiddle", "buttonRight"};
    MsgDialog box;
    for (const Row& row : rows) {
        // Reusing one box: every call lays it out anew.
        box.Init(QStringLiteral("Error"), QString::fromLatin1(row.message),
                 QString::fromLatin1(row.left), QString::fromLatin1(row.middle),
                 QString::fromLatin1(row.right));
        // A child of a hidden window counts as not visible, so the box has to be on screen before
        // the checks.
        box.show();
        for (const char* name : all) {
            const bool expected =
                std::find_if(row.shown.begin(), row.shown.end(), [&](const char* s) {
                    // The names are plain char pointers, so their text has to be compared;
                    // comparing the pointers would depend on how literals are stored.
                    return qstrcmp(s, name) == 0;
                }) != row.shown.end();
            EXPECT_EQ(child<QWidget>(&box, name)->isVisible(), expected)
                << name << " for message '" << row.message << "' left '" << row.left << "'";
        }
        box.hide();
    }
    // Reads the layout left by the last row, which has no message: the title label then takes the
    // full 500 pixels of width.
    EXPECT_EQ(child<QLabel>(&box, "labelTitleMsg")->geometry(), QRect(0, 0, 500, 150));
}

TEST_F(Popups, MessageBoxButtonsGiveTheirIndexAndClose)
{
    // The index follows the button's role and not its place in the layout: left is 0, middle 1 and
    // right 2, so "No" in a two-button box gives 2 and not 1.
    struct Row {
        const char* left;
        const char* middle;
        const char* right;
        const char* press;
        int index;
    };
    const Row rows[] = {
        {"", "OK", "", "buttonMiddle1", 1},   {"Yes", "", "No", "buttonLeft1", 0},
        {"Yes", "", "No", "buttonRight1", 2}, {"A", "B", "C", "buttonLeft", 0},
        {"A", "B", "C", "buttonMiddle", 1},   {"A", "B", "C", "buttonRight", 2},
    };
    for (const Row& row : rows) {
        MsgDialog box;
        // The start value lies outside 0 to 2, so a box not yet answered cannot be taken for one
        // answered with its left button.
        EXPECT_EQ(box.nButtonIndex, -1);
        box.Init(QStringLiteral("Power Off"), QString(), QString::fromLatin1(row.left),
                 QString::fromLatin1(row.middle), QString::fromLatin1(row.right));
        // The step is registered first because exec() blocks until the box closes. Capturing the
        // row by reference is sound, as exec() returns within the same turn of the loop.
        whenShown("MsgDialog", [&](QWidget* w) { tapButton(w, row.press); });
        box.exec();
        EXPECT_EQ(box.nButtonIndex, row.index) << row.press;
        EXPECT_FALSE(box.isVisible());
    }
}

TEST_F(Popups, MessageBoxShowsOutsideTextsAsPlainText)
{
    MsgDialog box;
    // A QLabel left at its default AutoText would take this reply for rich text and swallow the
    // tags. As plain text the user sees each character of what was received.
    const QString reply = QStringLiteral("<b>Bad</b> <img src=x>");
    box.Init(QStringLiteral("Error"), reply, QString(), QStringLiteral("OK"), QString());
    for (const char* name : {"labelTitle", "labelMsg", "labelTitleMsg"}) {
        EXPECT_EQ(child<QLabel>(&box, name)->textFormat(), Qt::PlainText) << name;
    }
    EXPECT_EQ(child<QLabel>(&box, "labelMsg")->text(), reply);
}

// --- on-screen keyboard -------------------------------------------------------

TEST_F(Popups, KeyboardTypesByModeIntoItsLineEdit)
{
    // Keys tapped in order and the text they must leave. The keyboard starts in lowercase; Shift
    // goes to uppercase and back, while the number key goes to digits, where Q types 1. Shift
    // pressed among the digits leads to a further page, where F types & and B types |.
    struct Row {
        std::vector<const char*> keys;
        const char* typed;
    };
    const Row rows[] = {
        {{"buttonQ", "buttonW"}, "qw"},
        {{"buttonShift", "buttonQ"}, "Q"},
        {{"buttonShift", "buttonShift", "buttonQ"}, "q"},
        {{"buttonNumber", "buttonQ", "buttonA", "buttonJ"}, "1~@"},
        {{"buttonNumber", "buttonShift", "buttonF", "buttonB", "buttonP"}, "&|0"},
        // Upper -> Digits -> Lower: the second number press goes to lowercase.
        {{"buttonShift", "buttonNumber", "buttonNumber", "buttonE"}, "e"},
        {{"buttonSpace", "buttonA", "buttonSpace"}, " a "},
        {{"buttonA", "buttonB", "buttonDel"}, "a"},
        {{"buttonDel", "buttonDel"}, ""},
        {{"buttonEnter", "buttonZ"}, "z"},
    };
    for (const Row& row : rows) {
        // Each row gets a new line edit and keyboard, so no mode or text carries over. The edit is
        // declared first and therefore destroyed last, which keeps pLineEdit valid for the
        // keyboard's whole life.
        QLineEdit edit;
        KeypadDlg keypad;
        keypad.pLineEdit = &edit;
        keypad.show();
        for (const char* key : row.keys) {
            tapButton(&keypad, key);
        }
        EXPECT_EQ(edit.text(), QString::fromLatin1(row.typed)) << row.keys.front();
        EXPECT_TRUE(keypad.isVisible()) << "only the close key closes it";
    }
}

// Takes one keyboard through lowercase, uppercase, digits, the further symbol page and back to
// lowercase, so each check depends on the taps before it. The number key is captioned with what it
// leads to: "abc" among the digits and ".?123" in lowercase.
TEST_F(Popups, KeyboardCaptionsFollowTheMode)
{
    KeypadDlg keypad;
    EXPECT_EQ(child<QPushButton>(&keypad, "buttonQ")->text(), QStringLiteral("q"));
    tapButton(&keypad, "buttonShift");
    EXPECT_EQ(child<QPushButton>(&keypad, "buttonQ")->text(), QStringLiteral("Q"));
    tapButton(&keypad, "buttonNumber");
    EXPECT_EQ(child<QPushButton>(&keypad, "buttonQ")->text(), QStringLiteral("1"));
    EXPECT_EQ(child<QPushButton>(&keypad, "buttonNumber")->text(), QStringLiteral("abc"));
    tapButton(&keypad, "buttonShift");
    // A push button shows "&&" as one ampersand.
    EXPECT_EQ(child<QPushButton>(&keypad, "buttonF")->text(), QStringLiteral("&&"));
    tapButton(&keypad, "buttonNumber");
    EXPECT_EQ(child<QPushButton>(&keypad, "buttonNumber")->text(), QStringLiteral(".?123"));
    EXPECT_TRUE(child<QPushButton>(&keypad, "buttonShift")->text().isEmpty());
}

// With both targets set, the text object wins: Del takes the b from "a@b" and C adds a c, while
// the line edit keeps its own text.
TEST_F(Popups, KeyboardEditsTheTextObjectAndIgnoresTheLineEdit)
{
    QLineEdit edit(QStringLiteral("edit"));
    QLabel label(QStringLiteral("a@b"));
    KeypadDlg keypad;
    keypad.pLineEdit = &edit;
    keypad.pTextObject = &label;
    tapButton(&keypad, "buttonDel");
    tapButton(&keypad, "buttonC");
    EXPECT_EQ(label.text(), QStringLiteral("a@c"));
    EXPECT_EQ(edit.text(), QStringLiteral("edit"));
}

TEST_F(Popups, KeyboardCloseKeyEndsExec)
{
    QLineEdit edit;
    KeypadDlg keypad;
    keypad.pLineEdit = &edit;
    // The letter is typed before the close key, so the check after exec() also shows that closing
    // keeps what was typed.
    whenShown("KeypadDlg", [](QWidget* w) {
        tapButton(w, "buttonH");
        tapButton(w, "buttonCloseKeypad");
    });
    keypad.exec();
    EXPECT_EQ(edit.text(), QStringLiteral("h"));
}

// --- date keypad ---------------------------------------------------------------

TEST_F(Popups, DateKeypadFillsTheTemplateByTouch)
{
    QLineEdit edit(QStringLiteral("____-__-__"));
    NumKeypadDlg keypad;
    keypad.pLineEdit = &edit;
    // The length counts the whole template, eight blanks and two dashes, and not just the digits.
    keypad.nMaxLength = 10;
    keypad.show();
    // Nine digits for eight blanks: 2, 0, 1, 8, 0, 5, 1 and 2 fill the date, and the closing 9
    // finds no blank and changes nothing.
    for (const char* key : {"button2", "button0", "button1", "button8", "button0", "button5",
                            "button1", "button2", "button9"}) {
        tapButton(&keypad, key);
    }
    EXPECT_EQ(edit.text(), QStringLiteral("2018-05-12"));
    // The three deletions clear 2, 1 and 5 in turn, stepping over the dash between day and month,
    // which stays in place.
    for (int i = 0; i < 3; ++i) {
        tapButton(&keypad, "buttonDel");
    }
    EXPECT_EQ(edit.text(), QStringLiteral("2018-0_-__"));
    tapButton(&keypad, "buttonEnter");
    EXPECT_FALSE(keypad.isVisible());
}

// --- entry popups -------------------------------------------------------------

TEST_F(Popups, MailEntryTypesThroughTheKeyboardAndReturnsTheTextAsTyped)
{
    MailDlg mail;
    auto* edit = child<QLineEdit>(&mail, "editEmail");
    int pressesOnEdit = 0;
    // Counts the presses that get past the dialog's own filter. It returns false so that watching
    // does not change what happens to the event.
    struct Counter : QObject {
        int* count;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::MouseButtonPress) {
                ++*count;
            }
            return false;
        }
    } counter;
    counter.count = &pressesOnEdit;
    edit->installEventFilter(&counter);
    // The dialog's own filter acts first again, as when nothing else watches;
    // the counter then sees what would reach the line edit.
    edit->installEventFilter(&mail);

    // The steps are nested because the popups are: the inner one must be registered before the tap
    // on the line edit, as that tap returns only after the keyboard has closed.
    whenShown("MailDlg", [&](QWidget* w) {
        // A press elsewhere opens no keyboard.
        tap(child<QLabel>(w, "labelTitle"));
        EXPECT_EQ(popuptest::visibleDialog("KeypadDlg"), nullptr);
        whenShown("KeypadDlg", [](QWidget* keypad) {
            EXPECT_EQ(keypad->pos() - keypad->window()->pos(), QPoint(0, 0));
            // Types " a@b ": space, a, then J in the digit mode for the @, back to lowercase for
            // b, and a closing space. Both outer spaces must survive in strEmail, so whoever reads
            // it gets untrimmed text.
            for (const char* key :
                 {"buttonSpace", "buttonA", "buttonNumber", "buttonJ", "buttonNumber", "buttonB",
                  "buttonSpace", "buttonCloseKeypad"}) {
                tapButton(keypad, key);
            }
        });
        tap(child<QLineEdit>(w, "editEmail"));
        // The keyboard has run and closed: now send.
        tapButton(w, "buttonSend");
    });
    mail.exec();
    EXPECT_TRUE(mail.bAccepted);
    EXPECT_EQ(mail.strEmail, QStringLiteral(" a@b "));
    EXPECT_EQ(pressesOnEdit, 0) << "the press that opens the keyboard is consumed";
}

TEST_F(Popups, ATouchSwallowedByAnApplicationFilterOpensNoKeyboard)
{
    // Like the main window's filter while the screen is dark: installed
    // before the popup, it takes the waking touch.
    struct Waker : QObject {
        bool eventFilter(QObject*, QEvent* e) override
        {
            return e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease;
        }
    } waker;
    // Qt asks application filters before those installed on the receiving object, so this one
    // takes the press before a filter on the line edit can see it. Among application filters the
    // latest is asked first, which is why installing it before the popups matters.
    qApp->installEventFilter(&waker);
    MailDlg mail;
    WifiPwdDlg pwd;
    bool opened = false;
    // Not expected to run. Should a keyboard open after all, the step closes it, so that the tap
    // returns and the test fails instead of hanging.
    whenShown("KeypadDlg", [&](QWidget* keypad) {
        opened = true;
        keypad->close();
    });
    tap(child<QLineEdit>(&mail, "editEmail"));
    tap(child<QLineEdit>(&pwd, "editPassword"));
    qApp->removeEventFilter(&waker);
    EXPECT_FALSE(opened);
    // The step above is still pending when all goes well, and TearDown would report it as one that
    // never ran.
    popuptest::clearSteps();
}

// Cancel leaves the result empty even when text was entered. Send with an empty line edit still
// counts as accepted, so a caller has to look at the text as well as at bAccepted.
TEST_F(Popups, EntryCancelAndEmptySend)
{
    {
        MailDlg mail;
        child<QLineEdit>(&mail, "editEmail")->setText(QStringLiteral("x@y"));
        whenShown("MailDlg", [](QWidget* w) { tapButton(w, "buttonCancel"); });
        mail.exec();
        EXPECT_FALSE(mail.bAccepted);
        EXPECT_TRUE(mail.strEmail.isEmpty());
    }
    {
        MailDlg mail;
        whenShown("MailDlg", [](QWidget* w) { tapButton(w, "buttonSend"); });
        mail.exec();
        EXPECT_TRUE(mail.bAccepted);
        EXPECT_TRUE(mail.strEmail.isEmpty());
    }
    {
        WifiPwdDlg pwd;
        child<QLineEdit>(&pwd, "editPassword")->setText(QStringLiteral("secret"));
        whenShown("WifiPwdDlg", [](QWidget* w) { tapButton(w, "buttonCancel"); });
        pwd.exec();
        EXPECT_FALSE(pwd.bAccepted);
        EXPECT_TRUE(pwd.strPassword.isEmpty());
    }
}

TEST_F(Popups, PasswordStartsHiddenAndTheEyeButtonToggles)
{
    WifiPwdDlg pwd;
    auto* edit = child<QLineEdit>(&pwd, "editPassword");
    auto* eye = child<QPushButton>(&pwd, "buttonHide");
    // QIcon has no comparison of its own, so the icons are compared as images drawn at one size.
    const QImage hiddenIcon = QIcon(QStringLiteral(":/pic/pwdhide.jpg")).pixmap(40, 40).toImage();
    const QImage shownIcon = QIcon(QStringLiteral(":/pic/pwdshow.jpg")).pixmap(40, 40).toImage();
    // If the two pictures were equal, or both failed to load, the icon checks below would pass
    // whatever the button showed.
    ASSERT_NE(hiddenIcon, shownIcon);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(eye->icon().pixmap(40, 40).toImage(), hiddenIcon);
    // From the hidden start, three taps give shown, hidden and shown again, so the way back is
    // tested as well.
    for (bool shown : {true, false, true}) {
        tap(eye);
        EXPECT_EQ(edit->echoMode(), shown ? QLineEdit::Normal : QLineEdit::Password);
        EXPECT_EQ(eye->icon().pixmap(40, 40).toImage(), shown ? shownIcon : hiddenIcon);
    }
    // The spaces at both ends must come back unchanged, since they may be part of a password.
    edit->setText(QStringLiteral(" pass word "));
    whenShown("WifiPwdDlg", [](QWidget* w) { tapButton(w, "buttonConnect"); });
    pwd.exec();
    EXPECT_TRUE(pwd.bAccepted);
    EXPECT_EQ(pwd.strPassword, QStringLiteral(" pass word "));
}

// The popups with pictures, made, drawn and closed as often as an operator
// opens them: what they drew stays in Qt's pixmap cache only as long as a
// later popup can draw from it again. A popup that made its icons anew
// would leave a new set of cached pictures behind at every opening.
TEST_F(Popups, ReopenedPopupsLeaveNoPicturesBehind)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator reports no heap in use";
#endif
    // One round of opening: grab() draws a popup without showing it. The eye button is tapped
    // between two grabs so that both of its icons are drawn, and the three popups are destroyed
    // when the lambda returns.
    const auto openAndDraw = [] {
        KeypadDlg keypad;
        keypad.grab();
        NumKeypadDlg numbers;
        numbers.grab();
        WifiPwdDlg password;
        password.grab();
        tap(password.findChild<QPushButton*>(QStringLiteral("buttonHide")));
        password.grab();
    };
    const auto heapInUse = [] {
        // Objects handed to deleteLater() are freed first; otherwise their memory would count as
        // still in use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const struct mallinfo2 heap = mallinfo2();
        // The first figure covers blocks within the allocator's arenas and the second those mapped
        // on their own, as large pictures may be.
        return static_cast<long>(heap.uordblks + heap.hblkhd);
    };
    // The first openings fill what stays for good: fonts, style, pictures.
    openAndDraw();
    openAndDraw();
    const long before = heapInUse();
    constexpr int kOpenings = 30;
    for (int i = 0; i < kOpenings; ++i) {
        openAndDraw();
    }
    // Each set of pictures is some 50 KiB; a little of the allocator's own
    // book-keeping may come and go.
    constexpr long kAllowedBytes = 256 << 10;
    EXPECT_LT(heapInUse() - before, kAllowedBytes);
}

// --- choosers --------------------------------------------------------------------

TEST_F(Popups, ChoosersStoreTheChoiceAndClose)
{
    // "Never" stores -1, which nMinutes also holds before a choice is made. The text tells the two
    // apart, being empty when nothing was chosen.
    struct TimeRow {
        const char* button;
        const char* text;
        int minutes;
    };
    for (const TimeRow& row :
         {TimeRow{"button1M", "1 Minute", 1}, TimeRow{"button1H", "1 Hour", 60},
          TimeRow{"buttonNever", "Never", -1}}) {
        TimeDlg chooser;
        whenShown("TimeDlg", [&](QWidget* w) { tapButton(w, row.button); });
        chooser.exec();
        EXPECT_EQ(chooser.strTimeText, QString::fromLatin1(row.text));
        EXPECT_EQ(chooser.nMinutes, row.minutes);
    }
    // The number in a button's name is not its offset: buttonZone24 stands for 5.5 and
    // buttonZone13 for -1. The zone is kept as text, which also carries the half hour.
    struct ZoneRow {
        const char* button;
        const char* zone;
    };
    for (const ZoneRow& row : {ZoneRow{"buttonZone24", "5.5"}, ZoneRow{"buttonZone13", "-1"},
                               ZoneRow{"buttonZone0", "0"}, ZoneRow{"buttonZone12", "12"}}) {
        ZoneDlg chooser;
        whenShown("ZoneDlg", [&](QWidget* w) { tapButton(w, row.button); });
        chooser.exec();
        EXPECT_EQ(chooser.strZone, QString::fromLatin1(row.zone));
    }
}

// --- dismissal, placement ------------------------------------------------------------

struct AutoDismisser {
    const char* className;
    std::function<std::unique_ptr<QDialog>()> make;
    QPoint place; // where its caller moves it, relative to the main window
};

// The list that the tests for outside taps, stacking changes and placement run through; a further
// popup of this kind is covered by all three once it is added here.
std::vector<AutoDismisser> autoDismissers()
{
    return {
        {"KeypadDlg", [] { return std::make_unique<KeypadDlg>(); }, QPoint(0, 350)},
        {"NumKeypadDlg", [] { return std::make_unique<NumKeypadDlg>(); }, QPoint(240, 440)},
        {"TimeDlg", [] { return std::make_unique<TimeDlg>(); }, QPoint(175, 344)},
        {"ZoneDlg", [] { return std::make_unique<ZoneDlg>(); }, QPoint(20, 10)},
    };
}

TEST_F(Popups, ATapOutsideClosesTheKeyboardsAndChoosersAndDoesNothingElse)
{
    popuptest::HostWindow host(QPoint(0, 0));
    for (const AutoDismisser& kind : autoDismissers()) {
        std::unique_ptr<QDialog> popup = kind.make();
        popup->move(kind.place);
        bool tapped = false;
        whenShown(kind.className, [&](QWidget* w) {
            // A point of the main window that the popup does not cover.
            QPoint outside(1000, 5);
            // geometry() of a window is in global coordinates, so the host's point is mapped
            // before the comparison. If the popup covers the upper point, the one near the lower
            // edge is used.
            if (w->geometry().contains(host.widget()->mapToGlobal(outside))) {
                outside = QPoint(1000, 595);
            }
            popuptest::tapWindow(host.widget(), outside);
            tapped = true;
        });
        popup->exec();
        // Shows that the step ran and tapped, so that a popup closed by something else does not
        // pass for one dismissed by the tap.
        EXPECT_TRUE(tapped) << kind.className;
        EXPECT_FALSE(popup->isVisible()) << kind.className;
        // Lets a tap that was passed on, and still waits in the queue, reach the host before its
        // clicks are counted.
        QApplication::processEvents();
        EXPECT_EQ(host.clicks(), 0) << kind.className << ": the tap reached the window below";
    }
    // The results stay at their initial values.
    TimeDlg time;
    ZoneDlg zone;
    whenShown("TimeDlg", [&](QWidget*) { popuptest::tapWindow(host.widget(), QPoint(10, 10)); });
    time.exec();
    whenShown("ZoneDlg", [&](QWidget*) { popuptest::tapWindow(host.widget(), QPoint(1000, 590)); });
    zone.exec();
    EXPECT_TRUE(time.strTimeText.isEmpty());
    EXPECT_EQ(time.nMinutes, -1);
    EXPECT_TRUE(zone.strZone.isEmpty());
}

TEST_F(Popups, TheSecondStackingChangeClosesAndTheFirstDoesNot)
{
    // Each of the four classes has its own bShown, so the flag has to be found by casting. The
    // last branch takes whatever remains for a ZoneDlg; a further kind needs its own branch before
    // it, or the cast gives null.
    auto shownFlag = [](QDialog* popup) {
        if (auto* k = qobject_cast<KeypadDlg*>(popup)) {
            return k->bShown;
        }
        if (auto* n = qobject_cast<NumKeypadDlg*>(popup)) {
            return n->bShown;
        }
        if (auto* t = qobject_cast<TimeDlg*>(popup)) {
            return t->bShown;
        }
        return qobject_cast<ZoneDlg*>(popup)->bShown;
    };
    for (const AutoDismisser& kind : autoDismissers()) {
        std::unique_ptr<QDialog> popup = kind.make();
        popup->show();
        QApplication::processEvents();
        // The window system may already have reported the first change.
        bool flagBeforeClosingChange = false;
        // Reads the flag just before each change, so after the loop it holds the value that the
        // closing change met. With nothing reported yet, the first change finds false and sets it,
        // and the second finds true and closes. If the window system has already reported one, the
        // first change sent here closes. The limit of 3 ends the loop for a popup that stays open.
        for (int sent = 0; popup->isVisible() && sent < 3; ++sent) {
            flagBeforeClosingChange = shownFlag(popup.get());
            QEvent change(QEvent::ZOrderChange);
            QCoreApplication::sendEvent(popup.get(), &change);
        }
        EXPECT_FALSE(popup->isVisible()) << kind.className;
        EXPECT_TRUE(flagBeforeClosingChange) << kind.className << " closed on the first change";
    }
}

TEST_F(Popups, PlacesAreRelativeToTheMainWindowOnALargerDesktop)
{
    // An origin away from 0,0 makes relative and global positions differ: the keyboard asked for
    // at 0,350 has to appear at 300,550.
    const QPoint origin(300, 200);
    popuptest::HostWindow host(origin);
    for (const AutoDismisser& kind : autoDismissers()) {
        std::unique_ptr<QDialog> popup = kind.make();
        popup->move(kind.place);
        popup->show();
        EXPECT_EQ(popup->pos(), origin + kind.place) << kind.className;
        // Showing again does not move it further.
        popup->hide();
        popup->show();
        EXPECT_EQ(popup->pos(), origin + kind.place) << kind.className;
    }
    MsgDialog box;
    box.show();
    // Never moved, so it is centred: with a host of 1024 by 600, (1024 - 500) / 2 is 262 and (600
    // - 250) / 2 is 175.
    EXPECT_EQ(box.geometry(), QRect(origin + QPoint(262, 175), QSize(500, 250)));
    UploadDlg busy; // shown without a job: it closes by itself
    busy.show();
    EXPECT_EQ(busy.pos(), origin + QPoint(262, 175));
    versiondlg service;
    service.show();
    // Odd sizes leave half a pixel, which integer arithmetic drops: (1024 - 625) / 2 is 199.5 and
    // becomes 199, and (600 - 175) / 2 is 212.5 and becomes 212.
    EXPECT_EQ(service.geometry(), QRect(origin + QPoint(199, 212), QSize(625, 175)));
}

TEST_F(Popups, RoundedCornersShowTheMainWindowBeneath)
{
    popuptest::HostWindow host(QPoint(0, 0));
    // Gives the host a colour found nowhere on the card. It has to be set before the popups are
    // shown, as the underlay is taken at that moment and does not follow later changes.
    host.widget()
        ->findChild<QPushButton*>(QStringLiteral("hostButton"))
        ->setStyleSheet(QStringLiteral("background-color: rgb(200, 30, 30); border: none;"));
    const QColor hostColour(200, 30, 30);
    const QColor card(48, 48, 48);

    MsgDialog box;
    box.Init(QStringLiteral("Error"), QStringLiteral("m"), QString(), QStringLiteral("OK"),
             QString());
    box.show();
    QImage picture = box.grab().toImage();
    // The first two points lie one pixel in from opposite corners of the 500 by 250 box, outside
    // the curve, where the underlay must show. The third lies on the card itself.
    EXPECT_EQ(picture.pixelColor(1, 1), hostColour);
    EXPECT_EQ(picture.pixelColor(498, 248), hostColour);
    EXPECT_EQ(picture.pixelColor(250, 100), card);

    TimeDlg time; // its top-right corner is square
    time.move(175, 344);
    time.show();
    picture = time.grab().toImage();
    EXPECT_EQ(picture.pixelColor(1, 1), hostColour);
    EXPECT_EQ(picture.pixelColor(648, 1), card);
    EXPECT_EQ(picture.pixelColor(648, 136), hostColour);

    versiondlg service; // square and opaque
    EXPECT_FALSE(service.testAttribute(Qt::WA_TranslucentBackground));
}

// --- busy dialog ---------------------------------------------------------------------

TEST_F(Popups, BusyDialogRunsEachJobOnceAfterItIsPaintedAndStoresItsResult)
{
    // What a job finds while it runs. It is recorded from within the service, because after exec()
    // the dialog has been painted in any case and the order could no longer be told.
    struct Seen {
        int calls = 0;
        bool painted = false;
        QString label;
    };
    Seen seen;
    UploadDlg* current = nullptr;
    int paints = 0;
    // Sits on the application and so sees the events of every object; the comparison with the
    // target leaves out paints of the dialog's children.
    struct PaintCounter : QObject {
        int* paints;
        QObject* target;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (o == target && e->type() == QEvent::Paint) {
                ++*paints;
            }
            return false;
        }
    };
    // Shared by all the services, so one call in total also proves that no other service ran. It
    // reads the label through `current`, which therefore has to point to the live dialog before
    // exec().
    auto record = [&] {
        ++seen.calls;
        seen.painted = paints > 0;
        seen.label = current->findChild<QLabel*>(QStringLiteral("label"))->text();
    };
    DialogServices& services = DialogServices::current();
    services.uploadVideo = [&] {
        record();
        return true;
    };
    services.downloadFirmware = [&] {
        record();
        return true;
    };
    services.printTestPage = [&] {
        record();
        return QStringLiteral("OK");
    };
    services.printResult = [&] {
        record();
        return QStringLiteral("Printer offline");
    };
    services.checkVersion = [&] {
        record();
        return 1;
    };
    services.sendReport = [&] {
        record();
        return QStringLiteral("OK");
    };
    services.sendVideoReport = [&] {
        record();
        return QStringLiteral("550 refused");
    };

    // A job and the results it must leave. The type a service returns decides where its answer
    // goes: a bool to bResult, a number to nVersionResult and a text to strReply, while the other
    // two keep their initial false, -1 or empty text.
    struct Row {
        UploadJob job;
        const char* label;
        bool bResult;
        int nVersionResult;
        const char* reply;
    };
    const Row rows[] = {
        {UploadJob::UploadVideo, "Data is processing, Please wait...", true, -1, ""},
        {UploadJob::DownloadFirmware, "File is downloading, Please wait...", true, -1, ""},
        {UploadJob::PrintTestPage, "It is printing, Please wait...", false, -1, "OK"},
        {UploadJob::PrintResult, "It is printing, Please wait...", false, -1, "Printer offline"},
        {UploadJob::CheckVersion, "Version checking, Please wait...", false, 1, ""},
        {UploadJob::SendReport, "Sending Result, Please wait...", false, -1, "OK"},
        {UploadJob::SendVideoReport, "Mail is Sending, Please wait...", false, -1, "550 refused"},
    };
    for (const Row& row : rows) {
        // Both are cleared for each row; a paint counted for the dialog before would otherwise
        // make this one look painted.
        seen = Seen();
        paints = 0;
        UploadDlg busy;
        current = &busy;
        PaintCounter counter;
        counter.paints = &paints;
        counter.target = &busy;
        qApp->installEventFilter(&counter);
        busy.nJob = static_cast<int>(row.job);
        busy.exec();
        // Taken off before the checks, so that the counter stops watching before it and the dialog
        // go out of scope.
        qApp->removeEventFilter(&counter);
        EXPECT_EQ(seen.calls, 1) << row.label;
        EXPECT_TRUE(seen.painted) << row.label;
        EXPECT_EQ(seen.label, QString::fromLatin1(row.label));
        EXPECT_EQ(busy.bResult, row.bResult) << row.label;
        EXPECT_EQ(busy.nVersionResult, row.nVersionResult) << row.label;
        EXPECT_EQ(busy.strReply, QString::fromLatin1(row.reply)) << row.label;
    }
}

TEST_F(Popups, BusyDialogRunsItsJobWithoutAnyActivation)
{
    // Swallows both activation events for every object, as on a platform where the dialog never
    // becomes the active window. The job has to be started by something else.
    struct NoActivation : QObject {
        bool eventFilter(QObject*, QEvent* e) override
        {
            return e->type() == QEvent::WindowActivate || e->type() == QEvent::ActivationChange;
        }
    };
    int calls = 0;
    DialogServices::current().uploadVideo = [&] {
        ++calls;
        return true;
    };
    UploadDlg busy;
    NoActivation blocker; // installed after the dialog's own filter, so it sees events first
    qApp->installEventFilter(&blocker);
    busy.nJob = static_cast<int>(UploadJob::UploadVideo);
    busy.exec();
    qApp->removeEventFilter(&blocker);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(busy.bResult);
}

TEST_F(Popups, BusyDialogNeverPaintedStillRunsItsJobOnce)
{
    // A window system that never exposes the dialog: no paint reaches it.
    struct NoPaint : QObject {
        QObject* target = nullptr;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            return o == target && e->type() == QEvent::Paint;
        }
    };
    int calls = 0;
    DialogServices::current().sendReport = [&] {
        ++calls;
        return QStringLiteral("OK");
    };
    UploadDlg busy;
    NoPaint blocker;
    blocker.target = &busy;
    qApp->installEventFilter(&blocker);
    busy.nJob = static_cast<int>(UploadJob::SendReport);
    // Fail rather than hang when nothing starts the job.
    QTimer guard;
    guard.setSingleShot(true);
    // If the guard has to close the dialog, exec() returns with calls still 0 and the checks below
    // fail.
    QObject::connect(&guard, &QTimer::timeout, &busy, &QDialog::close);
    guard.start(10000);
    busy.exec();
    qApp->removeEventFilter(&blocker);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(busy.strReply, QStringLiteral("OK"));
}

TEST_F(Popups, BusyDialogJobServingEventsRunsOnceWhileTheFigureRises)
{
    int calls = 0;
    UploadDlg busy;
    // Bound after the dialog is made because the service reaches into it. Activation and repaint
    // are both provoked while the job is still running; had either started it anew, calls would be
    // 2.
    DialogServices::current().checkVersion = [&] {
        ++calls;
        // Like an HTTP request: a local event loop until the answer, during
        // which the dialog repaints and may be activated again.
        auto* figure = busy.findChild<QLabel*>(QStringLiteral("labelTimer"));
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&busy, &activate);
        busy.update();
        // Waiting serves events, so the figure can reach 1% only if the dialog's timer goes on
        // ticking during the job.
        EXPECT_TRUE(QTest::qWaitFor([&] { return figure->text() == QStringLiteral("1%"); }, 10000));
        // Differs from the initial -1, so the check after exec() shows that the answer was stored.
        return 0;
    };
    busy.nJob = static_cast<int>(UploadJob::CheckVersion);
    busy.exec();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(busy.nVersionResult, 0);
}

TEST_F(Popups, BusyDialogWithoutAJobClosesWithItsInitialResults)
{
    int calls = 0;
    // Bound so that a job started by mistake would be noticed; the number set below belongs to no
    // job.
    DialogServices::current().uploadVideo = [&] {
        ++calls;
        return true;
    };
    UploadDlg busy;
    busy.nJob = 2;
    busy.exec();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(busy.bResult);
    EXPECT_TRUE(busy.strReply.isEmpty());
    EXPECT_EQ(busy.nVersionResult, -1);
    // The label keeps the text of the form, as no job has replaced it.
    EXPECT_EQ(busy.findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("Title"));
}

TEST_F(Popups, BusyFigureStopsAtNinetyPercent)
{
    UploadDlg busy;
    auto* figure = busy.findChild<QLabel*>(QStringLiteral("labelTimer"));
    EXPECT_EQ(figure->text(), QStringLiteral("0%"));
    // Calls the slot directly, so the test need not wait for real seconds to pass.
    busy.on_timer();
    EXPECT_EQ(figure->text(), QStringLiteral("1%"));
    // Together with the call above this makes 100 ticks. The figure rises by one per tick up to
    // 90, and the last ten ticks change nothing.
    for (int second = 2; second <= 100; ++second) {
        busy.on_timer();
    }
    EXPECT_EQ(figure->text(), QStringLiteral("90%"));
    EXPECT_EQ(busy.findChild<QProgressBar*>(QStringLiteral("progressBar"))->value(), 90);
}

// --- service dialog ----------------------------------------------------------------------

class ServiceDialog : public Popups {
protected:
    void SetUp() override
    {
        // Has to come first, as it empties the services that are bound below.
        Popups::SetUp();
        DialogServices& s = DialogServices::current();
        s.versionList = [] {
            // Each line holds a file name, a tab and a label. Two lines share the label 2.7.0, to
            // test which one is taken, and the last has three fields and must not be listed.
            return QStringLiteral("v270.txt\t2.7.0\nv271.txt\t2.7.1\nold.txt\t2.7.0\na\tb\tc\n");
        };
        s.checkVersionOf = [this](const QString& key) {
            checkedKeys << key;
            return checkResult;
        };
        s.downloadFirmware = [this] {
            ++downloads;
            return downloadResult;
        };
        s.deleteSettings = [this] { ++deletions; };
        s.reboot = [this] { ++reboots; };
    }

    // Chooses `label`, presses OK and answers the boxes that follow.
    void switchTo(versiondlg& dialog, const QString& label)
    {
        auto* combo = child<QComboBox>(&dialog, "comboVersion");
        // findText returns the first match, so 2.7.0 selects entry 0, which stands for v270.txt,
        // and never the later line with the same label.
        combo->setCurrentIndex(combo->findText(label));
        tapButton(&dialog, "buttonOK");
    }

    // Registers the reply to one message box. It must be called before switchTo(), once per box
    // and in the order in which they appear, because the tap on OK runs through the boxes before
    // it returns.
    void answer(const char* expectedTitle, const char* button)
    {
        // Captured by value, since the step runs after answer() has returned; the copied pointers
        // refer to literals, which stay valid.
        whenShown("MsgDialog", [=](QWidget* w) {
            // These boxes have a title and no message, so the title stands in labelTitleMsg.
            EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("labelTitleMsg"))->text(),
                      QString::fromLatin1(expectedTitle));
            tapButton(w, button);
        });
    }

    QStringList checkedKeys;
    int checkResult = 1;
    bool downloadResult = true;
    int downloads = 0;
    int deletions = 0;
    int reboots = 0;
};

TEST_F(ServiceDialog, ListsTheTwoFieldLines)
{
    versiondlg dialog;
    auto* combo = child<QComboBox>(&dialog, "comboVersion");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("2.7.0"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("2.7.1"));
    EXPECT_EQ(combo->itemText(2), QStringLiteral("2.7.0"));
}

TEST_F(ServiceDialog, ASuccessfulSwitchDeletesTheSettingsAndReboots)
{
    versiondlg dialog;
    dialog.show();
    answer("Switch to 2.7.0", "buttonLeft1");
    answer("System Switch Success!", "buttonMiddle1");
    switchTo(dialog, QStringLiteral("2.7.0"));
    EXPECT_EQ(checkedKeys, QStringList{QStringLiteral("v270.txt")}); // the first of the two
    // Beyond the one key checked, each of the following steps has to happen exactly once: a second
    // deletion or reboot would fail as well as a missing one.
    EXPECT_EQ(downloads, 1);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(reboots, 1);
}

// Three switches that must not go through, tried on one dialog: a failed check, a refusal by the
// user and a failed download. The counters are not reset in between, so the single download at the
// end belongs to the third try.
TEST_F(ServiceDialog, FailuresAndRefusalKeepTheSettings)
{
    versiondlg dialog;
    dialog.show();
    checkResult = -1;
    answer("Version Check Failed!", "buttonMiddle1");
    switchTo(dialog, QStringLiteral("2.7.1"));
    EXPECT_EQ(downloads, 0);

    // A check result of 0 still leads to the question, as 1 does in the test before; here the
    // user's "No" ends the switch.
    checkResult = 0;
    answer("Switch to 2.7.1", "buttonRight1");
    switchTo(dialog, QStringLiteral("2.7.1"));
    EXPECT_EQ(downloads, 0);

    downloadResult = false;
    answer("Switch to 2.7.1", "buttonLeft1");
    answer("System Switch Failed!", "buttonMiddle1");
    switchTo(dialog, QStringLiteral("2.7.1"));
    EXPECT_EQ(downloads, 1);
    // The settings may be deleted only after a download that succeeded; otherwise the device would
    // lose them without getting the other version.
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(reboots, 0);
    // A failure leaves the dialog open for another try, and Cancel then closes it.
    EXPECT_TRUE(dialog.isVisible());
    tapButton(&dialog, "buttonCancel");
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ServiceDialog, TheServiceCodeOpensItOnlyWhenSet)
{
    DialogServices::current().serviceCode = [] { return QString(); };
    // With no code set, an empty entry must not match, although the two texts are equal.
    EXPECT_FALSE(versiondlg::isServiceCode(QString()));
    DialogServices::current().serviceCode = [] { return QStringLiteral("5aG3"); };
    EXPECT_TRUE(versiondlg::isServiceCode(QStringLiteral("5aG3")));
    // Differs from the code in the case of one letter, so the comparison has to be exact.
    EXPECT_FALSE(versiondlg::isServiceCode(QStringLiteral("5ag3")));
}

} // namespace

namespace {

// --- fit of the texts at the program's DPI ---------------------------------------------

// The texts of a popup's labels and buttons that are wider or taller than
// the widget that shows them.
QStringList misfits(QWidget* popup)
{
    QStringList found;
    // Polishing applies the style sheet's fonts. The popup is never shown here, so without it the
    // metrics could be those of the default font.
    popup->ensurePolished();
    const auto widgets = popup->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            text = button->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
        }
        // Widgets without a text of their own, and those laid out with no area, have nothing to
        // measure.
        if (text.isEmpty() || w->width() == 0 || w->height() == 0) {
            continue;
        }
        w->ensurePolished();
        // Width as laid out; height as inked for one line (the line spacing
        // may exceed a tight box without cutting a glyph).
        QRect needed = w->fontMetrics().boundingRect(QRect(0, 0, 10000, 10000), 0, text);
        if (!text.contains(QLatin1Char('\n'))) {
            needed.setHeight(w->fontMetrics().tightBoundingRect(text).height());
        }
        // contentsRect() leaves out frame and margins, which the text cannot use.
        if (needed.width() > w->contentsRect().width() ||
            needed.height() > w->contentsRect().height()) {
            found << QStringLiteral("%1 \"%2\" needs %3x%4 in %5x%6")
                         .arg(w->objectName(), text)
                         .arg(needed.width())
                         .arg(needed.height())
                         .arg(w->contentsRect().width())
                         .arg(w->contentsRect().height());
        }
    }
    return found;
}

TEST_F(Popups, FixedTextsFitTheirWidgets)
{
    QStringList all;
    auto check = [&](QWidget* popup) { all << misfits(popup); };
    KeypadDlg keypad;
    // The taps add up: as opened in lowercase, then uppercase, then digits, then the further
    // symbol page, so the captions of all four are measured.
    for (const char* modeKey : {"", "buttonShift", "buttonNumber", "buttonShift"}) {
        if (*modeKey != '\0') {
            tapButton(&keypad, modeKey);
        }
        check(&keypad);
    }
    NumKeypadDlg numKeypad;
    check(&numKeypad);
    MailDlg mail;
    check(&mail);
    WifiPwdDlg pwd;
    check(&pwd);
    TimeDlg time;
    check(&time);
    ZoneDlg zone;
    check(&zone);
    versiondlg service;
    check(&service);
    for (int job : {0, 1, 4, 6, 7, 9}) {
        UploadDlg busy;
        // The label is set by hand, so the texts can be measured without running a job.
        busy.findChild<QLabel*>(QStringLiteral("label"))->setText(uploadJobLabel(job));
        check(&busy);
    }
    // Texts the callers give the message box.
    MsgDialog box;
    box.Init(QStringLiteral("Version List File Download Failed!"), QString(), QString(),
             QStringLiteral("OK"), QString());
    check(&box);
    // Two lines of message, so here the full height of both counts and not just the inked height
    // of one.
    box.Init(QStringLiteral("Error"),
             QStringLiteral("Please lower the ambient \nbrightness to below 20"),
             QStringLiteral("Yes"), QString(), QStringLiteral("No"));
    check(&box);
    // A misfit that shows in several keyboard modes is reported once. All are collected before the
    // check, so one run names every text that does not fit.
    all.removeDuplicates();
    EXPECT_TRUE(all.isEmpty()) << all.join(QLatin1Char('\n')).toStdString();
}

} // namespace
