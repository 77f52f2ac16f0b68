// Stand-in for wpa_cli on the simulated board. It answers the commands the
// screener sends as wpa_cli 2.10 does: the same tables, the same escapes in
// SSIDs, "FAIL" where wpa_supplicant refuses (an unknown network, a
// passphrase outside 8 to 63 characters, an unknown key management), and
// "reconfigure" drops every change that was not saved.
//
// Steering file DIR/sim/networks: the access points in range, one a line, as
// a scan_results line followed by the passphrase:
//     bssid <TAB> frequency <TAB> signal <TAB> flags <TAB> ssid [<TAB> passphrase]
// The SSID and the passphrase are written with wpa_cli's escapes; no
// passphrase means an open network. Lines starting with "#" are comments.
// Without the file two access points are in range.
//
// State: DIR/sim/wpa_saved (the saved configuration) and DIR/sim/wpa_running
// (the networks wpa_supplicant holds), one network a line. Without them the
// first access point is saved with its passphrase, so the board starts joined.
// Faults (DIR/sim/faults, see faults.h): wpa-down (no wpa_supplicant to talk
// to), wpa-add (add_network fails), wpa-save (save_config fails).

#include "board.h"
#include "faults.h"
#include "printfencode.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct AccessPoint {
    std::string bssid;
    std::string frequency;
    int signal = 0;
    std::string flags;
    std::string ssid; // raw bytes
    std::string passphrase;
    bool open() const { return passphrase.empty(); }
};

struct Network {
    int id = 0;
    std::string ssid; // raw bytes
    std::string psk;  // raw bytes; empty when not set
    std::string keyMgmt = "WPA-PSK WPA-EAP";
    int priority = 0;
    bool disabled = true;
};

std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// wpa_supplicant's printf_decode.
std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char n = text[++i];
        switch (n) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'e':
            out += '\033';
            break;
        case 'x':
            if (i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
                out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
                i += 2;
            }
            break;
        default:
            out += n;
        }
    }
    return out;
}

bool parseInt(const std::string& s, int* value)
{
    if (s.empty()) {
        return false;
    }
    size_t used = 0;
    try {
        *value = std::stoi(s, &used);
    } catch (...) {
        return false;
    }
    return used == s.size();
}

std::vector<AccessPoint> accessPoints()
{
    std::ifstream in(sim::steeringPath("networks"));
    std::vector<std::string> lines;
    if (in) {
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] != '#') {
                lines.push_back(line);
            }
        }
    } else {
        lines = {"02:00:00:00:01:01\t2437\t-48\t[WPA2-PSK-CCMP][ESS]\tClinic-WiFi\tscreening2024",
                 "02:00:00:00:01:02\t2412\t-67\t[ESS]\tClinic Guest"};
    }
    std::vector<AccessPoint> aps;
    for (const std::string& line : lines) {
        const auto f = split(line, '\t');
        if (f.size() < 5) {
            continue;
        }
        AccessPoint ap;
        ap.bssid = f[0];
        ap.frequency = f[1];
        parseInt(f[2], &ap.signal);
        ap.flags = f[3];
        ap.ssid = unescape(f[4]);
        ap.passphrase = f.size() > 5 ? unescape(f[5]) : std::string();
        aps.push_back(ap);
    }
    return aps;
}

bool loadNetworks(const std::string& path, std::vector<Network>* nets)
{
    std::ifstream in(path);
    if (!in) {
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        const auto f = split(line, '\t');
        if (f.size() != 6) {
            continue;
        }
        Network n;
        parseInt(f[0], &n.id);
        n.ssid = unescape(f[1]);
        n.psk = unescape(f[2]);
        n.keyMgmt = f[3];
        parseInt(f[4], &n.priority);
        n.disabled = f[5] == "1";
        nets->push_back(n);
    }
    return true;
}

void storeNetworks(const std::string& path, const std::vector<Network>& nets)
{
    const std::string tmp = path + ".new";
    {
        std::ofstream out(tmp, std::ios::trunc);
        for (const Network& n : nets) {
            out << n.id << '\t' << wpaPrintfEncode(n.ssid) << '\t' << wpaPrintfEncode(n.psk) << '\t'
                << n.keyMgmt << '\t' << n.priority << '\t' << (n.disabled ? "1" : "0") << '\n';
        }
    }
    std::rename(tmp.c_str(), path.c_str());
}

