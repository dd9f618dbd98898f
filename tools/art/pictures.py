"""The game's pictures as flat vector drawings (pycairo). Every function draws one picture into a
box of w x h points with the grid unit U (points) and the one line weight lw; the builder scales
points to the class' pixels."""
import math
import os

import cairo
import numpy as np
from PIL import Image, ImageDraw, ImageFont

from common import HERE, rgb

TTF = os.path.join(os.path.dirname(os.path.dirname(HERE)), "Resources", "fonts", "LiberationSans-Regular.ttf")
_fonts = {}


def text(ctx, words, x, y, size, colour="paper", align=0.5):
    """Draws one line of the game's font with its baseline at y, `align` 0 / 0.5 / 1 of its width
    left of x. Glyphs come from the bundled TTF at the device's pixel size (Pillow's rasterizer,
    the same as the bitmap fonts') and are painted through cairo as a coverage mask, so the text
    is as crisp as the shapes and depends on nothing installed on the machine."""
    scale = ctx.user_to_device_distance(1.0, 0.0)[0]
    px = max(1, int(round(size * scale)))
    font = _fonts.get(px)
    if font is None:
        font = _fonts[px] = ImageFont.truetype(TTF, px, layout_engine=ImageFont.Layout.BASIC)
    x0, y0, x1, y1 = font.getbbox(words, anchor="ls")
    w, h = x1 - x0 + 2, y1 - y0 + 2
    img = Image.new("L", (w, h), 0)
    ImageDraw.Draw(img).text((1 - x0, 1 - y0), words, font=font, fill=255, anchor="ls")
    stride = cairo.ImageSurface.format_stride_for_width(cairo.FORMAT_A8, w)
    data = np.zeros((h, stride), dtype=np.uint8)
    data[:, :w] = np.asarray(img)
    mask = cairo.ImageSurface.create_for_data(bytearray(data.tobytes()), cairo.FORMAT_A8, w, h, stride)
    advance = font.getlength(words)
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(1.0 / scale, 1.0 / scale)
    ctx.set_source_rgba(*(rgb(colour) if isinstance(colour, str) else colour))
    ctx.mask_surface(mask, -advance * align + x0 - 1, y0 - 1)
    ctx.restore()


def rrect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2, h / 2))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def paint(ctx, fill, lw, stroke="ink"):
    if fill is not None:
        ctx.set_source_rgba(*(rgb(fill) if isinstance(fill, str) else fill))
        if lw > 0:
            ctx.fill_preserve()
        else:
            ctx.fill()
    if lw > 0:
        ctx.set_source_rgba(*rgb(stroke))
        ctx.set_line_width(lw)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.stroke()


