#pragma once
// V4l2Device: the camera on /dev/video0, 1920x1080 NV21 at 30 frames/s. The
// driver's buffers are mapped once and handed out by address; the physical
// address of each lets the hardware encoder read a frame where the camera
// wrote it. Repeated dequeue failures spend the camera restart budget and
// end the application's event loop with code 1.
//
// Order: construct, open_device, set_exposure/set_gain, start_capture, any
// number of pull_frame/push_frame pairs, stop_capture, close_device.

#include <cstdint>

struct V4l2BufferInfo {
    void* start;     // this process's mapping
    uint32_t phy;    // physical address of the first byte
    uint32_t length; // bytes, as VIDIOC_QUERYBUF reports
};

class V4l2Device {
public:
    V4l2Device(int width, int height);
    ~V4l2Device() = default;
    V4l2Device(const V4l2Device&) = delete;
    V4l2Device& operator=(const V4l2Device&) = delete;

    int open_device();
    int close_device();
    int start_capture();
    int stop_capture();
    // How long pull_frame waits for a frame.
    static constexpr int kPullWaitMs = 2000;
    // Waits up to kPullWaitMs for a frame and dequeues it. The marker is the word the
    // driver writes into the buffer record; with wantAddresses the frame's
    // address, physical address and length are stored too.
    int pull_frame(unsigned char** frame, uint32_t* framePhy, int* marker, int* length,
                   bool wantAddresses);
    int push_frame();
    int set_gain(int value);
    int get_gain();
    int set_exposure(int value);
    int get_exposure();

    int bufferCount() const { return m_nBufferCount; }

    // Consecutive dequeue failures of every device in the process.
    static int errorCount();

private:
    int setControl(uint32_t id, const char* name, int value);
    int getControl(uint32_t id, const char* name);
    void countDequeueFailure();
    // Gives a buffer to the driver: 0, or -1 logged.
    int queueBuffer(int index);

    V4l2BufferInfo* m_pBuffers = nullptr;
    int m_nFd = -1;
    int m_nBufferCount = 5;
    int m_nCurIndex = -1;
    int m_nWidth;
    int m_nHeight;
};
