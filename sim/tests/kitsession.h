#pragma once
// What the kit tests share: a picture in ION memory with its physical
// address, the encoder driven call by call as the product drives it, and
// ffprobe / ffmpeg as the outside judges of what came out.

#include "platform/encoderkit.h"
#include "platform/ion.h"
#include "platform/sys.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace simtest {

// An NV21 picture in board memory, as the camera or the allocator gives it.
class IonPicture {
public:
    IonPicture(int width, int height) : length_(static_cast<size_t>(width) * height * 3 / 2)
    {
        ionFd_ = plat::open("/dev/ion", O_RDONLY | O_DSYNC);
        ion::AllocationData alloc{};
        alloc.len = static_cast<uint32_t>(length_);
        alloc.align = ion::kAlignPage;
        alloc.heapIdMask = ion::kHeapMaskDisplay;
        alloc.flags = ion::kFlagsCachedNeedsSync;
        if (ionFd_ < 0 || plat::ioctl(ionFd_, ion::kIocAlloc, &alloc) != 0) {
            return;
        }
        ion::FdData share{alloc.handle, -1};
        ion::PhysAddrData phys{alloc.handle, 0};
        ion::CustomData custom{ion::kSunxiCmdPhysAddr, reinterpret_cast<unsigned long>(&phys)};
        if (plat::ioctl(ionFd_, ion::kIocShare, &share) != 0 ||
            plat::ioctl(ionFd_, ion::kIocCustom, &custom) != 0) {
            return;
        }
        shareFd_ = share.fd;
        void* p = plat::mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_SHARED, shareFd_, 0);
        if (p != MAP_FAILED) {
            vir = static_cast<uint8_t*>(p);
            phys_ = phys.physAddr;
        }
    }
    ~IonPicture()
    {
        if (vir != nullptr) {
            plat::munmap(vir, length_);
        }
        if (shareFd_ >= 0) {
            plat::close(shareFd_);
        }
        if (ionFd_ >= 0) {
            plat::close(ionFd_);
        }
    }
    IonPicture(const IonPicture&) = delete;
    IonPicture& operator=(const IonPicture&) = delete;

    uint8_t* vir = nullptr;
    uint32_t phys() const { return phys_; }

private:
    size_t length_;
    int ionFd_ = -1;
    int shareFd_ = -1;
    uint32_t phys_ = 0;
};

// The product's recording settings.
inline VencH264Param recordingParams()
{
    VencH264Param p{};
    p.nProfile = 100;
    p.nLevel = 31;
    p.bEntropyCodingCABAC = 1;
    p.nMaxQp = 45;
    p.nMinQp = 15;
    p.nFramerate = 10;
    p.nBitrate = 3145728;
    p.nMaxKeyInterval = 30;
    p.eCodingMode = 0;
    return p;
}

struct EncodedFrame {
    std::vector<uint8_t> bytes; // parameter sets first on a key frame
    bool keyFrame = false;
    bool twoSegments = false;
    int nalType = -1; // of the first unit of segment 0
};

// One encoder, started, fed and closed in the product's order.
class EncoderRun {
public:
    EncoderRun(int srcW, int srcH, int dstW, int dstH, VencH264Param params, int format = 0)
        : srcW_(srcW), srcH_(srcH)
    {
        ops_ = MemAdapterGetOpsS();
        if (ops_ == nullptr || CdcMemOpen(ops_) != 0) {
            return;
        }
        encoder_ = VideoEncCreate(VENC_CODEC_H264);
        VencBaseConfig base{};
        base.nInputWidth = static_cast<uint32_t>(srcW);
        base.nInputHeight = static_cast<uint32_t>(srcH);
        base.nDstWidth = static_cast<uint32_t>(dstW);
        base.nDstHeight = static_cast<uint32_t>(dstH);
        base.nStride = static_cast<uint32_t>(srcW);
        base.eInputFormat = format;
        base.memops = ops_;
        int32_t zero = 0;
        ok = encoder_ != nullptr &&
             VideoEncSetParameter(encoder_, VENC_IndexParamH264Param, &params) == 0 &&
             VideoEncSetParameter(encoder_, 3, &zero) == 0 && VideoEncInit(encoder_, &base) == 0;
    }
    ~EncoderRun()
    {
        if (encoder_ != nullptr) {
            VideoEncDestroy(encoder_);
        }
        if (ops_ != nullptr) {
            CdcMemClose(ops_);
        }
    }
    EncoderRun(const EncoderRun&) = delete;
    EncoderRun& operator=(const EncoderRun&) = delete;

