#pragma once
// The texts of the Wi-Fi control service: the commands it takes on its
// command socket, the wpa_cli answers it reads and the form in which a
// command may be traced. Pure functions, no I/O.

#include <QByteArray>
#include <QList>
#include <QString>

namespace wifitext {

// One message of the command socket, split at "|" with empty fields kept.
struct ServiceCommand {
    enum class Kind { None, AddSecured, AddOpen, Select, Delete, PowerOff, Reboot };
    Kind kind = Kind::None;
    QString letter; // "A", "O", "H" or "D" for the network commands
    QString ssid;
    QString passphrase;
};

// What a message asks for. A message with fewer fields than its command
// reads, an unknown letter and a P message with neither word give None.
ServiceCommand parseCommand(const QString& message);

// The message as it may appear in a trace: the passphrase field of an A
// message, and every field behind it, is replaced by a mask that tells
// nothing about it.
QString maskedForTrace(const QString& message);

// The mask written in place of a passphrase.
QString passphraseMask();

// One line after the header of a list_network answer.
struct ListedNetwork {
    int lineNumber = 0; // 1 for the first line after the header
    int fieldCount = 0; // tab-separated fields of the line
    QString id;         // first field, blanks trimmed at its ends
    QString ssid;       // second field, blanks trimmed at its ends (as wpa_cli escapes it)
};

// Every line after the header, in order; the empty line behind the last
// line end included. A line with two fields or fewer carries no network:
// its id and SSID stay empty.
QList<ListedNetwork> listedNetworks(const QString& listAnswer);

// The id of the saved network whose listed SSID equals ssid (the last
// such line), or -1.
int savedNetworkId(const QList<ListedNetwork>& networks, const QString& ssid);

// The association a status answer reports, as the service reads it: every
// blank removed from every line, each key taken only at the start of a line
// (so that an SSID cannot pose as a state), later lines overriding earlier
// ones, and the SSID left as wpa_cli escapes it.
struct AssociationStatus {
    QString bssid;
    QString state;
    QString ssid;
};
AssociationStatus associationStatus(const QString& statusAnswer);

// A fixed command text split at blanks into program and arguments.
QList<QByteArray> splitAtBlanks(const QByteArray& command);

// A value enclosed in double quotes, as it stands, so that wpa_supplicant
// takes it as text.
QByteArray quoted(const QByteArray& value);

// The set_network words for a key management mode ("NONE", "WPA_PSK",
// "WPA2_PSK"), or an empty text for any other mode.
QByteArray keyMgmtSuffix(const QString& mode);

// The answer of a wpa_cli step with every line end removed, for comparing
// with "OK".
QString withoutLineEnds(const QString& answer);

} // namespace wifitext
