#!/usr/bin/env python3
"""Writes a small TrueType font: one family with a .notdef glyph and a square
for the letter A, enough for the system to register it under its name.

    scripts/make-font.py OUTPUT.ttf "Family Name"

The example products carry fonts made this way (examples/toolkit/fonts/)."""
import struct, sys


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def glyphs():
    """The glyph table and the offsets of the empty .notdef and the square."""
    square = struct.pack(">hhhhh", 1, 100, 0, 500, 700)           # one contour and its box
    square += struct.pack(">HH", 3, 0)                              # last point, no instructions
    square += bytes([0x01] * 4)                                     # four points on the curve
    square += struct.pack(">4h", 100, 0, 400, 0)                    # x deltas
    square += struct.pack(">4h", 0, 700, 0, -700)                   # y deltas
    square += b"\0" * (-len(square) % 4)
    return square, [0, 0, len(square)]


def name_table(family):
    names = {1: family, 2: "Regular", 3: family + " Regular", 4: family,
             6: family.replace(" ", "") + "-Regular"}
    records, strings = b"", b""
    for name_id, text in sorted(names.items()):
        encoded = text.encode("utf-16-be")
        records += struct.pack(">6H", 3, 1, 0x409, name_id, len(encoded), len(strings))
        strings += encoded
    return struct.pack(">3H", 0, len(names), 6 + len(records)) + records + strings


def cmap_table():
    """Format 4 for the Windows Unicode encoding: 'A' is glyph 1."""
    ends, starts, deltas = [0x41, 0xFFFF], [0x41, 0xFFFF], [(1 - 0x41) & 0xFFFF, 1]
    seg_x2 = 2 * len(ends)
    sub = struct.pack(">7H", 4, 16 + 4 * seg_x2, 0, seg_x2, 4, 1, 0)
    sub += struct.pack(">2H", *ends) + b"\0\0" + struct.pack(">2H", *starts)
    sub += struct.pack(">2H", *deltas) + struct.pack(">2H", 0, 0)
    return struct.pack(">2H", 0, 1) + struct.pack(">2HI", 3, 1, 12) + sub


def os2_table():
    table = struct.pack(">hHHHH", 3, 500, 400, 5, 0)               # version, width, weight, class, embedding
    table += struct.pack(">10h", 650, 700, 0, 140, 650, 700, 0, 480, 50, 250)
    table += struct.pack(">h", 0) + bytes(10)                       # family class, panose
    table += struct.pack(">4I", 1, 0, 0, 0) + b"QPK "               # Basic Latin, vendor
    table += struct.pack(">3H", 0x40, 0x41, 0x41)                   # regular, first and last character
    table += struct.pack(">3h2H", 800, -200, 0, 800, 200)
    table += struct.pack(">2I", 1, 0)                               # Latin 1 code page
    table += struct.pack(">2h3H", 500, 700, 0, 0x20, 1)
    return table


def font(family):
    glyf, offsets = glyphs()
    count = len(offsets) - 1
    tables = {
        b"OS/2": os2_table(),
        b"cmap": cmap_table(),
        b"glyf": glyf,
        b"head": struct.pack(">2IIIHH", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0x000B, 1000)
                 + bytes(16) + struct.pack(">4hHHhhh", 0, 0, 500, 700, 0, 8, 2, 0, 0),
        b"hhea": struct.pack(">I3hH3h3h4hhH", 0x10000, 800, -200, 0, 600, 0, 0, 500, 1, 0, 0,
                             0, 0, 0, 0, 0, count),
        b"hmtx": struct.pack(">4H", 600, 0, 600, 100),
        b"loca": struct.pack(">%dH" % len(offsets), *[o // 2 for o in offsets]),
        b"maxp": struct.pack(">I14H", 0x10000, count, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0),
        b"name": name_table(family),
        b"post": struct.pack(">IIhhI4I", 0x30000, 0, -100, 50, 0, 0, 0, 0, 0),
    }
    tags = sorted(tables)
    power = 1
    while power * 2 <= len(tags):
        power *= 2
    out = struct.pack(">IHHHH", 0x10000, len(tags), power * 16, power.bit_length() - 1,
                      len(tags) * 16 - power * 16)
    offset = len(out) + 16 * len(tags)
    body = b""
    for tag in tags:
        data = tables[tag]
        out += tag + struct.pack(">3I", checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    whole = out + body
    head = len(out) + body.index(tables[b"head"])
    adjustment = (0xB1B0AFBA - checksum(whole)) & 0xFFFFFFFF
    return whole[:head + 8] + struct.pack(">I", adjustment) + whole[head + 12:]


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], "wb") as f:
        f.write(font(sys.argv[2]))
