#!/usr/bin/env bash
# usage: bench/recorder-screen.sh [ROUNDS] [RATES]
# A 10-s recording of the whole 1920x1080 screen the way a user makes it, in the running
# program ("Record Video", the recorder's "Full Screen Mode", "Record/Pause", ten seconds,
# "Stop", the movie in the movie folder), beside ffmpeg's x11grab with libx264 "veryfast" as its
# users run it, both with 2 encoder threads (the program's own count; ffmpeg's default would be
# one per core), on a desktop that keeps moving (bench/busy-desktop.sh --moving: a terminal
# scrolling at 30 lines a second, a clock's seconds hand). RATES are the frame rates recorded
# (default "60 30": the program's default, and 30). The sides take turns, ROUNDS times (2 by
# default), each pinned to the same cores (BENCH_CORES, 9-10 by default); the desktop and the
# moving programs run on the cores the script was given less those. Reported per recording, with
# the load average at its start:
#   movie_s       the movie's length (ffprobe);
#   fps           pictures in the movie per second of it;
#   kib_per_s     the movie's size per second of it;
#   cpu_per_s     CPU seconds the recording cost per second of the movie: for Tavrilen the
#                 running program's CPU from "Record/Pause" until the movie is complete, less what
#                 it spends idle in the same time; for ffmpeg its whole process;
#   peak_rss_mib  the recording process's peak resident memory: for Tavrilen the running
#                 program's (VmHWM, reset before the recording; the tray program it was before is
#                 in it: held_mib), for ffmpeg its process's;
#   peak_pss_mib  the same process's proportional set size at its largest (sampled every 0.2 s):
#                 the libraries it shares with others counted by their share.
# The quality the two encoders give at a size is compared on the very same pictures by
# bench_recorder_screen (bench/recorder_screen.cpp), which this script runs at the end with the
# rates recorded; a recording of a moving screen never meets the same pictures twice.
# TAVRILEN_KEEP_MOVIES=DIR keeps the program's movies there (tavrilen-RATE-ROUND.mp4), for
# bench_image_gif's estimate across settings.
# Uses an optimised build: TAVRILEN_BUILD_DIR=build-release TAVRILEN_BUILD_TYPE=Release \
#   tools/build --target tavrilen --target tavrilen_test_tray_host --target bench_recorder_screen
# Needs ffmpeg, xdotool, GNU time and the busy desktop's programs (tools/deps, tools/deps --bench).
# Runs inside its own headless desktop.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
bench_name=recorder-screen
. "$root/bench/lib-program-bench.sh"
bench_in_own_desktop "$0" "$@"
rounds=${1:-2}
rates=${2:-60 30}
cores=${BENCH_CORES:-9-10}
bench_find_build /usr/bin/time

# Everything but the two sides stays off their cores.
others=$(/usr/bin/python3 - "$cores" <<'EOF'
import os, sys
def cpus(text):
    out = set()
    for part in text.split(','):
        a, _, b = part.partition('-')
        out.update(range(int(a), int(b or a) + 1))
    return out
left = sorted(os.sched_getaffinity(0) - cpus(sys.argv[1]))
print(','.join(map(str, left)))
EOF
)
[ -n "$others" ] || { echo "$bench_name: no cores left beside $cores" >&2; exit 1; }
taskset -p -a -c "$others" $$ > /dev/null
taskset -c "$others" "$root/bench/busy-desktop.sh" --moving || exit 1

bench_fresh_home /tmp/tavrilen-recorder-bench.XXXXXX
mkdir -p "$XDG_CONFIG_HOME/Tavrilen"
# Not the first show ever: the autosave question is answered (movies go to the movie folder), and
# recording without sound (ffmpeg records none either) was allowed for good.
printf '[General]\nvideo_first_show=1\nrun%%20video%%20without%%20sound=0\n' > "$XDG_CONFIG_HOME/Tavrilen/defaults.conf"