    bool encode(uint8_t* vir, uint32_t phys, EncodedFrame* out)
    {
        const uint32_t n = static_cast<uint32_t>(srcW_ * srcH_);
        VencInputBuffer in{};
        in.pAddrPhyY = phys;
        in.pAddrPhyC = phys + n;
        in.pAddrVirY = vir;
        in.pAddrVirC = vir + n;
        FlushCacheAllocInputBuffer(encoder_, &in);
        AddOneInputBuffer(encoder_, &in);
        if (VideoEncodeOneFrame(encoder_) != 0) {
            return false;
        }
        AlreadyUsedInputBuffer(encoder_, &in);
        VencOutputBuffer o{};
        if (GetOneBitstreamFrame(encoder_, &o) != 0) {
            return false;
        }
        out->bytes.clear();
        out->nalType = o.nSize0 > 4 ? (o.pData0[4] & 0x1F) : -1;
        out->keyFrame = out->nalType == 5;
        out->twoSegments = o.nSize1 > 0;
        if (out->keyFrame) {
            VencHeaderData h{};
            if (VideoEncGetParameter(encoder_, VENC_IndexParamH264SPSPPS, &h) != 0) {
                return false;
            }
            out->bytes.assign(h.pBuffer, h.pBuffer + h.nLength);
        }
        out->bytes.insert(out->bytes.end(), o.pData0, o.pData0 + o.nSize0);
        out->bytes.insert(out->bytes.end(), o.pData1, o.pData1 + o.nSize1);
        return FreeOneBitStreamFrame(encoder_, &o) == 0;
    }

    bool ok = false;
    VideoEncoder* encoder() const { return encoder_; }

private:
    int srcW_, srcH_;
    ScMemOpsS* ops_ = nullptr;
    VideoEncoder* encoder_ = nullptr;
};

// Runs a program with its arguments apart and collects what it writes on
// one of its streams (STDOUT_FILENO or STDERR_FILENO). True when it exited
// with status 0.
inline bool runProgram(const std::vector<std::string>& argv, int stream, std::string* captured)
{
    // Built before the fork: the child only execs.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    int pipeFd[2];
    if (::pipe(pipeFd) != 0) {
        return false;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFd[1], stream);
        ::close(pipeFd[0]);
        ::close(pipeFd[1]);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeFd[1]);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipeFd[0], buf, sizeof buf)) > 0) {
        captured->append(buf, static_cast<size_t>(n));
    }
    ::close(pipeFd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// ffprobe's view of the first video stream: "key=value" lines.
inline std::string probeStream(const std::string& path)
{
    std::string out;
    runProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_packets",
                "-show_entries",
                "stream=codec_name,profile,width,height,r_frame_rate,nb_read_packets", "-of",
                "default=noprint_wrappers=1", path},
               STDOUT_FILENO, &out);
    return out;
}

// The flags of every packet, one a line ("K__" for a key frame).
inline std::string probePacketFlags(const std::string& path)
{
    std::string out;
    runProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=flags",
                "-of", "csv=p=0", path},
               STDOUT_FILENO, &out);
    return out;
}

// True when ffmpeg decodes the whole file and reports no error.
inline bool decodesCleanly(const std::string& path)
{
    std::string err;
    const bool ok =
        runProgram({"ffmpeg", "-v", "error", "-xerror", "-nostdin", "-i", path, "-f", "null", "-"},
                   STDERR_FILENO, &err);
    return ok && err.empty();
}

} // namespace simtest
