#!/usr/bin/python3
"""The built screener under a bare Xvfb (no window manager), driven by real X
taps from xdotool, on a simulated board of its own with the loopback
stand-in servers: a child is entered by touch, aimed, recorded, uploaded and
passed; then screened again with the automatic start and a Refer reply. The
history lines are checked.

Widget places are read from the Designer forms, so the taps follow the form.
Every step waits for what it needs to see: the program's popup windows as X
lists them, the screen's pixels, the board's files. The run fails when the
screener ends early or its output holds a sanitizer report; its output is
then kept (--log).

  vornak_e2e.py --vornak PROGRAM --source REPO [--shots DIR] [--log FILE]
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
# Where the main window opens its keyboards (MainDialog).
KEYPAD_AT = (0, 350)
NUMPAD_AT = (240, 440)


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


ACCENT = (50, 227, 233)  # the theme's cyan: selected icons, ready guides, the Pass band
REFER_RED = (255, 17, 0)


class Shot:
    """One grab of the whole screen, as RGB."""

    def __init__(self, ppm):
        # P6 header: magic, width, height, maximum, each followed by white space.
        fields, pos = [], 0
        while len(fields) < 4:
            while ppm[pos:pos + 1].isspace():
                pos += 1
            if ppm[pos:pos + 1] == b"#":
                pos = ppm.index(b"\n", pos)
                continue
            end = pos
            while not ppm[end:end + 1].isspace():
                end += 1
            fields.append(ppm[pos:end])
            pos = end
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise ValueError("not an 8-bit PPM")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = ppm[pos + 1:]

    def share(self, box, colour, tolerance=40):
        """Part of the pixels in box (x0, y0, x1, y1) near colour."""
        x0, y0, x1, y1 = box
        near = 0
        for y in range(y0, y1):
            row = self.pixels[3 * (y * self.width + x0):3 * (y * self.width + x1)]
            for i in range(0, len(row), 3):
                if (abs(row[i] - colour[0]) + abs(row[i + 1] - colour[1])
                        + abs(row[i + 2] - colour[2])) <= tolerance:
                    near += 1
        return near / ((x1 - x0) * (y1 - y0))


class Screen:
    def __init__(self, display, shots, program):
        self.env = dict(os.environ, DISPLAY=display)
        self.shots = shots
        self.program = program

    def tap(self, x, y):
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=self.env, check=True)

    def grab(self):
        r = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                           capture_output=True, check=True)
        return Shot(r.stdout)

    def popups(self):
        """Places (x, y, width, height) of the program's visible windows
        other than the full-screen main window: keyboards and boxes."""
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.program.pid)],
                           env=self.env, capture_output=True, text=True)
        out = []
        for window in r.stdout.split():
            g = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                               env=self.env, capture_output=True, text=True)
            v = dict(line.split("=", 1) for line in g.stdout.split() if "=" in line)
            if {"X", "Y", "WIDTH", "HEIGHT"} <= v.keys():
                place = tuple(int(v[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
                if place != (0, 0, SCREEN_W, SCREEN_H):
                    out.append(place)
        return out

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


class ProgramEnded(Exception):
    pass


# The screener, once started: every wait ends as soon as it has died.
WATCHED = []


def wait_for(cond, seconds, what):
    deadline = time.time() + seconds
    while True:
        for p in WATCHED:
            if p.poll() is not None:
                raise ProgramEnded(f"the screener ended with status {p.returncode} while waiting "
                                   f"for {what}")
        if cond():
            return
        if time.time() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.1)


def read(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError:
        return ""


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return b""


# Lines with which the sanitizers begin a report; any of them fails the run.
SANITIZER_REPORTS = ("WARNING: ThreadSanitizer", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                     "runtime error:")


def sanitizer_reports(log_text):
    return [line for line in log_text.splitlines() if any(r in line for r in SANITIZER_REPORTS)]


# What the screen shows, judged from one grab. Boxes are (x0, y0, x1, y1).
def main_page(shot):
    # The person icon of the name line and the accented camera button.
    return shot.share((255, 140, 285, 180), ACCENT) > 0.05 and \
        shot.share((650, 500, 730, 580), ACCENT) > 0.3


def female_chosen(shot):
    return shot.share((375, 245, 415, 295), ACCENT) > 0.05


def camera_page(shot):
    return shot.share((20, 340, 80, 400), ACCENT) > 0.4  # the record button


def aimed(shot):
    # Distance, tilt and brightness in range: the corner guides turn thick and cyan.
    return camera_page(shot) and shot.share((178, 218, 238, 278), ACCENT) > 0.05


def result_band(colour):
    return lambda shot: shot.share((60, 405, 960, 455), colour) > 0.8


def screening(args, form, keypad, numpad, work):
    board = os.path.join(work, "board")
    os.makedirs(os.path.join(board, "app", "CAMCFG"))
    procs = []
    log_path = os.path.join(work, "vornak.log")
    vornak = None
    try:
        p, analysis_port = start_server(args.source, work, "analysis_server.py", ["--board", board])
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

        env = dict(os.environ, DISPLAY=display, VORNAK_ROOT=board, QT_QPA_PLATFORM="xcb")
        env.pop("QT_FONT_DPI", None)
        with open(log_path, "w") as log:
            vornak = subprocess.Popen([args.vornak], env=env, stdout=log, stderr=subprocess.STDOUT)
        procs.append(vornak)
        WATCHED.append(vornak)
        screen = Screen(display, args.shots, vornak)

        def see(pred, what, seconds=30):
            wait_for(lambda: pred(screen.grab()), seconds, what)

        def tap(name, where=form, origin=(0, 0)):
            x, y = where[name]
            screen.tap(origin[0] + x, origin[1] + y)

        def popup_at(origin):
            return lambda: any(p[:2] == origin for p in screen.popups())

        def no_popup():
            return not screen.popups()

        events = os.path.join(board, "sim", "events")
        wait_for(lambda: "clock" in read(events), 60, "the clock set over SNTP")
        see(main_page, "the main page after the splash", 60)
        # The video thread's start-up recording ends by setting the capture
        # state to idle, over an aiming camera page opened before; on a
        # loaded machine it can outlast the splash. Its file is closed, its
        # index written, when it has ended.
        video = os.path.join(board, "tmp", "pupil_video.avi")
        wait_for(lambda: b"idx1" in read_bytes(video), 120, "the start-up recording to end")
        screen.shot("e2e-01-main")

        # Name through the on-screen keyboard along the bottom.
        tap("editName")
        wait_for(popup_at(KEYPAD_AT), 20, "the keyboard")
        screen.shot("e2e-02-keyboard")
        for key in ["buttonShift", "buttonL", "buttonShift", "buttonE", "buttonO"]:
            tap(key, keypad, KEYPAD_AT)
        tap("buttonCloseKeypad", keypad, KEYPAD_AT)
        wait_for(no_popup, 20, "the keyboard to close")
        tap("buttonFemale")
        see(female_chosen, "Female chosen")
        tap("editDate")
        wait_for(popup_at(NUMPAD_AT), 20, "the number pad")
        for key in "20180704":
            tap("button" + key, numpad, NUMPAD_AT)
        tap("buttonEnter", numpad, NUMPAD_AT)
        wait_for(no_popup, 20, "the number pad to close")
        screen.shot("e2e-03-subject")

        tap("buttonCamera")
        see(aimed, "the camera page, aimed", 60)
        screen.shot("e2e-04-aiming")
        tap("buttonPhoto")
        history = os.path.join(board, "app", "CAMCFG", "result.txt")
        wait_for(lambda: read(history).strip() != "", 120, "the history line")
        see(result_band(ACCENT), "the Pass result")
        screen.shot("e2e-05-result")

        lines = read(history).strip().split("\n")
        assert len(lines) == 1, lines
        assert lines[0].startswith("Leo,Female,2018-07-04|"), lines[0]
        assert lines[0].endswith(",Pass"), lines[0]
        print("history:", lines[0])

        # Again from the result page, with a Refer reply and the automatic
        # start: the recording begins once the aim is steady.
        with open(os.path.join(board, "sim", "analysis_reply"), "w") as f:
            f.write("result,5.50,-0.50,3.00,-0.25,58.5,90,180")
        tap("buttonCamera")
        see(camera_page, "the camera page")
        tap("buttonFocusAuto")
        wait_for(lambda: len(read(history).strip().split("\n")) == 2, 120,
                 "the second history line")
        see(result_band(REFER_RED), "the Refer result")
        screen.shot("e2e-06-refer")
        lines = read(history).strip().split("\n")
        assert lines[1].startswith("Leo,Female,2018-07-04|"), lines[1]
        assert lines[1].endswith(",Refer"), lines[1]
        assert "poweroff" not in read(events)
        print("history:", lines[1])

        # The screener must still run: a sanitizer that halts on a report
        # ends it at once, with its own status.
        if vornak.poll() is not None:
            raise ProgramEnded(f"the screener ended with status {vornak.returncode}")
    finally:
        WATCHED.clear()
        for p in reversed(procs):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
    return read(log_path)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--vornak", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--shots")
    ap.add_argument("--log", default="vornak_e2e.log",
                    help="where the screener's output is kept when the run fails")
    args = ap.parse_args()

    form = centres(os.path.join(args.source, "app", "mainwindow", "maindialog.ui"))
    keypad = centres(os.path.join(args.source, "app", "dialogs", "keypaddlg.ui"))
    numpad = centres(os.path.join(args.source, "app", "dialogs", "numkeypaddlg.ui"))
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)

    with tempfile.TemporaryDirectory() as work:
        failure = None
        try:
            log_text = screening(args, form, keypad, numpad, work)
        except (AssertionError, ProgramEnded) as e:
            failure = str(e)
            log_text = read(os.path.join(work, "vornak.log"))
        reports = sanitizer_reports(log_text)
        if reports:
            failure = (failure + "; " if failure else "") + \
                f"{len(reports)} sanitizer report(s), the first: {reports[0].strip()}"
        if failure:
            with open(args.log, "w", encoding="utf-8") as f:
                f.write(log_text)
            print(f"FAIL: {failure}\nthe screener's output is kept in {os.path.abspath(args.log)}")
            sys.exit(1)
    print("PASS")


if __name__ == "__main__":
    main()
