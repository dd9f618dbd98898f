"""The game's pictures as flat vector drawings (pycairo). Every function draws one picture into a
box of w x h points with the grid unit U (points) and the one line weight lw; the builder scales
points to the class' pixels."""
import math

import cairo

from common import rgb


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
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - lw / 2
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
    fw = w * 0.22
    if pressed and frame > 0:
        circle(ctx, 0, 0, w * (0.12 + 0.05 * frame))
        paint(ctx, rgb("white", 0.5), 0)
    rrect(ctx, -fw / 2, -fw / 2, fw, h * 0.55, fw / 2)
    paint(ctx, "paper", lw)
    rrect(ctx, -w * 0.2, h * 0.14, w * 0.62, h * 0.34, w * 0.16)
    paint(ctx, "paper", lw)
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


def stars(ctx, w, h, U, count, seed):
    v = seed
    for i in range(count):
        v = (v * 1103515245 + 12345) & 0x7FFFFFFF
        x = (v % 10000) / 10000.0 * w
        v = (v * 1103515245 + 12345) & 0x7FFFFFFF
        y = (v % 10000) / 10000.0 * h * 0.6
        circle(ctx, x, y, U * (0.03 + 0.03 * (i % 3)))
        paint(ctx, rgb("paper", 0.7), 0)


def background(top, bottom, motif):
    def draw(ctx, w, h, U, lw):
        ctx.rectangle(0, 0, w, h)
        paint(ctx, top, 0)
        ctx.rectangle(0, h * 0.72, w, h * 0.28)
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


def motif_pause(ctx, w, h, U, lw):
    for k in range(12):
        ctx.rectangle(w * k / 12.0, 0, w / 24.0, h)
    paint(ctx, rgb("night", 0.35), 0)


def motif_complete(ctx, w, h, U, lw):
    building(ctx, w, h, U, lw, ("gold", "blue", "teal"), h * 0.72 + 0.1 * U, 0.35)
    stars(ctx, w, h, U, 30, 11)


def motif_failed(up):
    def motif(ctx, w, h, U, lw):
        building(ctx, w, h, U, lw, ("red", "grey", "red"), h * 0.72 + 0.1 * U, 0.3)
        # A fallen hero lying on the floor, face up or face down.
        cx, cy = w / 2, h * 0.72 - 0.25 * U
        rrect(ctx, cx - 0.9 * U, cy - 0.2 * U, 1.4 * U, 0.4 * U, 0.2 * U)
        paint(ctx, "ink", 0)
        circle(ctx, cx + 0.75 * U, cy - (0.05 * U if up else -0.05 * U), 0.26 * U)
        paint(ctx, "ink", 0)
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


def motif_info(ctx, w, h, U, lw):
    # Two rooms with swap arrows, a turning room and the key: the rules at a glance.
    cy = h * 0.45
    for i, c in enumerate(("gold", "blue")):
        x = w * 0.2 + i * w * 0.22
        rrect(ctx, x, cy - 1.5 * U, 3 * U, 3 * U, 0.15 * U)
        paint(ctx, c, lw)
    ctx.set_source_rgba(*rgb("paper"))
    ctx.set_line_width(lw * 2)
    ctx.move_to(w * 0.2 + 1.5 * U, cy - 1.8 * U)
    ctx.curve_to(w * 0.3, cy - 3.2 * U, w * 0.45, cy - 3.2 * U, w * 0.42 + 1.5 * U, cy - 1.8 * U)
    ctx.stroke()
    circle(ctx, w * 0.8, cy, 1.5 * U)
    paint(ctx, "teal", lw)
    ctx.set_source_rgba(*rgb("paper"))
    ctx.new_sub_path()
    ctx.arc(w * 0.8, cy, 1.9 * U, -math.pi * 0.8, -math.pi * 0.2)
    ctx.stroke()
    ctx.save()
    ctx.translate(w * 0.8 - 0.5 * U, cy - 0.5 * U)
    key(ctx, U, U, U, lw)
    ctx.restore()


def motif_credits(ctx, w, h, U, lw):
    stars(ctx, w, h, U, 60, 3)
    ctx.save()
    ctx.translate(w / 2 - 2 * U, h * 0.4 - 2 * U)
    key(ctx, 4 * U, 4 * U, U, lw * 2)
    ctx.restore()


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
        "message_area.png": panel("paper", 0.5),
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
        "pause_background.png": background("dusk", "night", motif_pause),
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
