#!/usr/bin/env bash
# The demo (scripts/demo.sh), headless on a virtual display, on a copy of a
# built suite folder: what it prints and its exit code.
#
# usage: demo_test.sh CASE SUITE_FOLDER
#   failed-read   the module goes silent right after the scanner has handed
#                 it over: the configuration program's read fails. The demo
#                 prints what there is (COM.txt, HW.txt, the popups, the
#                 failed step and the missing pictures) and exits with 1.
#                 A report left by an earlier run is not taken for one of
#                 this run.
#   no-module     the module never answers: the scanner's status "Device Not
#                 Found" is printed, stderr says that no module was found on
#                 the port, and the demo exits with 1.
#   success_FAMILY
#                 the whole scripted run with a module of the family
#                 (brenta, calvo, dorvik, pellin, felsk_r, felsk_m): exit 0,
#                 "Read Success", the model, firmware and serial number as
#                 the family's program shows them, the settings report and
#                 every picture, no popup.
set -uo pipefail
CASE=${1:?case}
FROM=${2:?suite folder}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)

# The family's module: its program, firmware, serial number, and the model
# and firmware as the program shows them. Each family has a serial number of
# its own.
FAMILY=brenta
case "$CASE" in success_*) FAMILY=${CASE#success_} ;; esac
case "$FAMILY" in
  brenta) PROGRAM=Brenta; FIRMWARE=7; SERIAL=123456; MODEL="0x21"; MODEL_TEXT="Mardo-Brenta"; FW_TEXT="V07" ;;
  calvo) PROGRAM=Calvo; FIRMWARE=3; SERIAL=200017; MODEL="0x32"; MODEL_TEXT="Mardo-Calvo"; FW_TEXT="V03" ;;
  dorvik) PROGRAM=Dorvik; FIRMWARE=4; SERIAL=300028; MODEL="0x31"; MODEL_TEXT="Mardo-Dorvik"; FW_TEXT="V04" ;;
  pellin) PROGRAM=Dorvik; FIRMWARE=3; SERIAL=400039; MODEL="0x3f"; MODEL_TEXT="Pellin-C-T-S-M-C"; FW_TEXT="V03" ;;
  felsk_r) PROGRAM=Felsk_R; FIRMWARE=5; SERIAL=40123; MODEL="0x05"; MODEL_TEXT="Mardo-Felsk-R 20"; FW_TEXT="V05" ;;
  felsk_m) PROGRAM=Felsk_M; FIRMWARE=4; SERIAL=65538; MODEL="0x02"; MODEL_TEXT="Mardo-Felsk-M"; FW_TEXT="V04" ;;
  *) echo "demo_test: unknown case $CASE"; exit 2 ;;
esac

for p in Wenlo Sondrel "$PROGRAM" kelmora_sim; do
  [ -x "$FROM/$p" ] || { echo "demo_test: $FROM/$p is missing"; exit 1; }
done

work=$(mktemp -d /tmp/kelmora_demo_test_XXXXXX)
keep=0
trap '[ "$keep" = 1 ] || rm -rf "$work"' EXIT

