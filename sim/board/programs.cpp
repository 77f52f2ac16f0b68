// The simulated board's programs: the stand-ins for everything that would
// change the host, real tools for the harmless ones.
#include "platform/programs.h"

#include "board.h"

#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

namespace plat {

std::string programPath(const std::string& deviceName)
{
    if (!deviceName.empty() && deviceName[0] == '/') {
        return sim::underRoot(deviceName);
    }
    // Programs that must never reach the host: only their stand-in may run.
    static const std::set<std::string> guarded = {"wpa_cli", "udhcpc", "poweroff", "reboot",
                                                  "rmmod"};
    const char* env = std::getenv("VORNAK_SIM_BIN");
    const std::string bin = env && *env ? env : VORNAK_SIM_BIN_DEFAULT;
    std::string standIn = bin + "/" + deviceName;
    if (::access(standIn.c_str(), X_OK) == 0) {
        return standIn;
    }
    if (guarded.count(deviceName) != 0) {
        return "/bin/false";
    }
    return deviceName;
}

} // namespace plat
