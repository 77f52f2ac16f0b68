/*
 * Drives a V4L2 capture device with memory-mapped streaming buffers. Opening negotiates format,
 * frame rate and buffer count, then maps each buffer and looks up its physical address. Starting
 * queues every buffer to the driver; after that each frame is a loan, where pull_frame dequeues
 * one buffer and remembers its index and push_frame queues that same buffer again. Dequeue
 * failures are counted across the process, and the second in a row may use one camera retry from
 * g_pData and ask the application to exit. The methods report failure as -1 and log the cause.
 */
#include "core/v4l2device.h"

#include "core/gdata.h"
#include "core/ionalloc.h"

#include "platform/sys.h"
#include "platform/v4l2abi.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/mman.h>

#include <atomic>
#include <cstdlib>

namespace {

constexpr int kRequestedBuffers = 5;
// The driver may grant a different number of buffers than asked; open_device accepts 2 to 5.
constexpr int kMinBuffers = 2;
constexpr int kFrameRate = 30;
// Whole seconds by integer division: 2000 ms gives 2, and a part below one second would be lost.
constexpr int kPullTimeoutSeconds = V4l2Device::kPullWaitMs / 1000;
const char* const kDeviceText = "/dev/video";

// Consecutive dequeue failures, shared by every device. Only the pulling
// thread changes it; errorCount() reads it from any thread.
std::atomic<int> qbuf_error_count{0};

// Set once this process has asked for its restart: the budget is spent once
// per process, however many failures follow before the loop ends.
std::atomic<bool> g_restartRequested{false};

void logFormat(const v4l2_format& fmt)
{
    // A pixel format code holds four characters, the first in the lowest byte, so shifting by 0,
    // 8, 16 and 24 bits prints NV21 in reading order.
    const uint32_t code = fmt.fmt.pix.pixelformat;
    qDebug("fmt.type:\t\t%d", fmt.type);
    qDebug("pix.pixelformat:\t%c%c%c%c", code & 0xFF, (code >> 8) & 0xFF, (code >> 16) & 0xFF,
           (code >> 24) & 0xFF);
    qDebug("pix.height:\t\t%d", fmt.fmt.pix.height);
    qDebug("pix.width:\t\t%d", fmt.fmt.pix.width);
    qDebug("pix.field:\t\t%d", fmt.fmt.pix.field);
}

void requestRestart()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return;
    }
    // Ends the GUI's event loop from the camera thread: the call to the
    // application's exit slot is queued to the application's own thread.
    QMetaObject::invokeMethod(app, "exit", Qt::QueuedConnection, Q_ARG(int, 1));
}

} // namespace

V4l2Device::V4l2Device(int width, int height) : m_nWidth(width), m_nHeight(height) {}

int V4l2Device::errorCount()
{
    return qbuf_error_count;
}

