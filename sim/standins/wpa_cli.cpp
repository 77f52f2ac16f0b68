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
// (the networks wpa_supplicant holds), one network a line, and
// DIR/sim/wpa_assoc (the association). Without them the first access point
// is saved with its passphrase, so the board starts joined.
//
// The association behaves as wpa_supplicant's does: it stays on the network
// it has until something makes it select again (reassociate, reconfigure,
// select_network, reconnect after disconnect, the network removed, disabled
// or out of range, an enable while it is on none); new priorities, enabling
// and saving change nothing. A selection takes a scan, then the enabled
// network of highest priority in range is associated (ASSOCIATING). With the
// right passphrase it is COMPLETED; with a wrong one the handshake hangs in
// 4WAY_HANDSHAKE until the access point gives up, DISCONNECTED follows, the
// network is left aside for a while ([TEMP-DISABLED]) and the next best one
// is joined.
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
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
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

// How long wpa_supplicant takes for each step of a join, in milliseconds: a
// scan, the association, and a 4-way handshake that the access point keeps
// refusing before it gives up. The scan and the refused handshake can be
// steered (DIR/sim/wpa_scan_ms, DIR/sim/wpa_handshake_ms).
constexpr double kScanMs = 1500;
constexpr long long kAssociateMs = 300;
constexpr double kRefusedHandshakeMs = 2500;
constexpr long long kDisconnectedMs = 200;
// A supplicant that was started before anything asked has settled.
constexpr long long kSettledMs = 60000;

long long nowMs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// After a refused handshake wpa_supplicant leaves the network aside for a
// while, longer after each failure.
long long tempDisableMs(int failures)
{
    static const long long kSeconds[] = {10, 20, 30, 60, 60, 90};
    const int i = std::min<int>(failures, static_cast<int>(std::size(kSeconds))) - 1;
    return kSeconds[std::max(i, 0)] * 1000;
}

// What wpa_supplicant is doing about its association, kept between calls in
// DIR/sim/wpa_assoc. The association changes only when something makes it
// select again (reassociate, reconnect after disconnect, reconfigure, select,
// the current network removed, disabled or out of range, an enable while it
// is not associated) or when a join is refused; a new priority or a save
// changes nothing.
struct Association {
    bool scanPending = true;                // a scan runs, then the best network is picked
    long long scanSince = 0;                // when that scan began
    bool forced = false;                    // reassociate: join even the network it is on
    bool disconnected = false;              // after "disconnect", until "reconnect"
    int current = -1;                       // the network joined or being joined
    std::string bssid;                      // its access point
    long long attemptAt = 0;                // when the association with it began
    std::map<int, int> failures;            // refused handshakes per network
    std::map<int, long long> disabledUntil; // left aside until then

    void load(const std::string& path)
    {
        std::ifstream in(path);
        if (!in) {
            scanSince = nowMs() - kSettledMs;
            return;
        }
        std::string line;
        while (std::getline(in, line)) {
            const auto eq = line.find('=');
            if (eq == std::string::npos) {
                continue;
            }
            const std::string key = line.substr(0, eq);
            const std::string value = line.substr(eq + 1);
            const long long number = std::atoll(value.c_str());
            if (key == "scan") {
                scanPending = number != 0;
            } else if (key == "scan_since") {
                scanSince = number;
            } else if (key == "forced") {
                forced = number != 0;
            } else if (key == "disconnected") {
                disconnected = number != 0;
            } else if (key == "current") {
                current = static_cast<int>(number);
            } else if (key == "bssid") {
                bssid = value;
            } else if (key == "attempt_at") {
                attemptAt = number;
            } else if (key == "failure") {
                int id = 0;
                int count = 0;
                long long until = 0;
                if (std::sscanf(value.c_str(), "%d %d %lld", &id, &count, &until) == 3) {
                    failures[id] = count;
                    disabledUntil[id] = until;
                }
            }
        }
    }

