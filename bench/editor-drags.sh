#!/usr/bin/env bash
# usage: bench/editor-drags.sh [DRAGS]
# Drawing by drags as a user does it, in the real editor window on screen, beside Flameshot's
# editor (QPainter) drawing the same arrows with the same drags: each of DRAGS (50 by default)
# arrows is a press, 20 pointer moves 16 ms apart (a 60 Hz mouse) and a release, at the same
# places of the screen on both sides. Tavrilen's editor shows the busy-desktop screenshot
# (1920x1080) full size; Flameshot its capture of the same screen (the busy desktop behind it).
# Reported for each: the CPU time of the program's process over the drags (every thread: Mesa's
# llvmpipe threads too), the wall time, and the frame interval while dragging (the times the X
# server saw the editor's window change, bench/support/frame-times.py), with nothing set (the
# program has llvmpipe draw in its own thread, no worker, of its own accord) and again with one
# llvmpipe thread (LP_NUM_THREADS=1); the sides take turns. The first session on a fresh shader
# cache is reported apart: it compiles llvmpipe's shaders once. Targets: Tavrilen's CPU <= 2x
# Flameshot's with nothing set; frame interval median <= 16 ms, p99 <= 33 ms with one thread (the
# pointer moves every 16 ms plus xdotool's own time, so the interval cannot be shorter than that).
# Uses an optimised build (TAVRILEN_BUILD_DIR=build-release TAVRILEN_BUILD_TYPE=Release
# tools/build --target tavrilen --target tavrilen_test_tray_host) and tools/deps --bench
# (Flameshot, the busy desktop's programs); runs inside its own headless desktop.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
bench_name=editor-drags
. "$root/bench/lib-program-bench.sh"
bench_in_own_desktop "$0" "$@"
drags=${1:-50}
bench_find_build
peer=$(command -v flameshot || true)
[ -n "$peer" ] || echo "editor-drags: flameshot is not installed (tools/deps --bench): Tavrilen alone" >&2
"$root/bench/busy-desktop.sh" || exit 1

bench_fresh_home /tmp/tavrilen-drag-bench.XXXXXX
mkdir -p "$XDG_CONFIG_HOME/flameshot"
printf '[General]\nshowStartupLaunchMessage=false\nshowHelp=false\nstartupLaunch=false\ncheckForUpdates=false\nshowDesktopNotification=false\n' \
  > "$XDG_CONFIG_HOME/flameshot/flameshot.ini"
cp "$root/bench/fixtures/busy-desktop-1920x1080.png" "$work/busy.png"

mkfifo "$work/never"; exec 9<> "$work/never"
pause() { read -r -t "$1" -u 9; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
tick_ms=$(( 1000 / $(getconf CLK_TCK) ))
now_ms() { echo $(( ${EPOCHREALTIME/./} / 1000 )); }
window_of() { # PID NAME
  for _ in $(seq 2000); do
    id=$(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    pause 0.01
  done
  return 1
}
window_named() { # NAME: its window needs no process id (this desktop has no other)
  timeout 20 xdotool search --sync --name "$1" 2>/dev/null | head -n1 | grep .
}
# The drags, on the screen's middle where both editors draw: sets cpu_ms, wall_ms and frames
# (the frame interval while dragging, from what reached WINDOW on the screen) for PID.
draw() {
  local pid=$1 window=$2 before start begin i x y cmd s watcher
  /usr/bin/python3 "$root/bench/support/frame-times.py" "$window" "$work/changes" &
  watcher=$!
  : > "$work/drags"
  pause 0.5 # the watcher's connection
  before=$(ticks "$pid")
  start=$(now_ms)
  for i in $(seq "$drags"); do
    x=$(( 300 + (i * 37) % 900 )); y=$(( 260 + (i * 53) % 420 ))
    cmd="mousemove $x $y mousedown 1"
    for s in $(seq 20); do cmd="$cmd sleep 0.016 mousemove $(( x + s * 8 )) $(( y + s * 5 ))"; done
    begin=$(now_ms)
    xdotool $cmd mouseup 1
    echo "$begin $(now_ms)" >> "$work/drags"
  done
  pause 1 # the last frames
  cpu_ms=$(( ($(ticks "$pid") - before) * tick_ms ))
  wall_ms=$(( $(now_ms) - start ))
  kill -TERM "$watcher"; wait "$watcher"
  frames=$(/usr/bin/python3 "$root/bench/support/frame-times.py" --report "$work/changes" "$work/drags")
}

bench_start_tray

results=()
# The first session after installing compiles llvmpipe's shaders into Mesa's cache (a home of
# its own here, so it starts empty); later sessions find them there. Both are timed: the first
# once, then nothing set and one llvmpipe thread as every later session meets them.
for session in first "not set" 1; do
  threads=$session; [ "$session" = first ] && threads="not set"
  if [ "$threads" = 1 ]; then export LP_NUM_THREADS=1; else unset LP_NUM_THREADS; fi
  if [ "$session" = first ]; then
    rm -rf "$XDG_CACHE_HOME/mesa_shader_cache"; cache="a fresh shader cache"
  else
    cache="the shader cache filled"
  fi
  # Tavrilen: the editor over the screenshot, its default tool (the arrow).
  "$program" > "$work/program.out" 2>&1 &
  running=$!
  read -r -t 20 line <&"${TRAY[0]}" || { echo "editor-drags: no tray item" >&2; exit 1; }
  "$program" "$work/busy.png"
  editor=$(window_of "$running" '^busy') || { echo "editor-drags: the editor did not open" >&2; exit 1; }
  xdotool windowactivate --sync "$editor"
  pause 2
  draw "$running" "$editor"
  # A program that ended during the drags has no figure: say so, with what it printed.
  kill -0 "$running" 2>/dev/null ||
    { echo "editor-drags: Tavrilen ended during the drags:" >&2; tail -n 40 "$work/program.out" >&2; exit 1; }
  results+=("Tavrilen (LP_NUM_THREADS $threads, $cache): $drags drags, CPU $cpu_ms ms, wall $wall_ms ms; $frames")
  kill "$running"; wait "$running" 2>/dev/null; running=
  read -r -t 5 line <&"${TRAY[0]}" # the item going
  # Flameshot: its editor over the screen; a selection of the whole screen, then its arrow.
  if [ -n "$peer" ]; then
    "$peer" gui > "$work/peer.out" 2>&1 &
    running=$!
    overlay=$(window_named "^flameshot$") || { echo "editor-drags: no Flameshot window" >&2; cat "$work/peer.out" >&2; xwininfo -root -tree >&2; exit 1; }
    pause 1
    read -r sw sh < <(xdotool getdisplaygeometry)
    # Of its windows of that name, the one over the whole screen is the one it draws in.
    for id in $(xdotool search --class "^flameshot$"); do
      [ "$(xwininfo -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')" = "${sw}x${sh}" ] &&
        overlay=$id
    done
    xdotool mousemove 5 5 mousedown 1 mousemove $(( sw / 2 )) $(( sh / 2 )) mousemove $(( sw - 5 )) $(( sh - 5 )) mouseup 1
    pause 0.5
    xdotool key a
    pause 0.5
    draw "$running" "$overlay"
    results+=("Flameshot (LP_NUM_THREADS $threads, which it does not use; $cache): $drags drags, CPU $cpu_ms ms, wall $wall_ms ms; $frames")
    xdotool key Escape
    pause 1
    kill "$running" 2>/dev/null; wait "$running" 2>/dev/null; running=
  fi
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%s\n' "${results[@]}"
