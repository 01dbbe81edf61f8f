#!/usr/bin/env python3
# usage: check-screenshots.py WIDTH HEIGHT COUNT FILE...
# The captures the start-up benchmark timed are whole PNG pictures of the screen: COUNT files, each
# with PNG's signature, a WIDTH x HEIGHT header, image data that inflates to exactly the rows the
# header asks for, every chunk's CRC right, and the end chunk last. Says what is wrong otherwise.
import struct
import sys
import zlib

CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def check(path, width, height):
    data = open(path, "rb").read()
    if not data.startswith(b"\x89PNG\r\n\x1a\n"):
        return "not a PNG"
    at, header, idat, ended = 8, None, [], False
    while at < len(data):
        if at + 8 > len(data):
            return "cut short"
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if len(body) != length or at + 12 + length > len(data):
            return "cut short"
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            return "bad CRC in %s" % kind.decode("latin-1")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            ended = at + 12 + length == len(data)
            break
        at += 12 + length
    if not header or not ended:
        return "no header or no end"
    w, h, depth, colour = header[:4]
    if (w, h) != (width, height):
        return "%d x %d, not the screen's %d x %d" % (w, h, width, height)
    row = 1 + (w * CHANNELS.get(colour, 0) * depth + 7) // 8
    try:
        pixels = zlib.decompress(b"".join(idat))
    except zlib.error as error:
        return "image data does not inflate: %s" % error
    if len(pixels) != row * h:
        return "image data holds %d bytes, not %d" % (len(pixels), row * h)
    return None


width, height, count = (int(v) for v in sys.argv[1:4])
files = sys.argv[4:]
if len(files) != count:
    sys.exit("startup: %d captures saved, not %d" % (len(files), count))
for path in files:
    wrong = check(path, width, height)
    if wrong:
        sys.exit("startup: capture %s is wrong: %s" % (path, wrong))
print("startup: the %d captures are whole %d x %d PNG pictures" % (count, width, height))
