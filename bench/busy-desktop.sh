#!/usr/bin/env bash
# usage: bench/busy-desktop.sh [--moving]
# Fills the current X display (a headless desktop) with what a working desktop shows, so that
# captures and encoders meet real pixels: a photographic wallpaper, terminals showing source
# code, a picture viewer, a clock, a calculator. With --moving the screen keeps changing as a
# working one does: one terminal scrolls source code at 30 lines a second (paced by the clock,
# so every recording of it meets the same motion) and the clock shows its seconds hand. Everything is placed in proportion to the
# screen, so a 4K screen shows as much as a 1080p one, drawn at twice the size. Returns once
# every window is mapped, and fails (status 1, the reason on stderr) when a program it needs is
# missing or a window did not come: a benchmark must not measure another screen than this one.
# The windows end with the display.
# Needs tools/deps --bench (xterm, x11-apps, imagemagick).
# The committed fixture bench/fixtures/busy-desktop-1920x1080.png was made with it:
#   tools/headless-desktop sh -c 'bench/busy-desktop.sh && import -window root bench/fixtures/busy-desktop-1920x1080.png'
set -eu
moving=
[ "${1:-}" = --moving ] && moving=1
for program in xdpyinfo xwininfo convert display xterm xclock xcalc; do
  if ! command -v "$program" >/dev/null; then
    echo "busy-desktop.sh: $program is missing (tools/deps --bench)" >&2
    exit 1
  fi
done
root=$(cd "$(dirname "$0")/.." && pwd)
size=$(xdpyinfo | awk '/dimensions:/ {print $2}')
width=${size%x*}
height=${size#*x}
scale=$(( width / 1920 ))
[ "$scale" -ge 1 ] || scale=1
work=$(mktemp -d /tmp/tavrilen-busy.XXXXXX)
# The windows outlive this script: they must not hold its output open (the script's own
# complaints go to the stderr kept as 3, which the windows do not get).
exec 3>&2 >/dev/null 2>&1

# A wallpaper like a photograph: smooth fractal noise with fine grain, fixed by its seed.
convert -seed 7 -size "$(( width / 4 ))x$(( height / 4 ))" plasma:fractal -blur 0x2 -modulate 100,60 \
  -resize "${width}x${height}!" -seed 11 -attenuate 0.12 +noise Gaussian "$work/wallpaper.png"
# display keeps running while it owns the root background.
display -window root "$work/wallpaper.png" 3>&- &

windows=0
# xterm -geometry is in characters; the font grows with the screen.
term() { # COLUMNS ROWS X Y FILE
  xterm -fa 'DejaVu Sans Mono' -fs $(( 9 * scale )) -bg '#1e1e1e' -fg '#d4d4d4' \
    -geometry "$1x$2+$(( $3 * scale ))+$(( $4 * scale ))" -hold -e cat "$5" 3>&- &
  windows=$(( windows + 1 ))
}
term 110 58 10 10 "$root/src/capture/TRScreenMaker.cpp"
term 100 40 720 60 "$root/src/image/TRPngEncoder.cpp"
if [ -n "$moving" ]; then
  # A line every 1/30 s; read's timeout on a descriptor nothing writes to is the pause (no
  # process per line). The text is every source of the capture and image folders, over and over.
  cat "$root"/src/capture/*.cpp "$root"/src/image/*.cpp > "$work/scroll.txt"
  cp "$root/bench/busy-scroll.sh" "$work/scroll.sh"
  xterm -fa 'DejaVu Sans Mono' -fs $(( 9 * scale )) -bg '#1e1e1e' -fg '#d4d4d4' \
    -geometry "90x30+$(( 980 * scale ))+$(( 520 * scale ))" -e bash "$work/scroll.sh" "$work/scroll.txt" 3>&- &
  windows=$(( windows + 1 ))
else
  term 90 30 980 520 "$root/src/image/TRFileManager.cpp"
fi
xterm -fa 'DejaVu Sans Mono' -fs $(( 10 * scale )) -bg '#fdf6e3' -fg '#333333' -geometry "70x22+$(( 1180 * scale ))+$(( 40 * scale ))" \
  -hold -e ls -l "$root/src/image" "$root/src/capture" 3>&- &
windows=$(( windows + 1 ))
# A picture viewer with a photograph-like image and a drawing, above the terminals.
sleep 1
display -geometry "+$(( 430 * scale ))+$(( 430 * scale ))" -resize "$(( 100 * scale ))%" wizard: 3>&- &
display -geometry "+$(( 1500 * scale ))+$(( 600 * scale ))" -resize "$(( 60 * scale ))%" logo: 3>&- &
windows=$(( windows + 2 ))
xclock -name busyclock -analog ${moving:+-update 1} -geometry "$(( 180 * scale ))x$(( 180 * scale ))+$(( 1700 * scale ))+$(( 860 * scale ))" 3>&- &
xcalc -geometry "$(( 230 * scale ))x$(( 300 * scale ))+$(( 60 * scale ))+$(( 720 * scale ))" 3>&- &
windows=$(( windows + 2 ))

# Wait until every window is on the screen and drawn.
mapped=0
# A minute at most: on a loaded machine the terminals take their time.
for _ in $(seq 3000); do
  mapped=$(xwininfo -root -tree | grep -cE '"(xterm|ImageMagick|busyclock|Calculator)' || true)
  [ "$mapped" -ge "$windows" ] && break
  sleep 0.02
done
if [ "$mapped" -lt "$windows" ]; then
  echo "busy-desktop.sh: only $mapped of the $windows windows came up on $DISPLAY" >&3
  rm -rf "$work"
  exit 1
fi
sleep 1
# display has read the wallpaper by now; the scrolling terminal keeps its text open.
[ -n "$moving" ] && rm -f "$work/wallpaper.png" || rm -rf "$work"
