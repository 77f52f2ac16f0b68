// One screener in this process, driven by touches on the real main window:
// its worker threads record from the simulated camera, the upload, print
// and mail go to the loopback stand-ins, and the clock is set over SNTP.
// The tests build on each other and run in the order written.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <ostream>

#include "core/camcfg.h"
#include "core/capturestate.h"
#include "core/gdata.h"
#include "mainwindow/maindialog.h"
#include "screeningrig.h"

// Readable failure messages for texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Upper limit in milliseconds for a screening to end, be it with the result page or with an error
// box. The waits poll a condition, so a quick screening does not spend the whole minute.
constexpr int kScreeningMs = 60000;

using rig::aimed;
using rig::onCameraPage;
using rig::visible;

// The history file as records, one per line. Empty parts are skipped so that the newline ending
// the last record does not count as one more; the tests rely on this when they compare sizes
// before and after a screening.
QStringList historyLines()
{
    return rig::readBoardText(QStringLiteral("/app/CAMCFG/result.txt"))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Reads the shown text of a widget by trying label, line edit and button in turn, since the lookup
// is by type as well as by name. A name that matches none of them gives an empty string, the same
// as a widget with no text.
QString text(const char* name)
{
    if (auto* l = rig::widget<QLabel>(name)) {
        return l->text();
    }
    if (auto* e = rig::widget<QLineEdit>(name)) {
        return e->text();
    }
    if (auto* b = rig::widget<QAbstractButton>(name)) {
        return b->text();
    }
    return {};
}

// The pages are nested, so all three stacks have to agree. The outer stack alone is not enough:
// the main page and the settings also show with stackedWidgetBase at 1.
bool onResultPage()
{
    return rig::pageIndex("stackedWidgetBase") == 1 && rig::pageIndex("stackedWidgetMain") == 0 &&
           rig::pageIndex("stackedWidgetWithMenu") == 1;
}

// Expects one message box and answers it with its wide OK button.
void expectBox(QString* seen)
{
    // Registered before the action that opens the box. The handler writes through the caller's
    // pointer, so the string has to outlive the box.
    rig::expectPopup("MsgDialog", [seen](QWidget* box) {
        *seen = rig::msgText(box);
        rig::pressMsgButton(box, "buttonMiddle1");
        return true;
    });
}

// The report mail: the wait note is shown first; the box that follows says
// how it went.
void expectMailOutcome(QString* seen)
{
    rig::expectPopup("MsgDialog", [seen](QWidget* box) {
        const QString t = rig::msgText(box);
        if (t.contains(QLatin1String("please wait"))) {
            // False leaves the expectation open, so the same handler is tried again on the box
            // that follows the wait note.
            return false;
        }
        *seen = t;
        rig::pressMsgButton(box, "buttonMiddle1");
        return true;
    });
}

// Waits for a finished screening and answers the report mail's box.
bool awaitResultAndMail(QString* mailOutcome)
{
    // The expectation has to be in place before the wait for the result page, because the mail
    // starts without a further touch and its box may come up as soon as the result is shown.
    expectMailOutcome(mailOutcome);
    const bool shown = rig::waitFor(onResultPage, kScreeningMs);
    // A timeout here is not returned. It leaves the outcome empty, and the caller's comparison
    // with the expected text then fails.
    rig::waitFor([mailOutcome] { return !mailOutcome->isEmpty(); }, 30000);
    return shown;
}

TEST(Screening, SplashGivesWayToTheMainPage)
{
    ASSERT_TRUE(rig::waitFor([] { return rig::pageIndex("stackedWidgetBase") == 1; }));
    EXPECT_EQ(text("labelVersion"), g_pData->m_strVersion);
    EXPECT_EQ(text("editName"), QStringLiteral("Please enter your name"));
}

// Runs before a name is entered: the prompt in the name field must count as no name, and the
// refusal must leave the outer stack on page 1 instead of opening the camera.
TEST(Screening, UntouchedFormIsRefused)
{
    QString seen;
    expectBox(&seen);
    rig::tap("buttonCamera");
    EXPECT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(seen, QStringLiteral("Error|User Name cannot be empry!"));
    EXPECT_EQ(rig::pageIndex("stackedWidgetBase"), 1);
}

TEST(Screening, NameSexAndBirthdayByTouch)
{
    // The handler types while the keypad is up, so it is set before the tap that opens the keypad.
    rig::expectPopup("KeypadDlg", [](QWidget* keypad) {
        rig::typeOnKeypad(keypad, QStringLiteral("Mia Jones"));
        return true;
    });
    rig::tap("editName");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(text("editName"), QStringLiteral("Mia Jones"));

    rig::tap("buttonFemale");
    EXPECT_FALSE(g_pData->m_bMale);

    rig::expectPopup("NumKeypadDlg", [](QWidget* keypad) {
        rig::typeOnNumKeypad(keypad, QStringLiteral("20190315"));
        return true;
    });
    rig::tap("editDate");
    ASSERT_TRUE(rig::allPopupsSeen());
    // Eight digits go in without separators and come out as year, month and day: 20190315 is shown
    // as 2019-03-15 and stored as the matching QDate.
    EXPECT_EQ(text("editDate"), QStringLiteral("2019-03-15"));
    EXPECT_EQ(g_pData->m_dateBirthday, QDate(2019, 3, 15));
}

TEST(Screening, PassFromAimingThroughUploadToMail)
{
    ASSERT_TRUE(rig::waitFor([] { return g_pData->m_bTimeSynced.load(); }, 30000))
        << "the clock was never set over SNTP";
    // A power cut left an earlier child's record and zero bytes behind it;
    // the report mail is still of this screening's child.
    {
        QFile old(rig::boardFile(QStringLiteral("/app/CAMCFG/result.txt")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("Old Kid,Male,2015-01-01|2023-01-01 10:00,1,1,1,1,1,1,60,Pass\n" +
                  QByteArray(4096, '\0'));
    }
    // Counted after the history file was overwritten above, so that the comparison below sees just
    // what this screening adds.
    const int historyBefore = historyLines().size();
    const int mailsBefore = rig::mailMessages().size();

    rig::tap("buttonCamera");
    ASSERT_TRUE(onCameraPage());
    EXPECT_EQ(text("labelNameValue"), QStringLiteral("Mia Jones"));
    EXPECT_EQ(rig::captureState(), CaptureState::Aiming);
    // The board's child is well aimed in a dark room: every guide shows.
    ASSERT_TRUE(rig::waitFor(aimed));
    EXPECT_TRUE(visible("labelDistanceValue"));
    EXPECT_FALSE(visible("labelDistanceValueRed"));
    // A label without a picture has a null pixmap of width 0, so a width of 880 shows that a
    // preview frame has reached the page.
    ASSERT_TRUE(
        rig::waitFor([] { return rig::widget<QLabel>("labelPhoto")->pixmap().width() == 880; }));

    QString mail;
    rig::tap("buttonPhoto");
    EXPECT_EQ(rig::captureState(), CaptureState::Recording);
    // The button is disabled while recording, so a second touch cannot start another one.
    EXPECT_FALSE(rig::widget<QWidget>("buttonPhoto")->isEnabled());
    EXPECT_TRUE(visible("labelNameCameraClock"));
    ASSERT_TRUE(awaitResultAndMail(&mail));

    EXPECT_TRUE(visible("labelResultPass"));
    EXPECT_FALSE(visible("labelResultRefer"));
    EXPECT_EQ(text("labelUserName"), QStringLiteral("Mia Jones"));
    EXPECT_EQ(rig::captureState(), CaptureState::Idle);
    // An absolute count, unlike the history and the mails: no earlier test gets as far as an
    // upload. A screening added before this test would break it.
    EXPECT_EQ(rig::analysisRecords().size(), 1);

    const QStringList history = historyLines();
    ASSERT_EQ(history.size(), historyBefore + 1);
    // Name, sex and birthday come before the bar, the measurement after it. The last line has to
    // start with the name itself, so zero bytes left in front of the new record would fail here.
    EXPECT_TRUE(history.last().startsWith(QStringLiteral("Mia Jones,Female,2019-03-15|")))
        << qPrintable(history.last());
    EXPECT_TRUE(history.last().endsWith(QStringLiteral(",Pass"))) << qPrintable(history.last());

    EXPECT_EQ(mail, QStringLiteral("Message|The pupil image has been sent to your email."));
    const QStringList mails = rig::mailMessages();
    // The subject and the file name carry the name without its space, MiaJones, while the table in
    // the body keeps Mia Jones.
    ASSERT_EQ(mails.size(), mailsBefore + 1);
    EXPECT_TRUE(
        mails.last().contains(QStringLiteral("Eye Test Report of MiaJones/Female/2019-03-15")));
    EXPECT_TRUE(mails.last().contains(QStringLiteral("school.nurse@rig.test")));
    EXPECT_TRUE(mails.last().contains(
        QStringLiteral("<td>Mia Jones</td><td>Female</td><td>2019-03-15</td>")));
    EXPECT_TRUE(mails.last().contains(QStringLiteral("<td>Pass</td></tr></table>")));
    EXPECT_TRUE(mails.last().contains(QStringLiteral("filename=\"MiaJones_Female_2019-03-15_")));
    EXPECT_FALSE(mails.last().contains(QStringLiteral("Old Kid")));
}

TEST(Screening, PrintoutCarriesTheShownResult)
{
    // Relies on the previous test having left its result on the screen.
    ASSERT_TRUE(onResultPage());
    const int before = rig::printRecords().size();
    rig::tap("buttonPrintResult");
    ASSERT_TRUE(rig::waitFor([before] { return rig::printRecords().size() == before + 1; }));
    EXPECT_TRUE(rig::printRecords().last().contains(QStringLiteral("Mia Jones")))
        << qPrintable(rig::printRecords().last());
}

TEST(Screening, ReferWithAutomaticStartFromTheResultPage)
{
    ASSERT_TRUE(onResultPage());
    // A strongly far-sighted right eye.
    rig::writeSteering(QStringLiteral("analysis_reply"),
                       "result,5.50,-0.50,3.00,-0.25,58.5,90,180");
    // Set before the camera opens, and buttonPhoto is not tapped in this test: the recording has
    // to start by itself once the child is aimed.
    g_pData->m_bAutoStart = true;
    const int historyBefore = historyLines().size();

    QString mail;
    expectMailOutcome(&mail);
    // The camera opens for the child shown, without the form's checks.
    rig::tap("buttonCamera");
    ASSERT_TRUE(onCameraPage());
    EXPECT_EQ(text("buttonFocusAuto"), QStringLiteral("AUTO  ON"));
    ASSERT_TRUE(rig::waitFor([] { return rig::captureState() == CaptureState::Recording; }, 15000));
    ASSERT_TRUE(rig::waitFor(onResultPage, kScreeningMs));
    // The handler holds a pointer to the local string, so the test waits for the box before it
    // ends.
    rig::waitFor([&mail] { return !mail.isEmpty(); }, 30000);
    // Back to manual start, because later tests expect the camera page to stay in Aiming until
    // buttonPhoto is tapped.
    g_pData->m_bAutoStart = false;
    rig::removeSteering(QStringLiteral("analysis_reply"));

    EXPECT_TRUE(visible("labelResultRefer"));
    EXPECT_FALSE(visible("labelResultPass"));
    EXPECT_EQ(text("labelSPHR"), QStringLiteral("5.50"));
    const QStringList history = historyLines();
    ASSERT_EQ(history.size(), historyBefore + 1);
    EXPECT_TRUE(history.last().startsWith(QStringLiteral("Mia Jones,Female,2019-03-15|")));
    EXPECT_TRUE(history.last().endsWith(QStringLiteral(",Refer"))) << qPrintable(history.last());
}

// A re-test begun elsewhere (the history page sets GData's subject and opens
// the camera) and abandoned must not lend its child to the result shown.
TEST(Screening, AbandonedRetestLeavesTheShownResultAlone)
{
    ASSERT_TRUE(onResultPage());
    // A name that looks like mark-up is shown as it was typed.
    g_pData->m_strUserName = QStringLiteral("<b>Otto</b> Other");
    // Sex and birthday differ from the shown child's as well as the name, so a mix-up of the two
    // records can be told apart.
    g_pData->m_bMale = true;
    g_pData->m_dateBirthday = QDate(2015, 1, 2);
    // The same steps as opening the camera from another page: the device first, then outer page 3,
    // then the page's own set-up, which fills the name label from GData.
    ASSERT_EQ(g_pData->V4l2DeviceOpen(), 1);
    rig::widget<QStackedWidget>("stackedWidgetBase")->setCurrentIndex(3);
    static_cast<MainDialog*>(rig::window())->pageCameraInit();
    EXPECT_EQ(text("labelNameValue"), QStringLiteral("<b>Otto</b> Other"));
    EXPECT_EQ(rig::widget<QLabel>("labelNameValue")->textFormat(), Qt::PlainText);
    rig::tap("buttonCameraReturn");
    ASSERT_TRUE(onResultPage());

    const int prints = rig::printRecords().size();
    rig::tap("buttonPrintResult");
    ASSERT_TRUE(rig::waitFor([prints] { return rig::printRecords().size() == prints + 1; }));
    EXPECT_TRUE(rig::printRecords().last().contains(QStringLiteral("Mia Jones")));
    EXPECT_FALSE(rig::printRecords().last().contains(QStringLiteral("Otto")));

    // The mail is counted directly after the tap, with no wait between: the exchange has to be
    // over once its outcome box has been answered.
    const int mails = rig::mailMessages().size();
    QString outcome;
    expectMailOutcome(&outcome);
    rig::tap("buttonMailResult");
    ASSERT_TRUE(rig::allPopupsSeen());
    ASSERT_EQ(rig::mailMessages().size(), mails + 1);
    EXPECT_TRUE(rig::mailMessages().last().contains(QStringLiteral("MiaJones/Female/2019-03-15")));

    // A new recording from this page is again of the child shown.
    rig::tap("buttonCamera");
    // GData still held Otto from the retest, so opening the camera from the result page must put
    // the shown child back.
    EXPECT_EQ(text("labelNameValue"), QStringLiteral("Mia Jones"));
    rig::tap("buttonCameraReturn");
}

// An analysis reply that starts with error is shown in the box as it came, behind the title:
// Error|error,no pupils found. The camera page stays open for another try, and the next test
// starts from there.
TEST(Screening, FailedUploadReturnsToAimingAndStoresNothing)
{
    ASSERT_TRUE(onResultPage());
    rig::writeSteering(QStringLiteral("analysis_reply"), "error,no pupils found");
    const int historyBefore = historyLines().size();

    rig::tap("buttonCamera");
    ASSERT_TRUE(onCameraPage());
    ASSERT_TRUE(rig::waitFor(aimed));
    QString seen;
    expectBox(&seen);
    rig::tap("buttonPhoto");
    ASSERT_TRUE(rig::waitFor([&seen] { return !seen.isEmpty(); }, kScreeningMs));
    rig::removeSteering(QStringLiteral("analysis_reply"));

    EXPECT_EQ(seen, QStringLiteral("Error|error,no pupils found"));
    EXPECT_TRUE(onCameraPage());
    EXPECT_EQ(rig::captureState(), CaptureState::Aiming);
    // buttonPhoto was disabled for the recording; after a failure the page has to be usable again
    // without being left and reopened.
    for (const char* b : {"buttonFocusAuto", "buttonFlash", "buttonPhoto", "buttonCameraReturn"}) {
        EXPECT_TRUE(rig::widget<QWidget>(b)->isEnabled()) << b;
    }
    EXPECT_EQ(historyLines().size(), historyBefore);
}

TEST(Screening, AimingLimitsTurnReadoutsRed)
{
    ASSERT_TRUE(onCameraPage());
    // The sensor reads millimetres; 1220 is 110 cm after the mounting offset.
    rig::writeSteering(QStringLiteral("distance_mm"), "1220");
    // Waits for the value itself, not only for the red read-out: readings
    // reach the page a tick or more after they change.
    ASSERT_TRUE(rig::waitFor([] {
        return visible("labelDistanceValueRed") && visible("labelLineDOF") &&
               text("labelDistanceValueRed") == QStringLiteral("110");
    })) << text("labelDistanceValueRed").toStdString();
    EXPECT_FALSE(visible("labelDistanceValue"));
    EXPECT_FALSE(visible("labelLineC1_2"));

    rig::removeSteering(QStringLiteral("distance_mm"));
    rig::writeSteering(QStringLiteral("pitch_deg"), "10");
    // The tilt filter ramps towards the new angle over several readings, and
    // the read-out turns red before it gets there.
    const QString tenDegrees = QString::fromUtf8("10\u00b0");
    // Also waits for the normal distance read-out, which shows that the steering removed above no
    // longer has an effect.
    ASSERT_TRUE(rig::waitFor([&tenDegrees] {
        return visible("labelPitchValueRed") && visible("labelDistanceValue") &&
               text("labelPitchValueRed") == tenDegrees;
    })) << text("labelPitchValueRed").toStdString();
    // The line's place follows the filtered tilt, so this exact rectangle holds only once the
    // read-out has settled at 10 degrees.
    EXPECT_EQ(rig::widget<QWidget>("labelLineDOF")->geometry(), QRect(400, 163, 75, 5));

    QString seen;
    expectBox(&seen);
    rig::tap("buttonPhoto");
    EXPECT_EQ(seen, QStringLiteral("Please move the cross sign \r\nto the center"));
    EXPECT_EQ(rig::captureState(), CaptureState::Aiming);
    rig::removeSteering(QStringLiteral("pitch_deg"));

    // A bright room: the read-out turns red and the LED cannot be switched on.
    rig::writeSteering(QStringLiteral("ambient"), "80");
    // The normal pitch read-out is part of the condition so that the tilt from the previous step
    // has died away before the brightness is judged.
    ASSERT_TRUE(rig::waitFor(
        [] { return visible("labelBrightnessValueRed") && visible("labelPitchValue"); }));
    QString bright;
    expectBox(&bright);
    rig::tap("buttonFlash");
    EXPECT_EQ(bright, QStringLiteral("Please lower the ambient \r\nbrightness to below 20"));
    EXPECT_FALSE(g_pData->m_bFlashOn);
    rig::removeSteering(QStringLiteral("ambient"));
    // The guide line comes back when no limit is exceeded, so the page is left in a normal aiming
    // state.
    ASSERT_TRUE(rig::waitFor([] { return visible("labelLineC1_2"); }));

    rig::tap("buttonCameraReturn");
    EXPECT_TRUE(onResultPage());
    EXPECT_EQ(rig::captureState(), CaptureState::Idle);

    // The failed attempt replaced the recording of the result shown: its
    // report no longer goes out with another video.
    const int mails = rig::mailMessages().size();
    QString refused;
    expectBox(&refused);
    rig::tap("buttonMailResult");
    EXPECT_EQ(refused, QStringLiteral("Video not found!"));
    EXPECT_EQ(rig::mailMessages().size(), mails);
}

TEST(Screening, ResultThatCannotBeStoredIsShownWithSaveFileErrorAndNotMailed)
{
    ASSERT_TRUE(onResultPage());
    const QString history = rig::boardFile(QStringLiteral("/app/CAMCFG/result.txt"));
    const QString kept = history + QStringLiteral(".kept");
    ASSERT_TRUE(QFile::rename(history, kept));
    // A directory under the file's name makes opening it for writing fail, while the real history
    // waits under the .kept name.
    ASSERT_TRUE(QDir().mkdir(history)); // the history file cannot be opened
    const int mails = rig::mailMessages().size();

    QString saveBox;
    expectBox(&saveBox);
    rig::tap("buttonCamera");
    ASSERT_TRUE(rig::waitFor(aimed));
    rig::tap("buttonPhoto");
    ASSERT_TRUE(rig::waitFor(onResultPage, kScreeningMs));
    ASSERT_TRUE(rig::waitFor([&saveBox] { return !saveBox.isEmpty(); }));
    EXPECT_EQ(saveBox, QStringLiteral("Save File Error"));
    EXPECT_TRUE(visible("labelResultPass"));

    // Neither the automatic report nor the mail button sends the record
    // that happens to be last.
    QString mailBox;
    expectBox(&mailBox);
    // Time for an automatic report to show itself. Its box would be caught by the expectation
    // already set, and the comparison below would then fail on the wrong text.
    QTest::qWait(1500);
    rig::tap("buttonMailResult");
    EXPECT_EQ(mailBox, QStringLiteral("Save File Error"));
    EXPECT_EQ(rig::mailMessages().size(), mails);

    // rmdir removes an empty directory only, so this also shows that nothing was written under the
    // name. It has to go before the history can be renamed back.
    ASSERT_TRUE(QDir().rmdir(history));
    ASSERT_TRUE(QFile::rename(kept, history));
}

TEST(Screening, PlaceholderAddressIsNoAddressAndKeysDoNotCloseTheWindow)
{
    ASSERT_TRUE(onResultPage());
    CamCfg* cfg = g_pData->m_pCamCfg;
    const QString address = cfg->email;
    // A non-empty text that still has to count as unset. The configuration is shared by the whole
    // process, so the real address is put back afterwards.
    cfg->email = QStringLiteral("Please Input Email");
    QString seen;
    expectBox(&seen);
    rig::tap("buttonMailResult");
    EXPECT_EQ(seen, QStringLiteral("Email Address not set!"));
    cfg->email = address;

    // Escape rejects a QDialog and Return presses its default button unless the class prevents it.
    // The keys go to the native window, so they take the usual path to the focused widget.
    QTest::keyClick(rig::window()->windowHandle(), Qt::Key_Escape);
    QTest::keyClick(rig::window()->windowHandle(), Qt::Key_Return);
    EXPECT_TRUE(rig::window()->isVisible());
    EXPECT_TRUE(onResultPage());
}

TEST(Screening, IdleBlanksTheScreenAndTheWakingTouchDoesNothingElse)
{
    ASSERT_TRUE(onResultPage());
    // A limit of -1 turns a timer off and 0 makes it due at once. Power-off is turned off first,
    // so that blanking is what happens here.
    g_pData->m_nShutdownMinutes = -1;
    g_pData->m_nScreenOffMinutes = 0;
    ASSERT_TRUE(rig::waitFor([] { return g_pData->m_nScreenOn == 0; }, 5000));
    EXPECT_TRUE(rig::boardEvents().contains(QStringLiteral("disp off")));
    // Without this the screen would be due to blank again between the two taps below.
    g_pData->m_nScreenOffMinutes = -1;

    rig::tap("buttonSetup");
    EXPECT_EQ(g_pData->m_nScreenOn, 1);
    EXPECT_TRUE(onResultPage()) << "the waking touch opened the settings";
    // The same button twice: the first touch is swallowed by waking the screen, the second opens
    // the settings.
    rig::tap("buttonSetup");
    EXPECT_EQ(rig::pageIndex("stackedWidgetMain"), 1);
    rig::tap("buttonSetupReturn");
}

TEST(Screening, WakingTouchOverAKeypadTypesNothing)
{
    rig::tap("buttonHome");
    ASSERT_EQ(text("editName"), QStringLiteral("Please enter your name"));
    rig::expectPopup("KeypadDlg", [](QWidget* keypad) {
        // Blanks the screen while the keypad is open. The tap on Q may only wake it: a Q that got
        // through would stand in front of Ann in the name checked at the end.
        g_pData->screenOff();
        rig::tap(keypad->findChild<QWidget*>(QStringLiteral("buttonQ")));
        EXPECT_EQ(g_pData->m_nScreenOn, 1);
        EXPECT_TRUE(keypad->isVisible()) << "the waking touch closed the keyboard";
        rig::typeOnKeypad(keypad, QStringLiteral("Ann"));
        return true;
    });
    rig::tap("editName");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(text("editName"), QStringLiteral("Ann"));
}

TEST(Screening, IdlePowerOffReachesOnlyTheBoard)
{
    g_pData->m_nShutdownMinutes = 0;
    const bool off =
        rig::waitFor([] { return rig::boardEvents().contains(QStringLiteral("poweroff")); }, 5000);
    // Turned off before the check, so the timer does not stay due for the tests that follow,
    // whatever the outcome.
    g_pData->m_nShutdownMinutes = -1;
    EXPECT_TRUE(off);
    EXPECT_EQ(g_pData->m_nScreenOn, 1) << "power-off is tested before blanking";
}

TEST(Screening, LowBatteryWarnsOnce)
{
    ASSERT_EQ(rig::pageIndex("stackedWidgetBase"), 1);
    const QString capacity = QStringLiteral("/sys/class/power_supply/battery/capacity");
    QFile f(rig::boardFile(capacity));
    // Each call replaces the whole content, as a fresh reading would. The shown charge is the
    // file's value plus 10.
    auto setCapacity = [&f](const char* value) {
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(value);
        f.close();
    };
    setCapacity("25\n"); // shown as 35: arms the warning
    // A fixed wait, since nothing on the page is polled for this: the high reading has to be
    // picked up before the low one replaces it, or the warning is not armed.
    QTest::qWait(1600);
    QString seen;
    expectBox(&seen);
    setCapacity("9\n"); // 19
    ASSERT_TRUE(rig::waitFor([&seen] { return !seen.isEmpty(); }, 5000));
    EXPECT_EQ(seen, QStringLiteral("Low Battery|20% battery remaining"));
    // Still low on the next refreshes: no second box.
    rig::expectPopup("MsgDialog", [](QWidget* box) {
        ADD_FAILURE() << "a second low-battery box";
        // The unwanted box is still answered, so that it does not stay open after the failure is
        // recorded.
        rig::pressMsgButton(box, "buttonMiddle1");
        return true;
    });
    QTest::qWait(3000);
    // The return value is dropped because here the popup that never came is the wanted outcome.
    rig::allPopupsSeen();
    setCapacity("87\n");
}

} // namespace

int main(int argc, char** argv)
{
    rig::runTests(argc, argv);
}
