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
#                             [--headless] [--wait SECONDS] [--build-dir DIR]
#                             [--no-setup] [--no-build] [--help]
#                             [-- SIMULATOR OPTIONS...]
set -euo pipefail
CALLER=$(pwd)
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${BUILD_DIR:-$ROOT/build}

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
  --wait SECONDS  how long that script waits for the configuration program's
                  read of the module to end in "Read Success" (default 120)
  --build-dir DIR the build folder (default build/): the suite is built into
                  DIR/suite, and the demo's own files go to DIR/demo
  --no-setup      do not check the Debian packages (scripts/setup.sh)
  --no-build      use the suite folder as it is (e.g. --build-dir build-test
                  --no-build runs the tests' build)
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
READ_WAIT=120
SIM_EXTRA=()
while [ $# -gt 0 ]; do
  case "$1" in
    --wait) [ $# -ge 2 ] || { usage >&2; exit 2; }; READ_WAIT=$2; shift 2 ;;
    --build-dir) [ $# -ge 2 ] || { usage >&2; exit 2; }; BUILD=$2; shift 2 ;;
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
if ! [[ "$READ_WAIT" =~ ^[0-9]{1,5}$ ]] || [ "$READ_WAIT" -eq 0 ]; then
  echo "demo.sh: --wait takes a number of seconds, 1 or more" >&2
  exit 2
fi
case "$BUILD" in
  /*) ;;
  *) BUILD=$CALLER/$BUILD ;;
esac
SUITE=$BUILD/suite
DEMO=$BUILD/demo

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
# The log is there before the simulator starts: the redirection of a command
# in the background is made in its own process, perhaps after the wait below
# first looks.
: >"$SIMLOG"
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
log_value G1:1 6 Status
menu G1:1 3
[$PROGRAM]
wait_panel $PANEL:1 120
wait_attr $PANEL:1/2:0 $STATUS $ATTR_TEXT_COLOR $SUCCESS_GREEN $READ_WAIT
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
  # The display server stays as it is when its last client leaves
  # (-noreset): at a hand-over the program that is leaving may be the last
  # one whose connection is made while the next one is still connecting, and
  # a reset would cut the newcomer off ("could not connect to display").
  if command -v xvfb-run >/dev/null && command -v xauth >/dev/null; then
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -c "$RUNNER" runner "$SUITE" &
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

# ---- what the programs wrote. Everything there is is printed, whatever
# the run came to; what a scripted run left undone is named at the end, and
# makes the exit code 1.
UNDONE=()
if [ "$HEADLESS" = 1 ]; then
  # The programs write their texts in the panel's character set: Big5 for
  # Traditional, GB2312 for Simplified Chinese; shown here in UTF-8.
  CHARSET=""
  lang_now=$(tr -d ' \r\n' <"$SUITE/language.txt" 2>/dev/null || true)
  case "$lang_now" in
    2) CHARSET=BIG5 ;;
    3) CHARSET=GB2312 ;;
  esac
  readable() {  # readable [FILE]: the file (or stdin) in UTF-8
    if [ -n "$CHARSET" ] && command -v iconv >/dev/null; then iconv -c -f "$CHARSET" -t UTF-8 "$@" || true; else cat "$@" || true; fi
  }
  fresh() {  # fresh FILE: the file was written in this run
    [ -f "$1" ] && [ "$1" -nt "$STAMP" ]
  }
  show() {
    if fresh "$SUITE/$1"; then
      echo "--- $1"; readable "$SUITE/$1"; echo
    else
      echo "--- $1: not written in this run"
      UNDONE+=("$1 was not written")
    fi
  }
  shown() {  # shown LABEL [PROGRAM]: the value the program showed under LABEL, "" when none
    { grep -a "^${2:-$PROGRAM}	value	$1	" "$TRANSCRIPT" 2>/dev/null || true; } | tail -n 1 | cut -f 4
  }
  quoted() {  # quoted TEXT: "TEXT", or that the script read none from the program
    if [ -n "$1" ]; then printf '"%s"' "$1"; else printf '(not read from %s)' "$PROGRAM"; fi
  }
  # HW.txt: the four identity words in decimal, a blank line, the same words
  # in hex. Beside them what they mean: word 0 holds the model (high byte)
  # and the firmware (low byte), words 2 and 3 the serial number; the texts
  # are those the configuration program shows for them.
  show_hw() {
    local f=$SUITE/HW.txt
    if ! fresh "$f"; then
      echo "--- HW.txt: not written in this run"
      UNDONE+=("HW.txt was not written")
      return
    fi
    local -a w=()
    mapfile -t -n 4 w <"$f" || true
    local ok=1 i
    for i in 0 1 2 3; do [[ "${w[i]:-}" =~ ^[0-9]{1,5}$ ]] || ok=0; done
    if [ "$ok" = 0 ]; then show HW.txt; return; fi
    local model fw serial hex
    model=$(shown Model); fw=$(shown Firmware); serial=$(shown "Serial No.")
    echo "--- HW.txt, and beside it what it means as $PROGRAM shows it"
    printf '%-8s word 0: model 0x%02x, firmware %d  ->  Model %s, Firmware %s\n' \
      "${w[0]}" $((w[0] / 256)) $((w[0] % 256)) "$(quoted "$model")" "$(quoted "$fw")"
    printf '%-8s word 1\n' "${w[1]}"
    printf '%-8s word 2: serial number, high word  ->  Serial No. %s\n' "${w[2]}" "$(quoted "$serial")"
    printf '%-8s word 3: serial number, low word\n' "${w[3]}"
    hex=$(sed -n '6,9p' "$f" | tr -d '\r' | tr '\n' ' ')
    echo "the same words in hex: ${hex% }"
  }
  # A scan that found nothing: the scanner's status as it shows it.
  scan_status=$(shown Status Sondrel)
  if [ -n "$scan_status" ]; then
    echo "Sondrel's status: \"$scan_status\"" | readable
    UNDONE+=("the scanner found no module on $PORT (its status: \"$(printf '%s' "$scan_status" | readable)\")")
  fi
  show COM.txt
  show_hw
  report=""
  if fresh "$SUITE/info/this.txt"; then
    serial=$(tr -d ' \r\n' <"$SUITE/info/this.txt" 2>/dev/null || true)
    if [[ "$serial" =~ ^-?[0-9]{1,11}$ ]]; then report=info/$serial.txt; fi
  fi
  if [ -n "$report" ]; then
    show "$report"
  else
    echo "--- the settings report (info/<serial>.txt): not written in this run"
    UNDONE+=("the settings report was not written")
  fi
  if grep -aq "	popup	" "$TRANSCRIPT" 2>/dev/null; then
    echo "Popups the programs showed (program, title, text):"
    { grep -a "	popup	" "$TRANSCRIPT" || true; } | sed 's/\tpopup\t/: /; s/\t/ | /' | readable
  else
    echo "The programs showed no popup."
  fi
  # A failed step: "<program> FAIL line N: <why> (<step>)" in the transcript;
  # the status controls the script waits on are named as such. The line is
  # in UTF-8 before sed reads it: in a UTF-8 locale "." matches no byte of a
  # Big5 or GB2312 text (the status the step saw).
  if grep -aq "	FAIL	" "$TRANSCRIPT" 2>/dev/null; then
    { grep -a "	FAIL	" "$TRANSCRIPT" || true; } | readable |
      sed 's/^\([^\t]*\)\tFAIL\t\(.*\)$/The scripted run stopped early: FAIL in \1, \2/; s/\t/ /g' |
      sed "s|waiting for control 6 of G1:1 |waiting for Sondrel's status (control 6 of G1:1) |; s|waiting for control $STATUS of $PANEL:1/2:0 |waiting for $PROGRAM's status (control $STATUS of $PANEL:1/2:0) |"
    echo "(the script: $SCRIPT)"
    UNDONE+=("the scripted run stopped early")
  fi
  shots=$(ls "$DEMO"/*.png 2>/dev/null || true)
  if [ -n "$shots" ]; then echo "Pictures of the panels:"; echo "$shots"; fi
  missing=""
  for f in Sondrel "$PROGRAM" "${PROGRAM}_calibration"; do
    [ -f "$DEMO/$f.png" ] || missing="$missing $f.png"
  done
  if [ -n "$missing" ]; then
    echo "Pictures missing:$missing"
    UNDONE+=("pictures missing:$missing")
  fi
fi
echo "Files of the run are in the suite folder $SUITE (log.txt, COM.txt, HW.txt, info/ ...)."
if [ ${#UNDONE[@]} -gt 0 ]; then
  echo "demo.sh: the scripted run did not get through:" >&2
  for r in "${UNDONE[@]}"; do echo "  $r" >&2; done
  exit 1
fi
