"""Reads one stored mail with Python's email package (not ours) and prints
its content type, headers, HTML body and attachment names as JSON; attachments are written
to the directory given second."""
import email
import email.policy
import json
import os
import sys

with open(sys.argv[1], "rb") as f:
    msg = email.message_from_binary_file(f, policy=email.policy.default)
out = {"type": msg.get_content_type(), "subject": msg["subject"], "to": msg["to"], "from": msg["from"],
       "headers": list(msg.keys()), "html": None, "attachments": []}
for part in msg.walk():
    if part.get_content_type() == "text/html":
        out["html"] = part.get_content()
    elif part.get_filename():
        name = part.get_filename()
        out["attachments"].append({"name": name, "type": part.get_content_type()})
        with open(os.path.join(sys.argv[2], name), "wb") as f:
            f.write(part.get_payload(decode=True))
print(json.dumps(out))
