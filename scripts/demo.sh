#!/usr/bin/env bash
# Runs the suite against a simulated module: installs what is missing, builds
# the suite into build/suite/, starts the module simulator on a
# pseudo-terminal as a Brenta module (or another family) mapped to a "COMn"
# name, and starts Wenlo in the suite folder. The simulator stops when the
# last program of the suite has ended, or on Ctrl+C.
#
# usage: bash scripts/demo.sh [--family NAME] [--port COMn] [--headless]
#                             [--no-setup] [-- SIMULATOR OPTIONS...]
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
  --headless      run without a display even on a desktop: a script presses
                  Start, lets the configuration program read the module and
                  leaves; pictures of the panels are saved
  --no-setup      do not check the Debian packages (scripts/setup.sh)
  --no-build      use the suite folder as it is
  --help
Options after "--" go to the simulator (see build/suite/kelmora_sim --help),
e.g. -- --serial 40123 --fault silent:3
EOF
}

FAMILY=brenta
PORT=COM3
HEADLESS=0
SETUP=1
BUILDIT=1
SIM_EXTRA=()
while [ $# -gt 0 ]; do
  case "$1" in
    --family) [ $# -ge 2 ] || { usage >&2; exit 2; }; FAMILY=$2; shift 2 ;;
    --port) [ $# -ge 2 ] || { usage >&2; exit 2; }; PORT=$2; shift 2 ;;
    --headless) HEADLESS=1; shift ;;
    --no-setup) SETUP=0; shift ;;
    --no-build) BUILDIT=0; shift ;;
    --help|-h) usage; exit 0 ;;
    --) shift; SIM_EXTRA=("$@"); break ;;
    *) echo "demo.sh: unknown option \"$1\"" >&2; usage >&2; exit 2 ;;
  esac
done

# The family's configuration program, its panel file and whether the module
# can be set to another address and speed first.
FAMILY=$(printf '%s' "$FAMILY" | tr 'A-Z-' 'a-z_')
case "$FAMILY" in
  brenta) PROGRAM=Brenta; PANEL=G20; NEWER=1 ;;
  calvo) PROGRAM=Calvo; PANEL=G32; NEWER=1; STATUS=144 ;;
  dorvik|pellin) PROGRAM=Dorvik; PANEL=G31; NEWER=1; STATUS=99 ;;
  felsk_r|felskr) FAMILY=felsk_r; PROGRAM=Felsk_R; PANEL=G03; NEWER=0; STATUS=37 ;;
  felsk_m|felskm) FAMILY=felsk_m; PROGRAM=Felsk_M; PANEL=G02; NEWER=0; STATUS=43 ;;
  *) echo "demo.sh: unknown family \"$FAMILY\"" >&2; usage >&2; exit 2 ;;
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
# A read (or write) that succeeded turns the status text green in every
# language: the text colour attribute and the colour of a success.
ATTR_TEXT_COLOR=3
SUCCESS_GREEN=0x008000
if [ "$HEADLESS" = 1 ]; then
  cat >"$SCRIPT" <<EOF
[Sondrel]
wait_panel G1:1 60
shot G1:1 "$DEMO/Sondrel.png"
commit G1:1 5
# Only reached when no module was found.
wait_text G1:1 6 "Device Not Found" 600
shot G1:1 "$DEMO/Sondrel_not_found.png"
menu G1:1 3
[Brenta]
wait_attr G20:1/2:0 74 $ATTR_TEXT_COLOR $SUCCESS_GREEN 120
shot G20:1 "$DEMO/Brenta.png"
menu G20:1 5
EOF
  if [ "$PROGRAM" != Brenta ]; then
    cat >>"$SCRIPT" <<EOF
[$PROGRAM]
wait_panel $PANEL:1 120
EOF
    # A program that names its status control is waited for until it has read
    # the module: the status turns green, whatever the language.
    if [ -n "${STATUS:-}" ]; then
      echo "wait_attr $PANEL:1/2:0 $STATUS $ATTR_TEXT_COLOR $SUCCESS_GREEN 120" >>"$SCRIPT"
    else
      echo "sleep 3" >>"$SCRIPT"
    fi
    cat >>"$SCRIPT" <<EOF
shot $PANEL:1 "$DEMO/$PROGRAM.png"
key $PANEL:1 0 0x300
key $PANEL:1 0 0x300
EOF
  fi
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
    echo "driven by a script (press Start, let $PROGRAM read the module, leave)."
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
  show() {
    if [ -f "$SUITE/$1" ] && [ "$SUITE/$1" -nt "$STAMP" ]; then
      echo "--- $1"; cat "$SUITE/$1"; echo
    else
      echo "--- $1: not written in this run"
    fi
  }
  show COM.txt
  show HW.txt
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
fi
echo "Files of the run are in the suite folder $SUITE (log.txt, COM.txt, HW.txt, info/ ...)."
