/*
 * Emulates a V4L2 capture device: ioctls negotiate format and rate, set up buffers and pass them
 * between program and driver, while a frame thread draws the scene into them. A buffer goes from
 * User to Queued on VIDIOC_QBUF, to Done once the thread has filled it, and back to User on
 * VIDIOC_DQBUF. lock_ guards the format, the buffers and both queues; changed_ wakes blocked
 * dequeues and the thread when streaming ends. Buffers must be requested before streaming starts,
 * and the format can change only while none are held.
 */
#include "cameradevice.h"

#include "board.h"
#include "faults.h"
#include "scene.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace sim {
namespace {

constexpr uint32_t kMaxWidth = 1920;
constexpr uint32_t kMaxHeight = 1080;
constexpr uint32_t kMaxFps = 30;
constexpr uint32_t kMinBuffers = 2;
constexpr uint32_t kMaxBuffers = 5;
constexpr uint32_t kLedLoopFrames = 36;
// How often a blocking dequeue on a stalled camera looks whether the stall
// has ended.
constexpr std::chrono::milliseconds kStallRecheck{100};
constexpr int32_t kGainMax = 255;
constexpr int32_t kExposureMax = 65535;
const char* const kLedLoopPath = "/sys/module/vfe_v4l2/parameters/led_loop";
const char* const kLedValPath = "/sys/module/vfe_v4l2/parameters/led_val";

struct FormatDesc {
    uint32_t fourcc;
    const char* description;
};
// The position is the index VIDIOC_ENUM_FMT takes: 0 gives NV21, 1 gives NV12, and 2 fails with
// EINVAL, which ends a program's listing.
const FormatDesc kFormats[] = {
    {V4L2_PIX_FMT_NV21, "YUV 4:2:0 semi-planar, V/U (NV21)"},
    {V4L2_PIX_FMT_NV12, "YUV 4:2:0 semi-planar, U/V (NV12)"},
};

// One streamer at a time, as the driver allows.
std::atomic<const void*> g_bufferOwner{nullptr};

// Rounds up to whole pages for mapping. With 4096-byte pages a 1920x1080 frame of 3110400 bytes
// takes 760 pages, 3112960 bytes.
size_t pageRound(size_t n)
{
    const auto page = static_cast<size_t>(::getpagesize());
    return (n + page - 1) / page * page;
}

// One byte of luma a pixel and half as much again for chroma. The even sides setFormat ensures
// keep the division exact.
uint32_t frameBytes(uint32_t w, uint32_t h)
{
    return w * h * 3 / 2;
}

int fail(int error)
{
    errno = error;
    return -1;
}

// A missing file and one that does not start with a number both give 0, which infraredFrame takes
// as no loop to run.
long readNumber(const std::string& devicePath)
{
    std::ifstream in(underRoot(devicePath));
    long v = 0;
    return in >> v ? v : 0;
}

} // namespace

CameraDevice::CameraDevice(int flags) : nonBlocking_((flags & O_NONBLOCK) != 0) {}

// The frame thread uses the members, so it is joined before they go. The exchange gives up
// ownership only if this device holds it.
CameraDevice::~CameraDevice()
{
    stopThread();
    const void* self = this;
    g_bufferOwner.compare_exchange_strong(self, nullptr);
}

