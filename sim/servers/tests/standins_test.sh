#!/usr/bin/env bash
# scripts/standins on a fresh board: everything starts, deploy.ini is written
# once (0600) and kept, the built mailer delivers through the mail stand-in,
# a fault set with "fault" takes hold in the running stand-in and goes again,
# stop ends every server it started.
set -euo pipefail
SCRIPT="$1"
MAILER="$2"
BOARD="$(mktemp -d)"
trap '"$SCRIPT" stop "$BOARD" >/dev/null 2>&1 || true; rm -rf "$BOARD"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$SCRIPT" start "$BOARD" "$MAILER"
INI="$BOARD/app/CAMCFG/deploy.ini"
[[ "$(stat -c %a "$INI")" == 600 ]] || fail "deploy.ini mode $(stat -c %a "$INI")"
for key in us port host member_code signing_text ssl_port plain_port address password ca_file code; do
    grep -q "^$key = ." "$INI" || fail "deploy.ini lacks $key"
done
echo "; kept" >>"$INI"
again="$("$SCRIPT" start "$BOARD")"
[[ "$again" == *"analysis: already running"* ]] || fail "second start restarted: $again"
grep -q "^; kept" "$INI" || fail "deploy.ini replaced"

mkdir -p "$BOARD/tmp"
head -c 4096 /dev/urandom >"$BOARD/tmp/pupil_video.avi"
out="$(VORNAK_ROOT="$BOARD" "$BOARD/root/smtpSend" parent@home.test "Eye Test Report" "<b>r</b>" /tmp/pupil_video.avi 1)"
[[ "$out" == "OK" ]] || fail "smtpSend said: $out"
ls "$BOARD/sim/mail/"*.eml >/dev/null || fail "no mail stored"
port="$(cat "$BOARD/sim/servers/update.port")"
curl -sf "http://127.0.0.1:$port/v2_k52/us/version.txt" | grep -q '^v2.7.2-T;' || fail "no release"

# Faults while the stand-ins run: no restart, the next request meets them.
"$SCRIPT" fault "$BOARD" update http404 >/dev/null
code="$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/v2_k52/us/version.txt")"
[[ "$code" == 404 ]] || fail "update fault not met: $code"
"$SCRIPT" fault "$BOARD" mail starttls-454 >/dev/null
out="$(VORNAK_ROOT="$BOARD" "$BOARD/root/smtpSend" parent@home.test S "<b>r</b>" "" 0 2>/dev/null)" || true
[[ "$out" == "Failed to connect to host!" ]] || fail "mail fault not met: $out"
"$SCRIPT" fault "$BOARD" update >/dev/null
"$SCRIPT" fault "$BOARD" mail >/dev/null
curl -sf "http://127.0.0.1:$port/v2_k52/us/version.txt" >/dev/null || fail "update still failing"
out="$(VORNAK_ROOT="$BOARD" "$BOARD/root/smtpSend" parent@home.test S "<b>r</b>" "" 0)"
[[ "$out" == "OK" ]] || fail "mail still failing: $out"
"$SCRIPT" fault "$BOARD" nosuch x >/dev/null 2>&1 && fail "an unknown stand-in was accepted"

pids=$(cat "$BOARD"/sim/servers/*.pid)
"$SCRIPT" stop "$BOARD" >/dev/null
for p in $pids; do
    state="$(cut -d' ' -f3 "/proc/$p/stat" 2>/dev/null || echo gone)"
    [[ "$state" == gone || "$state" == Z ]] || fail "pid $p still running ($state)"
done
echo "standins: ok"
