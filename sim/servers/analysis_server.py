#!/usr/bin/python3
"""Stand-in analysis server: checks the screener's upload and answers a canned
refraction line. It measures nothing.

POST /production/<MAC> or /upload_pupil_images/<MAC>, multipart/form-data with
student_info = "0__0__0__0" and a file part pupil_video (video/mpeg, file name
/tmp/pupil_video.avi). The answer is the text of BOARD/sim/analysis_reply when
that file exists, else the canned line. A request that breaks these rules gets
HTTP 400 and its reason. BOARD/sim/analysis_delay_s, when it exists, holds the
seconds the server takes to analyse before it answers (a real analysis takes
tens of seconds).

Fault modes (--fault): timeout (read the request, never answer), http500,
empty (200 with an empty body), and those of every HTTP stand-in (standin.py):
redirect, endless-head, reset, bad-status.
"""
import email.parser
import email.policy
import http.server
import os
import re
import threading
import time

import standin

CANNED = "result,-1.25,-0.50,-0.75,-0.25,58.5,90,180"
PATH = re.compile(r"^/(production|upload_pupil_images)/([0-9A-F]{2}(:[0-9A-F]{2}){5})?$")


def check(handler, body):
    """Returns (problem or None, facts)."""
    ctype = handler.headers.get("Content-Type", "")
    facts = {"path": handler.path, "content_type": ctype, "bytes": len(body)}
    if not PATH.match(handler.path):
        return "bad path", facts
    if not ctype.startswith("multipart/form-data"):
        return "not multipart/form-data", facts
    msg = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
        b"Content-Type: " + ctype.encode() + b"\r\n\r\n" + body)
    parts = {}
    order = []
    for part in msg.iter_parts():
        name = part.get_param("name", header="content-disposition")
        order.append(name)
        parts[name] = part
    facts["parts"] = order
    if order != ["student_info", "pupil_video"]:
        return "parts are not student_info, pupil_video", facts
    info = parts["student_info"].get_payload(decode=True).decode()
    facts["student_info"] = info
    if info != "0__0__0__0":
        return "student_info is not 0__0__0__0", facts
    video = parts["pupil_video"]
    facts["filename"] = video.get_param("filename", header="content-disposition")
    facts["video_type"] = video.get_content_type()
    data = video.get_payload(decode=True) or b""
    facts["video_bytes"] = len(data)
    facts["video_head"] = data[:16].hex()
    if facts["filename"] != "/tmp/pupil_video.avi" or facts["video_type"] != "video/mpeg":
        return "pupil_video part has the wrong file name or type", facts
    return None, facts


def steering(args, name):
    """The text of BOARD/sim/NAME without its line end, None when it is absent."""
    path = os.path.join(args.board, "sim", name) if args.board else None
    if not path or not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return f.read().strip("\n")


def main():
    args = standin.arguments(__doc__, lambda p: p.add_argument(
        "--board", help="board directory (its sim/analysis_reply steers the answer)"))

    class Handler(standin.QuietHandler, http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length)
            problem, facts = check(self, body)
            facts["problem"] = problem
            standin.record(args, facts)
            if args.fault == "timeout":
                return standin.hang()
            if standin.hostile(self, args.fault, CANNED.encode()):
                return
            if problem:
                return self.answer(400, problem)
            if args.fault == "http500":
                return self.answer(500, "internal error")
            if args.fault == "empty":
                return self.answer(200, "")
            delay = steering(args, "analysis_delay_s")
            if delay:
                time.sleep(float(delay))
            reply = steering(args, "analysis_reply")
            self.answer(200, CANNED if reply is None else reply)

        def answer(self, status, text):
            self.send_body(status, text.encode(), "text/plain; charset=utf-8")

    standin.serve_http(args, Handler)


if __name__ == "__main__":
    threading.current_thread().name = "analysis"
    main()