int CameraDevice::ioctl(unsigned long request, void* arg)
{
    // Lets the handlers use arg without a null check of their own. The casts rely on arg pointing
    // to the struct that belongs to request.
    if (arg == nullptr) {
        return fail(EFAULT);
    }
    switch (request) {
    case VIDIOC_QUERYCAP:
        return queryCap(static_cast<v4l2_capability*>(arg));
    case VIDIOC_ENUM_FMT:
        return enumFormat(static_cast<v4l2_fmtdesc*>(arg));
    case VIDIOC_S_INPUT:
        return *static_cast<int*>(arg) == 0 ? 0 : fail(EINVAL);
    case VIDIOC_G_INPUT:
        *static_cast<int*>(arg) = 0;
        return 0;
    case VIDIOC_S_FMT:
        return setFormat(static_cast<v4l2_format*>(arg));
    case VIDIOC_G_FMT:
        return getFormat(static_cast<v4l2_format*>(arg));
    case VIDIOC_S_PARM:
        return setParm(static_cast<v4l2_streamparm*>(arg));
    case VIDIOC_G_PARM:
        return getParm(static_cast<v4l2_streamparm*>(arg));
    case VIDIOC_G_CTRL:
        return control(static_cast<v4l2_control*>(arg), false);
    case VIDIOC_S_CTRL:
        return control(static_cast<v4l2_control*>(arg), true);
    case VIDIOC_REQBUFS:
        return requestBuffers(static_cast<v4l2_requestbuffers*>(arg));
    case VIDIOC_QUERYBUF:
        return queryBuffer(static_cast<v4l2_buffer*>(arg));
    case VIDIOC_QBUF:
        return queueBuffer(static_cast<v4l2_buffer*>(arg));
    case VIDIOC_DQBUF:
        return dequeueBuffer(static_cast<v4l2_buffer*>(arg));
    case VIDIOC_STREAMON:
        return streamOn(static_cast<const int*>(arg));
    case VIDIOC_STREAMOFF:
        return streamOff(static_cast<const int*>(arg));
    default:
        return fail(ENOTTY);
    }
}

int CameraDevice::queryCap(v4l2_capability* cap)
{
    std::memset(cap, 0, sizeof *cap);
    std::strncpy(reinterpret_cast<char*>(cap->driver), "sunxi-vfe", sizeof cap->driver - 1);
    std::strncpy(reinterpret_cast<char*>(cap->card), "sim-csi0", sizeof cap->card - 1);
    std::strncpy(reinterpret_cast<char*>(cap->bus_info), "sim:csi0", sizeof cap->bus_info - 1);
    cap->version = 0x030A00;
    cap->device_caps = V4L2_CAP_VIDEO_CAPTURE;
    if (!faultActive(fault::kCameraCaps)) {
        cap->device_caps |= V4L2_CAP_STREAMING;
    }
    // V4L2_CAP_DEVICE_CAPS tells a program that device_caps is filled in.
    cap->capabilities = cap->device_caps | V4L2_CAP_DEVICE_CAPS;
    return 0;
}

int CameraDevice::enumFormat(v4l2_fmtdesc* desc)
{
    if (desc->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || desc->index >= std::size(kFormats)) {
        return fail(EINVAL);
    }
    const FormatDesc& f = kFormats[desc->index];
    const uint32_t index = desc->index;
    std::memset(desc, 0, sizeof *desc);
    desc->index = index;
    desc->type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    desc->pixelformat = f.fourcc;
    std::strncpy(reinterpret_cast<char*>(desc->description), f.description,
                 sizeof desc->description - 1);
    return 0;
}

int CameraDevice::setFormat(v4l2_format* fmt)
{
    if (fmt->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || faultActive(fault::kCameraFormat)) {
        return fail(EINVAL);
    }
    const std::lock_guard<std::mutex> guard(lock_);
    // Buffers are sized from the format when requested, so it stays fixed until a request with
    // count 0 frees them; otherwise a larger frame could be drawn past its region.
    if (!buffers_.empty()) {
        return fail(EBUSY);
    }
    // Sides are also made even, since 2x2 pixels share their chroma: 641x4000 becomes 640x1080. An
    // unknown pixel format becomes NV21. The program must read the result back from fmt.
    v4l2_pix_format& pix = fmt->fmt.pix;
    // Like a driver, adjust what cannot be had instead of refusing it.
    width_ = std::clamp(pix.width, 16U, kMaxWidth) & ~1U;
    height_ = std::clamp(pix.height, 16U, kMaxHeight) & ~1U;
    pixelFormat_ = pix.pixelformat == V4L2_PIX_FMT_NV12 ? V4L2_PIX_FMT_NV12 : V4L2_PIX_FMT_NV21;
    describeFormat(fmt);
    return 0;
}

