/*
 * Captures NV21 frames into driver buffers that are mapped into this process. The calls go in
 * order: open_device(), start_capture(), then pairs of pull_frame() and push_frame(), then
 * stop_capture() and close_device(). m_nCurIndex ties a pair together: it holds one index, so a
 * second pull without a push in between loses track of the first buffer, which then stays out of
 * the driver's queue. An open_device() that fails after opening leaves its descriptor and mappings
 * in the object, for close_device() or the destructor to release.
 */
#include "v4l2device.h"

#include "platform/sys.h"
#include "platform/v4l2abi.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/mman.h>
#include <sys/select.h>

#include <iostream>

namespace {

const char* const kDevicePath = "/dev/video0";
constexpr long kFrameWaitSeconds = 2;

void fail(const char* message)
{
    std::cerr << message << std::endl;
}

// A zeroed buffer record of the capture stream's mapped buffer index.
v4l2_buffer mappedBuffer(uint32_t index)
{
    v4l2_buffer buf{};
    buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buf.memory = V4L2_MEMORY_MMAP;
    buf.index = index;
    return buf;
}

} // namespace

V4l2Device::V4l2Device(int width, int height) : m_nWidth(width), m_nHeight(height) {}

V4l2Device::~V4l2Device()
{
    close_device();
}

int V4l2Device::open_device()
{
    m_nFd = plat::open(kDevicePath, O_RDWR | O_NONBLOCK);
    if (m_nFd < 0) {
        // close_device() tests for exactly -1, so any negative result is brought to that value.
        m_nFd = -1;
        std::cerr << "Failed to open " << kDevicePath << std::endl;
        return -1;
    }
    std::cout << "Device opened successfully: " << kDevicePath << std::endl;

    v4l2_capability cap{};
    if (plat::ioctl(m_nFd, VIDIOC_QUERYCAP, &cap) < 0) {
        fail("Unable to query device.");
        return -1;
    }
    if ((cap.capabilities & V4L2_CAP_VIDEO_CAPTURE) == 0 ||
        (cap.capabilities & V4L2_CAP_STREAMING) == 0) {
        fail("Device does not support required capabilities.");
        return -1;
    }

    int input = 0;
    if (plat::ioctl(m_nFd, VIDIOC_S_INPUT, &input) < 0) {
        fail("Unable to set input");
        return -1;
    }

    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = static_cast<uint32_t>(m_nWidth);
    fmt.fmt.pix.height = static_cast<uint32_t>(m_nHeight);
    fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_NV21;
    // The format comes before the buffers: drivers size the buffers by it and commonly refuse to
    // change it once they are allocated.
    if (plat::ioctl(m_nFd, VIDIOC_S_FMT, &fmt) < 0) {
        fail("Unable to set format.");
        return -1;
    }

    v4l2_requestbuffers req{};
    req.count = static_cast<uint32_t>(m_nBufferCount);
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    if (plat::ioctl(m_nFd, VIDIOC_REQBUFS, &req) < 0) {
        fail("Request buffer failed.");
        return -1;
    }
    // The driver writes the number it granted into req.count, which may differ from the 5 asked
    // for. A null start marks a buffer not mapped yet, so close_device() skips it when the loop
    // below stops halfway.
    m_buffers.assign(req.count, V4l2BufferInfo{});

    for (uint32_t i = 0; i < req.count; ++i) {
        v4l2_buffer buf = mappedBuffer(i);
        if (plat::ioctl(m_nFd, VIDIOC_QUERYBUF, &buf) < 0) {
            fail("Query buffer failed.");
            return -1;
        }
        m_buffers[i].length = buf.length;
        void* start = plat::mmap(nullptr, buf.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_nFd,
                                 static_cast<off_t>(buf.m.offset));
        // mmap reports failure as MAP_FAILED, not as null, so the result is stored only after this
        // test.
        if (start == MAP_FAILED) {
            fail("Memory map failed.");
            return -1;
        }
        m_buffers[i].start = start;
    }
    std::cout << "Device initialized successfully." << std::endl;
    return 0;
}

