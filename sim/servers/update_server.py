#!/usr/bin/python3
"""Stand-in firmware update server: serves the files of --dir over plain HTTP
(GET only), as the update server lays them out:
  v2_k52/<region>/versionList.txt, version.txt, other descriptors, images.

With --make-release VERSION, writes a release into every region folder first
(an image of random bytes, its descriptor version.txt and a versionList.txt)
unless version.txt is already there.

Fault modes (--fault): timeout (never answer), http404, http500, and those of
every HTTP stand-in (standin.py): redirect, endless-head, reset, bad-status;
the good answer they carry is the file asked for.
"""
import hashlib
import http.server
import os

import standin

REGIONS = ("us", "india", "china")


def make_release(root, version):
    for region in REGIONS:
        folder = os.path.join(root, "v2_k52", region)
        os.makedirs(folder, exist_ok=True)
        if os.path.exists(os.path.join(folder, "version.txt")):
            continue
        image = os.urandom(64 * 1024)
        name = f"vornak-{version}.img"
        with open(os.path.join(folder, name), "wb") as f:
            f.write(image)
        desc = f"{version};{name};{len(image)};{hashlib.md5(image).hexdigest().upper()}\n"
        for d in ("version.txt", f"version-{version}.txt"):
            with open(os.path.join(folder, d), "w") as f:
                f.write(desc)
        with open(os.path.join(folder, "versionList.txt"), "w") as f:
            f.write(f"version-{version}.txt\t{version}\n")


def main():
    def extra(p):
        p.add_argument("--dir", required=True, help="served directory")
        p.add_argument("--make-release", metavar="VERSION")

    args = standin.arguments(__doc__, extra)
    if args.make_release:
        make_release(args.dir, args.make_release)

    class Handler(standin.QuietHandler, http.server.SimpleHTTPRequestHandler):
        def __init__(self, *a, **kw):
            super().__init__(*a, directory=args.dir, **kw)

        def do_GET(self):
            standin.record(args, {"path": self.path, "method": "GET"})
            if args.fault == "timeout":
                return standin.hang()
            if args.fault in standin.HOSTILE_FAULTS:
                path = self.translate_path(self.path)
                good = b""
                if os.path.isfile(path):
                    with open(path, "rb") as f:
                        good = f.read()
                standin.hostile(self, args.fault, good)
                return
            if args.fault in ("http404", "http500"):
                self.send_error(int(args.fault[4:]))
                return
            super().do_GET()

        def list_directory(self, path):
            self.send_error(404)

    standin.serve_http(args, Handler)


if __name__ == "__main__":
    main()