int CameraDevice::getFormat(v4l2_format* fmt)
{
    if (fmt->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) {
        return fail(EINVAL);
    }
    const std::lock_guard<std::mutex> guard(lock_);
    describeFormat(fmt);
    return 0;
}

void CameraDevice::describeFormat(v4l2_format* fmt) const
{
    std::memset(&fmt->fmt, 0, sizeof fmt->fmt);
    v4l2_pix_format& pix = fmt->fmt.pix;
    pix.width = width_;
    pix.height = height_;
    pix.pixelformat = pixelFormat_;
    pix.field = V4L2_FIELD_NONE;
    pix.bytesperline = width_;
    pix.sizeimage = frameBytes(width_, height_);
    pix.colorspace = V4L2_COLORSPACE_JPEG;
}

int CameraDevice::setParm(v4l2_streamparm* parm)
{
    if (parm->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) {
        return fail(EINVAL);
    }
    {
        // This scope ends before getParm, which takes the same non-recursive mutex.
        const std::lock_guard<std::mutex> guard(lock_);
        v4l2_fract& tpf = parm->parm.capture.timeperframe;
        // timeperframe is seconds a frame, so 1/60 is too fast and becomes 1/30, while 1/15 stays.
        // The product is taken in 64 bits so that a large numerator cannot wrap. A zero in either
        // part gets the fastest rate.
        if (tpf.numerator == 0 || tpf.denominator == 0 ||
            uint64_t{tpf.denominator} > uint64_t{tpf.numerator} * kMaxFps) {
            fpsNumerator_ = 1;
            fpsDenominator_ = kMaxFps;
        } else {
            fpsNumerator_ = tpf.numerator;
            fpsDenominator_ = tpf.denominator;
        }
    }
    return getParm(parm);
}

int CameraDevice::getParm(v4l2_streamparm* parm)
{
    if (parm->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) {
        return fail(EINVAL);
    }
    const std::lock_guard<std::mutex> guard(lock_);
    std::memset(&parm->parm, 0, sizeof parm->parm);
    parm->parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
    parm->parm.capture.timeperframe = {fpsNumerator_, fpsDenominator_};
    parm->parm.capture.readbuffers = kMaxBuffers;
    return 0;
}

// Gain and exposure are stored and read back; drawScene is not given them. A value out of range,
// such as gain 256, is refused and the old one stays, unlike format and rate, which are adjusted.
int CameraDevice::control(v4l2_control* ctrl, bool set)
{
    const std::lock_guard<std::mutex> guard(lock_);
    int32_t* value = nullptr;
    int32_t max = 0;
    if (ctrl->id == V4L2_CID_GAIN) {
        value = &gain_;
        max = kGainMax;
    } else if (ctrl->id == V4L2_CID_EXPOSURE) {
        value = &exposure_;
        max = kExposureMax;
    } else {
        return fail(EINVAL);
    }
    if (!set) {
        ctrl->value = *value;
        return 0;
    }
    if (ctrl->value < 0 || ctrl->value > max) {
        return fail(ERANGE);
    }
    *value = ctrl->value;
    return 0;
}