// Each failing step returns -1 at once and leaves the descriptor and any mappings in the members;
// close_device releases whatever was reached.
int V4l2Device::open_device()
{
    const int index = 0;
    m_nFd = plat::open("/dev/video0", O_RDWR | O_NONBLOCK);
    if (m_nFd < 0) {
        qDebug("open_device FAIL");
        return -1;
    }
    qDebug("open_device OK [%d]", index);

    v4l2_capability cap{};
    if (plat::ioctl(m_nFd, VIDIOC_QUERYCAP, &cap) < 0) {
        qDebug("Error opening device %s: unable to query device.", kDeviceText);
        return -1;
    }
    qDebug("driver:\t\t%s", reinterpret_cast<const char*>(cap.driver));
    qDebug("card:\t\t%s", reinterpret_cast<const char*>(cap.card));
    qDebug("bus_info:\t\t%s", reinterpret_cast<const char*>(cap.bus_info));
    qDebug("version:\t\t%d", cap.version);
    qDebug("capabilities:\t\t%x", cap.capabilities);
    if ((cap.capabilities & V4L2_CAP_VIDEO_CAPTURE) == 0) {
        qDebug("Device %s: NOT supports capture.", kDeviceText);
        return -1;
    }
    qDebug("Device %s: supports capture.", kDeviceText);
    if ((cap.capabilities & V4L2_CAP_STREAMING) == 0) {
        qDebug("Device %s: NOT supports streaming.", kDeviceText);
        return -1;
    }
    qDebug("Device %s: supports streaming.", kDeviceText);

    qDebug("Support format:");
    // The driver lists its formats by index and fails the call past the last one, which ends the
    // loop. The list is only logged.
    for (uint32_t i = 0;; ++i) {
        v4l2_fmtdesc desc{};
        desc.index = i;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (plat::ioctl(m_nFd, VIDIOC_ENUM_FMT, &desc) < 0) {
            break;
        }
        qDebug("\t%d.%s", i + 1, reinterpret_cast<const char*>(desc.description));
    }

    int input = index;
    if (plat::ioctl(m_nFd, VIDIOC_S_INPUT, &input) < 0) {
        qDebug("Unable to set input");
        return -1;
    }

    qDebug("set format...");
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = static_cast<uint32_t>(m_nWidth);
    fmt.fmt.pix.height = static_cast<uint32_t>(m_nHeight);
    fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_NV21;
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    logFormat(fmt);
    if (plat::ioctl(m_nFd, VIDIOC_S_FMT, &fmt) < 0) {
        qDebug("Unable to set format");
        return -1;
    }
    qDebug("\nget format...");
    // VIDIOC_S_FMT may adjust the request to what the driver supports, so the format is read back
    // to log what is really in force.
    if (plat::ioctl(m_nFd, VIDIOC_G_FMT, &fmt) < 0) {
        qDebug("Unable to get format");
        return -1;
    }
    logFormat(fmt);

    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // The interval is seconds per frame, so 1/30 asks for 30 frames per second.
    parm.parm.capture.timeperframe.numerator = 1;
    parm.parm.capture.timeperframe.denominator = kFrameRate;
    if (plat::ioctl(m_nFd, VIDIOC_S_PARM, &parm) < 0) {
        qDebug("Unable to set frame rate");
        return -1;
    }
    if (plat::ioctl(m_nFd, VIDIOC_G_PARM, &parm) < 0) {
        qDebug("Unable to get frame rate");
        return -1;
    }
    qDebug("numerator:%d\ndenominator:%d", parm.parm.capture.timeperframe.numerator,
           parm.parm.capture.timeperframe.denominator);

    v4l2_control ctrl{};
    ctrl.id = V4L2_CID_GAIN;
    // Reading gain, and exposure below, is required: a camera that lacks either control does not
    // open.
    if (plat::ioctl(m_nFd, VIDIOC_G_CTRL, &ctrl) < 0) {
        qDebug("Unable to get gain control");
        return -1;
    }
    qDebug("get gain_ctrl:%d\n", ctrl.value);
    ctrl = {};
    ctrl.id = V4L2_CID_EXPOSURE;
    if (plat::ioctl(m_nFd, VIDIOC_G_CTRL, &ctrl) < 0) {
        qDebug("Unable to get exposure control");
        return -1;
    }
    qDebug("get exposure_ctrl:%d\n", ctrl.value);

    v4l2_requestbuffers req{};
    req.count = static_cast<uint32_t>(m_nBufferCount);
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    if (plat::ioctl(m_nFd, VIDIOC_REQBUFS, &req) < 0) {
        qDebug("ioctl VIDIOC_REQBUFS fail");
        return -1;
    }
    if (req.count < static_cast<uint32_t>(kMinBuffers) ||
        req.count > static_cast<uint32_t>(kRequestedBuffers)) {
        qDebug("ioctl VIDIOC_REQBUFS error");
        return -1;
    }
    // From here on the granted count bounds each loop and index check. If 5 are asked for and 3
    // granted, only buffers 0 to 2 are mapped and queued.
    m_nBufferCount = static_cast<int>(req.count);

    // Zeroed memory matters: a null start marks a buffer not yet mapped, which close_device relies
    // on after a partial opening.
    m_pBuffers = static_cast<V4l2BufferInfo*>(std::calloc(req.count, sizeof(V4l2BufferInfo)));
    if (m_pBuffers == nullptr) {
        qDebug("calloc error");
        return -1;
    }
    for (int i = 0; i < m_nBufferCount; ++i) {
        v4l2_buffer buf = mmapCaptureBuffer(static_cast<uint32_t>(i));
        // The query supplies the length and the offset that mmap needs to select this buffer.
        if (plat::ioctl(m_nFd, VIDIOC_QUERYBUF, &buf) < 0) {
            qDebug("ioctl VIDIOC_QUERYBUF error");
            return -1;
        }
        m_pBuffers[i].length = buf.length;
        void* start = plat::mmap(nullptr, buf.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_nFd,
                                 buf.m.offset);
        if (start == MAP_FAILED) {
            qDebug("mmap error");
            return -1;
        }
        // Stored before the address lookup, so that close_device also unmaps this buffer when the
        // lookup fails.
        m_pBuffers[i].start = start;
        // The encoder reads the frame by its physical address: a buffer
        // whose address is unknown cannot be recorded.
        unsigned long phy = 0;
        if (mem_addr_vir2phy(reinterpret_cast<unsigned long>(start), &phy) != 0) {
            qDebug("physical address of buffer %d unknown", i);
            return -1;
        }
        m_pBuffers[i].phy = static_cast<uint32_t>(phy);
    }
    qDebug("Open device success");
    return 0;
}