# The suite folder laid out anew: the programs as hard links (never
# written), copies of the data. Nothing a run left in the build's folder.
suite=$work/suite
mkdir -p "$suite/lang"
for f in "$FROM"/*; do
  name=$(basename "$f")
  if [ -d "$f" ]; then
    case "$name" in panels|rsc|pictures) cp -r "$f" "$suite/" ;; esac
  elif [ -f "$f" ] && [ -x "$f" ]; then
    ln "$f" "$suite/$name" 2>/dev/null || cp "$f" "$suite/$name"
  elif [[ "$name" == parameter_*.dat ]]; then
    cp "$f" "$suite/"
  fi
done
cp "$FROM/lang/Wenlo_lang.lng" "$suite/lang/"

# The runs that do not get through have a Brenta module below firmware 8 (no
# address and speed recovery): its program's first frame is the read of its
# block. Set to 9600 bit/s and address 7, the scanner forces it to address 1
# at 19200 bit/s, answered by SCAN_FRAMES frames; the module then goes
# silent.
SCAN_FRAMES=2
sim=(--firmware "$FIRMWARE" --serial "$SERIAL")
wait_read=120
case "$CASE" in
  failed-read)
    sim+=(--fault "silent:1000000@$SCAN_FRAMES"); wait_read=5
    # The report of an earlier run of the same module, and its pointer.
    mkdir -p "$suite/info"
    printf '123456\n' >"$suite/info/this.txt"
    printf 'a report of an earlier run\n' >"$suite/info/123456.txt"
    touch -d '2001-01-01 00:00:00' "$suite/info/this.txt" "$suite/info/123456.txt"
    ;;
  no-module) sim+=(--fault silent:100000) ;;
  success_*) ;;
  *) echo "demo_test: unknown case $CASE"; exit 2 ;;
esac

out=$work/out.txt
err=$work/err.txt
# Bounded: the demo's own waits end the scripted run well before.
env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 \
  timeout -k 10 400 bash "$ROOT/scripts/demo.sh" --headless --no-setup --no-build --build-dir "$work" \
  --family "$FAMILY" --lang en --wait "$wait_read" -- "${sim[@]}" </dev/null >"$out" 2>"$err"
status=$?

failures=0
expect() {  # expect TEXT: a line of the output (stdout or stderr) holds TEXT
  if ! grep -qF -- "$1" "$out" "$err"; then echo "demo_test: the output lacks: $1"; failures=$((failures + 1)); fi
}
expect_err() {  # expect_err TEXT: a line of stderr holds TEXT
  if ! grep -qF -- "$1" "$err"; then echo "demo_test: stderr lacks: $1"; failures=$((failures + 1)); fi
}
expect_not() {
  if grep -qF -- "$1" "$out" "$err"; then echo "demo_test: the output has: $1"; failures=$((failures + 1)); fi
}
expect_status() {
  if [ "$status" != "$1" ]; then echo "demo_test: exit code $status, not $1"; failures=$((failures + 1)); fi
}

case "$CASE" in
  failed-read)
    expect_status 1
    expect "--- COM.txt"
    expect "--- HW.txt, and beside it what it means as Brenta shows it"
    expect "word 0: model 0x21, firmware 7  ->  Model (not read from Brenta), Firmware (not read from Brenta)"
    expect "the same words in hex: 0x2107 0x0000 0x0001 0xe240"
    expect "--- the settings report (info/<serial>.txt): not written in this run"
    expect_not "a report of an earlier run"
    expect_err "  the settings report was not written"
    expect "Popups the programs showed (program, title, text):"
    expect "Brenta: Read From Device | Modbus read fail, try again"
    expect_not "the scanner found no module"
    expect "The scripted run stopped early: FAIL in Brenta, line "
    expect "waiting for Brenta's status (control 74 of G20:1/2:0) to have text colour green (0x008000); it shows \"Read Fail\""
    expect "Pictures of the panels:"
    expect "Sondrel.png"
    expect "Pictures missing: Brenta.png Brenta_calibration.png"
    expect "demo.sh: the scripted run did not get through:"
    expect "The simulator has stopped"
    ;;
  no-module)
    expect_status 1
    expect "Sondrel's status: \"Device Not Found\""
    expect_err "demo.sh: the scripted run did not get through:"
    expect_err "  the scanner found no module on COM3 (its status: \"Device Not Found\")"
    expect "--- COM.txt: not written in this run"
    expect_not "stopped early"
    expect "The simulator has stopped"
    ;;
  success_*)
    expect_status 0
    expect "word 0: model $MODEL, firmware $FIRMWARE  ->  Model \"$MODEL_TEXT\", Firmware \"$FW_TEXT\""
    expect "word 2: serial number, high word  ->  Serial No. \"$SERIAL\""
    expect "--- info/$SERIAL.txt"
    expect "The programs showed no popup."
    expect "$work/demo/$PROGRAM.png"
    expect "$work/demo/${PROGRAM}_calibration.png"
    expect_not "stopped early"
    expect_not "Pictures missing"
    expect_not "not written in this run"
    expect_not "Sondrel's status"
    ;;
esac

if [ "$failures" -gt 0 ] || [ "$status" = 124 ]; then
  keep=1
  echo "demo_test: $CASE failed; the demo's output ($out):"
  cat "$out"
  echo "--- its stderr ($err)"
  cat "$err"
  echo "--- the simulator's log"
  cat "$work/demo/sim.log" 2>/dev/null | head -200
  exit 1
fi
echo "demo_test: $CASE passed"
