// A camera that stops delivering ends the event loop with code 1, at most
// twice while /tmp/camera.txt lives: each run of the program is a child
// process here, all on one board. Once the budget is spent, a broken camera
// is tried as often as a stalled one, never flat out.
#include "core/camerathread.h"
#include "core/gdata.h"
#include "core/v4l2device.h"

#include "testroot.h"
#include "threadrig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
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

std::atomic<int> g_dequeueFailures{0};

void countDequeueFailures(QtMsgType /*type*/, const QMessageLogContext& /*context*/,
                          const QString& msg)
{
    if (msg == QLatin1String("ioctl VIDIOC_DQBUF error")) {
        ++g_dequeueFailures;
    }
}

// The driver's queue is in error state: every dequeue fails at once. With
// the budget spent the camera thread keeps trying, one try per pull wait.
TEST(CameraFailures, AQueueInErrorIsTriedOncePerPullWait)
{
    testroot::writeFile("/sim/faults", "");
    testroot::writeFile("/tmp/camera.txt", "0");
    auto* data = new GData; // lives for the process, as in the program
    g_pData = data;
    ASSERT_EQ(data->V4l2DeviceOpen(), 1);
    qInstallMessageHandler(countDequeueFailures);
    testroot::writeFile("/sim/faults", "camera-dqbuf\n");
    data->m_nCaptureState = static_cast<int>(CaptureState::Aiming);
    CameraThread camera;
    camera.start();

    ASSERT_TRUE(ThreadRig::waitFor([] { return g_dequeueFailures >= 2; }, 10000));
    const int before = g_dequeueFailures;
    QElapsedTimer window;
    window.start();
    ThreadRig::waitFor([] { return false; }, 5000); // tries made in a span of time
    const int tries = g_dequeueFailures - before;
    const qint64 ms = window.elapsed();
    // Load only makes tries slower. One more for the try under way, and one
    // for the time a try takes to be traced.
    EXPECT_LE(tries, ms / V4l2Device::kPullWaitMs + 2) << tries << " tries in " << ms << " ms";
    EXPECT_GE(tries, 1);

    // A queue that works again delivers at once.
    testroot::writeFile("/sim/faults", "");
    EXPECT_TRUE(ThreadRig::waitFor([] { return V4l2Device::errorCount() == 0; }, 10000));
    EXPECT_EQ(testroot::readFile("/tmp/camera.txt"), "0");
    data->m_nCaptureState = static_cast<int>(CaptureState::Idle);
    camera.requestInterruption();
    camera.wait();
    qInstallMessageHandler(nullptr);
    data->V4l2DeviceClose();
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
