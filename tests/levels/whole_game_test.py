#!/usr/bin/python3
"""Plays tests/fixtures/replays/whole_game.txt headless and checks that the whole game is passed.

    whole_game_test.py GAME WORK_DIR [REPLAY]

The last level is derived from the built-in table (Classes/level/generated/), not from the replay: the
highest N such that levels 1..N are all there. From a fresh data dir the replay must pass every level
from 1 to N for the first time, in order, lose none, show and finish the tutorials of those levels that
have one, answer the rating question wherever the passed screen asks it, and end on the passed screen
of level N. A second run with the same data dir (a restart) must read the progress back as level N + 1
and its menu swap must open what follows level N: the next level the table holds, or the last level's
passed screen once every level is passed. A replay written for fewer levels than the table now holds
fails: run `make whole-game`.
"""

import os
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "levels"))
import levelplay  # noqa: E402

NO_THANKS = 'QDMessageBoxLayer: the escape key answers "No Thanks"'


def header_value(path, name):
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("# %s:" % name):
                return int(line.split(":", 1)[1])
    return None


def check_whole_run(run, last):
    """The faults of the first run, as messages."""
    faults = []
    report = run.report or {}
    if run.returncode != 0:
        faults.append("the run exited with code %d" % run.returncode)
    if (report.get("scene"), report.get("level"), report.get("outcome")) != ("LevelPassedScene", last, "won"):
        faults.append("the run ends on %s, not the passed screen of level %d" % (report or "no report", last))
    passes = [line for line in run.log if line.startswith("PlayScene::passLevel: level ")]
    wanted = ["PlayScene::passLevel: level %d passed for the first time; level %d opens" % (n, n + 1)
              for n in range(1, last + 1)]
    if passes != wanted:
        for n, (got, want) in enumerate(zip(passes + [None] * len(wanted), wanted), start=1):
            if got != want:
                faults.append("pass %d: %r where %r was due (%d passes in all)" % (n, got, want, len(passes)))
                break
        if len(passes) > len(wanted):
            faults.append("%d passes, %d more than the %d levels" % (len(passes), len(passes) - last, last))
    lost = [line for line in run.log if line.startswith("PlayScene::gameOver:") or
            (line.startswith("PlayScene::playEndGameEffect:") and " lost " in line)]
    if lost:
        faults.append("a level was lost: %s" % lost[0])
    for n in levelplay.TUTORIAL_LEVELS:
        if n > last:
            continue
        for wanted_line in ("PlayScene: the tutorial of level %d starts" % n,
                            "PlayScene: the tutorial of level %d is done" % n):
            if not any(line.startswith(wanted_line) for line in run.log):
                faults.append("no line %r" % wanted_line)
    asked = sum(1 for n in range(1, last + 1) if levelplay.asks_for_rating(n))
    answered = sum(1 for line in run.log if line.startswith(NO_THANKS))
    if answered != asked:
        faults.append("the rating question answered %d times, where levels 1 to %d ask it %d times"
                      % (answered, last, asked))
    return faults


def check_restart(run, last, table, data_dir):
    """The faults of the second run on the same data dir, as messages."""
    faults = []
    progress = None
    for i, line in enumerate(run.log):
        if line.startswith("settingValue : ") and i + 1 < len(run.log):
            progress = run.log[i + 1].strip()
            break
    if progress != str(last + 1):
        faults.append("after a restart the progress reads %r, not %d" % (progress, last + 1))
    report = run.report or {}
    following = [n for n in table if n > last]
    if following:
        expected = ("PlayScene", following[0])
    elif last == levelplay.LAST_SLOT:
        expected = ("LevelPassedScene", last)
    else:
        expected = None
    got = (report.get("scene"), report.get("level"))
    # Past the last level the swap shows the last level's passed screen without playing a level, so
    # the report names no level played (0) there.
    if expected and got != expected and not (last == levelplay.LAST_SLOT and got == ("LevelPassedScene", 0)):
        faults.append("after a restart the menu's swap opens %s, not %s" % (report or "nothing", expected))
    if expected is None and report.get("scene") == "PlayScene":
        faults.append("after a restart the menu's swap plays level %s again" % report.get("level"))
    store = os.path.join(data_dir, "UserDefault.xml")
    text = open(store, encoding="utf-8").read() if os.path.exists(store) else ""
    for n in levelplay.TUTORIAL_LEVELS:
        if n <= last and '<bool key="TUTORIAL_%d" value="true"/>' % n not in text.replace("\n", ""):
            faults.append("the settings do not keep the tutorial of level %d seen" % n)
    return faults


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__)
        return 2
    game, work = argv[0], argv[1]
    replay = argv[2] if len(argv) == 3 else levelplay.WHOLE_GAME_REPLAY
    table = levelplay.table_levels()
    last = levelplay.last_contiguous_level(table)
    if last == 0:
        print("whole_game_test: the built-in table has no level 1")
        return 1
    written_for = header_value(replay, "last level")
    frames = header_value(replay, "frames")
    if written_for != last or frames is None:
        print("whole_game_test: levels 1 to %d are in the built-in table, but %s was written for %s: "
              "run make whole-game" % (last, os.path.basename(replay),
                                       "levels 1 to %d" % written_for if written_for else "no last level"))
        return 1
    shutil.rmtree(work, ignore_errors=True)
    data = os.path.join(work, "data")
    os.makedirs(data)
    began = time.time()
    with open(replay, encoding="utf-8") as f:
        whole = levelplay.play(game, frames=frames, data_dir=data, replay_text=f.read())
    faults = check_whole_run(whole, last)
    restart = levelplay.play(game, events=[(30, "swap 0 2")], frames=240, data_dir=data)
    faults += check_restart(restart, last, table, data)
    seconds = time.time() - began
    if faults:
        for fault in faults:
            print("whole_game_test: %s" % fault)
        with open(os.path.join(work, "whole_game.log"), "w", encoding="utf-8") as f:
            f.write("\n".join(whole.log) + "\n")
        print("whole_game_test: the first run's log is in %s" % os.path.join(work, "whole_game.log"))
        return 1
    print("whole_game_test: levels 1 to %d passed in %d frames (%.1f min of play), the progress kept as "
          "level %d after a restart; %.1f s" % (last, frames, frames / 3600.0, last + 1, seconds))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
