#!/usr/bin/python3
"""Builds every picture, atlas, bitmap font and sound of the manifest into a resource folder.

    /usr/bin/python3 tools/art/build_all.py --out Resources            build (rewrites changed files only)
    /usr/bin/python3 tools/art/build_all.py --out Resources --check    exit 1 when a committed file is stale
"""
import argparse
import io
import os
import sys
import tempfile

import cairo
import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atlas  # noqa: E402
import characters  # noqa: E402
import common  # noqa: E402
import fonts  # noqa: E402
import pictures  # noqa: E402
import sounds  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(common.HERE))
TTF = os.path.join(ROOT, "Resources", "fonts", "LiberationSans-Regular.ttf")


def render(entry, cls, scale, unit):
    pts = entry.points(cls)
    if pts is None:
        return None
    pw, ph = entry.pixels(cls, scale)
    draw = pictures.drawing_for(entry.name)
    if draw is None:
        raise SystemExit(f"no drawing for {entry.name!r}")
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, pw, ph)
    ctx = cairo.Context(surface)
    ctx.set_antialias(cairo.ANTIALIAS_GRAY)
    ctx.scale(pw / pts[0], ph / pts[1])
    draw(ctx, pts[0], pts[1], unit, common.LINE_UNITS * unit)
    return common.surface_rgba(surface)


def encode(name, rgba):
    if name.endswith(".jpg"):
        buf = io.BytesIO()
        Image.fromarray(rgba[:, :, :3]).save(buf, "JPEG", quality=90, optimize=False, progressive=False)
        return buf.getvalue()
    return common.png_bytes(rgba)


def folder_path(out, cls, folder):
    return os.path.join(out, cls) if folder == "." else os.path.join(out, cls, folder)


def build(out, sheet_path):
    """-> {relative path: bytes} of every built file."""
    entries = common.read_manifest()
    files = {}
    sheet_items = []

    def put(path, data):
        files[os.path.relpath(path, out)] = data

    for cls, scale, unit in common.CLASSES:
        frames = {}
        for e in entries:
            if e.kind in ("file", "frame"):
                img = render(e, cls, scale, unit)
                if img is None:
                    continue
                if cls == "iPad":
                    sheet_items.append((e.name, img))
                if e.kind == "file":
                    put(os.path.join(folder_path(out, cls, e.folder), e.name), encode(e.name, img))
                else:
                    frames.setdefault(e.atlas, {})[e.name] = img
        for e in entries:
            if e.kind == "atlas":
                texture = e.name[: -len(".plist")] + ".png"
                tex, plist = atlas.build(frames[e.name], texture)
                where = folder_path(out, cls, e.folder)
                put(os.path.join(where, texture), common.png_bytes(tex))
                put(os.path.join(where, e.name), plist.encode("utf-8"))
            elif e.kind == "font":
                size = int(round(e.number(cls) * scale))
                page_name = e.name[: -len(".fnt")] + ".png"
                page, text = fonts.build(TTF, "Liberation Sans", size, page_name)
                where = folder_path(out, cls, e.folder)
                put(os.path.join(where, page_name), common.png_bytes(page))
                put(os.path.join(where, e.name), text.encode("utf-8"))
    # The characters' atlas pages, one per view, beside the skeleton files in the shared folder.
    parts, bones = characters.read_parts(os.path.join(out, "animation", "parts.txt"))
    height = characters.rig_height(parts, bones)
    boxes = {e.name: e for e in entries if e.kind == "file"}
    for e in entries:
        if e.kind == "skeleton" and e.name.endswith(".atlas"):
            view = e.name[: -len(".atlas")]
            name = view.rsplit("_", 1)[0]
            box = boxes["running_man.png" if name == "Someone" else name + ".png"]
            units = box.points("iPad")[1] / dict((c, u) for c, _, u in common.CLASSES)["iPad"]
            page, text = characters.build(view, parts, units, height)
            put(os.path.join(out, e.folder, view + ".png"), common.png_bytes(page))
            put(os.path.join(out, e.folder, e.name), text.encode("utf-8"))
            sheet_items.append((view, page))
    for e in entries:
        if e.kind in ("sound", "loop", "music"):
            stem = e.name[: -len(".mp3")]
            put(os.path.join(out, e.folder, stem + ".ogg"), sounds.build(e.name, e.kind, e.number("iPad")))
    sheet = contact_sheet(sheet_items)
    return files, common.png_bytes(sheet)


def contact_sheet(items, width=2048, pad=12):
    """Every picture at tablet scale on a checkerboard, in manifest order, shelf by shelf."""
    places, x, y, shelf = [], pad, pad, 0
    for name, img in items:
        h, w = img.shape[:2]
        if x + w + pad > width:
            x, y, shelf = pad, y + shelf + pad, 0
        places.append((x, y, img))
        x += w + pad
        shelf = max(shelf, h)
    height = y + shelf + pad
    yy, xx = np.mgrid[0:height, 0:width]
    check = ((yy // 16 + xx // 16) % 2).astype(np.float64)
    base = np.where(check[..., None] > 0, 0.80, 0.62) * 255 * np.ones((1, 1, 3))
    for x, y, img in places:
        h, w = img.shape[:2]
        a = img[:, :, 3:4] / 255.0
        base[y : y + h, x : x + w] = base[y : y + h, x : x + w] * (1 - a) + img[:, :, :3] * a
    out = np.zeros((height, width, 4), dtype=np.uint8)
    out[:, :, :3] = np.round(base).astype(np.uint8)
    out[:, :, 3] = 255
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", required=True, help="resource folder to write (the repository's Resources)")
    ap.add_argument("--sheet", default=os.path.join(common.HERE, "contact_sheet.png"),
                    help="where the contact sheet goes")
    ap.add_argument("--check", action="store_true", help="compare with the files in --out instead of writing")
    args = ap.parse_args()
    out = os.path.abspath(args.out)
    files, sheet = build(out, args.sheet)
    if args.check:
        stale = []
        for rel, data in sorted(files.items()) + [(None, sheet)]:
            path = args.sheet if rel is None else os.path.join(out, rel)
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                stale.append(path)
        for p in stale:
            print(f"stale or missing: {os.path.relpath(p)}")
        print(f"{len(files) + 1} files checked, {len(stale)} stale")
        return 1 if stale else 0
    changed = sum(common.write_if_changed(os.path.join(out, rel), data) for rel, data in files.items())
    changed += common.write_if_changed(args.sheet, sheet)
    print(f"{len(files) + 1} files built, {changed} changed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
