#pragma once
// The SNTP packets of the clock setting (RFC 4330): the 48-byte client
// request and the checks a server's reply must pass before it may set the
// clock. Pure functions without I/O.

#include <QByteArray>

#include <cstdint>

namespace sntp {

constexpr int kPacketBytes = 48;
// Seconds from 1900-01-01 to 1970-01-01.
constexpr uint32_t kNtpToUnixSeconds = 2208988800u;

// Seconds since 1900 of a Unix time, modulo 2^32 (as NTP carries them).
uint32_t ntpSeconds(int64_t unixSeconds);

// The client request: version 3, mode 3, poll 4, precision -6, root delay
// and dispersion 1 s, the transmit time in whole seconds.
QByteArray request(uint32_t transmitNtpSeconds);

enum class ReplyCheck {
    Ok,
    TooShort,       // fewer than 48 bytes
    NotServer,      // mode other than 4
    BadStratum,     // stratum 0 (kiss-o'-death) or above 15
    Unsynchronised, // leap indicator 3: the server's clock is not set
    WrongOrigin,    // does not echo the transmit time of our request
    NoTime,         // transmit time zero
    TooEarly,       // a time before the earliest one the caller can believe
};

// Short name of a check result, for trace lines.
const char* checkName(ReplyCheck check);

struct Reply {
    ReplyCheck check = ReplyCheck::TooShort;
    uint32_t unixSeconds = 0; // the server's transmit time, whole seconds
};

// Checks a reply to the request that carried transmitNtpSeconds and, when it
// passes, reads the server's transmit time (bytes 40 to 43) as Unix time. A
// time before earliestUnixSeconds (for the program, the time it was built)
// is a server's clock that was never set, not the time: no answer.
Reply readReply(const QByteArray& reply, uint32_t transmitNtpSeconds, int64_t earliestUnixSeconds);

} // namespace sntp
