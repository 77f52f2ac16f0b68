// The simulated board's devices, reached through the seam exactly as the
// product reaches them.
#include "boardfixture.h"
#include "physmem.h"
#include "platform/disp.h"
#include "platform/imu.h"
#include "platform/ion.h"
#include "platform/sys.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using simtest::Faults;
using simtest::writeSteering;

// All tests here share this one board, so a steering file left behind by one test would act on the
// next.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new simtest::BoardEnvironment);

uint32_t pageSize()
{
    return static_cast<uint32_t>(::getpagesize());
}

// The physical address of a process address, as the product looks it up.
bool lookupPhys(const void* addr, uint32_t* phys)
{
    const int fd = plat::open("/proc/self/pagemap", O_RDONLY);
    if (fd < 0) {
        return false;
    }
    const auto virt = reinterpret_cast<uintptr_t>(addr);
    uint64_t entry = 0;
    // The page map has one 8-byte entry per virtual page: with 4096-byte pages, address 0x3005 is
    // in page 3, whose entry is at offset 24. Bit 63 says that the page is present, and it is
    // tested only after a full entry was read.
    const bool ok = plat::lseek(fd, static_cast<off_t>(virt / pageSize() * 8), SEEK_SET) >= 0 &&
                    plat::read(fd, &entry, 8) == 8 && (entry >> 63) != 0;
    plat::close(fd);
    // The cast to 32 bits drops the flag bits and keeps the low part of the frame number. With
    // 4096-byte pages, frame 0x40010 and page offset 0x11 give 0x40010011. When the lookup fails,
    // the caller's value stays as it was.
    if (ok) {
        *phys =
            static_cast<uint32_t>(entry) * pageSize() + static_cast<uint32_t>(virt % pageSize());
    }
    return ok;
}

bool waitReadable(int fd, int ms)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    struct timeval tv {
        // 2300 ms becomes 2 s and 300000 us, as the microsecond part has to stay below one
        // million. A timeout and an error both make the function return false.
        ms / 1000, (ms % 1000) * 1000
    };
    return plat::select(fd + 1, &set, nullptr, nullptr, &tv) == 1;
}

// A camera opened and configured as the product does it, buffers mapped.
class Camera {
public:
    // Each failing step returns early and leaves ready false, so a test must check ready before
    // using the camera. The destructor then releases whatever was obtained up to that point.
    Camera()
    {
        fd = plat::open("/dev/video0", O_RDWR | O_NONBLOCK);
        if (fd < 0) {
            return;
        }
        int input = 0;
        v4l2_format fmt{};
        fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        fmt.fmt.pix.width = 1920;
        fmt.fmt.pix.height = 1080;
        fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_NV21;
        v4l2_requestbuffers req{};
        req.count = 5;
        req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        req.memory = V4L2_MEMORY_MMAP;
        // The chain stops at the first failure and its order matters: the buffers are requested
        // after the format, which determines how large they have to be.
        if (plat::ioctl(fd, VIDIOC_S_INPUT, &input) != 0 ||
            plat::ioctl(fd, VIDIOC_S_FMT, &fmt) != 0 ||
            plat::ioctl(fd, VIDIOC_REQBUFS, &req) != 0) {
            return;
        }
        // The driver writes the number of buffers it granted back into count, so the loop follows
        // that number and not the five asked for.
        for (uint32_t i = 0; i < req.count; ++i) {
            v4l2_buffer buf{};
            buf.index = i;
            buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buf.memory = V4L2_MEMORY_MMAP;
            if (plat::ioctl(fd, VIDIOC_QUERYBUF, &buf) != 0) {
                return;
            }
            // Length and offset are the ones QUERYBUF just filled in; the offset is the driver's
            // token for this buffer and must be passed on unchanged.
            void* p = plat::mmap(nullptr, buf.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd,
                                 buf.m.offset);
            if (p == MAP_FAILED) {
                return;
            }
            // Recorded after the mapping succeeded, so the destructor does not unmap an address
            // that was never mapped. The position in the vector equals the driver's buffer index.
            maps.push_back({static_cast<uint8_t*>(p), buf.length});
        }
        ready = true;
    }
    ~Camera()
    {
        for (const auto& m : maps) {
            plat::munmap(m.start, m.length);
        }
        if (fd >= 0) {
            plat::close(fd);
        }
    }
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // The buffers are queued before the stream starts, so the driver has somewhere to put the
    // first frame. The first buffer that is refused ends the attempt.
    bool start()
    {
        for (uint32_t i = 0; i < maps.size(); ++i) {
            if (!queue(i)) {
                return false;
            }
        }
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        return plat::ioctl(fd, VIDIOC_STREAMON, &type) == 0;
    }
    // Hands a buffer back to the driver, which may overwrite it from then on, so a test must
    // finish reading the frame first. Frames that are pulled and not returned here leave the
    // driver with fewer buffers to fill.
    bool queue(uint32_t index)
    {
        v4l2_buffer buf{};
        buf.index = index;
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        return plat::ioctl(fd, VIDIOC_QBUF, &buf) == 0;
    }
    // One frame as the product pulls it: wait, then a non-blocking dequeue.
    int pull(v4l2_buffer* buf, int waitMs = 2000)
    {
        // The result of the wait is not used: after a timeout the dequeue still runs, and its
        // return value and errno tell the test what happened.
        waitReadable(fd, waitMs);
        *buf = {};
        buf->type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf->memory = V4L2_MEMORY_MMAP;
        return plat::ioctl(fd, VIDIOC_DQBUF, buf);
    }