// What wpa_supplicant reads from its configuration file: ids from 0 on.
std::vector<Network> reread(std::vector<Network> saved)
{
    for (size_t i = 0; i < saved.size(); ++i) {
        saved[i].id = static_cast<int>(i);
    }
    return saved;
}

class Supplicant {
public:
    Supplicant()
        : savedPath_(sim::steeringPath("wpa_saved")), runningPath_(sim::steeringPath("wpa_running"))
    {
        aps_ = accessPoints();
        if (loadNetworks(runningPath_, &running_)) {
            return;
        }
        std::vector<Network> saved;
        if (!loadNetworks(savedPath_, &saved)) {
            if (!aps_.empty()) {
                Network first;
                first.ssid = aps_[0].ssid;
                first.psk = aps_[0].passphrase;
                first.keyMgmt = aps_[0].open() ? "NONE" : "WPA-PSK";
                first.disabled = false;
                saved.push_back(first);
            }
            storeNetworks(savedPath_, saved);
        }
        running_ = reread(saved);
        storeNetworks(runningPath_, running_);
    }

    std::string run(const std::string& cmd, const std::vector<std::string>& args)
    {
        if (cmd == "scan") {
            return "OK\n";
        }
        if (cmd == "scan_results") {
            return scanResults();
        }
        if (cmd == "list_networks") {
            return listNetworks();
        }
        if (cmd == "add_network") {
            return addNetwork();
        }
        if (cmd == "set_network") {
            return setNetwork(args);
        }
        if (cmd == "enable_network" || cmd == "disable_network" || cmd == "select_network") {
            return enable(cmd, args);
        }
        if (cmd == "remove_network") {
            return removeNetwork(args);
        }
        if (cmd == "save_config") {
            if (sim::faultActive(sim::fault::kWpaSave)) {
                return "FAIL\n";
            }
            storeNetworks(savedPath_, running_);
            return "OK\n";
        }
        if (cmd == "reconfigure") {
            std::vector<Network> saved;
            loadNetworks(savedPath_, &saved);
            running_ = reread(saved);
            changed_ = true;
            return "OK\n";
        }
        if (cmd == "status") {
            return status();
        }
        if (cmd == "signal_poll") {
            const Association a = associate();
            if (a.state != "COMPLETED") {
                return "FAIL\n";
            }
            return "RSSI=" + std::to_string(a.ap->signal) +
                   "\nLINKSPEED=65\nNOISE=9999\nFREQUENCY=" + a.ap->frequency + "\n";
        }
        return "UNKNOWN COMMAND\n";
    }

    void save()
    {
        if (changed_) {
            storeNetworks(runningPath_, running_);
        }
    }

private:
    struct Association {
        std::string state;
        const Network* net = nullptr;
        const AccessPoint* ap = nullptr;
    };

    Network* find(const std::string& idText)
    {
        int id = 0;
        if (!parseInt(idText, &id)) {
            return nullptr;
        }
        for (Network& n : running_) {
            if (n.id == id) {
                return &n;
            }
        }
        return nullptr;
    }

    const AccessPoint* strongest(const std::string& ssid) const
    {
        const AccessPoint* best = nullptr;
        for (const AccessPoint& ap : aps_) {
            if (ap.ssid == ssid && (!best || ap.signal > best->signal)) {
                best = &ap;
            }
        }
        return best;
    }

