"""A small PNG reader (8-bit RGB or RGBA, as Chromium's screenshots are): rows of pixels."""

import struct
import zlib


def read_png(data):
    """(width, height, rows) with each row a bytes of RGB triples."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "only 8-bit RGB or RGBA"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        previous = line
        if channels == 4:
            rgb = bytearray()
            for x in range(width):
                rgb += line[x * 4:x * 4 + 3]
            rows.append(bytes(rgb))
        else:
            rows.append(bytes(line))
    return width, height, rows


def colour_count(rows, step=2):
    """Distinct colours among every `step`-th pixel of every `step`-th row."""
    seen = set()
    for row in rows[::step]:
        for x in range(0, len(row) // 3, step):
            seen.add(row[x * 3:x * 3 + 3])
    return len(seen)


def mean_colour(rows, x0, y0, x1, y1):
    """The mean (r, g, b) of a rectangle."""
    total, n = [0, 0, 0], 0
    for row in rows[y0:y1]:
        for x in range(x0, x1):
            for c in range(3):
                total[c] += row[x * 3 + c]
            n += 1
    return tuple(t / max(n, 1) for t in total)
