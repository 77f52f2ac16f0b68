// The 200 ms tick goes on whatever is open over the window: the boxes the
// tick opens itself (an automatic start that cannot open the video file, the
// low-battery warning) and the busy dialog of an upload that takes its time.
// One screener in this process on the simulated board, against the loopback
// stand-ins; the tests run in the order written.
//
// Every check on an open box runs in the box's handler, which runs inside
// whatever event loop the box runs in: a box that stopped the tick makes
// these checks fail instead of leaving the test waiting for ever.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <ostream>

#include "core/capturestate.h"
#include "core/gdata.h"
#include "mainwindow/aimingrules.h"
#include "screeningrig.h"

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

constexpr int kScreeningMs = 60000;
constexpr int kNever = -1;

QList<QWidget*> openBoxes()
{
    QList<QWidget*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->inherits("MsgDialog")) {
            boxes << w;
        }
    }
    return boxes;
}

QString text(const char* name)
{
    if (auto* label = rig::widget<QLabel>(name)) {
        return label->text();
    }
    return rig::widget<QPushButton>(name)->text();
}

int eventCount(const QString& event)
{
    return static_cast<int>(rig::boardEvents().count(event));
}

void setCapacity(const char* percent)
{
    QFile f(rig::boardFile(QStringLiteral("/sys/class/power_supply/battery/capacity")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(percent);
}

void setIdleMinutes(int screenOff, int shutdown)
{
    g_pData->m_nScreenOffMinutes = screenOff;
    g_pData->m_nShutdownMinutes = shutdown;
}

// From the subject form to aiming, for a child typed into the form.
void openCameraForAChild()
{
    ASSERT_TRUE(rig::waitFor([] { return g_pData->m_bTimeSynced.load(); }, 30000))
        << "the clock was never set over SNTP";
    ASSERT_TRUE(rig::waitFor([] { return rig::pageIndex("stackedWidgetBase") == 1; }));
    rig::widget<QLineEdit>("editName")->setText(QStringLiteral("Lia Park"));
    rig::widget<QLineEdit>("editDate")->setText(QStringLiteral("2018-06-01"));
    rig::tap("buttonCamera");
    ASSERT_TRUE(rig::onCameraPage());
    ASSERT_TRUE(rig::waitFor(rig::aimed));
}

TEST(Tick, AutomaticStartThatCannotOpenTheVideoFileShowsOneBoxAndLetsTheOperatorOut)
{
    rig::writeSteering(QStringLiteral("faults"), "avi-open\n");
    openCameraForAChild();
    rig::tap("buttonFocusAuto");
    ASSERT_EQ(text("buttonFocusAuto"), QStringLiteral("AUTO  ON"));

    bool answered = false;
    rig::expectPopup("MsgDialog", [&answered](QWidget* box) {
        EXPECT_EQ(rig::msgText(box), QStringLiteral("Error|Vedio File Open Failed!"));
        EXPECT_EQ(rig::captureState(), CaptureState::Aiming);
        // The read-outs follow the sensor under the box, and aim held there
        // does not count towards the next start.
        rig::writeSteering(QStringLiteral("distance_mm"), "1100");
        EXPECT_TRUE(rig::waitFor([] { return text("labelDistanceValue") == "98"; }))
            << "the tick stopped under the box";
        EXPECT_EQ(g_pData->m_nAutoStartCount, 0);
        EXPECT_EQ(openBoxes().size(), 1);
        rig::pressMsgButton(box, "buttonMiddle1");
        answered = true;
        return true;
    });
    // Another box before the operator could act would be the trap: end it.
    rig::expectPopup("MsgDialog", [](QWidget* box) {
        ADD_FAILURE() << "a second box right after the first";
        g_pData->m_bAutoStart = false;
        rig::pressMsgButton(box, "buttonMiddle1");
        return true;
    });
    ASSERT_TRUE(rig::waitFor([&answered] { return answered; }, 20000));

    // The ready count starts again from nothing: AUTO and the return button
    // are within reach for the next two seconds of steady aim.
    EXPECT_TRUE(rig::waitFor([] {
        const int count = g_pData->m_nAutoStartCount;
        return count >= 1 && count <= aiming::kAutoStartTicks && openBoxes().isEmpty();
    }));
    rig::tap("buttonFocusAuto");
    EXPECT_EQ(text("buttonFocusAuto"), QStringLiteral("AUTO OFF"));
    rig::tap("buttonCameraReturn");
    EXPECT_EQ(rig::pageIndex("stackedWidgetBase"), 1);
    rig::allPopupsSeen();
    rig::removeSteering(QStringLiteral("faults"));
    rig::removeSteering(QStringLiteral("distance_mm"));
    EXPECT_TRUE(openBoxes().isEmpty());
}

TEST(Tick, UnansweredLowBatteryBoxLeavesTheStatusBarScreenOffAndPowerOffRunning)
{
    ASSERT_EQ(rig::pageIndex("stackedWidgetBase"), 1);
    setCapacity("25\n"); // shown as 35: arms the warning
    ASSERT_TRUE(rig::waitFor([] { return g_pData->m_nBatteryLevel == 1; }));

    const int poweroffs = eventCount(QStringLiteral("poweroff"));
    bool answered = false;
    rig::expectPopup("MsgDialog", [&answered, poweroffs](QWidget* box) {
        EXPECT_EQ(rig::msgText(box), QStringLiteral("Low Battery|20% battery remaining"));
        // The status bar refreshes; a warning armed and due again while the
        // first is unanswered stacks no second box on it.
        setCapacity("50\n");
        EXPECT_TRUE(rig::waitFor([] { return g_pData->m_nBatteryLevel == 3; }))
            << "the status bar stopped under the box";
        setCapacity("9\n");
        EXPECT_TRUE(rig::waitFor([] { return g_pData->m_nBatteryLevel == 0; }));
        EXPECT_EQ(openBoxes().size(), 1);

        setIdleMinutes(0, kNever);
        EXPECT_TRUE(rig::waitFor([] { return g_pData->m_nScreenOn == 0; }))
            << "the screen stayed lit under the box";
        setIdleMinutes(kNever, 0);
        EXPECT_TRUE(rig::waitFor([poweroffs] {
            return eventCount(QStringLiteral("poweroff")) > poweroffs;
        })) << "no power-off under the box";
        setIdleMinutes(kNever, kNever);

        g_pData->screenOn();
        rig::pressMsgButton(box, "buttonMiddle1");
        answered = true;
        return true;
    });
    setCapacity("9\n"); // 19
    EXPECT_TRUE(rig::waitFor([&answered] { return answered; }, 60000));
    EXPECT_TRUE(rig::allPopupsSeen());
    setIdleMinutes(kNever, kNever);
    g_pData->screenOn();
    setCapacity("87\n");
    EXPECT_TRUE(rig::waitFor([] { return openBoxes().isEmpty(); }));
}

TEST(Tick, UploadThatOutlastsThePowerOffTimeIsActivity)
{
    // The analysis answers after 3 s; the device's idle limits are set to
    // nothing once the busy dialog shows.
    rig::writeSteering(QStringLiteral("analysis_delay_s"), "3");
    openCameraForAChild();

    const int poweroffs = eventCount(QStringLiteral("poweroff"));
    const int screenOffs = eventCount(QStringLiteral("disp off"));
    bool jobEnded = false;
    int poweroffsDuringJob = -1;
    int screenOffsDuringJob = -1;
    rig::expectPopup("UploadDlg", [&](QWidget* dlg) {
        setIdleMinutes(0, 0);
        QObject::connect(dlg, &QObject::destroyed, [&] {
            poweroffsDuringJob = eventCount(QStringLiteral("poweroff")) - poweroffs;
            screenOffsDuringJob = eventCount(QStringLiteral("disp off")) - screenOffs;
            jobEnded = true;
        });
        return true;
    });
    // The report mail after the result: its last box is answered.
    bool mailAnswered = false;
    rig::expectPopup("MsgDialog", [&mailAnswered](QWidget* box) {
        if (rig::msgText(box).contains(QLatin1String("please wait"))) {
            return false;
        }
        rig::pressMsgButton(box, "buttonMiddle1");
        mailAnswered = true;
        return true;
    });

    rig::tap("buttonPhoto");
    ASSERT_TRUE(rig::waitFor([&jobEnded] { return jobEnded; }, kScreeningMs));
    EXPECT_EQ(poweroffsDuringJob, 0);
    EXPECT_EQ(screenOffsDuringJob, 0);

    // After the job the idle time runs again.
    EXPECT_TRUE(rig::waitFor(
        [poweroffs] { return eventCount(QStringLiteral("poweroff")) > poweroffs; }, 30000));
    setIdleMinutes(kNever, kNever);
    g_pData->screenOn();
    rig::removeSteering(QStringLiteral("analysis_delay_s"));
    EXPECT_TRUE(rig::waitFor([&mailAnswered] { return mailAnswered; }, 30000));
    EXPECT_TRUE(rig::allPopupsSeen());
}

} // namespace

int main(int argc, char** argv)
{
    rig::runTests(argc, argv);
}