    // Holds what munmap needs later, along with the address at which the frame is read.
    struct Map {
        uint8_t* start;
        size_t length;
    };
    int fd = -1;
    bool ready = false;
    std::vector<Map> maps;
};

// NV21 stores the full luma plane first, one byte per pixel, so the mean covers the first 1920 x
// 1080 bytes and ignores the chroma behind them.
double meanLuma(const uint8_t* frame)
{
    uint64_t sum = 0;
    for (size_t i = 0; i < 1920u * 1080u; ++i) {
        sum += frame[i];
    }
    return static_cast<double>(sum) / (1920.0 * 1080.0);
}

TEST(Camera, DescribesItselfAsAStreamingNv21Capture)
{
    const int fd = plat::open("/dev/video0", O_RDWR | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    v4l2_capability cap{};
    ASSERT_EQ(plat::ioctl(fd, VIDIOC_QUERYCAP, &cap), 0);
    EXPECT_TRUE(cap.capabilities & V4L2_CAP_VIDEO_CAPTURE);
    EXPECT_TRUE(cap.capabilities & V4L2_CAP_STREAMING);
    v4l2_fmtdesc desc{};
    desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    ASSERT_EQ(plat::ioctl(fd, VIDIOC_ENUM_FMT, &desc), 0);
    EXPECT_EQ(desc.pixelformat, static_cast<uint32_t>(V4L2_PIX_FMT_NV21));
    // An index past the last format has to fail, because that is how a caller enumerating formats
    // knows where to stop.
    desc.index = 2;
    EXPECT_EQ(plat::ioctl(fd, VIDIOC_ENUM_FMT, &desc), -1);

    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = 1920;
    fmt.fmt.pix.height = 1080;
    fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_NV21;
    ASSERT_EQ(plat::ioctl(fd, VIDIOC_S_FMT, &fmt), 0);
    v4l2_format got{};
    got.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    ASSERT_EQ(plat::ioctl(fd, VIDIOC_G_FMT, &got), 0);
    EXPECT_EQ(got.fmt.pix.width, 1920u);
    EXPECT_EQ(got.fmt.pix.height, 1080u);
    // NV21 takes 12 bits per pixel: 2073600 luma bytes and half as many for chroma make 3110400.
    EXPECT_EQ(got.fmt.pix.sizeimage, 1920u * 1080u * 3 / 2);

    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    parm.parm.capture.timeperframe = {1, 30};
    ASSERT_EQ(plat::ioctl(fd, VIDIOC_S_PARM, &parm), 0);
    v4l2_streamparm gotParm{};
    gotParm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    ASSERT_EQ(plat::ioctl(fd, VIDIOC_G_PARM, &gotParm), 0);
    EXPECT_EQ(gotParm.parm.capture.timeperframe.denominator, 30u);

    v4l2_control ctrl{V4L2_CID_EXPOSURE, 225};
    ASSERT_EQ(plat::ioctl(fd, VIDIOC_S_CTRL, &ctrl), 0);
    // Cleared so that the 225 expected below can only come from the device and not from the
    // earlier request.
    ctrl.value = 0;
    ASSERT_EQ(plat::ioctl(fd, VIDIOC_G_CTRL, &ctrl), 0);
    EXPECT_EQ(ctrl.value, 225);
    v4l2_control unknown{V4L2_CID_HUE, 0};
    EXPECT_EQ(plat::ioctl(fd, VIDIOC_G_CTRL, &unknown), -1);
    EXPECT_EQ(plat::close(fd), 0);
}

TEST(Camera, StreamsDarkGreyFramesWithAlternatingMarkersAtPhysicalAddresses)
{
    Camera cam;
    ASSERT_TRUE(cam.ready);
    ASSERT_EQ(cam.maps.size(), 5u);
    // Filled in the order of the maps, so the index of a dequeued buffer picks its physical
    // address as well.
    std::vector<uint32_t> phys;
    for (const auto& m : cam.maps) {
        uint32_t p = 0;
        ASSERT_TRUE(lookupPhys(m.start, &p));
        EXPECT_EQ(p % pageSize(), 0u);
        phys.push_back(p);
    }
    ASSERT_TRUE(cam.start());

    std::vector<uint32_t> markers;
    // Eight frames from five buffers mean that some buffers are filled more than once, which works
    // because each one is requeued at the end of its pass.
    for (int i = 0; i < 8; ++i) {
        v4l2_buffer buf{};
        ASSERT_EQ(cam.pull(&buf), 0) << "frame " << i << ": " << std::strerror(errno);
        const uint8_t* frame = cam.maps[buf.index].start;
        markers.push_back(buf.reserved);
        EXPECT_EQ(buf.bytesused, 1920u * 1080u * 3 / 2);
        EXPECT_LT(meanLuma(frame), 20.0) << "a dark room by default";
        // The luma plane ends at byte 2073600, so this offset lies inside the chroma plane, where
        // 128 stands for no colour.
        EXPECT_EQ(frame[1920 * 1080 + 1234], 128) << "neutral chroma";
        // The hardware view at the physical address holds the same picture,
        // luma and chroma contiguous.
        const uint8_t* hw = sim::physToHost(phys[buf.index], 1920 * 1080 * 3 / 2);
        ASSERT_NE(hw, nullptr);
        EXPECT_EQ(std::memcmp(hw, frame, 1920 * 1080 * 3 / 2), 0);
        ASSERT_TRUE(cam.queue(buf.index));
    }
    // The marker is the driver's frame count: it rises, odd and even alternate.
    int odd = 0;
    for (size_t i = 1; i < markers.size(); ++i) {
        EXPECT_GT(markers[i], markers[i - 1]);
        // The first marker is left out, so seven are counted. The bounds below accept one to six
        // odd ones, which proves that both kinds occur while leaving room for skipped frames.
        odd += static_cast<int>(markers[i] % 2);
    }
    EXPECT_GE(odd, 1);
    EXPECT_LT(odd, static_cast<int>(markers.size()) - 1);
}

// The driver's module parameters, written as the product writes them.
void writeParameter(const char* path, const char* text)
{
    // An ASSERT that fails here leaves this helper and not the calling test, which carries on with
    // the failure recorded.
    const int fd = plat::open(path, O_RDWR);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(plat::write(fd, text, std::strlen(text)), static_cast<ssize_t>(std::strlen(text)));
    plat::close(fd);
}

TEST(Camera, AnLedLoopLightsTheOddFramesOfItsLoops)
{
    Camera cam;
    ASSERT_TRUE(cam.ready);
    ASSERT_TRUE(cam.start());
    v4l2_buffer buf{};
    // A first frame is pulled and returned so that the stream is known to run before the LED
    // parameters change.
    ASSERT_EQ(cam.pull(&buf), 0);
    ASSERT_TRUE(cam.queue(buf.index));
    writeParameter("/sys/module/vfe_v4l2/parameters/led_loop", "1");
    writeParameter("/sys/module/vfe_v4l2/parameters/led_val", "2");
    // The starting values are the extremes of the scale, so the first frame of each kind replaces
    // them. The lowest lit mean is later compared with the highest dark one, the hardest case for
    // the difference.
    double litMin = 255;
    double darkMax = 0;
    int litSeen = 0;
    int darkSeen = 0;
    // Stops as soon as two frames of each kind were seen, and gives up after twelve.
    for (int i = 0; i < 12 && (litSeen < 2 || darkSeen < 2); ++i) {
        ASSERT_EQ(cam.pull(&buf), 0);
        const double mean = meanLuma(cam.maps[buf.index].start);
        if (buf.reserved % 2 == 1) {
            litMin = std::min(litMin, mean);
            ++litSeen;
        } else {
            darkMax = std::max(darkMax, mean);
            ++darkSeen;
        }
        ASSERT_TRUE(cam.queue(buf.index));
    }
    // Without these two checks the starting values would pass by themselves, as 255 is greater
    // than 0 + 10.
    ASSERT_GE(litSeen, 2);
    ASSERT_GE(darkSeen, 2);
    EXPECT_GT(litMin, darkMax + 10) << "odd frames lit by the infrared LED, even ones dark";
    EXPECT_LT(darkMax, 20.0);
    EXPECT_NE(simtest::events().find("camera led loop 1 val 2"), std::string::npos);
}

TEST(Camera, AmbientLightBrightensThePicture)
{
    Camera cam;
    ASSERT_TRUE(cam.ready);
    ASSERT_TRUE(cam.start());
    writeSteering("ambient", "60");
    // Frames drawn before the change may still wait in the queue.
    double mean = 0;
    // With five buffers, several older frames can come first, so up to ten are looked at until one
    // reaches 55, a little below the steered 60.
    for (int i = 0; i < 10 && mean < 55; ++i) {
        v4l2_buffer buf{};
        ASSERT_EQ(cam.pull(&buf), 0);
        mean = meanLuma(cam.maps[buf.index].start);
        ASSERT_TRUE(cam.queue(buf.index));
    }
    simtest::removeSteering("ambient");
    EXPECT_GE(mean, 55.0);
}

TEST(Camera, AStalledCameraTimesOutAndFailsTheDequeueUntilItRecovers)
{
    Camera cam;
    ASSERT_TRUE(cam.ready);
    {
        // Set before the stream starts, so no finished frame can be waiting when the timeout is
        // tested.
        const Faults stall({"camera-stall"});
        ASSERT_TRUE(cam.start());
        EXPECT_FALSE(waitReadable(cam.fd, 300));
        v4l2_buffer buf{};
        // A wait of 0 ms makes this a plain poll, and EAGAIN is the ordinary answer of a
        // non-blocking descriptor with nothing to deliver.
        EXPECT_EQ(cam.pull(&buf, 0), -1);
        EXPECT_EQ(errno, EAGAIN);
    }
    v4l2_buffer buf{};
    EXPECT_EQ(cam.pull(&buf), 0);
    ASSERT_TRUE(cam.queue(buf.index));

    // A frame finished before the stall is held too, until the stall ends.
    ASSERT_TRUE(waitReadable(cam.fd, 2000));
    {
        const Faults stall({"camera-stall"});
        EXPECT_EQ(cam.pull(&buf, 0), -1);
        EXPECT_EQ(errno, EAGAIN);
    }
    // The frame that was ready before the stall can be fetched without restarting the stream.
    EXPECT_EQ(cam.pull(&buf), 0);
}

// A driver whose queue is in error state: nothing to wait for, every
// dequeue fails at once, until the error is gone.
TEST(Camera, AQueueInErrorFailsEveryDequeueAtOnce)
{
    Camera cam;
    ASSERT_TRUE(cam.ready);
    ASSERT_TRUE(cam.start());
    {
        const Faults error({"camera-dqbuf"});
        for (int i = 0; i < 3; ++i) {
            v4l2_buffer buf{};
            EXPECT_EQ(cam.pull(&buf), -1) << i;
            EXPECT_EQ(errno, EIO) << i;
            EXPECT_TRUE(waitReadable(cam.fd, 0)) << i; // the next wait ends at once
        }
    }
    // The readiness the error left may give one empty dequeue.
    v4l2_buffer buf{};
    int rc = -1;
    // The dequeue sits in the condition, so the loop ends at the first success. After three
    // failures it is not called again, and rc keeps the -1 that fails the check below.
    for (int i = 0; i < 3 && (rc = cam.pull(&buf)) != 0; ++i) {
        EXPECT_EQ(errno, EAGAIN);
    }
    EXPECT_EQ(rc, 0);
}

TEST(Camera, GrantsTheSteeredBufferCount)
{
    // The values lie on both sides of the five requested, so the driver may grant fewer or more
    // than it was asked for.
    for (const uint32_t steered : {1u, 3u, 8u}) {
        writeSteering("camera_buffers", std::to_string(steered));
        const int fd = plat::open("/dev/video0", O_RDWR | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        v4l2_requestbuffers req{};
        req.count = 5;
        req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        req.memory = V4L2_MEMORY_MMAP;
        ASSERT_EQ(plat::ioctl(fd, VIDIOC_REQBUFS, &req), 0);
        EXPECT_EQ(req.count, steered);
        plat::close(fd);
    }
    simtest::removeSteering("camera_buffers");
}

TEST(Camera, FaultsBreakTheirStep)
{
    {
        const Faults f({"camera-open"});
        EXPECT_EQ(plat::open("/dev/video0", O_RDWR | O_NONBLOCK), -1);
        EXPECT_EQ(errno, ENODEV);
    }
    {
        // Open and query both succeed under this fault; the missing streaming bit is the sole
        // sign, so a caller has to look at the flags.
        const Faults f({"camera-caps"});
        const int fd = plat::open("/dev/video0", O_RDWR);
        ASSERT_GE(fd, 0);
        v4l2_capability cap{};
        ASSERT_EQ(plat::ioctl(fd, VIDIOC_QUERYCAP, &cap), 0);
        EXPECT_FALSE(cap.capabilities & V4L2_CAP_STREAMING);
        plat::close(fd);
    }
    {
        // The constructor gives up at the first mapping, so there is nothing to unmap and the
        // destructor just closes the descriptor.
        const Faults f({"camera-mmap"});
        Camera cam;
        EXPECT_FALSE(cam.ready);
    }
    {
        Camera cam;
        ASSERT_TRUE(cam.ready);
        // Declared after the camera, so the setup runs without the fault and only the start meets
        // it.
        const Faults f({"camera-streamon"});
        EXPECT_FALSE(cam.start());
    }
}

TEST(Ion, AllocatesSharesMapsAndKnowsThePhysicalAddress)
{
    const int ionFd = plat::open("/dev/ion", O_RDONLY | O_DSYNC);
    ASSERT_GE(ionFd, 0);
    ion::AllocationData alloc{};
    // The picture needs 4147200 bytes, which is 1012.5 pages of 4096, so it is rounded up to 1013
    // pages.
    alloc.len = 4149248; // 1920 x 2160 in whole pages
    alloc.align = ion::kAlignPage;
    alloc.heapIdMask = ion::kHeapMaskDisplay;
    alloc.flags = ion::kFlagsCachedNeedsSync;
    ASSERT_EQ(plat::ioctl(ionFd, ion::kIocAlloc, &alloc), 0);
    // The allocation yields just a handle; sharing turns it into the file descriptor that mmap
    // needs.
    ion::FdData share{};
    share.handle = alloc.handle;
    ASSERT_EQ(plat::ioctl(ionFd, ion::kIocShare, &share), 0);
    void* p = plat::mmap(nullptr, alloc.len, PROT_READ | PROT_WRITE, MAP_SHARED, share.fd, 0);
    ASSERT_NE(p, MAP_FAILED);
    std::memset(p, 128, alloc.len);

    ion::PhysAddrData physData{};
    physData.handle = alloc.handle;
    // The inner structure is passed as an integer address and the driver writes its answer through
    // it, so it must stay alive until the ioctl returns.
    ion::CustomData custom{ion::kSunxiCmdPhysAddr, reinterpret_cast<unsigned long>(&physData)};
    ASSERT_EQ(plat::ioctl(ionFd, ion::kIocCustom, &custom), 0);
    EXPECT_NE(physData.physAddr, 0u);

    // The page map agrees, page by page, and the hardware sees the bytes.
    uint32_t phys = 0;
    auto* bytes = static_cast<uint8_t*>(p);
    // An address in the middle of a later page tests both parts of the lookup, and the match with
    // base plus offset shows that the memory is physically contiguous up to there.
    ASSERT_TRUE(lookupPhys(bytes + 5 * pageSize() + 17, &phys));
    EXPECT_EQ(phys, physData.physAddr + 5 * pageSize() + 17);
    // The last byte gets a value of its own, so the check through the hardware view proves that
    // the view reaches the very end.
    bytes[alloc.len - 1] = 7;
    const uint8_t* hw = sim::physToHost(physData.physAddr, alloc.len);
    ASSERT_NE(hw, nullptr);
    EXPECT_EQ(hw[0], 128);
    EXPECT_EQ(hw[alloc.len - 1], 7);
    // A request that runs one byte past the region gives null instead of a pointer to a shorter
    // range.
    EXPECT_EQ(sim::physToHost(physData.physAddr, alloc.len + 1), nullptr);

    // The range is given as a start and an end address, not as a start and a length.
    ion::CacheRange range{reinterpret_cast<unsigned long>(bytes),
                          reinterpret_cast<unsigned long>(bytes + 4096)};
    ion::CustomData flush{ion::kSunxiCmdFlushRange, reinterpret_cast<unsigned long>(&range)};
    EXPECT_EQ(plat::ioctl(ionFd, ion::kIocCustom, &flush), 0);

    // Once unmapped, the page is no longer present.
    ASSERT_EQ(plat::munmap(p, alloc.len), 0);
    // The old pointer serves as a number to look up and is not dereferenced, since the memory
    // behind it is gone.
    EXPECT_FALSE(lookupPhys(bytes, &phys));
    plat::close(share.fd);
    plat::close(ionFd);
}

TEST(Ion, FaultsFailTheirCommand)
{
    const int ionFd = plat::open("/dev/ion", O_RDONLY);
    ASSERT_GE(ionFd, 0);
    ion::AllocationData alloc{};
    alloc.len = 4096;
    {
        const Faults f({"ion-alloc"});
        EXPECT_EQ(plat::ioctl(ionFd, ion::kIocAlloc, &alloc), -1);
    }
    // The same request succeeds once the fault is lifted, and the handle it returns is used by the
    // steps below.
    ASSERT_EQ(plat::ioctl(ionFd, ion::kIocAlloc, &alloc), 0);
    ion::PhysAddrData physData{alloc.handle, 0};
    ion::CustomData custom{ion::kSunxiCmdPhysAddr, reinterpret_cast<unsigned long>(&physData)};
    {
        const Faults f({"ion-phys"});
        EXPECT_EQ(plat::ioctl(ionFd, ion::kIocCustom, &custom), -1);
        // A failed query leaves the address at the zero it was initialised with.
        EXPECT_EQ(physData.physAddr, 0u);
    }
    ion::FdData share{alloc.handle, -1};
    {
        const Faults f({"ion-share"});
        EXPECT_EQ(plat::ioctl(ionFd, ion::kIocShare, &share), -1);
    }
    ASSERT_EQ(plat::ioctl(ionFd, ion::kIocShare, &share), 0);
    {
        const Faults f({"ion-mmap"});
        // The descriptor is valid, so the failure comes from the fault. A failed mapping is
        // reported as MAP_FAILED, which is not null.
        EXPECT_EQ(plat::mmap(nullptr, alloc.len, PROT_READ | PROT_WRITE, MAP_SHARED, share.fd, 0),
                  MAP_FAILED);
    }
    plat::close(share.fd);
    {
        const Faults f({"ion-open"});
        EXPECT_EQ(plat::open("/dev/ion", O_RDONLY), -1);
    }
    plat::close(ionFd);
}

TEST(Ion, FreedMemoryIsHandedOutAgain)
{
    const int ionFd = plat::open("/dev/ion", O_RDONLY);
    ASSERT_GE(ionFd, 0);
    // Returns the handle and delivers the physical address through the pointer. It uses EXPECT
    // because ASSERT can only be used in functions that return void.
    auto allocate = [ionFd](uint32_t len, uint32_t* phys) {
        ion::AllocationData alloc{};
        alloc.len = len;
        ion::PhysAddrData physData{};
        ion::CustomData custom{ion::kSunxiCmdPhysAddr, reinterpret_cast<unsigned long>(&physData)};
        EXPECT_EQ(plat::ioctl(ionFd, ion::kIocAlloc, &alloc), 0);
        physData.handle = alloc.handle;
        EXPECT_EQ(plat::ioctl(ionFd, ion::kIocCustom, &custom), 0);
        *phys = physData.physAddr;
        return alloc.handle;
    };
    uint32_t first = 0;
    uint32_t second = 0;
    uint32_t again = 0;
    const ion::Handle a = allocate(1 << 20, &first);
    const ion::Handle b = allocate(1 << 20, &second);
    EXPECT_GE(second, first + (1u << 20)) << "live regions do not overlap";
    ion::HandleData freeA{a};
    ASSERT_EQ(plat::ioctl(ionFd, ion::kIocFree, &freeA), 0);
    // A small block after the large one is freed has to start at the freed address, below the
    // second region that is still in use.
    allocate(4096, &again);
    EXPECT_EQ(again, first);
    ion::HandleData freeB{b};
    EXPECT_EQ(plat::ioctl(ionFd, ion::kIocFree, &freeB), 0);
    // The handle died with the first free, so freeing it again is refused.
    EXPECT_EQ(plat::ioctl(ionFd, ion::kIocFree, &freeB), -1);
    plat::close(ionFd);
}

TEST(Pagemap, PagesOutsideTheBoardMemoryAreNotPresentAndFaultsBlockIt)
{
    // Three pages ensure that the address one page in lies within the vector, and filling them
    // touches the memory. The lookup still has to say not present, as ordinary heap memory does
    // not belong to the board.
    std::vector<uint8_t> heap(3 * pageSize(), 1);
    uint32_t phys = 0;
    EXPECT_FALSE(lookupPhys(heap.data() + pageSize(), &phys));
    const Faults f({"pagemap"});
    EXPECT_EQ(plat::open("/proc/self/pagemap", O_RDONLY), -1);
}

TEST(SmallDevices, LedAndDisplayCommandsAreLogged)
{
    const int led = plat::open("/dev/irled", O_RDWR);
    ASSERT_GE(led, 0);
    // The length of 4 includes the terminating zero after the three digits; the shorter text below
    // is refused.
    EXPECT_EQ(plat::write(led, "022", 4), 4);
    EXPECT_EQ(plat::write(led, "000", 4), 4);
    EXPECT_EQ(plat::write(led, "1", 2), -1);
    plat::close(led);

    const int disp = plat::open("/dev/disp", O_RDWR);
    ASSERT_GE(disp, 0);
    DispSwitchArgs off{0, kDispOutputNone, 0, 0};
    DispSwitchArgs on{0, kDispOutputLcd, 0, 0};
    EXPECT_EQ(plat::ioctl(disp, kDispCmdDeviceSwitch, &off), 0);
    EXPECT_EQ(plat::ioctl(disp, kDispCmdDeviceSwitch, &on), 0);
    {
        const Faults f({"disp-ioctl"});
        EXPECT_EQ(plat::ioctl(disp, kDispCmdDeviceSwitch, &off), -1);
    }
    plat::close(disp);
    const std::string log = simtest::events();
    // Both lines are searched for as one string, so they must stand next to each other and in this
    // order.
    EXPECT_NE(log.find("irled on\nirled off\n"), std::string::npos) << log;
    EXPECT_NE(log.find("disp off\ndisp on\n"), std::string::npos) << log;

    // Both names go into one object because the fault file holds a single set.
    const Faults f({"irled", "disp"});
    EXPECT_EQ(plat::open("/dev/irled", O_RDWR), -1);
    EXPECT_EQ(plat::open("/dev/disp", O_RDWR), -1);
}

TEST(SmallDevices, InertialSensorGivesThePitchOfTheSteeringFile)
{
    writeSteering("pitch_deg", "10");
    const int fd = plat::open("/dev/qmi8658", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ImuSample s{};
    ASSERT_EQ(plat::ioctl(fd, kImuIocReadSample, &s), 0);
    // A positive pitch shows as a negative Y reading: Y = -174 and Z = 985 give about -0.175 rad,
    // which the factor turns into about 10.0 degrees. Dividing both by 1000 leaves the angle
    // unchanged.
    const float angle = std::atan2(s.accY / 1000.0f, s.accZ / 1000.0f) * -180.0f / 3.1415925f;
    EXPECT_NEAR(angle, 10.0, 0.1);
    {
        const Faults f({"imu-read"});
        ImuSample untouched{};
        EXPECT_EQ(plat::ioctl(fd, kImuIocReadSample, &untouched), -1);
        // A failed read must not write to the sample, so the zero from the initialisation is still
        // there.
        EXPECT_EQ(untouched.accZ, 0);
    }
    plat::close(fd);
    simtest::removeSteering("pitch_deg");
    const Faults f({"imu"});
    EXPECT_EQ(plat::open("/dev/qmi8658", O_RDONLY), -1);
}

TEST(SmallDevices, DistanceDevicesReadMillimetres)
{
    writeSteering("distance_mm", "1234");
    for (const char* path : {"/dev/vl53l1", "/dev/vl53l0x"}) {
        const int fd = plat::open(path, O_RDONLY | O_NONBLOCK);
        ASSERT_GE(fd, 0) << path;
        int32_t mm = 0;
        // The device delivers the distance as a raw 32-bit integer and not as text, though the
        // steering file holds text.
        EXPECT_EQ(plat::read(fd, &mm, 4), 4);
        EXPECT_EQ(mm, 1234) << path;
        plat::close(fd);
    }
    simtest::removeSteering("distance_mm");
    const Faults f({"vl53l1"});
    EXPECT_EQ(plat::open("/dev/vl53l1", O_RDONLY), -1);
    // The fault names one sensor, so the other one still opens.
    EXPECT_GE(plat::open("/dev/vl53l0x", O_RDONLY), 0);
}

TEST(PlainFiles, PowerSupplyDefaultsAndFileFaults)
{
    char buf[16] = {};
    const int fd = plat::open("/sys/class/power_supply/battery/capacity", O_RDONLY);
    ASSERT_GE(fd, 0);
    // One byte less than the zeroed buffer is read, so a terminator remains for the string
    // comparison.
    EXPECT_GT(plat::read(fd, buf, sizeof buf - 1), 0);
    EXPECT_STREQ(buf, "87\n");
    plat::close(fd);
    {
        const Faults f({"battery"});
        EXPECT_EQ(plat::open("/sys/class/power_supply/battery/capacity", O_RDONLY), -1);
        EXPECT_GE(plat::open("/sys/class/power_supply/usb/present", O_RDONLY), 0);
    }
    const int avi = plat::open("/tmp/probe.avi", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(avi, 0);
    EXPECT_EQ(plat::write(avi, "abc", 3), 3);
    {
        const Faults f({"avi-write", "avi-sync"});
        // The descriptor was opened before the fault was set, so the fault has to take effect at
        // the write and the sync, not just at open.
        EXPECT_EQ(plat::write(avi, "abc", 3), -1);
        EXPECT_EQ(plat::fdatasync(avi), -1);
    }
    plat::close(avi);
    const Faults f({"avi-open"});
    // The file exists from the steps above and no O_CREAT is needed, so the -1 comes from the
    // fault and not from a missing file.
    EXPECT_EQ(plat::open("/tmp/probe.avi", O_WRONLY | O_TRUNC), -1);
}

} // namespace
