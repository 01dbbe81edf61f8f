#!/bin/bash
# Start a headless Wayland session with xdg-desktop-portal and PipeWire, as a non-root user.
#
#   start-session.sh kwin|gnome STATE_DIR
#
# The `wayland` tests start one session of each at their set-up (tests/CMakeLists.txt): gnome-shell
# for the Screenshot and ScreenCast portals, KWin for GlobalShortcuts and window casts.
#
# Run as root. Makes the user $WL_USER (default trwl) if it is missing, a state directory (default: a new
# /tmp/wlsession.XXXXXX) holding the user's HOME, XDG_RUNTIME_DIR (mode 700), logs and configs, then starts,
# each as that user and each recorded by PID in STATE/pids: a private D-Bus session bus, pipewire,
# wireplumber, the compositor (with XWayland), the portal back-end(s) and the xdg-desktop-portal front-end.
# Prints the environment a test needs (also written to STATE/env, in `export` form) and exits; the session
# keeps running until `stop-session.sh STATE_DIR`.
#
# Environment knobs: WL_USER, WL_WIDTH/WL_HEIGHT (default 1280x720), WL_TIMEOUT (seconds per step, 20).
set -euo pipefail

compositor=${1:?usage: start-session.sh kwin|gnome STATE_DIR}
here=$(cd "$(dirname "$0")" && pwd)
user=${WL_USER:-trwl}
width=${WL_WIDTH:-1280}
height=${WL_HEIGHT:-720}
step_timeout=${WL_TIMEOUT:-20}

[ "$(id -u)" = 0 ] || { echo "run as root (it drops to $user)" >&2; exit 2; }
id "$user" >/dev/null 2>&1 || useradd -m -s /bin/bash "$user"
uid=$(id -u "$user"); gid=$(id -g "$user")

state=${2:-$(mktemp -d /tmp/wlsession.XXXXXX)}
# XWayland makes its socket in /tmp/.X11-unix as the session's user: the folder must be the usual
# sticky, world-writable one (a first X server run as root may have made it otherwise).
mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
# home/Pictures: xdg-desktop-portal-kde saves its screenshot there and answers 1 (cancelled) without it
mkdir -p "$state"/{run,home/Pictures,log,portals,cfg}
chmod 755 "$state"; chmod 700 "$state/run"
chown -R "$uid:$gid" "$state"
: > "$state/pids"
run=$state/run
start_ns=$(date +%s%N)
ms() { echo $(( ($(date +%s%N) - start_ns) / 1000000 )); }

# Environment every process of the session gets (no variable of the caller leaks in).
base_env=(HOME="$state/home" USER="$user" LOGNAME="$user" PATH=/usr/local/bin:/usr/bin:/bin
          XDG_RUNTIME_DIR="$run" XDG_CONFIG_HOME="$state/cfg" LANG=C.UTF-8
          DBUS_SESSION_BUS_ADDRESS="unix:path=$run/bus" XDG_SESSION_TYPE=wayland)
extra_env=()

# as_user NAME CMD... : start CMD in the background as the user, log to STATE/log/NAME.log, record the PID.
as_user() {
    local name=$1; shift
    setpriv --reuid="$uid" --regid="$gid" --init-groups \
        env -i "${base_env[@]}" "${extra_env[@]}" "$@" >"$state/log/$name.log" 2>&1 </dev/null &
    echo "$name $!" >> "$state/pids"
    echo "$!"
}
user_cmd() { setpriv --reuid="$uid" --regid="$gid" --init-groups env -i "${base_env[@]}" "${extra_env[@]}" "$@"; }
wait_for() { # wait_for WHAT TEST-COMMAND...
    local what=$1; shift
    local deadline=$(( $(date +%s) + step_timeout ))
    until "$@" >/dev/null 2>&1; do
        if [ "$(date +%s)" -ge "$deadline" ]; then
            echo "timed out waiting for $what; logs in $state/log" >&2; exit 1
        fi
        sleep 0.05
    done
    echo "  $what ready at $(ms) ms" >&2
}
bus_has() { user_cmd dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
                org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q 'boolean true'; }

as_user dbus dbus-daemon --session --nofork --nopidfile --address="unix:path=$run/bus" >/dev/null
wait_for "D-Bus" test -S "$run/bus"
as_user pipewire pipewire >/dev/null
wait_for "PipeWire" test -S "$run/pipewire-0"
as_user wireplumber wireplumber >/dev/null

case "$compositor" in
kwin)
    desktop=KDE
    extra_env=(XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5 QT_QPA_PLATFORM=wayland
               LIBGL_ALWAYS_SOFTWARE=1 KWIN_COMPOSE=${WL_KWIN_COMPOSE:-O2})
    # /usr/bin/kwin_wayland carries the file capability cap_sys_resource; where the bounding set lacks it
    # (containers, this sandbox) exec fails with "Operation not permitted": run a copy, which has none.
    mkdir -p "$state/bin"; cp /usr/bin/kwin_wayland "$state/bin/kwin_wayland"
    as_user kwin ${WL_KWIN_NO_PERMISSION_CHECKS:+KWIN_WAYLAND_NO_PERMISSION_CHECKS=1} QT_LOGGING_RULES="kwin_effect_screenshot*.debug=true;kwin_screencast*.debug=true" "$state/bin/kwin_wayland" --virtual --no-lockscreen --xwayland \
        --width "$width" --height "$height" --socket wayland-tr >/dev/null
    wait_for "kwin_wayland" test -S "$run/wayland-tr"
    wait_for "KWin on D-Bus" bus_has org.kde.KWin
    kwin_pid=$(awk '/^kwin /{print $2}' "$state/pids")
    xwayland_display() { ps -o args= --ppid "$kwin_pid" | sed -n 's/^[^ ]*Xwayland \(:[0-9]*\) .*/\1/p' | grep .; }
    wait_for "Xwayland" xwayland_display
    extra_env+=(WAYLAND_DISPLAY=wayland-tr DISPLAY="$(xwayland_display)")
    cp /usr/share/xdg-desktop-portal/portals/kde.portal "$state/portals/"
    as_user portal-kde QT_LOGGING_RULES="xdp-kde*.debug=true" /usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde >/dev/null
    wait_for "xdg-desktop-portal-kde" bus_has org.freedesktop.impl.portal.desktop.kde
    ;;
