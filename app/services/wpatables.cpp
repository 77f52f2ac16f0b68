/*
 * Turns the raw text of wpa_cli into lists, status values and verdicts. The table parsers share
 * one path: split into lines, skip the first, split at tabs, drop rows with the wrong field count
 * and decode the SSID, so SSIDs from a scan, the saved list and a status can be compared directly.
 * The lookups by SSID or id parse the whole list answer anew on each call. JoinWatch alone carries
 * state, from one observe() to the next and into last().
 */
#include "services/wpatables.h"

#include <QByteArray>

#include <algorithm>

namespace wpa {
namespace {

constexpr int kScanFields = 5;
constexpr int kMinSavedFields = 3;

// Gives 0 to 15, or -1 for a character that is no hexadecimal digit; unescape() and pskValue()
// both rely on the negative value as their test.
int hexValue(char c)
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

// An SSID column: trimmed as the table cell it is, then decoded.
QString ssidField(const QString& cell)
{
    return unescape(cell.trimmed());
}

// A status value: the text behind "key=" when the line starts with it.
bool takeValue(const QString& line, const QLatin1String& key, QString* value)
{
    if (!line.startsWith(key)) {
        return false;
    }
    *value = line.mid(key.size());
    return true;
}

} // namespace

QString unescape(const QString& raw)
{
    // Decoding works on bytes because one character may be spread over several escapes: "\xc3\xa4"
    // becomes two bytes that only together read as one letter in the final fromUtf8().
    const QByteArray in = raw.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (int i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        // A backslash at the very end has nothing to escape and is copied like an ordinary
        // character.
        if (c != '\\' || i + 1 >= in.size()) {
            out.append(c);
            continue;
        }
        const char next = in.at(i + 1);
        char decoded = 0;
        bool known = true;
        switch (next) {
        case '\\':
            decoded = '\\';
            break;
        case '"':
            decoded = '"';
            break;
        case 'e':
            decoded = '\033';
            break;
        case 'n':
            decoded = '\n';
            break;
        case 'r':
            decoded = '\r';
            break;
        case 't':
            decoded = '\t';
            break;
        case 'x': {
            // The bounds are checked per digit, so an escape cut short, such as "\x4" at the end,
            // yields -1 and is kept as plain text.
            const int hi = i + 2 < in.size() ? hexValue(in.at(i + 2)) : -1;
            const int lo = i + 3 < in.size() ? hexValue(in.at(i + 3)) : -1;
            if (hi < 0 || lo < 0) {
                known = false;
                break;
            }
            decoded = static_cast<char>(hi * 16 + lo);
            i += 2; // the two digits; the loop steps over "x"
            break;
        }
        default:
            known = false;
            break;
        }
        if (!known) {
            out.append(c); // not an escape of wpa_cli: the backslash stays
            continue;
        }
        // This leaves the loop, not the switch. It has to follow the test of known, since an
        // unknown escape also has decoded at zero.
        if (decoded == '\0') {
            break; // an SSID ends at an escaped zero byte
        }
        out.append(decoded);
        // Steps over the character behind the backslash. For "\x41" the index moves 2 above, 1
        // here and 1 in the loop header, four characters in all.
        ++i;
    }
    return QString::fromUtf8(out);
}

bool isOk(const QString& answer)
{
    QString text = answer;
    text.remove(QLatin1Char('\n'));
    return text == QLatin1String("OK");
}

QStringList answerLines(const QString& answer)
{
    // An answer ending in "\n" gives a last empty line; the table parsers drop it by its field
    // count.
    return answer.split(QLatin1Char('\n'));
}

std::vector<ScanEntry> parseScanResults(const QString& answer)
{
    struct Row {
        ScanEntry entry;
        int level;
    };
    std::vector<Row> rows;
    const QStringList lines = answerLines(answer);
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        if (fields.size() != kScanFields || fields.at(4).trimmed().isEmpty()) {
            continue;
        }
        const QString ssid = ssidField(fields.at(4));
        const bool seen = std::any_of(rows.begin(), rows.end(),
                                      [&ssid](const Row& r) { return r.entry.ssid == ssid; });
        // Tested again after decoding: a name printed as "\x00\x00" is not blank in the table but
        // decodes to nothing.
        if (ssid.isEmpty() || seen) {
            continue;
        }
        const QString signal = fields.at(2).trimmed();
        // The level is kept beside the printed text only for sorting, so -45 comes before -70;
        // text that is no number sorts as 0.
        rows.push_back({{fields.at(3).trimmed(), signal, ssid}, signal.toInt()});
    }
    // Strongest first; networks of equal strength keep wpa_cli's order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.level > b.level; });
    std::vector<ScanEntry> out;
    out.reserve(rows.size());
    for (Row& r : rows) {
        out.push_back(std::move(r.entry));
    }
    return out;
}

