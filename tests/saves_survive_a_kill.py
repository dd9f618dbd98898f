#!/usr/bin/python3
"""Saves that survive a kill: a headless run that passes level 1 and saves (the progress in
currentLevel.gamedata, the tutorial seen in UserDefault.xml) is killed with SIGKILL at a random moment,
many times over. After each kill both files must be whole, the old version or the new one, no file
may have been put aside as unreadable, and the next start must read them (it names the stored level).

Usage: saves_survive_a_kill.py GAME WORK_DIR MENU_REPLAY PASS_REPLAY [--runs N] [--seed S]

The old state is a data dir after a first start that only swapped on the menu (progress: level 1);
the killed run starts from a copy of it and plays PASS_REPLAY (the menu's swap, then level 1 won:
TUTORIAL_1 seen, then progress level 2). A kill is timed by the run's own log, not by the clock (a
loaded machine starts a run late): after the run's k-th log line and a random delay of up to a few
milliseconds. Half of the k fall anywhere in the run, half in the stretch where it writes its files
(from the tutorial's end to the level's pass). k and the delays come from a seeded generator, so a
failing run is found again with the same seed.
"""

import argparse
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

PROGRESS = "currentLevel.gamedata"
SETTINGS = "UserDefault.xml"
ENV = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def run_to_end(game, data, replay, frames):
    started = time.monotonic()
    wall = time.time()
    done = subprocess.run([game, "--headless", "--frames", str(frames), "--data-dir", data, "--replay", replay],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=ENV)
    if done.returncode != 0:
        sys.exit("saves_survive_a_kill: the run that sets up %s failed:\n%s" % (data, done.stdout.decode()))
    return time.monotonic() - started, wall


def stored_level(game, data):
    """The level the next start reads from the stored progress (the menu logs it after the document)."""
    done = subprocess.run([game, "--headless", "--frames", "30", "--data-dir", data],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=ENV)
    log = done.stdout.decode(errors="replace")
    match = re.search(r"^settingValue : .*\n(-?\d+)$", log, re.M)
    return done.returncode, (int(match.group(1)) if match else None), log


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("work")
    parser.add_argument("menu_replay")
    parser.add_argument("pass_replay")
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--seed", type=int, default=20270103)
    args = parser.parse_args()
    game = os.path.abspath(args.game)
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)

    # The old state, and the new one an uninterrupted run leaves.
    old_dir = os.path.join(args.work, "old")
    os.makedirs(old_dir)
    run_to_end(game, old_dir, args.menu_replay, 400)
    new_dir = os.path.join(args.work, "new")
    shutil.copytree(old_dir, new_dir)
    duration, wall = run_to_end(game, new_dir, args.pass_replay, 1500)
    lines = subprocess.run([game, "--headless", "--frames", "1500", "--data-dir", shutil.copytree(old_dir, os.path.join(
        args.work, "lines")), "--replay", args.pass_replay], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
        env=ENV).stderr.decode(errors="replace").splitlines()
    first = next(i for i, line in enumerate(lines) if "tutorial of level 1 is done" in line)
    last = next(i for i, line in enumerate(lines) if "passed for the first time" in line)
    versions = {}
    for name in (PROGRESS, SETTINGS):
        old, new = read(os.path.join(old_dir, name)), read(os.path.join(new_dir, name))
        if old is None or new is None or old == new:
            sys.exit("saves_survive_a_kill: the uninterrupted run must change %s (old %s, new %s)" %
                     (name, old is not None, new is not None))
        versions[name] = {old: "old", new: "new"}
    levels = {"old": stored_level(game, old_dir)[1], "new": stored_level(game, new_dir)[1]}
    if levels["old"] is None or levels["new"] is None or levels["old"] == levels["new"]:
        sys.exit("saves_survive_a_kill: the next start must name the stored level (old %s, new %s)" %
                 (levels["old"], levels["new"]))
    save_moments = [os.stat(os.path.join(new_dir, name)).st_mtime - wall for name in (PROGRESS, SETTINGS)]

    generator = random.Random(args.seed)
    moments = []  # (log lines to wait for, then seconds)
    for i in range(args.runs):
        if i % 2 == 0:
            moments.append((generator.randrange(0, len(lines) + 1), generator.uniform(0.0, 0.003)))
        else:
            moments.append((generator.randrange(first - 2, last + 3), generator.uniform(0.0, 0.003)))

    def one_run(i):
        data = os.path.join(args.work, "run-%02d" % i)
        shutil.copytree(old_dir, data)
        process = subprocess.Popen([game, "--headless", "--frames", "1500", "--data-dir", data, "--replay",
                                    args.pass_replay], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   env=ENV)
        wait_lines, delay = moments[i]
        for _ in range(wait_lines):
            if not process.stderr.readline():
                break
        time.sleep(delay)
        killed = process.poll() is None
        if killed:
            process.send_signal(signal.SIGKILL)
        process.communicate()
        problems = []
        found = {}
        for name in (PROGRESS, SETTINGS):
            content = read(os.path.join(data, name))
            found[name] = versions[name].get(content)
            if found[name] is None:
                problems.append("%s is neither the old nor the new version (%s)" %
                                (name, "missing" if content is None else "%d bytes" % len(content)))
        kept = [f for f in os.listdir(data) if ".unreadable-" in f]
        if kept:
            problems.append("put aside as unreadable: %s" % ", ".join(kept))
        code, level, log = stored_level(game, data)
        if code != 0:
            problems.append("the next start exited with %d" % code)
        if "cannot be read" in log or "unreadable" in log:
            problems.append("the next start could not read a file:\n" + log)
        if found[PROGRESS] and level != levels[found[PROGRESS]]:
            problems.append("the next start read level %s from the %s progress (level %s)" %
                            (level, found[PROGRESS], levels[found[PROGRESS]]))
        if not problems:
            shutil.rmtree(data)
        return i, killed, found, problems

    with ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(one_run, range(args.runs)))

    failed = 0
    counts = {}
    for i, killed, found, problems in results:
        key = (killed, found[PROGRESS], found[SETTINGS])
        counts[key] = counts.get(key, 0) + 1
        if problems:
            failed += 1
            print("run %d (killed %.4f s after log line %d): %s" % (i, moments[i][1], moments[i][0],
                                                                   "; ".join(problems)))
    print("saves_survive_a_kill: %d runs (seed %d; a whole run takes %.3f s and logs %d lines, the files are "
          "written at %s s, about lines %d to %d)" % (args.runs, args.seed, duration, len(lines),
                                                      ", ".join("%.3f" % m for m in save_moments), first, last))
    for (killed, progress, settings), n in sorted(counts.items(), key=str):
        print("  %2d %s: progress %s, settings %s" % (n, "killed" if killed else "ended before the kill",
                                                        progress, settings))
    if failed:
        print("saves_survive_a_kill: %d of %d runs lost or damaged a file" % (failed, args.runs))
        return 1
    print("saves_survive_a_kill: every run left whole files that the next start read")
    return 0


if __name__ == "__main__":
    sys.exit(main())
