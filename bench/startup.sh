#!/usr/bin/env bash
# usage: bench/startup.sh [RUNS]
# Start-up of the program against Flameshot's (a tray screenshot program, when installed:
# tools/deps --bench), in one run, in a headless desktop with the same test tray: the time from
# the process start to its tray item registered, and the resident memory after 5 s idle (with
# its anonymous, file and shared parts, and the proportional share PSS). The two are started in
# turn, RUNS times each; the first start of each, which sets up its settings, is reported on its
# own. Then Tavrilen's first full-screen capture after a start (its hot key pressed 2 s after its
# tray item, the PNG saved without a panel) against its later, steady ones; each saved PNG is
# checked to be a whole picture of the screen.
#   Targets: start to tray item <= Flameshot's; resident memory after 5 s idle <= Flameshot's;
#   first capture <= 1.3x a steady one.
# With TAVRILEN_BENCH_MAPPINGS=1 the idle memory of both is also listed by mapping
# (bench/support/smaps-by-mapping.py).
# Flameshot is Debian's package: tools/deps --bench, or apt-get install --no-install-recommends
# flameshot (its recommended xdg-desktop-portal would be started on the test desktops' buses and
# take the settings portal's name the tests' fake portal needs). It is no test dependency. The
# captures need xdotool (a test dependency).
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
peer=$(command -v flameshot || true)
[ -n "$peer" ] || echo "startup: flameshot is not installed (tools/deps --bench): Tavrilen alone" >&2

work=$(mktemp -d /tmp/tavrilen-bench.XXXXXX)
hostpid=
cleanup() { [ -n "$hostpid" ] && kill "$hostpid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

# A fresh home for both: the first start sets up the settings, the later ones restore them.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
       XDG_STATE_HOME=$work/home/.local/state XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$HOME" "$XDG_CONFIG_HOME/flameshot"
# Flameshot as it runs once its user has seen the welcome: no messages, no update check.
printf '[General]\nshowStartupLaunchMessage=false\nshowHelp=false\nstartupLaunch=false\ncheckForUpdates=false\n' \
  > "$XDG_CONFIG_HOME/flameshot/flameshot.ini"

# The tray's lines are read as they come (no polling that would compete with the program).
coproc TRAY { exec "$host" 2>&1; }
hostpid=$TRAY_PID
read -r -t 10 line <&"${TRAY[0]}" && [ "$line" = "tray: ready" ] ||
  { echo "startup: the test tray did not start: $line" >&2; exit 1; }

# Starts a program; sets $elapsed to the milliseconds from its start to its tray item and
# leaves it running with its pid in $running.
running=
elapsed=
start_once() {
  local start_ns line
  start_ns=$(( ${EPOCHREALTIME/./} * 1000 ))
  "$1" > "$work/program.out" 2>&1 &
  running=$!
  if ! read -r -t 20 line <&"${TRAY[0]}"; then
    echo "startup: no tray item from $1" >&2; cat "$work/program.out" >&2; exit 1
  fi
  # "tray: item registered SERVICE PID REALTIME_NS"
  elapsed=$(( ($(echo "$line" | awk '{print $6}') - start_ns) / 1000000 ))
}
stop_running() { kill "$running" 2>/dev/null; wait "$running" 2>/dev/null; running=; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2)}'; }
mib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
# Resident memory of the running program after 5 s idle: "total anonymous file shared" in KiB.
idle_memory() {
  sleep 5
  local pss
  pss=$(awk '/^Pss:/ {print $2}' "/proc/$running/smaps_rollup")
  echo "$(awk '/^(VmRSS|RssAnon|RssFile|RssShmem):/ {v[$1]=$2} END {print v["VmRSS:"], v["RssAnon:"], v["RssFile:"], v["RssShmem:"]}' \
    "/proc/$running/status") $pss"
  [ -n "${TAVRILEN_BENCH_MAPPINGS:-}" ] && python3 "$root/bench/support/smaps-by-mapping.py" "$running" 30 > "$work/mappings.$1"
}

