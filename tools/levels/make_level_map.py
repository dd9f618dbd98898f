#!/usr/bin/python3
"""Writes the editor tilesets of the level map and, on request, the map itself.

The tileset pictures are what a designer sees in Tiled: one picture per room shape and colour (drawn
over the room's whole box, on its lower-left cell) and one per object kind. Each tile carries the
properties the level reader takes: ROOM_TYPE / ROOM_COLOR / ROTATE_ANGLE on room tiles, ITEM_TYPE and
the default object and character values on object tiles.

    /usr/bin/python3 tools/levels/make_level_map.py            # tileset pictures only
    /usr/bin/python3 tools/levels/make_level_map.py --map      # pictures and LevelConfig.tmx from the sources
    /usr/bin/python3 tools/levels/make_level_map.py --bench    # pictures, bench/levels/largest.tmx and crowded.tmx
    /usr/bin/python3 tools/levels/make_level_map.py --level-map FILE --levels 2,3   # a map of levels 2 and 3
    /usr/bin/python3 tools/levels/make_level_map.py --table    # Resources/LevelConfig/LEVELS.md
    /usr/bin/python3 tools/levels/make_level_map.py --check    # exit 1 when a built file is stale
    /usr/bin/python3 tools/levels/make_level_map.py --watch 2 --level-map FILE   # reassemble on save

Each level's source is Resources/LevelConfig/levels/level_NNN.json (its shape is described at the
top of the levels section below); --map assembles them into the one map the game reads. The sources
are what designers edit: a change made to LevelConfig.tmx in Tiled is lost at the next --map.
"""

import hashlib
import json
import os
import struct
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree
import zlib
from xml.sax.saxutils import escape, quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.join(HERE, "..", "..", "Resources", "LevelConfig")

TILE = 30          # one grid cell of the map, in pixels
MAP_SIZE = 26      # the map is as large as the play grid
MAP_PIXELS = TILE * MAP_SIZE

# ---- vocabulary (numbers as the game stores them) ------------------------------------------------

ROOM_TYPES = {"NONE": 0}
for i in range(1, 14):
    ROOM_TYPES["SQUARE_%d" % i] = i
for i in range(1, 15):
    ROOM_TYPES["RECTANGULAR_%d" % i] = 13 + i
ROOM_TYPES["ROTATE_LINE"] = 28
ROOM_TYPES["ROTATE_90"] = 29
for i in range(1, 12):
    ROOM_TYPES["ROTATE_RECTANGULAR_%d" % i] = 29 + i

# The room colours a level uses, with their fill (the state colours only highlight dragged rooms).
ROOM_COLORS = [("BLACK", 1, (53, 52, 52)), ("BLUE", 2, (61, 107, 203)), ("RED", 3, (200, 2, 2)),
               ("TURQUOISE", 4, (64, 204, 213)), ("WHITE", 5, (234, 234, 233)), ("YELLOW", 6, (255, 243, 35))]
COLOR_VALUE = {name: value for name, value, _ in ROOM_COLORS}

OBJECT_TYPES = {"UNDENTIFY": 0, "RUNNING_MAN": 1, "MONSTER": 2, "NEUTRAL": 3, "LIGHT": 4, "KEY": 5, "STAIRS": 6,
                "LADDER": 7, "LONG_LADDER": 8, "THORN": 9, "BAT": 10, "SWITCH": 11, "HIBERNATE_LIGHT": 12,
                "AXE": 13, "TELEPORT": 14, "FIRE": 15}

CHARACTER_KEYS = ["DELAY_START_TIME", "BASE_SPEED_X", "BASE_SPEED_Y", "SPEED_NORMAL_FACTOR",
                  "SPEED_STAIR_UP_FACTOR", "SPEED_STAIR_DOWN_FACTOR", "SPEED_CLIMB_FACTOR", "SPEED_FALL_FACTOR",
                  "CHARACTER_SCALE_FACTOR", "CHARACTER_ANIMATION_FACTOR", "CHARACTER_COLLISION_WIDTH_FACTOR",
                  "CHARACTER_COLLISION_HEIGHT_FACTOR", "CHARACTER_ATTACK_WIDTH_FACTOR",
                  "CHARACTER_ATTACK_HEIGHT_FACTOR"]

# The standard tuning of each character (values 2..14; the start delay is 0 on the tile).
CHARACTER_SETS = {
    "running man": [1.22, 1.22, 1, 0.8, 1.05, 0.7, 3.55, 0.218, 1, 0.8, 1.15, 1, 1],
    "monster 1": [1.22, 1.22, 1.1, 0.8, 1, 1, 3.5, 0.3, 1, 1, 1, 1, 1],
    "monster 2": [1.22, 1.22, 1.1, 0.8, 1.1, 1.55, 3.5, 0.2, 1, 1, 1, 1, 1],
    "monster 3": [1.22, 1.22, 1.3, 1.1, 1.1, 1.3, 3.2, 0.2, 1, 1, 1, 1, 1],
    "neutral 1": [1.22, 1.22, 0.9, 0.8, 1, 0.9, 3.5, 0.25, 1, 1, 1, 1, 1],
    "neutral 2": [1.22, 1.22, 0.9, 1, 1, 0.9, 2, 0.2, 1, 1, 1, 1, 1],
}

