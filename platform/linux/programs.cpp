// The device board: programs are found where the device keeps them.
#include "platform/programs.h"

namespace plat {

std::string programPath(const std::string& deviceName)
{
    return deviceName;
}

} // namespace plat