    // The enabled network of highest priority that is in range decides.
    Association associate() const
    {
        std::vector<const Network*> inRange;
        bool anyEnabled = false;
        for (const Network& n : running_) {
            anyEnabled = anyEnabled || !n.disabled;
            if (!n.disabled && !n.ssid.empty() && strongest(n.ssid)) {
                inRange.push_back(&n);
            }
        }
        if (inRange.empty()) {
            return {anyEnabled ? "SCANNING" : "INACTIVE"};
        }
        std::stable_sort(inRange.begin(), inRange.end(), [](const Network* a, const Network* b) {
            return a->priority > b->priority;
        });
        const Network* n = inRange.front();
        const AccessPoint* ap = strongest(n->ssid);
        const bool wantsPsk = n->keyMgmt.find("WPA-PSK") != std::string::npos;
        const bool wantsOpen = n->keyMgmt.find("NONE") != std::string::npos;
        if (ap->open()) {
            return wantsOpen ? Association{"COMPLETED", n, ap} : Association{"DISCONNECTED"};
        }
        if (!wantsPsk) {
            return {"DISCONNECTED"};
        }
        if (n->psk != ap->passphrase) {
            return {"4WAY_HANDSHAKE"};
        }
        return {"COMPLETED", n, ap};
    }

    std::string scanResults() const
    {
        std::string out = "bssid / frequency / signal level / flags / ssid\n";
        for (const AccessPoint& ap : aps_) {
            out += ap.bssid + "\t" + ap.frequency + "\t" + std::to_string(ap.signal) + "\t" +
                   ap.flags + "\t" + wpaPrintfEncode(ap.ssid) + "\n";
        }
        return out;
    }

    std::string listNetworks() const
    {
        const Association a = associate();
        std::string out = "network id / ssid / bssid / flags\n";
        for (const Network& n : running_) {
            std::string flags;
            if (a.net && a.net->id == n.id) {
                flags = "[CURRENT]";
            } else if (n.disabled) {
                flags = "[DISABLED]";
            }
            out += std::to_string(n.id) + "\t" + wpaPrintfEncode(n.ssid) + "\tany\t" + flags + "\n";
        }
        return out;
    }

    std::string addNetwork()
    {
        if (sim::faultActive(sim::fault::kWpaAdd)) {
            return "FAIL\n";
        }
        int id = -1;
        for (const Network& n : running_) {
            id = std::max(id, n.id);
        }
        Network n;
        n.id = id + 1;
        running_.push_back(n);
        changed_ = true;
        return std::to_string(n.id) + "\n";
    }

    static bool quoted(const std::string& v, std::string* inner)
    {
        // As wpa_supplicant reads a quoted value: the closing quote ends it.
        if (v.size() < 2 || v.front() != '"' || v.back() != '"') {
            return false;
        }
        *inner = v.substr(1, v.size() - 2);
        return true;
    }

    std::string setNetwork(const std::vector<std::string>& args)
    {
        if (args.size() < 3) {
            return "FAIL\n";
        }
        Network* n = find(args[0]);
        if (!n) {
            return "FAIL\n";
        }
        std::string value = args[2];
        for (size_t i = 3; i < args.size(); ++i) {
            value += " " + args[i];
        }
        const std::string& key = args[1];
        std::string inner;
        if (key == "ssid") {
            if (!quoted(value, &inner) || inner.empty() || inner.size() > 32) {
                return "FAIL\n";
            }
            n->ssid = inner;
        } else if (key == "psk") {
            if (!quoted(value, &inner) || inner.size() < 8 || inner.size() > 63) {
                return "FAIL\n";
            }
            n->psk = inner;
        } else if (key == "key_mgmt") {
            static const std::vector<std::string> known = {
                "NONE", "WPA-PSK", "WPA-EAP", "IEEE8021X", "SAE", "WPA-PSK-SHA256"};
            for (const std::string& word : split(value, ' ')) {
                if (std::find(known.begin(), known.end(), word) == known.end()) {
                    return "FAIL\n";
                }
            }
            n->keyMgmt = value;
        } else if (key == "priority") {
            if (!parseInt(value, &n->priority)) {
                return "FAIL\n";
            }
        } else {
            return "FAIL\n";
        }
        changed_ = true;
        return "OK\n";
    }

