#!/usr/bin/env bash
# usage: bench/startup.sh [RUNS]
# Start-up of the program in a headless desktop with the test tray: the time from the process
# start to its tray item registered, and the resident memory after 5 s idle.
#   Targets: start to tray item <= 150 ms; resident memory after 5 s idle <= 30 MiB.
# Uses an optimised build: TAVRILEN_BUILD_DIR=build-release TAVRILEN_BUILD_TYPE=Release \
#   tools/build --target tavrilen --target tavrilen_test_tray_host
# (TAVRILEN_BUILD_DIR picks another build folder.) Runs inside its own headless desktop.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${_TAVRILEN_BENCH_INNER:-}" ]; then
  export _TAVRILEN_BENCH_INNER=1
  exec "$root/tools/headless-desktop" "$0" "$@"
fi
runs=${1:-10}
build=${TAVRILEN_BUILD_DIR:-$root/build-release}
program=$build/bin/tavrilen
host=$build/bin/tavrilen_test_tray_host
for f in "$program" "$host"; do
  [ -x "$f" ] || { echo "startup: $f is missing; build it first (see the top of this script)" >&2; exit 1; }
done
grep -q 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" 2>/dev/null ||
  echo "startup: $build is not a Release build: the figures are not representative" >&2

work=$(mktemp -d /tmp/tavrilen-bench.XXXXXX)
hostpid=
cleanup() { [ -n "$hostpid" ] && kill "$hostpid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

# A fresh home for the program: the first start sets up the settings, the later ones restore them.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
       XDG_STATE_HOME=$work/home/.local/state XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$HOME"

# The tray's lines are read as they come (no polling that would compete with the program).
coproc TRAY { exec "$host" 2>&1; }
hostpid=$TRAY_PID
read -r -t 10 line <&"${TRAY[0]}" && [ "$line" = "tray: ready" ] ||
  { echo "startup: the test tray did not start: $line" >&2; exit 1; }

# Starts the program; sets $elapsed to the milliseconds from its start to its tray item and
# leaves it running with its pid in $running.
running=
elapsed=
start_once() {
  local start_ns line
  start_ns=$(( ${EPOCHREALTIME/./} * 1000 ))
  "$program" > "$work/program.out" 2>&1 &
  running=$!
  if ! read -r -t 20 line <&"${TRAY[0]}"; then
    echo "startup: no tray item" >&2; cat "$work/program.out" >&2; exit 1
  fi
  # "tray: item registered SERVICE PID REALTIME_NS"
  elapsed=$(( ($(echo "$line" | awk '{print $6}') - start_ns) / 1000000 ))
}
stop_running() { kill "$running" 2>/dev/null; wait "$running" 2>/dev/null; running=; }

start_once; first=$elapsed; stop_running
times=()
for _ in $(seq "$runs"); do start_once; times+=("$elapsed"); stop_running; done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2)}')

start_once
sleep 5
rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$running/status")
pss_kb=$(awk '/^Pss:/ {print $2}' "/proc/$running/smaps_rollup" 2>/dev/null)
stop_running

echo "start to tray item, first start (settings set up): ${first} ms"
echo "start to tray item, later starts (${runs} runs): median ${median} ms, min $(echo "$sorted" | head -n1) ms, max $(echo "$sorted" | tail -n1) ms   (target <= 150 ms)"
echo "resident memory after 5 s idle: $(( rss_kb / 1024 )).$(( (rss_kb % 1024) * 10 / 1024 )) MiB (proportional share ${pss_kb:-?} kB)   (target <= 30 MiB)"
