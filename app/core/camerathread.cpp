#include "core/camerathread.h"

#include "core/cedarxutil.h"
#include "core/gdata.h"
#include "core/v4l2device.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {
constexpr int kIdlePollMs = 100;
constexpr int kPreviewEvery = 3;

bool isState(CaptureState s)
{
    return g_pData->m_nCaptureState == static_cast<int>(s);
}

bool encoderStarted(const GData* d)
{
    return d->m_pCedarxUtil != nullptr && d->m_pCedarxUtil->started();
}

} // namespace

void CameraThread::run()
{
    GData* d = g_pData;
    while (!isInterruptionRequested()) {
        if (isState(CaptureState::Idle) || isState(CaptureState::Finished)) {
            msleep(kIdlePollMs);
            continue;
        }
        QElapsedTimer pulling;
        pulling.start();
        if (d->V4l2DevicePullFrame() == 0) {
            // A camera that is not open has nothing to wait on: poll as when
            // idle instead of spinning.
            if (!d->m_bCameraOpened) {
                msleep(kIdlePollMs);
                continue;
            }
            if (isState(CaptureState::Recording)) {
                ++d->m_nRecordingFaults; // a gap in the recording
            }
            // An isolated failure is tried again at once. Failures in a row
            // with the restart budget spent go on for as long as the camera
            // is broken; one that fails without waiting (a driver queue in
            // error state) would be retried flat out, each try tracing and
            // reading the budget file. Such tries are paced as a stalled
            // camera paces them: one per pull wait.
            if (V4l2Device::errorCount() >= 2) {
                waitOutPull(pulling);
            }
            continue;
        }
        if (isState(CaptureState::Recording) && d->m_nFrameMark > 0 && d->m_nFrameMark % 2 == 1) {
            ++d->m_nEncodesInFlight;
            if (d->RAW2H264() == 1) {
                d->H264Enqueue();
            } else if (encoderStarted(d)) {
                // Not the moments before the start or during the close of
                // the encoder: the encoder failed on a frame it was given.
                ++d->m_nRecordingFaults;
            }
            --d->m_nEncodesInFlight;
        }
        if (m_nFrame % kPreviewEvery == 0) {
            if (bFinishFlag != 0) {
                // The main window holds the preview from now until it has
                // shown it and sets m_bPreviewFree again; nothing is rendered
                // into the buffer meanwhile.
                d->m_bPreviewFree = false;
                emit camera_thread_signal(static_cast<int>(CameraThreadEvent::PreviewReady));
                bFinishFlag = 0;
            } else if (d->m_bPreviewFree) {
                d->RAW2IMG();
                bFinishFlag = 1;
            }
        }
        ++m_nFrame;
        d->V4l2DevicePushFrame();
    }
}

void CameraThread::waitOutPull(const QElapsedTimer& pulling)
{
    constexpr qint64 kSliceMs = 100; // a stop request is seen within this
    for (qint64 left = V4l2Device::kPullWaitMs - pulling.elapsed();
         left > 0 && !isInterruptionRequested();
         left = V4l2Device::kPullWaitMs - pulling.elapsed()) {
        msleep(static_cast<unsigned long>(std::min(left, kSliceMs)));
    }
}
