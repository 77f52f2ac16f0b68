// The real main window when the recording file fails in the middle of a
// recording: the operator sees the error, the camera page stays up for the
// next try, nothing reaches the history or the analysis server, and the next
// recording gives a result as usual.
#include "screeningrig.h"

#include "core/capturestate.h"
#include "core/gdata.h"

#include <QFileInfo>
#include <QLabel>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kScreeningMs = 60000;

QStringList historyLines()
{
    return rig::readBoardText(QStringLiteral("/app/CAMCFG/result.txt"))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool visible(const char* name)
{
    QWidget* w = rig::widget<QWidget>(name);
    return w != nullptr && w->isVisibleTo(rig::window());
}

bool onCameraPage()
{
    return rig::pageIndex("stackedWidgetBase") == 3;
}

bool aimed()
{
    return visible("labelLineC1_2") && !visible("labelLineDOF");
}

CaptureState state()
{
    return static_cast<CaptureState>(g_pData->m_nCaptureState.load());
}

qint64 recordingBytes()
{
    return QFileInfo(rig::boardFile(QStringLiteral("/tmp/pupil_video.avi"))).size();
}

TEST(WindowFaults, ARecordingThatCannotBeWrittenShowsTheErrorAndStoresNothing)
{
    ASSERT_TRUE(rig::waitFor([] { return rig::pageIndex("stackedWidgetBase") == 1; }));
    rig::expectPopup("KeypadDlg", [](QWidget* keypad) {
        rig::typeOnKeypad(keypad, QStringLiteral("Ida Holm"));
        return true;
    });
    rig::tap("editName");
    rig::expectPopup("NumKeypadDlg", [](QWidget* keypad) {
        rig::typeOnNumKeypad(keypad, QStringLiteral("20180704"));
        return true;
    });
    rig::tap("editDate");
    ASSERT_TRUE(rig::allPopupsSeen());
    ASSERT_TRUE(rig::waitFor([] { return g_pData->m_bTimeSynced.load(); }, 30000));
    const int historyBefore = static_cast<int>(historyLines().size());
    const int uploadsBefore = static_cast<int>(rig::analysisRecords().size());

    rig::tap("buttonCamera");
    ASSERT_TRUE(onCameraPage());
    ASSERT_TRUE(rig::waitFor(aimed));
    QString seen;
    rig::expectPopup("MsgDialog", [&seen](QWidget* box) {
        seen = rig::msgText(box);
        rig::pressMsgButton(box, "buttonMiddle1");
        return true;
    });
    rig::tap("buttonPhoto");
    ASSERT_EQ(state(), CaptureState::Recording);
    // The disk fills once the first frames are in the file.
    const qint64 headers = recordingBytes();
    ASSERT_TRUE(rig::waitFor([headers] { return recordingBytes() > headers; }));
    rig::writeSteering(QStringLiteral("faults"), "avi-write\n");
    ASSERT_TRUE(rig::waitFor([&seen] { return !seen.isEmpty(); }, kScreeningMs));
    rig::removeSteering(QStringLiteral("faults"));

    EXPECT_EQ(seen, QStringLiteral("Error|Video Recording Failed!"));
    EXPECT_TRUE(onCameraPage());
    EXPECT_EQ(state(), CaptureState::Aiming);
    EXPECT_TRUE(rig::widget<QWidget>("buttonPhoto")->isEnabled());
    EXPECT_EQ(historyLines().size(), historyBefore);
    EXPECT_EQ(rig::analysisRecords().size(), uploadsBefore);

    // The next recording is whole and gives its result.
    QString after;
    rig::expectPopup("MsgDialog", [&after](QWidget* box) {
        if (rig::msgText(box).contains(QLatin1String("please wait"))) {
            return false;
        }
        after = rig::msgText(box);
        rig::pressMsgButton(box, "buttonMiddle1");
        return true;
    });
    // Aimed again, and the room dark again once the driver's LED loops of the
    // cut recording have run out.
    ASSERT_TRUE(rig::waitFor([] { return aimed() && g_pData->m_nBrightness < 20; }));
    rig::tap("buttonPhoto");
    ASSERT_TRUE(rig::waitFor([] { return visible("labelResultPass"); }, kScreeningMs))
        << "state " << static_cast<int>(state()) << ", box: " << after.toStdString();
    EXPECT_EQ(rig::analysisRecords().size(), uploadsBefore + 1);
    ASSERT_EQ(historyLines().size(), historyBefore + 1);
    EXPECT_TRUE(historyLines().last().startsWith(QStringLiteral("Ida Holm,")));
}

} // namespace

int main(int argc, char** argv)
{
    rig::start(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    rig::stop();
    std::fflush(nullptr);
    // The worker threads run until the process ends, as in the program.
    std::_Exit(rc);
}
