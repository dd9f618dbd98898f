"""The level map tool: its check catches every way the sources, the assembled map and LEVELS.md can
part, and its watch reassembles a level's map from its source and keeps the last good one."""

import contextlib
import io
import json
import os
import shutil
import struct
import sys
import tempfile
import unittest
import zlib

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(TOP, "tools", "levels"))
import make_level_map as tool  # noqa: E402


TILESETS = []


def tilesets():
    """The tilesets' pictures, drawn once: drawing them is the slow part."""
    if not TILESETS:
        TILESETS.extend(tool.tileset_pictures())
    return TILESETS


class Folder:
    """A copy of the level sources and solutions, with the map, tilesets and table built from them."""

    def __init__(self):
        self.top = tempfile.mkdtemp(prefix="level_map_tool_")
        self.out = os.path.join(self.top, "LevelConfig")
        self.levels = os.path.join(self.out, "levels")
        self.solutions = os.path.join(self.top, "solutions")
        shutil.copytree(tool.LEVELS_DIR, self.levels)
        shutil.copytree(tool.SOLUTIONS_DIR, self.solutions)
        self.saved = (tool.OUT_DIR, tool.LEVELS_DIR, tool.MAP_PATH, tool.TABLE_PATH, tool.SOLUTIONS_DIR,
                      tool.DIFFICULTY_PATH)
        tool.OUT_DIR, tool.LEVELS_DIR = self.out, self.levels
        tool.MAP_PATH = os.path.join(self.out, "LevelConfig.tmx")
        tool.TABLE_PATH = os.path.join(self.out, "LEVELS.md")
        tool.SOLUTIONS_DIR = self.solutions
        tool.DIFFICULTY_PATH = os.path.join(self.top, "difficulty.png")
        self.tilesets = tilesets()
        for path, content in tool.built_files(self.tilesets, self.sources()).items():
            tool.write_atomically(path, content)
        self.stamp_difficulty()

    def stamp_difficulty(self):
        """A stand-in for the difficulty curve (drawing it needs cairo): a small picture that carries
        the fingerprint of the sources' figures, as difficulty.py stamps its own."""
        picture = tool.Canvas(4, 4).png()
        tool.write_atomically(tool.DIFFICULTY_PATH, tool.png_with_text(
            picture, tool.DIFFICULTY_KEY, tool.difficulty_fingerprint(self.sources())))

    def sources(self):
        return tool.read_levels(self.levels)

    def agrees(self):
        with contextlib.redirect_stdout(io.StringIO()) as said:
            ok = tool.check(self.tilesets, self.sources())
        return ok, said.getvalue()

    def edit_source(self, number, change):
        path = os.path.join(self.levels, "level_%03d.json" % number)
        with open(path, encoding="utf-8") as f:
            level = json.load(f)
        change(level)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(level, f, indent=1, ensure_ascii=False)

    def append(self, path, text):
        with open(path, "a", encoding="utf-8") as f:
            f.write(text)

    def close(self):
        (tool.OUT_DIR, tool.LEVELS_DIR, tool.MAP_PATH, tool.TABLE_PATH, tool.SOLUTIONS_DIR,
         tool.DIFFICULTY_PATH) = self.saved
        shutil.rmtree(self.top)


def move_first_room(level):
    level["rooms"][0][4] += 3


def measure(level):
    level.setdefault("measured", {})["won_frame"] = 999


def count_states(level):
    level.setdefault("measured", {})["states"] = 123456


def drop_tip(level):
    level["tip"] = ""


def new_level(folder):
    with open(os.path.join(folder.levels, "level_001.json"), encoding="utf-8") as f:
        level = json.load(f)
    level["level"] = 2
    with open(os.path.join(folder.levels, "level_002.json"), "w", encoding="utf-8") as f:
        json.dump(level, f)


