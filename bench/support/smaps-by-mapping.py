#!/usr/bin/env python3
"""usage: bench/support/smaps-by-mapping.py PID [TOP]

Where a running process's memory goes: /proc/PID/smaps summed by mapping (one line per file,
the heap, the System V segments and the anonymous memory), with its resident size and its
proportional share (PSS), largest first, then the same summed by kind (libraries, Qt plug-ins,
fonts, ICU data, OpenSSL, GL drivers, the capture segment, ...). Figures in KiB.
"""
import collections
import os
import re
import sys

KINDS = [
    ("capture segment (SysV shm)", re.compile(r"^/SYSV")),
    ("heap", re.compile(r"^\[heap\]$")),
    ("anonymous (threads' stacks, malloc arenas, Qt caches)", re.compile(r"^$")),
    ("stack and kernel", re.compile(r"^\[")),
    ("fonts and their caches", re.compile(r"(\.(ttf|otf|ttc|pcf|pcf\.gz)|fontconfig/.*cache.*)$")),
    ("ICU", re.compile(r"/libicu")),
    ("OpenSSL", re.compile(r"/lib(ssl|crypto)\.so")),
    ("GL drivers and LLVM", re.compile(r"/(dri/|libLLVM|libGL|libEGL|libgbm|libglapi|libGLX|libGLdispatch|libdrm|libvulkan)")),
    ("GStreamer and multimedia", re.compile(r"(gstreamer|libgst|Multimedia|libpulse|libasound|multimedia)")),
    ("Qt plug-ins", re.compile(r"/qt6/plugins/")),
    ("Qt libraries", re.compile(r"/libQt[56]")),
    ("Tavrilen's libraries", re.compile(r"/(libtavrilen|libvelmora|tavrilen$)")),
    ("other libraries", re.compile(r"\.so(\.[0-9.]+)?$")),
    ("other files", re.compile(r"^/")),
]


def kind_of(name):
    for kind, pattern in KINDS:
        if pattern.search(name):
            return kind
    return "other"


def main():
    pid = sys.argv[1]
    top = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    rss = collections.Counter()
    pss = collections.Counter()
    name = ""
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            head = line.split()
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                name = " ".join(head[5:]) if len(head) > 5 else ""
                # A System V segment's name carries its key: one line for all of them.
                if name.startswith("/SYSV"):
                    name = "/SYSV (shared memory segment)"
            elif head and head[0] == "Rss:":
                rss[name] += int(head[1])
            elif head and head[0] == "Pss:":
                pss[name] += int(head[1])
    print(f"{'RSS KiB':>9} {'PSS KiB':>9}  mapping")
    for mapping, size in rss.most_common(top):
        print(f"{size:9d} {pss[mapping]:9d}  {mapping or '[anonymous]'}")
    by_kind_rss = collections.Counter()
    by_kind_pss = collections.Counter()
    for mapping, size in rss.items():
        by_kind_rss[kind_of(mapping)] += size
        by_kind_pss[kind_of(mapping)] += pss[mapping]
    print()
    print(f"{'RSS KiB':>9} {'PSS KiB':>9}  kind")
    for kind, size in by_kind_rss.most_common():
        print(f"{size:9d} {by_kind_pss[kind]:9d}  {kind}")
    print(f"{sum(rss.values()):9d} {sum(pss.values()):9d}  total; "
          f"{sum(1 for m in rss if re.search(r'[.]so', m))} libraries mapped")


if __name__ == "__main__":
    main()
