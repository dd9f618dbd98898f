#!/usr/bin/python3
"""Writes the characters' skeleton files into Resources/animation/ from the rig description below:
for each character a side view (<Name>_Side.json) and, except the samurai, a climbing view
(<Name>_Back.json), with every animation and named event the play field and the menu listen for,
and parts.txt, the part list (name, size, pivot, bones) the pictures are drawn to. The pictures
themselves, the atlas pages <Name>_*.png and their .atlas lists, are drawn by the art builder
(tools/art/characters.py, run by `make assets`) from parts.txt, so each file has one maker.

Run with Debian's python3 from anywhere:  /usr/bin/python3 tools/skeletons/make_skeletons.py
The timing of every animation, and why, is in tools/skeletons/TIMING.md."""

import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "Resources", "animation"))

# ---- the rig ----------------------------------------------------------------------------------
# Parts: name -> (width, height, pivot x, pivot y in the part's picture from its bottom-left).
# Sizes are in pixels of the art; the game scales a view by the character's scale.
PARTS = {
    "leg_back": (30, 110, 15, 100),
    "arm_back": (24, 90, 12, 80),
    "torso": (70, 120, 35, 10),
    "head": (80, 80, 40, 8),
    "leg_front": (30, 110, 15, 100),
    "arm_front": (24, 90, 12, 80),
    "axe": (64, 100, 34, 20),
}
# Bones: name, parent, x, y (from the parent's origin), setup rotation.
BONES = [
    ("root", None, 0, 0, 0),
    ("hip", "root", 0, 110, 0),
    ("torso", "hip", 0, 0, 0),
    ("head", "torso", 0, 112, 0),
    ("arm_back", "torso", 0, 100, 0),
    ("arm_front", "torso", 0, 100, 0),
    ("leg_back", "hip", 0, 0, 0),
    ("leg_front", "hip", 0, 0, 0),
    # The axe is held out in front of the body, the handle tilted forwards from the arm, so that its
    # head stands clear of the torso and the arm at play size.
    ("axe", "arm_front", 0, -76, 60),
]
# Slots in drawing order (back to front): slot, bone, part.
SLOTS = [
    ("leg_back", "leg_back", "leg_back"),
    ("arm_back", "arm_back", "arm_back"),
    ("torso", "torso", "torso"),
    ("head", "head", "head"),
    ("leg_front", "leg_front", "leg_front"),
    ("axe", "axe", "axe"),
    ("arm_front", "arm_front", "arm_front"),
]

# The rig stands this many art pixels tall: from the feet (hip 110 less the legs' pivot 100) to the
# top of the head (hip 110 + head bone 112 + the head above its pivot, 72).
RIG_HEIGHT = 110 + 112 + 72 - (110 - 100)

# Each character is drawn as tall as its invisible collision box, at the scale the levels give it,
# so that what the player sees meets and fights where the play field says: box height in units
# (tools/art/manifest.tsv) and the levels' scale parameter.
SIZE = {
    "Someone": (1.2, 0.218),
    "Monster_1": (1.5, 0.3),
    "Monster_2": (1.1, 0.2),
    "Monster_3": (1.35, 0.2),
    "Neutral_1": (1.2, 0.25),
    "Neutral_2": (1.1, 0.2),
}
TABLET_UNIT = 73.0


def rig_scale(name):
    units, level_scale = SIZE[name]
    return round(units * TABLET_UNIT / (RIG_HEIGHT * level_scale), 4)


