// Devices that fail while a recording runs: the camera stalls, the encoder
// fails on its frames or has no memory, the recording file cannot be written,
// the tilt or distance sensor goes away. The fault is switched on through the
// board's faults file after the first frames reached the file. Every pass
// ends, the capture state is Finished and the signal comes, and a recording
// that lost frames or a write is never uploaded: the refraction stays as it
// was, so the verdict is not computed from it.
#include "standin.h"
#include "threadrig.h"

#include "core/gdata.h"
#include "services/blockinghttp.h"

#include "platform/sys.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

constexpr int kPassMs = 15000;
// A measurement the stand-in sends back: a Pass under every criterion.
const char* const kPassReply = "r,0.25,0.25,-0.25,-0.25,60,90,90";

QString hostAvi()
{
    return QString::fromStdString(plat::hostPath("/tmp/pupil_video.avi"));
}

ThreadRig* s_rig = nullptr;  // lives for the program, as GData does
StandIn* s_server = nullptr; // stopped at the end of main

class RecordingFaults : public ::testing::Test {
protected:
    // One rig for the program, as in the screener: the camera opens once.
    static void SetUpTestSuite()
    {
        if (s_rig != nullptr) {
            return;
        }
        boardRoot();
        writeBoardFile("/sim/faults", "");
        s_rig = new ThreadRig(1);
        s_rig->data->m_nReferralCriterion = 2;
        s_rig->startThreads();
        // The start-up pass runs first and ends Idle.
        ThreadRig::waitFor([] { return s_rig->state() == CaptureState::Recording; }, kPassMs);
        s_server = new StandIn(QStringLiteral("analysis_server.py"), {"--board", boardRoot()});
        writeDeployIni(
            QStringLiteral("[analysis]\nus=127.0.0.1\nport=%1\n").arg(s_server->port()).toUtf8());
        writeBoardFile("/sim/analysis_reply", kPassReply);
    }

    void SetUp() override
    {
        writeBoardFile("/sim/faults", "");
        ASSERT_TRUE(
            ThreadRig::waitFor([] { return s_rig->state() == CaptureState::Idle; }, kPassMs));
    }

    // One recording, with fault switched on once frames reach the file (or
    // before it starts). True when the pass ended as the flow expects.
    static bool record(const char* fault, bool beforeStart)
    {
        if (beforeStart) {
            writeBoardFile("/sim/faults", QByteArray(fault) + '\n');
        }
        // What an earlier screening left: a child to refer.
        GData* d = s_rig->data;
        d->m_strOsSph = d->m_strOdSph = QStringLiteral("5.0");
        d->m_strOsCyl = d->m_strOdCyl = QStringLiteral("0");
        const int before = s_rig->counter.video;
        if (!s_rig->startRecording()) {
            ADD_FAILURE() << "the recording file did not open";
            return false;
        }
        const qint64 headers = QFileInfo(hostAvi()).size();
        if (!beforeStart) {
            const bool framesCame =
                ThreadRig::waitFor([&] { return QFileInfo(hostAvi()).size() > headers; }, kPassMs);
            if (!framesCame) {
                ADD_FAILURE() << "no frame reached the file before " << fault;
                return false;
            }
            writeBoardFile("/sim/faults", QByteArray(fault) + '\n');
        }
        const bool ended =
            ThreadRig::waitFor([&] { return s_rig->counter.video > before; }, kPassMs);
        writeBoardFile("/sim/faults", "");
        EXPECT_TRUE(ended) << fault << ": the pass never signalled its end";
        EXPECT_EQ(s_rig->state(), CaptureState::Finished) << fault;
        return ended;
    }

    // The upload that follows: refused without a request for a broken
    // recording, sent for a whole one.
    static void expectUpload(const char* fault, bool whole)
    {
        GData* d = s_rig->data;
        const int requests = static_cast<int>(s_server->records().size());
        const int uploaded = d->uploadAVIFile();
        if (whole) {
            EXPECT_EQ(d->m_nRecordingFaults, 0) << fault;
            EXPECT_EQ(uploaded, 1) << fault << ": " << d->m_strPhotoResult.toStdString();
            EXPECT_EQ(d->m_strOsSph, "0.25") << fault;
            EXPECT_EQ(d->calculateReferral(), 1) << fault;
        } else {
            EXPECT_GT(d->m_nRecordingFaults, 0) << fault;
            EXPECT_EQ(uploaded, 0) << fault;
            EXPECT_EQ(d->m_strPhotoResult, "Video Recording Failed!") << fault;
            EXPECT_EQ(s_server->records().size(), requests) << fault << ": it was posted";
            EXPECT_EQ(d->m_strOsSph, "5.0") << fault << ": the refraction changed";
            EXPECT_EQ(d->calculateReferral(), -1) << fault;
        }
        // The main window's next step after either answer.
        d->m_nCaptureState = static_cast<int>(CaptureState::Idle);
    }
};

struct Case {
    const char* fault;
    bool beforeStart; // else switched on mid-pass
    bool whole;       // the recording is still whole
};

class DeviceFails : public RecordingFaults, public ::testing::WithParamInterface<Case> {};

TEST_P(DeviceFails, WhileRecording)
{
    const Case& c = GetParam();
    if (record(c.fault, c.beforeStart)) {
        expectUpload(c.fault, c.whole);
    }
}

// A broken encoder or camera delivers nothing more, so those passes run their
// window out; each group runs as a test of its own (see CMakeLists.txt).
INSTANTIATE_TEST_SUITE_P(
    Faults, DeviceFails,
    ::testing::Values(Case{"", false, true}, // no fault: the upload goes out
                      Case{"encoder-frame", false, false}, Case{"encoder-bitstream", false, false},
                      Case{"encoder-memory", true, false}, Case{"avi-write", false, false},
                      Case{"avi-sync", false, false},      // the writer cannot vouch for the file
                      Case{"imu", false, true},            // not read while recording
                      Case{"ranging-nodata", false, true}, // nor the distance
                      Case{"camera-stall", false, false}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name = *info.param.fault ? info.param.fault : "none";
        for (char& ch : name) {
            if (ch == '-') {
                ch = '_';
            }
        }
        return name;
    });

TEST_F(RecordingFaults, NoCameraOpenRecordsNothingToUpload)
{
    GData* d = s_rig->data;
    d->V4l2DeviceClose();
    writeBoardFile("/sim/faults", "camera-open\n");
    EXPECT_EQ(d->V4l2DeviceOpen(), 0); // the camera button says "Camera Open Failed!"
    d->V4l2DeviceClose();
    // Were a recording started regardless, it would hold no frame.
    ASSERT_TRUE(record("camera-open", true));
    expectUpload("camera-open", false);
    writeBoardFile("/sim/faults", "");
    ASSERT_EQ(d->V4l2DeviceOpen(), 1);
    ASSERT_TRUE(record("", false));
    expectUpload("", true);
}

} // namespace

int main(int argc, char** argv)
{
    boardRoot(); // the board root and the application before any board call
    ::testing::InitGoogleTest(&argc, argv);
    BlockingHttp::setTimeoutOverrideForTests(0);
    const int rc = RUN_ALL_TESTS();
    delete s_server;
    return rc;
}
