// wpa_cli's answers: scan_result and list_network tables, status and
// signal_poll. The scan list holds each non-empty SSID once, strongest first;
// the saved-network readers agree with each other.
#include "services/wpatables.h"

#include "fuzzcheck.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const std::vector<wpa::ScanEntry> scan = wpa::parseScanResults(text);
    QSet<QString> seen;
    for (size_t i = 0; i < scan.size(); ++i) {
        FUZZ_CHECK(!scan[i].ssid.isEmpty(), text);
        FUZZ_CHECK(!seen.contains(scan[i].ssid), text, scan[i].ssid);
        seen.insert(scan[i].ssid);
        if (i > 0) {
            FUZZ_CHECK(scan[i - 1].signal.toInt() >= scan[i].signal.toInt(), text);
        }
    }

    const std::vector<wpa::SavedNetwork> saved = wpa::parseSavedNetworks(text);
    const std::vector<int> ids = wpa::savedNetworkIds(text);
    FUZZ_CHECK(ids.size() == saved.size(), text);
    for (size_t i = 0; i < saved.size(); ++i) {
        FUZZ_CHECK(ids[i] == saved[i].id, text);
        int last = -1;
        for (const wpa::SavedNetwork& n : saved) {
            if (n.ssid == saved[i].ssid) {
                last = n.id;
            }
        }
        FUZZ_CHECK(wpa::findSavedNetwork(text, saved[i].ssid) == last, text, saved[i].ssid);
        // Left aside is a flag of that network's line, never its SSID.
        bool leftAside = false;
        for (const wpa::SavedNetwork& n : saved) {
            leftAside |= n.id == saved[i].id && n.flags.contains(QLatin1String("[TEMP-DISABLED]"));
        }
        FUZZ_CHECK(wpa::isTempDisabled(text, saved[i].id) == leftAside, text, saved[i].ssid);
    }

    // A value of the status answer never holds a line end: an SSID cannot
    // carry a second key into the state.
    const wpa::Status status = wpa::parseStatus(text);
    FUZZ_CHECK(!status.bssid.contains(QLatin1Char('\n')) &&
                   !status.state.contains(QLatin1Char('\n')),
               text);
    (void)wpa::parseSignalPoll(text);
    if (wpa::isOk(text)) {
        FUZZ_CHECK(QString(text).remove(QLatin1Char('\n')) == QLatin1String("OK"), text);
    }
    return 0;
}
