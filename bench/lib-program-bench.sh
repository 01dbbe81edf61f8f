# Sourced by the benchmarks that run the built program beside the tests' tray in a headless
# desktop of their own (not a benchmark itself: it has no "usage" and runs nothing). The script
# sets root (the repository) and bench_name (for its messages) first.

# Runs the script again inside its own headless desktop; returns in that inner run.
# usage: bench_in_own_desktop "$0" "$@"
bench_in_own_desktop() {
  [ -n "${_TAVRILEN_BENCH_INNER:-}" ] && return 0
  export _TAVRILEN_BENCH_INNER=1
  exec "$root/tools/headless-desktop" "$@"
}

# Sets build, program and host from TAVRILEN_BUILD_DIR (build-release by default); stops when
# one of them, or another program given, is missing, and warns when the build is not optimised.
# usage: bench_find_build [OTHER-PROGRAM...]
bench_find_build() {
  local f
  build=${TAVRILEN_BUILD_DIR:-$root/build-release}
  program=$build/bin/tavrilen
  host=$build/bin/tavrilen_test_tray_host
  for f in "$program" "$host" "$@"; do
    [ -x "$f" ] || { echo "$bench_name: $f is missing (see the top of this script)" >&2; exit 1; }
  done
  grep -q 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" 2>/dev/null ||
    echo "$bench_name: $build is not a Release build: the figures are not representative" >&2
}

# A work folder (work) from the mktemp template, removed at the end with the program (running)
# and the tray (hostpid) stopped, and a fresh home in it for every program the script starts.
# usage: bench_fresh_home TEMPLATE
bench_fresh_home() {
  work=$(mktemp -d "$1")
  running=
  hostpid=
  trap bench_cleanup EXIT
  export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
         XDG_STATE_HOME=$work/home/.local/state XDG_CACHE_HOME=$work/home/.cache
}
bench_cleanup() {
  [ -n "$running" ] && kill "$running" 2>/dev/null
  [ -n "$hostpid" ] && kill "$hostpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}

# Starts the tests' tray (the coprocess TRAY, whose lines say when tray items come and go) and
# waits until it is ready.
bench_start_tray() {
  coproc TRAY { exec "$host" 2>&1; }
  hostpid=$TRAY_PID
  read -r -t 10 line <&"${TRAY[0]}" && [ "$line" = "tray: ready" ] ||
    { echo "$bench_name: the test tray did not start: $line" >&2; exit 1; }
}
