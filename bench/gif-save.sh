#!/usr/bin/env bash
# usage: bench/gif-save.sh [ROUNDS]
# Saving a movie as a GIF the way a user does it, in the running program, beside ffmpeg's two
# passes with the same filters: a 10-s 1920x1080 screen clip (the busy-desktop screenshot
# scrolling) opened in the viewer ("tavrilen FILE"), Ctrl+S, the save panel's size estimate,
# Return, the GIF in the save folder. The sides take turns, ROUNDS times (3 by default); the
# medians are reported with the machine's load.
#   Tavrilen, from the program's own /proc figures: the CPU time from Ctrl+S until the program
#   is as quiet again as it was before (the estimate; the viewer's own use before Ctrl+S taken
#   off), its resident memory then (what it holds while the user
#   decides), and from Return to the GIF: wall time, CPU time and the peak resident memory
#   (VmHWM, reset at Return) less what it held before (the export's own) and whole.
#   ffmpeg: wall time, CPU time and peak memory of its two processes (/usr/bin/time).
# Targets: the export's wall <= 0.8x ffmpeg's; the program's peak while exporting <= 1.2x
# ffmpeg's; the estimate's CPU <= 10 % of the export's.
# Uses an optimised build: TAVRILEN_BUILD_DIR=build-release TAVRILEN_BUILD_TYPE=Release \
#   tools/build --target tavrilen --target tavrilen_test_tray_host
# Needs ffmpeg, xdotool and GNU time (tools/deps, tools/deps --bench). Runs inside
# its own headless desktop.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
bench_name=gif-save
. "$root/bench/lib-program-bench.sh"
bench_in_own_desktop "$0" "$@"
rounds=${1:-3}
bench_find_build /usr/bin/time

bench_fresh_home /tmp/tavrilen-gif-bench.XXXXXX
mkdir -p "$XDG_CONFIG_HOME/Tavrilen"
# GIF at 10 frames a second and full size, as the peer makes it.
printf '{"Advanced": {"Video File Format": 1, "GIF Frames per second": 10, "GIF Image quality": 100}}\n' \
  > "$XDG_CONFIG_HOME/Tavrilen/settings.json"

clip=$work/scrolling.mp4
ffmpeg -v error -y -loop 1 -framerate 30 -i "$root/bench/fixtures/busy-desktop-1920x1080.png" -filter_complex \
  "[0:v]split[a][b];[a][b]vstack,crop=1920:1080:0:'mod(4*n,1080)',format=yuv420p" -t 10 -c:v libx264 \
  -preset veryfast "$clip" || { echo "gif-save: ffmpeg could not make the clip" >&2; exit 1; }

bench_start_tray
"$program" > "$work/program.out" 2>&1 &
running=$!
read -r -t 20 line <&"${TRAY[0]}" || { echo "gif-save: no tray item" >&2; cat "$work/program.out" >&2; exit 1; }
sleep 2

