#!/usr/bin/env bash
# Runs the suite against a simulated module: installs what is missing, builds
# the suite into build/suite/, starts the module simulator on a
# pseudo-terminal as a Brenta module (or another family) mapped to a "COMn"
# name, and starts Wenlo in the suite folder. The simulator stops when the
# last program of the suite has ended, or on Ctrl+C.
#
# The suite folder grants access level 1 (access.key) while the demo runs, so
# that the calibration page can be opened; the folder's own key file, and its
# language file when --lang is given, are put back at the end.
#
# usage: bash scripts/demo.sh [--family NAME] [--port COMn] [--lang LANG]
#                             [--headless] [--no-setup] [--no-build] [--help]
#                             [-- SIMULATOR OPTIONS...]
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${BUILD_DIR:-$ROOT/build}
SUITE=$BUILD/suite
DEMO=$BUILD/demo

usage() {
  cat <<'EOF'
usage: bash scripts/demo.sh [options] [-- simulator options]
  --family NAME   module family: brenta (default), calvo, dorvik, pellin, felsk_r, felsk_m
  --port COMn     the port name the module gets (default COM3)
  --lang LANG     the suite's language for this run: en (English), zh-tw
                  (Traditional Chinese), zh-cn (Simplified Chinese); without
                  it the suite keeps the language it has
  --headless      run without a display even on a desktop: a script presses
                  Start, lets the configuration program read the module,
                  shows its calibration page and leaves; pictures of the
                  panels are saved
  --no-setup      do not check the Debian packages (scripts/setup.sh)
  --no-build      use the suite folder as it is
  --help          this text
Options after "--" go to the simulator (see build/suite/kelmora_sim --help),
e.g. -- --serial 40123 --fault silent:3
EOF
}

FAMILY=brenta
PORT=COM3
LANG_CODE=""
HEADLESS=0
SETUP=1
BUILDIT=1
SIM_EXTRA=()
while [ $# -gt 0 ]; do
  case "$1" in
    --family) [ $# -ge 2 ] || { usage >&2; exit 2; }; FAMILY=$2; shift 2 ;;
    --port) [ $# -ge 2 ] || { usage >&2; exit 2; }; PORT=$2; shift 2 ;;
    --lang) [ $# -ge 2 ] || { usage >&2; exit 2; }; LANG_CODE=$2; shift 2 ;;
    --headless) HEADLESS=1; shift ;;
    --no-setup) SETUP=0; shift ;;
    --no-build) BUILDIT=0; shift ;;
    --help|-h) usage; exit 0 ;;
    --) shift; SIM_EXTRA=("$@"); break ;;
    *) echo "demo.sh: unknown option \"$1\"" >&2; usage >&2; exit 2 ;;
  esac
done

# The family's configuration program, its panel file, whether the module can
# be set to another address and speed first, and the controls of its
# configuration page (tab control 2, page 0): the status, the notice
# "Reading the device, please wait ..." (none in Calvo), the model, firmware
# and serial number.
FAMILY=$(printf '%s' "$FAMILY" | tr 'A-Z-' 'a-z_')
NOTICE=""
case "$FAMILY" in
  brenta) PROGRAM=Brenta; PANEL=G20; NEWER=1; STATUS=74; NOTICE=112; MODEL=45; FW=43; SERIAL=42 ;;
  calvo) PROGRAM=Calvo; PANEL=G32; NEWER=1; STATUS=144; MODEL=151; FW=145; SERIAL=143 ;;
  dorvik|pellin) PROGRAM=Dorvik; PANEL=G31; NEWER=1; STATUS=99; NOTICE=68; MODEL=59; FW=58; SERIAL=57 ;;
  felsk_r|felskr) FAMILY=felsk_r; PROGRAM=Felsk_R; PANEL=G03; NEWER=0; STATUS=37; NOTICE=61; MODEL=33; FW=30; SERIAL=29 ;;
  felsk_m|felskm) FAMILY=felsk_m; PROGRAM=Felsk_M; PANEL=G02; NEWER=0; STATUS=43; NOTICE=82; MODEL=50; FW=47; SERIAL=45 ;;
  *) echo "demo.sh: unknown family \"$FAMILY\"" >&2; usage >&2; exit 2 ;;
