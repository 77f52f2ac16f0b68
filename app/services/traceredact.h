#pragma once
// What a trace may show. The secrets of this device (the account key and
// signing text of the printing service, the mailbox password, the service
// code, Wi-Fi passphrases and each print request's signature) are
// registered here as they are read or made; the message handler that
// installTraceRedaction() puts in front masks them in every line the process
// traces, peers' answers included, whatever their position or framing.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The text that stands for a masked value.
inline const char* const kTraceMask = "***";

// Registers a value that no trace line may show (also in its percent-encoded
// form). Thread-safe; the most recent values are kept, a bounded number.
void addTraceSecret(const QString& value);

// The line with every registered secret masked, and the values masked that
// are secret by their place whoever sent them: the form fields memberCode
// and securityCode, and the passphrase argument of a "psk" command.
QString redactTrace(const QString& line);

// A form body as a trace shows it: the memberCode and securityCode values
// masked. Pure.
QString redactFormSecrets(const QByteArray& formBody);

// Puts a message handler in front of the present one that hands it every
// message with redactTrace() applied, and returns the handler it wraps (to
// put it back with qInstallMessageHandler). Installing twice wraps once.
QtMessageHandler installTraceRedaction();
