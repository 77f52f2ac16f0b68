/*
 * Writes the client request and judges replies to it. The two are tied together: readReply builds
 * the request again from the same transmit time and expects its eight timestamp bytes back in the
 * reply's originate field. The checks run in a fixed order and the first that fails names the
 * result, so a time is handed out only when they all pass.
 */
#include "services/sntppacket.h"

namespace sntp {
namespace {

constexpr uint8_t kClientHeader = 0x1B; // leap 0, version 3, mode 3
constexpr uint8_t kPoll = 0x04;
constexpr uint8_t kPrecision = 0xFA; // -6
constexpr int kRootDelayAt = 4;
constexpr int kRootDispersionAt = 8;
constexpr int kOriginateAt = 24;
constexpr int kTransmitAt = 40;
constexpr int kTimestampBytes = 8;
constexpr uint8_t kModeServer = 4;
constexpr uint8_t kLeapUnsynchronised = 3;
constexpr uint8_t kMaxStratum = 15;

void putBigEndian32(QByteArray& packet, int at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        // The highest byte goes first: 0x00010000 is written as 00 01 00 00.
        packet[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFFu);
    }
}

uint32_t bigEndian32(const QByteArray& packet, int at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        // Where char is signed, a byte such as 0xE9 would extend to 0xFFFFFFE9 and overwrite the
        // bytes already gathered; the cast prevents that.
        value = (value << 8) | static_cast<uint8_t>(packet.at(at + i));
    }
    return value;
}

} // namespace

uint32_t ntpSeconds(int64_t unixSeconds)
{
    // The cast keeps the low 32 bits: 2085978497 + 2208988800 is 2^32 + 1 and becomes 1. The
    // unsigned subtraction in readReply wraps back the same way, from 1 to 2085978497.
    return static_cast<uint32_t>(static_cast<uint64_t>(unixSeconds) + kNtpToUnixSeconds);
}

QByteArray request(uint32_t transmitNtpSeconds)
{
    // Fields not set below stay zero, among them the fraction of the transmit time in bytes 44 to
    // 47.
    QByteArray packet(kPacketBytes, '\0');
    packet[0] = static_cast<char>(kClientHeader);
    packet[2] = static_cast<char>(kPoll);
    packet[3] = static_cast<char>(kPrecision);
    putBigEndian32(packet, kRootDelayAt, 0x00010000u);      // 1.0 s in 16.16
    putBigEndian32(packet, kRootDispersionAt, 0x00010000u); // 1.0 s in 16.16
    putBigEndian32(packet, kTransmitAt, transmitNtpSeconds);
    return packet;
}

const char* checkName(ReplyCheck check)
{
    switch (check) {
    case ReplyCheck::Ok:
        return "ok";
    case ReplyCheck::TooShort:
        return "too short";
    case ReplyCheck::NotServer:
        return "not a server reply";
    case ReplyCheck::BadStratum:
        return "bad stratum";
    case ReplyCheck::Unsynchronised:
        return "server clock not synchronised";
    case ReplyCheck::WrongOrigin:
        return "not a reply to our request";
    case ReplyCheck::NoTime:
        return "no transmit time";
    case ReplyCheck::TooEarly:
        return "a time before this program was built";
    }
    // Reached only by a value outside the enumeration.
    return "unknown";
}

Reply readReply(const QByteArray& reply, uint32_t transmitNtpSeconds, int64_t earliestUnixSeconds)
{
    Reply out;
    // Must come first, as the reads below index up to byte 47. A longer reply passes, and its
    // extra bytes are ignored.
    if (reply.size() < kPacketBytes) {
        out.check = ReplyCheck::TooShort;
        return out;
    }
    const auto header = static_cast<uint8_t>(reply.at(0));
    const auto stratum = static_cast<uint8_t>(reply.at(1));
    // The low three bits are the mode, the top two the leap indicator; the version between them is
    // not checked. 0x1C (leap 0, mode 4) passes, while 0xDC has leap 3 and is refused as
    // unsynchronised.
    if ((header & 0x07u) != kModeServer) {
        out.check = ReplyCheck::NotServer;
    } else if (stratum == 0 || stratum > kMaxStratum) {
        out.check = ReplyCheck::BadStratum;
    } else if ((header >> 6) == kLeapUnsynchronised) {
        out.check = ReplyCheck::Unsynchronised;
    } else if (reply.mid(kOriginateAt, kTimestampBytes) !=
               request(transmitNtpSeconds).mid(kTransmitAt, kTimestampBytes)) {
        out.check = ReplyCheck::WrongOrigin;
    } else if (bigEndian32(reply, kTransmitAt) == 0) {
        out.check = ReplyCheck::NoTime;
    } else if (const uint32_t unixSeconds = bigEndian32(reply, kTransmitAt) - kNtpToUnixSeconds;
               static_cast<int64_t>(unixSeconds) < earliestUnixSeconds) {
        out.check = ReplyCheck::TooEarly;
    } else {
        out.check = ReplyCheck::Ok;
        // The other branches leave this at 0, so check has to be looked at before the time is
        // used.
        out.unixSeconds = unixSeconds;
    }
    return out;
}

} // namespace sntp
