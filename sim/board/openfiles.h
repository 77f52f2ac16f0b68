#pragma once
// The board's table of open virtual-device files, by descriptor.

#include "virtualdevice.h"

#include <map>
#include <memory>
#include <mutex>

namespace sim {

class OpenFiles {
public:
    static OpenFiles& instance();

    // Gives the device its descriptor and enters it; -1 when no descriptor
    // could be made.
    int add(std::shared_ptr<VirtualDevice> device);
    // The device behind fd, or null for a plain descriptor.
    std::shared_ptr<VirtualDevice> find(int fd) const;
    // Removes fd; the device goes when its last user lets it go.
    std::shared_ptr<VirtualDevice> remove(int fd);

private:
    mutable std::mutex lock_;
    std::map<int, std::shared_ptr<VirtualDevice>> files_;
};

} // namespace sim
