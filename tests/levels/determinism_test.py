#!/usr/bin/python3
"""Every level's committed solution repeats exactly and wins in both screen classes.

    determinism_test.py GAME WORK_DIR [--shard I/N] [--levels 3,114]

For each level with a source or a solution (found from the files, so a level added later is covered
without any edit here or in CMake), with the tutorials seen and a fresh data dir each run:
- its solution Resources/solutions/levelN.replay, played at 1024x768 twice with each of two seeds,
  gives byte-identical traces (--trace) for each seed, and wins with seed 1;
- its solution for the phone class (levelN.phone.replay where there is one, else the same), played
  at 960x640 twice with seed 1, gives byte-identical traces and wins there.
A level of the sources without a committed solution fails. Each run lasts the level's measured
won-at frame (or its last touch) and 5 s more, as the level tests do. `--shard I/N` takes every N-th
level from the I-th (I from 1), so CTest can run the levels in parallel pieces.
"""

import os
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "levels"))
import levelplay  # noqa: E402

SEEDS = (1, 20270103)
AFTER_WIN = 300


def budget(level, events, phone):
    won = levelplay.measured(level, phone=phone).get("won_frame") or 0
    last = max((frame for frame, _ in events), default=0)
    return max(won, last) + AFTER_WIN if won else last + 3600


def first_difference(a, b):
    """The first frame where two traces part, as the trace names it (its line 1 is the header)."""
    lines_a, lines_b = a.splitlines(), b.splitlines()
    for i, (x, y) in enumerate(zip(lines_a, lines_b)):
        if x != y:
            return "frame %d" % (i - 1) if i else "the header"
    return "frame %d (one trace is longer)" % (min(len(lines_a), len(lines_b)) - 1)


def traced(game, level, replay, window, seed, frames, work, name):
    data = os.path.join(work, name)
    shutil.rmtree(data, ignore_errors=True)
    trace = os.path.join(work, name + ".trace")
    with open(replay, encoding="utf-8") as f:
        run = levelplay.play(game, frames=frames, seed=seed, window=window, level=level, data_dir=data,
                         store=levelplay.SEEN_TUTORIALS, replay_text=f.read(), trace_path=trace)
    with open(trace, "rb") as f:
        data_bytes = f.read()
    shutil.rmtree(data, ignore_errors=True)
    os.unlink(trace)
    return run, data_bytes


def check_level(game, level, work):
    faults = []
    runs = 0
    tablet = levelplay.solution_path(level)
    if tablet is None:
        return ["level %d has no committed solution (Resources/solutions/level%d.replay)" % (level, level)], 0
    phone = levelplay.solution_path(level, phone=True)
    plays = [("tablet", tablet, levelplay.TABLET, SEEDS, False), ("phone", phone, levelplay.PHONE, SEEDS[:1], True)]
    for screen, replay, window, seeds, is_phone in plays:
        frames = budget(level, levelplay.read_replay(replay), is_phone)
        for seed in seeds:
            first, first_trace = traced(game, level, replay, window, seed, frames, work, "l%d-%s-%d-a" % (level, screen, seed))
            second, second_trace = traced(game, level, replay, window, seed, frames, work, "l%d-%s-%d-b" % (level, screen, seed))
            runs += 2
            label = "level %d, %s at %s, seed %d" % (level, os.path.basename(replay), window, seed)
            for run in (first, second):
                if run.returncode != 0:
                    faults.append("%s: the run exited with code %d" % (label, run.returncode))
            if len(first.trace) != frames or not any(first.trace):
                faults.append("%s: the trace holds %d frames, %d in play, where %d were played"
                              % (label, len(first.trace), sum(1 for h in first.trace if h), frames))
            if first_trace != second_trace:
                faults.append("%s: two runs part at %s" % (label, first_difference(first_trace.decode(),
                                                                                 second_trace.decode())))
            if seed == SEEDS[0]:
                report = first.report or {}
                if (report.get("level"), report.get("outcome")) != (level, "won"):
                    faults.append("%s: not won in the %s class (%s)" % (label, screen, report or "no report"))
    return faults, runs


def main(argv):
    args = [a for a in argv]
    shard = (1, 1)
    only = None
    if "--shard" in args:
        i = args.index("--shard")
        text = args[i + 1]
        del args[i:i + 2]
        number, _, count = text.partition("/")
        shard = (int(number), int(count))
        if not 1 <= shard[0] <= shard[1]:
            raise SystemExit("--shard I/N needs 1 <= I <= N")
    if "--levels" in args:
        i = args.index("--levels")
        only = {int(n) for n in args[i + 1].split(",")}
        del args[i:i + 2]
    if len(args) != 2:
        print(__doc__)
        return 2
    game, work = args
    levels = sorted(set(levelplay.source_levels()) | set(levelplay.solution_levels()))
    if only is not None:
        levels = [n for n in levels if n in only]
    mine = levels[shard[0] - 1::shard[1]]
    if not mine:
        print("determinism_test: no level in piece %d of %d" % shard)
        return 1 if only else 0
    os.makedirs(work, exist_ok=True)
    began = time.time()
    faults = []
    runs = 0
    for level in mine:
        level_faults, level_runs = check_level(game, level, work)
        faults += level_faults
        runs += level_runs
    for fault in faults:
        print("determinism_test: %s" % fault)
    print("determinism_test: levels %s: %d runs, %d faults, %.1f s"
          % (",".join(str(n) for n in mine), runs, len(faults), time.time() - began))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
