// An SSID as wpa_cli prints it. The input is the SSID's raw bytes; encoded
// with wpa_cli's escapes and decoded again it must come back as those bytes
// (read as UTF-8, ending at a zero byte). The input is also decoded as it
// stands, for crashes.
#include "services/wpatables.h"

#include "fuzzcheck.h"

#include <QByteArray>

namespace {

// wpa_cli's escaping of an SSID: \" \\ \e \n \r \t, other bytes outside
// printable ASCII as \xNN.
QByteArray wpaCliEncode(const QByteArray& raw)
{
    QByteArray out;
    for (const char c : raw) {
        const auto b = static_cast<unsigned char>(c);
        switch (b) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case 0x1b:
            out += "\\e";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (b < 32 || b >= 127) {
                out += "\\x" + QByteArray::number(b, 16).rightJustified(2, '0');
            } else {
                out += c;
            }
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)wpa::unescape(QString::fromUtf8(raw));

    const QByteArray encoded = wpaCliEncode(raw);
    const QString decoded = wpa::unescape(QString::fromLatin1(encoded));
    const int nul = raw.indexOf('\0');
    const QString expected = QString::fromUtf8(nul < 0 ? raw : raw.left(nul));
    FUZZ_CHECK(decoded == expected, QString::fromLatin1(encoded), decoded, expected);
    return 0;
}
