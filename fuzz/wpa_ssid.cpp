// An SSID as wpa_cli prints it. The input is the SSID's raw bytes; encoded
// with wpa_cli's escapes and decoded again it must come back as those bytes
// (read as UTF-8, ending at a zero byte). The input is also decoded as it
// stands, for crashes.
#include "services/wpatables.h"

#include "fuzzcheck.h"
#include "printfencode.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)wpa::unescape(QString::fromUtf8(raw));

    const QByteArray encoded = QByteArray::fromStdString(wpaPrintfEncode(raw.toStdString()));
    const QString decoded = wpa::unescape(QString::fromLatin1(encoded));
    const int nul = raw.indexOf('\0');
    const QString expected = QString::fromUtf8(nul < 0 ? raw : raw.left(nul));
    FUZZ_CHECK(decoded == expected, QString::fromLatin1(encoded), decoded, expected);
    return 0;
}
