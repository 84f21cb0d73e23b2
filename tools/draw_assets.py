#!/usr/bin/env python3
"""Draw the demo's bundled pictures from code.

    assets/snapshot.bmp   160x100 1-bit-looking home screen, 24-bit BMP
    assets/quenwick.ico   32x32, 16 colours, window icon
    assets/quenwick.png   the same icon for the Linux desktop entry

Everything is generated here so the pictures are reproducible and carry no
third-party artwork. Standard library only; output is byte-for-byte stable.
"""

import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")

# ---------------------------------------------------------------------------
# Tiny pixel font.
#
# Capitals and digits are 3x5 (rows 0-4). Lower case has a 4-row x-height
# (rows 1-4) so a, e, s, g stay readable at 1:1, ascenders reach row 0 and
# descenders rows 5-6. Glyphs are proportional: 'l' is one column, 'm' five.
# ---------------------------------------------------------------------------

GLYPHS = {
    "A": [".#.", "#.#", "###", "#.#", "#.#"],
    "C": [".##", "#..", "#..", "#..", ".##"],
    "D": ["##.", "#.#", "#.#", "#.#", "##."],
    "F": ["###", "#..", "##.", "#..", "#.."],
    "I": ["###", ".#.", ".#.", ".#.", "###"],
    "M": ["#...#", "##.##", "#.#.#", "#...#", "#...#"],
    "N": ["#..#", "##.#", "#.##", "#..#", "#..#"],
    "O": [".##.", "#..#", "#..#", "#..#", ".##."],   # wider than the zero
    "P": ["##.", "#.#", "##.", "#..", "#.."],
    "R": ["##.", "#.#", "##.", "#.#", "#.#"],
    "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "U": ["#.#", "#.#", "#.#", "#.#", "###"],
    "a": ["...", ".##", "#.#", "#.#", ".##"],
    "b": ["#..", "##.", "#.#", "#.#", "##."],
    "c": ["...", ".##", "#..", "#..", ".##"],
    "e": ["...", ".#.", "###", "#..", ".##"],
    "g": ["...", ".##", "#.#", "#.#", ".##", "..#", "##."],
    "h": ["#..", "##.", "#.#", "#.#", "#.#"],
    "l": ["#", "#", "#", "#", "#"],
    "m": [".....", "##.#.", "#.#.#", "#.#.#", "#.#.#"],
    "n": ["...", "##.", "#.#", "#.#", "#.#"],
    "o": ["...", ".#.", "#.#", "#.#", ".#."],
    "p": ["...", "##.", "#.#", "#.#", "##.", "#..", "#.."],
    "r": ["...", "#.#", "##.", "#..", "#.."],
    "s": ["...", ".##", "#..", "..#", "##."],
    "t": [".#.", "###", ".#.", ".#.", "..#"],
    "0": [".#.", "#.#", "#.#", "#.#", ".#."],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["##.", "..#", ".#.", "#..", "###"],
    "3": ["##.", "..#", ".#.", "..#", "##."],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
    "5": ["###", "#..", "##.", "..#", "##."],
    "6": [".##", "#..", "###", "#.#", "###"],
    "/": ["..#", "..#", ".#.", "#..", "#.."],
}
SPACE_WIDTH = 2   # plus the usual 1-pixel gap on each side of it
LETTER_GAP = 1


def text_width(text):
    w = 0
    for ch in text:
        w += SPACE_WIDTH if ch == " " else len(GLYPHS[ch][0])
    return w + LETTER_GAP * (len(text) - 1) if text else 0


class Canvas:
    """A grid of palette indices, row 0 at the top."""

    def __init__(self, width, height, fill):
        self.width = width
        self.height = height
        self.px = [[fill] * width for _ in range(height)]

    def set(self, x, y, value):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = value

    def hline(self, x0, x1, y, value):
        for x in range(x0, x1 + 1):
            self.set(x, y, value)

    def vline(self, x, y0, y1, value):
        for y in range(y0, y1 + 1):
            self.set(x, y, value)

    def text(self, x, y, text, value):
        """Draw text with its cap line at row y; returns the end x."""
        for ch in text:
            if ch == " ":
                x += SPACE_WIDTH + LETTER_GAP
                continue
            rows = GLYPHS[ch]
            for dy, row in enumerate(rows):
                for dx, bit in enumerate(row):
                    if bit == "#":
                        self.set(x + dx, y + dy, value)
            x += len(rows[0]) + LETTER_GAP
        return x - LETTER_GAP