    std::string enable(const std::string& cmd, const std::vector<std::string>& args)
    {
        if (args.empty()) {
            return "FAIL\n";
        }
        const bool all = args[0] == "all";
        Network* target = all ? nullptr : find(args[0]);
        if (!all && !target) {
            return "FAIL\n";
        }
        for (Network& n : running_) {
            const bool hit = all || &n == target;
            if (cmd == "enable_network" && hit) {
                n.disabled = false;
            } else if (cmd == "disable_network" && hit) {
                n.disabled = true;
            } else if (cmd == "select_network") {
                n.disabled = !hit;
            }
        }
        changed_ = true;
        return "OK\n";
    }

    std::string removeNetwork(const std::vector<std::string>& args)
    {
        if (args.empty()) {
            return "FAIL\n";
        }
        if (args[0] == "all") {
            running_.clear();
        } else {
            Network* n = find(args[0]);
            if (!n) {
                return "FAIL\n";
            }
            const int id = n->id;
            running_.erase(std::remove_if(running_.begin(), running_.end(),
                                          [id](const Network& x) { return x.id == id; }),
                           running_.end());
        }
        changed_ = true;
        return "OK\n";
    }

    std::string status() const
    {
        const Association a = associate();
        std::string out;
        if (a.state == "COMPLETED") {
            out += "bssid=" + a.ap->bssid + "\nfreq=" + a.ap->frequency +
                   "\nssid=" + wpaPrintfEncode(a.net->ssid) + "\nid=" + std::to_string(a.net->id) +
                   "\nmode=station\nwifi_generation=4\npairwise_cipher=" +
                   (a.ap->open() ? "NONE" : "CCMP") +
                   "\ngroup_cipher=" + (a.ap->open() ? "NONE" : "CCMP") +
                   "\nkey_mgmt=" + (a.ap->open() ? "NONE" : "WPA2-PSK") + "\n";
        }
        out += "wpa_state=" + a.state +
               "\naddress=02:00:00:5c:4e:01\nuuid=" + "6f1d3c1e-0b7a-5e9c-9a57-3c1f0e2d4b61\n";
        return out;
    }

    std::string savedPath_;
    std::string runningPath_;
    std::vector<AccessPoint> aps_;
    std::vector<Network> running_;
    bool changed_ = false;
};

// wpa_cli takes any unique prefix of a command name.
std::string commandName(const std::string& word)
{
    static const std::vector<std::string> names = {
        "scan",           "scan_results",    "list_networks",  "add_network",    "set_network",
        "enable_network", "disable_network", "select_network", "remove_network", "save_config",
        "reconfigure",    "status",          "signal_poll"};
    std::string match;
    for (const std::string& name : names) {
        if (name == word) {
            return name;
        }
        if (name.compare(0, word.size(), word) == 0) {
            if (!match.empty()) {
                return "ambiguous";
            }
            match = name;
        }
    }
    return match;
}

} // namespace

int main(int argc, char** argv)
{
    std::string iface;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const std::string opt = argv[i];
        if (opt == "-i" && i + 1 < argc) {
            iface = argv[++i];
        } else if (opt.rfind("-i", 0) == 0 && opt.size() > 2) {
            iface = opt.substr(2);
        }
    }
    if (i >= argc) {
        std::cerr << "wpa_cli: interactive mode is not simulated\n";
        return 1;
    }
    if (iface.empty()) {
        iface = "wlan0";
    }
    if (iface != "wlan0" || sim::faultActive(sim::fault::kWpaDown)) {
        std::cerr << "Failed to connect to non-global ctrl_ifname: " << iface
                  << "  error: No such file or directory\n";
        return 255;
    }
    const std::string cmd = commandName(argv[i]);
    if (cmd.empty() || cmd == "ambiguous") {
        std::cout << (cmd.empty() ? "Unknown command '" : "Ambiguous command '") << argv[i]
                  << "'\n";
        return 1;
    }
    std::vector<std::string> args(argv + i + 1, argv + argc);

    // Commands of two threads may come at once; they take turns.
    const int lock =
        ::open(sim::steeringPath("wpa.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock >= 0) {
        ::flock(lock, LOCK_EX);
    }
    Supplicant supplicant;
    const std::string answer = supplicant.run(cmd, args);
    supplicant.save();
    if (lock >= 0) {
        ::close(lock);
    }
    std::cout << answer;
    return 0;
}
