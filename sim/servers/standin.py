"""Shared by the loopback stand-in servers: command line, port file, request log."""
import argparse
import json
import os
import sys
import threading


def arguments(description, extra=None):
    p = argparse.ArgumentParser(description=description)
    p.add_argument("--port", type=int, default=0, help="loopback port (0: any free one)")
    p.add_argument("--port-file", help="write the bound port here once listening")
    p.add_argument("--record", help="append one JSON line per request here")
    p.add_argument("--fault", default="", help="fault mode (see --help of each server)")
    if extra:
        extra(p)
    return p.parse_args()


def announce(args, port):
    if args.port_file:
        tmp = args.port_file + ".tmp"
        with open(tmp, "w") as f:
            f.write(str(port))
        os.replace(tmp, args.port_file)
    print(f"listening on 127.0.0.1:{port}", flush=True)


_lock = threading.Lock()


def record(args, entry):
    if not args.record:
        return
    with _lock, open(args.record, "a") as f:
        f.write(json.dumps(entry) + "\n")


def fail(msg):
    print(msg, file=sys.stderr, flush=True)
