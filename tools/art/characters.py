"""The characters' body parts: one flat drawing per part of the rig in Resources/animation/parts.txt,
at exactly its size in art pixels and with its joint at the listed pivot, packed into the atlas page
of each character view (<Name>_Side.png/.atlas, <Name>_Back.png/.atlas). The skeleton builder
(tools/skeletons/make_skeletons.py) owns the rig and writes parts.txt and the skeleton files; this
module owns the pictures.

Every side view faces LEFT: noses, toes, snouts and helmet crests point to -x, because a view at
scale +1 runs left. Back views (ladders) show the character from behind: no face, heels instead of
toes. Parts are drawn with the joint at the origin and y up, so the numbers below read as "so far
above / below the joint".

The line weight is half the set's (a fortieth of a grid unit rather than a twentieth): at the set's
weight the outlines of a limb a third of a unit thick would meet in the middle."""
import math

import cairo
import numpy as np

import common
from pictures import circle, paint, rrect

PAGE_W, PAGE_H, GAP = 512, 128, 2
LINE_UNITS = common.LINE_UNITS / 2


def read_parts(path):
    """parts.txt -> ({part: (w, h, pivot x, pivot y)} in file order, {bone: (parent, x, y)})."""
    parts, bones = {}, {}
    with open(path, encoding="utf-8") as f:
        in_bones = False
        for line in f:
            text = line.strip()
            if text.startswith("# Bones"):
                in_bones = True
                continue
            if text.startswith("#"):
                fields = text[1:].split()
                if in_bones and len(fields) == 4:
                    try:
                        bones[fields[0]] = (fields[1], float(fields[2]), float(fields[3]))
                    except ValueError:
                        pass
                continue
            fields = text.split()
            if len(fields) == 5:
                parts[fields[0]] = tuple(int(v) for v in fields[1:])
    if not parts or "hip" not in bones or "head" not in bones:
        raise SystemExit(f"{path}: no part list or bones")
    return parts, bones


def rig_height(parts, bones):
    """Feet to the top of the head, in art pixels, with every bone at rest."""
    hip = bones["hip"][2]
    head = parts["head"]
    feet = hip - parts["leg_front"][3]
    return hip + bones["head"][2] + (head[1] - head[3]) - feet


# ---- shapes ------------------------------------------------------------------------------------

def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.close_path()
    ctx.restore()


def poly(ctx, pts, close=True):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    if close:
        ctx.close_path()


def line(ctx, pts, lw, colour="ink"):
    poly(ctx, pts, close=False)
    paint(ctx, None, lw, stroke=colour)


def dot(ctx, x, y, r, colour="ink"):
    circle(ctx, x, y, r)
    paint(ctx, colour, 0)


# ---- who is who ------------------------------------------------------------------------------------
# Fills per character. "build" picks the body shapes; the rest are palette names.
LOOKS = {
    # The hero: orange shirt (the colour of his box in the editor), jeans, brown hair.
    "Someone": dict(build="man", skin="paper", hair="wood", shirt="orange", legs="blue", shoes="ink",
                    hands="paper", sleeve="short"),
    # The psycho: tall, white hockey mask, grey boiler suit under a red butcher's apron, black gloves.
    "Monster_1": dict(build="psycho", skin="paper", hair="night", shirt="grey", legs="grey", shoes="ink",
                      hands="ink", sleeve="long", apron="red"),
    # The wolverine: a hunched brown beast with a snout, pointed ears, pale belly and steel claws.
    "Monster_2": dict(build="beast", skin="wood", hair="wood", shirt="wood", legs="wood", shoes="wood",
                      hands="wood", belly="amber", claws="steel", sleeve="long"),
    # The samurai: red lacquered armour, black helmet with a gold crest, wide dark trousers, a sword.
    "Monster_3": dict(build="samurai", skin="paper", hair="night", shirt="red", legs="night", shoes="wood",
                      hands="ink", sleeve="long"),
    # Neutral 1: an old man in a teal coat and flat cap with a grey beard.
    "Neutral_1": dict(build="oldman", skin="paper", hair="grey", shirt="teal", legs="wood", shoes="ink",
                      hands="paper", sleeve="long", cap="teal"),
    # Neutral 2: a woman with long golden hair, purple top, sky-blue trousers, red shoes.
    "Neutral_2": dict(build="woman", skin="paper", hair="gold", shirt="purple", legs="sky", shoes="red",
                      hands="paper", sleeve="short"),
}