# Object tiles: (tile name, kind, monster level, neutral type, character set, label, picture).
OBJECT_TILES = [
    ("running man", "RUNNING_MAN", 0, 0, "running man", "RUN", "man"),
    ("monster 1", "MONSTER", 1, 0, "monster 1", "M1", "monster"),
    ("monster 2", "MONSTER", 2, 0, "monster 2", "M2", "monster"),
    ("monster 3", "MONSTER", 3, 0, "monster 3", "M3", "monster"),
    ("neutral 1", "NEUTRAL", 0, 1, "neutral 1", "N1", "man"),
    ("neutral 2", "NEUTRAL", 0, 2, "neutral 2", "N2", "man"),
    ("light", "LIGHT", 0, 0, None, "LAMP", "lamp"),
    ("key", "KEY", 0, 0, None, "KEY", "key"),
    ("stairs", "STAIRS", 0, 0, None, "STR", "stairs"),
    ("ladder", "LADDER", 0, 0, None, "LAD", "ladder"),
    ("long ladder", "LONG_LADDER", 0, 0, None, "LONG", "ladder"),
    ("thorn", "THORN", 0, 0, None, "SPK", "thorn"),
    ("bat", "BAT", 0, 0, None, "BAT", "none"),
    ("switch", "SWITCH", 0, 0, None, "SW", "switch"),
    ("hibernate light", "HIBERNATE_LIGHT", 0, 0, None, "DARK", "lamp"),
    ("axe", "AXE", 0, 0, None, "AXE", "axe"),
    ("teleport", "TELEPORT", 0, 0, None, "TEL", "teleport"),
    ("fire", "FIRE", 0, 0, None, "FIRE", "fire"),
]
OBJECT_COLORS = {"man": (40, 160, 60), "monster": (170, 30, 30), "lamp": (250, 210, 60), "key": (230, 180, 20),
                 "stairs": (120, 80, 40), "ladder": (150, 100, 50), "thorn": (120, 120, 130), "none": (90, 90, 90),
                 "switch": (60, 60, 200), "axe": (110, 110, 110), "teleport": (150, 60, 200), "fire": (240, 90, 10)}

# ---- the levels ----------------------------------------------------------------------------------
# Each level has a source file of its own, Resources/LevelConfig/levels/level_NNN.json, so that several
# designers edit levels at once without touching one big file. A source holds:
#   "level": N, "tip": the text shown with the level ("" or absent for none),
#   "description": the level's idea in one line (written as the layer's LEVEL_DESCRIPTION),
#   "base_speed": [x, y] (only where it differs from the map's 1.22, 1.22),
#   "rooms": [type, colour, angle, row, column] each, in the level's order,
#   "objects": [tile name, x, y, {own properties}] each, positions in map pixels from the grid's
#   lower-left corner; only values that differ from the tile's are given.
# and, for the level table LEVELS.md only (not written into the map):
#   "untouched": how the level ends with no move, "wrong_move": what the tempting wrong move does,
#   "mechanics": [words], "measured": the solver's figures {"moves", "won_frame", "tightest_window",
#   "solver_seconds", "states", "one_move_wins", "one_move_tried", "seeds_won", "accidental_wins",
#   "random_plays", and "phone": {the same} where the phone's differ}.
# --map assembles every source, in level order, into LevelConfig.tmx (the map the game and
# `make levels` read); --level-map FILE --levels N[,M...] writes a map of the listed levels only.

LEVELS_DIR = os.path.join(OUT_DIR, "levels")
MAP_PATH = os.path.join(OUT_DIR, "LevelConfig.tmx")
TABLE_PATH = os.path.join(OUT_DIR, "LEVELS.md")
SOLUTIONS_DIR = os.path.join(HERE, "..", "..", "Resources", "solutions")
# The difficulty curve, drawn by tools/levels/difficulty.py from the figures of the sources; it carries
# a fingerprint of the figures it was drawn from, so --check needs no drawing library to find it stale.
DIFFICULTY_PATH = os.path.join(HERE, "..", "..", "docs", "levels", "difficulty.png")
DIFFICULTY_KEY = "Quorridor level figures"


def write_atomically(path, data):
    """Writes beside the file and renames over it, so a reader never sees half a file."""
    directory = os.path.dirname(os.path.abspath(path))
    mode = "wb" if isinstance(data, bytes) else "w"
    handle, temporary = tempfile.mkstemp(dir=directory, prefix="." + os.path.basename(path) + ".")
    try:
        with os.fdopen(handle, mode, **({} if mode == "wb" else {"encoding": "utf-8", "newline": ""})) as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        os.chmod(temporary, 0o644)
        os.replace(temporary, path)
    except BaseException:
        if os.path.exists(temporary):
            os.unlink(temporary)
        raise


def read_level(path):
    with open(path, encoding="utf-8") as f:
        level = json.load(f)
    level["rooms"] = [tuple(r) for r in level["rooms"]]
    level["objects"] = [tuple(o) for o in level["objects"]]
    return level


def read_levels(directory=LEVELS_DIR):
    """Every level source in the folder, in level order; a number given twice is an error."""
    levels = {}
    for name in sorted(os.listdir(directory)):
        if not name.endswith(".json"):
            continue
        level = read_level(os.path.join(directory, name))
        expected = "level_%03d.json" % level["level"]
        if name != expected:
            raise SystemExit("%s holds level %d: name it %s" % (name, level["level"], expected))
        levels[level["level"]] = level
    return [levels[n] for n in sorted(levels)]


