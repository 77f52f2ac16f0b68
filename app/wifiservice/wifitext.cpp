#include "wifiservice/wifitext.h"

#include <QStringList>

namespace wifitext {
namespace {

// Fields each command reads (its letter included).
constexpr int kNetworkCommandFields = 3;
constexpr int kPowerCommandFields = 2;

} // namespace

ServiceCommand parseCommand(const QString& message)
{
    const QStringList fields = message.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    ServiceCommand cmd;
    const QString& letter = fields.at(0);
    if (letter == QLatin1String("P")) {
        if (fields.size() < kPowerCommandFields) {
            return cmd;
        }
        if (fields.at(1) == QLatin1String("poweroff")) {
            cmd.kind = ServiceCommand::Kind::PowerOff;
        } else if (fields.at(1) == QLatin1String("reboot")) {
            cmd.kind = ServiceCommand::Kind::Reboot;
        }
        return cmd;
    }
    struct Letter {
        const char* text;
        ServiceCommand::Kind kind;
    };
    static const Letter kLetters[] = {
        {"A", ServiceCommand::Kind::AddSecured},
        {"O", ServiceCommand::Kind::AddOpen},
        {"H", ServiceCommand::Kind::Select},
        {"D", ServiceCommand::Kind::Delete},
    };
    for (const Letter& l : kLetters) {
        if (letter == QLatin1String(l.text)) {
            if (fields.size() < kNetworkCommandFields) {
                return cmd;
            }
            cmd.kind = l.kind;
            cmd.letter = letter;
            cmd.ssid = fields.at(1);
            cmd.passphrase = fields.at(2);
            return cmd;
        }
    }
    return cmd;
}

QString passphraseMask()
{
    return QStringLiteral("******");
}

QString maskedForTrace(const QString& message)
{
    QStringList fields = message.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    if (fields.size() >= kNetworkCommandFields && fields.at(0) == QLatin1String("A")) {
        // A passphrase typed with "|" runs on into the fields behind it: those
        // are masked as well, so no piece of it reaches the trace.
        for (int i = 2; i < fields.size(); ++i) {
            fields[i] = passphraseMask();
        }
    }
    return fields.join(QLatin1Char('|'));
}

QList<ListedNetwork> listedNetworks(const QString& listAnswer)
{
    const QStringList lines = listAnswer.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    QList<ListedNetwork> out;
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'), Qt::KeepEmptyParts);
        ListedNetwork n;
        n.lineNumber = i;
        n.fieldCount = static_cast<int>(fields.size());
        if (fields.size() > 2) {
            // Only the ends: an SSID may hold blanks of its own.
            n.id = fields.at(0).trimmed();
            n.ssid = fields.at(1).trimmed();
        }
        out.append(n);
    }
    return out;
}

int savedNetworkId(const QList<ListedNetwork>& networks, const QString& ssid)
{
    int id = -1;
    for (const ListedNetwork& n : networks) {
        if (n.fieldCount > 2 && n.ssid == ssid) {
            id = n.id.toInt();
        }
    }
    return id;
}

AssociationStatus associationStatus(const QString& statusAnswer)
{
    struct Key {
        const char* text;
        QString AssociationStatus::*field;
    };
    static const Key kKeys[] = {
        {"bssid=", &AssociationStatus::bssid},
        {"ssid=", &AssociationStatus::ssid},
        {"wpa_state=", &AssociationStatus::state},
    };
    AssociationStatus status;
    for (QString line : statusAnswer.split(QLatin1Char('\n'), Qt::KeepEmptyParts)) {
        line.remove(QLatin1Char(' '));
        for (const Key& k : kKeys) {
            const QLatin1String key(k.text);
            if (line.startsWith(key)) {
                status.*k.field = line.mid(key.size());
                break;
            }
        }
    }
    return status;
}

QList<QByteArray> splitAtBlanks(const QByteArray& command)
{
    QList<QByteArray> words;
    for (const QByteArray& w : command.split(' ')) {
        if (!w.isEmpty()) {
            words.append(w);
        }
    }
    return words;
}

QByteArray quoted(const QByteArray& value)
{
    return '"' + value + '"';
}

QByteArray keyMgmtSuffix(const QString& mode)
{
    struct Mode {
        const char* name;
        const char* words;
    };
    static const Mode kModes[] = {
        {"NONE", " key_mgmt NONE"},
        {"WPA_PSK", " key_mgmt WPA_PSK"},
        {"WPA2_PSK", " key_mgmt WPA2_PSK"},
    };
    for (const Mode& m : kModes) {
        if (mode == QLatin1String(m.name)) {
            return m.words;
        }
    }
    return {};
}

QString withoutLineEnds(const QString& answer)
{
    QString s = answer;
    return s.remove(QLatin1Char('\n'));
}

} // namespace wifitext