# ---- parts (origin at the joint, y up; side views face -x) ----------------------------------------

def draw_leg(ctx, look, lw, back, w, h, px, py):
    top, bottom = h - py - lw, -py + lw / 2
    b = look["build"]
    if b == "beast":
        # A furry haunch narrowing to a paw with claws forward.
        ctx.move_to(-13, top)
        ctx.line_to(13, top)
        ctx.line_to(12, bottom + 30)
        for k in range(4):
            ctx.line_to(13 - (k % 2) * 4, bottom + 30 - 4 * k)
        ctx.line_to(9, bottom + 14)
        ctx.line_to(-9, bottom + 14)
        ctx.line_to(-11, bottom + 40)
        ctx.close_path()
        paint(ctx, look["legs"], lw)
        rrect(ctx, -12 if not back else -11, bottom, 24 if not back else 22, 16, 7)
        paint(ctx, look["legs"], lw)
        if not back:
            for x in (-13.5, -8, -2.5):
                poly(ctx, [(x + 4, bottom + 2), (x, bottom + 1), (x + 2, bottom + 6)])
                paint(ctx, look["claws"], lw * 0.6)
        return
    if b == "samurai":
        # Wide pleated trousers that flare to the ankle, straw sandals.
        poly(ctx, [(-10, top), (10, top), (13.5, bottom + 20), (-13.5, bottom + 20)])
        paint(ctx, look["legs"], lw)
        for x in (-4, 4):
            line(ctx, [(x * 0.7, top - 6), (x * 1.3, bottom + 24)], lw * 0.5, "dusk")
        if back:
            rrect(ctx, -7, bottom + 4, 14, 17, 5)
            paint(ctx, look["skin"], lw)
        else:
            rrect(ctx, -13, bottom + 5, 20, 12, 5)
            paint(ctx, look["skin"], lw)
        rrect(ctx, -13.5 if not back else -9, bottom, 27 if not back else 18, 6, 2)
        paint(ctx, look["shoes"], lw)
        return
    width = 21 if b in ("man", "woman", "oldman") else 23
    rrect(ctx, -width / 2, bottom + 12, width, top - bottom - 12, width / 2 - 1)
    paint(ctx, look["legs"], lw)
    if b == "psycho":
        # Heavy boots laced high.
        if back:
            rrect(ctx, -11, bottom, 22, 26, 6)
        else:
            rrect(ctx, -14, bottom, 27, 26, 7)
        paint(ctx, look["shoes"], lw)
        return
    if back:
        rrect(ctx, -10, bottom, 20, 16, 7)
        paint(ctx, look["shoes"], lw)
        rrect(ctx, -7, bottom + 2, 14, 4, 2)
        paint(ctx, "grey", 0)
        return
    # A shoe with the toe forward (left) and the heel under the joint.
    ctx.move_to(11, bottom + 16)
    ctx.line_to(11, bottom)
    ctx.line_to(-9, bottom)
    ctx.curve_to(-14, bottom, -14.5, bottom + 9, -10, bottom + 11)
    ctx.line_to(-4, bottom + 16)
    ctx.close_path()
    paint(ctx, look["shoes"], lw)
    line(ctx, [(-13, bottom + 3), (10, bottom + 3)], lw * 0.5, "grey")