    void store(const std::string& path) const
    {
        const std::string tmp = path + ".new";
        {
            std::ofstream out(tmp, std::ios::trunc);
            out << "scan=" << scanPending << "\nscan_since=" << scanSince << "\nforced=" << forced
                << "\ndisconnected=" << disconnected << "\ncurrent=" << current
                << "\nbssid=" << bssid << "\nattempt_at=" << attemptAt << "\n";
            for (const auto& [id, count] : failures) {
                out << "failure=" << id << ' ' << count << ' ' << disabledUntil.at(id) << "\n";
            }
        }
        std::rename(tmp.c_str(), path.c_str());
    }

    void selectAgain(long long at)
    {
        scanPending = true;
        scanSince = at;
    }
    void leave()
    {
        current = -1;
        bssid.clear();
    }
};

class Supplicant {
public:
    Supplicant()
        : savedPath_(sim::steeringPath("wpa_saved")),
          runningPath_(sim::steeringPath("wpa_running")),
          assocPath_(sim::steeringPath("wpa_assoc")),
          scanMs_(static_cast<long long>(sim::steeringNumber("wpa_scan_ms", kScanMs))),
          refusedMs_(
              static_cast<long long>(sim::steeringNumber("wpa_handshake_ms", kRefusedHandshakeMs)))
    {
        aps_ = accessPoints();
        assoc_.load(assocPath_);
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
        // First whatever happened since the last command.
        const long long now = nowMs();
        advance(now);
        const std::string answer = dispatch(cmd, args, now);
        advance(now);
        return answer;
    }

    void save()
    {
        if (changed_) {
            storeNetworks(runningPath_, running_);
        }
        assoc_.store(assocPath_);
    }

private:
    std::string dispatch(const std::string& cmd, const std::vector<std::string>& args,
                         long long now)
    {
        if (cmd == "scan") {
            return "OK\n";
        }
        if (cmd == "scan_results") {
            return scanResults();
        }
        if (cmd == "list_networks") {
            return listNetworks(now);
        }
        if (cmd == "add_network") {
            return addNetwork();
        }
        if (cmd == "set_network") {
            return setNetwork(args);
        }
        if (cmd == "enable_network" || cmd == "disable_network" || cmd == "select_network") {
            return enable(cmd, args, now);
        }
        if (cmd == "remove_network") {
            return removeNetwork(args, now);
        }
        if (cmd == "save_config") {
            if (sim::faultActive(sim::fault::kWpaSave)) {
                return "FAIL\n";
            }
            storeNetworks(savedPath_, running_);
            return "OK\n";
        }
        if (cmd == "reconfigure") {
            // The file is read again, with new network numbers: the old
            // association ends and a new one is chosen.
            std::vector<Network> saved;
            loadNetworks(savedPath_, &saved);
            running_ = reread(saved);
            changed_ = true;
            assoc_.leave();
            assoc_.failures.clear();
            assoc_.disabledUntil.clear();
            assoc_.selectAgain(now);
            return "OK\n";
        }
        if (cmd == "reassociate") {
            assoc_.disconnected = false;
            assoc_.forced = true;
            assoc_.selectAgain(now);
            return "OK\n";
        }
        if (cmd == "reconnect") {
            // Only a device that was told to disconnect connects again.
            if (assoc_.disconnected) {
                assoc_.disconnected = false;
                assoc_.selectAgain(now);
            }
            return "OK\n";
        }
        if (cmd == "disconnect") {
            assoc_.disconnected = true;
            assoc_.scanPending = false;
            assoc_.leave();
            return "OK\n";
        }
        if (cmd == "status") {
            return status(now);
        }
        if (cmd == "signal_poll") {
            const State s = state(now);
            if (s.name != "COMPLETED") {
                return "FAIL\n";
            }
            return "RSSI=" + std::to_string(s.ap->signal) +
                   "\nLINKSPEED=65\nNOISE=9999\nFREQUENCY=" + s.ap->frequency + "\n";
        }
        return "UNKNOWN COMMAND\n";
    }

    struct State {
        std::string name;
        const Network* net = nullptr; // shown from ASSOCIATED on
        const AccessPoint* ap = nullptr;
    };

    Network* find(const std::string& idText)
    {
        int id = 0;
        if (!parseInt(idText, &id)) {
            return nullptr;
        }
        return findId(id);
    }

