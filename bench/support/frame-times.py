#!/usr/bin/env python3
# usage: frame-times.py WINDOW OUT       (watch; ends on SIGTERM)
#        frame-times.py --report OUT DRAGS
# Watch: the times (wall clock, ms) at which the X server saw WINDOW's content change, one a line in
# OUT, through the X Damage extension: what reached the screen, whoever drew it (XPutImage of a
# raster window, a GLX swap), so both editors of the drag benchmark are timed alike.
# Report: the changes of OUT closer than 4 ms together are one frame (a frame presented in a few
# rectangles); the intervals between frames inside each drag of DRAGS ("START END" lines, ms) give
# the frame interval's median, p99 and maximum while dragging.
import ctypes
import ctypes.util
import select
import signal
import sys
import time


def watch(window, out):
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    damage = ctypes.CDLL(ctypes.util.find_library("Xdamage"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                             ctypes.POINTER(ctypes.c_int)]
    damage.XDamageCreate.restype = ctypes.c_ulong
    damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
    damage.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("frame-times: no X display")
    event_base, error_base = ctypes.c_int(), ctypes.c_int()
    if not damage.XDamageQueryExtension(display, ctypes.byref(event_base), ctypes.byref(error_base)):
        sys.exit("frame-times: the X server has no Damage extension")
    report_non_empty = 3
    handle = damage.XDamageCreate(display, window, report_non_empty)
    x11.XFlush(display)
    event = ctypes.create_string_buffer(24 * ctypes.sizeof(ctypes.c_long))
    stop = []
    signal.signal(signal.SIGTERM, lambda *_: stop.append(1))
    with open(out, "w") as sink:
        fd = x11.XConnectionNumber(display)
        while not stop:
            try:
                select.select([fd], [], [], 0.1)
            except InterruptedError:
                continue
            while x11.XPending(display):
                x11.XNextEvent(display, event)
                if ctypes.c_int.from_buffer(event).value == event_base.value:
                    sink.write("%.3f\n" % (time.time() * 1000))
                    # Empty the damage so the next change reports again.
                    damage.XDamageSubtract(display, handle, 0, 0)
            sink.flush()


def report(out, drags):
    changes = [float(line) for line in open(out) if line.strip()]
    frames = []
    for at in changes:
        if not frames or at - frames[-1][-1] >= 4:
            frames.append([at])
        else:
            frames[-1].append(at)
    starts = [group[0] for group in frames]
    intervals = []
    for line in open(drags):
        begin, end = (float(v) for v in line.split())
        inside = [at for at in starts if begin <= at <= end]
        intervals += [b - a for a, b in zip(inside, inside[1:])]
    if not intervals:
        print("no frames while dragging")
        return 1
    intervals.sort()
    pick = lambda q: intervals[min(len(intervals) - 1, int(q * len(intervals)))]
    print("frame interval while dragging: median %.1f ms, p99 %.1f ms, max %.1f ms (%d intervals)"
          % (pick(0.5), pick(0.99), intervals[-1], len(intervals)))
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "--report":
        sys.exit(report(sys.argv[2], sys.argv[3]))
    watch(int(sys.argv[1], 0), sys.argv[2])