def draw_arm(ctx, look, lw, back, w, h, px, py):
    top, bottom = h - py - lw, -py + lw / 2
    b = look["build"]
    hand_y = bottom + 9.5
    if b == "beast":
        ctx.move_to(-10, top)
        ctx.line_to(10.5, top)
        ctx.line_to(9.5, hand_y + 8)
        ctx.line_to(-9.5, hand_y + 8)
        ctx.line_to(-10.5, top - 20)
        ctx.close_path()
        paint(ctx, look["shirt"], lw)
        for y in (top - 14, top - 30, top - 46):
            line(ctx, [(3, y), (7, y - 5), (1, y - 8)], lw * 0.5, "ink")
        circle(ctx, 0, hand_y + 2, 9)
        paint(ctx, look["hands"], lw)
        # Three steel claws raking forward and down.
        for k, x in enumerate((-6, -1, 4)):
            poly(ctx, [(x - 1.5, hand_y - 2), (x + 2.5, hand_y - 2), (x - 4 - k * 0.5, bottom)])
            paint(ctx, look["claws"], lw * 0.6)
        return
    sleeve_colour = look["shirt"]
    if look["sleeve"] == "short":
        rrect(ctx, -7, hand_y, 14, top - hand_y, 7)
        paint(ctx, look["skin"], lw)
        rrect(ctx, -9, top - 34, 18, 34 + lw / 2, 8)
        paint(ctx, sleeve_colour, lw)
    else:
        rrect(ctx, -8.5, hand_y + 4, 17, top - hand_y - 4 + lw / 2, 8)
        paint(ctx, sleeve_colour, lw)
        line(ctx, [(-8, hand_y + 12), (8, hand_y + 12)], lw * 0.6)
    if b == "samurai":
        # Lacquered shoulder plate, laced in rows.
        rrect(ctx, -11, top - 36, 22, 36 + lw / 2, 4)
        paint(ctx, "red", lw)
        for y in (top - 12, top - 24):
            line(ctx, [(-10, y), (10, y)], lw * 0.5, "gold")
    if b == "oldman":
        rrect(ctx, -9, hand_y + 6, 18, 9, 3)
        paint(ctx, "paper", lw * 0.6)
    circle(ctx, 0, hand_y, 8.5)
    paint(ctx, look["hands"], lw)
    if not back and look["hands"] == look["skin"]:
        # A thumb on the forward side.
        ellipse(ctx, -7, hand_y + 3, 3.2, 4.2)
        paint(ctx, look["hands"], lw * 0.7)


