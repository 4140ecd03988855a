#!/usr/bin/env python3
"""Draws the tool's icons: a blue card with three slider tracks and their knobs.

Writes, beside this script:
  VYRedittool.ico  the application icon: one image, 39 x 48, 32 bits with alpha
  form.ico         the window's icon: one image, 32 x 32, 32 bits with alpha

The pictures are drawn from shapes with 8 x 8 samples per pixel, so the edges
are smooth. Only the standard library is used; the output is the same on every
run. Run it again after changing the drawing and commit the .ico files.
"""
import math
import os
import struct

SAMPLES = 8


def round_rect(px, py, x0, y0, x1, y1, r):
    """Signed distance to a rounded rectangle (negative inside)."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


BORDER = (16, 44, 86)
TOP = (58, 130, 205)
BOTTOM = (22, 66, 128)
TRACK = (214, 228, 246)
TRACK_SHADE = (12, 34, 70)
KNOB = (247, 172, 52)
KNOB_LIGHT = (255, 214, 140)
KNOB_EDGE = (120, 72, 8)


def sample(px, py, w, h):
    """Colour (r, g, b) at a point of the picture, or None where it is transparent."""
    m = max(1.0, w / 32)  # margins grow a little with the picture
    body = round_rect(px, py, 0.5, 0.5, w - 0.5, h - 0.5, 6 * m)
    if body > 0:
        return None
    if body > -1.1 * m:
        return BORDER
    c = mix(TOP, BOTTOM, py / h)
    # A soft sheen over the upper part of the card.
    if py < h * 0.42:
        c = mix(c, (255, 255, 255), 0.10)
    left, right = 6.0 * m, w - 6.0 * m
    rows = [h * 0.27, h * 0.5, h * 0.73]
    knobs = [0.68, 0.30, 0.55]
    knob_r = min(w, h) * 0.115
    for y, k in zip(rows, knobs):
        kx = left + (right - left) * k
        # The track, with a dark line under it so that it looks set in.
        if round_rect(px, py, left, y - 1.6 * m, right, y + 1.6 * m, 1.6 * m) <= 0:
            c = TRACK_SHADE if py > y + 0.6 * m else TRACK
        d = circle(px, py, kx, y, knob_r)
        if d <= 0:
            if d > -1.0 * m:
                c = KNOB_EDGE
            else:
                # Lit from the upper left.
                t = max(0.0, min(1.0, 0.5 - ((px - kx) + (py - y)) / (2.5 * knob_r)))
                c = mix(KNOB, KNOB_LIGHT, t)
    return c


def render(w, h):
    """Rows of (r, g, b, a), top row first, alpha not premultiplied."""
    rows = []
    n = SAMPLES * SAMPLES
    for y in range(h):
        row = []
        for x in range(w):
            acc = [0.0, 0.0, 0.0]
            covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = sample(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES, w, h)
                    if c is None:
                        continue
                    covered += 1
                    for i in range(3):
                        acc[i] += c[i]
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                r, g, b = (round(acc[i] / covered) for i in range(3))
                row.append((r, g, b, round(255 * covered / n)))
        rows.append(row)
    return rows


def ico(rows):
    """An .ico file with one 32-bit image (BGRA, bottom-up, with its AND mask)."""
    h, w = len(rows), len(rows[0])
    xor = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
    mask_stride = (w + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(image), 6 + 16)
    return icondir + entry + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, (w, h) in (("VYRedittool.ico", (39, 48)), ("form.ico", (32, 32))):
        with open(os.path.join(here, name), "wb") as f:
            f.write(ico(render(w, h)))


if __name__ == "__main__":
    main()
