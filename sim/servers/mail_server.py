#!/usr/bin/python3
"""Stand-in mail server (aiosmtpd): one listener with TLS from the first byte
(--ssl-port) and one plain listener that offers STARTTLS and allows AUTH only
after it (--plain-port). Both require AUTH (PLAIN or LOGIN) with --user and
--password. Every accepted message is written whole to --maildir as N.eml.

Ports 0 pick free ones; --port-file then receives "SSLPORT PLAINPORT".
--log FILE receives one line per command a client gives, on either listener:
the listener ("ssl" or "plain"), whether the connection was encrypted by then
(tls=1 or tls=0) and the command's verb, never its argument: "plain tls=0
AUTH" is a login offered in the clear.

Fault modes (--fault, or the first line of --fault-file, read for every
connection and message while that file exists), each as a real server can
behave:
  reject-data   554 on DATA
  no-starttls   the plain listener offers no STARTTLS and allows AUTH in the
                clear (a server without TLS, or one whose offer a man in the
                middle has stripped)
  starttls-454  the plain listener offers STARTTLS but answers it "454 4.7.0
                TLS not available due to local problem" (as Postfix does when
                its TLS set-up fails) and allows AUTH in the clear
and two of a broken or hostile peer, on both listeners, that a client must
stop at its reply limit and close:
  endless-greeting  a greeting of "220-" lines without end
  long-ehlo         a greeting, then an EHLO reply of "250-" lines without end
"""
import argparse
import asyncio
import logging
import os
import socket
import ssl
import threading
import time
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword, syntax
import standin


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class LoggedSMTP(SMTP):
    """aiosmtpd's server, writing each command's verb to the log; with
    refuse_starttls, answering STARTTLS 454 although it is offered; with
    endless ("greeting" or "ehlo"), sending that reply without end."""

    def __init__(self, *args, listener, log_file, refuse_starttls=False, endless="", **kwargs):
        self._listener = listener
        self._log_file = log_file
        self._refuse_starttls = refuse_starttls
        self._endless = endless
        super().__init__(*args, **kwargs)
        self._smtp_methods = {verb: self._logged(verb, method)
                              for verb, method in self._smtp_methods.items()}

    def _logged(self, verb, method):
        async def run(arg):
            if self._log_file:
                with LOG_LOCK, open(self._log_file, "a") as f:
                    tls = self._listener == "ssl" or self._tls_protocol is not None
                    f.write(f"{self._listener} tls={1 if tls else 0} {verb}\n")
            return await method(arg)
        return run

    async def _endless_reply(self, code):
        """Reply lines of CODE without a last one, until the client closes."""
        lines = f"{code}-{'x' * 200}\r\n".encode() * 64
        while not self._writer.transport.is_closing():
            self._writer.write(lines)
            try:
                await self._writer.drain()
            except ConnectionError:
                break
            # Lets the rest of the server run (a TLS handshake has its
            # writes wait) whether or not the client reads.
            await asyncio.sleep(0)
        self._writer.transport.close()

    async def _handle_client(self):
        if self._endless == "greeting":
            await self._endless_reply(220)
            return
        await super()._handle_client()

    @syntax("EHLO hostname")
    async def smtp_EHLO(self, hostname):
        if self._endless == "ehlo":
            await self._endless_reply(250)
            return
        await super().smtp_EHLO(hostname)

    @syntax("STARTTLS", when="tls_context")
    async def smtp_STARTTLS(self, arg):
        if self._refuse_starttls:
            await self.push("454 4.7.0 TLS not available due to local problem")
            return
        await super().smtp_STARTTLS(arg)


class LoggedController(Controller):
    """One listener; each connection gets a server as the fault mode is at
    that moment, so the fault can change while the server runs."""

    def __init__(self, handler, listener, args, **kwargs):
        self._listener = listener
        self._args = args
        super().__init__(handler, **kwargs)

    def factory(self):
        kwargs = dict(self.SMTP_kwargs)
        refuse = False
        endless = {"endless-greeting": "greeting", "long-ehlo": "ehlo"}.get(self._args.fault, "")
        if self._listener == "plain":
            fault = self._args.fault
            if fault == "no-starttls":
                kwargs.update(tls_context=None, auth_require_tls=False)
            elif fault == "starttls-454":
                kwargs.update(auth_require_tls=False)
                refuse = True
        return LoggedSMTP(self.handler, listener=self._listener, log_file=self._args.log,
                          refuse_starttls=refuse, endless=endless, **kwargs)


LOG_LOCK = threading.Lock()


def main():
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--ssl-port", type=int, default=0)
    p.add_argument("--plain-port", type=int, default=0)
    p.add_argument("--port-file")
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--user", required=True)
    p.add_argument("--password", required=True)
    p.add_argument("--maildir", required=True)
    standin.add_fault_options(p, ["", "reject-data", "no-starttls", "starttls-454",
                                   "endless-greeting", "long-ehlo"])
    p.add_argument("--log")
    args = p.parse_args(namespace=standin.Arguments())
    standin.exit_with_parent()
    # The TLS listener is encrypted from the first byte; aiosmtpd only knows
    # STARTTLS and warns about AUTH there.
    warnings.filterwarnings("ignore", message="Requiring AUTH while not requiring TLS")
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    os.makedirs(args.maildir, exist_ok=True)
    counter = {"n": 0}
    lock = threading.Lock()

    class Handler:
        async def handle_DATA(self, server, session, envelope):
            if args.fault == "reject-data":
                return "554 5.6.0 Message rejected"
            with lock:
                counter["n"] += 1
                name = os.path.join(args.maildir, f"{counter['n']}.eml")
            with open(name + ".tmp", "wb") as f:
                f.write(envelope.original_content)
            with open(name + ".envelope", "w") as f:
                f.write(f"from {envelope.mail_from}\n")
                for r in envelope.rcpt_tos:
                    f.write(f"to {r}\n")
                f.write(f"helo {session.host_name}\n")
                f.write(f"starttls {1 if session.ssl else 0}\n")
            os.replace(name + ".tmp", name)
            return "250 OK"

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login.decode() == args.user
              and auth_data.password.decode() == args.password)
        return AuthResult(success=ok, handled=False)

    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)
    ssl_port = args.ssl_port or free_port()
    plain_port = args.plain_port or free_port()
    common = dict(authenticator=authenticator, auth_required=True)
    secure = LoggedController(Handler(), "ssl", args, hostname="127.0.0.1", port=ssl_port,
                              ssl_context=context, auth_require_tls=False, **common)
    plain = LoggedController(Handler(), "plain", args, hostname="127.0.0.1", port=plain_port,
                             tls_context=context, require_starttls=False, auth_require_tls=True,
                             **common)
    secure.start()
    plain.start()
    if args.port_file:
        with open(args.port_file + ".tmp", "w") as f:
            f.write(f"{ssl_port} {plain_port}")
        os.replace(args.port_file + ".tmp", args.port_file)
    print(f"listening on 127.0.0.1:{ssl_port} (TLS) and 127.0.0.1:{plain_port} (STARTTLS)",
          flush=True)
    try:
        while True:
            time.sleep(3600)
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