def draw_torso(ctx, look, lw, back, w, h, px, py):
    top, bottom = h - py - lw, -py + lw / 2
    b = look["build"]
    if b == "beast":
        # Hunched forward: the back (+x) humps high, the chest leans left.
        ctx.move_to(-20, bottom)
        ctx.curve_to(-33, 30, -33, 80, -25, top - 4)
        ctx.curve_to(-8, top + 2, 20, top, 28, top - 18)
        jag = [(33, 80), (27, 72), (32, 58), (26, 50), (31, 36), (25, 28), (28, 12), (20, 4)]
        for p in jag:
            ctx.line_to(*p)
        ctx.line_to(18, bottom)
        ctx.close_path()
        paint(ctx, look["shirt"], lw)
        if back:
            # Spine ridge and shaggy fur stripes.
            line(ctx, [(0, bottom + 6), (0, top - 6)], lw * 0.6, "night")
            for y in (30, 55, 80):
                line(ctx, [(-14, y), (-8, y - 6)], lw * 0.5, "night")
                line(ctx, [(14, y), (8, y - 6)], lw * 0.5, "night")
        else:
            ctx.move_to(-14, bottom + 6)
            ctx.curve_to(-24, 35, -24, 70, -18, top - 18)
            ctx.curve_to(-10, top - 22, -4, 60, -4, 20)
            ctx.close_path()
            paint(ctx, look["belly"], lw * 0.6)
            for y in (28, 52, 76):
                line(ctx, [(10, y), (16, y - 6), (8, y - 10)], lw * 0.5, "night")
        return
    if b == "psycho":
        # Broad, hunched shoulders.
        ctx.move_to(-17, bottom)
        ctx.line_to(17, bottom)
        ctx.curve_to(26, 40, 34, 80, 30, top - 8)
        ctx.curve_to(24, top + 2, -18, top + 2, -24, top - 10)
        ctx.curve_to(-30, 70, -22, 30, -17, bottom)
        ctx.close_path()
        paint(ctx, look["shirt"], lw)
        if back:
            line(ctx, [(0, top - 6), (0, bottom + 16)], lw * 0.5, "ink")
            line(ctx, [(-18, 30), (18, 30)], lw * 0.8, "red")
            line(ctx, [(-6, 30), (-12, 16)], lw * 0.8, "red")
            line(ctx, [(6, 30), (12, 16)], lw * 0.8, "red")
        else:
            # The apron hangs down the front, past the hip.
            ctx.move_to(-21, top - 20)
            ctx.line_to(6, top - 20)
            ctx.line_to(10, 40)
            ctx.line_to(8, bottom + 1)
            ctx.line_to(-26, bottom + 1)
            ctx.curve_to(-27, 30, -27, 70, -21, top - 20)
            ctx.close_path()
            paint(ctx, look["apron"], lw)
            line(ctx, [(6, top - 20), (20, top - 4)], lw * 0.6)
            for x, y, r in ((-14, 50, 3.5), (-6, 30, 2.5), (-18, 22, 2.0)):
                dot(ctx, x, y, r, "night")
        return
    if b == "samurai":
        # Laced lacquer plates over the chest, a gold sash, skirt plates over the hip.
        rrect(ctx, -20, 14, 40, top - 14, 9)
        paint(ctx, look["shirt"], lw)
        for y in range(30, int(top) - 8, 14):
            line(ctx, [(-19, y), (19, y)], lw * 0.6)
        for x in (-8, 8):
            for y in range(24, int(top) - 8, 14):
                dot(ctx, x, y, 1.6, "gold")
        rrect(ctx, -21, 8, 42, 12, 3)
        paint(ctx, "gold", lw)
        for x0 in (-26, -9, 8):
            rrect(ctx, x0, bottom, 18, 20, 3)
            paint(ctx, look["shirt"], lw)
            line(ctx, [(x0 + 2, bottom + 9), (x0 + 16, bottom + 9)], lw * 0.5)
        if not back:
            # The sword at the hip: scabbard behind, hilt and guard forward.
            line(ctx, [(32, 0), (-6, 22)], lw * 2.6, "ink")
            line(ctx, [(32, 0), (-6, 22)], lw * 1.2, "night")
            poly(ctx, [(-4, 17), (-9, 28), (-13, 25), (-8, 14)])
            paint(ctx, "gold", lw * 0.6)
            line(ctx, [(-9, 22), (-31, 34)], lw * 1.9, "ink")
            line(ctx, [(-12, 24), (-29, 33)], lw * 0.8, "paper")
        else:
            # Seen from behind: the scabbard across the back.
            line(ctx, [(26, 12), (-24, top - 10)], lw * 2.6, "ink")
            line(ctx, [(26, 12), (-24, top - 10)], lw * 1.2, "night")
        return
    # People: a shirt or coat from the hip to the shoulders.
    half_hip, half_chest = (17, 22)
    coat = b == "oldman"
    ctx.move_to(-half_hip - (4 if coat else 0), bottom + (0 if coat else 6))
    ctx.line_to(half_hip + (4 if coat else 0), bottom + (0 if coat else 6))
    ctx.curve_to(half_hip + 3, 50, half_chest + 2, 80, half_chest, top - 8)
    ctx.curve_to(half_chest - 2, top + 1, -half_chest + 2, top + 1, -half_chest, top - 8)
    ctx.curve_to(-half_chest - 3, 80, -half_hip - 3, 50, -half_hip - (4 if coat else 0),
                 bottom + (0 if coat else 6))
    ctx.close_path()
    paint(ctx, look["shirt"], lw)
    if b == "man":
        rrect(ctx, -16, bottom + 6, 32, 10, 2)
        paint(ctx, "ink", 0)
        if back:
            line(ctx, [(0, top - 4), (0, 24)], lw * 0.5, "wood")
        else:
            # Collar and a pocket on the chest.
            poly(ctx, [(-12, top - 1), (-4, top - 12), (2, top - 1)])
            paint(ctx, "amber", lw * 0.6)
            rrect(ctx, -14, 58, 12, 12, 2)
            paint(ctx, None, lw * 0.5)
    elif b == "oldman":
        if back:
            line(ctx, [(0, 30), (0, bottom + 2)], lw * 0.6)
            rrect(ctx, -16, 34, 32, 6, 2)
            paint(ctx, "night", 0)
        else:
            line(ctx, [(-8, top - 4), (-8, bottom + 2)], lw * 0.6)
            for y in (24, 48, 72):
                dot(ctx, -12, y, 2.8, "gold")
            poly(ctx, [(-18, top - 6), (-8, top - 18), (-2, top - 2)])
            paint(ctx, "paper", lw * 0.6)
    elif b == "woman":
        rrect(ctx, -16, bottom + 8, 32, 8, 3)
        paint(ctx, "amber", lw * 0.6)
        if not back:
            ctx.new_sub_path()
            ctx.arc(-10, top - 12, 7, math.pi * 1.1, math.pi * 1.9)
            paint(ctx, None, lw * 0.5, "paper")


