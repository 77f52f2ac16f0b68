// Stand-ins for the programs that would change the host: poweroff, reboot,
// rmmod and the DHCP client udhcpc. Each only appends what it was asked to
// do to the board's event log (DIR/sim/events); the program's name decides
// which one it is. Fault "dhcp" (DIR/sim/faults) makes udhcpc find no lease.

#include "board.h"
#include "faults.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    std::string name = argv[0];
    const auto slash = name.rfind('/');
    if (slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    std::string line = name;
    for (int i = 1; i < argc; ++i) {
        line += ' ';
        line += argv[i];
    }
    sim::logEvent(line);

    if (name == "udhcpc") {
        std::cout << "udhcpc: started, v1.36.1\n";
        std::cout << "udhcpc: broadcasting discover\n";
        if (sim::faultActive(sim::fault::kDhcp)) {
            std::cout << "udhcpc: no lease, failing\n";
            return 1;
        }
        std::cout << "udhcpc: broadcasting select for 192.0.2.23, server 192.0.2.1\n";
        std::cout << "udhcpc: lease of 192.0.2.23 obtained from 192.0.2.1, lease time 86400\n";
    }
    return 0;
}
