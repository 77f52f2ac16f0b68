// Renders the pages of a screening and the settings menu, with realistic
// content, into PNG files: the whole screener runs on the simulated board with its stand-in
// servers, as in the screening test, and the pages are reached by touch
// where a touch leads there.
//
//   mainwindow_screenshots OUTDIR

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <cstdio>
#include <cstdlib>

#include "core/capturestate.h"
#include "core/gdata.h"
#include "mainwindow/maindialog.h"
#include "screeningrig.h"
#include "screenshotfile.h"

namespace {

bool onResultPage()
{
    return rig::pageIndex("stackedWidgetBase") == 1 && rig::pageIndex("stackedWidgetWithMenu") == 1;
}

void answerBoxes()
{
    // Any message box during the run (the report mail's) is answered.
    for (int i = 0; i < 4; ++i) {
        rig::expectPopup("MsgDialog", [](QWidget* box) {
            if (rig::msgText(box).contains(QLatin1String("please wait"))) {
                return false;
            }
            rig::pressMsgButton(box, "buttonMiddle1");
            return true;
        });
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (!shots::openOutDir(argc, argv)) {
        return 2;
    }
    rig::start(argc, argv);
    // The splash has given way by now; show it once more for its picture.
    // Grabbed at once, before the next tick leaves it again.
    rig::widget<QStackedWidget>("stackedWidgetBase")->setCurrentIndex(0);
    shots::save("01-splash");
    rig::widget<QStackedWidget>("stackedWidgetBase")->setCurrentIndex(1);

    rig::waitFor([] { return rig::pageIndex("stackedWidgetBase") == 1; });
    rig::waitFor([] { return g_pData->m_bTimeSynced.load(); }, 30000);
    QTest::qWait(1500); // one status-bar refresh
    shots::save("02-subject-empty");

    rig::expectPopup("KeypadDlg", [](QWidget* keypad) {
        for (const char* key : {"buttonShift", "buttonL", "buttonShift", "buttonE", "buttonO"}) {
            rig::tap(keypad->findChild<QWidget*>(QString::fromLatin1(key)));
        }
        shots::save("03-keyboard", keypad);
        rig::typeOnKeypad(keypad, QString());
        return true;
    });
    rig::tap("editName");
    rig::tap("buttonMale");
    rig::expectPopup("NumKeypadDlg", [](QWidget* keypad) {
        for (const char* key : {"button2", "button0", "button1", "button8"}) {
            rig::tap(keypad->findChild<QWidget*>(QString::fromLatin1(key)));
        }
        shots::save("04-birthday-keypad", keypad);
        rig::typeOnNumKeypad(keypad, QStringLiteral("0704"));
        return true;
    });
    rig::tap("editDate");
    shots::save("05-subject-filled");

    rig::tap("buttonCamera");
    rig::waitFor([] { return rig::widget<QLabel>("labelPhoto")->pixmap().width() == 880; });
    QTest::qWait(600);
    shots::save("06-camera-ready");
    rig::writeSteering(QStringLiteral("distance_mm"), "1150");
    rig::writeSteering(QStringLiteral("pitch_deg"), "9");
    rig::writeSteering(QStringLiteral("ambient"), "60");
    QTest::qWait(3000); // the tilt filter settles
    shots::save("07-camera-not-ready");
    rig::removeSteering(QStringLiteral("distance_mm"));
    rig::removeSteering(QStringLiteral("pitch_deg"));
    rig::removeSteering(QStringLiteral("ambient"));
    QTest::qWait(1200);

    answerBoxes();
    rig::tap("buttonPhoto");
    QTest::qWait(1200);
    shots::save("08-camera-recording");
    rig::waitFor(onResultPage, 60000);
    QTest::qWait(300);
    shots::save("09-result-pass");
    QTest::qWait(3000);

    rig::writeSteering(QStringLiteral("analysis_reply"),
                       "result,5.50,-0.50,3.00,-0.25,58.5,90,180");
    answerBoxes();
    rig::tap("buttonCamera");
    QTest::qWait(800);
    rig::tap("buttonPhoto");
    rig::waitFor(
        [] { return g_pData->m_nCaptureState == static_cast<int>(CaptureState::Recording); });
    rig::waitFor(onResultPage, 60000);
    QTest::qWait(300);
    shots::save("10-result-refer");
    QTest::qWait(3000);
    rig::removeSteering(QStringLiteral("analysis_reply"));
    rig::allPopupsSeen();

    rig::tap("buttonSetup");
    shots::save("11-setup");
    // The history, settings, Wi-Fi and machine-ID pages, with their own
    // content, are rendered by the pages test into docs/screenshots/pages.

    rig::stop();
    std::fflush(nullptr);
    std::_Exit(0);
}