def draw_head(ctx, look, lw, back, w, h, px, py):
    top, bottom = h - py - lw, -py + lw / 2
    b = look["build"]
    if b == "beast":
        cx, cy = (4, 32) if not back else (0, 30)
        if back:
            for sx in (-1, 1):
                poly(ctx, [(sx * 10, 50), (sx * 26, top), (sx * 28, 40)])
                paint(ctx, look["hair"], lw)
            ellipse(ctx, cx, cy, 28, 26)
            paint(ctx, look["hair"], lw)
            for x in (-12, 0, 12):
                line(ctx, [(x, 50), (x + 4, 42), (x, 36)], lw * 0.5, "night")
            rrect(ctx, -14, bottom, 28, 14, 5)
            paint(ctx, look["hair"], lw)
            return
        rrect(ctx, -10, bottom, 26, 20, 6)
        paint(ctx, look["hair"], lw)
        # Two pointed ears laid back, a round skull, a long muzzle with a black nose and bared teeth.
        for ex, tip in ((14, 30), (2, 20)):
            poly(ctx, [(ex - 6, 50), (tip, top), (ex + 12, 44)])
            paint(ctx, look["hair"], lw)
        poly(ctx, [(16, 50), (27, top - 8), (22, 46)])
        paint(ctx, "red", 0)
        # Lower jaw, hanging open.
        ctx.move_to(-4, 22)
        ctx.line_to(-30, 10)
        ctx.curve_to(-33, 9, -33, 15, -30, 16)
        ctx.line_to(-6, 30)
        ctx.close_path()
        paint(ctx, look["hair"], lw)
        ellipse(ctx, 8, 34, 22, 21)
        paint(ctx, look["hair"], lw)
        # Muzzle.
        ctx.move_to(-6, 44)
        ctx.curve_to(-18, 42, -30, 38, -36, 34)
        ctx.curve_to(-38, 30, -37, 24, -33, 22)
        ctx.line_to(-4, 24)
        ctx.close_path()
        paint(ctx, look["hair"], lw)
        for x in (-30, -23, -16, -9):
            poly(ctx, [(x, 23.5), (x + 4, 23.5), (x + 2, 18.5)])
            paint(ctx, "white", lw * 0.4)
        for x in (-26, -18):
            poly(ctx, [(x, 14.5), (x + 4, 16.5), (x + 3, 21)])
            paint(ctx, "white", lw * 0.4)
        ellipse(ctx, -35, 32, 4.5, 4)
        paint(ctx, "ink", 0)
        circle(ctx, -4, 40, 4.4)
        paint(ctx, "gold", lw * 0.5)
        dot(ctx, -5, 40, 1.8, "ink")
        line(ctx, [(-12, 47), (2, 44)], lw * 0.9)
        for y in (54, 42):
            line(ctx, [(24, y), (31, y - 6), (25, y - 10)], lw * 0.5, "night")
        return
    # Human heads: neck, skull (nose forward, left), ear, hair or headgear.
    rrect(ctx, -8, bottom, 16, 22, 5)
    paint(ctx, look["skin"], lw)
    cx, cy, rx, ry = (3, 36, 24, 27) if not back else (0, 36, 25, 27)
    if b == "woman":
        # Long hair falling down the back, drawn behind the face.
        ctx.move_to(-6, 62)
        ctx.curve_to(26, 66, 34, 40, 33, bottom + 2)
        ctx.line_to(6, bottom + 2)
        ctx.curve_to(10, 20, 8, 30, -6, 50)
        ctx.close_path()
        paint(ctx, look["hair"], lw)
        if back:
            ctx.move_to(-33, bottom + 2)
            ctx.curve_to(-34, 40, -26, 66, 0, 64)
            ctx.curve_to(26, 66, 34, 40, 33, bottom + 2)
            ctx.close_path()
            paint(ctx, look["hair"], lw)
    if b == "samurai":
        # The helmet's neck guard flares behind and below the helmet.
        poly(ctx, [(-24 if back else -10, 44), (26, 46), (34, 18), (-34 if back else 8, 18)])
        paint(ctx, "night", lw)
        for y in (26, 35):
            line(ctx, [(-30 if back else 4, y), (30, y)], lw * 0.5, "red")
    ellipse(ctx, cx, cy, rx, ry)
    paint(ctx, look["hair"] if back else look["skin"], lw)
    if back:
        for sx in (-1, 1):
            ellipse(ctx, sx * 24, 34, 4, 6.5)
            paint(ctx, look["skin"], lw * 0.7)
    else:
        # Ear, nose, eye, mouth.
        ellipse(ctx, 9, 34, 4.5, 6.5)
        paint(ctx, look["skin"], lw * 0.7)
        ctx.move_to(cx - rx + 2, 42)
        ctx.curve_to(cx - rx - 7, 36, cx - rx - 6, 31, cx - rx + 1, 30)
        paint(ctx, look["skin"], lw * 0.8)
        ctx.rectangle(cx - rx + 1.5, 31, 4, 10)
        paint(ctx, look["skin"], 0)
        if b != "psycho":
            dot(ctx, -11, 42, 3.2)
            line(ctx, [(-17, 49), (-7, 50)], lw * 0.6)
        if b in ("man", "woman"):
            line(ctx, [(-17, 22), (-10, 21)], lw * 0.6)
    if b == "man":
        # Short tousled hair, a fringe sticking forward.
        ctx.move_to(-20, 50)
        ctx.curve_to(-26, 64, -8, 70, 6, 67)
        ctx.curve_to(24, 64, 30, 48, 26, 28 if not back else 22)
        if back:
            ctx.curve_to(10, 18, -10, 18, -26, 22)
            ctx.curve_to(-30, 40, -26, 56, -20, 60)
        else:
            ctx.line_to(16, 30)
            ctx.curve_to(14, 44, 4, 52, -4, 52)
            ctx.line_to(-10, 56)
            ctx.line_to(-14, 50)
        ctx.close_path()
        paint(ctx, look["hair"], lw)
    elif b == "psycho":
        # Messy dark hair and a white hockey mask with breathing holes.
        ctx.move_to(-18, 56)
        for p in ((-22, 68), (-10, 62), (-4, 70), (4, 63), (14, 70), (18, 60), (28, 62), (27, 44), (30, 36),
                  (24 if back else 22, 22)):
            ctx.line_to(*p)
        if back:
            ctx.curve_to(4, 14, -14, 16, -26, 22)
            ctx.line_to(-24, 50)
        else:
            ctx.line_to(14, 40)
            ctx.line_to(0, 52)
        ctx.close_path()
        paint(ctx, look["hair"], lw)
        if back:
            line(ctx, [(-25, 40), (25, 40)], lw * 0.8, "red")
        else:
            ctx.move_to(-4, 58)
            ctx.curve_to(-16, 58, -26, 50, -25, 34)
            ctx.curve_to(-25, 20, -18, 12, -8, 12)
            ctx.curve_to(0, 14, 4, 30, 2, 44)
            ctx.close_path()
            paint(ctx, "white", lw)
            line(ctx, [(2, 40), (14, 42)], lw * 0.7)
            ellipse(ctx, -14, 40, 4.5, 3.2)
            paint(ctx, "ink", 0)
            for x, y in ((-18, 27), (-12, 24), (-16, 19), (-8, 30), (-9, 19)):
                dot(ctx, x, y, 1.5, "ink")
            line(ctx, [(-11, 53), (-22, 46)], lw * 0.7, "red")
            line(ctx, [(-4, 48), (-7, 34)], lw * 0.7, "red")
    elif b == "samurai":
        # Helmet dome with a gold crescent crest; a dark face guard with a white moustache.
        ctx.move_to(-26 if not back else -27, 42)
        ctx.curve_to(-26, 68, 30, 70, 28, 40)
        ctx.close_path()
        paint(ctx, "night", lw)
        line(ctx, [(-27, 43), (29, 41)], lw * 1.2, "gold")
        if back:
            for sx in (-1, 1):
                ctx.move_to(sx * 4, 60)
                ctx.curve_to(sx * 18, 66, sx * 26, top - 2, sx * 34, top)
                paint(ctx, None, lw * 1.2, "gold")
        else:
            ctx.move_to(-12, 58)
            ctx.curve_to(-20, 70, -30, 70, -37, top)
            ctx.curve_to(-28, 64, -22, 62, -12, 58)
            paint(ctx, "gold", lw * 0.7)
            ctx.move_to(-12, 58)
            ctx.curve_to(-10, 68, -4, top, 4, top)
            paint(ctx, None, lw * 1.2, "gold")
            ctx.move_to(-24, 30)
            ctx.curve_to(-26, 18, -18, 10, -6, 10)
            ctx.line_to(0, 26)
            ctx.line_to(-20, 32)
            ctx.close_path()
            paint(ctx, "ink", lw * 0.6)
            line(ctx, [(-24, 26), (-18, 22), (-10, 24)], lw * 0.8, "white")
            dot(ctx, -11, 41, 3.2)
            line(ctx, [(-18, 47), (-5, 45)], lw * 0.8)
    elif b == "oldman":
        # Grey beard round the jaw, flat cap with the peak forward.
        if not back:
            ctx.move_to(-22, 32)
            ctx.curve_to(-24, 10, -4, 2, 8, 16)
            ctx.line_to(8, 28)
            ctx.curve_to(0, 26, -6, 30, -12, 30)
            ctx.close_path()
            paint(ctx, look["hair"], lw)
        ctx.move_to(-24, 50)
        ctx.curve_to(-24, 70, 26, 72, 28, 46)
        ctx.close_path()
        paint(ctx, look["cap"], lw)
        if not back:
            poly(ctx, [(-20, 52), (-39, 47), (-36, 43), (-14, 46)])
            paint(ctx, look["cap"], lw)
        else:
            dot(ctx, 2, 62, 3, "ink")
    elif b == "woman":
        # Fringe and crown of her hair; a red clip.
        ctx.move_to(-22, 46)
        ctx.curve_to(-28, 70, 24, 74, 30, 46)
        ctx.curve_to(24, 48 if not back else 30, 10, 54, 4, 56)
        ctx.curve_to(-4, 54, -14, 52, -22, 46)
        ctx.close_path()
        paint(ctx, look["hair"], lw)
        circle(ctx, 16, 56, 4)
        paint(ctx, "red", lw * 0.6)


