#pragma once
// The three changes the Wi-Fi page makes to wpa_supplicant's saved networks:
// join a saved one, delete one, add a new one and join it. Each blocks its
// caller (a join polls the association for up to 15 seconds) and reports
// only whether it worked. A join that fails leaves no half-made entry, no
// wrong passphrase and no changed priority in the saved configuration.

#include <QString>

#include <utility>
#include <vector>

class CmdUtil;

class WifiNetworkChanges {
public:
    enum class AddResult {
        Joined,     // added, associated (or still undecided after the last poll) and saved
        Failed,     // refused before the join; nothing is left behind
        JoinFailed, // wpa_supplicant refused the join; the entry is removed again
                    // and the other networks' priorities are put back
    };

    static constexpr int kJoinPolls = 15;
    static constexpr int kDefaultPollMs = 1000;

    explicit WifiNetworkChanges(const CmdUtil& cmd, int pollMs = kDefaultPollMs);

    // The id of the saved network with this decoded SSID, -1 when none.
    int findSaved(const QString& ssid) const;
    // Gives the saved network the highest priority, enables all, saves and
    // has wpa_supplicant move to it.
    bool switchTo(const QString& ssid) const;
    // Removes the saved network and saves.
    bool remove(const QString& ssid) const;
    // Adds the network (an empty passphrase for an open one), joins and saves.
    AddResult add(const QString& ssid, const QString& passphrase) const;

private:
    // Finds the saved network, applies the change to it and, when wpa_cli
    // answers "OK", saves the configuration.
    bool changeSaved(const QString& ssid, QString (CmdUtil::*change)(int) const) const;
    void discard(int id) const;
    // What a join changes besides its own entry: the priorities of the
    // networks saved before it (those wpa_supplicant gave), and the network
    // the device was on.
    struct Before {
        std::vector<std::pair<int, int>> priorities; // id, priority
        QString joinedSsid;                          // empty when on none
    };
    Before before(const QString& listAnswer) const;
    // A join that failed after its selection: the entry goes, the priorities
    // are put back and saved, and the device goes back to its network.
    void undo(int id, const Before& before) const;

    const CmdUtil& m_cmd;
    int m_pollMs;
};
