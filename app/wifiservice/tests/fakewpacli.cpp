#include "fakewpacli.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdlib>
#include <stdexcept>

namespace {

const char kWpaCli[] = R"PY(#!/usr/bin/env python3
import fcntl, json, os, string, sys
here = os.path.dirname(os.path.abspath(__file__))
def path(n): return os.path.join(here, n)
args = [os.fsencode(a).decode('latin-1') for a in sys.argv[1:]]
with open(path('lock'), 'w') as lock:
    fcntl.flock(lock, fcntl.LOCK_EX)
    with open(path('wpa.log'), 'a') as log:
        log.write(json.dumps(args) + '\n')
    with open(path('state.json')) as f:
        st = json.load(f)
    words = args[2:]
    verb = words[0] if words else ''
    out = 'FAIL\n'
    def unq(v): return v[1:-1] if len(v) >= 2 and v[0] == '"' and v[-1] == '"' else v
    def find(i): return next((n for n in st['running'] if n['id'] == i), None)
    if verb == 'scan':
        out = 'OK\n'
    elif verb == 'scan_result':
        if os.environ.get('FAKE_SCAN_BYTES'):
            out = 's' * int(os.environ['FAKE_SCAN_BYTES'])
        else:
            out = 'bssid / frequency / signal level / flags / ssid\n' + ''.join(l + '\n' for l in st['scan'])
    elif verb == 'list_network':
        if os.environ.get('FAKE_LIST_BYTES'):
            out = 'l' * int(os.environ['FAKE_LIST_BYTES'])
        else:
            left = st.get('refused', [])
            out = 'network id / ssid / bssid / flags\n' + ''.join(
                '%d\t%s\tany\t%s\n' % (n['id'], n['ssid'], '[TEMP-DISABLED]' if n['ssid'] in left else '')
                for n in st['running'])
    elif verb == 'add_network':
        i = st['next']; st['next'] += 1
        st['running'].append({'id': i, 'ssid': '', 'psk': ''})
        out = '%d\n' % i
    elif verb == 'set_network' and len(words) >= 4:
        n = find(int(words[1]))
        val = ' '.join(words[3:])
        # A passphrase of 8 to 63 characters in quotes, or the key itself
        # as 64 hexadecimal digits without them.
        raw_key = len(val) == 64 and all(c in string.hexdigits for c in val)
        if n and words[2] == 'psk' and not (unq(val) != val and 8 <= len(unq(val)) <= 63) \
                and not raw_key:
            out = 'FAIL\n'
        elif n:
            n[words[2]] = unq(val)
            out = 'OK\n'
    elif verb == 'remove_network' and len(words) >= 2:
        n = find(int(words[1]))
        if n:
            st['running'].remove(n); out = 'OK\n'
    elif verb == 'get_network' and len(words) == 3:
        n = find(int(words[1]))
        # As wpa_cli prints it: without a line end.
        out = str(n.get(words[2], 0)) if n and words[2] == 'priority' else 'FAIL\n'
    elif verb in ('enable_network', 'disable_network', 'reassociate'):
        out = 'OK\n'
    elif verb == 'save_config':
        st['saved'] = json.loads(json.dumps(st['running'])); out = 'OK\n'
    elif verb == 'reconfigure':
        # The file read again numbers its networks anew, in its order.
        st['running'] = [dict(n, id=i) for i, n in enumerate(json.loads(json.dumps(st['saved'])))]
        st['next'] = len(st['running']); out = 'OK\n'
    elif verb == 'status':
        polls = st.get('polls') or []
        state, ssid = (polls.pop(0) if len(polls) > 1 else polls[0]) if polls else (st['join'], 'lab')
        st['polls'] = polls
        out = 'bssid=02:00:00:00:01:00\nfreq=2412\nssid=%s\nid=0\nmode=station\nwpa_state=%s\n' % (ssid, state)
    with open(path('state.json'), 'w') as f:
        json.dump(st, f)
sys.stdout.write(out)
)PY";

// poweroff, reboot and udhcpc: each logs its name.
const char kLogged[] =
    "#!/bin/sh\necho \"$(basename \"$0\")\" >> \"$(dirname \"$0\")/programs.log\"\n"
    "echo done\n";

void writeFile(const QString& path, const QByteArray& data, bool executable)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
    f.close();
    if (executable) {
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

QJsonObject readState(const QString& dir)
{
    QFile f(dir + "/state.json");
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).object();
}

void writeState(const QString& dir, const QJsonObject& st)
{
    writeFile(dir + "/state.json", QJsonDocument(st).toJson(), false);
}

