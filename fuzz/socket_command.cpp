// The Wi-Fi service's command socket and the list_network answer it reads.
// A message carried out has the fields it needs; its trace form tells
// nothing of what follows the SSID of an "A" message.
#include "wifiservice/wifitext.h"

#include "fuzzcheck.h"

#include <QStringList>

// Feeds one text, decoded from the input bytes, to the command parser, the trace masker and the
// network list reader. Their answers are checked against a plain split or count of the same text,
// and a masked command is parsed again to show that it still means the same command.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList fields = text.split(QLatin1Char('|'), Qt::KeepEmptyParts);

    using Kind = wifitext::ServiceCommand::Kind;
    const wifitext::ServiceCommand cmd = wifitext::parseCommand(text);
    switch (cmd.kind) {
    case Kind::None:
        break;
    case Kind::PowerOff:
    case Kind::Reboot:
        FUZZ_CHECK(fields.size() >= 2 && fields.at(0) == "P", text);
        FUZZ_CHECK(fields.at(1) == (cmd.kind == Kind::PowerOff ? "poweroff" : "reboot"), text);
        break;
    // Any other kind needs three fields: "A|home|x" must give letter A, SSID home and passphrase
    // x. Fields after the third are not compared.
    default:
        FUZZ_CHECK(fields.size() >= 3 && cmd.letter == fields.at(0), text);
        FUZZ_CHECK(cmd.ssid == fields.at(1) && cmd.passphrase == fields.at(2), text);
        break;
    }

    const QString traced = wifitext::maskedForTrace(text);
    if (fields.size() >= 3 && fields.at(0) == "A") {
        const QStringList shown = traced.split(QLatin1Char('|'), Qt::KeepEmptyParts);
        FUZZ_CHECK(shown.size() >= 3 && shown.at(0) == "A" && shown.at(1) == fields.at(1), text,
                   traced);
        // Runs over every field after the SSID, so a passphrase that itself holds a bar cannot
        // show its tail.
        for (int i = 2; i < shown.size(); ++i) {
            FUZZ_CHECK(shown.at(i) == wifitext::passphraseMask(), text, traced);
        }
        const wifitext::ServiceCommand again = wifitext::parseCommand(traced);
        FUZZ_CHECK(again.kind == Kind::AddSecured && again.ssid == cmd.ssid, text, traced);
    } else {
        FUZZ_CHECK(traced == text, text, traced);
    }

    const QList<wifitext::ListedNetwork> listed = wifitext::listedNetworks(text);
    // Only ended lines count: "a\nb" must give one entry, none for the tail b.
    FUZZ_CHECK(listed.size() == text.count(QLatin1Char('\n')), text);
    for (const wifitext::ListedNetwork& n : listed) {
        if (n.fieldCount <= 2) {
            FUZZ_CHECK(n.id.isEmpty() && n.ssid.isEmpty(), text);
        }
    }
    for (const wifitext::ListedNetwork& n : listed) {
        if (n.fieldCount > 2) {
            // An SSID listed twice must resolve to the id of its later row. The -1 never remains,
            // since n matches itself.
            int last = -1;
            for (const wifitext::ListedNetwork& m : listed) {
                if (m.fieldCount > 2 && m.ssid == n.ssid) {
                    last = m.id.toInt();
                }
            }
            FUZZ_CHECK(wifitext::savedNetworkId(listed, n.ssid) == last, text, n.ssid);
        }
    }
    return 0;
}
