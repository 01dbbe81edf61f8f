#!/usr/bin/python3
"""What a person's answers to the desktop's own questions would have stored, for the tests of the
wayland label (the desktop's dialogs need a person at the screen).

    wayland_seed.py window-cast CAPTION
        KWin only: the choice of the window of that caption for a screen cast, kept under a fresh
        restore token, as the desktop keeps it after the user chose the window and allowed it to be
        remembered; prints the token (a program passes it with its next SelectSources).

    wayland_seed.py monitor-cast
        GNOME only: the choice of the session's monitor for a screen cast, kept under a fresh restore
        token, as the desktop keeps it after the user chose the monitor in its chooser and allowed it to
        be remembered; prints the token.

Run as the session's user with its environment (Debian's /usr/bin/python3: it needs gi).
"""
import os
import struct
import sys
import tempfile
import time
import uuid

from gi.repository import Gio, GLib


def kwin_window_uuid(bus, caption, timeout=10.0):
    """The id KWin gives the window with this caption: a KWin script prints it into KWin's log."""
    marker = f"TRWIN{os.getpid()}"
    script = tempfile.NamedTemporaryFile("w", suffix=".js", delete=False)
    script.write("var cs = workspace.clientList();\n"
                 f"for (var i = 0; i < cs.length; i++) print('{marker} ' + cs[i].internalId + ' ' + cs[i].caption);\n")
    script.close()
    os.chmod(script.name, 0o644)

    def call(method, args):
        return bus.call_sync("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", method, args, None,
                             Gio.DBusCallFlags.NONE, -1, None)

    call("loadScript", GLib.Variant("(ss)", (script.name, marker)))
    call("start", None)
    log = os.path.join(os.environ["WL_STATE"], "log", "kwin.log")
    deadline = time.monotonic() + timeout
    try:
        while time.monotonic() < deadline:
            with open(log, errors="replace") as f:
                for line in f:
                    if marker in line and line.rstrip().endswith(" " + caption):
                        return line.split(marker, 1)[1].split()[0]
            time.sleep(0.05)
    finally:
        call("unloadScript", GLib.Variant("(s)", (marker,)))
        os.unlink(script.name)
    raise RuntimeError(f"KWin named no window {caption!r}")


def qstring(text):
    raw = text.encode("utf-16-be")
    return struct.pack(">I", len(raw)) + raw


def window_cast(caption):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    window = kwin_window_uuid(bus, caption)
    # xdg-desktop-portal-kde keeps ("KDE", 1, <bytes>), the bytes a QDataStream-written QVariantMap
    # {"windows": QStringList[id]}.
    strings = struct.pack(">IBI", 11, 0, 1) + qstring(window)  # QVariant(QStringList)
    payload = struct.pack(">I", 1) + qstring("windows") + strings
    data = GLib.Variant("(suv)", ("KDE", 1, GLib.Variant("ay", payload)))
    token = str(uuid.uuid4())
    store = ("org.freedesktop.impl.portal.PermissionStore", "/org/freedesktop/impl/portal/PermissionStore",
             "org.freedesktop.impl.portal.PermissionStore")
    bus.call_sync(*store, "SetPermission", GLib.Variant("(sbssas)", ("screencast", True, token, "", ["yes"])),
                  None, Gio.DBusCallFlags.NONE, -1, None)
    bus.call_sync(*store, "SetValue", GLib.Variant("(sbsv)", ("screencast", True, token, data)),
                  None, Gio.DBusCallFlags.NONE, -1, None)
    print(token)


def keep_choice(bus, data):
    """Stores the back-end's restore data under a fresh token, for programs outside a sandbox."""
    token = str(uuid.uuid4())
    store = ("org.freedesktop.impl.portal.PermissionStore", "/org/freedesktop/impl/portal/PermissionStore",
             "org.freedesktop.impl.portal.PermissionStore")
    bus.call_sync(*store, "SetPermission", GLib.Variant("(sbssas)", ("screencast", True, token, "", ["yes"])),
                  None, Gio.DBusCallFlags.NONE, -1, None)
    bus.call_sync(*store, "SetValue", GLib.Variant("(sbsv)", ("screencast", True, token, data)),
                  None, Gio.DBusCallFlags.NONE, -1, None)
    return token


def monitor_cast():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    state = bus.call_sync("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                          "org.gnome.Mutter.DisplayConfig", "GetCurrentState", None, None,
                          Gio.DBusCallFlags.NONE, -1, None)
    _serial, monitors, _logical, _properties = state.unpack()
    _connector, vendor, product, serial = monitors[0][0]
    # xdg-desktop-portal-gnome keeps ("GNOME", 1, <(created, last used, [(stream id, source type, <data>)])>),
    # a monitor's data being its "vendor:product:serial".
    now = GLib.get_real_time()
    streams = [(0, 1, GLib.Variant("s", f"{vendor}:{product}:{serial}"))]
    data = GLib.Variant("(suv)", ("GNOME", 1, GLib.Variant("(xxa(uuv))", (now, now, streams))))
    print(keep_choice(bus, data))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "window-cast":
        window_cast(sys.argv[2])
    elif len(sys.argv) == 2 and sys.argv[1] == "monitor-cast":
        monitor_cast()
    else:
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(2)
