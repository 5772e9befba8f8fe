#!/usr/bin/env bash
# The demo (scripts/demo.sh), headless on a virtual display, on a copy of a
# built suite folder: what it prints, its exit code, and the suite folder's
# language.txt afterwards.
#
# usage: demo_test.sh CASE SUITE_FOLDER
#   failed-read   the module goes silent right after the scanner has handed
#                 it over: the configuration program's read fails. The demo
#                 prints what there is (COM.txt, HW.txt, the popups, the
#                 failed step with the status it shows and the missing
#                 pictures) and exits with 1. A report left by an earlier
#                 run is not taken for one of this run.
#   no-module     the module never answers: the scanner's status "Device Not
#                 Found" is printed, stderr says that no module was found on
#                 the port, and the demo exits with 1.
#   success_FAMILY
#                 the whole scripted run with a module of the family
#                 (brenta, calvo, dorvik, pellin, felsk_r, felsk_m): exit 0
#                 (the read ended in "Read Success", which the demo waits
#                 for by its colour), the model, firmware and serial number
#                 as the family's program shows them, every picture, no
#                 popup, and the settings report: its section heads in the
#                 run's language and its English keys, in order.
#
# Each case runs in one language, --lang as a user types it; the three
# languages are spread over the cases so that each meets other programs.
# The texts the demo prints in that language are checked in UTF-8: the
# Chinese ones differ between Traditional and Simplified, so a run in the
# twin language or in the wrong character set fails. Before a Chinese run
# the suite folder's language.txt holds the twin language, before an
# English run another language or there is none; the demo has to put back
# what was there.
set -uo pipefail
CASE=${1:?case}
FROM=${2:?suite folder}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)

# The language of the case (--lang) and the language.txt the suite folder
# holds before the run ("" for none). zh_CN is the form of the locale
# names: the demo takes it as zh-cn.
case "$CASE" in
  failed-read) LANG_ARG=zh-tw; LANG_BEFORE=3 ;;
  no-module) LANG_ARG=zh-cn; LANG_BEFORE=2 ;;
  success_brenta) LANG_ARG=zh-cn; LANG_BEFORE=2 ;;
  success_calvo) LANG_ARG=zh-tw; LANG_BEFORE=3 ;;
  success_dorvik) LANG_ARG=en; LANG_BEFORE="" ;;
  success_pellin) LANG_ARG=zh_CN; LANG_BEFORE=2 ;;
  success_felsk_r) LANG_ARG=en; LANG_BEFORE=3 ;;
  success_felsk_m) LANG_ARG=zh-tw; LANG_BEFORE=3 ;;
  *) echo "demo_test: unknown case $CASE"; exit 2 ;;
esac

# The report's section heads are the texts of the panel's head controls in
# the language of the run, from the language texts (lang/Wenlo_lang.src):
# device information 63601, input 61501, measurement 80201, output 63301,
# output-1 function 63305, Modbus ID and baud rate 23501. The scripted run's
# statuses: the configuration program's "Read Fail", the scanner's "Device
# Not Found".
case "$LANG_ARG" in
  en)
    H_DEVICE="Device Information"; H_INPUT="Input"; H_MEASURE="Measurement"; H_OUTPUT="Output"
    H_FUNCTION="Output-1 Function"; H_IDBAUD="Modbus ID and Baud Rate"
    READ_FAIL="Read Fail"; NOT_FOUND="Device Not Found"; TC_K="Thermocouple K" ;;
  zh-tw)
    H_DEVICE="裝置資訊"; H_INPUT="輸入"; H_MEASURE="量測"; H_OUTPUT="輸出"
    H_FUNCTION="輸出1 函數"; H_IDBAUD="Modbus 站號與鮑率"
    READ_FAIL="讀取失敗"; NOT_FOUND="找不到裝置"; TC_K="熱電耦 K" ;;
  zh-cn|zh_CN)
    H_DEVICE="装置信息"; H_INPUT="输入"; H_MEASURE="测量"; H_OUTPUT="输出"
    H_FUNCTION="输出1 函数"; H_IDBAUD="Modbus 站号与鲍率"
    READ_FAIL="读取失败"; NOT_FOUND="找不到装置"; TC_K="热电耦 K" ;;
esac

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
if [ -n "$LANG_BEFORE" ]; then
  printf '%s\n' "$LANG_BEFORE" >"$suite/language.txt"
  cp "$suite/language.txt" "$work/language.before"