# ---- timing (see TIMING.md) ---------------------------------------------------------------------
# name -> (duration in seconds, motion, {event: time})
MOTIONS = {
    "running": (0.6, "run", {"running_look_back": 0.3}),
    "running_axe": (0.6, "run_axe", {"running_look_back": 0.3}),
    "walking": (1.0, "walk", {}),
    "idle": (1.5, "idle", {}),
    "appear": (0.8, "appear", {}),
    "stop": (0.4, "skid", {}),
    "lock": (0.4, "rattle", {}),
    "stop_axe": (0.4, "skid_axe", {}),
    "lock_axe": (0.4, "rattle_axe", {}),
    "upstair": (0.8, "step_up", {}),
    "fall": (0.8, "fall", {"landing_fall": 0.5}),
    "fall_axe": (0.8, "fall_axe", {"landing_fall": 0.5}),
    "jump": (0.8, "leap", {"landing_jump": 0.5}),
    "jump_axe": (0.8, "leap_axe", {"landing_jump": 0.5}),
    "attack": (0.6, "attack", {"attack_effected": 0.35}),
    "death": (1.0, "death", {}),
    "death_back": (1.0, "death_back", {}),
    "death_axe": (1.0, "death_axe", {}),
    "death_back_axe": (1.0, "death_back_axe", {}),
    "death_2": (1.0, "death_back", {}),
    "climb": (0.6, "climb", {}),
    "climb_axe": (0.6, "climb", {}),
    "prepair_climb": (0.3, "reach", {}),
    "prepair_climb_axe": (0.3, "reach", {}),
    "climb_up_wolverine": (1.6, "climb_steps",
                           {"climb_up_1": 0.2, "climb_up_2": 0.5, "climb_up_3": 0.9, "climb_up_4": 1.2}),
    "climb_up_samurai": (1.4, "climb_steps", {"climb_up_1": 0.35, "climb_up_2": 0.75, "climb_up_3": 1.1}),
    "climb_down": (0.8, "climb_down", {"landing_climb_down": 0.5}),
    "menu_start": (1.0, "sit_down", {}),
    "menu_loop": (1.2, "sit", {}),
    "menu_stand_up": (0.6, "stand_up", {}),
}

# What each file holds: file -> list of (animation name, motion key).
def plain(*names):
    return [(n, n) for n in names]


FILES = {
    "Someone_Side": plain("running", "running_axe", "stop", "lock", "stop_axe", "lock_axe", "fall", "fall_axe",
                          "jump", "jump_axe", "attack", "death", "death_back", "death_axe", "death_back_axe",
                          "menu_start", "menu_loop", "menu_stand_up"),
    "Someone_Back": plain("climb", "climb_axe", "prepair_climb_axe"),
    "Monster_1_Side": plain("running", "stop", "fall", "jump", "attack", "death"),
    "Monster_1_Back": plain("climb"),
    "Monster_2_Side": plain("running", "appear", "stop", "upstair", "fall", "jump", "attack", "death", "death_2"),
    "Monster_2_Back": [("climb_up", "climb_up_wolverine"), ("climb_down", "climb_down")],
    # The samurai climbs with its side view, so its side file has the climb too.
    "Monster_3_Side": plain("running", "appear", "upstair", "fall", "jump", "attack", "death", "death_2")
    + [("climb_up", "climb_up_samurai")],
    "Neutral_1_Side": plain("walking", "idle", "upstair", "fall", "jump", "attack", "death"),
    "Neutral_1_Back": plain("prepair_climb", "climb"),
    "Neutral_2_Side": plain("walking", "idle", "upstair", "fall", "jump", "attack", "death"),
    "Neutral_2_Back": plain("prepair_climb", "climb"),
}

# ---- motions: bone keys from a duration ----------------------------------------------------------


def rot(*pairs):
    return [{"time": round(t, 4), "angle": a} for t, a in pairs]


def move(*triples):
    return [{"time": round(t, 4), "x": x, "y": y} for t, x, y in triples]


def cycle(d, amplitude, phase=0.0, steps=4):
    """A looping swing: keys that start and end at the same angle."""
    keys = []
    for i in range(steps + 1):
        t = d * i / steps
        keys.append((t, round(amplitude * math.sin(2 * math.pi * (i / steps) + phase), 2)))
    return rot(*keys)


