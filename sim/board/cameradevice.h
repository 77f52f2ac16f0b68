#pragma once
// /dev/video0: the camera at the V4L2 ioctl level. NV21 up to 1920x1080 at
// up to 30 frames a second into memory-mapped buffers of the board's
// physical memory. A frame thread fills the oldest queued buffer on every
// frame tick; a tick that finds no queued buffer drops its frame. The frame
// marker (the v4l2_buffer word `reserved`) is the driver's frame count, so
// odd and even alternate.
//
// The driver's module parameters led_val and led_loop (under
// /sys/module/vfe_v4l2/parameters) are read whenever led_val is written: a
// non-zero led_val runs led_loop loops of 36 frames in which the odd frames
// are lit by the infrared LED. The LED device (/dev/irled) lights every
// frame while it is on.
//
// DIR/sim/camera_buffers, when present, is the number of buffers
// VIDIOC_REQBUFS grants (else the request clamped to 2..5).

#include "physmem.h"
#include "virtualdevice.h"

#include <linux/videodev2.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sim {

class CameraDevice : public VirtualDevice {
public:
    explicit CameraDevice(int flags);
    ~CameraDevice() override;
    int ioctl(unsigned long request, void* arg) override;
    void* mmap(size_t length, int prot, int flags, off_t offset) override;

private:
    enum class BufferState { User, Queued, Done };
    struct Buffer {
        std::shared_ptr<PhysRegion> region;
        uint32_t offset = 0; // the mmap cookie
        BufferState state = BufferState::User;
        uint32_t sequence = 0;
        uint32_t marker = 0;
        struct timeval timestamp {};
    };

    int queryCap(v4l2_capability* cap);
    int enumFormat(v4l2_fmtdesc* desc);
    int setFormat(v4l2_format* fmt);
    int getFormat(v4l2_format* fmt);
    void describeFormat(v4l2_format* fmt) const; // with the lock held
    int setParm(v4l2_streamparm* parm);
    int getParm(v4l2_streamparm* parm);
    int control(v4l2_control* ctrl, bool set);
    int requestBuffers(v4l2_requestbuffers* req);
    int queryBuffer(v4l2_buffer* buf);
    int queueBuffer(v4l2_buffer* buf);
    int dequeueBuffer(v4l2_buffer* buf);
    int streamOn(const int* type);
    int streamOff(const int* type);
    void fillBuffer(size_t index, v4l2_buffer* buf) const;

    void frameLoop();
    void deliverFrame(uint32_t sequence);
    void stopThread();
    bool infraredFrame(uint32_t sequence);

    const bool nonBlocking_;
    std::mutex lock_;
    std::condition_variable changed_;
    uint32_t width_ = 1920;
    uint32_t height_ = 1080;
    uint32_t pixelFormat_ = V4L2_PIX_FMT_NV21;
    uint32_t fpsNumerator_ = 1;
    uint32_t fpsDenominator_ = 30;
    int32_t gain_ = 16;
    int32_t exposure_ = 300;
    std::vector<Buffer> buffers_;
    std::deque<size_t> queued_;
    std::deque<size_t> done_;
    bool streaming_ = false;
    bool stopping_ = false;
    std::thread thread_;
    // The LED loop the driver runs after led_val was written.
    int64_t ledParamsStamp_ = -1;
    uint32_t ledLoopFramesLeft_ = 0;
};

} // namespace sim
