#pragma once
// Reading wpa_cli's answers: its tables, its status lines and the escapes it
// prints SSIDs with. Pure functions without I/O; the main program's Wi-Fi
// state and the Wi-Fi control service both read wpa_cli through them.

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace wpa {

// Undoes exactly the escapes wpa_cli prints an SSID with: \xNN (either case),
// \\, \", \e, \n, \r and \t. Anything else, "%" included, stays as it is. The
// bytes are read as UTF-8 and end at an escaped zero byte.
QString unescape(const QString& raw);

// The answer judged as wpa_cli's "OK" once every "\n" is removed.
bool isOk(const QString& answer);

// Lines of an answer, split at "\n" with empty parts kept.
QStringList answerLines(const QString& answer);

// One network of a scan_result table, SSID decoded.
struct ScanEntry {
    QString flags;
    QString signal; // dBm, as wpa_cli prints it
    QString ssid;
};

// The scan_result table, one entry per distinct SSID (the first line of an
// SSID in wpa_cli's order wins), strongest first. Lines without exactly five
// fields and hidden networks are left out.
std::vector<ScanEntry> parseScanResults(const QString& answer);

// One saved network of a list_network table.
struct SavedNetwork {
    int id = -1;
    QString ssid; // decoded
    QString flags;
};

// The list_network table, in wpa_cli's order; lines with two or fewer fields
// are left out.
std::vector<SavedNetwork> parseSavedNetworks(const QString& answer);

// The id of the saved network with exactly this decoded SSID (the last one
// listed when there are several), -1 when there is none.
int findSavedNetwork(const QString& listAnswer, const QString& ssid);

// The keys of a status answer that the program reads. Keys are matched at
// the start of a line, so an SSID cannot pose as a state.
struct Status {
    QString bssid;
    QString ssid; // decoded
    QString state;
};
Status parseStatus(const QString& answer);

// Judges a join poll by poll. Only COMPLETED on the network being joined is
// a join: a device that was on another network stays there while
// wpa_supplicant scans. Every state on the way (DISCONNECTED between two
// tries, 4WAY_HANDSHAKE while the keys are exchanged) is no verdict. A
// refusal is wpa_supplicant's own: the chosen network left aside
// ([TEMP-DISABLED]) after a failed handshake, or the device back on another
// network once it had left it.
class JoinWatch {
public:
    enum class Verdict { Undecided, Joined, Refused };

    explicit JoinWatch(QString ssid) : m_ssid(std::move(ssid)) {}

    // The verdict after one more poll: state and decoded SSID of a status,
    // and whether list_network shows the chosen network left aside.
    Verdict observe(const QString& state, const QString& ssid, bool leftAside);
    // The verdict when no poll is left: still on another network is no join;
    // anything else undecided, wpa_supplicant not having refused the
    // network, counts as joined.
    Verdict last() const;

private:
    bool onOther(const QString& state, const QString& ssid) const;

    QString m_ssid;
    bool m_left = false;
    bool m_lastOnOther = false;
};

// Whether the list_network table flags this network [TEMP-DISABLED]: what
// wpa_supplicant does to a network whose handshake or authentication failed.
bool isTempDisabled(const QString& listAnswer, int id);

// The psk value as set_network takes it: 64 hexadecimal digits are the key
// itself and go as they are; anything else is a passphrase and goes in
// double quotes (wpa_supplicant refuses a quoted one outside 8 to 63
// characters).
QString pskValue(const QString& passphrase);

// The signal level of a signal_poll answer in dBm, 0 when its first line
// carries none.
int parseSignalPoll(const QString& answer);

// The network ids of a list_network table (the first field of every line
// with more than two fields), for setting priorities.
std::vector<int> savedNetworkIds(const QString& answer);

} // namespace wpa
