#!/usr/bin/python3
"""Stand-in cloud printing service: POST /apisc/sendMsg with the signed form
  charset, reqTime, memberCode, deviceID, token, securityCode, msgDetail,
  msgNo, reprint, mode  (in this order, application/x-www-form-urlencoded).
It checks the order, the account key and the signature
MD5(memberCode + deviceID + msgNo + reqTime + signing text), and answers
{"code":0,...} when all hold, {"code":1,"msg":reason} otherwise. The printed
text is recorded, never printed.

Fault modes (--fault): timeout (never answer), http500, refuse (code 1),
echo (answers 200 with the request's body as it came, as a debugging proxy
or a careless service does), and those of every HTTP stand-in (standin.py):
redirect, endless-head, reset, bad-status.
"""
import hashlib
import http.server
import json
import urllib.parse

import standin

GOOD = b'{"code":0,"msg":"ok","data":{"msgNo":"1"}}'
FIELDS = ["charset", "reqTime", "memberCode", "deviceID", "token", "securityCode",
          "msgDetail", "msgNo", "reprint", "mode"]


def check(args, body):
    pairs = urllib.parse.parse_qsl(body.decode("utf-8"), keep_blank_values=True,
                                   strict_parsing=True)
    names = [k for k, _ in pairs]
    form = dict(pairs)
    facts = {"fields": names, "form": {k: v for k, v in form.items()
                                       if k not in ("memberCode", "securityCode")}}
    if names != FIELDS:
        return "fields out of order", facts
    if form["memberCode"] != args.member_code:
        return "unknown member", facts
    want = hashlib.md5((form["memberCode"] + form["deviceID"] + form["msgNo"] + form["reqTime"]
                        + args.signing_text).encode()).hexdigest()
    facts["signature_ok"] = form["securityCode"] == want
    if not facts["signature_ok"]:
        return "bad signature", facts
    return None, facts


def main():
    def extra(p):
        p.add_argument("--member-code", required=True)
        p.add_argument("--signing-text", required=True)

    args = standin.arguments(__doc__, extra)

    class Handler(standin.QuietHandler, http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            try:
                problem, facts = check(args, body)
            except (ValueError, KeyError) as e:
                problem, facts = f"malformed form: {e}", {}
            facts["path"] = self.path
            facts["content_type"] = self.headers.get("Content-Type", "")
            facts["problem"] = problem
            standin.record(args, facts)
            if args.fault == "timeout":
                return standin.hang()
            if standin.hostile(self, args.fault, GOOD):
                return
            if args.fault == "echo":
                return self.send_body(200, body, "text/plain")
            if args.fault == "http500":
                return self.answer(500, {"code": 500})
            if self.path != "/apisc/sendMsg":
                return self.answer(404, {"code": 404})
            if problem or args.fault == "refuse":
                return self.answer(200, {"code": 1, "msg": problem or "refused"})
            self.answer(200, json.loads(GOOD))

        def answer(self, status, obj):
            self.send_body(status, json.dumps(obj, separators=(",", ":")).encode(),
                           "application/json")

    standin.serve_http(args, Handler)


if __name__ == "__main__":
    main()
