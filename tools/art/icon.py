#!/usr/bin/python3
"""The game's icon: a room of the board with the gold key in it, drawn with the game's own room and
key pictures, written at the usual hicolor sizes. The window shows the same picture.

    /usr/bin/python3 tools/art/icon.py --out Resources            write Resources/icons/NxN/quorridor.png
    /usr/bin/python3 tools/art/icon.py --out Resources --check    exit 1 when a committed icon is stale
"""
import argparse
import io
import os
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import pictures  # noqa: E402

SIZES = (16, 24, 32, 48, 64, 128, 256)


def draw(px):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, px, px)
    ctx = cairo.Context(surface)
    ctx.set_antialias(cairo.ANTIALIAS_GRAY)
    ctx.scale(px / 100.0, px / 100.0)
    # Thicker lines at the small sizes, so that the outline still reads at 16 pixels.
    lw = max(3.0, 100.0 / px * 1.2)
    m = lw / 2 + 1
    pictures.room(ctx, m, m, 100 - 2 * m, "blue", lw, stair=px >= 48)
    ctx.save()
    ctx.translate(18, 6)
    pictures.key(ctx, 60, 60, 10, lw)
    ctx.restore()
    buf = io.BytesIO()
    surface.write_to_png(buf)
    return buf.getvalue()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", required=True, help="the resource folder")
    ap.add_argument("--check", action="store_true", help="compare with the files in --out instead of writing")
    args = ap.parse_args()
    files = {os.path.join("icons", f"{n}x{n}", "quorridor.png"): draw(n) for n in SIZES}
    if args.check:
        stale = []
        for rel, data in files.items():
            path = os.path.join(args.out, rel)
            if not os.path.isfile(path) or open(path, "rb").read() != data:
                stale.append(rel)
        for rel in stale:
            print(f"stale: {rel}")
        print(f"{len(files)} icons checked, {len(stale)} stale")
        return 1 if stale else 0
    changed = sum(common.write_if_changed(os.path.join(args.out, rel), data) for rel, data in files.items())
    print(f"{len(files)} icons, {changed} written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
