#!/usr/bin/python3
"""`quorridor --headless --test-version --level-map FILE --level N --watch`, driven by rewriting FILE
as editors save it: each good save starts the level again with what the map now holds, within a
second of the save being seen; a map that does not read keeps the last good level and says why.

    watch_level_map.py GAME WORK_DIR            # headless: every way of saving
    watch_level_map.py --window GAME WORK_DIR   # in a window: the reader's message is on screen
"""

import os
import queue
import shutil
import subprocess
import sys
import threading
import time
import zlib

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(TOP, "tools", "levels"))
import make_level_map as tool  # noqa: E402

WAIT_SECONDS = 60  # wall clock, for a sanitizer build on a busy machine
LEVEL = 1


def fail(text):
    print("watch_level_map: " + text)
    sys.exit(1)


class Game:
    def __init__(self, command):
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            sys.stdout.write("  | " + line)
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def wait_for(self, *needles, refused=()):
        """The first line holding every needle; fails on a line holding any of `refused` first."""
        deadline = time.time() + WAIT_SECONDS
        while time.time() < deadline:
            try:
                line = self.lines.get(timeout=0.5)
            except queue.Empty:
                continue
            if line is None:
                fail("the game ended before saying %r" % (needles,))
            for text in refused:
                if text in line:
                    fail("said %r before %r" % (line, needles))
            if all(n in line for n in needles):
                return line
        fail("the game did not say %r within %d s" % (needles, WAIT_SECONDS))

    def quiet(self, seconds, *refused):
        """Nothing holding any of `refused` is said for `seconds`."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            try:
                line = self.lines.get(timeout=0.1)
            except queue.Empty:
                continue
            if line is None:
                fail("the game ended")
            for text in refused:
                if text in line:
                    fail("said %r" % line)

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def read_png(path):
    """(width, height, rows of (r, g, b)) of an 8-bit RGB or RGBA PNG, as the game writes them."""
    with open(path, "rb") as f:
        data = f.read()
    position, chunks, header = 8, [], None
    while position < len(data):
        length = int.from_bytes(data[position:position + 4], "big")
        kind = data[position + 4:position + 8]
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            chunks.append(body)
        position += 12 + length
    width, height = int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big")
    channels = {2: 3, 6: 4}[header[9]]
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def message_pixels(path):
    """The pixels of the message's yellow letters in the band across the top of the screen, and of
    level 1's blue room below it."""
    width, height, rows = read_png(path)
    letters = sum(1 for row in rows[10:110] for (r, g, b) in row[:int(width * 0.8)]
                  if r > 220 and g > 190 and b < 150)
    room = sum(1 for row in rows[200:560] for (r, g, b) in row if abs(r - 61) + abs(g - 107) + abs(b - 203) < 30)
    return letters, room


def window(game_binary, work):
    """In the window, a map that stops reading leaves the level on screen with the reader's message."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    path = os.path.join(work, "watched.tmx")
    images = os.path.relpath(tool.OUT_DIR, work) + "/"
    levels = {level["level"]: level for level in tool.read_levels()}
    text = tool.map_text(tool.tileset_pictures(), [levels[LEVEL]], images)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    shots = {}
    for case, broken in (("kept", True), ("untouched", False)):
        shot = os.path.join(work, case + ".png")
        # --verbose: a window shows warnings only, and the run is followed by its log lines.
        game = Game([game_binary, "--verbose", "--window", "1024x768", "--test-version", "--level-map", path,
                     "--level", str(LEVEL), "--watch", "--screenshot", shot, "--at", "6", "--seed", "1",
                     "--data-dir", os.path.join(work, "data-" + case)])
        try:
            game.wait_for("PlayScene::onEnterTransitionDidFinish")
            if broken:
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text[:len(text) // 2])
                game.wait_for("does not read", "the last good level %d stays on screen" % LEVEL)
            game.process.wait(timeout=WAIT_SECONDS)
        finally:
            game.stop()
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        if not os.path.exists(shot):
            fail("%s: no screenshot" % case)
        shots[case] = message_pixels(shot)
        print("watch_level_map: %s: %d pixels of the message's letters, %d of the blue room" % ((case,) + shots[case]))
    if shots["kept"][0] < 300 or shots["untouched"][0] > 30:
        fail("the reader's message is not on screen: %s" % shots)
    if min(shots["kept"][1], shots["untouched"][1]) < 5000:
        fail("the level is not on screen under the message: %s" % shots)
    print("watch_level_map: the reader's message is on screen")
    return 0


def main(argv):
    if argv[1] == "--window":
        return window(argv[2], argv[3])
    game_binary, work = argv[1], argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    path = os.path.join(work, "watched.tmx")
    tilesets = tool.tileset_pictures()
    images = os.path.relpath(tool.OUT_DIR, work) + "/"
    levels = {level["level"]: level for level in tool.read_levels()}
    three_rooms = tool.map_text(tilesets, [levels[LEVEL], levels[57]], images)
    fewer = dict(levels[LEVEL])
    fewer["rooms"] = fewer["rooms"][:2]
    two_rooms = tool.map_text(tilesets, [fewer, levels[57]], images)
    without_the_level = tool.map_text(tilesets, [levels[57]], images)
    with open(path, "w", encoding="utf-8") as f:
        f.write(three_rooms)

    game = Game([game_binary, "--headless", "--test-version", "--level-map", path, "--level", str(LEVEL), "--watch",
                 "--frames", "100000000", "--seed", "1", "--data-dir", os.path.join(work, "data")])
    try:
        game.wait_for("--watch: level %d starts again whenever" % LEVEL)

        def restarted(rooms, how):
            game.wait_for("saved; level %d starts again" % LEVEL, refused=("does not read",))
            line = game.wait_for("level %d is on screen again" % LEVEL)
            if "with %d rooms" % rooms not in line:
                fail("%s: expected %d rooms: %s" % (how, rooms, line))
            # How long it took is printed, not asserted: a sanitizer build on a busy machine says little.
            print("watch_level_map: %s: level %d again with %d rooms, %.2f s after the save"
                  % (how, LEVEL, rooms, time.time() - saved[0]))

        def kept(reason, how):
            line = game.wait_for("does not read", refused=("starts again (frame",))
            if reason not in line or "the last good level %d stays on screen" % LEVEL not in line:
                fail("%s: %s" % (how, line))
            game.quiet(1.0, "starts again (frame", "is on screen again")
            print("watch_level_map: %s: kept the last good level (%s)" % (how, reason))

        saved = [0.0]

        def write_in_place(text):
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            saved[0] = time.time()

        # Saved as a new file renamed over the old one.
        with open(path + ".new", "w", encoding="utf-8") as f:
            f.write(two_rooms)
        os.replace(path + ".new", path)
        saved[0] = time.time()
        restarted(2, "renamed over")
        # Written in place, and cut short: the reader's own message, the level stays.
        write_in_place(three_rooms[:len(three_rooms) // 3])
        kept("malformed XML", "cut short")
        # Written in place, whole again.
        write_in_place(three_rooms)
        restarted(3, "written in place")
        # A map that reads but no longer holds the level.
        write_in_place(without_the_level)
        kept("the map has no level %d" % LEVEL, "level gone")
        # And back: the level comes back from the map once it holds it again.
        write_in_place(two_rooms)
        restarted(2, "back again")
    finally:
        game.stop()
    print("watch_level_map: every save was seen")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