# The benchmarks' level: the largest building the game draws and runs, twelve rooms in four columns
# and three floors, with ladders, a burning room and eight characters of every kind.
BENCH_LEVEL = {
    "level": 1, "tip": "The largest building",
    "rooms": [("SQUARE_1", "BLUE", 0, 22, 2), ("SQUARE_5", "YELLOW", 0, 22, 5), ("SQUARE_1", "RED", 0, 22, 8),
              ("SQUARE_6", "TURQUOISE", 0, 22, 11),
              ("SQUARE_4", "RED", 0, 19, 2), ("SQUARE_13", "BLUE", 0, 19, 5), ("SQUARE_7", "RED", 0, 19, 8),
              ("SQUARE_1", "YELLOW", 0, 19, 11),
              ("SQUARE_3", "TURQUOISE", 0, 16, 2), ("SQUARE_4", "WHITE", 0, 16, 5), ("SQUARE_1", "BLACK", 0, 16, 8),
              ("SQUARE_2", "BLUE", 0, 16, 11)],
    "objects": [("running man", 70, 660, {}),
                ("monster 1", 250, 660, {}),
                ("monster 2", 345, 570, {"IS_FLIPX": True}),
                ("monster 3", 70, 480, {}),
                ("neutral 1", 250, 480, {}),
                ("neutral 2", 70, 570, {}),
                ("monster 1", 345, 480, {"IS_FLIPX": True}),
                ("monster 2", 345, 660, {"IS_FLIPX": True}),
                ("ladder", 105, 615, {}),
                ("ladder", 195, 615, {}),
                ("ladder", 195, 525, {}),
                ("fire", 285, 570, {}),
                ("light", 105, 705, {}),
                ("light", 285, 615, {}),
                ("key", 160, 480, {})]}
BENCH_MAP = os.path.join(HERE, "..", "..", "bench", "levels", "largest.tmx")

# The crowded benchmark level: sixteen characters of every kind packed into three rooms side by side,
# so that the cost of a frame that grows with the number of characters (pairs met, boxes compared)
# shows. The running man and four neutrals in the first room, a monster or two among the neutrals
# of the others, half of them facing left; the key lies out of reach, so the crowd keeps running until the monsters thin it.
CROWDED_LEVEL = {
    "level": 1, "tip": "A crowded building",
    "rooms": [("SQUARE_1", "BLUE", 0, 22, 2), ("SQUARE_7", "YELLOW", 0, 22, 5), ("SQUARE_2", "RED", 0, 22, 8)],
    "objects": [("running man", 70, 660, {}),
                ("neutral 1", 85, 660, {"IS_FLIPX": True}),
                ("neutral 2", 100, 660, {}),
                ("neutral 1", 115, 660, {"IS_FLIPX": True}),
                ("neutral 2", 130, 660, {}),
                ("neutral 2", 160, 660, {"IS_FLIPX": True}),
                ("monster 2", 175, 660, {}),
                ("neutral 1", 190, 660, {"IS_FLIPX": True}),
                ("neutral 2", 205, 660, {}),
                ("monster 3", 220, 660, {"IS_FLIPX": True}),
                ("monster 1", 250, 660, {}),
                ("neutral 2", 265, 660, {"IS_FLIPX": True}),
                ("neutral 1", 280, 660, {}),
                ("neutral 1", 295, 660, {"IS_FLIPX": True}),
                ("neutral 2", 310, 660, {}),
                ("monster 2", 320, 660, {"IS_FLIPX": True}),
                ("light", 105, 705, {}),
                ("key", 560, 480, {})]}
CROWDED_MAP = os.path.join(HERE, "..", "..", "bench", "levels", "crowded.tmx")

MAP_PROPERTIES = [("BASE_SPEED_X", 1.22), ("BASE_SPEED_Y", 1.22), ("FIRING_TIME", 4), ("UNIT_CELL_WIDTH", 70),
                  ("UNIT_CELL_HEIGHT", 70)]

# ---- pictures ----------------------------------------------------------------------------------

FONT = {  # 3 x 5 glyphs, rows top to bottom
    "A": "010101111101101", "B": "110101110101110", "C": "011100100100011", "D": "110101101101110",
    "E": "111100110100111", "F": "111100110100100", "G": "011100101101011", "H": "101101111101101",
    "I": "111010010010111", "K": "101101110101101", "L": "100100100100111", "M": "101111111101101",
    "N": "110101101101101", "O": "010101101101010", "P": "110101110100100", "R": "110101110101101",
    "S": "011100010001110", "T": "111010010010010", "U": "101101101101111", "W": "101101111111101",
    "X": "101101010101101", "Y": "101101010010010", "0": "111101101101111", "1": "010110010010111",
    "2": "110001010100111", "3": "110001010001110", "4": "101101111001001", "5": "111100110001110",
    "6": "011100111101111", "7": "111001010010010", "8": "111101111101111", "9": "111101111001110",
    " ": "000000000000000",
}


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = bytearray(width * height * 4)

    def rect(self, x0, y0, x1, y1, rgb, alpha=255):
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                i = (y * self.width + x) * 4
                self.pixels[i:i + 4] = bytes((rgb[0], rgb[1], rgb[2], alpha))

    def frame(self, x0, y0, x1, y1, rgb, thickness):
        self.rect(x0, y0, x1, y0 + thickness, rgb)
        self.rect(x0, y1 - thickness, x1, y1, rgb)
        self.rect(x0, y0, x0 + thickness, y1, rgb)
        self.rect(x1 - thickness, y0, x1, y1, rgb)

    def text(self, x, y, label, rgb, scale):
        for ch in label:
            glyph = FONT.get(ch, FONT[" "])
            for row in range(5):
                for col in range(3):
                    if glyph[row * 3 + col] == "1":
                        self.rect(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, rgb)
            x += 4 * scale

    def png(self):
        raw = b"".join(b"\x00" + bytes(self.pixels[y * self.width * 4:(y + 1) * self.width * 4])
                       for y in range(self.height))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def text_width(label, scale):
    return len(label) * 4 * scale - scale