def motion(kind, d, axe):
    bones = {}
    slots = {"axe": {"attachment": [{"time": 0, "name": "axe" if axe else None}]}}
    if kind in ("run", "run_axe", "walk"):
        swing = 35 if kind != "walk" else 20
        bones["leg_front"] = {"rotate": cycle(d, swing)}
        bones["leg_back"] = {"rotate": cycle(d, swing, math.pi)}
        bones["arm_front"] = {"rotate": cycle(d, swing * 0.8, math.pi)}
        bones["arm_back"] = {"rotate": cycle(d, swing * 0.8)}
        bones["hip"] = {"translate": move((0, 0, 0), (d / 4, 0, 6), (d / 2, 0, 0), (3 * d / 4, 0, 6), (d, 0, 0))}
        # Halfway the head turns to look back over the shoulder.
        bones["head"] = {"rotate": rot((0, 0), (d / 2, -15), (d, 0))}
    elif kind == "step_up":
        # One stair a step: each knee comes up high in turn, the body leans into the climb and rises.
        bones["leg_front"] = {"rotate": rot((0, 0), (d / 4, -55), (d / 2, 0), (3 * d / 4, 10), (d, 0))}
        bones["leg_back"] = {"rotate": rot((0, 10), (d / 4, 0), (d / 2, 10), (3 * d / 4, -55), (d, 10))}
        bones["arm_front"] = {"rotate": cycle(d, 20, math.pi)}
        bones["arm_back"] = {"rotate": cycle(d, 20)}
        bones["torso"] = {"rotate": rot((0, 8), (d, 8))}
        bones["hip"] = {"translate": move((0, 0, 0), (d / 4, 0, 10), (d / 2, 0, 0), (3 * d / 4, 0, 10), (d, 0, 0))}
    elif kind == "idle":
        bones["head"] = {"rotate": rot((0, 0), (d / 2, 8), (d, 0))}
        bones["torso"] = {"rotate": rot((0, 0), (d / 2, 3), (d, 0))}
    elif kind == "appear":
        bones["arm_front"] = {"rotate": rot((0, 0), (d / 2, 150), (d, 0))}
        bones["arm_back"] = {"rotate": rot((0, 0), (d / 2, -150), (d, 0))}
        bones["head"] = {"rotate": rot((0, 0), (d / 2, 15), (d, 0))}
    elif kind in ("skid", "skid_axe"):
        bones["torso"] = {"rotate": [{"time": 0, "angle": 0, "curve": [0.25, 0, 0.75, 1]}, {"time": d, "angle": -20}]}
        bones["leg_front"] = {"rotate": rot((0, 0), (d, 30))}
        bones["leg_back"] = {"rotate": rot((0, 0), (d, -10))}
    elif kind in ("rattle", "rattle_axe"):
        # The way is shut: he leans into it with both hands forward and shakes it twice.
        bones["torso"] = {"rotate": rot((0, 0), (0.2 * d, 10), (d, 10))}
        shake = ((0, 0), (0.2 * d, -85), (0.4 * d, -65), (0.6 * d, -85), (0.8 * d, -65), (d, -80))
        bones["arm_front"] = {"rotate": rot(*shake)}
        bones["arm_back"] = {"rotate": rot(*[(t, a * 0.9) for t, a in shake])}
        bones["leg_front"] = {"rotate": rot((0, 0), (0.2 * d, -20), (d, -20))}
        bones["leg_back"] = {"rotate": rot((0, 0), (0.2 * d, 15), (d, 15))}
        bones["head"] = {"rotate": rot((0, 0), (0.4 * d, 8), (0.8 * d, -4), (d, 0))}
    elif kind in ("leap", "leap_axe"):
        # Off a raised door: a crouch, a leap forward with the knees drawn up and the arms reaching
        # ahead, then the crouch of the landing, held until the feet are down, and up again.
        bones["hip"] = {"translate": move((0, 0, 0), (0.1 * d, 0, -18), (0.3 * d, 0, 8), (0.55 * d, 0, 0),
                                          (0.625 * d, 0, -24), (d, 0, 0))}
        bones["leg_front"] = {"rotate": rot((0, 0), (0.1 * d, -30), (0.3 * d, -75), (0.55 * d, -20),
                                            (0.625 * d, -35), (d, 0))}
        bones["leg_back"] = {"rotate": rot((0, 0), (0.1 * d, -10), (0.3 * d, -45), (0.55 * d, 10),
                                           (0.625 * d, 20), (d, 0))}
        bones["arm_front"] = {"rotate": rot((0, 0), (0.1 * d, 40), (0.3 * d, -140), (0.55 * d, -100),
                                            (0.625 * d, -60), (d, 0))}
        bones["arm_back"] = {"rotate": rot((0, 0), (0.1 * d, 30), (0.3 * d, -120), (0.55 * d, -90),
                                           (0.625 * d, -50), (d, 0))}
        bones["torso"] = {"rotate": rot((0, 0), (0.1 * d, 15), (0.3 * d, 20), (0.625 * d, 12), (d, 0))}
    elif kind in ("fall", "fall_axe"):
        # Tucked in the air, stretched out for the landing pose that is held until the landing.
        bones["leg_front"] = {"rotate": rot((0, 0), (0.25 * d, 40), (0.625 * d, -10), (d, 0))}
        bones["leg_back"] = {"rotate": rot((0, 0), (0.25 * d, 20), (0.625 * d, 10), (d, 0))}
        bones["arm_front"] = {"rotate": rot((0, 0), (0.25 * d, 160), (0.625 * d, 120), (d, 0))}
        bones["arm_back"] = {"rotate": rot((0, 0), (0.25 * d, -160), (0.625 * d, -120), (d, 0))}
        bones["hip"] = {"translate": move((0, 0, 0), (0.625 * d, 0, 0), (0.75 * d, 0, -20), (d, 0, 0))}
    elif kind == "attack":
        bones["arm_front"] = {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5 * d, "angle": 160, "curve": "stepped"},
                                         {"time": 0.55 * d, "angle": 160}, {"time": 0.6 * d, "angle": -60},
                                         {"time": d, "angle": 0}]}
        bones["torso"] = {"rotate": rot((0, 0), (0.5 * d, -10), (0.6 * d, 15), (d, 0))}
    elif kind.startswith("death"):
        back = "back" in kind
        # The whole body goes down, turning about the hip, and ends lying on the floor (a fold at
        # the hip alone would leave the legs standing).
        bones["hip"] = {"rotate": [{"time": 0, "angle": 0, "curve": [0.5, 0, 1, 1]},
                                   {"time": 0.6 * d, "angle": -90 if back else 90}],
                        "translate": move((0, 0, 0), (0.6 * d, 0, -92))}
        bones["leg_front"] = {"rotate": rot((0, 0), (0.6 * d, -12), (d, -12))}
        bones["head"] = {"rotate": rot((0, 0), (0.6 * d, 20), (d, 20))}
    elif kind in ("climb", "climb_steps"):
        bones["arm_front"] = {"rotate": cycle(d, 25) if kind == "climb" else rot((0, 170), (d / 2, 140), (d, 170))}
        bones["arm_back"] = {"rotate": cycle(d, 25, math.pi) if kind == "climb" else rot((0, 140), (d / 2, 170), (d, 140))}
        bones["leg_front"] = {"rotate": cycle(d, 20, math.pi)}
        bones["leg_back"] = {"rotate": cycle(d, 20)}
        for b in ("arm_front", "arm_back"):
            if kind == "climb":
                for k in bones[b]["rotate"]:
                    k["angle"] = round(k["angle"] + 160, 2)
    elif kind == "climb_down":
        # Hands on the rungs, feet feeling for the ones below, the body lowered; at the landing the
        # knees give, then it stands and lets go.
        bones["hip"] = {"translate": move((0, 0, 0), (0.25 * d, 0, -20), (0.5 * d, 0, -40), (d, 0, 0))}
        bones["arm_front"] = {"rotate": rot((0, 170), (0.25 * d, 150), (0.5 * d, 165), (d, 0))}
        bones["arm_back"] = {"rotate": rot((0, 150), (0.25 * d, 170), (0.5 * d, 150), (d, 0))}
        bones["leg_front"] = {"rotate": rot((0, 0), (0.125 * d, 30), (0.25 * d, 0), (0.5 * d, 25), (d, 0))}
        bones["leg_back"] = {"rotate": rot((0, 30), (0.125 * d, 0), (0.25 * d, 30), (0.5 * d, -25), (d, 0))}
    elif kind == "reach":
        bones["arm_front"] = {"rotate": rot((0, 0), (d, 170))}
        bones["arm_back"] = {"rotate": rot((0, 0), (d, 170))}
    elif kind in ("sit_down", "sit", "stand_up"):
        sit = move((0, 0, -50))
        legs = -80  # forward: the side art faces left
        if kind == "sit_down":
            bones["hip"] = {"translate": move((0, 0, 0), (d, 0, -50))}
            bones["leg_front"] = {"rotate": rot((0, 0), (d, legs))}
            bones["leg_back"] = {"rotate": rot((0, 0), (d, legs))}
        elif kind == "sit":
            bones["hip"] = {"translate": sit}
            bones["leg_front"] = {"rotate": rot((0, legs))}
            bones["leg_back"] = {"rotate": rot((0, legs))}
            # He breathes and looks round while he waits.
            bones["torso"] = {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": d / 2, "x": 1.03, "y": 1.02},
                                        {"time": d, "x": 1, "y": 1}]}
            bones["head"] = {"rotate": rot((0, 0), (d / 2, 10), (d, 0))}
        else:
            bones["hip"] = {"translate": move((0, 0, -50), (d, 0, 0))}
            bones["leg_front"] = {"rotate": rot((0, legs), (d, 0))}
            bones["leg_back"] = {"rotate": rot((0, legs), (d, 0))}
    else:
        raise SystemExit("unknown motion " + kind)
    # Every animation lasts its full time even where its last key is earlier.
    bones.setdefault("root", {})["translate"] = move((0, 0, 0), (d, 0, 0))
    return bones, slots