// Works after a complete or a partial opening, and a repeated call finds nothing left and returns
// 0. A failed munmap is only logged; the result depends on closing the descriptor alone.
int V4l2Device::close_device()
{
    if (m_pBuffers != nullptr) {
        for (int i = 0; i < m_nBufferCount; ++i) {
            if (m_pBuffers[i].start == nullptr) {
                continue; // never mapped: the opening stopped before it
            }
            if (plat::munmap(m_pBuffers[i].start, m_pBuffers[i].length) != 0) {
                qDebug("munmap error");
            }
        }
        std::free(m_pBuffers);
        m_pBuffers = nullptr;
    }
    if (m_nFd < 0) {
        return 0;
    }
    const int rc = plat::close(m_nFd);
    // Cleared even when close fails, so that a later call cannot close a number that may since
    // belong to another file.
    m_nFd = -1;
    if (rc != 0) {
        qDebug("Close device FAIL");
        return -1;
    }
    qDebug("Close device success");
    return 0;
}

int V4l2Device::start_capture()
{
    // All buffers go to the driver before streaming starts, since it can only fill buffers that
    // are queued.
    for (int i = 0; i < m_nBufferCount; ++i) {
        if (queueBuffer(i) != 0) {
            return -1;
        }
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (plat::ioctl(m_nFd, VIDIOC_STREAMON, &type) < 0) {
        qDebug("ioctl VIDIOC_STREAMON error");
        return -1;
    }
    qDebug("Start capture......");
    return 0;
}

int V4l2Device::stop_capture()
{
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // Stopping takes all buffers back from the driver, filled or not, which is why start_capture
    // queues the whole set each time.
    if (plat::ioctl(m_nFd, VIDIOC_STREAMOFF, &type) < 0) {
        qDebug("ioctl VIDIOC_STREAMOFF error");
        return -1;
    }
    return 0;
}

// After success the buffer belongs to the caller until push_frame. Only the latest index is kept,
// so push each frame before pulling the next. The outputs are written only on success, and without
// wantAddresses only the marker is.
int V4l2Device::pull_frame(unsigned char** frame, uint32_t* framePhy, int* marker, int* length,
                           bool wantAddresses)
{
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(m_nFd, &fds);
    timeval timeout{};
    timeout.tv_sec = kPullTimeoutSeconds;
    timeout.tv_usec = 0;
    // select takes the highest descriptor plus one. An error here returns without adding to the
    // dequeue failure count.
    if (plat::select(m_nFd + 1, &fds, nullptr, nullptr, &timeout) < 0) {
        qDebug("ioctl select error");
        return -1;
    }
    // A time-out is not treated apart: the dequeue fails when no frame is
    // ready on the non-blocking descriptor.
    v4l2_buffer buf = mmapCaptureBuffer(0);
    // The index is checked before it is used to address m_pBuffers; one out of range counts as a
    // dequeue failure.
    if (plat::ioctl(m_nFd, VIDIOC_DQBUF, &buf) < 0 ||
        buf.index >= static_cast<uint32_t>(m_nBufferCount)) {
        countDequeueFailure();
        return -1;
    }
    *marker = static_cast<int>(buf.reserved);
    // Any good frame resets the count, so only failures in a row add up.
    qbuf_error_count = 0;
    if (wantAddresses) {
        const V4l2BufferInfo& info = m_pBuffers[buf.index];
        *frame = static_cast<unsigned char*>(info.start);
        *length = static_cast<int>(info.length);
        *framePhy = info.phy;
    }
    m_nCurIndex = static_cast<int>(buf.index);
    return 0;
}

// With 3 retries left, the first failure only sets the count to 1. The second makes it 2, stores 2
// retries, clears the count and requests the exit. Further failures in this process keep counting
// but spend nothing more. With 0 retries no exit is requested.
void V4l2Device::countDequeueFailure()
{
    qDebug("ioctl VIDIOC_DQBUF error");
    ++qbuf_error_count;
    if (qbuf_error_count < 2) {
        return;
    }
    qDebug("too much VIDIOC_DQBUF error, restart device");
    const int retryCount = g_pData->getCameraRetryCount();
    qDebug("RetryCount: %d", retryCount);
    // The budget is tested first, so an empty one leaves the flag unset; exchange lets only one
    // caller through.
    if (retryCount > 0 && !g_restartRequested.exchange(true)) {
        g_pData->setCameraRetryCount(retryCount - 1);
        qbuf_error_count = 0;
        requestRestart();
    }
}

// The index is -1 until the first successful pull_frame, and from then on names the buffer pulled
// last.
int V4l2Device::push_frame()
{
    if (m_nCurIndex == -1) {
        qDebug("push_frame error");
        return -1;
    }
    return queueBuffer(m_nCurIndex);
}

int V4l2Device::queueBuffer(int index)
{
    v4l2_buffer buf = mmapCaptureBuffer(static_cast<uint32_t>(index));
    if (plat::ioctl(m_nFd, VIDIOC_QBUF, &buf) < 0) {
        qDebug("ioctl VIDIOC_QBUF error");
        return -1;
    }
    return 0;
}

int V4l2Device::setControl(uint32_t id, const char* name, int value)
{
    v4l2_control ctrl{};
    ctrl.id = id;
    ctrl.value = value;
    if (plat::ioctl(m_nFd, VIDIOC_S_CTRL, &ctrl) < 0) {
        qDebug("Unable to set %s control", name);
        return -1;
    }
    qDebug("set %s control : %d\n", name, value);
    return 0;
}

// Returns the control's value, or -1 on failure through the same int.
int V4l2Device::getControl(uint32_t id, const char* name)
{
    v4l2_control ctrl{};
    ctrl.id = id;
    if (plat::ioctl(m_nFd, VIDIOC_G_CTRL, &ctrl) < 0) {
        qDebug("Unable to get %s control", name);
        return -1;
    }
    qDebug("get %s control : %d\n", name, ctrl.value);
    return ctrl.value;
}

int V4l2Device::set_gain(int value)
{
    return setControl(V4L2_CID_GAIN, "gain", value);
}
int V4l2Device::get_gain()
{
    return getControl(V4L2_CID_GAIN, "gain");
}
int V4l2Device::set_exposure(int value)
{
    return setControl(V4L2_CID_EXPOSURE, "exposure", value);
}
int V4l2Device::get_exposure()
{
    return getControl(V4L2_CID_EXPOSURE, "exposure");
}