    Network* findId(int id)
    {
        for (Network& n : running_) {
            if (n.id == id) {
                return &n;
            }
        }
        return nullptr;
    }
    const Network* findId(int id) const { return const_cast<Supplicant*>(this)->findId(id); }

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

    const AccessPoint* accessPoint(const std::string& bssid) const
    {
        for (const AccessPoint& ap : aps_) {
            if (ap.bssid == bssid) {
                return &ap;
            }
        }
        return nullptr;
    }

    // Whether wpa_supplicant would try this network on this access point: the
    // security has to fit (a network without key management for an open
    // one, a passphrase network for a WPA one) and a passphrase be set.
    static bool fits(const Network& n, const AccessPoint& ap)
    {
        if (ap.open()) {
            return n.keyMgmt.find("NONE") != std::string::npos;
        }
        return n.keyMgmt.find("WPA-PSK") != std::string::npos && !n.psk.empty();
    }

    // The network wpa_supplicant picks after a scan: the enabled one of
    // highest priority among those in range, then the strongest.
    const Network* pick(long long at) const
    {
        const Network* best = nullptr;
        for (const Network& n : running_) {
            const AccessPoint* ap = n.ssid.empty() ? nullptr : strongest(n.ssid);
            const auto until = assoc_.disabledUntil.find(n.id);
            if (n.disabled || !ap || !fits(n, *ap) ||
                (until != assoc_.disabledUntil.end() && until->second > at)) {
                continue;
            }
            if (!best || n.priority > best->priority ||
                (n.priority == best->priority && ap->signal > strongest(best->ssid)->signal)) {
                best = &n;
            }
        }
        return best;
    }

    bool anyEnabled() const
    {
        return std::any_of(running_.begin(), running_.end(),
                           [](const Network& n) { return !n.disabled; });
    }

    // When the join under way is refused for good: the access point gives up
    // the handshake and wpa_supplicant has reported the disconnection.
    long long refusedAt() const
    {
        return assoc_.attemptAt + kAssociateMs + refusedMs_ + kDisconnectedMs;
    }

    bool joinRefused() const
    {
        const Network* n = findId(assoc_.current);
        const AccessPoint* ap = accessPoint(assoc_.bssid);
        return n && ap && !ap->open() && n->psk != ap->passphrase;
    }

    // Brings the association up to `now`, event by event in time order.
    void advance(long long now)
    {
        for (int step = 0; step < 1000; ++step) {
            if (assoc_.disconnected) {
                assoc_.leave();
                return;
            }
            if (assoc_.current >= 0) {
                const Network* n = findId(assoc_.current);
                const AccessPoint* ap = accessPoint(assoc_.bssid);
                if (!n || n->disabled || !ap || ap->ssid != n->ssid) {
                    // Removed, disabled or gone out of range: look again.
                    assoc_.leave();
                    assoc_.selectAgain(now);
                    continue;
                }
            }
            const long long scanDone = assoc_.scanSince + scanMs_;
            const bool refusing = assoc_.current >= 0 && joinRefused();
            const long long refused = refusing ? refusedAt() : 0;
            if (refusing && refused <= now && (!assoc_.scanPending || refused <= scanDone)) {
                // The wrong passphrase: the network is left aside and the
                // next best one is looked for at once.
                const int id = assoc_.current;
                const int count = ++assoc_.failures[id];
                assoc_.disabledUntil[id] = refused + tempDisableMs(count);
                assoc_.leave();
                assoc_.selectAgain(refused);
                continue;
            }
            if (assoc_.scanPending && scanDone <= now) {
                assoc_.scanPending = false;
                const Network* best = pick(scanDone);
                if (!best) {
                    if (assoc_.current < 0 && anyEnabled()) {
                        // Nothing to join: it keeps scanning.
                        assoc_.selectAgain(std::max(scanDone, now - scanMs_ + 1));
                    }
                    continue;
                }
                const bool same = best->id == assoc_.current;
                if (!same || assoc_.forced) {
                    assoc_.current = best->id;
                    assoc_.bssid = strongest(best->ssid)->bssid;
                    assoc_.attemptAt = scanDone;
                }
                assoc_.forced = false;
                continue;
            }
            return;
        }
    }

