"""Shared by the loopback stand-in servers: command line, port file, request log."""
import argparse
import http.server
import json
import os
import socket
import struct
import sys
import threading
import time


class Arguments(argparse.Namespace):
    """Parsed arguments whose fault is read afresh at every use: while the
    file named by --fault-file exists its first line is the fault mode (empty:
    none), so a running server can be made to fail and to recover."""

    @property
    def fault(self):
        path = getattr(self, "fault_file", None)
        if path:
            try:
                with open(path, encoding="utf-8") as f:
                    return f.readline().strip()
            except FileNotFoundError:
                pass
        return getattr(self, "_fault", "")

    @fault.setter
    def fault(self, value):
        self._fault = value


def add_fault_options(p, choices=None):
    p.add_argument("--fault", default="", choices=choices,
                   help="fault mode (see --help of each server)")
    p.add_argument("--fault-file",
                   help="while this file exists, its first line is the fault mode, "
                        "read at every request (overrides --fault)")


def arguments(description, extra=None):
    p = argparse.ArgumentParser(description=description)
    p.add_argument("--port", type=int, default=0, help="loopback port (0: any free one)")
    p.add_argument("--port-file", help="write the bound port here once listening")
    p.add_argument("--record", help="append one JSON line per request here")
    add_fault_options(p)
    if extra:
        extra(p)
    args = p.parse_args(namespace=Arguments())
    exit_with_parent()
    return args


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


class QuietHandler:
    """Mixed into a request handler: HTTP/1.1, no access log, one answer call."""

    protocol_version = "HTTP/1.1"

    def send_body(self, status, data, content_type):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *a):
        pass


def hang():
    """The "timeout" fault: the request was read and the answer never comes."""
    time.sleep(3600)


# Faults every HTTP stand-in has, as real servers and proxies show them.
HOSTILE_FAULTS = ("redirect", "endless-head", "reset", "bad-status")


def hostile(handler, fault, good=b""):
    """Answers the request in one of HOSTILE_FAULTS; False for any other fault.

    `good` is what the service answers when all is well: a client that takes
    a redirect's body or reads past a broken status line would take it.
    """
    if fault not in HOSTILE_FAULTS:
        return False
    handler.close_connection = True
    try:
        if fault == "redirect":
            host, port = handler.server.server_address[:2]
            handler.send_response(302)
            handler.send_header("Location", f"http://{host}:{port}{handler.path}")
            handler.send_header("Content-Length", str(len(good)))
            handler.end_headers()
            handler.wfile.write(good)
        elif fault == "endless-head":
            handler.wfile.write(b"HTTP/1.1 200 OK\r\n")
            i = 0
            while True:
                handler.wfile.write(b"X-Filler-%d: %s\r\n" % (i, b"f" * 200))
                i += 1
        elif fault == "reset":
            # A zero linger time makes the close a reset, not an orderly end.
            handler.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                          struct.pack("ii", 1, 0))
            handler.connection.close()
        elif fault == "bad-status":
            handler.wfile.write(b"HTTP/1.1 abc\r\n\r\n" + good)
    except OSError:
        pass  # the client went: what a sound client does with such a peer
    return True


def serve_http(args, handler):
    """Serves HTTP on loopback (args.port, 0 for any free one) until ended."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    server.daemon_threads = True
    announce(args, server.server_address[1])
    server.serve_forever()


def fail(msg):
    print(msg, file=sys.stderr, flush=True)


def exit_with_parent():
    """Ends this server when the program that started it through a pipe goes.

    A test starts its stand-ins with their standard input a pipe; when the
    test ends in any way, even killed, the pipe reaches its end and so does
    the stand-in. Started from a shell with no pipe (scripts/standins gives
    /dev/null), the server keeps running until it is stopped.
    """
    import stat

    try:
        if not stat.S_ISFIFO(os.fstat(0).st_mode):
            return
    except OSError:
        return

    def watch():
        try:
            while os.read(0, 4096):
                pass
        except OSError:
            pass
        os._exit(0)

    threading.Thread(target=watch, daemon=True).start()
