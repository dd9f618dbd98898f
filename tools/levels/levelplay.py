"""What the whole-game tool and the level tests share: which levels the built-in table holds, the
level files, the data dir with the tutorials seen, and one headless run of the game with its log,
trace and report read back.

Used by tools/levels/whole_game.py, tests/levels/whole_game_test.py and
tests/levels/determinism_test.py (scripts/trace_guard traces the same runs in bash).
"""

import json
import os
import re
import shutil
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", ".."))
TABLE_SOURCE = os.path.join(TOP, "Classes", "level", "generated", "LevelDataDefinitions.inc")
LEVELS_DIR = os.path.join(TOP, "Resources", "LevelConfig", "levels")
SOLUTIONS_DIR = os.path.join(TOP, "Resources", "solutions")
REPLAYS_DIR = os.path.join(TOP, "tests", "fixtures", "replays")
WHOLE_GAME_REPLAY = os.path.join(REPLAYS_DIR, "whole_game.txt")

# The levels whose tutorial runs until the level has been passed once.
TUTORIAL_LEVELS = (1, 2, 4, 32, 38)
# Every tutorial seen, as the level tests start (the same store as scripts/trace_guard's).
SEEN_TUTORIALS = ("<userDefault>" + "".join('<bool key="TUTORIAL_%d" value="true"/>' % n for n in TUTORIAL_LEVELS)
                  + "</userDefault>")
# The passed screen asks for a rating after a first pass of levels 8, 13, 18, ... while the game is not
# rated (LevelPassedScene::shouldAskForRating).
FIRST_RATED_LEVEL = 8
RATING_EVERY = 5
LAST_SLOT = 135
TABLET = "1024x768"
PHONE = "960x640"


def asks_for_rating(level):
    """Whether the passed screen of a first pass of `level` asks for a rating (never rated before)."""
    return level >= FIRST_RATED_LEVEL and (level - FIRST_RATED_LEVEL) % RATING_EVERY == 0


def table_levels(path=TABLE_SOURCE):
    """The levels the built-in table holds, read from its generated source (the switch of
    LevelData::getLevelInfo), sorted."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    pairs = re.findall(r"case\s+(\d+)\s*:\s*levelInfo\s*=\s*getLevelInfo(\d+)\(\)", text)
    return sorted({int(a) for a, b in pairs if a == b and 1 <= int(a) <= LAST_SLOT})


def last_contiguous_level(levels):
    """The highest N such that levels 1..N are all in `levels` (0 when level 1 is not)."""
    held = set(levels)
    n = 0
    while n + 1 in held:
        n += 1
    return n


def level_source(level):
    """The level's source as a dict, or None when it has none."""
    path = os.path.join(LEVELS_DIR, "level_%03d.json" % level)
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def source_levels():
    """The level numbers that have a source, sorted."""
    numbers = []
    for name in os.listdir(LEVELS_DIR):
        m = re.match(r"^level_0*(\d+)\.json$", name)
        if m:
            numbers.append(int(m.group(1)))
    return sorted(numbers)


def solution_path(level, phone=False):
    """The committed solution of a level (the phone's own where asked and there is one), or None."""
    if phone:
        path = os.path.join(SOLUTIONS_DIR, "level%d.phone.replay" % level)
        if os.path.exists(path):
            return path
    path = os.path.join(SOLUTIONS_DIR, "level%d.replay" % level)
    return path if os.path.exists(path) else None


def solution_levels():
    """The levels that have a committed (tablet) solution, sorted."""
    numbers = []
    for name in os.listdir(SOLUTIONS_DIR):
        m = re.match(r"^level(\d+)\.replay$", name)
        if m:
            numbers.append(int(m.group(1)))
    return sorted(numbers)


def read_replay(path):
    """A replay's events as (frame, rest of the line) in file order; comments and blank lines left out."""
    events = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            text = line.split("#", 1)[0].strip()
            if not text:
                continue
            frame, _, rest = text.partition(" ")
            events.append((int(frame), rest.strip()))
    return events


def measured(level, phone=False):
    """The solver's figures the level's source keeps (the phone's own over them where asked)."""
    source = level_source(level) or {}
    figures = dict(source.get("measured") or {})
    phone_figures = figures.pop("phone", None) or {}
    if phone:
        figures.update(phone_figures)
    return figures


class Run:
    """One headless run: its log lines, its trace as a list of hashes (None outside play, index =
    frame) and its --report line as a dict (None when it printed none)."""

    def __init__(self, returncode, log, trace, report):
        self.returncode = returncode
        self.log = log
        self.trace = trace
        self.report = report

    def play_spans(self):
        """The stretches of frames in play, as (first, last) frames, in order."""
        spans = []
        start = None
        for frame, value in enumerate(self.trace):
            if value is not None and start is None:
                start = frame
            elif value is None and start is not None:
                spans.append((start, frame - 1))
                start = None
        if start is not None:
            spans.append((start, len(self.trace) - 1))
        return spans


def read_trace(path):
    hashes = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            frame, _, value = line.strip().partition(" ")
            if int(frame) != len(hashes):
                raise ValueError("%s: frame %s where %d was due" % (path, frame, len(hashes)))
            hashes.append(None if value == "none" else value)
    return hashes


def play(game, events=None, frames=600, seed=1, window=TABLET, level=None, data_dir=None, store=None,
         replay_text=None, trace_path=None, extra=()):
    """Runs the game headless for `frames` frames and reads back what it said. `events` are (frame,
    text) replay lines, or `replay_text` a whole replay; `data_dir` is kept (a fresh one is made and
    removed otherwise), `store` is written as its UserDefault.xml first."""
    work = tempfile.mkdtemp(prefix="quorridor-play-")
    try:
        data = data_dir or os.path.join(work, "data")
        os.makedirs(data, exist_ok=True)
        if store is not None:
            with open(os.path.join(data, "UserDefault.xml"), "w", encoding="utf-8") as f:
                f.write(store + "\n")
        trace = trace_path or os.path.join(work, "run.trace")
        command = [game, "--headless", "--seed", str(seed), "--frames", str(frames), "--window", window,
                   "--data-dir", data, "--report", "--trace", trace, "--resources", os.path.join(TOP, "Resources")]
        if level is not None:
            command += ["--level", str(level)]
        if events is not None or replay_text is not None:
            path = os.path.join(work, "run.replay")
            with open(path, "w", encoding="utf-8") as f:
                if replay_text is not None:
                    f.write(replay_text)
                else:
                    f.write("".join("%d %s\n" % (frame, text) for frame, text in events))
            command += ["--replay", path]
        command += list(extra)
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False)
        log = done.stdout.decode("utf-8", "replace").splitlines()
        report = None
        for line in reversed(log):
            if line.startswith("{\"scene\""):
                try:
                    report = json.loads(line)
                except ValueError:
                    report = None
                break
        hashes = read_trace(trace) if os.path.exists(trace) else []
        return Run(done.returncode, log, hashes, report)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def default_game():
    """The game binary: $GAME, else build/quorridor, else build-asan/quorridor of this tree."""
    if os.environ.get("GAME"):
        return os.environ["GAME"]
    for candidate in (os.path.join(TOP, "build", "quorridor"), os.path.join(TOP, "build-asan", "quorridor")):
        if os.access(candidate, os.X_OK):
            return candidate
    raise SystemExit("no game binary; build it (make build) or name it in GAME")
