"""The curve plot: target band and measured win rate of every level, as a PNG.

Written with the standard library only (zlib for the PNG), so the level tools need nothing
else; a 5 x 7 pixel font draws the few labels. Same input, same bytes.
"""
import struct
import zlib

FONT = {  # 5 x 7 glyphs, one string of five bits per row
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11110 00001 00001 01110 00001 00001 11110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    "%": "11001 11010 00010 00100 01000 01011 10011", "-": "00000 00000 00000 11111 00000 00000 00000",
    " ": "00000 00000 00000 00000 00000 00000 00000", ":": "00000 00100 00000 00000 00000 00100 00000",
    "L": "10000 10000 10000 10000 10000 10000 11111", "e": "00000 00000 01110 10001 11111 10000 01110",
    "v": "00000 00000 10001 10001 10001 01010 00100", "l": "01100 00100 00100 00100 00100 00100 01110",
    "s": "00000 00000 01111 10000 01110 00001 11110", "t": "01000 01000 11100 01000 01000 01001 00110",
    "a": "00000 00000 01110 00001 01111 10001 01111", "r": "00000 00000 10110 11001 10000 10000 10000",
    "g": "00000 00000 01111 10001 01111 00001 01110", "m": "00000 00000 11010 10101 10101 10001 10001",
    "u": "00000 00000 10001 10001 10001 10011 01101", "d": "00001 00001 01101 10011 10001 10001 01111",
    "h": "10000 10000 10110 11001 10001 10001 10001", "n": "00000 00000 10110 11001 10001 10001 10001",
    "b": "10000 10000 10110 11001 10001 10001 11110", "i": "00100 00000 01100 00100 00100 00100 01110",
    "w": "00000 00000 10001 10001 10101 10101 01010", "o": "00000 00000 01110 10001 10001 10001 01110",
    "c": "00000 00000 01110 10000 10000 10001 01110", "k": "10000 10000 10010 10100 11000 10100 10010",
    "(": "00010 00100 01000 01000 01000 00100 00010", ")": "01000 00100 00010 00010 00010 00100 01000",
    "/": "00001 00010 00010 00100 01000 01000 10000", ",": "00000 00000 00000 00000 00110 00100 01000",
    "p": "00000 00000 11110 10001 11110 10000 10000", "f": "00110 01001 01000 11100 01000 01000 01000",
    "y": "00000 00000 10001 10001 01111 00001 01110", "+": "00000 00100 00100 11111 00100 00100 00000",
}


class Canvas:
    def __init__(self, width, height, background=(255, 255, 255)):
        self.width, self.height = width, height
        self.pixels = bytearray(bytes(background) * (width * height))

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            i = (y * self.width + x) * 3
            self.pixels[i:i + 3] = bytes(colour)

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, min(y0, y1)), min(self.height, max(y0, y1) + 1)):
            for x in range(max(0, min(x0, x1)), min(self.width, max(x0, x1) + 1)):
                self.set(x, y, colour)

    def text(self, x, y, text, colour=(40, 40, 40), scale=2):
        for ch in text:
            glyph = FONT.get(ch, FONT[" "])
            for row, bits in enumerate(glyph.split()):
                for col, bit in enumerate(bits):
                    if bit == "1":
                        self.rect(x + col * scale, y + row * scale, x + col * scale + scale - 1,
                                  y + row * scale + scale - 1, colour)
            x += 6 * scale

    def png(self):
        raw = b"".join(b"\x00" + bytes(self.pixels[y * self.width * 3:(y + 1) * self.width * 3])
                       for y in range(self.height))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


BAND = (205, 225, 245)
TARGET = (40, 90, 170)
INSIDE = (30, 150, 60)
OUTSIDE = (215, 60, 40)
HANDMADE = (140, 140, 140)
GRIDLINE = (225, 225, 225)
AXIS = (90, 90, 90)


def curve_png(rows, band_width, per_panel=250, pixels_per_level=4, panel_height=260):
    """rows: dicts with level, target, rate, low, high (percent; rate None when unmeasured) and
    handmade. Panels of `per_panel` levels, one under the other."""
    panels = (len(rows) + per_panel - 1) // per_panel
    left, right, top, gap = 70, 20, 64, 50
    plot_w = per_panel * pixels_per_level
    width = left + plot_w + right
    height = top + panels * (panel_height + gap)
    c = Canvas(width, height)
    c.text(left, 8, "bot win rate by level: target band (blue), measured (dot) with 95% interval", scale=2)
    c.text(left, 30, "green: inside the band, red: outside, grey: hand-made (not tuned)", scale=2)
    for p in range(panels):
        y0 = top + p * (panel_height + gap)

        def y_of(percent):
            return y0 + panel_height - round(percent / 100.0 * panel_height)

        for level in range(0, 101, 20):
            c.rect(left, y_of(level), left + plot_w, y_of(level), GRIDLINE)
            c.text(left - 48, y_of(level) - 7, f"{level:3d}%", AXIS, 2)
        chunk = rows[p * per_panel:(p + 1) * per_panel]
        for i, row in enumerate(chunk):
            x = left + i * pixels_per_level
            if not row["handmade"]:
                c.rect(x, y_of(min(100, row["target"] + band_width / 2)), x + pixels_per_level - 1,
                       y_of(max(0, row["target"] - band_width / 2)), BAND)
        for i, row in enumerate(chunk):
            x = left + i * pixels_per_level
            if not row["handmade"]:
                c.rect(x, y_of(row["target"]), x + pixels_per_level - 1, y_of(row["target"]), TARGET)
            if row.get("rate") is None:
                continue
            inside = abs(row["rate"] - row["target"]) <= band_width / 2
            colour = HANDMADE if row["handmade"] else INSIDE if inside else OUTSIDE
            mid = x + pixels_per_level // 2
            c.rect(mid, y_of(row["high"]), mid, y_of(row["low"]), tuple(min(255, v + 90) for v in colour))
            c.rect(mid - 1, y_of(row["rate"]) - 1, mid + 1, y_of(row["rate"]) + 1, colour)
        c.rect(left, y0, left, y0 + panel_height, AXIS)
        c.rect(left, y0 + panel_height, left + plot_w, y0 + panel_height, AXIS)
        first = chunk[0]["level"] if chunk else 0
        for k in range(0, per_panel + 1, 50):
            x = left + k * pixels_per_level
            c.rect(x, y0 + panel_height, x, y0 + panel_height + 4, AXIS)
            c.text(x - 12, y0 + panel_height + 8, str(first + k - (1 if k else 0)) if k else str(first), AXIS, 2)
    return c.png()