    State state(long long now) const
    {
        if (assoc_.disconnected) {
            return {"DISCONNECTED"};
        }
        if (assoc_.current < 0) {
            if (!anyEnabled()) {
                return {"INACTIVE"};
            }
            return {"SCANNING"};
        }
        const Network* n = findId(assoc_.current);
        const AccessPoint* ap = accessPoint(assoc_.bssid);
        const long long t = now - assoc_.attemptAt;
        if (t < kAssociateMs) {
            return {"ASSOCIATING"};
        }
        if (!joinRefused()) {
            return {"COMPLETED", n, ap};
        }
        if (t < kAssociateMs + refusedMs_) {
            return {"4WAY_HANDSHAKE", n, ap};
        }
        return {"DISCONNECTED"};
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

    std::string listNetworks(long long now) const
    {
        std::string out = "network id / ssid / bssid / flags\n";
        for (const Network& n : running_) {
            std::string flags;
            if (n.id == assoc_.current) {
                flags += "[CURRENT]";
            }
            if (n.disabled) {
                flags += "[DISABLED]";
            }
            const auto until = assoc_.disabledUntil.find(n.id);
            if (until != assoc_.disabledUntil.end() && until->second > now) {
                flags += "[TEMP-DISABLED]";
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

    std::string enable(const std::string& cmd, const std::vector<std::string>& args, long long now)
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
        if (cmd == "select_network") {
            // Every other network is disabled; the chosen one is joined.
            if (target->id != assoc_.current) {
                assoc_.leave();
            }
            assoc_.disconnected = false;
            assoc_.selectAgain(now);
        } else if (cmd == "enable_network" && assoc_.current < 0 && !assoc_.disconnected &&
                   !assoc_.scanPending) {
            // Not associated: an enabled network is looked for at once. An
            // association that stands is kept.
            assoc_.selectAgain(now);
        }
        return "OK\n";
    }

    std::string removeNetwork(const std::vector<std::string>& args, long long now)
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
        if (!findId(assoc_.current)) {
            // The network it was on is gone: another one is looked for.
            assoc_.leave();
            assoc_.selectAgain(now);
        }
        return "OK\n";
    }

    // The fields and their order as wpa_cli 2.10 prints them: the network
    // lines from ASSOCIATED on, so also while the handshake runs.
    std::string status(long long now) const
    {
        const State s = state(now);
        std::string out;
        if (s.net) {
            const bool open = s.ap->open();
            out +=
                "bssid=" + s.ap->bssid + "\nfreq=" + s.ap->frequency +
                "\nssid=" + wpaPrintfEncode(s.net->ssid) + "\nid=" + std::to_string(s.net->id) +
                "\nmode=station\nwifi_generation=4\npairwise_cipher=" + (open ? "NONE" : "CCMP") +
                "\ngroup_cipher=" + (open ? "NONE" : "CCMP") +
                "\nkey_mgmt=" + (open ? "NONE" : "WPA2-PSK") + "\n";
        }
        out += "wpa_state=" + s.name +
               "\np2p_device_address=02:00:00:5c:4e:00\naddress=02:00:00:5c:4e:01\nuuid="
               "6f1d3c1e-0b7a-5e9c-9a57-3c1f0e2d4b61\n";
        return out;
    }

    std::string savedPath_;
    std::string runningPath_;
    std::string assocPath_;
    long long scanMs_;
    long long refusedMs_;
    std::vector<AccessPoint> aps_;
    std::vector<Network> running_;
    Association assoc_;
    bool changed_ = false;
};

// wpa_cli takes any unique prefix of a command name.
std::string commandName(const std::string& word)
{
    static const std::vector<std::string> names = {
        "scan",           "scan_results",   "list_networks",   "add_network",
        "set_network",    "enable_network", "disable_network", "select_network",
        "remove_network", "save_config",    "reconfigure",     "reassociate",
        "reconnect",      "disconnect",     "status",          "signal_poll"};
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
