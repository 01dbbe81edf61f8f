#!/usr/bin/python3
"""A full-screen GTK 3 window that changes at every frame the compositor draws, for the Wayland
recording benchmark (bench/recorder_wayland.cpp): bands of colour sliding across the screen over a
fine grid, a ticking counter in large digits, so that a screen cast has a new frame to send every time
and an encoder meets moving edges everywhere. Prints "drawn WIDTHxHEIGHT" once it has drawn at full-screen
size, then stays until killed. Run it as the session's user (Debian's /usr/bin/python3: it needs gi).
"""
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402


def on_draw(widget, cr, state):
    w, h = widget.get_allocated_width(), widget.get_allocated_height()
    frame = state["frame"]
    # eight bands sliding right, two pixels a frame
    band = max(1, w // 8)
    for i in range(-1, 9):
        x = (i * band + frame * 2) % (w + band) - band
        cr.set_source_rgb((i * 37 % 255) / 255, (i * 91 % 255) / 255, (i * 53 % 255) / 255)
        cr.rectangle(x, 0, band, h)
        cr.fill()
    # a fine grid scrolling down, one pixel a frame
    cr.set_source_rgba(0, 0, 0, 0.35)
    cr.set_line_width(1)
    for y in range((frame % 24) - 24, h, 24):
        cr.move_to(0, y + 0.5)
        cr.line_to(w, y + 0.5)
    cr.stroke()
    cr.set_source_rgb(1, 1, 1)
    cr.select_font_face("DejaVu Sans Mono")
    cr.set_font_size(h / 6)
    cr.move_to(w / 10, h / 2)
    cr.show_text(f"{frame:08d}")
    if not state["reported"] and (w, h) == state["target"]:
        state["reported"] = True
        print(f"drawn {w}x{h}", flush=True)
    return False


def main():
    win = Gtk.Window(title="tavrilen-wayland-busy")
    area = Gtk.DrawingArea()
    win.add(area)
    geo = win.get_display().get_monitor(0).get_geometry()
    state = {"reported": False, "frame": 0, "target": (geo.width, geo.height)}
    area.connect("draw", on_draw, state)
    win.connect("destroy", Gtk.main_quit)
    win.set_decorated(False)
    win.fullscreen()
    win.show_all()

    def tick(widget, clock):  # once per frame of the compositor
        state["frame"] += 1
        widget.queue_draw()
        return True

    area.add_tick_callback(tick)
    Gtk.main()


if __name__ == "__main__":
    sys.exit(main())