esac
# language.txt: 1 English, 2 Traditional Chinese (Big5), 3 Simplified Chinese (GB2312).
case "$(printf '%s' "$LANG_CODE" | tr 'A-Z_' 'a-z-')" in
  "") LANG_NUM="" ;;
  en|english) LANG_NUM=1 ;;
  zh-tw|tw|big5|traditional) LANG_NUM=2 ;;
  zh-cn|cn|gb2312|simplified) LANG_NUM=3 ;;
  *) echo "demo.sh: unknown language \"$LANG_CODE\" (en, zh-tw, zh-cn)" >&2; usage >&2; exit 2 ;;
esac
if ! [[ "$PORT" =~ ^COM([1-9][0-9]{0,2})$ ]] || [ "${BASH_REMATCH[1]}" -gt 256 ]; then
  echo "demo.sh: the port must be COM1 .. COM256" >&2
  exit 2
fi

# ---- set-up and build
if [ "$SETUP" = 1 ]; then bash scripts/setup.sh; fi
if [ "$BUILDIT" = 1 ]; then
  GEN=()
  command -v ninja >/dev/null && [ ! -f "$BUILD/Makefile" ] && GEN=(-G Ninja)
  cmake -S "$ROOT" -B "$BUILD" "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_SANITIZE=OFF \
        -DSUITE_TESTS=OFF -DSUITE_BENCH=OFF -DSUITE_FUZZ=OFF
  cmake --build "$BUILD" -j "${JOBS:-$(nproc)}"
fi
for f in Wenlo Sondrel kelmora_sim; do
  [ -x "$SUITE/$f" ] || { echo "demo.sh: $SUITE/$f is missing; build the suite first" >&2; exit 1; }
done
if [ ! -x "$SUITE/$PROGRAM" ]; then
  echo "Note: $SUITE/$PROGRAM is not built: Sondrel will find the module but cannot start its program."
fi

# ---- display
HAVE_DISPLAY=0
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then HAVE_DISPLAY=1; fi
if [ "$HAVE_DISPLAY" = 0 ]; then HEADLESS=1; fi