std::vector<SavedNetwork> parseSavedNetworks(const QString& answer)
{
    std::vector<SavedNetwork> out;
    const QStringList lines = answerLines(answer);
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        if (fields.size() < kMinSavedFields) {
            continue;
        }
        SavedNetwork net;
        net.id = fields.at(0).trimmed().toInt();
        net.ssid = ssidField(fields.at(1));
        // The flags column may be absent: a row of three fields is accepted with empty flags.
        net.flags = fields.size() > 3 ? fields.at(3).trimmed() : QString();
        out.push_back(net);
    }
    return out;
}

int findSavedNetwork(const QString& listAnswer, const QString& ssid)
{
    int id = -1;
    for (const SavedNetwork& net : parseSavedNetworks(listAnswer)) {
        if (net.ssid == ssid) {
            id = net.id;
        }
    }
    return id;
}

std::vector<int> savedNetworkIds(const QString& answer)
{
    std::vector<int> ids;
    for (const SavedNetwork& net : parseSavedNetworks(answer)) {
        ids.push_back(net.id);
    }
    return ids;
}

Status parseStatus(const QString& answer)
{
    Status status;
    for (const QString& raw : answerLines(answer)) {
        const QString line = raw.trimmed();
        QString value;
        // Keys match only at the start of the line, so "bssid=" is not taken for "ssid=". A key
        // that occurs twice keeps its later value.
        if (takeValue(line, QLatin1String("bssid="), &value)) {
            status.bssid = value;
        } else if (takeValue(line, QLatin1String("ssid="), &value)) {
            status.ssid = unescape(value);
        } else if (takeValue(line, QLatin1String("wpa_state="), &value)) {
            status.state = value;
        }
    }
    return status;
}

// An SSID counts only together with COMPLETED; in other states this is false whatever name is
// reported.
bool JoinWatch::onOther(const QString& state, const QString& ssid) const
{
    return state == QLatin1String("COMPLETED") && ssid != m_ssid;
}

// The order of the tests matters: a completed join wins over leftAside, and leftAside over
// waiting. Joining B from A, COMPLETED on A is undecided at first; a poll with SCANNING sets
// m_left; COMPLETED on A after that is a refusal, COMPLETED on B a join.
JoinWatch::Verdict JoinWatch::observe(const QString& state, const QString& ssid, bool leftAside)
{
    m_lastOnOther = onOther(state, ssid);
    if (state == QLatin1String("COMPLETED") && !m_lastOnOther) {
        return Verdict::Joined; // the handshake with this network went through
    }
    if (leftAside) {
        return Verdict::Refused;
    }
    if (m_lastOnOther) {
        return m_left ? Verdict::Refused : Verdict::Undecided;
    }
    // Reached only when the state is not COMPLETED. The flag is never cleared, so each join needs
    // a new JoinWatch.
    m_left = true;
    return Verdict::Undecided;
}

// Looks at the latest poll only; without a single observe() it answers Joined.
JoinWatch::Verdict JoinWatch::last() const
{
    return m_lastOnOther ? Verdict::Refused : Verdict::Joined;
}

bool isTempDisabled(const QString& listAnswer, int id)
{
    const std::vector<SavedNetwork> nets = parseSavedNetworks(listAnswer);
    // Both conditions must hold in the same row, so another network's flag does not count and an
    // unlisted id gives false.
    return std::any_of(nets.begin(), nets.end(), [id](const SavedNetwork& net) {
        return net.id == id && net.flags.contains(QLatin1String("[TEMP-DISABLED]"));
    });
}

QString pskValue(const QString& passphrase)
{
    constexpr int kRawPskDigits = 64;
    const bool raw = passphrase.size() == kRawPskDigits &&
                     std::all_of(passphrase.begin(), passphrase.end(), [](QChar c) {
                         // The range test must precede the cast: U+0141 narrowed to a char would
                         // become 0x41, "A", and pass as a digit.
                         return c.unicode() < 0x80 && hexValue(static_cast<char>(c.unicode())) >= 0;
                     });
    return raw ? passphrase : QLatin1Char('"') + passphrase + QLatin1Char('"');
}

int parseSignalPoll(const QString& answer)
{
    // Splitting gives at least one part, so an empty answer reaches takeValue() as an empty line
    // and ends as 0.
    const QString first = answerLines(answer).value(0).trimmed();
    QString value;
    if (!takeValue(first, QLatin1String("RSSI="), &value)) {
        return 0;
    }
    return value.toInt();
}

} // namespace wpa
