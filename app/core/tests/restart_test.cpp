// A camera that stops delivering ends the event loop with code 1, at most
// twice while /tmp/camera.txt lives: each run of the program is a child
// process here, all on one board.
#include "core/camerathread.h"
#include "core/gdata.h"
#include "core/v4l2device.h"

#include "testroot.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const char* const kChildMode = "VORNAK_CORE_RESTART_CHILD";
constexpr int kFailuresWithoutRestart = 3;
constexpr int kChildTimeoutMs = 30000;

// One run of the program with a stalled camera: the camera thread pulls
// while aiming. Returns the event loop's exit code; 0 once the camera has
// failed often enough without a restart being asked for.
int runStalledCamera(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    auto* data = new GData; // lives for the process, as in the program
    g_pData = data;
    if (data->V4l2DeviceOpen() != 1) {
        return 3;
    }
    data->m_nCaptureState = static_cast<int>(CaptureState::Aiming);
    auto* camera = new CameraThread;
    camera->start();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [] {
        if (V4l2Device::errorCount() >= kFailuresWithoutRestart) {
            QCoreApplication::exit(0);
        }
    });
    watch.start(50);
    QTimer::singleShot(kChildTimeoutMs, [] { QCoreApplication::exit(2); });
    const int rc = app.exec();
    std::_Exit(rc); // nothing is torn down, as in the program
}

TEST(CameraRestart, EndsTheLoopTwiceThenNoMore)
{
    testroot::writeFile("/sim/faults", "camera-stall\n");
    testroot::removeFile("/tmp/camera.txt");
    const char* const expectedBudget[] = {"1", "0", "0"};
    const int expectedCode[] = {1, 1, 0};
    for (int run = 0; run < 3; ++run) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildMode, "1");
        env.insert(testroot::kChildRootVariable, QString::fromStdString(testroot::dir()));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CameraRestart.*"});
        ASSERT_TRUE(child.waitForFinished(kChildTimeoutMs + 10000)) << "run " << run;
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), expectedCode[run]) << "run " << run;
        EXPECT_EQ(testroot::readFile("/tmp/camera.txt"), expectedBudget[run]) << "run " << run;
    }
    testroot::writeFile("/sim/faults", "");
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv(kChildMode) != nullptr) {
        return runStalledCamera(argc, argv);
    }
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
