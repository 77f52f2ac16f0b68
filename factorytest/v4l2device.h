#pragma once
// The factory test's camera: a memory-mapped V4L2 capture device on
// /dev/video0 that reports its progress and errors as console lines
// (progress on standard output, errors on standard error).

#include <cstdint>
#include <vector>

// One mapped camera buffer.
struct V4l2BufferInfo {
    void* start = nullptr; // the buffer's mapping
    unsigned long phy = 0; // physical address; this program never fills it
    uint32_t length = 0;   // buffer length the driver reports
};

class V4l2Device {
public:
    V4l2Device(int width, int height);
    ~V4l2Device();
    V4l2Device(const V4l2Device&) = delete;
    V4l2Device& operator=(const V4l2Device&) = delete;

    // Each answers 0 on success and -1 on failure.
    int open_device();
    int start_capture();
    // Waits up to 2 s for a frame and dequeues it; when wanted, stores the
    // buffer's address, physical address and length. unused is never written.
    int pull_frame(void** start, unsigned long* phy, int* unused, int* length, bool wanted);
    int push_frame();
    int stop_capture();
    int close_device();

    int set_gain(int value);
    int get_gain();
    int set_exposure(int value);
    int get_exposure();

private:
    // Hands buffer index back to the driver; on failure writes the message.
    int queueBuffer(uint32_t index, const char* failure);
    int setControl(uint32_t id, int value, const char* failure);
    int getControl(uint32_t id, const char* failure);

    std::vector<V4l2BufferInfo> m_buffers;
    int32_t m_nFd = -1;
    const int32_t m_nBufferCount = 5;
    int32_t m_nCurIndex = -1;
    int32_t m_nWidth;
    int32_t m_nHeight;
};
