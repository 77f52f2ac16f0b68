#include "core/camerathread.h"

#include "core/gdata.h"

namespace {
constexpr int kIdlePollMs = 100;
constexpr int kPreviewEvery = 3;

bool isState(CaptureState s)
{
    return g_pData->m_nCaptureState == static_cast<int>(s);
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
        if (d->V4l2DevicePullFrame() == 0) {
            // A camera that is not open has nothing to wait on: poll as when
            // idle instead of spinning.
            if (!d->m_bCameraOpened) {
                msleep(kIdlePollMs);
            }
            continue;
        }
        if (isState(CaptureState::Recording) && d->m_nFrameMark > 0 && d->m_nFrameMark % 2 == 1) {
            if (d->RAW2H264() == 1) {
                d->H264Enqueue();
            }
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