int CameraDevice::requestBuffers(v4l2_requestbuffers* req)
{
    if (req->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || req->memory != V4L2_MEMORY_MMAP) {
        return fail(EINVAL);
    }
    if (faultActive(fault::kCameraReqbufs)) {
        return fail(ENOMEM);
    }
    const std::lock_guard<std::mutex> guard(lock_);
    if (streaming_) {
        return fail(EBUSY);
    }
    const void* none = nullptr;
    const void* self = this;
    if (req->count == 0) {
        buffers_.clear();
        queued_.clear();
        done_.clear();
        g_bufferOwner.compare_exchange_strong(self, nullptr);
        return 0;
    }
    // Passes when this device already owns the buffers or nobody does. The exchange makes check
    // and claim one step, so two devices cannot both win.
    if (g_bufferOwner.load() != this && !g_bufferOwner.compare_exchange_strong(none, this)) {
        return fail(EBUSY);
    }
    const double steered = steeringNumber("camera_buffers", -1);
    const uint32_t count = steered >= 0 ? static_cast<uint32_t>(steered)
                                        : std::clamp(req->count, kMinBuffers, kMaxBuffers);
    const size_t length = pageRound(frameBytes(width_, height_));
    // The new set is built aside and swapped in once complete, so a failed allocation leaves the
    // earlier buffers and queues as they were.
    std::vector<Buffer> buffers(count);
    for (uint32_t i = 0; i < count; ++i) {
        buffers[i].region = PhysicalMemory::instance().allocate(length);
        if (!buffers[i].region) {
            return fail(ENOMEM);
        }
        // mmap finds a buffer by this value: with a length of 3112960 the offsets are 0, 3112960,
        // 6225920 and so on.
        buffers[i].offset = static_cast<uint32_t>(i * length);
    }
    buffers_.swap(buffers);
    queued_.clear();
    done_.clear();
    req->count = count;
    return 0;
}

// Call with the lock held. index comes by value because the memset wipes buf->index, which callers
// pass in.
void CameraDevice::fillBuffer(size_t index, v4l2_buffer* buf) const
{
    const Buffer& b = buffers_[index];
    std::memset(buf, 0, sizeof *buf);
    buf->index = static_cast<uint32_t>(index);
    buf->type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buf->memory = V4L2_MEMORY_MMAP;
    buf->m.offset = b.offset;
    buf->length = static_cast<uint32_t>(b.region->length());
    buf->field = V4L2_FIELD_NONE;
    buf->flags = V4L2_BUF_FLAG_MAPPED | V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
    if (b.state == BufferState::Queued) {
        buf->flags |= V4L2_BUF_FLAG_QUEUED;
    } else if (b.state == BufferState::Done) {
        buf->flags |= V4L2_BUF_FLAG_DONE;
    }
}

int CameraDevice::queryBuffer(v4l2_buffer* buf)
{
    if (buf->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) {
        return fail(EINVAL);
    }
    const std::lock_guard<std::mutex> guard(lock_);
    if (buf->index >= buffers_.size()) {
        return fail(EINVAL);
    }
    fillBuffer(buf->index, buf);
    return 0;
}

// offset is the cookie from VIDIOC_QUERYBUF and picks a buffer, so the region itself is mapped
// from 0. length may be shorter than the region but not longer. The copied region pointer keeps
// the memory alive once the lock is released.
void* CameraDevice::mmap(size_t length, int prot, int flags, off_t offset)
{
    if ((flags & MAP_SHARED) == 0 || faultActive(fault::kCameraMmap)) {
        errno = (flags & MAP_SHARED) == 0 ? EINVAL : ENOMEM;
        return MAP_FAILED;
    }
    std::shared_ptr<PhysRegion> region;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        for (const Buffer& b : buffers_) {
            if (b.offset == static_cast<uint32_t>(offset)) {
                region = b.region;
            }
        }
    }
    if (!region || length > region->length()) {
        errno = EINVAL;
        return MAP_FAILED;
    }
    return PhysicalMemory::instance().map(region, length, prot, 0);
}

// Only a buffer the program holds can be queued, so no index is queued twice. Buffers may be
// queued before streaming starts. Nothing is notified: the frame thread looks at the queue on its
// next tick.
int CameraDevice::queueBuffer(v4l2_buffer* buf)
{
    if (buf->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buf->memory != V4L2_MEMORY_MMAP) {
        return fail(EINVAL);
    }
    if (faultActive(fault::kCameraQbuf)) {
        return fail(EIO);
    }
    const std::lock_guard<std::mutex> guard(lock_);
    if (buf->index >= buffers_.size() || buffers_[buf->index].state != BufferState::User) {
        return fail(EINVAL);
    }
    buffers_[buf->index].state = BufferState::Queued;
    queued_.push_back(buf->index);
    fillBuffer(buf->index, buf);
    return 0;
}