def ink_for(rgb):
    return (0, 0, 0) if rgb[0] * 0.3 + rgb[1] * 0.59 + rgb[2] * 0.11 > 140 else (255, 255, 255)


def short_room_name(type_name):
    if type_name.startswith("SQUARE_"):
        return "S" + type_name[7:]
    if type_name.startswith("RECTANGULAR_"):
        return "R" + type_name[12:]
    if type_name.startswith("ROTATE_RECTANGULAR_"):
        return "RR" + type_name[19:]
    return {"ROTATE_LINE": "LINE", "ROTATE_90": "L90"}[type_name]


def draw_room(canvas, x0, y0, w, h, type_name, angle, rgb):
    canvas.rect(x0, y0, x0 + w, y0 + h, rgb)
    edge = tuple(max(0, c - 60) for c in rgb)
    canvas.frame(x0, y0, x0 + w, y0 + h, edge, 3)
    ink = ink_for(rgb)
    label = short_room_name(type_name)
    canvas.text(x0 + (w - text_width(label, 3)) // 2, y0 + h // 2 - 12, label, ink, 3)
    if ROOM_TYPES[type_name] >= 28:
        turn = "A%d" % angle
        canvas.text(x0 + (w - text_width(turn, 2)) // 2, y0 + h // 2 + 8, turn, ink, 2)
        canvas.rect(x0 + 6, y0 + h - 12, x0 + 12, y0 + h - 6, ink)  # the pivot corner of a turning room


def room_tiles():
    """The three room tilesets: (name, tile width, tile height, [(type name, angle)])."""
    square = [("SQUARE_%d" % i, 0) for i in range(1, 14)]
    square += [(t, a) for t in ("ROTATE_LINE", "ROTATE_90") for a in (0, 90, 180, 270)]
    lying = [("RECTANGULAR_%d" % i, 0) for i in range(1, 15)]
    lying += [("ROTATE_RECTANGULAR_%d" % i, a) for i in range(1, 12) for a in (0, 180)]
    standing = [("ROTATE_RECTANGULAR_%d" % i, a) for i in range(1, 12) for a in (90, 270)]
    return [("rooms_square", 3 * TILE, 3 * TILE, square), ("rooms_lying", 6 * TILE, 3 * TILE, lying),
            ("rooms_standing", 3 * TILE, 6 * TILE, standing)]


def draw_object(canvas, x0, y0, picture, label):
    rgb = OBJECT_COLORS[picture]
    canvas.rect(x0, y0, x0 + TILE, y0 + TILE, (255, 255, 255), 0)
    if picture in ("man", "monster"):
        canvas.rect(x0 + 11, y0 + 2, x0 + 19, y0 + 9, rgb)      # head
        canvas.rect(x0 + 9, y0 + 9, x0 + 21, y0 + 20, rgb)      # body
        canvas.rect(x0 + 9, y0 + 20, x0 + 13, y0 + 24, rgb)     # legs
        canvas.rect(x0 + 17, y0 + 20, x0 + 21, y0 + 24, rgb)
    elif picture == "stairs":
        for step in range(5):
            canvas.rect(x0 + 2 + step * 5, y0 + 22 - step * 4, x0 + 28, y0 + 24 - step * 4 + 2, rgb)
    elif picture == "ladder":
        canvas.rect(x0 + 8, y0 + 1, x0 + 10, y0 + 24, rgb)
        canvas.rect(x0 + 20, y0 + 1, x0 + 22, y0 + 24, rgb)
        for rung in range(4):
            canvas.rect(x0 + 10, y0 + 4 + rung * 6, x0 + 20, y0 + 6 + rung * 6, rgb)
    elif picture == "thorn":
        for spike in range(5):
            for dy in range(8):
                canvas.rect(x0 + 3 + spike * 5 + dy // 3, y0 + 24 - dy * 2, x0 + 7 + spike * 5 - dy // 3,
                            y0 + 26 - dy * 2, rgb)
    else:
        canvas.rect(x0 + 5, y0 + 3, x0 + 25, y0 + 22, rgb)
        canvas.frame(x0 + 5, y0 + 3, x0 + 25, y0 + 22, tuple(max(0, c - 70) for c in rgb), 2)
    canvas.rect(x0, y0 + 24, x0 + TILE, y0 + TILE, (255, 255, 255), 200)
    canvas.text(x0 + (TILE - text_width(label, 1)) // 2, y0 + 25, label, (0, 0, 0), 1)


def tileset_pictures():
    """The tilesets with their pictures drawn: (name, width, height, columns, canvas, tiles, names)."""
    tilesets = []
    for name, w, h, shapes in room_tiles():
        canvas = Canvas(w * len(ROOM_COLORS), h * len(shapes))
        tiles = []
        for row, (type_name, angle) in enumerate(shapes):
            for column, (color_name, color_value, rgb) in enumerate(ROOM_COLORS):
                draw_room(canvas, column * w, row * h, w, h, type_name, angle, rgb)
                tiles.append([("ROOM_TYPE", "int", ROOM_TYPES[type_name]), ("ROOM_COLOR", "int", color_value),
                              ("ROTATE_ANGLE", "int", angle)])
        tilesets.append((name, w, h, len(ROOM_COLORS), canvas, tiles, None))
    columns = 6
    rows = (len(OBJECT_TILES) + columns - 1) // columns
    canvas = Canvas(columns * TILE, rows * TILE)
    tiles = []
    for index, (name, kind, monster, neutral, values, label, picture) in enumerate(OBJECT_TILES):
        draw_object(canvas, (index % columns) * TILE, (index // columns) * TILE, picture, label)
        props = [("ITEM_TYPE", "int", OBJECT_TYPES[kind]), ("IS_FLIPX", "bool", False),
                 ("MONSTER_LEVEL", "int", monster), ("NEUTRAL_TYPE", "int", neutral), ("ROTATE_ANGLE", "int", 0)]
        if values:
            props += [(key, "float", value) for key, value in zip(CHARACTER_KEYS, [0] + CHARACTER_SETS[values])]
        tiles.append(props)
    tilesets.append(("objects", TILE, TILE, columns, canvas, tiles, [t[0] for t in OBJECT_TILES]))
    return tilesets


def write_pictures():
    tilesets = tileset_pictures()
    for name, w, h, _, canvas, _, _ in tilesets:
        path = os.path.join(OUT_DIR, name + ".png")
        png = canvas.png()
        if not os.path.exists(path) or open(path, "rb").read() != png:
            write_atomically(path, png)
    return tilesets


# ---- the map -----------------------------------------------------------------------------------

def number(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, float) and not value.is_integer():
        return repr(value)
    return str(int(value))


def prop(name, kind, value, indent):
    kind_attr = "" if kind == "string" else ' type="%s"' % kind
    text = value if kind == "string" else number(value)
    return '%s<property name="%s"%s value=%s/>\n' % (indent, name, kind_attr, quoteattr(text))


def property_type(name, value):
    if name in ("IS_FLIPX",):
        return "bool"
    if name in ("MONSTER_LEVEL", "NEUTRAL_TYPE", "ROTATE_ANGLE", "ITEM_TYPE"):
        return "int"
    return "float"


def write_map(tilesets, levels, path=MAP_PATH, images=""):
    """Writes `levels` as a map at `path`; `images` is the way from there to the tileset pictures."""
    write_atomically(path, map_text(tilesets, levels, images))


def map_text(tilesets, levels, images=""):
    """The map of `levels`, as text; `images` is the way from the map to the tileset pictures."""
    firstgids = {}
    gid = 1
    out = []
    for name, w, h, columns, canvas, tiles, _ in tilesets:
        firstgids[name] = gid
        gid += len(tiles)
    room_gid = {}
    for name, w, h, shapes in room_tiles():
        for row, (type_name, angle) in enumerate(shapes):
            for column, (color_name, _, _) in enumerate(ROOM_COLORS):
                room_gid[(type_name, color_name, angle)] = firstgids[name] + row * len(ROOM_COLORS) + column
    object_gid = {t[0]: firstgids["objects"] + i for i, t in enumerate(OBJECT_TILES)}

    layer_count = 2 * len(levels)
    object_count = sum(len(level["objects"]) for level in levels)
    out.append('<?xml version="1.0" encoding="UTF-8"?>\n')
    out.append('<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" '
               'width="%d" height="%d" tilewidth="%d" tileheight="%d" infinite="0" nextlayerid="%d" '
               'nextobjectid="%d">\n' % (MAP_SIZE, MAP_SIZE, TILE, TILE, layer_count + 1, object_count + 1))
    out.append(' <properties>\n')
    for name, value in MAP_PROPERTIES:
        out.append(prop(name, "float", value, "  "))
    out.append(' </properties>\n')
    for name, w, h, columns, canvas, tiles, tile_names in tilesets:
        out.append(' <tileset firstgid="%d" name="%s" tilewidth="%d" tileheight="%d" tilecount="%d" columns="%d">\n'
                   % (firstgids[name], name, w, h, len(tiles), columns))
        out.append('  <image source="%s%s.png" width="%d" height="%d"/>\n'
                   % (images, name, canvas.width, canvas.height))
        for index, props in enumerate(tiles):
            out.append('  <tile id="%d">\n   <properties>\n' % index)
            for key, kind, value in props:
                out.append(prop(key, kind, value, "    "))
            out.append('   </properties>\n  </tile>\n')
        out.append(' </tileset>\n')
    layer_id = 1
    object_id = 1
    for index, level in enumerate(levels):
        n = level["level"]
        visible = "" if index == 0 else ' visible="0"'
        cells = [[0] * MAP_SIZE for _ in range(MAP_SIZE)]
        for type_name, color, angle, row, column in level["rooms"]:
            cells[MAP_SIZE - 1 - row][column] = room_gid[(type_name, color, angle)]
        out.append(' <layer id="%d" name="Level_%d" width="%d" height="%d"%s>\n'
                   % (layer_id, n, MAP_SIZE, MAP_SIZE, visible))
        layer_id += 1
        props = []
        if level.get("tip"):
            props.append(("LEVEL_TIP", "string", level["tip"]))
        if level.get("description"):
            props.append(("LEVEL_DESCRIPTION", "string", level["description"]))
        if "base_speed" in level:
            props += [("BASE_SPEED_X", "float", level["base_speed"][0]),
                      ("BASE_SPEED_Y", "float", level["base_speed"][1])]
        if props:
            out.append('  <properties>\n')
            for key, kind, value in props:
                out.append(prop(key, kind, value, "   "))
            out.append('  </properties>\n')
        out.append('  <data encoding="csv">\n')
        out.append(",\n".join(",".join(str(g) for g in row) for row in cells) + "\n")
        out.append('</data>\n </layer>\n')
        out.append(' <objectgroup id="%d" name="Level_%d"%s>\n' % (layer_id, n, visible))
        layer_id += 1
        for tile_name, x, y, own in level["objects"]:
            # Tiled keeps a tile object's bottom edge, counted down from the map's top.
            attrs = 'id="%d" gid="%d" x="%d" y="%d" width="%d" height="%d"' % (
                object_id, object_gid[tile_name], x, MAP_PIXELS - y, TILE, TILE)
            object_id += 1
            if not own:
                out.append('  <object %s/>\n' % attrs)
                continue
            out.append('  <object %s>\n   <properties>\n' % attrs)
            for key, value in own.items():
                out.append(prop(key, property_type(key, value), value, "    "))
            out.append('   </properties>\n  </object>\n')
        out.append(' </objectgroup>\n')
    out.append('</map>\n')
    return "".join(out)


# ---- the level table: LEVELS.md ------------------------------------------------------------------

CHARACTER_KINDS = ("RUNNING_MAN", "MONSTER", "NEUTRAL")


def read_map_levels(text):
    """What the assembled map says of each level: {N: {"description", "tip", "rooms", "kinds"}}."""
    root = ElementTree.fromstring(text)
    first_object_gid = None
    for tileset in root.iter("tileset"):
        if tileset.get("name") == "objects":
            first_object_gid = int(tileset.get("firstgid"))
    levels = {}
    for element in root:
        name = element.get("name", "")
        if element.tag not in ("layer", "objectgroup") or not name.startswith("Level_"):
            continue
        level = levels.setdefault(int(name[6:]), {"description": "", "tip": "", "rooms": 0, "kinds": []})
        if element.tag == "layer":
            for p in element.iter("property"):
                if p.get("name") == "LEVEL_DESCRIPTION":
                    level["description"] = p.get("value", "")
                elif p.get("name") == "LEVEL_TIP":
                    level["tip"] = p.get("value", "")
            data = element.find("data").text or ""
            level["rooms"] = sum(1 for gid in data.replace("\n", "").split(",") if gid.strip() not in ("", "0"))
        else:
            for o in element.iter("object"):
                index = int(o.get("gid")) - first_object_gid
                level["kinds"].append(OBJECT_TILES[index][1] if 0 <= index < len(OBJECT_TILES) else "?")
    return levels


def read_solution(level, suffix=""):
    """The moves of the committed solution of a level, as replay lines; None when there is none."""
    path = os.path.join(SOLUTIONS_DIR, "level%d%s.replay" % (level, suffix))
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return [line.split("#")[0].strip() for line in f if line.split("#")[0].strip()]


def cell(text):
    return str(text).replace("|", "\\|").replace("\n", " ").strip() or "—"


def figure(measured, key, phone=None, of=None):
    """A measured figure, "of" its count where the source gives it, and the phone's where it differs."""
    def one(m):
        if m is None or m.get(key) is None:
            return None
        value = m[key]
        text = ("%.1f" % value) if isinstance(value, float) else str(value)
        if of and m.get(of) is not None:
            text += " of %s" % m[of]
        return text
    text = one(measured) or "—"
    other = one(phone)
    if other is not None and other != text:
        text += " (phone %s)" % other
    return text


def table_text(sources, map_levels):
    """LEVELS.md: the levels of the map, with what their sources and solutions say of them."""
    by_number = {level["level"]: level for level in sources}
    out = ["# The levels\n\n",
           "Generated by `/usr/bin/python3 tools/levels/make_level_map.py --table` from the level sources\n",
           "(`levels/level_NNN.json`), the assembled map (`LevelConfig.tmx`) and the committed solutions\n",
           "(`Resources/solutions/`); do not edit it by hand. A test fails when it is out of date.\n",
           "Characters are the monsters and neutrals besides the running man; items are every other object\n",
           "(the key included). The figures are `level_solver`'s, as the source keeps them under `measured`.\n\n",
           "## The difficulty curve\n\n",
           "![Solution moves, tightest move window, solver states and accidental wins of every level]"
           "(../../docs/levels/difficulty.png)\n\n",
           "Every level's solution moves, tightest move window, solver states (log scale) and accidental wins\n",
           "of 100 random plays, levels 1 to 135 along the bottom (grey: not made yet), the levels with a tip\n",
           "marked; drawn from the figures below by `/usr/bin/python3 tools/levels/difficulty.py` (`make levels`)\n",
           "into `docs/levels/difficulty.png`.\n\n",
           "## What each level is\n\n",
           "| Level | Idea | With no move | The tempting wrong move | Mechanics |\n",
           "|---|---|---|---|---|\n"]
    for n in sorted(map_levels):
        m = map_levels[n]
        source = by_number.get(n, {})
        idea = m["description"] or ("tip: %s" % m["tip"].strip() if m["tip"].strip() else "")
        out.append("| %d | %s | %s | %s | %s |\n" % (n, cell(idea), cell(source.get("untouched", "")),
                                                     cell(source.get("wrong_move", "")),
                                                     cell(", ".join(source.get("mechanics", [])))))
    out += ["\n## What each level holds, and its figures\n\n",
            "| Level | Rooms | Monsters | Neutrals | Items | Solution | Won at frame | Tightest window (frames) "
            "| Solver s | States | One-move wins | Seeds won | Accidental wins |\n",
            "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n"]
    totals = {"rooms": 0, "monsters": 0, "neutrals": 0, "items": 0, "men": 0}
    for n in sorted(map_levels):
        m = map_levels[n]
        measured = by_number.get(n, {}).get("measured") or {}
        phone = measured.get("phone")
        monsters = m["kinds"].count("MONSTER")
        neutrals = m["kinds"].count("NEUTRAL")
        items = sum(1 for kind in m["kinds"] if kind not in CHARACTER_KINDS)
        totals["rooms"] += m["rooms"]
        totals["monsters"] += monsters
        totals["neutrals"] += neutrals
        totals["items"] += items
        totals["men"] += m["kinds"].count("RUNNING_MAN")
        moves = read_solution(n)
        phone_moves = read_solution(n, ".phone")
        solution = "—" if moves is None else "%d: `%s`" % (len(moves), "`, `".join(moves))
        if phone_moves is not None:
            solution += "; phone %d: `%s`" % (len(phone_moves), "`, `".join(phone_moves))
        out.append("| %d | %d | %d | %d | %d | %s | %s | %s | %s | %s | %s | %s | %s |\n" % (
            n, m["rooms"], monsters, neutrals, items, solution, figure(measured, "won_frame", phone),
            figure(measured, "tightest_window", phone), figure(measured, "solver_seconds", phone),
            figure(measured, "states", phone), figure(measured, "one_move_wins", phone, "one_move_tried"),
            figure(measured, "seeds_won", phone), figure(measured, "accidental_wins", phone, "random_plays")))
    count = len(map_levels)
    if count:
        out.append("\n%d levels: %d rooms (%.1f a level), %d items (%.1f a level), %d running men, "
                   "%d monsters and %d neutrals (%.1f other characters a level).\n" % (
                       count, totals["rooms"], totals["rooms"] / count, totals["items"], totals["items"] / count,
                       totals["men"], totals["monsters"], totals["neutrals"],
                       (totals["monsters"] + totals["neutrals"]) / count))
    return "".join(out)


# ---- the difficulty curve's figures ----------------------------------------------------------------

def difficulty_figures(levels):
    """What the difficulty curve shows of each level, from its source: {N: {...}} (a figure the source
    lacks is None)."""
    figures = {}
    for level in levels:
        measured = level.get("measured") or {}
        figures[level["level"]] = {
            "moves": measured.get("moves"), "tightest_window": measured.get("tightest_window"),
            "states": measured.get("states"), "accidental_wins": measured.get("accidental_wins"),
            "random_plays": measured.get("random_plays"), "tip": bool(str(level.get("tip") or "").strip())}
    return figures


def difficulty_fingerprint(levels):
    """A digest of the figures the difficulty curve shows: the same figures, the same digest."""
    text = json.dumps(sorted(difficulty_figures(levels).items()), sort_keys=True)
    return hashlib.sha256(text.encode("utf-8")).hexdigest()


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_with_text(data, key, value):
    """The PNG `data` with a tEXt chunk key=value right after its header (an older one of that key left out)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    out, position = [data[:8]], 8
    while position + 8 <= len(data):
        length = struct.unpack(">I", data[position:position + 4])[0]
        kind = data[position + 4:position + 8]
        body = data[position + 8:position + 8 + length]
        if not (kind == b"tEXt" and body.split(b"\0", 1)[0] == key.encode("latin-1")):
            out.append(data[position:position + 12 + length])
        if kind == b"IHDR":
            out.append(png_chunk(b"tEXt", key.encode("latin-1") + b"\0" + value.encode("latin-1")))
        position += 12 + length
    return b"".join(out)


def png_text(data, key):
    """The value of a PNG's tEXt chunk of that key, or None."""
    position = 8
    while data[:8] == b"\x89PNG\r\n\x1a\n" and position + 8 <= len(data):
        length = struct.unpack(">I", data[position:position + 4])[0]
        kind = data[position + 4:position + 8]
        if kind == b"tEXt":
            name, _, value = data[position + 8:position + 8 + length].partition(b"\0")
            if name == key.encode("latin-1"):
                return value.decode("latin-1")
        position += 12 + length
    return None


def difficulty_is_current(levels, path=None):
    """Whether the committed difficulty curve was drawn from the figures the sources hold now."""
    try:
        with open(path or DIFFICULTY_PATH, "rb") as f:
            data = f.read()
    except OSError:
        return False
    return png_text(data, DIFFICULTY_KEY) == difficulty_fingerprint(levels)


def built_files(tilesets, levels):
    """Every file made from the sources, as {path: content}: the pictures, the map and the table."""
    files = {os.path.join(OUT_DIR, name + ".png"): canvas.png() for name, _, _, _, canvas, _, _ in tilesets}
    text = map_text(tilesets, levels)
    files[MAP_PATH] = text
    files[TABLE_PATH] = table_text(levels, read_map_levels(text))
    return files


def png_pixels(data):
    """A PNG's header and filtered pixel rows, so that pictures compare whatever zlib packed them."""
    position, header, packed = 8, b"", []
    while position + 8 <= len(data):
        length = struct.unpack(">I", data[position:position + 4])[0]
        kind = data[position + 4:position + 8]
        if kind == b"IHDR":
            header = data[position + 8:position + 8 + length]
        elif kind == b"IDAT":
            packed.append(data[position + 8:position + 8 + length])
        position += 12 + length
    try:
        return header, zlib.decompress(b"".join(packed))
    except zlib.error:
        return header, None


def check(tilesets, levels):
    """Names every built file that is not what the sources make of it; True when all agree."""
    stale = []
    for path, content in built_files(tilesets, levels).items():
        mode = "rb" if isinstance(content, bytes) else "r"
        try:
            with open(path, mode, **({} if mode == "rb" else {"encoding": "utf-8", "newline": ""})) as f:
                committed = f.read()
        except OSError:
            committed = None
        if isinstance(content, bytes) and committed is not None:
            same = png_pixels(committed) == png_pixels(content)
        else:
            same = committed == content
        if not same:
            stale.append(os.path.relpath(path, os.path.join(HERE, "..", "..")))
    if not difficulty_is_current(levels):
        stale.append(os.path.relpath(DIFFICULTY_PATH, os.path.join(HERE, "..", "..")))
    for name in stale:
        print("make_level_map: %s is not what the level sources make of it" % name)
    if stale:
        print("make_level_map: run make levels (make_level_map.py --map --table, the difficulty curve, then the "
              "built-in table)")
    else:
        print("make_level_map: the map, its tilesets, LEVELS.md and the difficulty curve agree with the %d level "
              "sources" % len(levels))
    return not stale


def watch(tilesets, number, path, interval=0.2, rounds=None):
    """Writes a map of level `number` at `path` from its source, and again each time the source is
    saved; a source that does not read leaves the last map in place. `rounds` bounds the polls (tests)."""
    source = os.path.join(LEVELS_DIR, "level_%03d.json" % number)
    images = os.path.relpath(OUT_DIR, os.path.dirname(os.path.abspath(path))) + "/"
    seen = None
    polls = 0
    print("make_level_map: watching %s; the map of level %d is %s (Ctrl-C stops)" % (os.path.normpath(source), number, path))
    sys.stdout.flush()
    while rounds is None or polls < rounds:
        polls += 1
        try:
            stat = os.stat(source)
            stamp = (stat.st_mtime_ns, stat.st_size, stat.st_ino)
        except OSError:
            stamp = None
        if stamp is not None and stamp != seen:
            seen = stamp
            try:
                level = read_level(source)
                if level.get("level") != number:
                    raise ValueError("it holds level %s" % level.get("level"))
                write_atomically(path, map_text(tilesets, [level], images))
                print("make_level_map: level %d written to %s" % (number, path))
            except (ValueError, KeyError, TypeError, IndexError) as e:
                print("make_level_map: %s does not read (%s); the last map stays" % (source, e))
            sys.stdout.flush()
        time.sleep(interval)


def option(argv, name):
    if name not in argv:
        return None
    index = argv.index(name)
    if index + 1 >= len(argv):
        raise SystemExit("%s needs a value" % name)
    return argv[index + 1]


def main(argv):
    os.makedirs(OUT_DIR, exist_ok=True)
    if "--check" in argv:
        return 0 if check(tileset_pictures(), read_levels()) else 1
    if "--watch" in argv:
        path = option(argv, "--level-map")
        if not path:
            raise SystemExit("--watch N needs --level-map FILE")
        try:
            watch(tileset_pictures(), int(option(argv, "--watch")), path)
        except KeyboardInterrupt:
            pass
        return 0
    tilesets = write_pictures()
    if "--map" in argv:
        write_map(tilesets, read_levels())
    if "--table" in argv:
        with open(MAP_PATH, encoding="utf-8") as f:
            write_atomically(TABLE_PATH, table_text(read_levels(), read_map_levels(f.read())))
    if "--level-map" in argv:
        path = option(argv, "--level-map")
        wanted = {int(n) for n in option(argv, "--levels").split(",")}
        levels = [level for level in read_levels() if level["level"] in wanted]
        if len(levels) != len(wanted):
            raise SystemExit("no source for level(s) %s" % sorted(wanted - {l["level"] for l in levels}))
        images = os.path.relpath(OUT_DIR, os.path.dirname(os.path.abspath(path))) + "/"
        write_map(tilesets, levels, path, images)
    if "--bench" in argv:
        os.makedirs(os.path.dirname(BENCH_MAP), exist_ok=True)
        write_map(tilesets, [BENCH_LEVEL], BENCH_MAP, "../../Resources/LevelConfig/")
        write_map(tilesets, [CROWDED_LEVEL], CROWDED_MAP, "../../Resources/LevelConfig/")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