mkfifo "$work/never"; exec 9<> "$work/never"
pause() { read -r -t "$1" -u 9; }
now_ms() { echo $(( ${EPOCHREALTIME/./} / 1000 )); }
tick_ms=$(( 1000 / $(getconf CLK_TCK) ))
ticks_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }
kib_of() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status"; }
pss_of() { awk '$1 == "Pss:" {print $2}' "/proc/$1/smaps_rollup" 2>/dev/null; }
say() { [ -n "${TAVRILEN_BENCH_TRACE:-}" ] && echo "$bench_name: $*" >&2; return 0; }
load() { cut -d' ' -f1 /proc/loadavg; }
declare -A figures
add() { figures[$1]+="$2 "; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
# Samples the process's PSS every 0.2 s into the file until the process ends or stop exists.
sample_pss() { # PID FILE
  local p
  : > "$2"
  while [ -d "/proc/$1" ] && [ ! -e "$2.stop" ]; do
    p=$(pss_of "$1")
    [ -n "$p" ] && echo "$p" >> "$2"
    pause 0.2
  done
}
movie_facts() { # FILE: length, pictures
  ffprobe -v error -count_frames -select_streams v:0 -show_entries format=duration:stream=nb_read_frames \
    -of default=nw=1:nk=1 "$1" | tr '\n' ' '
}
note_movie() { # SIDE RATE FILE CPU_MS
  local length frames kind
  # Both movies are what common players take, of the whole screen.
  kind=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,pix_fmt,width,height -of csv=p=0 "$3")
  [ "$kind" = "h264,1920,1080,yuv420p" ] || { echo "$bench_name: $1's movie is $kind" >&2; exit 1; }
  read -r frames length <<< "$(movie_facts "$3")"
  add "$1_$2_movie_s" "$length"
  add "$1_$2_fps" "$(awk -v f="$frames" -v l="$length" 'BEGIN {printf "%.1f", f / l}')"
  add "$1_$2_kib_per_s" "$(awk -v s="$(stat -c %s "$3")" -v l="$length" 'BEGIN {printf "%.0f", s / 1024 / l}')"
  add "$1_$2_cpu_per_s" "$(awk -v c="$4" -v l="$length" 'BEGIN {printf "%.3f", c / 1000 / l}')"
}

movies=$HOME/Videos/Tavrilen
record_with_tavrilen() { # RATE
  local rate=$1 item path before start elapsed spent idle peak
  printf '{"Video": {"Framerate": %d}, "Advanced": {"Always Save Movie": true}}\n' "$rate" \
    > "$XDG_CONFIG_HOME/Tavrilen/settings.json"
  taskset -c "$cores" "$program" > "$work/program.out" 2>&1 &
  running=$!
  read -r -t 30 line <&"${TRAY[0]}" || { echo "$bench_name: no tray item" >&2; cat "$work/program.out" >&2; exit 1; }
  pause 2
  rm -rf "$movies"
  "$program" --action "Record Video" || { echo "$bench_name: \"Record Video\" was refused" >&2; exit 1; }
  read -r -t 30 line <&"${TRAY[0]}" || { echo "$bench_name: no recorder tray item" >&2; exit 1; }
  item=$(awk '{print $4}' <<< "$line")
  say "recorder item $item"
  click_menu_item "$item" "Full Screen Mode" || { echo "$bench_name: no \"Full Screen Mode\" in $item's menu" >&2; exit 1; }
  pause 2
  # What the program spends idle with its recorder shown, per second.
  before=$(ticks_of "$running")
  pause 2
  idle=$(( ($(ticks_of "$running") - before) * tick_ms / 2 ))
  add tavrilen_${rate}_held_mib $(( $(kib_of "$running" VmRSS) / 1024 ))
  echo 5 > "/proc/$running/clear_refs"
  sample_pss "$running" "$work/pss" &
  sampler=$!
  add tavrilen_${rate}_load "$(load)"
  before=$(ticks_of "$running")
  start=$(now_ms)
  "$program" --action "Record/Pause" || { echo "$bench_name: \"Record/Pause\" was refused" >&2; exit 1; }
  # Ten seconds from the start's hand-over to the stop's.
  pause "$(awk -v s="$start" -v n="$(now_ms)" 'BEGIN {printf "%.3f", 10 - (n - s) / 1000}')"
  "$program" --action "Stop" || { echo "$bench_name: \"Stop\" was refused" >&2; exit 1; }
  # The movie is complete once ffprobe reads its length (the index is written last).
  path=
  for _ in $(seq 3000); do
    path=$(compgen -G "$movies/*.mp4" | head -n1)
    [ -n "$path" ] && [ -n "$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$path" 2>/dev/null)" ] && break
    path=
    pause 0.01
  done
  [ -n "$path" ] || {
    echo "$bench_name: no movie came; the program's errors:" >&2
    find "$HOME" -name error.log -exec tail -n 20 {} + 2>/dev/null; find "$HOME" -name "*.mp4" | tail -n 20 >&2
    exit 1
  }
  elapsed=$(( $(now_ms) - start ))
  spent=$(( ($(ticks_of "$running") - before) * tick_ms - idle * elapsed / 1000 ))
  peak=$(kib_of "$running" VmHWM)
  touch "$work/pss.stop"; wait "$sampler"; rm -f "$work/pss.stop"
  add tavrilen_${rate}_peak_rss_mib $(( peak / 1024 ))
  add tavrilen_${rate}_peak_pss_mib $(( $(sort -n "$work/pss" | tail -n1) / 1024 ))
  note_movie tavrilen "$rate" "$path" "$spent"
  cp "$path" "$work/tavrilen-$rate.mp4"
  [ -n "${TAVRILEN_KEEP_MOVIES:-}" ] && cp "$path" "$TAVRILEN_KEEP_MOVIES/tavrilen-$rate-$round.mp4"
  kill "$running"; wait "$running" 2>/dev/null; running=
  # The tray's line for the items that went.
  while read -r -t 2 line <&"${TRAY[0]}"; do :; done
}

