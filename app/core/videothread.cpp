#include "core/videothread.h"

#include "core/cedarxutil.h"
#include "core/gdata.h"
#include "core/monotonicclock.h"
#include "core/sysfile.h"

#include <QByteArray>
#include <QDebug>

namespace {

constexpr int kIdlePollMs = 100;
constexpr int kEmptyQueuePollMs = 10;
constexpr int kSettleMs = 500;
constexpr int kInFlightPollMs = 1;
constexpr int kFramesPerLedLoop = 18;
constexpr int64_t kWindowSeconds = 5;
const char* const kLedLoopParam = "/sys/module/vfe_v4l2/parameters/led_loop";
const char* const kLedValParam = "/sys/module/vfe_v4l2/parameters/led_val";
const char* const kLedVal = "2";

} // namespace

// The main window opened a new file and started its own recording while
// this pass ran: that file is not this pass's to close. The encoder stops,
// the frames of its stream are dropped, and the next pass records the new
// file whole, from a key frame, and reports it.
void VideoThread::handOver(cedarxutil* encoder)
{
    qDebug("recording file replaced during a pass: it gets a pass of its own");
    if (encoder != nullptr) {
        encoder->CloseCedarX();
    }
    dropEncodedFrames();
}

// After the encoder has closed no new frame comes out of it, but one encoded
// just before may still be on its way into the queue: wait until none is,
// emptying the queue meanwhile (a full queue holds the camera thread up).
void VideoThread::dropEncodedFrames()
{
    GData* d = g_pData;
    while (d->m_nEncodesInFlight != 0 && !isInterruptionRequested()) {
        d->H264Emptyqueue();
        msleep(kInFlightPollMs);
    }
    d->H264Emptyqueue();
}

bool VideoThread::sleepMs(int ms)
{
    msleep(static_cast<unsigned long>(ms));
    return !isInterruptionRequested();
}

void VideoThread::run()
{
    GData* d = g_pData;
    // A failed opening has released what it made under the camera lock: a
    // close here could shut a camera the main window opened meanwhile.
    if (d->V4l2DeviceOpen() != 0) {
        qDebug("Camera open succeed");
    } else {
        qDebug("Camera open failed");
    }
    if (d->m_bFlashOn) {
        d->m_bFlashOn = false;
        d->FlashOff();
    }
    // Without a file the start-up pass is skipped and the state stays Idle;
    // the thread still serves every later recording. The pass is only taken
    // while the state is still Idle: once the main window has moved on
    // (aiming, or its own recording begun), the state is the window's, and a
    // recording of its own must be reported, not taken for this pass.
    bool startupPass = false;
    const int idle = static_cast<int>(CaptureState::Idle);
    if (d->m_nCaptureState == idle) {
        if (d->AVIFileOpen() != 0) {
            d->m_nAutoStartCount = 0;
            int expected = idle;
            if (d->m_nCaptureState.compare_exchange_strong(
                    expected, static_cast<int>(CaptureState::Recording))) {
                d->H264Emptyqueue();
                startupPass = true;
            }
        } else {
            qDebug("AVI File open failed");
        }
    }
    while (!isInterruptionRequested()) {
        if (d->m_nCaptureState != static_cast<int>(CaptureState::Recording)) {
            msleep(kIdlePollMs);
            continue;
        }
        recordingPass(startupPass);
        startupPass = false;
    }
}

void VideoThread::recordingPass(bool startupPass)
{
    GData* d = g_pData;
    // The window is counted on the monotonic clock: a clock set or stepped
    // during the pass neither ends it early nor holds it open.
    const int64_t t0 = monotonic::nowSeconds();
    const int generation = d->m_nAviFileGeneration;
    cedarxutil* encoder = d->m_pCedarxUtil; // exists only with an open camera
    if (encoder != nullptr) {
        encoder->StartH264CedarX();
    }
    sysfileWrite(kLedLoopParam, QByteArray::number(d->m_nLedLoop).constData());
    sysfileWrite(kLedValParam, kLedVal);
    d->m_nRecordStartTime = static_cast<int>(monotonic::nowSeconds());

    int written = 0;
    bool replaced = false;
    if (d->m_nLedLoop > 0) {
        for (int i = 0; i < kFramesPerLedLoop * d->m_nLedLoop && !replaced; ++i) {
            while (monotonic::nowSeconds() - t0 <= kWindowSeconds && !isInterruptionRequested()) {
                if (d->m_nAviFileGeneration != generation) {
                    replaced = true;
                    break;
                }
                if (d->H264Dequeue() != 0) {
                    // The main window may open its file between the test
                    // above and this write: the write tests it again.
                    if (d->AVIFileWriteTo(generation)) {
                        ++written;
                    } else {
                        replaced = true;
                    }
                    break;
                }
                msleep(kEmptyQueuePollMs);
            }
        }
    }

    if (replaced) {
        handOver(encoder);
        return;
    }

    // A file that lost a write, or holds no frame, is no recording to send.
    const int closed = d->AVIFileClose();
    if (closed != 0 || written == 0) {
        ++d->m_nRecordingFaults;
    }
    if (d->m_nRecordingFaults != 0) {
        qDebug("recording incomplete: %d frames written, close %d, %d faults", written, closed,
               d->m_nRecordingFaults.load());
    }
    if (encoder != nullptr) {
        encoder->CloseCedarX();
    }
    d->FlashOff();
    d->m_nCaptureState = static_cast<int>(CaptureState::Finished);
    sleepMs(kSettleMs);
    dropEncodedFrames(); // frames encoded after the window are dropped
    if (startupPass) {
        d->m_nCaptureState = static_cast<int>(CaptureState::Idle);
    } else {
        emit video_thread_signal(static_cast<int>(VideoThreadEvent::RecordingDone));
    }
    sleepMs(kSettleMs);
}
