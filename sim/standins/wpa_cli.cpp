// Stand-in for wpa_cli on the simulated board. It answers the commands the
// screener sends as wpa_cli 2.10 does: the same tables, the same escapes in
// SSIDs, "FAIL" where wpa_supplicant refuses (an unknown network, a
// passphrase outside 8 to 63 characters or with a control character, a psk
// that is neither a quoted passphrase nor 64 hexadecimal digits, an unknown
// key management), "reconfigure" drops every change that was not saved, and
// save_config leaves out the networks wpa_supplicant would not save (a
// passphrase network without a passphrase).
//
// Steering file DIR/sim/networks: the access points in range, one a line, as
// a scan_results line followed by the passphrase and the access point's ways:
//     bssid <TAB> frequency <TAB> signal <TAB> flags <TAB> ssid
//           [<TAB> passphrase [<TAB> ways]]
// The SSID and the passphrase are written with wpa_cli's escapes; a
// passphrase of 64 hexadecimal digits is the raw PSK. The flags say the
// security, as wpa_cli prints them ([WPA2-PSK-CCMP], [WPA-PSK-TKIP],
// [WPA2-SAE-CCMP], [WPA2-PSK+SAE-CCMP], [WEP], none of these: open). The
// ways, separated by commas: "slow" (EAPOL frames are lost and sent again),
// "fast-fail" (a wrong key ends the handshake at once), "reject" (every
// association is refused). Lines starting with "#" are comments. Without the
// file two access points are in range.
//
// State: DIR/sim/wpa_saved (the saved configuration) and DIR/sim/wpa_running
// (the networks wpa_supplicant holds), one network a line, and
// DIR/sim/wpa_assoc (the association). Without them the first access point
// is saved with its passphrase, so the board starts joined.
//
// The association behaves as wpa_supplicant's does: it stays on the network
// it has until something makes it select again (reassociate, reconfigure,
// select_network, reconnect after disconnect, the network removed, disabled
// or out of range, an enable while it is on none); new priorities, a new
// passphrase, enabling and saving change nothing. A selection takes a scan,
// then the enabled network of highest priority in range whose security fits
// is associated: ASSOCIATING, then on a secured network ASSOCIATED and
// 4WAY_HANDSHAKE (and GROUP_HANDSHAKE on WPA), then COMPLETED. With a wrong
// key the handshake lasts until the access point gives up, DISCONNECTED
// follows, the network is left aside ([TEMP-DISABLED], 10 s after the first
// failure and longer after each further one) and the next best one is
// joined. A refused association is DISCONNECTED too, and the next access
// point of the network is tried.
// Faults (DIR/sim/faults, see faults.h): wpa-down (no wpa_supplicant to talk
// to), wpa-add (add_network fails), wpa-save (save_config fails).

#include "board.h"
#include "faults.h"
#include "printfencode.h"

#include <fcntl.h>
#include <openssl/evp.h>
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

// The bytes of an even number of hexadecimal digits; false for anything else.
bool hexBytes(const std::string& text, std::string* bytes)
{
    if (text.size() % 2 != 0) {
        return false;
    }
    std::string out;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = hexDigit(text[i]);
        const int lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        out += static_cast<char>(hi * 16 + lo);
    }
    *bytes = out;
    return true;
}

// A raw PSK: 64 hexadecimal digits. A passphrase has at most 63 characters,
// so the two never meet.
constexpr size_t kRawPskDigits = 64;
std::string hexOf(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 0xf];
    }
    return out;
}

bool isRawPsk(const std::string& key)
{
    std::string bytes;
    return key.size() == kRawPskDigits && hexBytes(key, &bytes);
}

