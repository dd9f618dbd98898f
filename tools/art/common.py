"""Shared parts of the art builders: the manifest, the device classes, the palette and a PNG writer
whose output depends on the pixels alone (no time stamp, no text chunk), so an unchanged source
rebuilds byte-identical files."""
import os
import struct
import zlib

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
MANIFEST = os.path.join(HERE, "manifest.tsv")

# Device classes: folder, content scale, grid unit in points.
CLASSES = [("iPhonehd", 2, 33), ("iPad", 1, 73), ("iPadhd", 2, 73)]

# One palette for every picture.
PALETTE = {
    "ink": (0x2B, 0x2D, 0x42),
    "paper": (0xF4, 0xEB, 0xD9),
    "gold": (0xF2, 0xB1, 0x34),
    "amber": (0xF7, 0xD0, 0x6B),
    "orange": (0xED, 0x6A, 0x3A),
    "red": (0xD1, 0x49, 0x5B),
    "teal": (0x2A, 0x9D, 0x8F),
    "blue": (0x3D, 0x6B, 0xCB),
    "sky": (0x8E, 0xC5, 0xE8),
    "grey": (0x8D, 0x99, 0xAE),
    "wood": (0xA8, 0x68, 0x3A),
    "steel": (0xC9, 0xD1, 0xD9),
    "green": (0x6C, 0xC5, 0x51),
    "night": (0x1B, 0x1F, 0x3B),
    "dusk": (0x3A, 0x2E, 0x5C),
    "purple": (0x7B, 0x5E, 0xA7),
    "white": (0xFF, 0xFF, 0xFF),
}

# One line weight: a twentieth of a grid unit, in the class' pixels.
LINE_UNITS = 0.05


def rgb(name, alpha=1.0):
    r, g, b = PALETTE[name]
    return (r / 255.0, g / 255.0, b / 255.0, alpha)


class Entry:
    """One manifest row."""

    def __init__(self, fields):
        self.name, self.kind, self.atlas, self.folder = fields[0:4]
        self.sizes = dict(zip([c[0] for c in CLASSES], fields[4:7]))
        self.reason = fields[7]

    def points(self, cls):
        text = self.sizes[cls]
        if text == "-" or "x" not in text:
            return None
        w, h = text.split("x")
        return float(w), float(h)

    def pixels(self, cls, scale):
        pts = self.points(cls)
        if pts is None:
            return None
        return int(round(pts[0] * scale)), int(round(pts[1] * scale))

    def number(self, cls):
        text = self.sizes[cls]
        if text == "-":
            return None
        return float(text.rstrip("pts"))


def read_manifest():
    entries = []
    with open(MANIFEST, encoding="utf-8") as f:
        header_seen = False
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if not header_seen:
                header_seen = True
                continue
            entries.append(Entry(fields))
    return entries


def _png_chunk(tag, data):
    return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)


def png_bytes(rgba):
    """RGBA8 array (h, w, 4), straight alpha -> PNG bytes with only IHDR, IDAT and IEND."""
    rgba = np.ascontiguousarray(rgba, dtype=np.uint8)
    h, w, _ = rgba.shape
    rows = rgba.reshape(h, w * 4).astype(np.int16)
    sub = rows.copy()
    sub[:, 4:] = (rows[:, 4:] - rows[:, :-4]) % 256
    raw = np.empty((h, w * 4 + 1), dtype=np.uint8)
    raw[:, 0] = 1  # the Sub filter suits flat colour runs
    raw[:, 1:] = sub.astype(np.uint8)
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _png_chunk(b"IHDR", ihdr) +
            _png_chunk(b"IDAT", zlib.compress(raw.tobytes(), 9)) + _png_chunk(b"IEND", b""))


def surface_rgba(surface):
    """Cairo ARGB32 (premultiplied, native byte order) -> straight-alpha RGBA array."""
    surface.flush()
    w, h, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    buf = np.frombuffer(surface.get_data(), dtype=np.uint8).reshape(h, stride)[:, : w * 4]
    bgra = buf.reshape(h, w, 4).astype(np.uint32)
    a = bgra[:, :, 3]
    out = np.zeros((h, w, 4), dtype=np.uint8)
    safe = np.maximum(a, 1)
    for dst, src in ((0, 2), (1, 1), (2, 0)):
        c = (bgra[:, :, src] * 255 + safe // 2) // safe
        out[:, :, dst] = np.where(a > 0, np.minimum(c, 255), 0)
    out[:, :, 3] = a
    return out


def write_if_changed(path, data):
    """Writes only when the bytes differ, so an unchanged build leaves file times alone."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    with open(path, "wb") as f:
        f.write(data)
    return True