mkdir -p "$DEMO"
# Qt wants a private runtime folder; a session without one gets ours.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$DEMO/xdg
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fi
SIMLOG=$DEMO/sim.log
FIFO=$DEMO/sim.ctl
SCRIPT=$DEMO/demo.auto
TRANSCRIPT=$DEMO/transcript.txt
rm -f "$SIMLOG" "$FIFO" "$TRANSCRIPT" "$DEMO"/*.png
STAMP=$DEMO/started
touch "$STAMP"   # files older than this are from an earlier run

# ---- the bench's settings for this run: access level 1 (the calibration
# page), the language if one was asked for. What the suite folder held is
# put back when the demo ends.
SAVED=$DEMO/saved
rm -rf "$SAVED"
mkdir -p "$SAVED"
keep() {  # keep NAME: the suite folder's file NAME saved (or its absence noted)
  if [ -f "$SUITE/$1" ]; then cp -p "$SUITE/$1" "$SAVED/$1"; else touch "$SAVED/$1.absent"; fi
}
put_back() {
  local f name
  for f in "$SAVED"/*; do
    [ -e "$f" ] || continue
    name=$(basename "$f")
    case "$name" in
      *.absent) rm -f "$SUITE/${name%.absent}" ;;
      *) cp -p "$f" "$SUITE/$name" ;;
    esac
  done
  rm -rf "$SAVED"
}
keep access.key
printf 'level=1\n' >"$SUITE/access.key"
if [ -n "$LANG_NUM" ]; then
  keep language.txt
  printf '%s\n' "$LANG_NUM" >"$SUITE/language.txt"
fi
# The scanner writes these when it finds the module; none is left from before.
rm -f "$SUITE/COM.txt" "$SUITE/HW.txt"

SIM_PID=""
CHAIN_PID=""
cleanup() {
  trap - EXIT INT TERM
  if [ -n "$CHAIN_PID" ]; then
    # The runner ends the programs of the suite, then itself.
    kill -TERM "$CHAIN_PID" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$CHAIN_PID" 2>/dev/null || break; sleep 0.1; done
  fi
  if [ -n "$SIM_PID" ]; then
    kill -TERM "$SIM_PID" 2>/dev/null || true
    wait "$SIM_PID" 2>/dev/null || true
    echo "The simulator has stopped; its registers and the frames it received are in $SIMLOG"
  fi
  rm -f "$FIFO"
  put_back
}
trap cleanup EXIT
trap 'echo; echo "Stopping ..."; exit 130' INT TERM

# ---- the module
SIM_ARGS=(--family "$FAMILY" --register-as "$PORT" --print-env --map-dir "$DEMO" --control-fifo "$FIFO")
# A newer module set to 9600 bit/s and address 7: the scanner has to force it.
if [ "$NEWER" = 1 ]; then SIM_ARGS+=(--address 7 --baud 9600); fi
"$SUITE/kelmora_sim" "${SIM_ARGS[@]}" "${SIM_EXTRA[@]}" </dev/null >"$SIMLOG" 2>&1 &
SIM_PID=$!
for _ in $(seq 1 200); do
  [ "$(wc -l <"$SIMLOG")" -ge 2 ] && break
  kill -0 "$SIM_PID" 2>/dev/null || break
  sleep 0.05
done
PORTS_LINE=$(sed -n 2p "$SIMLOG")
if [[ "$PORTS_LINE" != KELMORA_PORTS=* ]]; then
  echo "demo.sh: the simulator did not start:" >&2
  cat "$SIMLOG" >&2
  exit 1
fi
export "${PORTS_LINE?}"
export KELMORA_PORTS_DETECT=0   # real serial ports are left alone
echo "Simulated $FAMILY module on $(sed -n 1p "$SIMLOG"), named $PORT."
echo "Control it while the demo runs, e.g.:  echo \"fault silent:20\" > $FIFO   (commands: echo help > $FIFO; answers in $SIMLOG)"

# ---- the script for a run nobody can watch
# Attributes and colours the script waits on, in every language: a read
# that succeeded turns the status text green; a scan that found nothing turns
# the scanner's status red; the notice beside the status is hidden when the
# read has ended.
ATTR_VISIBLE=2
ATTR_TEXT_COLOR=3
SUCCESS_GREEN=0x008000
FAILURE_RED=0xFF0000
if [ "$HEADLESS" = 1 ]; then
  # The scanner is pictured as it hands over to the configuration program:
  # port, speed and the port list of the module it found. Without a module
  # its status turns red ("Device Not Found") and the script leaves.
  cat >"$SCRIPT" <<EOF
[Sondrel]
wait_panel G1:1 60
leave_shot G1:1 "$DEMO/Sondrel.png"
commit G1:1 5
wait_attr G1:1 6 $ATTR_TEXT_COLOR $FAILURE_RED 600
menu G1:1 3
[$PROGRAM]
wait_panel $PANEL:1 120
wait_attr $PANEL:1/2:0 $STATUS $ATTR_TEXT_COLOR $SUCCESS_GREEN 120
EOF
  # The settled panel: the notice has gone from beside "Read Success".
  if [ -n "$NOTICE" ]; then
    echo "wait_attr $PANEL:1/2:0 $NOTICE $ATTR_VISIBLE 0 30" >>"$SCRIPT"
  fi
  cat >>"$SCRIPT" <<EOF
log_value $PANEL:1/2:0 $MODEL Model
log_value $PANEL:1/2:0 $FW Firmware
log_value $PANEL:1/2:0 $SERIAL "Serial No."
shot $PANEL:1 "$DEMO/$PROGRAM.png"
tab $PANEL:1 2 1 30
shot $PANEL:1 "$DEMO/${PROGRAM}_calibration.png"
key $PANEL:1 0 0x300
key $PANEL:1 0 0x300
EOF
  export KELMORA_AUTOMATION=$SCRIPT KELMORA_AUTOMATION_LOG=$TRANSCRIPT
fi

# ---- the suite: Wenlo in the suite folder; the chain's programs share its
# process group, which is empty once the last of them has ended.
RUNNER='
set -m
cd "$1"
./Wenlo &
pg=$!
set +m
trap "kill -TERM -- -$pg 2>/dev/null; exit 130" INT TERM
wait "$pg" || true
while kill -0 -- "-$pg" 2>/dev/null; do sleep 1 & wait $! || true; done
'
if [ "$HEADLESS" = 1 ]; then
  if [ "$HAVE_DISPLAY" = 0 ]; then
    echo "No display: nobody can see or click the programs here. They run on a virtual display,"
    echo "driven by a script (press Start, let $PROGRAM read the module, show its calibration page, leave)."
    echo "To watch and click yourself, run this command in a desktop session (or over ssh -X)."
  fi
  # xvfb-run needs xauth; without either the panels are drawn offscreen.
  if command -v xvfb-run >/dev/null && command -v xauth >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$RUNNER" runner "$SUITE" &
  else
    QT_QPA_PLATFORM=offscreen bash -c "$RUNNER" runner "$SUITE" &
  fi
else
  echo "Starting Wenlo in $SUITE. Press Start in Sondrel: it finds the module and $PROGRAM opens it."
  echo "The demo ends when the last program is closed (or press Ctrl+C here)."
  bash -c "$RUNNER" runner "$SUITE" &
fi
CHAIN_PID=$!
wait "$CHAIN_PID" || true
CHAIN_PID=""
echo "The last program of the suite has ended."

# ---- what the programs wrote
if [ "$HEADLESS" = 1 ]; then
  # HW.txt: the four identity words in decimal, a blank line, the same words
  # in hex. Beside them what they mean: word 0 holds the model (high byte)
  # and the firmware (low byte), words 2 and 3 the serial number; the texts
  # are those the configuration program shows for them.
  shown() {  # shown LABEL: the value the program showed under LABEL
    grep -a "^$PROGRAM	value	$1	" "$TRANSCRIPT" 2>/dev/null | tail -n 1 | cut -f 4
  }
  show_hw() {
    local f=$SUITE/HW.txt
    if ! [ -f "$f" ] || ! [ "$f" -nt "$STAMP" ]; then echo "--- HW.txt: not written in this run"; return; fi
    local -a w
    mapfile -t -n 4 w <"$f"
    local ok=1 i
    for i in 0 1 2 3; do [[ "${w[i]:-}" =~ ^[0-9]{1,5}$ ]] || ok=0; done
    if [ "$ok" = 0 ]; then show HW.txt; return; fi
    local model fw serial
    model=$(shown Model); fw=$(shown Firmware); serial=$(shown "Serial No.")
    echo "--- HW.txt, and beside it what it means as $PROGRAM shows it"
    printf '%-8s word 0: model 0x%02x, firmware %d  ->  Model "%s", Firmware "%s"\n' \
      "${w[0]}" $((w[0] / 256)) $((w[0] % 256)) "$model" "$fw"
    printf '%-8s word 1\n' "${w[1]}"
    printf '%-8s word 2: serial number, high word  ->  Serial No. "%s"\n' "${w[2]}" "$serial"
    printf '%-8s word 3: serial number, low word\n' "${w[3]}"
    local hex
    hex=$(tail -n +6 "$f" | head -n 4 | tr -d '\r' | tr '\n' ' ')
    echo "the same words in hex: ${hex% }"
  }
  # The programs write their texts in the panel's character set: Big5 for
  # Traditional, GB2312 for Simplified Chinese; shown here in UTF-8.
  CHARSET=""
  case "$(tr -d ' \r\n' <"$SUITE/language.txt" 2>/dev/null)" in
    2) CHARSET=BIG5 ;;
    3) CHARSET=GB2312 ;;
  esac
  readable() {
    if [ -n "$CHARSET" ] && command -v iconv >/dev/null; then iconv -c -f "$CHARSET" -t UTF-8 "$1"; else cat "$1"; fi
  }
  show() {
    if [ -f "$SUITE/$1" ] && [ "$SUITE/$1" -nt "$STAMP" ]; then
      echo "--- $1"; readable "$SUITE/$1"; echo
    else
      echo "--- $1: not written in this run"
    fi
  }
  show COM.txt
  show_hw
  if [ -f "$SUITE/info/this.txt" ] && [ "$SUITE/info/this.txt" -nt "$STAMP" ]; then
    serial=$(tr -d ' \r\n' <"$SUITE/info/this.txt")
    if [[ "$serial" =~ ^-?[0-9]{1,11}$ ]]; then show "info/$serial.txt"; fi
  fi
  if grep -q "	popup	" "$TRANSCRIPT" 2>/dev/null; then
    echo "Popups the programs showed (program, title, text):"
    grep "	popup	" "$TRANSCRIPT" | sed 's/\tpopup\t/: /; s/\t/ | /'
  fi
  if grep -q "FAIL" "$TRANSCRIPT" 2>/dev/null; then
    echo "The scripted run stopped early:"; grep "FAIL" "$TRANSCRIPT"
  fi
  shots=$(ls "$DEMO"/*.png 2>/dev/null || true)
  [ -n "$shots" ] && { echo "Pictures of the panels:"; echo "$shots"; }
  MISSING=""
  for f in Sondrel "$PROGRAM" "${PROGRAM}_calibration"; do
    [ -f "$DEMO/$f.png" ] || MISSING="$MISSING $f.png"
  done
fi
echo "Files of the run are in the suite folder $SUITE (log.txt, COM.txt, HW.txt, info/ ...)."
if [ -n "${MISSING:-}" ]; then
  echo "demo.sh: pictures missing:$MISSING" >&2
  exit 1
fi