// The pairwise master key of a passphrase or raw PSK on an SSID, as
// wpa_supplicant and the access point derive it (PBKDF2-SHA1, 4096 rounds).
std::string pairwiseMasterKey(const std::string& key, const std::string& ssid)
{
    std::string pmk;
    if (isRawPsk(key)) {
        hexBytes(key, &pmk);
        return pmk;
    }
    constexpr int kRounds = 4096;
    constexpr int kPmkBytes = 32;
    unsigned char out[kPmkBytes] = {};
    if (PKCS5_PBKDF2_HMAC_SHA1(key.data(), static_cast<int>(key.size()),
                               reinterpret_cast<const unsigned char*>(ssid.data()),
                               static_cast<int>(ssid.size()), kRounds, kPmkBytes, out) != 1) {
        return std::string();
    }
    return std::string(reinterpret_cast<const char*>(out), kPmkBytes);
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

// Key management suites, as bits.
enum Akm : unsigned {
    kAkmPsk = 1,
    kAkmSae = 2,
    kAkmEap = 4,
    kAkmOwe = 8,
};

// What an access point's flags column says about its security.
struct Security {
    bool privacy = false; // the capability bit: WEP or WPA
    bool wpa = false;     // a WPA or RSN element
    bool wpa1Only = false;
    unsigned akms = 0;
    std::string cipher = "NONE";
};

unsigned akmOfName(const std::string& name)
{
    if (name.find("SAE") != std::string::npos) {
        return kAkmSae;
    }
    if (name.find("PSK") != std::string::npos) {
        return kAkmPsk;
    }
    if (name.find("EAP") != std::string::npos || name == "IEEE8021X") {
        return kAkmEap;
    }
    if (name == "OWE") {
        return kAkmOwe;
    }
    return 0;
}

// "[WPA2-PSK+SAE-CCMP][ESS]": protocol, suites joined by "+", cipher.
Security securityOfFlags(const std::string& flags)
{
    Security s;
    bool rsn = false;
    for (size_t open = flags.find('['); open != std::string::npos;
         open = flags.find('[', open + 1)) {
        const size_t close = flags.find(']', open);
        if (close == std::string::npos) {
            break;
        }
        const std::string tag = flags.substr(open + 1, close - open - 1);
        if (tag == "WEP") {
            s.privacy = true;
            continue;
        }
        const size_t first = tag.find('-');
        const size_t last = tag.rfind('-');
        if (first == std::string::npos || last == first) {
            continue;
        }
        const std::string proto = tag.substr(0, first);
        if (proto != "WPA" && proto != "WPA2" && proto != "RSN") {
            continue;
        }
        s.privacy = s.wpa = true;
        rsn = rsn || proto != "WPA";
        for (const std::string& name : split(tag.substr(first + 1, last - first - 1), '+')) {
            s.akms |= akmOfName(name);
        }
        s.cipher = tag.substr(last + 1);
    }
    s.wpa1Only = s.wpa && !rsn;
    const size_t plus = s.cipher.find('+');
    if (plus != std::string::npos) {
        s.cipher = s.cipher.substr(0, plus);
    }
    return s;
}

struct AccessPoint {
    std::string bssid;
    std::string frequency;
    int signal = 0;
    std::string flags;
    std::string ssid; // raw bytes
    std::string key;  // passphrase or raw PSK
    bool slow = false;
    bool fastFail = false;
    bool rejects = false;
    Security security() const { return securityOfFlags(flags); }
};

struct Network {
    int id = 0;
    std::string ssid; // raw bytes
    std::string psk;  // passphrase or raw PSK (64 hexadecimal digits); empty when not set
    std::string keyMgmt = "WPA-PSK WPA-EAP";
    int priority = 0;
    bool disabled = true;

    unsigned akms() const
    {
        unsigned bits = 0;
        for (const std::string& word : split(keyMgmt, ' ')) {
            if (word != "IEEE8021X") {
                bits |= akmOfName(word);
            }
        }
        return bits;
    }
    bool privacy() const { return akms() != 0 || keyMgmt.find("IEEE8021X") != std::string::npos; }
    bool hasPassphrase() const { return !psk.empty() && !isRawPsk(psk); }
    // What wpa_supplicant's save_config leaves out: a network that takes a
    // passphrase or PSK and has none.
    bool savable() const
    {
        const unsigned bits = akms();
        if ((bits & kAkmSae) != 0) {
            return hasPassphrase();
        }
        return (bits & kAkmPsk) == 0 || !psk.empty();
    }
};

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
        ap.key = f.size() > 5 ? unescape(f[5]) : std::string();
        if (f.size() > 6) {
            for (const std::string& way : split(f[6], ',')) {
                ap.slow = ap.slow || way == "slow";
                ap.fastFail = ap.fastFail || way == "fast-fail";
                ap.rejects = ap.rejects || way == "reject";
            }
        }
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

// How long wpa_supplicant and the access point take for each step of a
// join, in milliseconds. The scan and the handshake that a wrong key keeps
// failing can be steered (DIR/sim/wpa_scan_ms, DIR/sim/wpa_handshake_ms).
constexpr double kScanMs = 1500;
constexpr long long kAssociateMs = 300;
// From the association to the access point's first EAPOL-Key message.
constexpr long long kFirstEapolMs = 5;
// The four messages on a good link; the group key handshake of WPA.
constexpr long long kFourWayMs = 20;
constexpr long long kGroupKeyMs = 10;
// A lost EAPOL-Key message is sent again after 100 ms, then every second;
// a slow access point loses the first two.
constexpr long long kEapolFirstRetryMs = 100;
constexpr long long kEapolRetryMs = 1000;
// A wrong key: the access point sends message 1/4 four times, waits 100 ms
// after the first and a second after each other one, then gives up.
constexpr double kRefusedHandshakeMs = kFirstEapolMs + kEapolFirstRetryMs + 3 * kEapolRetryMs;
// After a disconnection the next scan is asked for 100 ms later.
constexpr long long kRescanAfterDisconnectMs = 100;
// A supplicant that was started before anything asked has settled.
constexpr long long kSettledMs = 60000;

long long nowMs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// How long wpa_supplicant leaves a network aside after its n-th failure in
// a row (a wrong key, or association failures one after another).
long long tempDisableMs(int failures)
{
    long long seconds = 10;
    if (failures > 50) {
        seconds = 300;
    } else if (failures > 10) {
        seconds = 120;
    } else if (failures > 5) {
        seconds = 90;
    } else if (failures > 3) {
        seconds = 60;
    } else if (failures > 2) {
        seconds = 30;
    } else if (failures > 1) {
        seconds = 20;
    }
    return seconds * 1000;
}

// The wait before the next scan after the n-th failed association in a row.
long long retryAfterFailureMs(int failures)
{
    static const long long kMs[] = {100, 500, 1000, 5000};
    return failures >= 1 && failures <= static_cast<int>(std::size(kMs)) ? kMs[failures - 1]
                                                                         : 10000;
}

// How an association that was begun ends, decided when it begins: with the
// key wpa_supplicant had then.
enum class Outcome {
    Open,     // COMPLETED at once
    Joined,   // COMPLETED after the handshake
    WrongKey, // the access point gives up the handshake
    Rejected, // the access point refuses the association
};

// What wpa_supplicant is doing about its association, kept between calls in
// DIR/sim/wpa_assoc. The association changes only when something makes it
// select again (reassociate, reconnect after disconnect, reconfigure, select,
// the current network removed, disabled or out of range, an enable while it
// is not associated) or when a join fails; a new priority or a save changes
// nothing.
struct Association {
    bool scanPending = true;                // a scan runs, then the best network is picked
    long long scanSince = 0;                // when that scan begins (DISCONNECTED until then)
    bool forced = false;                    // reassociate: join even the network it is on
    bool disconnected = false;              // after "disconnect", until "reconnect"
    int current = -1;                       // the network joined or being joined
    std::string bssid;                      // its access point
    long long attemptAt = 0;                // when the association with it began
    bool settled = true;                    // the attempt's end has been taken into account
    Outcome outcome = Outcome::Joined;      // how the attempt ends
    long long handshakeAt = 0;              // ASSOCIATED -> 4WAY_HANDSHAKE
    long long groupAt = 0;                  // 4WAY_HANDSHAKE -> GROUP_HANDSHAKE
    long long endAt = 0;                    // -> COMPLETED, or the access point gives up
    std::map<int, int> failures;            // failures in a row per network
    std::map<int, long long> disabledUntil; // left aside until then
    std::map<std::string, int> ignored;     // access points that refused an association
    int failedAssociations = 0;             // in a row, whatever the access point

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
                // A state from before attempts had a plan: planned anew.
                settled = false;
                endAt = -1;
            } else if (key == "attempt") {
                int kind = 0;
                int done = 0;
                if (std::sscanf(value.c_str(), "%d %d %lld %lld %lld", &kind, &done, &handshakeAt,
                                &groupAt, &endAt) == 5) {
                    outcome = static_cast<Outcome>(kind);
                    settled = done != 0;
                }
            } else if (key == "failure") {
                int id = 0;
                int count = 0;
                long long until = 0;
                if (std::sscanf(value.c_str(), "%d %d %lld", &id, &count, &until) == 3) {
                    failures[id] = count;
                    disabledUntil[id] = until;
                }
            } else if (key == "ignored") {
                const auto blank = value.find(' ');
                if (blank != std::string::npos) {
                    ignored[value.substr(0, blank)] = std::atoi(value.c_str() + blank + 1);
                }
            } else if (key == "failed_associations") {
                failedAssociations = static_cast<int>(number);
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
                << "\nbssid=" << bssid << "\nattempt_at=" << attemptAt
                << "\nattempt=" << static_cast<int>(outcome) << ' ' << settled << ' ' << handshakeAt
                << ' ' << groupAt << ' ' << endAt << "\nfailed_associations=" << failedAssociations
                << "\n";
            for (const auto& [id, count] : failures) {
                out << "failure=" << id << ' ' << count << ' ' << disabledUntil.at(id) << "\n";
            }
            for (const auto& [ap, count] : ignored) {
                out << "ignored=" << ap << ' ' << count << "\n";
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
        settled = true;
    }
    bool tempDisabled(int id, long long at) const
    {
        const auto until = disabledUntil.find(id);
        return until != disabledUntil.end() && until->second > at;
    }
    // A failure of this network: left aside, longer at each one in a row.
    void failed(int id, long long at)
    {
        const int count = ++failures[id];
        disabledUntil[id] = std::max(disabledUntil[id], at + tempDisableMs(count));
    }
    void forget(int id)
    {
        failures.erase(id);
        disabledUntil.erase(id);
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
        if (!loadNetworks(runningPath_, &running_)) {
            std::vector<Network> saved;
            if (!loadNetworks(savedPath_, &saved)) {
                if (!aps_.empty()) {
                    Network first;
                    first.ssid = aps_[0].ssid;
                    first.psk = aps_[0].key;
                    first.keyMgmt = aps_[0].security().wpa ? "WPA-PSK" : "NONE";
                    first.disabled = false;
                    saved.push_back(first);
                }
                storeNetworks(savedPath_, saved);
            }
            running_ = reread(saved);
            storeNetworks(runningPath_, running_);
        }
        if (assoc_.current >= 0 && assoc_.endAt < 0) {
            plan(assoc_.attemptAt);
        }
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
        if (cmd == "get_network") {
            return getNetwork(args);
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
            std::vector<Network> kept;
            std::copy_if(running_.begin(), running_.end(), std::back_inserter(kept),
                         [](const Network& n) { return n.savable(); });
            storeNetworks(savedPath_, kept);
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
            assoc_.ignored.clear();
            assoc_.failedAssociations = 0;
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
            if (!s.net) {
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

    const AccessPoint* accessPoint(const std::string& bssid) const
    {
        for (const AccessPoint& ap : aps_) {
            if (ap.bssid == bssid) {
                return &ap;
            }
        }
        return nullptr;
    }

    // Whether wpa_supplicant tries this network on this access point, as its
    // scan matching decides: the capability bit has to agree ("privacy
    // mismatch": WEP or WPA against no key management, open against WPA),
    // the key management suites have to meet ("key mgmt mismatch": an
    // SAE-only access point against a PSK network), and the key that the
    // suite takes has to be set (SAE takes a passphrase, PSK either).
    static bool fits(const Network& n, const AccessPoint& ap)
    {
        const Security s = ap.security();
        if (n.privacy() != s.privacy) {
            return false;
        }
        if (!s.wpa) {
            return !n.privacy();
        }
        const unsigned common = n.akms() & s.akms;
        return ((common & kAkmSae) != 0 && n.hasPassphrase()) ||
               ((common & kAkmPsk) != 0 && !n.psk.empty());
    }

    // Whether the key wpa_supplicant holds is the access point's: SAE, which
    // it prefers, compares passphrases, PSK the master keys.
    static bool keyRight(const Network& n, const AccessPoint& ap)
    {
        const unsigned common = n.akms() & ap.security().akms;
        if ((common & kAkmSae) != 0 && n.hasPassphrase()) {
            return !isRawPsk(ap.key) && n.psk == ap.key;
        }
        return !ap.key.empty() &&
               pairwiseMasterKey(n.psk, n.ssid) == pairwiseMasterKey(ap.key, ap.ssid);
    }

    // The access point wpa_supplicant would use for this network: the
    // strongest of its SSID that fits and did not refuse an association.
    const AccessPoint* bestAccessPoint(const Network& n) const
    {
        const AccessPoint* best = nullptr;
        for (const AccessPoint& ap : aps_) {
            if (!n.ssid.empty() && ap.ssid == n.ssid && fits(n, ap) &&
                assoc_.ignored.count(ap.bssid) == 0 && (!best || ap.signal > best->signal)) {
                best = &ap;
            }
        }
        return best;
    }

    // The network wpa_supplicant picks after a scan: the enabled one of
    // highest priority among those in range, then the strongest. When every
    // candidate is among the refusing access points, their list is cleared
    // and all are candidates again.
    const Network* pick(long long at, const AccessPoint** chosen)
    {
        for (int round = 0; round < 2; ++round) {
            const Network* best = nullptr;
            const AccessPoint* bestAp = nullptr;
            for (const Network& n : running_) {
                const AccessPoint* ap = bestAccessPoint(n);
                if (n.disabled || !ap || assoc_.tempDisabled(n.id, at)) {
                    continue;
                }
                if (!best || n.priority > best->priority ||
                    (n.priority == best->priority && ap->signal > bestAp->signal)) {
                    best = &n;
                    bestAp = ap;
                }
            }
            if (best || assoc_.ignored.empty()) {
                *chosen = bestAp;
                return best;
            }
            assoc_.ignored.clear();
        }
        return nullptr;
    }

    bool anyEnabled() const
    {
        return std::any_of(running_.begin(), running_.end(),
                           [](const Network& n) { return !n.disabled; });
    }

    // Lays out an association with the current network that begins at `at`:
    // its outcome and when each of its steps begins.
    void plan(long long at)
    {
        const Network* n = findId(assoc_.current);
        const AccessPoint* ap = accessPoint(assoc_.bssid);
        assoc_.attemptAt = at;
        assoc_.settled = false;
        const long long associated = at + kAssociateMs;
        assoc_.handshakeAt = assoc_.groupAt = assoc_.endAt = associated;
        if (!n || !ap) {
            return;
        }
        const Security s = ap->security();
        if (ap->rejects) {
            assoc_.outcome = Outcome::Rejected;
            return;
        }
        if (!s.wpa) {
            assoc_.outcome = Outcome::Open;
            return;
        }
        assoc_.handshakeAt = associated + kFirstEapolMs;
        if (!keyRight(*n, *ap)) {
            assoc_.outcome = Outcome::WrongKey;
            assoc_.groupAt = assoc_.endAt =
                ap->fastFail ? assoc_.handshakeAt + kFourWayMs : associated + refusedMs_;
            return;
        }
        assoc_.outcome = Outcome::Joined;
        const long long lost = ap->slow ? kEapolFirstRetryMs + kEapolRetryMs : 0;
        assoc_.groupAt = assoc_.handshakeAt + lost + kFourWayMs;
        assoc_.endAt = assoc_.groupAt + (s.wpa1Only ? kGroupKeyMs : 0);
    }

    // The attempt under way has ended at assoc_.endAt.
    void settle()
    {
        const int id = assoc_.current;
        const long long at = assoc_.endAt;
        assoc_.settled = true;
        switch (assoc_.outcome) {
        case Outcome::Open:
        case Outcome::Joined:
            assoc_.forget(id);
            assoc_.ignored.clear();
            assoc_.failedAssociations = 0;
            return;
        case Outcome::WrongKey:
            // "WPA: 4-Way Handshake failed - pre-shared key may be incorrect",
            // CTRL-EVENT-SSID-TEMP-DISABLED reason=WRONG_KEY.
            assoc_.failed(id, at);
            assoc_.leave();
            assoc_.selectAgain(at + kRescanAfterDisconnectMs);
            return;
        case Outcome::Rejected: {
            // CTRL-EVENT-ASSOC-REJECT: that access point is left out of the
            // next selections, and after more than three in a row the
            // network is left aside (reason=CONN_FAILED).
            ++assoc_.ignored[assoc_.bssid];
            const int count = ++assoc_.failedAssociations;
            if (count > 3) {
                assoc_.failed(id, at);
            }
            assoc_.leave();
            assoc_.selectAgain(at + retryAfterFailureMs(count));
            return;
        }
        }
    }

    // Brings the association up to `now`, event by event in time order.
    void advance(long long now)
    {
        for (int step = 0; step < 10000; ++step) {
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
            const bool ending = assoc_.current >= 0 && !assoc_.settled;
            if (ending && assoc_.endAt <= now &&
                (!assoc_.scanPending || assoc_.endAt <= scanDone)) {
                settle();
                continue;
            }
            if (assoc_.scanPending && scanDone <= now) {
                assoc_.scanPending = false;
                const AccessPoint* ap = nullptr;
                const Network* best = pick(scanDone, &ap);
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
                    assoc_.bssid = ap->bssid;
                    plan(scanDone);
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
            // Between a disconnection and the scan it asked for.
            return {assoc_.scanPending && now < assoc_.scanSince ? "DISCONNECTED" : "SCANNING"};
        }
        const Network* n = findId(assoc_.current);
        const AccessPoint* ap = accessPoint(assoc_.bssid);
        if (now < assoc_.attemptAt + kAssociateMs) {
            return {"ASSOCIATING"};
        }
        if (assoc_.outcome == Outcome::Open || assoc_.settled) {
            return {"COMPLETED", n, ap};
        }
        if (now < assoc_.handshakeAt) {
            return {"ASSOCIATED", n, ap};
        }
        if (now < assoc_.groupAt) {
            return {"4WAY_HANDSHAKE", n, ap};
        }
        return {"GROUP_HANDSHAKE", n, ap};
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
            if (assoc_.tempDisabled(n.id, now)) {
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

    // An SSID as wpa_supplicant reads one: quoted text (up to the last
    // quote, which must end it), P"..." with wpa_cli's escapes, or the bytes
    // in hexadecimal.
    static bool parseSsid(const std::string& v, std::string* ssid)
    {
        constexpr size_t kMaxSsidBytes = 32;
        std::string bytes;
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
            bytes = v.substr(1, v.size() - 2);
        } else if (v.size() >= 3 && v.compare(0, 2, "P\"") == 0 && v.back() == '"') {
            bytes = unescape(v.substr(2, v.size() - 3));
        } else if (!hexBytes(v, &bytes)) {
            return false;
        }
        // An empty SSID is taken by wpa_supplicant; it is refused here.
        if (bytes.empty() || bytes.size() > kMaxSsidBytes) {
            return false;
        }
        *ssid = bytes;
        return true;
    }

    // A psk as wpa_supplicant reads one: a quoted passphrase (up to the last
    // quote, or the end) of 8 to 63 characters none of which is a control
    // character, or the raw PSK unquoted.
    static bool parsePsk(const std::string& v, std::string* psk)
    {
        constexpr size_t kMinPassphrase = 8;
        constexpr size_t kMaxPassphrase = 63;
        constexpr unsigned char kDelete = 127;
        if (v.empty() || v.front() != '"') {
            if (!isRawPsk(v)) {
                return false;
            }
            *psk = v;
            return true;
        }
        const size_t close = v.rfind('"');
        const std::string inner = close == 0 ? v.substr(1) : v.substr(1, close - 1);
        if (inner.size() < kMinPassphrase || inner.size() > kMaxPassphrase) {
            return false;
        }
        for (const unsigned char c : inner) {
            if (c < ' ' || c == kDelete) {
                return false;
            }
        }
        *psk = inner;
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
        if (key == "ssid") {
            if (!parseSsid(value, &n->ssid)) {
                return "FAIL\n";
            }
        } else if (key == "psk") {
            // Taken for the next association: the one that stands keeps the
            // key it was made with.
            if (!parsePsk(value, &n->psk)) {
                return "FAIL\n";
            }
        } else if (key == "key_mgmt") {
            static const std::vector<std::string> known = {
                "NONE",           "WPA-PSK", "WPA-EAP", "IEEE8021X", "SAE",
                "WPA-PSK-SHA256", "FT-PSK",  "FT-EAP",  "FT-SAE",    "OWE"};
            for (const std::string& word : split(value, ' ')) {
                if (std::find(known.begin(), known.end(), word) == known.end()) {
                    return "FAIL\n";
                }
            }
            n->keyMgmt = value;
        } else if (key == "priority") {
            // strtol, as wpa_supplicant reads integers.
            char* end = nullptr;
            const long priority = std::strtol(value.c_str(), &end, 0);
            if (value.empty() || *end != '\0') {
                return "FAIL\n";
            }
            n->priority = static_cast<int>(priority);
        } else {
            return "FAIL\n";
        }
        changed_ = true;
        return "OK\n";
    }

    // A field as wpa_supplicant writes it into its file, without a line end;
    // a key only as "*". A field never set, or one not kept here, is FAIL.
    std::string getNetwork(const std::vector<std::string>& args)
    {
        const Network* n = find(args[0]);
        if (!n) {
            return "FAIL\n";
        }
        const std::string& key = args[1];
        if (key == "priority") {
            return std::to_string(n->priority);
        }
        if (key == "disabled") {
            return n->disabled ? "1" : "0";
        }
        if (key == "psk" && !n->psk.empty()) {
            return "*";
        }
        if (key == "ssid" && !n->ssid.empty()) {
            constexpr unsigned char kDelete = 127;
            const bool control = std::any_of(n->ssid.begin(), n->ssid.end(), [](unsigned char c) {
                return c < ' ' || c == kDelete;
            });
            return control ? hexOf(n->ssid) : "\"" + n->ssid + "\"";
        }
        return "FAIL\n";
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
                // A network that was disabled starts without its failures.
                if (n.disabled) {
                    assoc_.forget(n.id);
                }
                n.disabled = false;
            } else if (cmd == "disable_network" && hit) {
                n.disabled = true;
            } else if (cmd == "select_network") {
                if (hit) {
                    assoc_.forget(n.id);
                }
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
            assoc_.forget(id);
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
            const Security sec = s.ap->security();
            std::string keyMgmt = "NONE";
            if (sec.wpa) {
                const bool sae =
                    (s.net->akms() & sec.akms & kAkmSae) != 0 && s.net->hasPassphrase();
                keyMgmt = sae ? "SAE" : (sec.wpa1Only ? "WPA-PSK" : "WPA2-PSK");
            }
            out += "bssid=" + s.ap->bssid + "\nfreq=" + s.ap->frequency +
                   "\nssid=" + wpaPrintfEncode(s.net->ssid) + "\nid=" + std::to_string(s.net->id) +
                   "\nmode=station\nwifi_generation=4\npairwise_cipher=" + sec.cipher +
                   "\ngroup_cipher=" + sec.cipher + "\nkey_mgmt=" + keyMgmt + "\n";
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
        "scan",        "scan_results",   "list_networks",   "add_network",    "set_network",
        "get_network", "enable_network", "disable_network", "select_network", "remove_network",
        "save_config", "reconfigure",    "reassociate",     "reconnect",      "disconnect",
        "status",      "signal_poll"};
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
    if (cmd == "get_network" && args.size() != 2) {
        std::cout << "Invalid GET_NETWORK command: needs two arguments\n"
                     "(network id and variable name)\n";
        return 255;
    }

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
