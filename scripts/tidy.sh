#!/usr/bin/env bash
# Static checks over the suite's sources:
#   clang-tidy 14 with the checks of .clang-tidy (function size, unused
#     file-local definitions, functions no header declares, unused parameters);
#   cppcheck's unusedFunction over the whole program: a function that nothing
#     calls or takes the address of (callbacks bound by name through the
#     registry tables count as used; the tests count as users).
# Prints the findings and a summary per check and per folder; exits 1 when
# there is a finding, 2 when it cannot run.
#
#   scripts/tidy.sh [BUILD_DIR]        BUILD_DIR: a configured build (default build-test)
#   TIDY_FOLDERS="runtime sim"         only these folders (default: every program and library folder)
#   TIDY_JOBS=N                        clang-tidy processes (default: the number of cores)
#   TIDY_NO_CPPCHECK=1                 clang-tidy only
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${1:-${BUILD_DIR:-$ROOT/build-test}}
case "$BUILD" in /*) ;; *) BUILD="$ROOT/$BUILD" ;; esac
FOLDERS=${TIDY_FOLDERS:-"runtime common sim tools progshell confshell scanner launcher brenta calvo dorvik felsk_r felsk_m"}
JOBS=${TIDY_JOBS:-$(nproc)}

# The tools: Debian's clang-tidy 14 and cppcheck.
missing=()
command -v clang-tidy-14 >/dev/null || missing+=(clang-tidy-14)
[ -n "${TIDY_NO_CPPCHECK:-}" ] || command -v cppcheck >/dev/null || missing+=(cppcheck)
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" || { echo "tidy: cannot install ${missing[*]}" >&2; exit 2; }
fi

if [ ! -f "$BUILD/compile_commands.json" ]; then
  echo "tidy: no $BUILD/compile_commands.json; configure first (cmake -S . -B $BUILD)" >&2
  exit 2
fi

OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

# The sources of the folders, as the build compiles them. A unity build
# compiles several sources in one generated unit: each of its sources is
# checked alone, with the unit's command (written to $OUT/compile_commands.json).
folder_re=$(echo "$FOLDERS" | tr ' ' '|')
mapfile -t FILES < <(python3 - "$BUILD/compile_commands.json" "$ROOT" "$folder_re" "$OUT" <<'EOF'
import json, os, re, sys
db, root, folders, out = sys.argv[1], sys.argv[2].rstrip('/') + '/', sys.argv[3], sys.argv[4]
pat = re.compile(re.escape(root) + '(' + folders + ')/')
entries, seen = [], set()
for e in json.load(open(db)):
    f = e['file']
    sources = [f]
    if re.search(r'/Unity/unity_[^/]*$', f):
        sources = re.findall(r'^#include "([^"]+)"', open(f).read(), re.M)
    for src in sources:
        if src in seen:
            continue
        seen.add(src)
        entry = dict(e, file=src)
        if src != f:
            entry['command'] = e['command'].replace(f, src)
        entries.append(entry)
        if pat.match(src):
            print(src)
json.dump(entries, open(os.path.join(out, 'compile_commands.json'), 'w'))
EOF
)
if [ ${#FILES[@]} -eq 0 ]; then
  echo "tidy: no sources of $FOLDERS in $BUILD/compile_commands.json" >&2
  exit 2
fi

# clang-tidy: file-local functions must be static or in an anonymous namespace
# (-Wmissing-prototypes), so that an unused one is seen as unused.
EXTRA=(-extra-arg=-Wmissing-prototypes -extra-arg=-Wunused-member-function -extra-arg=-Wunused-template
       -extra-arg=-Wno-unknown-warning-option)
header_re="$ROOT/($folder_re)/"

# cppcheck: functions nothing uses. The whole program is read at once (the
# tests and benchmarks too, as users); only the folders' findings count.
# Overrides that Qt calls and the functions kept as part of a library's
# interface are listed in scripts/tidy-keep.xml. It reads on one core, beside
# clang-tidy.
cppcheck_pid=""
if [ -z "${TIDY_NO_CPPCHECK:-}" ]; then
  mapfile -t ALL < <(git ls-files '*.cpp' | grep -E '^(runtime|common|sim|tools|progshell|confshell|scanner|launcher|brenta|calvo|dorvik|felsk_r|felsk_m|tests|bench|fuzz)/')
  INCLUDES=()
  for d in */include progshell confshell tests/support bench/support; do [ -d "$d" ] && INCLUDES+=(-I "$d"); done
  cppcheck -q --enable=unusedFunction --library=qt --library=googletest --library=posix --std=c++20 \
    --suppress-xml=scripts/tidy-keep.xml --template='{file}:{line}:{column}: warning: {message} [cppcheck-{id}]' \
    "${INCLUDES[@]}" "${ALL[@]}" 2>"$OUT/cppcheck.txt" >/dev/null &
  cppcheck_pid=$!
fi
if command -v run-clang-tidy-14 >/dev/null; then
  run-clang-tidy-14 -quiet -j "$JOBS" -p "$OUT" -clang-tidy-binary "$(command -v clang-tidy-14)" \
    -header-filter="$header_re" "${EXTRA[@]}" "${FILES[@]}" >"$OUT/tidy.txt" 2>"$OUT/tidy.err"
else
  printf '%s\n' "${FILES[@]}" | xargs -P "$JOBS" -n 1 clang-tidy-14 -quiet -p "$OUT" \
    -header-filter="$header_re" "${EXTRA[@]/-extra-arg=/--extra-arg=}" >"$OUT/tidy.txt" 2>"$OUT/tidy.err"
fi
# One line per finding (a header's finding is reported by every file that includes it).
sed 's/\x1b\[[0-9;]*m//g' "$OUT/tidy.txt" | grep -E '^/.*:[0-9]+:[0-9]+: (warning|error): .*\[[a-z0-9.,-]+\]$' |
  sed "s#^$ROOT/##" | sort -u -t: -k1,1 -k2,2n -k3,3n >"$OUT/findings.txt"
if grep -q ': error: ' "$OUT/findings.txt"; then
  echo "tidy: clang-tidy could not compile some sources:" >&2
  grep ': error: ' "$OUT/findings.txt" | head -20 >&2
fi

if [ -n "$cppcheck_pid" ]; then
  wait "$cppcheck_pid"
  grep -E '\[cppcheck-unusedFunction\]$' "$OUT/cppcheck.txt" | grep -E "^($folder_re)/" |
    sort -u -t: -k1,1 -k2,2n >>"$OUT/findings.txt"
fi

count=$(wc -l <"$OUT/findings.txt")
cat "$OUT/findings.txt"
echo
echo "== tidy: $count finding(s) in ${#FILES[@]} sources of: $FOLDERS"
if [ "$count" -gt 0 ]; then
  echo "-- per check"
  sed -E 's/.*\[([^]]+)\]$/\1/' "$OUT/findings.txt" | sort | uniq -c | sort -rn
  echo "-- per folder"
  cut -d/ -f1 "$OUT/findings.txt" | sort | uniq -c | sort -rn
  exit 1
fi
exit 0