def draw_axe(ctx, look, lw, back, w, h, px, py):
    # A stout handle and a broad head: at play size the axe is a few pixels of the screen, so it is
    # drawn in solid colours with the outline of every part, the blade darker at its edge.
    top, bottom = h - py - lw, -py + lw / 2
    rrect(ctx, -5, bottom, 10, top - bottom - 4, 4.5)
    paint(ctx, "wood", lw)
    line(ctx, [(-5, -2), (5, -2)], lw * 0.6)
    line(ctx, [(-5, 6), (5, 6)], lw * 0.6)
    # The blade faces forward (left), a short spike behind.
    ctx.move_to(-4, top - 4)
    ctx.curve_to(-16, top - 2, -28, top + 6, -30, top + 4)
    ctx.line_to(-30, top - 38)
    ctx.curve_to(-26, top - 34, -14, top - 30, -4, top - 30)
    ctx.close_path()
    paint(ctx, "steel", lw)
    ctx.move_to(-22, top + 2)
    ctx.line_to(-30, top + 4)
    ctx.line_to(-30, top - 38)
    ctx.line_to(-22, top - 33)
    ctx.close_path()
    paint(ctx, "grey", lw * 0.6)
    poly(ctx, [(4, top - 8), (20, top - 16), (4, top - 24)])
    paint(ctx, "grey", lw)