fi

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
# Bounded: the demo's own waits end the scripted run well before. In a
# UTF-8 locale, as on a user's terminal.
env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 \
  timeout -k 10 400 bash "$ROOT/scripts/demo.sh" --headless --no-setup --no-build --build-dir "$work" \
  --family "$FAMILY" --lang "$LANG_ARG" --wait "$wait_read" -- "${sim[@]}" </dev/null >"$out" 2>"$err"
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
key() {  # key NAME [VALUE]: a line of the report, the key padded to 30 characters
  printf '%-30s : %s' "$1" "${2:-}"
}
# expect_report: the settings report as the demo prints it has the heads and
# keys of stdin, in that order: "--- HEAD" a section head ("--- *" one taken
# from the panel file, any text), an empty line, or a key.
expect_report() {
  local -a want=() got=()
  local line
  while IFS= read -r line; do
    case "$line" in
      "---"*|"") want+=("$line") ;;
      *) want+=("$(key "$line")") ;;
    esac
  done
  while IFS= read -r line; do
    case "$line" in
      "---"*|"") got+=("$line") ;;
      *) got+=("${line:0:33}") ;;
    esac
  done < <(sed -n "/^--- info\/$SERIAL\.txt\$/,/^The programs showed/{//!p}" "$out")
  while [ ${#got[@]} -gt 0 ] && [ -z "${got[-1]}" ]; do unset 'got[-1]'; done
  local ok=1 i
  [ ${#got[@]} = ${#want[@]} ] || ok=0
  for i in "${!want[@]}"; do
    [ "$ok" = 1 ] || break
    if [ "${want[i]}" = "--- *" ]; then
      [[ "${got[i]:-}" == "--- "?* ]] || ok=0
    else
      [ "${got[i]:-}" = "${want[i]}" ] || ok=0
    fi
  done
  if [ "$ok" = 0 ]; then
    echo "demo_test: the settings report's heads and keys differ; expected:"
    printf '  |%s|\n' "${want[@]}"
    echo "demo_test: printed:"
    printf '  |%s|\n' "${got[@]}"
    failures=$((failures + 1))
  fi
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
    expect "waiting for Brenta's status (control 74 of G20:1/2:0) to have text colour green (0x008000); it shows \"$READ_FAIL\" with text colour red (0xFF0000)"
    expect "Pictures of the panels:"
    expect "Sondrel.png"
    expect "Pictures missing: Brenta.png Brenta_calibration.png"
    expect "demo.sh: the scripted run did not get through:"
    expect "The simulator has stopped"
    ;;
  no-module)
    expect_status 1
    expect "Sondrel's status: \"$NOT_FOUND\""
    expect_err "demo.sh: the scripted run did not get through:"
    expect_err "  the scanner found no module on COM3 (its status: \"$NOT_FOUND\")"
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

# The settings report of each family: its sections and keys in order, and
# the input type where the program shows it in the run's language (the
# simulated modules are on thermocouple K).
case "$CASE" in
  success_brenta)
    expect_report <<EOF
--- $H_DEVICE
HW Model
FW Version
Serial No.

--- $H_INPUT
Type
Unit
Lower Limit
Upper Limit

--- $H_MEASURE
PV1 Offset
PV2 Offset
Filter

--- $H_OUTPUT
Fault Signal on Sensor Break
Output Direction

--- $H_FUNCTION
Output-1 Mode
Square Root
A
B
C
Lower Limit
Upper Limit

--- $H_IDBAUD
ID
Baud Rate
EOF
    expect "$(key Type "$TC_K")"
    ;;
  success_calvo)
    expect_report <<EOF
--- $H_DEVICE
HW Model
FW Version
Serial No.

--- *
Type
Lower Limit
Upper Limit
Fault Signal on Sensor Break
Output Direction

--- *
Type
Lower Limit
Upper Limit
Fault Signal on Sensor Break
Output Direction

--- $H_FUNCTION
Output-1 Mode
Square Root
A
B
C
Lower Limit
Upper Limit

--- $H_MEASURE
PV1 Offset
PV2 Offset
Filter

--- $H_IDBAUD
ID
Baud Rate
EOF
    ;;
  success_dorvik|success_pellin)
    expect_report <<EOF
--- $H_DEVICE
HW Model
FW Version
Serial No.

--- *
Type
Unit
Lower Limit
Upper Limit
Fault Signal on Sensor Break
Output Direction

--- *
Type
Unit
Lower Limit
Upper Limit
Fault Signal on Sensor Break
Output Direction

--- $H_MEASURE
PV1 Offset
PV2 Offset
Filter

--- $H_IDBAUD
ID
Baud Rate
EOF
    expect "$(key Type "$TC_K")"
    ;;
  success_felsk_r)
    expect_report <<EOF
--- $H_DEVICE
HW Model
FW Version
Serial No.

--- $H_INPUT
Type

--- $H_OUTPUT
Fault Signal on Sensor Break
Output Direction

--- $H_MEASURE
Offset Correction
EOF
    expect "$(key Type "200 ~ 60K ( ohm )")"
    ;;
  success_felsk_m)
    expect_report <<EOF
--- $H_DEVICE
HW Model
FW Version
Serial No.

--- $H_INPUT
Type
Unit
Lower Limit
Upper Limit

--- $H_MEASURE
PV Offset

--- $H_OUTPUT
Fault Signal on Sensor Break
Output Direction
EOF
    expect "$(key Type "$TC_K")"
    ;;
esac

# The suite folder's language.txt as it was before the run.
if [ -n "$LANG_BEFORE" ]; then
  if ! cmp -s "$work/language.before" "$suite/language.txt"; then
    echo "demo_test: language.txt was not put back: it held \"$LANG_BEFORE\", now: $(head -c 100 "$suite/language.txt" 2>&1)"
    failures=$((failures + 1))
  fi
elif [ -e "$suite/language.txt" ] || [ -L "$suite/language.txt" ]; then
  echo "demo_test: the suite folder had no language.txt before the run, now it has one"
  failures=$((failures + 1))
fi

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
