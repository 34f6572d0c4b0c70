#!/usr/bin/env python3
"""Checks that a PNG written by the game shows a picture, not a blank or single-colour frame.

Usage: CheckPicture.py FILE.png
Prints the picture's size, its number of distinct colours and the share of its commonest colour; exits 1
when the commonest colour covers more than 90 % of it or it has fewer than 16 colours (a cleared frame, a
frame of one flat panel), 2 when the file is not an 8-bit RGB or RGBA PNG.
"""

import struct
import sys
import zlib
from collections import Counter


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    at, idat, header = 8, b"", None
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError("no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError(f"unsupported PNG (depth {depth}, colour type {colour}, interlace {interlace})")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
            elif kind != 0:
                raise ValueError(f"unknown row filter {kind}")
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    try:
        width, height, channels, rows = read_png(sys.argv[1])
    except (OSError, ValueError, zlib.error) as error:
        print(f"picture: {sys.argv[1]}: {error}")
        return 2
    colours = Counter()
    for row in rows:
        for x in range(0, len(row), channels):
            colours[row[x:x + 3]] += 1
    common = colours.most_common(1)[0][1] / float(width * height)
    print(f"picture: {width}x{height}, {len(colours)} colours, commonest {common * 100:.1f} %")
    if common > 0.9 or len(colours) < 16:
        print("picture: blank (one colour nearly everywhere)")
        return 1
    print("picture: shows a scene")
    return 0


if __name__ == "__main__":
    sys.exit(main())