# ---- files -------------------------------------------------------------------------------------


def write_file(name):
    base = name.rsplit("_", 1)[0]
    axe_owner = base == "Someone"
    skeleton = {
        "skeleton": {"width": 160, "height": 310, "images": "./"},
        "bones": [dict({"name": n}, **({"parent": p} if p else {}), **({"x": bx} if bx else {}),
                       **({"y": by} if by else {}), **({"rotation": r} if r else {})) for n, p, bx, by, r in BONES],
        "slots": [dict({"name": s, "bone": b}, **({} if a == "axe" else {"attachment": a})) for s, b, a in SLOTS
                  if part_shown(a, axe_owner)],
        "skins": {"default": {}},
        "events": {},
        "animations": {},
    }
    skeleton["bones"][0]["scaleX"] = skeleton["bones"][0]["scaleY"] = rig_scale(base)
    for slot, _, part in SLOTS:
        if not part_shown(part, axe_owner):
            continue
        w, h, pivot_x, pivot_y = PARTS[part]
        skeleton["skins"]["default"][slot] = {part: {"x": w / 2 - pivot_x, "y": h / 2 - pivot_y, "width": w, "height": h}}
    for anim, key in FILES[name]:
        d, kind, events = MOTIONS[key]
        bones, slots = motion(kind, d, axe_owner and anim.endswith("_axe"))
        entry = {"bones": bones}
        if axe_owner:
            entry["slots"] = slots
        if events:
            entry["events"] = [{"time": t, "name": e} for e, t in sorted(events.items(), key=lambda kv: kv[1])]
            for e in events:
                skeleton["events"][e] = {}
        skeleton["animations"][anim] = entry
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump(skeleton, f, indent=1, sort_keys=False)
        f.write("\n")


def part_shown(part, axe_owner):
    # Only the running man can carry the axe; its slot starts empty and the _axe animations show it.
    return part != "axe" or axe_owner


def write_parts():
    with open(os.path.join(OUT, "parts.txt"), "w") as f:
        f.write("# Parts of every character rig, for the art. One picture per part per character file\n"
                "# (<Name>_Side.png, <Name>_Back.png), packed as <Name>_*.atlas lists by the art builder\n"
                "# (tools/art/characters.py, run by make assets).\n"
                "# part        width height  pivot_x pivot_y  (pixels; pivot from the picture's bottom-left:\n"
                "#                                             the joint the part turns about)\n")
        for part, (w, h, px, py) in PARTS.items():
            f.write("%-12s %6d %6d  %7d %7d\n" % (part, w, h, px, py))
        f.write("# Bones (parent, position from the parent's joint):\n")
        for n, p, bx, by, _ in BONES:
            f.write("#   %-10s %-10s %4d %4d\n" % (n, p or "-", bx, by))
        f.write("# The axe is drawn only by the running man, in the animations ending in _axe.\n")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name in FILES:
        write_file(name)
    write_parts()
    print("wrote %d skeletons into %s" % (len(FILES), OUT))
