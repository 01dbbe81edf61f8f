#!/usr/bin/env bash
# usage: bench/recorder_wayland.sh [BUILD_DIR]
# Runs bench_recorder_wayland (bench/recorder_wayland.cpp) in headless GNOME sessions of 1280 × 720
# and 1920 × 1080, one after the other: each session is started as the wayland label's are
# (tools/wayland/session, as root), the benchmark runs in it as the session's user, and the session
# is stopped by its PIDs. BUILD_DIR (default build-release) holds a Release build:
#   tools/deps --bench && TAVRILEN_BUILD_DIR=build-release TAVRILEN_BUILD_TYPE=Release tools/build
# Extra arguments for the benchmark go in BENCH_ARGS (e.g. --benchmark_format=json).
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-release}" && pwd)
[ -x "$build/bin/bench_recorder_wayland" ] || { echo "no $build/bin/bench_recorder_wayland" >&2; exit 2; }
status=0
for size in 1280x720 1920x1080; do
  folder=$(mktemp -d /tmp/tavrilen-bench-wayland.XXXXXX)
  # The session's user reaches its state through it.
  chmod 755 "$folder"
  state=$folder/gnome
  WL_WIDTH=${size%x*} WL_HEIGHT=${size#*x} "$root/tools/wayland/session" start gnome "$state" || { status=1; continue; }
  if [ -f "$state/unavailable" ]; then
    echo "no session: $(cat "$state/unavailable")" >&2
    exit 1
  fi
  echo "== $size"
  # shellcheck disable=SC2086
  "$root/tools/wayland/run-tests" "$state" "$build" "$build/bin/bench_recorder_wayland" ${BENCH_ARGS:-} || status=1
  "$root/tools/wayland/session" stop gnome "$state"
  rmdir "$folder" 2>/dev/null || true
done
exit $status
