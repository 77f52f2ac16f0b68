// The capture pipeline's face to the threads and the main window: camera
// and encoder, the recording file, the infrared LED and the preview.
#include "core/gdata.h"

#include "core/cedarxutil.h"
#include "core/devicefd.h"
#include "core/ionalloc.h"
#include "core/previewimage.h"
#include "core/v4l2device.h"

#include "platform/aviwriter.h"

#include <QDebug>
#include <QMutexLocker>

#include <fcntl.h>

#include <cstdlib>

namespace {

const char* const kAviPath = "/tmp/pupil_video.avi";
constexpr int kAviWidth = 1920;
constexpr int kAviHeight = 1080;
constexpr double kAviFramesPerSecond = 15.0;
constexpr int kAnyAviFile = -1; // AVIFileWrite: whatever file is open
constexpr char kLedOn[4] = {'0', '2', '2', '\0'};
constexpr char kLedOff[4] = {'0', '0', '0', '\0'};

void ledCommand(const char (&command)[4])
{
    const DeviceFd fd("/dev/irled", O_RDWR);
    if (!fd.valid()) {
        qDebug("FLUSH open_device FAIL");
        return;
    }
    plat::write(fd.get(), command, sizeof command);
}

// Releases what an opening made, with m_cameraLock held.
void releaseCamera(GData& d)
{
    d.m_bCameraOpened = false;
    if (d.m_pCedarxUtil != nullptr) {
        d.m_pCedarxUtil->CloseCedarX();
        delete d.m_pCedarxUtil;
        d.m_pCedarxUtil = nullptr;
    }
    if (d.m_pV4l2Device != nullptr) {
        d.m_pV4l2Device->stop_capture();
        d.m_pV4l2Device->close_device();
        delete d.m_pV4l2Device;
        d.m_pV4l2Device = nullptr;
    }
}

} // namespace

// A failed opening is undone before the lock is given up. Were it undone by
// a separate V4l2DeviceClose, an opening by the other thread could succeed
// in between and be closed under the camera thread that pulls from it.
int GData::V4l2DeviceOpen()
{
    const QMutexLocker guard(&m_cameraLock);
    if (m_bCameraOpened) {
        return 1;
    }
    m_pV4l2Device = new V4l2Device(m_nCaptureWidth, m_nCaptureHeight);
    if (m_pV4l2Device->open_device() != 0) {
        qDebug("m_pV4l2Device open_device Error!");
        releaseCamera(*this);
        return 0;
    }
    m_pV4l2Device->set_exposure(m_nExposure);
    m_pV4l2Device->set_gain(m_nGain);
    if (m_pV4l2Device->start_capture() != 0) {
        qDebug("m_pV4l2Device open_device Error!");
        releaseCamera(*this);
        return 0;
    }
    m_pCedarxUtil =
        new cedarxutil(m_nEncodeWidth, m_nEncodeHeight, m_nEncodeWidth, m_nEncodeHeight);
    m_bCameraOpened = true;
    return 1;
}

void GData::V4l2DeviceClose()
{
    const QMutexLocker guard(&m_cameraLock);
    releaseCamera(*this);
}

int GData::V4l2DevicePullFrame()
{
    // Without an open camera there is no device to wait on.
    if (!m_bCameraOpened) {
        return 0;
    }
    return m_pV4l2Device->pull_frame(&m_pFrameVir, &m_pFramePhy, &m_nFrameMark, &m_nFrameLength,
                                     true) == 0
               ? 1
               : 0;
}

int GData::V4l2DevicePushFrame()
{
    if (!m_bCameraOpened) {
        return -1;
    }
    return m_pV4l2Device->push_frame();
}

int GData::RAW2H264()
{
    if (m_pCedarxUtil == nullptr || m_pH264Buffer == nullptr) {
        return 0;
    }
    bool keyFrame = false;
    int size = 0;
    const int rc = m_pCedarxUtil->H264_proc_frame_phy(
        m_pFrameVir, m_pFramePhy, m_pH264Buffer, m_nH264Width * m_nH264Height / 2, keyFrame, size);
    if (rc == 1) {
        m_bH264KeyFrame = keyFrame;
        m_nH264Size = size;
    }
    return rc;
}

int GData::RAW2IMG()
{
    // m_pPreviewBuffer already names the display buffer (InitData, before
    // the threads start); the main window reads it while this thread runs.
    if (disp_buf_vir == nullptr || m_pFrameVir == nullptr) {
        return 0;
    }
    return convert_raw_to_img_buffer_scale(
        m_pFrameVir, disp_buf_vir, static_cast<unsigned int>(m_nCaptureWidth),
        static_cast<unsigned int>(m_nCaptureHeight), static_cast<unsigned int>(m_nPreviewWidth),
        static_cast<unsigned int>(m_nPreviewHeight));
}

int GData::convert_raw_to_img_buffer_scale(const unsigned char* src, unsigned char* dst,
                                           unsigned int srcWidth, unsigned int srcHeight,
                                           unsigned int width, unsigned int height)
{
    const PreviewMeasures m = renderPreview(src, dst, srcWidth, srcHeight, width, height);
    m_nBrightness = static_cast<int>(m.brightness);
    m_nSharpness = static_cast<int>(m.sharpness);
    return 0;
}

int GData::AVIFileOpen()
{
    const QMutexLocker guard(&m_aviLock);
    if (m_pAviFile != nullptr) {
        // A file still open from a pass that was cut short: finish it first
        // so that it is closed exactly once.
        qDebug("closing the recording left open before a new one");
        AVI_close(m_pAviFile);
        m_pAviFile = nullptr;
    }
    m_nRecordingFaults = 0;
    m_pAviFile = AVI_open_output_file(kAviPath);
    if (m_pAviFile == nullptr) {
        return 0;
    }
    AVI_set_video(m_pAviFile, kAviWidth, kAviHeight, kAviFramesPerSecond, "H264");
    ++m_nAviFileGeneration;
    return 1;
}

void GData::AVIFileWrite()
{
    AVIFileWriteTo(kAnyAviFile);
}

bool GData::AVIFileWriteTo(int generation)
{
    EncodedFrame* frame = m_pEncodedFrame;
    m_pEncodedFrame = nullptr;
    if (frame == nullptr) {
        return true;
    }
    bool current = true;
    {
        const QMutexLocker guard(&m_aviLock);
        current = generation == kAnyAviFile || generation == m_nAviFileGeneration;
        if (current && m_pAviFile != nullptr) {
            AVI_write_frame(m_pAviFile, reinterpret_cast<const char*>(frame->data), frame->size,
                            frame->keyFrame);
            if (plat::fdatasync(AVI_fileno(m_pAviFile)) != 0) {
                qDebug("fdatasync FAIL");
            }
        }
    }
    std::free(frame->data);
    delete frame;
    return current;
}

int GData::AVIFileClose()
{
    const QMutexLocker guard(&m_aviLock);
    if (m_pAviFile == nullptr) {
        return -1;
    }
    const int rc = AVI_close(m_pAviFile);
    m_pAviFile = nullptr;
    return rc;
}

void GData::FlashOn()
{
    ledCommand(kLedOn);
}

void GData::FlashOff()
{
    ledCommand(kLedOff);
}