DRAW = {"leg_back": draw_leg, "leg_front": draw_leg, "arm_back": draw_arm, "arm_front": draw_arm,
        "torso": draw_torso, "head": draw_head, "axe": draw_axe}

# Limbs on the far side are in shade so the near ones read in front of them.
FAR_SHADE = 0.22


def part_picture(character, part, size, back, lw):
    w, h, px, py = size
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surface)
    ctx.set_antialias(cairo.ANTIALIAS_GRAY)
    ctx.translate(px, h - py)
    ctx.scale(1, -1)
    DRAW[part](ctx, LOOKS[character], lw, back, w, h, px, py)
    rgba = common.surface_rgba(surface)
    if part.endswith("_back") and not back:
        rgba = rgba.copy()
        rgba[:, :, :3] = (rgba[:, :, :3] * (1 - FAR_SHADE)).astype(rgba.dtype)
    return rgba


def build(view, parts, units, height):
    """view: "<Name>_Side" or "<Name>_Back"; units: the character's height in grid units;
    height: the rig's height in art pixels -> (page RGBA array, .atlas text)."""
    character, kind = view.rsplit("_", 1)
    if character not in LOOKS:
        raise SystemExit(f"no look for character {character!r}")
    lw = LINE_UNITS * height / units
    page = np.zeros((PAGE_H, PAGE_W, 4), dtype=np.uint8)
    regions, x = [], GAP
    for part, size in parts.items():
        if part == "axe" and character != "Someone":
            continue  # only the running man ever carries it
        w, h = size[0], size[1]
        if x + w + GAP > PAGE_W or h + 2 * GAP > PAGE_H:
            raise SystemExit(f"{view}: the parts no longer fit one row of the page")
        page[GAP : GAP + h, x : x + w] = part_picture(character, part, size, kind == "Back", lw)
        regions.append((part, x, GAP, w, h))
        x += w + GAP
    text = [f"\n{view}.png", f"size: {PAGE_W}, {PAGE_H}", "format: RGBA8888", "filter: Linear,Linear",
            "repeat: none"]
    for part, rx, ry, w, h in regions:
        text += [part, "  rotate: false", f"  xy: {rx}, {ry}", f"  size: {w}, {h}", f"  orig: {w}, {h}",
                 "  offset: 0, 0", "  index: -1"]
    return page, "\n".join(text) + "\n"

