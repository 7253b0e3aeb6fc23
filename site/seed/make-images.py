#!/usr/bin/env python3
"""Writes the seed's small PNG images (portraits, thumbnails, gallery pictures).

Run from anywhere: python3 site/seed/make-images.py. The images are drawn here (flat
colours, soft gradients, simple shapes) so that the seed needs nothing but Python's zlib;
the generated files are committed and stay a few kilobytes each.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "images")


def png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    data += chunk(b"IEND", b"")
    full = os.path.join(OUT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def quantise(c, step=8):
    return tuple(min(255, (v // step) * step) for v in c)


def portrait(path, background, skin, hair):
    size = 96
    def pixel(x, y):
        dx, dy = x - 48, y - 40
        if dx * dx + (dy + 14) ** 2 < 26 ** 2 and y < 36:
            return hair
        if dx * dx + dy * dy < 22 ** 2:
            if (abs(dx + 8) < 3 or abs(dx - 8) < 3) and abs(dy + 2) < 3:
                return (40, 40, 48)
            return skin
        if (x - 48) ** 2 + (y - 110) ** 2 < 44 ** 2:
            return hair
        return background
    png(path, size, size, pixel)


def scene(path, width, height, top, bottom, sun, hills):
    def pixel(x, y):
        t = y / (height - 1)
        colour = quantise(mix(top, bottom, t))
        sx, sy = width * 0.72, height * 0.3
        if (x - sx) ** 2 + (y - sy) ** 2 < (height * 0.13) ** 2:
            colour = sun
        ridge = height * (0.68 + 0.08 * math.sin(x / width * 2 * math.pi * 1.5))
        if y > ridge:
            colour = hills
        ridge2 = height * (0.82 + 0.05 * math.sin(x / width * 2 * math.pi * 2.5 + 1))
        if y > ridge2:
            colour = tuple(max(0, v - 40) for v in hills)
        return colour
    png(path, width, height, pixel)


def book(path, width, height, cover, page, accent):
    def pixel(x, y):
        colour = quantise(mix((250, 246, 236), (226, 218, 200), y / (height - 1)))
        left, right = width * 0.3, width * 0.7
        topy, bottomy = height * 0.15, height * 0.85
        if left < x < right and topy < y < bottomy:
            colour = cover
            if abs(x - width * 0.5) < width * 0.012:
                colour = page
            if abs(y - height * 0.35) < height * 0.03 and left + 10 < x < right - 10:
                colour = accent
        return colour
    png(path, width, height, pixel)


AUTHORS = [
    ("autores/lucia-ferrer.png", (230, 190, 120), (241, 200, 170), (120, 60, 30)),
    ("autores/mateo-rivas.png", (120, 170, 220), (224, 180, 150), (40, 30, 30)),
    ("autores/sofia-alcorta.png", (170, 210, 150), (250, 215, 190), (200, 120, 40)),
    ("autores/tomas-quiroga.png", (200, 150, 200), (200, 150, 120), (60, 50, 60)),
]

THUMBS = [
    ("2025/03/nueva-temporada.png", "scene", (90, 140, 220), (250, 210, 160), (255, 230, 90), (70, 150, 90)),
    ("2025/02/realidad-aumentada-en-casa.png", "book", (40, 90, 160), (250, 250, 250), (250, 190, 60)),
    ("2025/01/el-bosque-de-los-mil-ecos.png", "scene", (30, 70, 60), (120, 180, 120), (240, 240, 200), (30, 100, 50)),
    ("2024/12/dragones-de-papel.png", "book", (170, 40, 40), (250, 240, 220), (250, 200, 50)),
    ("2024/11/feria-del-libro.png", "scene", (240, 150, 80), (250, 220, 180), (255, 250, 220), (140, 90, 60)),
    ("2024/10/lectura-en-voz-alta.png", "book", (60, 120, 90), (250, 250, 240), (240, 240, 240)),
    ("2024/09/taller-de-ilustracion.png", "book", (110, 60, 150), (250, 245, 250), (90, 200, 220)),
    ("2024/08/escribi-tu-aventura.png", "scene", (60, 60, 130), (200, 120, 160), (250, 250, 255), (50, 40, 90)),
]

# Pictures at full size: a featured image and the pictures inside a post's text (a wide
# map and a tall portrait, so that their shapes show).
FULL = [
    ("2024/10/lectura-en-voz-alta-scaled.png", "book", 960, 540, (60, 120, 90), (250, 250, 240), (240, 240, 240)),
    ("2024/10/lectura-sala.png", "scene", 480, 270, (120, 190, 230), (230, 240, 200), (255, 210, 80), (90, 160, 70)),
    ("2024/10/lectura-abuela.png", "scene", 300, 400, (200, 110, 150), (250, 200, 170), (255, 240, 200), (120, 70, 100)),
]

GALLERY = [
    ("2025/01/bosque-galeria-1.png", (20, 60, 50), (90, 160, 110), (230, 240, 190), (20, 90, 40)),
    ("2025/01/bosque-galeria-2.png", (60, 90, 140), (160, 200, 170), (250, 250, 210), (40, 110, 60)),
    ("2025/01/bosque-galeria-3.png", (120, 80, 130), (230, 170, 140), (255, 220, 120), (60, 90, 50)),
    ("2024/11/feria-galeria-1.png", (250, 170, 90), (255, 230, 190), (255, 255, 230), (150, 100, 70)),
    ("2024/11/feria-galeria-2.png", (100, 150, 210), (230, 220, 200), (255, 240, 150), (110, 80, 60)),
]


def main():
    for path, background, skin, hair in AUTHORS:
        portrait(path, background, skin, hair)
    for entry in THUMBS:
        path, kind, *colours = entry
        (scene if kind == "scene" else book)(path, 240, 135, *colours)
    for path, top, bottom, sun, hills in GALLERY:
        scene(path, 320, 200, top, bottom, sun, hills)
    for path, kind, width, height, *colours in FULL:
        (scene if kind == "scene" else book)(path, width, height, *colours)


if __name__ == "__main__":
    main()
