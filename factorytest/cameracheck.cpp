/*
 * Opens the camera at the configured size, starts the stream and pulls frame_count frames one at a
 * time, waiting a little after each. Once the device is open, each way out closes it, and once the
 * stream has started it is stopped first.
 */
#include "checks.h"

#include "config.h"
#include "utils.h"
#include "v4l2device.h"

#include <iostream>

namespace {
constexpr long kFramePauseMs = 33;
}

int camera_test()
{
    const Config& cfg = Config::getInstance();
    V4l2Device camera(cfg.resolution_width, cfg.resolution_height);
    if (camera.open_device() != 0) {
        std::cerr << "Failed to open camera device." << std::endl;
        return -1;
    }
    if (camera.start_capture() != 0) {
        camera.close_device();
        return -1;
    }
    for (int i = 1; i <= cfg.frame_count; ++i) {
        void* start = nullptr;
        unsigned long phy = 0;
        int unused = 0;
        int length = 0;
        if (camera.pull_frame(&start, &phy, &unused, &length, true) != 0) {
            camera.stop_capture();
            camera.close_device();
            return -1;
        }
        std::cout << "\rCaptured frame " << i << "/" << cfg.frame_count
                  << " with length: " << length << std::flush;
        // Hands the buffer back before the next pull; the device has fewer buffers than a long run
        // has frames.
        camera.push_frame();
        utils::sleepMs(kFramePauseMs);
    }
    std::cout << std::endl;
    camera.stop_capture();
    camera.close_device();
    return 0;
}