int CameraDevice::dequeueBuffer(v4l2_buffer* buf)
{
    if (buf->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buf->memory != V4L2_MEMORY_MMAP) {
        return fail(EINVAL);
    }
    // Each pass reads the faults first and locks afterwards. The break leaves the loop with the
    // lock held, as the code below needs.
    std::unique_lock<std::mutex> guard(lock_, std::defer_lock);
    for (;;) {
        // Read outside the lock: the fault file is the board's, not this
        // device's.
        const bool inError = faultActive(fault::kCameraDqbuf);
        const bool stalled = faultActive(fault::kCameraStall);
        guard.lock();
        if (!streaming_) {
            return fail(EINVAL);
        }
        if (inError) {
            // A queue in error state fails every dequeue at once and keeps
            // its descriptor readable, so that a waiter sees the error at once.
            signalReadable();
            return fail(EIO);
        }
        if (!stalled) {
            break;
        }
        // A stalled camera delivers nothing, not even a frame it finished
        // before the stall: the frames are held until it delivers again.
        clearReadable();
        if (nonBlocking_) {
            return fail(EAGAIN);
        }
        // The end of a stall notifies nobody, so the faults are read again after each short wait.
        // Stream-off ends the wait sooner, and the next pass returns EINVAL.
        changed_.wait_for(guard, kStallRecheck, [this] { return !streaming_; });
        guard.unlock();
    }
    if (done_.empty() && nonBlocking_) {
        clearReadable(); // left over from an error state
        return fail(EAGAIN);
    }
    // Stream-off wakes this wait too; with no finished frame left the call then fails instead of
    // blocking for good.
    changed_.wait(guard, [this] { return !done_.empty() || !streaming_; });
    if (done_.empty()) {
        return fail(EINVAL);
    }
    const size_t index = done_.front();
    done_.pop_front();
    if (done_.empty()) {
        clearReadable();
    }
    Buffer& b = buffers_[index];
    fillBuffer(index, buf);
    b.state = BufferState::User;
    buf->flags &= ~static_cast<uint32_t>(V4L2_BUF_FLAG_DONE);
    buf->bytesused = frameBytes(width_, height_);
    buf->sequence = b.sequence;
    buf->timestamp = b.timestamp;
    buf->reserved = b.marker;
    return 0;
}

int CameraDevice::streamOn(const int* type)
{
    if (*type != V4L2_BUF_TYPE_VIDEO_CAPTURE) {
        return fail(EINVAL);
    }
    if (faultActive(fault::kCameraStreamon)) {
        return fail(EIO);
    }
    const std::lock_guard<std::mutex> guard(lock_);
    if (buffers_.empty()) {
        return fail(EINVAL);
    }
    // A second stream-on succeeds without effect: assigning a new thread over a running one would
    // terminate the program.
    if (streaming_) {
        return 0;
    }
    streaming_ = true;
    // An earlier stopThread leaves this true, and the new thread would exit at once.
    stopping_ = false;
    thread_ = std::thread(&CameraDevice::frameLoop, this);
    return 0;
}

int CameraDevice::streamOff(const int* type)
{
    if (*type != V4L2_BUF_TYPE_VIDEO_CAPTURE) {
        return fail(EINVAL);
    }
    // Runs before the lock is taken, because it locks for itself and the frame thread needs the
    // lock to finish. Once joined, no buffer can turn Done during the reset. Finished frames are
    // lost, and the program must queue its buffers again.
    stopThread();
    const std::lock_guard<std::mutex> guard(lock_);
    for (Buffer& b : buffers_) {
        b.state = BufferState::User;
    }
    queued_.clear();
    done_.clear();
    clearReadable();
    return 0;
}

