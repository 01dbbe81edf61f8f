#!/usr/bin/env bash
# usage: bench/busy-scroll.sh FILE (run by bench/busy-desktop.sh --moving in a terminal)
# Prints FILE a line every 1/30 s, over and over, keeping to the clock: a late line is followed
# at once by the next, so the text scrolls at the same pace however busy the machine is.
exec 4<> <(:)
start=${EPOCHREALTIME/./}
n=0
while :; do
  while IFS= read -r line; do
    printf '%s\n' "$line"
    n=$(( n + 1 ))
    wait_us=$(( start + n * 33333 - ${EPOCHREALTIME/./} ))
    [ "$wait_us" -gt 0 ] && read -r -t "0.$(printf '%06d' "$wait_us")" -u 4
  done < "$1"
done
