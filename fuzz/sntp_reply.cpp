// A time server's reply. The first four bytes of the input are the transmit
// time our request carried, the rest is the reply. Only a reply that passes
// every check may set the clock, and then to the time the reply carries,
// never to one before the earliest time believed.
#include "services/sntppacket.h"

#include "fuzzcheck.h"

namespace {

uint32_t bigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// 2023-11-14: the seed replies carry later times.
constexpr int64_t kEarliest = 1700000000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) {
        return 0;
    }
    const uint32_t sent = bigEndian32(data);
    const QByteArray reply(reinterpret_cast<const char*>(data + 4),
                           static_cast<qsizetype>(size - 4));
    const QString shown = QString::fromLatin1(reply.toHex());
    const sntp::Reply r = sntp::readReply(reply, sent, kEarliest);
    FUZZ_CHECK(sntp::checkName(r.check) != nullptr, shown);
    if (r.check != sntp::ReplyCheck::Ok) {
        FUZZ_CHECK(r.unixSeconds == 0, shown);
        return 0;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(reply.constData());
    FUZZ_CHECK(reply.size() >= sntp::kPacketBytes, shown);
    FUZZ_CHECK((p[0] & 0x07) == 4 && (p[0] >> 6) != 3, shown);
    FUZZ_CHECK(p[1] >= 1 && p[1] <= 15, shown);
    FUZZ_CHECK(bigEndian32(p + 24) == sent && bigEndian32(p + 28) == 0, shown);
    const uint32_t transmit = bigEndian32(p + 40);
    FUZZ_CHECK(transmit != 0, shown);
    FUZZ_CHECK(r.unixSeconds == transmit - sntp::kNtpToUnixSeconds, shown);
    FUZZ_CHECK(static_cast<int64_t>(r.unixSeconds) >= kEarliest, shown);
    return 0;
}
