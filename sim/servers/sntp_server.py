#!/usr/bin/env python3
"""Stand-in SNTP time server on loopback for the simulated board.

Answers each 48-byte client request with a server reply (mode 4, stratum 2)
that echoes the request's transmit time as originate time. --fault plays one
way a server can go wrong:

  silent        never answers
  short         answers 8 bytes: only the transmit timestamp
  kiss          stratum 0 (kiss-o'-death, "RATE")
  unsynced      leap indicator 3 (the server's own clock is not set)
  client-mode   mode 3 instead of 4
  wrong-origin  originate time that is not the request's
  zero-time     transmit time zero
  two-replies   two good replies, the second one second later in time
  bad-then-good a reply with a wrong originate, then a good one
  1970          a well-formed reply from a server whose clock was never set:
                1970-01-01 00:00:00 UTC, stratum 2, leap indicator 0

Usage: sntp_server.py [--port N] [--port-file FILE] [--time UNIX] [--fault F]
"""
import argparse
import os
import socket
import struct
import time
import standin

NTP_TO_UNIX = 2208988800
FAULTS = ("", "silent", "short", "kiss", "unsynced", "client-mode", "wrong-origin",
          "zero-time", "two-replies", "bad-then-good", "1970")


def reply(request, unix_seconds, leap=0, mode=4, stratum=2, origin=None):
    ntp = (int(unix_seconds) + NTP_TO_UNIX) % 2**32
    header = (leap << 6) | (3 << 3) | mode
    packet = bytearray(48)
    struct.pack_into("!BBbb", packet, 0, header, stratum, 4, -20)
    struct.pack_into("!II", packet, 4, 0, 0x00000100)
    packet[12:16] = b"RATE" if stratum == 0 else b"LOCL"
    struct.pack_into("!II", packet, 16, ntp, 0)
    packet[24:32] = request[40:48] if origin is None else origin
    struct.pack_into("!II", packet, 32, ntp, 0)
    struct.pack_into("!II", packet, 40, ntp, 0x80000000)
    return bytes(packet)


def answers(fault, request, now):
    if fault == "silent":
        return []
    if fault == "short":
        return [reply(request, now)[40:48]]
    if fault == "kiss":
        return [reply(request, now, stratum=0)]
    if fault == "unsynced":
        return [reply(request, now, leap=3)]
    if fault == "client-mode":
        return [reply(request, now, mode=3)]
    if fault == "wrong-origin":
        return [reply(request, now, origin=b"\x01" * 8)]
    if fault == "zero-time":
        good = bytearray(reply(request, now))
        good[40:48] = bytes(8)
        return [bytes(good)]
    if fault == "two-replies":
        return [reply(request, now), reply(request, now + 1)]
    if fault == "bad-then-good":
        return [reply(request, now, origin=b"\x01" * 8), reply(request, now)]
    if fault == "1970":
        return [reply(request, 0)]
    return [reply(request, now)]


def main():
    p = argparse.ArgumentParser(description="Stand-in SNTP server on loopback.")
    p.add_argument("--port", type=int, default=0, help="UDP port on 127.0.0.1 (0: any free one)")
    p.add_argument("--port-file", help="write the bound port here once listening")
    p.add_argument("--time", type=int, help="Unix time to serve (default: this host's clock)")
    standin.add_fault_options(p, FAULTS)
    args = p.parse_args(namespace=standin.Arguments())
    standin.exit_with_parent()

    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", args.port))
    port = sock.getsockname()[1]
    if args.port_file:
        with open(args.port_file + ".tmp", "w") as f:
            f.write(str(port))
        os.replace(args.port_file + ".tmp", args.port_file)
    print(f"listening on 127.0.0.1:{port}", flush=True)

    while True:
        request, peer = sock.recvfrom(512)
        if len(request) < 48 or (request[0] & 7) != 3:
            continue
        now = args.time if args.time is not None else int(time.time())
        for packet in answers(args.fault, request, now):
            sock.sendto(packet, peer)


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        pass