QJsonArray networkArray(const QStringList& rows)
{
    QJsonArray arr;
    for (const QString& r : rows) {
        const QStringList parts = r.split('\t');
        QJsonObject n{{"id", parts.at(0).toInt()}, {"ssid", parts.at(1)}};
        if (parts.size() > 2) {
            n["priority"] = parts.at(2);
        }
        arr.append(n);
    }
    return arr;
}

QStringList ssidsOf(const QJsonArray& arr)
{
    QStringList out;
    for (const auto& v : arr) {
        out << v.toObject().value("ssid").toString();
    }
    return out;
}

QStringList lines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

FakeBoard::FakeBoard()
{
    char tmpl[] = "/tmp/wifiservice-test-XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    if (made == nullptr) {
        throw std::runtime_error("mkdtemp");
    }
    m_dir = QString::fromLocal8Bit(made);
    writeFile(m_dir + "/wpa_cli", kWpaCli, true);
    for (const char* name : {"poweroff", "reboot", "udhcpc"}) {
        writeFile(m_dir + "/" + name, kLogged, true);
    }
    writeState(m_dir, QJsonObject{{"running", QJsonArray{}},
                                  {"saved", QJsonArray{}},
                                  {"next", 0},
                                  {"join", "SCANNING"},
                                  {"scan", QJsonArray{}}});
    QDir().mkpath(m_dir + "/root");
    ::setenv("VORNAK_SIM_BIN", m_dir.toLocal8Bit().constData(), 1);
    ::setenv("VORNAK_ROOT", (m_dir + "/root").toLocal8Bit().constData(), 1);
}

FakeBoard::~FakeBoard()
{
    QDir(m_dir).removeRecursively();
}

void FakeBoard::setNetworks(const QStringList& running, const QStringList& saved)
{
    QJsonObject st = readState(m_dir);
    st["running"] = networkArray(running);
    st["saved"] = networkArray(saved);
    int next = 0;
    for (const QString& r : running + saved) {
        next = std::max(next, r.split('\t').at(0).toInt() + 1);
    }
    st["next"] = next;
    writeState(m_dir, st);
}

void FakeBoard::setJoinState(const QString& state)
{
    QJsonObject st = readState(m_dir);
    st["join"] = state;
    writeState(m_dir, st);
}

void FakeBoard::setJoinPolls(const QList<QStringList>& polls)
{
    QJsonObject st = readState(m_dir);
    QJsonArray list;
    for (const QStringList& poll : polls) {
        list.append(QJsonArray::fromStringList(poll));
    }
    st["polls"] = list;
    writeState(m_dir, st);
}

void FakeBoard::setRefused(const QStringList& ssids)
{
    QJsonObject st = readState(m_dir);
    st["refused"] = QJsonArray::fromStringList(ssids);
    writeState(m_dir, st);
}

void FakeBoard::setScanLines(const QStringList& scan)
{
    QJsonObject st = readState(m_dir);
    st["scan"] = QJsonArray::fromStringList(scan);
    writeState(m_dir, st);
}

QStringList FakeBoard::runningSsids() const
{
    return ssidsOf(readState(m_dir).value("running").toArray());
}

QStringList FakeBoard::savedSsids() const
{
    return ssidsOf(readState(m_dir).value("saved").toArray());
}

QStringList FakeBoard::savedPriorities() const
{
    QStringList out;
    for (const auto& v : readState(m_dir).value("saved").toArray()) {
        const QJsonObject n = v.toObject();
        out << n.value("ssid").toString() + "=" + n.value("priority").toString("0");
    }
    return out;
}

QList<QStringList> FakeBoard::wpaCalls() const
{
    QList<QStringList> calls;
    for (const QString& l : lines(m_dir + "/wpa.log")) {
        QStringList words;
        for (const auto& v : QJsonDocument::fromJson(l.toUtf8()).array()) {
            words << v.toString();
        }
        // Every call names the interface first; a call that does not keeps
        // its whole list so that a test sees it.
        if (words.size() >= 2 && words.at(0) == "-i" && words.at(1) == "wlan0") {
            words = words.mid(2);
        }
        calls << words;
    }
    return calls;
}

QList<QStringList> FakeBoard::wpaCalls(const QStringList& verbs) const
{
    QList<QStringList> out;
    for (const QStringList& c : wpaCalls()) {
        if (!c.isEmpty() && verbs.contains(c.first())) {
            out << c;
        }
    }
    return out;
}

QStringList FakeBoard::programCalls() const
{
    return lines(m_dir + "/programs.log");
}