int V4l2Device::start_capture()
{
    // The requested count, whatever the driver granted: a driver that grants
    // fewer buffers fails here.
    for (int32_t i = 0; i < m_nBufferCount; ++i) {
        if (queueBuffer(static_cast<uint32_t>(i), "Buffer queueing failed.") != 0) {
            return -1;
        }
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (plat::ioctl(m_nFd, VIDIOC_STREAMON, &type) < 0) {
        fail("Starting stream failed.");
        return -1;
    }
    std::cout << "Capture started." << std::endl;
    return 0;
}

int V4l2Device::pull_frame(void** start, unsigned long* phy, int* /*unused*/, int* length,
                           bool wanted)
{
    // select() overwrites the set and may change the timeout, so both are built anew for each
    // call. The device must be open, as FD_SET takes no negative descriptor.
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(m_nFd, &readable);
    timeval wait{kFrameWaitSeconds, 0};
    if (plat::select(m_nFd + 1, &readable, nullptr, nullptr, &wait) < 0) {
        fail("Select failed.");
        return -1;
    }
    // After a wait without a frame the dequeue is tried anyway; on this
    // non-blocking device it fails when nothing is ready.
    v4l2_buffer buf = mappedBuffer(0);
    // The index check guards the lookup in m_buffers. On failure m_nCurIndex keeps its former
    // value, so push_frame() belongs only after a pull that answered 0.
    if (plat::ioctl(m_nFd, VIDIOC_DQBUF, &buf) < 0 || buf.index >= m_buffers.size()) {
        fail("Dequeue buffer failed.");
        return -1;
    }
    // A frame that is not wanted leaves the output arguments untouched, but its buffer has still
    // been dequeued and needs a push_frame().
    if (wanted) {
        const V4l2BufferInfo& info = m_buffers[buf.index];
        *start = info.start;
        *phy = info.phy;
        *length = static_cast<int>(info.length);
    }
    m_nCurIndex = static_cast<int32_t>(buf.index);
    return 0;
}

int V4l2Device::push_frame()
{
    if (m_nCurIndex == -1) {
        fail("No buffer to push.");
        return -1;
    }
    return queueBuffer(static_cast<uint32_t>(m_nCurIndex), "Queue buffer failed.");
}

int V4l2Device::queueBuffer(uint32_t index, const char* failure)
{
    v4l2_buffer buf = mappedBuffer(index);
    if (plat::ioctl(m_nFd, VIDIOC_QBUF, &buf) < 0) {
        fail(failure);
        return -1;
    }
    return 0;
}

int V4l2Device::stop_capture()
{
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // Stopping the stream takes every buffer out of the driver's queues; start_capture() queues
    // them again before it streams.
    if (plat::ioctl(m_nFd, VIDIOC_STREAMOFF, &type) < 0) {
        fail("Stopping stream failed.");
        return -1;
    }
    return 0;
}

int V4l2Device::close_device()
{
    if (m_nFd == -1) {
        return -1;
    }
    for (const V4l2BufferInfo& b : m_buffers) {
        // A failed unmap is reported and the loop goes on, so that the other mappings and the
        // descriptor are still released.
        if (b.start != nullptr && plat::munmap(b.start, b.length) < 0) {
            fail("Unmapping memory failed.");
        }
    }
    m_buffers.clear();
    if (plat::close(m_nFd) < 0) {
        fail("Failed to close device.");
        return -1;
    }
    std::cout << "Device closed successfully." << std::endl;
    m_nFd = -1;
    return 0;
}

int V4l2Device::setControl(uint32_t id, int value, const char* failure)
{
    v4l2_control ctrl{};
    ctrl.id = id;
    ctrl.value = value;
    if (plat::ioctl(m_nFd, VIDIOC_S_CTRL, &ctrl) < 0) {
        fail(failure);
        return -1;
    }
    return 0;
}

// Answers the control's value itself rather than 0, with -1 for a failed request.
int V4l2Device::getControl(uint32_t id, const char* failure)
{
    v4l2_control ctrl{};
    ctrl.id = id;
    if (plat::ioctl(m_nFd, VIDIOC_G_CTRL, &ctrl) < 0) {
        fail(failure);
        return -1;
    }
    return ctrl.value;
}

int V4l2Device::set_gain(int value)
{
    return setControl(V4L2_CID_GAIN, value, "Setting gain failed.");
}
int V4l2Device::get_gain()
{
    return getControl(V4L2_CID_GAIN, "Getting gain failed.");
}
int V4l2Device::set_exposure(int value)
{
    return setControl(V4L2_CID_EXPOSURE, value, "Setting exposure failed.");
}
int V4l2Device::get_exposure()
{
    return getControl(V4L2_CID_EXPOSURE, "Getting exposure failed.");
}