names=(Tavrilen)
commands=("$program")
if [ -n "$peer" ]; then names+=(Flameshot); commands+=("$peer"); fi
declare -A first times
for i in "${!commands[@]}"; do start_once "${commands[$i]}"; first[$i]=$elapsed; stop_running; times[$i]=; done
for _ in $(seq "$runs"); do
  for i in "${!commands[@]}"; do start_once "${commands[$i]}"; times[$i]+="$elapsed "; stop_running; done
done
declare -A memory
for i in "${!commands[@]}"; do start_once "${commands[$i]}"; idle_memory "$i" > "$work/memory"; memory[$i]=$(cat "$work/memory"); stop_running; done

# Waits (without a process per look) for a PNG in the save folder beyond the $1 there were.
mkfifo "$work/never"; exec 9<> "$work/never"
pictures=$HOME/Pictures/Tavrilen
png_count() { local f=("$pictures"/*.png); [ -e "${f[0]}" ] && echo ${#f[@]} || echo 0; }
# Milliseconds from the full-screen hot key to its file.
capture_ms() {
  local before start_ns
  before=$(png_count)
  start_ns=${EPOCHREALTIME/./}
  xdotool key ctrl+alt+6
  for _ in $(seq 20000); do
    [ "$(png_count)" -gt "$before" ] && { echo $(( (${EPOCHREALTIME/./} - start_ns) / 1000 )); return; }
    read -r -t 0.002 -u 9
  done
  echo "startup: no capture came" >&2; exit 1
}
# Captures are saved without a panel, as the capture benchmark has them, with the shutter sound
# on: the first capture then also loads the sound library.
mkdir -p "$XDG_CONFIG_HOME/Tavrilen"
printf '{"General": {"after screenshot": 1, "sound effects": true}, "Advanced": {"Always Save": true}}\n' \
  > "$XDG_CONFIG_HOME/Tavrilen/settings.json"
firsts=
steadies=
for _ in $(seq "$runs"); do
  start_once "$program"
  sleep 2
  firsts+="$(capture_ms) "
  for _ in 1 2 3; do sleep 0.3; steadies+="$(capture_ms) "; done
  sleep 0.3
  stop_running
done

# What was timed is a whole picture of the screen each time.
read -r screen_width screen_height < <(xdotool getdisplaygeometry)
python3 "$root/bench/support/check-screenshots.py" "$screen_width" "$screen_height" $(( runs * 4 )) "$pictures"/*.png || exit 1

echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
for i in "${!commands[@]}"; do
  sorted=$(tr ' ' '\n' <<< "${times[$i]}" | grep . | sort -n)
  read -r rss anon file shared pss <<< "${memory[$i]}"
  echo "${names[$i]}: start to tray item: first start ${first[$i]} ms; later starts ($runs runs): median $(median <<< "$sorted") ms, min $(head -n1 <<< "$sorted") ms, max $(tail -n1 <<< "$sorted") ms"
  echo "${names[$i]}: resident memory after 5 s idle: $(mib "$rss") MiB (anonymous $(mib "$anon"), files $(mib "$file"), shared $(mib "$shared")); PSS $(mib "$pss") MiB"
done
first_median=$(tr ' ' '\n' <<< "$firsts" | grep . | median)
steady_median=$(tr ' ' '\n' <<< "$steadies" | grep . | median)
echo "Tavrilen: full-screen capture, hot key to file: first after start median $first_median ms ($firsts); steady median $steady_median ms; ratio $(awk -v a="$first_median" -v b="$steady_median" 'BEGIN {printf "%.2f", a / b}')"
for i in "${!commands[@]}"; do
  if [ -f "$work/mappings.$i" ]; then
    echo; echo "${names[$i]}: idle memory by mapping (KiB)"; cat "$work/mappings.$i"
  fi
done
