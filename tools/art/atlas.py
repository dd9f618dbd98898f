"""Packs frames into one texture and writes the Apple plist the sprite-frame cache reads: a
`frames` dict (frame {{x,y},{w,h}}, offset, rotated, sourceColorRect, sourceSize) and `metadata`
naming the texture. Frames are neither trimmed nor rotated, so each frame's rectangle is its whole
picture and its size is the size the game lays out with."""
from xml.sax.saxutils import escape

import numpy as np

PAD = 2


def pack(sizes):
    """sizes: {name: (w, h)} -> (texture w, texture h, {name: (x, y)}), shelves by falling height."""
    order = sorted(sizes, key=lambda n: (-sizes[n][1], -sizes[n][0], n))
    widest = max(w for w, _ in sizes.values()) + 2 * PAD
    area = sum((w + PAD) * (h + PAD) for w, h in sizes.values())
    width = 64
    while width < widest or width * width < area:
        width *= 2
    while True:
        places, x, y, shelf = {}, PAD, PAD, 0
        for n in order:
            w, h = sizes[n]
            if x + w + PAD > width:
                x, y, shelf = PAD, y + shelf + PAD, 0
            places[n] = (x, y)
            x += w + PAD
            shelf = max(shelf, h)
        height = y + shelf + PAD
        if height <= width:
            return width, (height + 3) // 4 * 4, places
        width *= 2


def build(images, texture_name):
    """images: {name: RGBA array} -> (texture RGBA array, plist text)."""
    sizes = {n: (a.shape[1], a.shape[0]) for n, a in images.items()}
    tw, th, places = pack(sizes)
    tex = np.zeros((th, tw, 4), dtype=np.uint8)
    for n, a in images.items():
        x, y = places[n]
        tex[y : y + a.shape[0], x : x + a.shape[1]] = a
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', "<dict>", "    <key>frames</key>", "    <dict>"]
    for n in sorted(images):
        w, h = sizes[n]
        x, y = places[n]
        out += [f"        <key>{escape(n)}</key>", "        <dict>",
                "            <key>frame</key>", f"            <string>{{{{{x},{y}}},{{{w},{h}}}}}</string>",
                "            <key>offset</key>", "            <string>{0,0}</string>",
                "            <key>rotated</key>", "            <false/>",
                "            <key>sourceColorRect</key>", f"            <string>{{{{0,0}},{{{w},{h}}}}}</string>",
                "            <key>sourceSize</key>", f"            <string>{{{w},{h}}}</string>",
                "        </dict>"]
    out += ["    </dict>", "    <key>metadata</key>", "    <dict>",
            "        <key>format</key>", "        <integer>2</integer>",
            "        <key>realTextureFileName</key>", f"        <string>{escape(texture_name)}</string>",
            "        <key>size</key>", f"        <string>{{{tw},{th}}}</string>",
            "        <key>textureFileName</key>", f"        <string>{escape(texture_name)}</string>",
            "    </dict>", "</dict>", "</plist>", ""]
    return tex, "\n".join(out)