# ---------------------------------------------------------------------------
# Home-screen snapshot
# ---------------------------------------------------------------------------

LCD_W, LCD_H = 160, 100
WHITE, BLACK = 0, 1

TABS = [("F1", "Tools"), ("F2", "Algebra"), ("F3", "Calc"),
        ("F4", "Other"), ("F5", "Prgm IO"), ("F6", "Clean Up")]

LAST_TAB_MIN = 8      # the empty seventh tab keeps at least this width
TOOLBAR_RULE = 15     # horizontal rule under the two-row tabs
ENTRY_TOP = 81        # rules framing the (empty) entry line
ENTRY_BOTTOM = 92
STATUS_Y = 94         # cap line of the status text


def draw_snapshot():
    c = Canvas(LCD_W, LCD_H, WHITE)

    # Each tab is as wide as its longer row plus a pixel of air either side;
    # what is left over, beyond a narrow empty seventh tab, is shared out so
    # the words do not touch the bars.
    widths = [max(text_width(k), text_width(w)) + 2 for k, w in TABS]
    spare = LCD_W - sum(widths) - len(TABS) - LAST_TAB_MIN
    assert spare >= 0, "toolbar labels do not fit"
    for i in range(len(widths)):
        widths[i] += spare // len(widths) + (i < spare % len(widths))
    x = 0
    for (key, word), w in zip(TABS, widths):
        c.text(x + 1 + (w - 2 - text_width(key)) // 2, 1, key, BLACK)
        c.text(x + 1 + (w - 2 - text_width(word)) // 2, 7, word, BLACK)
        x += w
        c.vline(x, 0, TOOLBAR_RULE - 1, BLACK)
        x += 1
    c.hline(0, LCD_W - 1, TOOLBAR_RULE, BLACK)

    # History area stays blank; the entry line is empty between two rules.
    c.hline(0, LCD_W - 1, ENTRY_TOP, BLACK)
    c.hline(0, LCD_W - 1, ENTRY_BOTTOM, BLACK)

    # Status line: fields spread across the width, count flush right.
    c.text(2, STATUS_Y, "MAIN", BLACK)
    c.text(40, STATUS_Y, "RAD AUTO", BLACK)
    c.text(96, STATUS_Y, "FUNC", BLACK)
    c.text(LCD_W - 2 - text_width("0/30"), STATUS_Y, "0/30", BLACK)
    return c


def bmp_bytes(canvas, palette):
    """24-bit BI_RGB BMP, positive height (bottom-up rows)."""
    stride = (canvas.width * 3 + 3) & ~3
    image_size = stride * canvas.height
    out = bytearray()
    out += struct.pack("<2sIHHI", b"BM", 14 + 40 + image_size, 0, 0, 54)
    out += struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 24,
                       0, image_size, 3780, 3780, 0, 0)
    for row in reversed(canvas.px):
        line = bytearray()
        for idx in row:
            r, g, b = palette[idx]
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        out += line
    return bytes(out)


# ---------------------------------------------------------------------------
# Window icon
# ---------------------------------------------------------------------------

# The standard 16-colour Windows palette, in its usual order.
VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
K_BLACK, K_DGREY, K_LGREY, K_WHITE = 0, 8, 7, 15
K_DCYAN, K_CYAN, K_BLUE, K_MAGENTA, K_YELLOW = 6, 14, 12, 13, 11

ICON = 32

# The calculator leans 26.6 degrees: its axes run along the pixel steps
# (2, 1) and (-1, 2), so every edge is an even two-pixel staircase and the
# key dots land on an exact lattice instead of jittering from rounding.
AXIS_U = (2, 1)     # across the calculator, one "unit" is sqrt(5) pixels
AXIS_V = (-1, 2)    # down the calculator
ORIGIN = (15, 1)    # pixel at the body's top-left corner
BODY_W, BODY_H = 7, 11          # in units
SCREEN = (0.7, 0.7, 6.3, 4.3)   # u0, v0, u1, v1
KEY_TOP = 5                     # first key row, in units down the body
CORNER = 0.7                    # trims the single-pixel spikes at the corners
KEY_ROWS = [K_BLACK, K_BLUE, K_MAGENTA, K_BLACK, K_YELLOW]


def to_body(x, y):
    """Pixel (x, y) centre -> calculator coordinates (u, v) in units."""
    dx = x + 0.5 - ORIGIN[0]
    dy = y + 0.5 - ORIGIN[1]
    u = (dx * AXIS_U[0] + dy * AXIS_U[1]) / 5
    v = (dx * AXIS_V[0] + dy * AXIS_V[1]) / 5
    return u, v


def region(test):
    """Pixels whose centres fall inside test(u, v)."""
    return [[test(*to_body(x, y)) for x in range(ICON)] for y in range(ICON)]


def touches(mask, x, y, steps):
    """True if any of the given neighbour steps leaves the mask."""
    return any(not (0 <= x + dx < ICON and 0 <= y + dy < ICON
                    and mask[y + dy][x + dx]) for dx, dy in steps)


LEFT_UP = ((-1, 0), (0, -1))
RIGHT_DOWN = ((1, 0), (0, 1))
ALL4 = LEFT_UP + RIGHT_DOWN


def draw_icon():
    c = Canvas(ICON, ICON, K_WHITE)
    u0, v0, u1, v1 = SCREEN
    body = region(lambda u, v: 0 <= u < BODY_W and 0 <= v < BODY_H
                  and min(u, BODY_W - u) + min(v, BODY_H - v) > CORNER)
    screen = region(lambda u, v: u0 <= u < u1 and v0 <= v < v1)

    for y in range(ICON):
        for x in range(ICON):
            if body[y][x]:
                # Bevel: lit from the top left, like the rest of the desktop.
                if screen[y][x]:
                    edge = touches(screen, x, y, ALL4)
                    c.set(x, y, K_DCYAN if edge else K_CYAN)
                elif touches(body, x, y, RIGHT_DOWN):
                    c.set(x, y, K_DGREY)
                elif touches(body, x, y, LEFT_UP):
                    c.set(x, y, K_WHITE)
                else:
                    c.set(x, y, K_LGREY)
            elif not all(touches(body, x, y, [d]) for d in ALL4):
                c.set(x, y, K_BLACK)   # outline hugging the body

    # Keys: one pixel each on the lattice, a colour per row.
    for j, colour in enumerate(KEY_ROWS):
        for i in range(1, BODY_W - 1):
            x = ORIGIN[0] + i * AXIS_U[0] + (j + KEY_TOP) * AXIS_V[0]
            y = ORIGIN[1] + i * AXIS_U[1] + (j + KEY_TOP) * AXIS_V[1]
            c.set(x, y, colour)
    return c


def ico_bytes(canvas, palette):
    """Single 32x32 4bpp image with an all-zero AND mask."""
    w, h = canvas.width, canvas.height
    xor_stride = ((w * 4 + 31) // 32) * 4
    and_stride = ((w + 31) // 32) * 4
    dib = bytearray()
    dib += struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 4, 0,
                       (xor_stride + and_stride) * h, 0, 0, 16, 0)
    for r, g, b in palette:
        dib += bytes((b, g, r, 0))
    for row in reversed(canvas.px):
        line = bytearray()
        for i in range(0, w, 2):
            line.append((row[i] << 4) | row[i + 1])
        line += b"\0" * (xor_stride - len(line))
        dib += line
    dib += b"\0" * (and_stride * h)

    head = struct.pack("<HHH", 0, 1, 1)
    head += struct.pack("<BBBBHHII", w, h, 16, 0, 1, 4, len(dib), 6 + 16)
    return head + bytes(dib)


def png_bytes(canvas, palette):
    """8-bit palette PNG."""
    def chunk(tag, data):
        return (struct.pack(">I", len(data)) + tag + data
                + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))

    raw = b"".join(b"\0" + bytes(row) for row in canvas.px)
    ihdr = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 3, 0, 0, 0)
    plte = b"".join(bytes(rgb) for rgb in palette)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"PLTE", plte)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write(name, data):
    path = os.path.join(ASSETS, name)
    with open(path, "wb") as f:
        f.write(data)
    print(f"wrote {os.path.relpath(path, ROOT)} ({len(data)} bytes)")


def main():
    os.makedirs(ASSETS, exist_ok=True)
    lcd_palette = [(255, 255, 255), (0, 0, 0)]
    write("snapshot.bmp", bmp_bytes(draw_snapshot(), lcd_palette))
    icon = draw_icon()
    write("quenwick.ico", ico_bytes(icon, VGA))
    write("quenwick.png", png_bytes(icon, VGA))


if __name__ == "__main__":
    main()
