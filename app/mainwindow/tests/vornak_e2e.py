#!/usr/bin/python3
"""The built screener under a bare Xvfb (no window manager), driven by real X
taps from xdotool, on a simulated board of its own with the loopback
stand-in servers: a child is entered by touch, aimed, recorded, uploaded and
passed; then screened again with the automatic start and a Refer reply. The
history lines are checked.

Widget places are read from the Designer forms, so the taps follow the form.

  vornak_e2e.py --vornak PROGRAM --source REPO [--shots DIR]
"""
import argparse
import os
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

SCREEN_W, SCREEN_H = 1024, 600


def geometry(el):
    for prop in el.findall("property"):
        if prop.get("name") == "geometry":
            r = prop.find("rect")
            return tuple(int(r.find(k).text) for k in ("x", "y", "width", "height"))
    return None


def centres(ui_file):
    """Centre of every named widget in window coordinates."""
    out = {}

    def walk(el, ox, oy, top):
        for child in el.findall("widget"):
            g = geometry(child)
            x, y = ox, oy
            if g and not top:
                x, y = ox + g[0], oy + g[1]
            if g:
                out[child.get("name")] = (x + g[2] // 2, y + g[3] // 2)
            walk(child, x, y, False)

    root = ET.parse(ui_file).getroot().find("widget")
    walk(root, 0, 0, False)
    return out


class Screen:
    def __init__(self, display, shots):
        self.env = dict(os.environ, DISPLAY=display)
        self.shots = shots

    def tap(self, x, y):
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=self.env, check=True)
        time.sleep(0.25)

    def shot(self, name):
        if self.shots:
            subprocess.run(["import", "-window", "root", os.path.join(self.shots, name + ".png")],
                           env=self.env, check=True)


def free_display():
    for n in range(90, 190):
        if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            return n
    raise SystemExit("no free X display number")


def start_server(source, work, script, args):
    port_file = os.path.join(work, script + ".port")
    p = subprocess.Popen([sys.executable, os.path.join(source, "sim", "servers", script),
                          "--port-file", port_file] + args,
                         stdout=subprocess.DEVNULL)
    deadline = time.time() + 20
    while not os.path.exists(port_file):
        if time.time() > deadline or p.poll() is not None:
            raise SystemExit(f"{script} did not start")
        time.sleep(0.05)
    with open(port_file) as f:
        return p, f.read().strip()


def wait_for(cond, seconds, what):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if cond():
            return
        time.sleep(0.2)
    raise AssertionError("timed out waiting for " + what)


def read(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError:
        return ""


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--vornak", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--shots")
    args = ap.parse_args()

    form = centres(os.path.join(args.source, "app", "mainwindow", "maindialog.ui"))
    keypad = centres(os.path.join(args.source, "app", "dialogs", "keypaddlg.ui"))
    numpad = centres(os.path.join(args.source, "app", "dialogs", "numkeypaddlg.ui"))
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)

    procs = []
    with tempfile.TemporaryDirectory() as work:
        board = os.path.join(work, "board")
        os.makedirs(os.path.join(board, "app", "CAMCFG"))
        try:
            p, analysis_port = start_server(args.source, work, "analysis_server.py",
                                            ["--board", board])
            procs.append(p)
            p, time_port = start_server(args.source, work, "sntp_server.py", [])
            procs.append(p)
            deploy = os.path.join(board, "app", "CAMCFG", "deploy.ini")
            with open(deploy, "w") as f:
                f.write(f"[analysis]\nus = 127.0.0.1\nport = {analysis_port}\n"
                        f"[time]\nhost = 127.0.0.1\nport = {time_port}\n")
            os.chmod(deploy, 0o600)

            n = free_display()
            display = f":{n}"
            xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24",
                                     "-nolisten", "tcp"], stderr=subprocess.DEVNULL)
            procs.append(xvfb)
            wait_for(lambda: os.path.exists(f"/tmp/.X11-unix/X{n}"), 20, "Xvfb")
            screen = Screen(display, args.shots)

            env = dict(os.environ, DISPLAY=display, VORNAK_ROOT=board, QT_QPA_PLATFORM="xcb")
            env.pop("QT_FONT_DPI", None)
            log = open(os.path.join(work, "vornak.log"), "w")
            vornak = subprocess.Popen([args.vornak], env=env, stdout=log, stderr=subprocess.STDOUT)
            procs.append(vornak)

            def window_up():
                r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Dialog"],
                                   env=screen.env, capture_output=True, text=True)
                return r.returncode == 0 and r.stdout.strip() != ""

            wait_for(window_up, 30, "the main window")
            events = os.path.join(board, "sim", "events")
            wait_for(lambda: "clock" in read(events), 30, "the clock set over SNTP")
            time.sleep(3)  # the splash gives way to the main page
            screen.shot("e2e-01-main")

            def tap(name, where=form, origin=(0, 0)):
                x, y = where[name]
                screen.tap(origin[0] + x, origin[1] + y)

            # Name through the on-screen keyboard along the bottom.
            tap("editName")
            time.sleep(0.5)
            screen.shot("e2e-02-keyboard")
            for key in ["buttonShift", "buttonL", "buttonShift", "buttonE", "buttonO"]:
                tap(key, keypad, (0, 350))
            tap("buttonCloseKeypad", keypad, (0, 350))
            tap("buttonFemale")
            tap("editDate")
            time.sleep(0.5)
            for key in "20180704":
                tap("button" + key, numpad, (240, 440))
            tap("buttonEnter", numpad, (240, 440))
            screen.shot("e2e-03-subject")

            tap("buttonCamera")
            time.sleep(2.5)
            screen.shot("e2e-04-aiming")
            tap("buttonPhoto")
            history = os.path.join(board, "app", "CAMCFG", "result.txt")
            wait_for(lambda: read(history).strip() != "", 90, "the history line")
            time.sleep(1)
            screen.shot("e2e-05-result")

            lines = read(history).strip().split("\n")
            assert len(lines) == 1, lines
            assert lines[0].startswith("Leo,Female,2018-07-04|"), lines[0]
            assert lines[0].endswith(",Pass"), lines[0]
            print("history:", lines[0])

            # Again from the result page, with a Refer reply and the
            # automatic start: the recording begins once the aim is steady.
            with open(os.path.join(board, "sim", "analysis_reply"), "w") as f:
                f.write("result,5.50,-0.50,3.00,-0.25,58.5,90,180")
            tap("buttonCamera")
            time.sleep(1)
            tap("buttonFocusAuto")
            wait_for(lambda: len(read(history).strip().split("\n")) == 2, 90, "the second history line")
            time.sleep(1)
            screen.shot("e2e-06-refer")
            lines = read(history).strip().split("\n")
            assert lines[1].startswith("Leo,Female,2018-07-04|"), lines[1]
            assert lines[1].endswith(",Refer"), lines[1]
            assert "poweroff" not in read(events)
            print("history:", lines[1])
        finally:
            for p in reversed(procs):
                if p.poll() is None:
                    p.send_signal(signal.SIGTERM)
                    try:
                        p.wait(5)
                    except subprocess.TimeoutExpired:
                        p.kill()
    print("PASS")


if __name__ == "__main__":
    main()