// The flags change under the lock so that no waiter misses them between its check and its sleep.
// The join comes after the release, or the thread could never get the lock to see stopping_. The
// joinable check allows a second call, as when the destructor follows stream-off.
void CameraDevice::stopThread()
{
    {
        const std::lock_guard<std::mutex> guard(lock_);
        streaming_ = false;
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void CameraDevice::frameLoop()
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    uint32_t sequence = 0;
    std::unique_lock<std::mutex> guard(lock_);
    // Read once, so a rate set while streaming counts from the next stream-on.
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(fpsNumerator_) / fpsDenominator_));
    while (!stopping_) {
        // Due times count from the start, not from the previous tick, so delays do not add up: at
        // 30 frames a second frame 3 is due about 100 ms in, however late frame 2 was.
        const auto due = start + period * (sequence + 1);
        if (changed_.wait_until(guard, due, [this] { return stopping_; })) {
            break;
        }
        // Counts ticks, not deliveries: a dropped frame leaves a gap in the numbers the program
        // sees. Each stream-on begins again at 1.
        ++sequence;
        // Files are read without the lock so that ioctls need not wait for them. infraredFrame
        // runs even on ticks that deliver nothing, because the LED loop counts those too.
        guard.unlock();
        const bool inError = faultActive(fault::kCameraDqbuf);
        const bool stalled = faultActive(fault::kCameraStall);
        const bool lit = infraredFrame(sequence);
        guard.lock();
        if (stopping_) {
            break;
        }
        if (inError || stalled) {
            // No frame. A queue in error state wakes its waiters, a stalled
            // camera leaves them waiting, frames it finished before included.
            if (inError) {
                signalReadable();
            } else {
                clearReadable();
            }
            continue;
        }
        // Once a stall or an error has ended: the frames it held are
        // readable again, and an error no longer wakes a waiter.
        if (done_.empty()) {
            clearReadable();
        } else {
            signalReadable();
        }
        if (queued_.empty()) {
            continue; // no buffer to take the frame: it is dropped
        }
        const size_t index = queued_.front();
        queued_.pop_front();
        Buffer& b = buffers_[index];
        SceneLight light;
        light.ambient = steeringNumber("ambient", kDefaultAmbient);
        light.infrared = lit;
        drawScene(b.region->host(), static_cast<int>(width_), static_cast<int>(height_), sequence,
                  light);
        b.sequence = sequence;
        b.marker = sequence;
        struct timespec ts {};
        ::clock_gettime(CLOCK_MONOTONIC, &ts);
        b.timestamp.tv_sec = ts.tv_sec;
        b.timestamp.tv_usec = ts.tv_nsec / 1000;
        b.state = BufferState::Done;
        done_.push_back(index);
        signalReadable();
        changed_.notify_all();
    }
}

// Whether the infrared LED lights this frame; follows the module parameters.
bool CameraDevice::infraredFrame(uint32_t sequence)
{
    // With this fault the LED device alone decides, and a running loop pauses instead of counting
    // down.
    if (faultActive(fault::kLedParams)) {
        return boardState().irLedOn;
    }
    struct stat st {};
    if (::stat(underRoot(kLedValPath).c_str(), &st) == 0) {
        // The modification time shows a write even when the value stays the same.
        const int64_t stamp = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
        if (stamp != ledParamsStamp_) {
            // The first stamp is only a baseline: values present before the first frame start no
            // loop.
            const bool first = ledParamsStamp_ < 0;
            ledParamsStamp_ = stamp;
            // led_loop is read only now, so it must be written before led_val.
            const long val = readNumber(kLedValPath);
            const long loops = readNumber(kLedLoopPath);
            if (!first && val != 0 && loops > 0) {
                // Sets the count rather than adding to it: led_loop 2 gives 72 frames, 36 of them
                // odd and lit, and a new write starts over. Writing 0 to led_val does not end a
                // running loop.
                ledLoopFramesLeft_ = static_cast<uint32_t>(loops) * kLedLoopFrames;
                logEvent("camera led loop " + std::to_string(loops) + " val " +
                         std::to_string(val));
            }
        }
    }
    bool lit = boardState().irLedOn;
    // Even frames use up the loop too, and it runs down even while the LED device lights every
    // frame.
    if (ledLoopFramesLeft_ > 0) {
        --ledLoopFramesLeft_;
        lit = lit || (sequence % 2) == 1;
    }
    return lit;
}

} // namespace sim