mkfifo "$work/never"; exec 9<> "$work/never"
pause() { read -r -t "$1" -u 9; }
ticks() { awk '{print $14 + $15}' "/proc/$running/stat"; }
tick_ms=$(( 1000 / $(getconf CLK_TCK) ))
status_kib() { awk -v k="$1:" '$1 == k {print $2}' "/proc/$running/status"; }
now_ms() { echo $(( ${EPOCHREALTIME/./} / 1000 )); }
say() { [ -n "${TAVRILEN_BENCH_TRACE:-}" ] && echo "gif-save: $*" >&2; return 0; }
window_of() { # NAME: waits for a window of ours with that name; its id
  for _ in $(seq 2000); do
    id=$(xdotool search --all --onlyvisible --pid "$running" --name "^$1\$" 2>/dev/null | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    pause 0.01
  done
  return 1
}
# The program's ticks in half a second while nothing is asked of it (the viewer may be playing).
baseline=0
measure_baseline() {
  local before
  before=$(ticks)
  pause 2
  baseline=$(( ($(ticks) - before + 3) / 4 ))
}
# Waits until the program used no more than that, and a tick, in half a second.
quiet() {
  local before after
  before=$(ticks)
  for _ in $(seq 600); do
    pause 0.5
    after=$(ticks)
    [ $(( after - before )) -le $(( baseline + 1 )) ] && return 0
    before=$after
  done
  echo "gif-save: the program never went quiet" >&2
  exit 1
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
declare -A figures
add() { figures[$1]+="$2 "; }

saves=$HOME/Pictures/Tavrilen
for round in $(seq "$rounds"); do
  # Tavrilen: the movie in the viewer, its save panel and estimate, the GIF.
  rm -f "$saves"/*.gif
  "$program" "$clip" > /dev/null 2>&1
  viewer=$(window_of scrolling) || { echo "gif-save: the viewer did not open" >&2; exit 1; }
  say "viewer $viewer"
  pause 2 # the viewer shows its first picture
  measure_baseline
  before_panel=$(ticks)
  panel_start=$(now_ms)
  xdotool windowactivate --sync "$viewer" key ctrl+s
  panel=$(window_of "Save As") || { echo "gif-save: no save panel" >&2; exit 1; }
  say "panel $panel, baseline $baseline ticks"
  quiet
  say "estimate done"
  # Less what the viewer would have spent meanwhile anyway.
  spent=$(( $(ticks) - before_panel - baseline * ($(now_ms) - panel_start) / 500 ))
  add estimate_cpu_ms $(( (spent > 0 ? spent : 0) * tick_ms ))
  held=$(status_kib VmRSS)
  add held_before_save_mib $(( held / 1024 ))
  echo 5 > "/proc/$running/clear_refs" # the peak from here on
  before_save=$(ticks)
  start=$(now_ms)
  xdotool windowactivate --sync "$panel" sleep 0.3 key Return
  for _ in $(seq 12000); do
    compgen -G "$saves/*.gif" > /dev/null && break
    pause 0.01
  done
  compgen -G "$saves/*.gif" > /dev/null || { echo "gif-save: no GIF came" >&2; exit 1; }
  say "GIF written"
  add tavrilen_wall_ms $(( $(now_ms) - start ))
  quiet
  add tavrilen_cpu_ms $(( ($(ticks) - before_save) * tick_ms ))
  peak=$(status_kib VmHWM)
  add tavrilen_peak_mib $(( peak / 1024 ))
  add tavrilen_export_peak_mib $(( (peak - held) / 1024 ))
  add tavrilen_after_mib $(( $(status_kib VmRSS) / 1024 ))
  cp "$(compgen -G "$saves/*.gif" | head -n1)" "$work/tavrilen.gif"
  xdotool windowactivate --sync "$viewer" key ctrl+w
  pause 1

  # ffmpeg: palette to a file, then the mapping.
  start=$(now_ms)
  /usr/bin/time -f "%U %S %M" -o "$work/pass1" ffmpeg -v error -y -i "$clip" -vf fps=10,palettegen=stats_mode=diff \
    "$work/palette.png" &&
    /usr/bin/time -f "%U %S %M" -o "$work/pass2" ffmpeg -v error -y -i "$clip" -i "$work/palette.png" -lavfi \
      "fps=10[x];[x][1:v]paletteuse=dither=bayer:bayer_scale=5:diff_mode=rectangle" "$work/ffmpeg.gif" ||
    { echo "gif-save: ffmpeg failed" >&2; exit 1; }
  add ffmpeg_wall_ms $(( $(now_ms) - start ))
  read -r u1 s1 m1 < "$work/pass1"
  read -r u2 s2 m2 < "$work/pass2"
  add ffmpeg_cpu_ms "$(awk -v a="$u1" -v b="$s1" -v c="$u2" -v d="$s2" 'BEGIN {printf "%d", (a + b + c + d) * 1000}')"
  add ffmpeg_peak_mib $(( (m1 > m2 ? m1 : m2) / 1024 ))
done

echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg); $rounds rounds, medians"
for name in estimate_cpu_ms held_before_save_mib tavrilen_wall_ms tavrilen_cpu_ms tavrilen_peak_mib \
            tavrilen_export_peak_mib tavrilen_after_mib ffmpeg_wall_ms ffmpeg_cpu_ms ffmpeg_peak_mib; do
  echo "$name: $(tr ' ' '\n' <<< "${figures[$name]}" | grep . | median)   (${figures[$name]})"
done
cmp -s "$work/tavrilen.gif" "$work/ffmpeg.gif" && echo "the two GIFs are the same bytes" ||
  echo "the GIFs differ: Tavrilen $(stat -c %s "$work/tavrilen.gif") bytes, ffmpeg $(stat -c %s "$work/ffmpeg.gif")"