gnome)
    # The portal's Screenshot calls org.gnome.Shell.Screenshot, which only gnome-shell has.
    desktop=GNOME
    binary=gnome-shell
    # The shell's own settings from a file of the session: no screen lock (its warning that the lock
    # needs GDM would show over the pictures the tests take) and no banners over full-screen windows.
    mkdir -p "$state/cfg/glib-2.0/settings"
    printf '[org/gnome/desktop/screensaver]\nlock-enabled=false\n\n[org/gnome/desktop/notifications]\nshow-banners=false\n' \
        > "$state/cfg/glib-2.0/settings/keyfile"
    chown -R "$uid:$gid" "$state/cfg"
    extra_env=(XDG_CURRENT_DESKTOP=GNOME GDK_BACKEND=wayland GSETTINGS_BACKEND=keyfile)
    if [ "$compositor" = gnome ]; then
        # gnome-shell sees /run/systemd/seats and connects to logind on the system bus; without one (no
        # systemd running, as here) its start-up throws. A private bus under that name is enough.
        as_user system-bus dbus-daemon --session --nofork --nopidfile --address="unix:path=$run/system_bus" >/dev/null
        wait_for "the stand-in system bus" test -S "$run/system_bus"
        extra_env+=(DBUS_SYSTEM_BUS_ADDRESS="unix:path=$run/system_bus")
    fi
    as_user "$compositor" "$binary" --headless --wayland --wayland-display=wayland-tr \
        --virtual-monitor "${width}x${height}" >/dev/null
    wait_for "$binary" test -S "$run/wayland-tr"
    wait_for "Xwayland" grep -q "Using public X11 display" "$state/log/$compositor.log"
    x_display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$state/log/$compositor.log" | head -1)
    xauth=$(ls "$run"/.mutter-Xwaylandauth.* 2>/dev/null | head -1)
    extra_env+=(WAYLAND_DISPLAY=wayland-tr DISPLAY="$x_display" XAUTHORITY="$xauth")
    wait_for "Mutter's ScreenCast on D-Bus" bus_has org.gnome.Mutter.ScreenCast
    if [ "$compositor" = gnome ]; then
        wait_for "gnome-shell's Screenshot on D-Bus" bus_has org.gnome.Shell.Screenshot
        # the shell starts in the Activities overview, where windows are shown scaled down: wait for it to
        # open (it does so a moment after start-up), then leave it
        overview_on() { user_cmd gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell \
            -m org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive | grep -q true; }
        wait_for "the start-up overview" overview_on
        overview_off() { user_cmd gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell \
            -m org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive "<false>" >/dev/null 2>&1 &&
            user_cmd gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell \
            -m org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive | grep -q false; }
        wait_for "the overview closed" overview_off
    fi
    cp /usr/share/xdg-desktop-portal/portals/{gnome,gtk}.portal "$state/portals/"
    as_user portal-gnome /usr/libexec/xdg-desktop-portal-gnome --verbose >/dev/null
    wait_for "xdg-desktop-portal-gnome" bus_has org.freedesktop.impl.portal.desktop.gnome
    as_user portal-gtk /usr/libexec/xdg-desktop-portal-gtk >/dev/null
    wait_for "xdg-desktop-portal-gtk" bus_has org.freedesktop.impl.portal.desktop.gtk
    ;;
*) echo "unknown compositor $compositor" >&2; exit 2 ;;
esac

# D-Bus-activated helpers (xdg-permission-store, xdg-document-portal) get the session's variables.
user_cmd dbus-update-activation-environment "${extra_env[@]}" >/dev/null 2>&1 || true
extra_env+=(XDG_DESKTOP_PORTAL_DIR="$state/portals")
as_user portal /usr/libexec/xdg-desktop-portal --replace --verbose >/dev/null
wait_for "xdg-desktop-portal" bus_has org.freedesktop.portal.Desktop

{
    echo "export WL_STATE=$state"
    echo "export WL_USER=$user"
    echo "export WL_UID=$uid"
    echo "export WL_COMPOSITOR=$compositor"
    for kv in "${base_env[@]}" "${extra_env[@]}"; do
        case "$kv" in PATH=*|LANG=*) continue ;; esac
        echo "export ${kv%%=*}=$(printf %q "${kv#*=}")"
    done
} > "$state/env"
chown "$uid:$gid" "$state/env"
echo "  session up in $(ms) ms ($desktop); stop with: $here/stop-session.sh $state" >&2
cat "$state/env"
