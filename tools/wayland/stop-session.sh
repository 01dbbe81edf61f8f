#!/bin/bash
# Stop what start-session.sh started, by PID, newest first, then the helpers that D-Bus activated or the
# compositor spawned (xdg-permission-store, at-spi, kglobalaccel5, Xwayland, swaybg...): D-Bus activation
# re-parents them to init, so they are found as the session user's processes whose environment names this
# session's XDG_RUNTIME_DIR. Waits up to 3 s for each, then SIGKILL.
#
#   stop-session.sh STATE_DIR [--keep]     (--keep leaves STATE_DIR with its logs)
set -u
state=${1:?usage: stop-session.sh STATE_DIR [--keep]}
[ -f "$state/pids" ] || { echo "no $state/pids" >&2; exit 1; }

alive() { [ -e "/proc/$1" ] && ! grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null; }
stop_pid() {
    local pid=$1
    alive "$pid" && [ "$(stat -c %u "/proc/$pid" 2>/dev/null)" = "$uid" ] || return 0
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 60); do alive "$pid" || return 0; sleep 0.05; done
    [ -n "${WL_STOP_VERBOSE:-}" ] && echo "SIGKILL $pid $(tr '\0' ' ' 2>/dev/null < "/proc/$pid/cmdline" | cut -c1-60)" >&2
    kill -KILL "$pid" 2>/dev/null
}

uid=$(stat -c %u "$state/run" 2>/dev/null || echo -1)
mapfile -t recorded < <(awk '{print $2}' "$state/pids" | tac)
session_pids() { # the user's processes started within this session (they carry its XDG_RUNTIME_DIR)
    local d
    for d in /proc/[0-9]*; do
        [ "$(stat -c %u "$d" 2>/dev/null)" = "$uid" ] || continue
        tr '\0' '\n' 2>/dev/null < "$d/environ" | grep -qx "XDG_RUNTIME_DIR=$state/run" && echo "${d#/proc/}"
    done
}
mapfile -t helpers < <(session_pids)
for pid in "${recorded[@]}"; do stop_pid "$pid"; done
for pid in "${helpers[@]}"; do stop_pid "$pid"; done

# xdg-document-portal's FUSE mount, if it managed one
mountpoint -q "$state/run/doc" 2>/dev/null && fusermount3 -u "$state/run/doc" 2>/dev/null
[ "${2:-}" = --keep ] || rm -rf "$state"
exit 0