def circle(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.close_path()


# ---- items ---------------------------------------------------------------------------------------

def lamp(ctx, w, h, U, lw):
    ctx.move_to(w / 2, 0)
    ctx.line_to(w / 2, h * 0.3)
    paint(ctx, None, lw)
    ctx.move_to(w * 0.12, h * 0.72)
    ctx.curve_to(w * 0.12, h * 0.25, w * 0.88, h * 0.25, w * 0.88, h * 0.72)
    ctx.close_path()
    paint(ctx, "teal", lw)
    circle(ctx, w / 2, h * 0.74, h * 0.16)
    paint(ctx, "amber", lw)


def key(ctx, w, h, U, lw):
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.rotate(-math.pi / 4)
    s = min(w, h)
    rrect(ctx, -s * 0.08, -s * 0.05, s * 0.58, s * 0.16, s * 0.04)
    paint(ctx, "gold", lw)
    for dx in (0.3, 0.42):
        ctx.rectangle(s * dx, s * 0.1, s * 0.08, s * 0.12)
        paint(ctx, "gold", lw)
    circle(ctx, -s * 0.22, 0, s * 0.22)
    paint(ctx, "gold", lw)
    circle(ctx, -s * 0.22, 0, s * 0.08)
    paint(ctx, "paper", lw)
    ctx.restore()


def stairs(ctx, w, h, U, lw):
    # Eight steps rising one unit over 2 5/8 units, then a landing, foot at the left.
    steps = 7
    run = w * (7.0 / 8.0) / steps
    ctx.move_to(lw / 2, h - lw / 2)
    for k in range(steps):
        y = h - (k + 1) * (h - lw) / steps
        ctx.line_to(lw / 2 + k * run, y)
        ctx.line_to(lw / 2 + (k + 1) * run, y)
    ctx.line_to(w - lw / 2, lw / 2)
    ctx.line_to(w - lw / 2, h - lw / 2)
    ctx.close_path()
    paint(ctx, "wood", lw)


def ladder(ctx, w, h, U, lw):
    rail = w * 0.16
    for x in (lw / 2, w - rail - lw / 2):
        ctx.rectangle(x, lw / 2, rail, h - lw)
        paint(ctx, "wood", lw)
    n = max(2, int(round(h / (U * 0.3))))
    for i in range(n):
        y = (i + 0.5) * h / n
        ctx.rectangle(rail + lw / 2, y - U * 0.04, w - 2 * rail - lw, U * 0.08)
        paint(ctx, "wood", lw)


def thorn(ctx, w, h, U, lw):
    n = max(1, int(round(w / (U / 3))))
    b = w / n
    for i in range(n):
        ctx.move_to(i * b + lw / 2, h - lw / 2)
        ctx.line_to((i + 0.5) * b, lw / 2)
        ctx.line_to((i + 1) * b - lw / 2, h - lw / 2)
        ctx.close_path()
        paint(ctx, "steel", lw)


def switch(ctx, w, h, U, lw):
    rrect(ctx, lw / 2, lw / 2, w - lw, h - lw, w * 0.2)
    paint(ctx, "paper", lw)
    rrect(ctx, w * 0.32, h * 0.2, w * 0.36, h * 0.6, w * 0.12)
    paint(ctx, "grey", lw)
    rrect(ctx, w * 0.32, h * 0.2, w * 0.36, h * 0.3, w * 0.12)
    paint(ctx, "red", lw)


def battery(ctx, w, h, U, lw, full):
    cap_h = h * 0.1
    rrect(ctx, w * 0.32, lw / 2, w * 0.36, cap_h + lw, w * 0.06)
    paint(ctx, "grey", lw)
    body_y = cap_h + lw / 2
    rrect(ctx, lw / 2, body_y, w - lw, h - body_y - lw / 2, w * 0.15)
    paint(ctx, "green" if full else "night", lw)
    if full:
        ctx.move_to(w * 0.56, body_y + h * 0.16)
        ctx.line_to(w * 0.3, body_y + h * 0.48)
        ctx.line_to(w * 0.52, body_y + h * 0.48)
        ctx.line_to(w * 0.44, h * 0.84)
        ctx.line_to(w * 0.7, body_y + h * 0.38)
        ctx.line_to(w * 0.48, body_y + h * 0.38)
        ctx.close_path()
        paint(ctx, "amber", lw * 0.6)


def axe(ctx, w, h, U, lw):
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.rotate(math.pi / 6)
    s = min(w, h)
    rrect(ctx, -s * 0.06, -s * 0.45, s * 0.12, s * 0.9, s * 0.05)
    paint(ctx, "wood", lw)
    ctx.move_to(s * 0.04, -s * 0.4)
    ctx.curve_to(s * 0.5, -s * 0.42, s * 0.5, -s * 0.02, s * 0.04, -s * 0.05)
    ctx.close_path()
    paint(ctx, "steel", lw)
    ctx.restore()


def teleport(ctx, w, h, U, lw):
    # A white rim round the purple pad, so that it reads on a room of any colour, also while it pulses.
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - lw / 2
    circle(ctx, cx, cy, r)
    paint(ctx, "paper", lw)
    r *= 0.8
    circle(ctx, cx, cy, r)
    paint(ctx, "purple", lw)
    ctx.set_source_rgba(*rgb("sky"))
    ctx.set_line_width(lw)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for k in range(3):
        a0 = k * 2 * math.pi / 3
        ctx.new_sub_path()
        ctx.arc(cx, cy, r * 0.62, a0, a0 + math.pi * 0.45)
        ctx.stroke()
        ctx.new_sub_path()
        ctx.arc(cx, cy, r * 0.3, a0 + 1.0, a0 + 1.0 + math.pi * 0.4)
        ctx.stroke()
    circle(ctx, cx, cy, r * 0.1)
    paint(ctx, "paper", 0)


def flame(ctx, w, h, U, lw, frame):
    # Three tongues whose heights sway from frame to frame; the loop of ten closes on itself.
    base = h - lw / 2
    for i, (cx, width, colour) in enumerate(((0.5, 0.8, "orange"), (0.3, 0.34, "red"), (0.7, 0.34, "red"))):
        phase = 2 * math.pi * frame / 10.0 + i * 2.1
        top = h * (0.08 + 0.1 * (1 + math.sin(phase))) + (0.2 * h if i else 0)
        sway = w * 0.04 * math.sin(phase + 1.3)
        x = cx * w
        half = width * w / 2
        ctx.move_to(x - half, base)
        ctx.curve_to(x - half, base - h * 0.45, x + sway - half * 0.2, top + h * 0.2, x + sway, top)
        ctx.curve_to(x + sway + half * 0.2, top + h * 0.2, x + half, base - h * 0.45, x + half, base)
        ctx.close_path()
        paint(ctx, colour, lw)
    x = w * 0.5
    half = w * 0.16
    top = h * (0.45 + 0.05 * math.sin(2 * math.pi * frame / 10.0 + 0.7))
    ctx.move_to(x - half, base)
    ctx.curve_to(x - half, base - h * 0.2, x, top + h * 0.1, x, top)
    ctx.curve_to(x, top + h * 0.1, x + half, base - h * 0.2, x + half, base)
    ctx.close_path()
    paint(ctx, "amber", 0)


def hand(ctx, w, h, U, lw, pressed, frame):
    # The fingertip sits at the centre of the frame; pressing shrinks the hand towards it.
    s = 1.0 - (0.04 * frame if pressed else 0.0)
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.scale(s, s)
    # The hand fills its frame below and right of the fingertip, so it reads at phone size.
    fw = w * 0.3
    if pressed and frame > 0:
        circle(ctx, 0, 0, w * (0.14 + 0.06 * frame))
        paint(ctx, rgb("white", 0.5), 0)
    rrect(ctx, -w * 0.4, h * 0.24, w * 0.3, h * 0.12, h * 0.06)
    paint(ctx, "paper", lw)
    rrect(ctx, -w * 0.2, h * 0.2, w * 0.66, h * 0.28, w * 0.16)
    paint(ctx, "paper", lw)
    rrect(ctx, -fw / 2, -fw / 2 + lw, fw, h * 0.36, fw / 2)
    paint(ctx, "paper", lw)
    for k in range(2):
        ctx.move_to(w * (0.2 + 0.13 * k), h * 0.22)
        ctx.line_to(w * (0.2 + 0.13 * k), h * 0.32)
        paint(ctx, None, lw * 0.7)
    ctx.restore()


# ---- buttons -------------------------------------------------------------------------------------

def button_base(ctx, w, h, lw, fill):
    circle(ctx, w / 2, h / 2, min(w, h) / 2 - lw / 2)
    paint(ctx, fill, lw)


def icon(ctx, kind, w, h, lw):
    s = min(w, h)
    cx, cy = w / 2, h / 2
    white = "paper"
    if kind == "pause":
        for dx in (-0.13, 0.05):
            rrect(ctx, cx + dx * s, cy - 0.2 * s, 0.08 * s, 0.4 * s, 0.02 * s)
            paint(ctx, white, 0)
    elif kind == "restart":
        ctx.set_source_rgba(*rgb(white))
        ctx.set_line_width(0.08 * s)
        ctx.new_sub_path()
        ctx.arc(cx, cy, 0.2 * s, -math.pi * 0.35, math.pi * 1.4)
        ctx.stroke()
        ax, ay = cx + 0.2 * s * math.cos(-math.pi * 0.35), cy + 0.2 * s * math.sin(-math.pi * 0.35)
        ctx.move_to(ax - 0.1 * s, ay - 0.06 * s)
        ctx.line_to(ax + 0.1 * s, ay - 0.02 * s)
        ctx.line_to(ax - 0.01 * s, ay + 0.14 * s)
        ctx.close_path()
        paint(ctx, white, 0)
    elif kind == "info":
        circle(ctx, cx, cy - 0.17 * s, 0.055 * s)
        paint(ctx, white, 0)
        rrect(ctx, cx - 0.045 * s, cy - 0.07 * s, 0.09 * s, 0.3 * s, 0.03 * s)
        paint(ctx, white, 0)
    elif kind == "next":
        ctx.move_to(cx - 0.12 * s, cy - 0.2 * s)
        ctx.line_to(cx + 0.18 * s, cy)
        ctx.line_to(cx - 0.12 * s, cy + 0.2 * s)
        ctx.close_path()
        paint(ctx, white, 0)
    elif kind == "setting":
        ctx.set_source_rgba(*rgb(white))
        for k in range(8):
            a = k * math.pi / 4
            ctx.save()
            ctx.translate(cx, cy)
            ctx.rotate(a)
            ctx.rectangle(-0.05 * s, -0.27 * s, 0.1 * s, 0.12 * s)
            ctx.restore()
        ctx.fill()
        circle(ctx, cx, cy, 0.19 * s)
        paint(ctx, white, 0)
        circle(ctx, cx, cy, 0.08 * s)
        paint(ctx, "blue", 0)
    elif kind == "credits":
        pts = []
        for k in range(10):
            r = 0.26 * s if k % 2 == 0 else 0.11 * s
            a = -math.pi / 2 + k * math.pi / 5
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.close_path()
        paint(ctx, white, 0)
    elif kind == "leaderboard":
        for dx, hh in ((-0.21, 0.22), (-0.07, 0.36), (0.07, 0.14)):
            ctx.rectangle(cx + dx * s, cy + 0.18 * s - hh * s, 0.13 * s, hh * s)
        paint(ctx, white, 0)
    elif kind == "accept":
        ctx.set_source_rgba(*rgb(white))
        ctx.set_line_width(0.09 * s)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.move_to(cx - 0.18 * s, cy)
        ctx.line_to(cx - 0.05 * s, cy + 0.14 * s)
        ctx.line_to(cx + 0.19 * s, cy - 0.14 * s)
        ctx.stroke()
    elif kind == "close":
        ctx.set_source_rgba(*rgb(white))
        ctx.set_line_width(0.09 * s)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        for a, b in (((-1, -1), (1, 1)), ((-1, 1), (1, -1))):
            ctx.move_to(cx + a[0] * 0.15 * s, cy + a[1] * 0.15 * s)
            ctx.line_to(cx + b[0] * 0.15 * s, cy + b[1] * 0.15 * s)
        ctx.stroke()
    elif kind == "home":
        ctx.move_to(cx, cy - 0.24 * s)
        ctx.line_to(cx + 0.24 * s, cy)
        ctx.line_to(cx + 0.16 * s, cy)
        ctx.line_to(cx + 0.16 * s, cy + 0.2 * s)
        ctx.line_to(cx - 0.16 * s, cy + 0.2 * s)
        ctx.line_to(cx - 0.16 * s, cy)
        ctx.line_to(cx - 0.24 * s, cy)
        ctx.close_path()
        paint(ctx, white, 0)


BUTTON_COLOURS = {"pause": "blue", "restart": "orange", "info": "teal", "next": "green", "setting": "blue",
                  "credits": "gold", "leaderboard": "red", "accept": "green", "close": "red", "home": "teal"}


def button(kind, grey=False):
    def draw(ctx, w, h, U, lw):
        button_base(ctx, w, h, lw, "grey" if grey else BUTTON_COLOURS[kind])
        icon(ctx, kind, w, h, lw)
    return draw


def panel(fill, radius_units):
    def draw(ctx, w, h, U, lw):
        rrect(ctx, lw / 2, lw / 2, w - lw, h - lw, radius_units * U)
        paint(ctx, fill, lw)
        rrect(ctx, lw * 2.5, lw * 2.5, w - lw * 5, h - lw * 5, radius_units * U * 0.7)
        paint(ctx, None, lw * 0.5, stroke="grey")
    return draw


def wide_button(fill):
    def draw(ctx, w, h, U, lw):
        rrect(ctx, lw / 2, lw / 2, w - lw, h - lw, h / 2)
        paint(ctx, fill, lw)
    return draw


def one_pixel(colour):
    def draw(ctx, w, h, U, lw):
        ctx.set_source_rgba(*colour)
        ctx.paint()
    return draw


# ---- characters (invisible boxes; a flat silhouette helps when debugging) ------------------------

def character(fill):
    def draw(ctx, w, h, U, lw):
        head = min(w * 0.42, h * 0.18)
        circle(ctx, w / 2, head + lw, head)
        paint(ctx, fill, lw)
        rrect(ctx, w * 0.15, head * 2 + lw * 1.5, w * 0.7, h - head * 2 - lw * 2, w * 0.25)
        paint(ctx, fill, lw)
    return draw


# ---- screens -------------------------------------------------------------------------------------

def building(ctx, w, h, U, lw, colours, y0, alpha=1.0):
    """A row of flat rooms like the game's, standing on a floor at y0 (from the top)."""
    size = 3 * U
    total = size * len(colours)
    x = (w - total) / 2
    for c in colours:
        rrect(ctx, x + 0.1 * U, y0 - size + 0.1 * U, size - 0.2 * U, size - 0.2 * U, 0.15 * U)
        paint(ctx, rgb(c, alpha), lw)
        x += size


def stars(ctx, w, h, U, count, seed, clear_top=0.0, keep_out=()):
    """Stars in the upper sky; with clear_top, none in the middle of the band above that share of
    the height, where a screen writes its title; none whose disc touches a keep_out box (x0, y0, x1,
    y1 in points), where the picture or the screen over it writes text."""
    v = seed
    for i in range(count):
        v = (v * 1103515245 + 12345) & 0x7FFFFFFF
        x = (v % 10000) / 10000.0 * w
        v = (v * 1103515245 + 12345) & 0x7FFFFFFF
        y = (v % 10000) / 10000.0 * h * 0.6
        if y < clear_top * h and abs(x - w / 2) < 0.42 * w:
            continue
        r = U * (0.03 + 0.03 * (i % 3))
        if any(x0 - r <= x <= x1 + r and y0 - r <= y <= y1 + r for x0, y0, x1, y1 in keep_out):
            continue
        circle(ctx, x, y, r)
        paint(ctx, rgb("paper", 0.7), 0)


def background(top, bottom, motif, band=0.72):
    """The sky and, from band of the height down, the floor's band."""
    def draw(ctx, w, h, U, lw):
        ctx.rectangle(0, 0, w, h)
        paint(ctx, top, 0)
        ctx.rectangle(0, h * band, w, h * (1 - band))
        paint(ctx, bottom, 0)
        motif(ctx, w, h, U, lw)
    return draw


def motif_menu(ctx, w, h, U, lw):
    stars(ctx, w, h, U, 40, 7)
    for i, c in enumerate(("dusk", "night")):
        ctx.move_to(0, h * (0.7 + 0.05 * i))
        for k in range(9):
            ctx.line_to(w * k / 8.0, h * (0.62 + 0.06 * ((k + i) % 3)) + h * 0.05 * i)
        ctx.line_to(w, h)
        ctx.line_to(0, h)
        ctx.close_path()
        paint(ctx, c, 0)


def play_backdrop(ctx, w, h, U, lw):
    """Behind the play field: the menu's dusk sky at night, muted so the rooms, the key and the
    characters stay the clearest things on screen: a darker sky than any screen's, few faint stars
    (none in the top band, where the level's name and hint stand) and a far town of soft roofs low
    down, barely lighter than the sky."""
    sky = cairo.LinearGradient(0, 0, 0, h)
    sky.add_color_stop_rgb(0.0, 0x10 / 255.0, 0x12 / 255.0, 0x24 / 255.0)
    sky.add_color_stop_rgb(1.0, 0x1D / 255.0, 0x19 / 255.0, 0x33 / 255.0)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(sky)
    ctx.fill()
    v = 23
    for i in range(28):
        v = (v * 1103515245 + 12345) & 0x7FFFFFFF
        x = (v % 10000) / 10000.0 * w
        v = (v * 1103515245 + 12345) & 0x7FFFFFFF
        y = h * (0.14 + 0.42 * (v % 10000) / 10000.0)  # under the level's name and hint
        circle(ctx, x, y, U * (0.025 + 0.015 * (i % 3)))
        paint(ctx, rgb("paper", 0.22), 0)
    # Two rows of far roofs: soft rounded blocks, the nearer a shade lighter.
    for row, (top, alpha) in enumerate(((0.70, 0.22), (0.80, 0.30))):
        x = -0.5 * U
        k = 3 + row
        while x < w:
            k = (k * 7 + 5) % 11
            bw = U * (1.6 + 0.25 * k)
            bh = h * (0.12 + 0.012 * k) - row * 0.04 * h
            rrect(ctx, x, h * top - bh * 0.5, bw, h, 0.4 * U)
            paint(ctx, rgb("dusk", alpha), 0)
            x += bw + U * (0.2 + 0.1 * (k % 3))
    glow = cairo.LinearGradient(0, h * 0.6, 0, h)
    glow.add_color_stop_rgba(0.0, 0, 0, 0, 0)
    glow.add_color_stop_rgba(1.0, 0x10 / 255.0, 0x12 / 255.0, 0x24 / 255.0, 0.6)
    ctx.rectangle(0, h * 0.6, w, h * 0.4)
    ctx.set_source(glow)
    ctx.fill()


def motif_pause(ctx, w, h, U, lw):
    for k in range(12):
        ctx.rectangle(w * k / 12.0, 0, w / 24.0, h)
    paint(ctx, rgb("night", 0.35), 0)


def flanking_rooms(ctx, w, h, U, lw, colours, alpha):
    """The two rooms either side of a screen's column of buttons, standing on the floor; their
    inner boxes (x, y, side) for what is drawn inside them."""
    y0 = h * 0.72 + 0.1 * U
    size = 3 * U
    inner = []
    for colour, left in zip(colours, (w / 2 - 2 * size, w / 2 + size)):
        x, y, side = left + 0.1 * U, y0 - size + 0.1 * U, size - 0.2 * U
        rrect(ctx, x, y, side, side, 0.15 * U)
        paint(ctx, rgb(colour, alpha), lw)
        inner.append((x, y, side))
    return inner


def room_floor(ctx, x, y, side, lw):
    """The floor line of a flanking room; its height."""
    floor = y + side * 0.8
    ctx.move_to(x + side * 0.08, floor)
    ctx.line_to(x + side * 0.92, floor)
    paint(ctx, None, lw, stroke="ink")
    return floor


def motif_complete(ctx, w, h, U, lw):
    # Two rooms flank the screen's column of buttons, which stands free in the middle: in the left
    # one the running man runs off with the key held up, in the right one the key glows. The sky
    # keeps its stars off the title, the word of thanks and the column of buttons.
    (lx, ly, ls), (rx, ry, rs) = flanking_rooms(ctx, w, h, U, lw, ("gold", "teal"), 0.35)
    floor = room_floor(ctx, lx, ly, ls, lw)
    man_x, man_s = lx + ls * 0.6, ls * 0.62
    runner(ctx, man_x, floor, man_s, "orange", lw)
    # The key's bow in his front hand, its bit pointing forwards and up.
    k = ls * 0.34
    hand_x, hand_y = man_x - 0.2 * man_s, floor - 0.44 * man_s
    ctx.save()
    ctx.translate(hand_x, hand_y)
    ctx.scale(-1, 1)
    ctx.translate(-k / 2 + 0.22 * k * math.cos(math.pi / 4), -k / 2 - 0.22 * k * math.sin(math.pi / 4))
    key(ctx, k, k, U, lw)
    ctx.restore()
    floor = room_floor(ctx, rx, ry, rs, lw)
    circle(ctx, rx + rs * 0.5, floor - rs * 0.36, rs * 0.3)
    paint(ctx, rgb("amber", 0.35), 0)
    ctx.save()
    ctx.translate(rx + rs * 0.22, floor - rs * 0.64)
    key(ctx, rs * 0.56, rs * 0.56, U, lw)
    ctx.restore()
    for fx, fy in ((0.16, 0.2), (0.84, 0.26), (0.8, 0.66)):
        circle(ctx, rx + rs * fx, ry + rs * fy, rs * 0.035)
        paint(ctx, "amber", 0)
    size = 3 * U
    stars(ctx, w, h, U, 30, 11, clear_top=0.32,
          keep_out=((w / 2 - size, 0, w / 2 + size, h), (lx, ly, lx + ls, ly + ls), (rx, ry, rx + rs, ry + rs)))


def motif_failed(up):
    def motif(ctx, w, h, U, lw):
        # What ends a run, in the two rooms either side of the screen's column of buttons, which
        # stands free in the middle (its labels are placed by the screen, and no box edge runs
        # through them at any size): the monster in the left one, spikes under fire in the right one.
        (lx, ly, ls), (rx, ry, rs) = flanking_rooms(ctx, w, h, U, lw, ("red", "red"), 0.3)
        floor = room_floor(ctx, lx, ly, ls, lw)
        monster(ctx, lx + ls * 0.5, floor, ls * 0.7, lw)
        floor = room_floor(ctx, rx, ry, rs, lw)
        ctx.save()
        ctx.translate(rx + rs * 0.15, floor - rs * 0.22)
        thorn(ctx, rs * 0.7, rs * 0.22, rs * 0.7, lw * 0.8)
        ctx.restore()
        ctx.save()
        ctx.translate(rx + rs * 0.25, floor - rs * 0.68)
        flame(ctx, rs * 0.5, rs * 0.44, U, lw * 0.8, 3)
        ctx.restore()
        # A fallen hero lying on the floor in front of the building, face up or face down: below the
        # screen's buttons, which stand over the rooms, so no text ever covers him.
        cx, cy = w / 2, h * 0.72 + 0.6 * U
        # Light fills on the dark floor, so the figure reads at a glance.
        for dy in (-0.12, 0.12):
            rrect(ctx, cx - 1.5 * U, cy + (dy - 0.09) * U, 0.75 * U, 0.18 * U, 0.09 * U)
            paint(ctx, "blue", lw)
        rrect(ctx, cx - 0.85 * U, cy - 0.22 * U, 1.3 * U, 0.44 * U, 0.2 * U)
        paint(ctx, "orange", lw)
        circle(ctx, cx + 0.75 * U, cy - (0.05 * U if up else -0.05 * U), 0.26 * U)
        paint(ctx, "paper", lw)
        if not up:
            ctx.move_to(cx + 0.5 * U, cy - 0.25 * U)
            ctx.curve_to(cx + 0.7 * U, cy - 0.4 * U, cx + 1.0 * U, cy - 0.3 * U, cx + 1.0 * U, cy)
            ctx.close_path()
            paint(ctx, "wood", lw)
    return motif


def light(colour):
    def draw(ctx, w, h, U, lw):
        cx = w / 2
        for k in range(5):
            a0 = -math.pi / 2 + (k - 2) * 0.32
            ctx.move_to(cx, -h * 0.1)
            ctx.line_to(cx + math.cos(a0 - 0.07) * h * 2, -h * 0.1 + math.sin(a0 - 0.07 + math.pi) * -h * 2)
            ctx.line_to(cx + math.cos(a0 + 0.07) * h * 2, -h * 0.1 + math.sin(a0 + 0.07 + math.pi) * -h * 2)
            ctx.close_path()
            paint(ctx, rgb(colour, 0.12), 0)
        circle(ctx, cx, h * 0.5, h * 0.42)
        paint(ctx, rgb(colour, 0.08), 0)
    return draw


def arrow(ctx, pts, lw, colour="paper"):
    """A thick curved arrow through three points, its head at the last."""
    (x0, y0), (cx, cy), (x1, y1) = pts
    ctx.set_source_rgba(*rgb(colour))
    ctx.set_line_width(lw)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(x0, y0)
    ctx.curve_to(cx, cy, cx, cy, x1, y1)
    ctx.stroke()
    a = math.atan2(y1 - cy, x1 - cx)
    head = lw * 2.2
    ctx.move_to(x1 + math.cos(a) * head * 0.6, y1 + math.sin(a) * head * 0.6)
    ctx.line_to(x1 + math.cos(a + 2.4) * head, y1 + math.sin(a + 2.4) * head)
    ctx.line_to(x1 + math.cos(a - 2.4) * head, y1 + math.sin(a - 2.4) * head)
    ctx.close_path()
    ctx.fill()


def room(ctx, x, y, s, fill, lw, stair=True):
    """A small room of the board: coloured box with a floor line and, if asked, a stair."""
    rrect(ctx, x, y, s, s, s * 0.08)
    paint(ctx, fill, lw)
    ctx.move_to(x + s * 0.08, y + s * 0.78)
    ctx.line_to(x + s * 0.92, y + s * 0.78)
    paint(ctx, None, lw * 0.8)
    if stair:
        ctx.move_to(x + s * 0.2, y + s * 0.78)
        for k in range(4):
            ctx.line_to(x + s * (0.2 + 0.15 * k), y + s * (0.78 - 0.1 * (k + 1)))
            ctx.line_to(x + s * (0.35 + 0.15 * k), y + s * (0.78 - 0.1 * (k + 1)))
        ctx.line_to(x + s * 0.8, y + s * 0.78)
        ctx.close_path()
        paint(ctx, "wood", lw * 0.6)


def runner(ctx, x, y, s, fill, lw):
    """A tiny running figure s high, feet at y, facing left."""
    circle(ctx, x - s * 0.05, y - s * 0.86, s * 0.13)
    paint(ctx, "paper", lw * 0.7)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for pts, width, colour in ((((x + s * 0.02, y - s * 0.7), (x + s * 0.08, y - s * 0.36)), 0.2, fill),
                               (((x + s * 0.08, y - s * 0.36), (x - s * 0.14, y - s * 0.02)), 0.12, "blue"),
                               (((x + s * 0.08, y - s * 0.36), (x + s * 0.26, y - s * 0.04)), 0.12, "blue"),
                               (((x + s * 0.0, y - s * 0.64), (x - s * 0.2, y - s * 0.44)), 0.09, fill),
                               (((x + s * 0.04, y - s * 0.64), (x + s * 0.22, y - s * 0.48)), 0.09, fill)):
        ctx.move_to(*pts[0])
        ctx.line_to(*pts[1])
        ctx.set_source_rgba(*rgb("ink"))
        ctx.set_line_width(width * s + lw)
        ctx.stroke_preserve()
        ctx.set_source_rgba(*rgb(colour))
        ctx.set_line_width(width * s)
        ctx.stroke()


def monster(ctx, x, y, s, lw):
    """The psycho in small: grey body, white mask, facing left, feet at y."""
    rrect(ctx, x - s * 0.16, y - s * 0.72, s * 0.32, s * 0.5, s * 0.1)
    paint(ctx, "grey", lw * 0.7)
    ctx.rectangle(x - s * 0.16, y - s * 0.6, s * 0.2, s * 0.36)
    paint(ctx, "red", lw * 0.7)
    for dx in (-0.1, 0.04):
        rrect(ctx, x + dx * s, y - s * 0.26, s * 0.08, s * 0.26, s * 0.03)
        paint(ctx, "ink", 0)
    circle(ctx, x, y - s * 0.84, s * 0.15)
    paint(ctx, "night", lw * 0.7)
    ctx.save()
    ctx.translate(x - s * 0.05, y - s * 0.84)
    ctx.scale(s * 0.1, s * 0.13)
    circle(ctx, 0, 0, 1)
    ctx.restore()
    paint(ctx, "white", lw * 0.5)


def no_sign(ctx, cx, cy, r, lw):
    ctx.set_source_rgba(*rgb("red"))
    ctx.set_line_width(lw * 1.6)
    circle(ctx, cx, cy, r)
    ctx.stroke()
    ctx.move_to(cx - r * 0.7, cy - r * 0.7)
    ctx.line_to(cx + r * 0.7, cy + r * 0.7)
    ctx.stroke()


def motif_info(ctx, w, h, U, lw):
    """The rules in four cards: swap rooms of one size, turn the turning rooms, reach the key, and
    keep clear of monsters, spikes and fire. The top right stays free for the close button."""
    ctx.rectangle(0, 0, w, h)
    paint(ctx, "dusk", 0)
    mx, top, gap = w * 0.06, h * 0.17, w * 0.03
    # No star on the title (about seven of its letter heights wide), behind the cards' glass, nor on
    # the line of keys the screen writes left of its close button along the top right.
    title = 0.6 * U
    stars(ctx, w, h, U, 24, 5, keep_out=((mx - 0.3 * title, h * 0.12 - 1.1 * title, mx + 7.5 * title,
                                          h * 0.12 + 0.45 * title), (mx, top, w - mx, h), (w * 0.45, 0, w, top)))
    text(ctx, "How to play", w * 0.06, h * 0.12, title, "amber", align=0)
    cw, ch = (w - 2 * mx - gap) / 2, (h * 0.97 - top - gap) / 2
    cards = []
    for row in range(2):
        for col in range(2):
            x, y = mx + col * (cw + gap), top + row * (ch + gap)
            rrect(ctx, x, y, cw, ch, 0.25 * U)
            paint(ctx, rgb("night", 0.9), lw)
            cards.append((x, y))
    cap = min(0.34 * U, cw / 14)
    s = min(ch * 0.44, cw * 0.28)

    # 1. Swap: two rooms of one size trade places.
    x, y = cards[0]
    base = y + ch * 0.12
    room(ctx, x + cw * 0.18, base + s * 0.15, s, "gold", lw)
    room(ctx, x + cw * 0.82 - s, base + s * 0.15, s, "blue", lw, stair=False)
    arrow(ctx, ((x + cw * 0.18 + s * 0.5, base + s * 0.1), (x + cw * 0.5, base - s * 0.25),
                (x + cw * 0.82 - s * 0.5, base + s * 0.05)), lw * 1.4)
    arrow(ctx, ((x + cw * 0.82 - s * 0.5, base + s * 1.25), (x + cw * 0.5, base + s * 1.6),
                (x + cw * 0.18 + s * 0.5, base + s * 1.3)), lw * 1.4)
    text(ctx, "Swap two rooms of the same size", x + cw / 2, y + ch * 0.92, cap)

    # 2. Turn: a turning room with its circular arrow.
    x, y = cards[1]
    cx, cy = x + cw * 0.5, y + ch * 0.12 + s * 0.7
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(math.pi / 8)
    room(ctx, -s / 2, -s / 2, s, "teal", lw)
    ctx.restore()
    ctx.set_source_rgba(*rgb("paper"))
    ctx.set_line_width(lw * 1.4)
    ctx.new_sub_path()
    ctx.arc(cx, cy, s * 0.85, -math.pi * 0.9, -math.pi * 0.15)
    ctx.stroke()
    a = -math.pi * 0.15
    ex, ey = cx + s * 0.85 * math.cos(a), cy + s * 0.85 * math.sin(a)
    arrow(ctx, ((ex - s * 0.05, ey - s * 0.08), (ex, ey - s * 0.02), (ex + s * 0.02, ey + s * 0.04)), lw * 1.4)
    text(ctx, "Drag a turning room round to turn it", x + cw / 2, y + ch * 0.92, cap)

    # 3. The key: the runner heads for it.
    x, y = cards[2]
    floor = y + ch * 0.68
    ctx.move_to(x + cw * 0.08, floor)
    ctx.line_to(x + cw * 0.92, floor)
    paint(ctx, None, lw, stroke="grey")
    ctx.save()
    ctx.translate(x + cw * 0.16, floor - s * 0.95)
    key(ctx, s * 0.8, s * 0.8, U, lw)
    ctx.restore()
    for k in range(3):
        dot_x = x + cw * (0.42 + 0.08 * k)
        circle(ctx, dot_x, floor - s * 0.45, lw * 0.9)
        paint(ctx, "amber", 0)
    runner(ctx, x + cw * 0.78, floor, s * 1.05, "orange", lw)
    text(ctx, "Bring the runner to the key", x + cw / 2, y + ch * 0.92, cap)

    # 4. Dangers: a monster, spikes and fire, each crossed out.
    x, y = cards[3]
    floor = y + ch * 0.68
    ctx.move_to(x + cw * 0.06, floor)
    ctx.line_to(x + cw * 0.94, floor)
    paint(ctx, None, lw, stroke="grey")
    monster(ctx, x + cw * 0.2, floor, s * 0.85, lw)
    ctx.save()
    ctx.translate(x + cw * 0.5 - s * 0.4, floor - s * 0.3)
    thorn(ctx, s * 0.8, s * 0.3, s * 0.8, lw * 0.8)
    ctx.restore()
    ctx.save()
    ctx.translate(x + cw * 0.8 - s * 0.4, floor - s * 0.6)
    flame(ctx, s * 0.8, s * 0.6, U, lw * 0.8, 3)
    ctx.restore()
    for fx in (0.2, 0.5, 0.8):
        no_sign(ctx, x + cw * fx, floor - s * 0.4, s * 0.42, lw)
    text(ctx, "Avoid monsters, spikes and fire", x + cw / 2, y + ch * 0.92, cap)


def motif_credits(ctx, w, h, U, lw):
    """The game's name under its key, and who made what on a dark card; the bottom fifth stays
    free for the home button."""
    size = min(1.4 * U, w / 7.5)
    small = min(0.38 * U, w / 32)
    title_y = h * 0.36
    # No star on the key, the name or the card of lines under it.
    card_w = min(w * 0.9, small * 26)
    half = max(card_w / 2, 3.1 * size)
    stars(ctx, w, h, U, 60, 3, keep_out=((w / 2 - half, title_y - 2.1 * size, w / 2 + half,
                                          title_y + small * (0.6 + 1.6 * 4 + 0.9) + lw),))
    ctx.save()
    ctx.translate(w / 2 - 0.6 * size, title_y - 2.05 * size)
    key(ctx, 1.2 * size, 1.2 * size, U, lw * 1.5)
    ctx.restore()
    text(ctx, "Quorridor", w / 2 + lw * 0.6, title_y + lw * 0.6, size, "ink")
    text(ctx, "Quorridor", w / 2, title_y, size, "amber")
    lines = (("A puzzle of swapping rooms", "paper"), ("Game, art and sound by the Quorridor team", "sky"),
             ("Text set in Liberation Sans (SIL Open Font License)", "grey"), ("Thank you for playing!", "gold"))
    card_w = min(w * 0.9, small * 26)
    top = title_y + 0.6 * small
    rrect(ctx, (w - card_w) / 2, top, card_w, small * (1.6 * len(lines) + 0.9), 0.3 * U)
    paint(ctx, rgb("night", 0.85), lw * 0.6, stroke="dusk")
    y = top + 1.6 * small
    for words, colour in lines:
        text(ctx, words, w / 2, y, small, colour)
        y += small * 1.6


# name -> drawing
def drawing_for(name):
    d = {
        "1px.png": one_pixel((1, 1, 1, 1)),
        "1px_black.png": one_pixel((0, 0, 0, 1)),
        "item_light.png": lamp,
        "item_goal_key.png": key,
        "item_stairs.png": stairs,
        "item_ ladder.png": ladder,
        "item_ladder_long.png": ladder,
        "item_thorn.png": thorn,
        "switch.png": switch,
        "pin_empty.png": lambda c, w, h, U, lw: battery(c, w, h, U, lw, False),
        "pin_full.png": lambda c, w, h, U, lw: battery(c, w, h, U, lw, True),
        "item_axe.png": axe,
        "teleport.png": teleport,
        "button_pause.png": button("pause"),
        "button_restart.png": button("restart"),
        "button_info.png": button("info"),
        "button_next_level.png": button("next"),
        "button_next_level_gray.png": button("next", grey=True),
        "button_setting.png": button("setting"),
        "button_credits.png": button("credits"),
        "button_leaderBoard.png": button("leaderboard"),
        "button_accept.png": button("accept"),
        "button_close.png": button("close"),
        "button_home.png": button("home"),
        # The dialogs' texts are white, like every text of the game: a dark box keeps them readable.
        "message_area.png": panel("dusk", 0.5),
        "popup_message_bg.png": panel("paper", 0.35),
        "btn_yes.png": wide_button("green"),
        "btn_no.png": wide_button("grey"),
        "running_man.png": character("orange"),
        "Monster_1.png": character("red"),
        "Monster_2.png": character("wood"),
        "Monster_3.png": character("ink"),
        "Neutral_1.png": character("teal"),
        "Neutral_2.png": character("sky"),
        "monster.png": character("red"),
        "neutral.png": character("teal"),
        "menu_background.png": background("night", "dusk", motif_menu),
        "menu_light.png": light("amber"),
        # The band starts below the lowest label of the pause and settings screens ("Home",
        # "Reset Game" on a phone stand at 0.73 of the height) and above the settings' accept button.
        "play_background.jpg": play_backdrop,
        "pause_background.png": background("dusk", "night", motif_pause, band=0.79),
        "level_failed_down_background.png": background("night", "red", motif_failed(False)),
        "level_failed_up_background.png": background("night", "red", motif_failed(True)),
        "level_complete_background.png": background("blue", "teal", motif_complete),
        "level_complete_background_ip5.png": background("blue", "teal", motif_complete),
        "level_complete_light.png": light("amber"),
        "level_complete_light_ip5.png": light("amber"),
        "info_background.jpg": background("dusk", "night", motif_info),
        "info_background_ip5.jpg": background("dusk", "night", motif_info),
        "credits_background.jpg": background("night", "dusk", motif_credits),
        "credits_background_ip5.jpg": background("night", "dusk", motif_credits),
    }
    if name in d:
        return d[name]
    if name.startswith("fire_"):
        frame = int(name[5:-4])
        return lambda c, w, h, U, lw: flame(c, w, h, U, lw, frame)
    if name.startswith("touch_down_"):
        frame = int(name[11:-4])
        return lambda c, w, h, U, lw: hand(c, w, h, U, lw, True, frame)
    if name.startswith("touch_up_"):
        frame = int(name[9:-4])
        return lambda c, w, h, U, lw: hand(c, w, h, U, lw, False, frame)
    return None