record_with_ffmpeg() { # RATE
  local rate=$1 pid
  add ffmpeg_${rate}_load "$(load)"
  taskset -c "$cores" /usr/bin/time -f "%e %U %S %M" -o "$work/ffmpeg.time" ffmpeg -loglevel error -y -f x11grab \
    -framerate "$rate" -video_size 1920x1080 -i "$DISPLAY" -t 10 -c:v libx264 -preset veryfast -threads 2 \
    -pix_fmt yuv420p "$work/ffmpeg-$rate.mp4" &
  pid=$!
  # ffmpeg is the child of time.
  for _ in $(seq 100); do
    fpid=$(pgrep -P "$pid" -x ffmpeg) && break
    pause 0.01
  done
  sample_pss "$fpid" "$work/pss"
  wait "$pid" || { echo "$bench_name: ffmpeg failed" >&2; exit 1; }
  read -r _ user system peak < "$work/ffmpeg.time"
  add ffmpeg_${rate}_peak_rss_mib $(( peak / 1024 ))
  add ffmpeg_${rate}_peak_pss_mib $(( $(sort -n "$work/pss" | tail -n1) / 1024 ))
  note_movie ffmpeg "$rate" "$work/ffmpeg-$rate.mp4" "$(awk -v u="$user" -v s="$system" 'BEGIN {printf "%d", (u + s) * 1000}')"
}

# The tray menu entry's id by its label (com.canonical.dbusmenu), then its click.
click_menu_item() { # SERVICE LABEL
  local menu id
  menu=$(gdbus call --session --dest "$1" --object-path /StatusNotifierItem --method org.freedesktop.DBus.Properties.Get \
    org.kde.StatusNotifierItem Menu | grep -o "'/[^']*'" | tr -d "'")
  [ -n "$menu" ] || return 1
  gdbus call --session --dest "$1" --object-path "$menu" --method com.canonical.dbusmenu.AboutToShow 0 > /dev/null
  id=$(gdbus call --session --dest "$1" --object-path "$menu" --method com.canonical.dbusmenu.GetLayout 0 1 '[]' |
    grep -oE "\(([0-9]+), \{[^}]*'label': <'$2'>" | head -n1 | grep -oE '^\([0-9]+' | tr -d '(')
  [ -n "$id" ] || return 1
  gdbus call --session --dest "$1" --object-path "$menu" --method com.canonical.dbusmenu.Event "$id" clicked '<0>' 0 \
    > /dev/null
}

bench_start_tray
echo "$bench_name: both sides on cores $cores, 2 encoder threads each; the desktop on $others"
for round in $(seq "$rounds"); do
  for rate in $rates; do
    record_with_tavrilen "$rate"
    record_with_ffmpeg "$rate"
  done
done

echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg); $rounds rounds, medians (each round's figures)"
for rate in $rates; do
  echo "== $rate fps"
  for side in tavrilen ffmpeg; do
    for name in load movie_s fps kib_per_s cpu_per_s peak_rss_mib peak_pss_mib held_mib; do
      values=${figures[${side}_${rate}_$name]:-}
      [ -n "$values" ] && echo "$side $name: $(tr ' ' '\n' <<< "$values" | grep . | median)   ($values)"
    done
  done
done
# The encoders' sizes at equal quality on the same pictures: the sizes do not hang on the cores,
# and the module records the clip in real time, so it runs on the desktop's cores.
if [ -x "$build/bin/bench_recorder_screen" ]; then
  echo "== size at equal SSIM on the same pictures (bench_recorder_screen)"
  TAVRILEN_BENCH_RATES="$rates" "$build/bin/bench_recorder_screen" 2>&1 | grep -E '^(BM_|Load)'
else
  echo "$bench_name: $build/bin/bench_recorder_screen is missing: no size at equal SSIM" >&2
  exit 1
fi
