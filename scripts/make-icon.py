#!/usr/bin/env python3
"""Writes ui/quillpack.ico: one 32x32 image with 256 colours, whose image block
is 2,216 bytes, the size of the block an installer may replace in its uninstaller."""
import struct, sys

W = H = 32
palette = [(0, 0, 0)] * 256
palette[1] = (0x20, 0x40, 0x90)   # box blue
palette[2] = (0xF0, 0xE0, 0xA0)   # paper
palette[3] = (0x60, 0x30, 0x10)   # quill shaft
palette[4] = (0xFF, 0xFF, 0xFF)   # feather

def pixel(x, y):
    """Colour index of (x, y), y = 0 at the top: a parcel with a quill across it."""
    if abs((x - 4) - (31 - y) * 0.9) < 1.2 and 4 <= x <= 28:
        return 3
    if abs((x - 8) - (31 - y) * 0.9) < 3.5 and 14 <= x <= 30 and y <= 16:
        return 4
    if 6 <= x <= 25 and 12 <= y <= 29:
        return 2 if (x in (6, 25) or y in (12, 29) or x == 15 or y == 20) else 1
    return 0

def transparent(x, y):
    return pixel(x, y) == 0

header = struct.pack("<IiiHHIIiiII", 40, W, 2 * H, 1, 8, 0, 0, 0, 0, 0, 0)
colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
xor = bytes(pixel(x, y) for y in reversed(range(H)) for x in range(W))
and_rows = []
for y in reversed(range(H)):
    bits = 0
    for x in range(W):
        bits = (bits << 1) | (1 if transparent(x, y) else 0)
    and_rows.append(struct.pack(">I", bits))
image = header + colours + xor + b"".join(and_rows)
assert len(image) == 2216, len(image)
directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", W, H, 0, 0, 1, 8, len(image), 22)
out = sys.argv[1] if len(sys.argv) > 1 else "ui/quillpack.ico"
open(out, "wb").write(directory + image)