class CheckTest(unittest.TestCase):
    def setUp(self):
        self.folder = Folder()

    def tearDown(self):
        self.folder.close()

    def test_built_files_agree_with_their_sources(self):
        ok, said = self.folder.agrees()
        self.assertTrue(ok, said)
        self.assertIn("agree with the %d level sources" % len(tool.read_levels()), said)

    def test_each_disagreement_names_the_stale_file(self):
        f = self.folder
        cases = [
            ("a room moved in a source", lambda: f.edit_source(1, move_first_room), ["LevelConfig.tmx", "LEVELS.md"]),
            ("a measured figure in a source", lambda: f.edit_source(57, measure), ["LEVELS.md"]),
            ("a figure the difficulty curve shows", lambda: f.edit_source(5, count_states),
             ["LEVELS.md", "difficulty.png"]),
            ("a tip taken away", lambda: f.edit_source(14, drop_tip), ["LevelConfig.tmx", "difficulty.png"]),
            ("the difficulty curve missing", lambda: os.unlink(tool.DIFFICULTY_PATH), ["difficulty.png"]),
            ("the difficulty curve drawn without its fingerprint",
             lambda: tool.write_atomically(tool.DIFFICULTY_PATH, tool.Canvas(4, 4).png()), ["difficulty.png"]),
            ("a new source not assembled", lambda: new_level(f), ["LevelConfig.tmx", "LEVELS.md", "difficulty.png"]),
            ("the map edited by hand", lambda: f.append(tool.MAP_PATH, "<!-- -->\n"), ["LevelConfig.tmx"]),
            ("the table edited by hand", lambda: f.append(tool.TABLE_PATH, "more\n"), ["LEVELS.md"]),
            ("a solution changed", lambda: f.append(os.path.join(f.solutions, "level1.replay"), "900 swap 0 1\n"),
             ["LEVELS.md"]),
            ("a tileset picture drawn otherwise", lambda: shutil.copy(os.path.join(f.out, "rooms_square.png"),
                                                                      os.path.join(f.out, "objects.png")),
             ["objects.png"]),
        ]
        for name, spoil, stale in cases:
            with self.subTest(name):
                f.close()
                self.folder = f = Folder()
                spoil()
                ok, said = f.agrees()
                self.assertFalse(ok, name)
                for built in ("LevelConfig.tmx", "LEVELS.md", "objects.png", "difficulty.png"):
                    self.assertEqual(built in said, built in stale, "%s: %s" % (name, said))
                self.assertIn("make levels", said)

    def test_pictures_packed_otherwise_still_agree(self):
        # Another zlib may pack the same pixels into other bytes: the pixels are what is compared.
        path = os.path.join(self.folder.out, "objects.png")
        with open(path, "rb") as f:
            data = f.read()
        header, pixels = tool.png_pixels(data)
        chunk = lambda kind, body: (struct.pack(">I", len(body)) + kind + body
                                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
        repacked = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 1)) \
            + chunk(b"IEND", b"")
        self.assertNotEqual(repacked, data)
        with open(path, "wb") as f:
            f.write(repacked)
        ok, said = self.folder.agrees()
        self.assertTrue(ok, said)

    def test_table_counts_what_the_map_holds(self):
        with open(tool.TABLE_PATH, encoding="utf-8") as f:
            table = f.read()
        # Level 114: nine rooms, no monster or neutral, eight items (four lights, fire, two stairs, key),
        # and its three-move solution.
        self.assertIn("| 114 | 9 | 0 | 0 | 8 | 3: `1 swap 1 3`, `619 swap 1 3`, `1153 swap 1 5` |", table)
        levels = tool.read_levels()
        self.assertIn("%d levels: %d rooms" % (len(levels), sum(len(level["rooms"]) for level in levels)), table)


class WatchTest(unittest.TestCase):
    def setUp(self):
        self.folder = Folder()
        self.map = os.path.join(self.folder.top, "watched.tmx")

    def tearDown(self):
        self.folder.close()

    def watch_once(self):
        with contextlib.redirect_stdout(io.StringIO()) as said:
            tool.watch(self.folder.tilesets, 57, self.map, interval=0, rounds=1)
        return said.getvalue()

    def test_a_saved_source_is_reassembled_and_a_broken_one_keeps_the_last_map(self):
        said = self.watch_once()
        self.assertIn("level 57 written", said)
        with open(self.map, encoding="utf-8") as f:
            first = f.read()
        self.assertIn('name="Level_57"', first)
        self.assertNotIn('name="Level_1"', first)
        self.folder.edit_source(57, move_first_room)
        self.watch_once()
        with open(self.map, encoding="utf-8") as f:
            moved = f.read()
        self.assertNotEqual(first, moved)
        with open(os.path.join(self.folder.levels, "level_057.json"), "w", encoding="utf-8") as f:
            f.write('{"level": 57, "rooms": [')
        said = self.watch_once()
        self.assertIn("does not read", said)
        with open(self.map, encoding="utf-8") as f:
            self.assertEqual(f.read(), moved)


if __name__ == "__main__":
    unittest.main()
