#!/usr/bin/env bash
# usage: bench/viewer_memory.sh
# The program's memory when movies of hostile sizes are handed to it (as "tavrilen FILE" hands
# them): a 16000×16000 and an 8192×8192 movie (a few hundred kilobytes of file, gigabytes once
# decoded), and an 8K one (7680×4320, the largest the viewer shows) opened in the viewer and
# closed again with Ctrl+W, each handed to a program started for it. For each: the peak resident
# memory while the program had the movie, above its resident memory before (VmHWM reset first),
# and for the 8K movie the resident memory 5 s after the viewer closed, above the same start. Runs in its own headless desktop with the
# tests' tray, in a fresh home; the movies are made with ffmpeg (a test dependency).
#   Targets: a movie refused costs less than 64 MiB at its peak; 5 s after the viewer closed the
#   program holds less than 64 MiB more than before the movie.
# Uses an optimised build: TAVRILEN_BUILD_DIR=build-release TAVRILEN_BUILD_TYPE=Release \
#   tools/build --target tavrilen --target tavrilen_test_tray_host
# (TAVRILEN_BUILD_DIR picks another build folder.)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
bench_name=viewer_memory
. "$root/bench/lib-program-bench.sh"
bench_in_own_desktop "$0" "$@"
bench_find_build
command -v ffmpeg > /dev/null || { echo "viewer_memory: ffmpeg is missing (tools/deps)" >&2; exit 1; }

bench_fresh_home /tmp/tavrilen-bench.XXXXXX
mkdir -p "$HOME"

movie() { # name width height seconds source
  ffmpeg -v error -y -f lavfi -i "$5=size=$2x$3:rate=5:duration=$4" -c:v libx264 -preset ultrafast \
    -pix_fmt yuv420p "$work/$1.mp4" || { echo "viewer_memory: ffmpeg could not make $1" >&2; exit 1; }
}
movie huge 16000 16000 1 color
movie square 8192 8192 1 color
movie uhd 7680 4320 2 testsrc

bench_start_tray
# Each movie meets a program of its own, started for it and idle for 3 s.
start_program() {
  "$program" > "$work/program.out" 2>&1 &
  running=$!
  read -r -t 30 line <&"${TRAY[0]}" || { echo "viewer_memory: no tray item" >&2; cat "$work/program.out" >&2; exit 1; }
  sleep 3
}
stop_program() { kill "$running" 2>/dev/null; wait "$running" 2>/dev/null; running=; }

kib() { awk -v f="$1" '$1 == f {print $2}' "/proc/$running/status"; }
mib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
viewer_window() { xdotool search --name "^$1\$" 2>/dev/null | head -n1; }

for name in huge square; do
  start_program
  echo 5 > "/proc/$running/clear_refs"
  before=$(kib VmRSS:)
  "$program" "$work/$name.mp4" > /dev/null 2>&1
  # The movie is read, then refused or shown: its peak has come within this time.
  sleep 8
  peak=$(kib VmHWM:)
  shown=no
  [ -n "$(viewer_window "$name")" ] && shown=yes
  echo "$name movie: viewer shown: $shown; peak above before: $(mib $((peak - before))) MiB"
  stop_program
done

start_program
echo 5 > "/proc/$running/clear_refs"
before=$(kib VmRSS:)
"$program" "$work/uhd.mp4" > /dev/null 2>&1
window=
for _ in $(seq 100); do window=$(viewer_window uhd); [ -n "$window" ] && break; sleep 0.2; done
[ -n "$window" ] || { echo "viewer_memory: the 8K movie did not open" >&2; exit 1; }
sleep 3
xdotool windowactivate --sync "$window" key space # plays a little
sleep 3
peak=$(kib VmHWM:)
xdotool windowactivate --sync "$window" key ctrl+w
for _ in $(seq 50); do [ -z "$(viewer_window uhd)" ] && break; sleep 0.2; done
sleep 5
after=$(kib VmRSS:)
echo "uhd movie: peak above before: $(mib $((peak - before))) MiB; 5 s after the viewer closed: $(mib $((after - before))) MiB above before"
stop_program
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
