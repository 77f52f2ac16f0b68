#pragma once
// The V4L2 requests the camera code issues, as the board's 32-bit kernel
// numbers them. The numbers come from <linux/videodev2.h>; these checks make
// a build for the board fail when the records behind them change size (a
// 64-bit time_t in v4l2_buffer, say), since the kernel would then refuse
// every buffer request. Requests whose record holds a pointer or a long
// differ on a 64-bit host and are checked for the board only.

#include <linux/videodev2.h>

#include <cstddef>
#include <cstdint>

static_assert(VIDIOC_QUERYCAP == 0x80685600UL, "VIDIOC_QUERYCAP");
static_assert(VIDIOC_ENUM_FMT == 0xC0405602UL, "VIDIOC_ENUM_FMT");
static_assert(VIDIOC_S_INPUT == 0xC0045627UL, "VIDIOC_S_INPUT");
static_assert(VIDIOC_REQBUFS == 0xC0145608UL, "VIDIOC_REQBUFS");
static_assert(VIDIOC_STREAMON == 0x40045612UL, "VIDIOC_STREAMON");
static_assert(VIDIOC_STREAMOFF == 0x40045613UL, "VIDIOC_STREAMOFF");
static_assert(VIDIOC_G_PARM == 0xC0CC5615UL, "VIDIOC_G_PARM");
static_assert(VIDIOC_S_PARM == 0xC0CC5616UL, "VIDIOC_S_PARM");
static_assert(VIDIOC_G_CTRL == 0xC008561BUL, "VIDIOC_G_CTRL");
static_assert(VIDIOC_S_CTRL == 0xC008561CUL, "VIDIOC_S_CTRL");

static_assert(sizeof(void*) != 4 || VIDIOC_G_FMT == 0xC0CC5604UL, "VIDIOC_G_FMT on the board");
static_assert(sizeof(void*) != 4 || VIDIOC_S_FMT == 0xC0CC5605UL, "VIDIOC_S_FMT on the board");
static_assert(sizeof(void*) != 4 || VIDIOC_QUERYBUF == 0xC0445609UL,
              "VIDIOC_QUERYBUF on the board");
static_assert(sizeof(void*) != 4 || VIDIOC_QBUF == 0xC044560FUL, "VIDIOC_QBUF on the board");
static_assert(sizeof(void*) != 4 || VIDIOC_DQBUF == 0xC0445611UL, "VIDIOC_DQBUF on the board");
static_assert(sizeof(void*) != 4 || sizeof(v4l2_buffer) == 68, "v4l2_buffer on the board");

// The camera driver leaves its frame marker in the buffer record's last
// 32-bit word, the field reserved.
static_assert(sizeof(void*) != 4 || offsetof(v4l2_buffer, reserved) == 64,
              "frame marker is the last word of v4l2_buffer on the board");

// The zeroed record of the capture stream's mapped buffer index, as the
// buffer requests (QUERYBUF, QBUF, DQBUF) take it.
inline v4l2_buffer mmapCaptureBuffer(uint32_t index)
{
    v4l2_buffer buf{};
    buf.index = index;
    buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buf.memory = V4L2_MEMORY_MMAP;
    return buf;
}
