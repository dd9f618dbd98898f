#!/usr/bin/python3
"""A run played with the real mouse in the window, recorded, replays headless to the same trace.

    mouse_record_replays.py GAME WORK_DIR LEVEL SEED FRAMES MOVES EXPECTED

Runs under a virtual X server (run_display_test.sh). MOVES is a replay of room verbs ("60 swap 1 2",
"30 turn 3 90"); a headless run first turns them into the touches they stand for, at the rooms'
centres and grips the play scene reports in design points. The game then opens its 1024x768 window
(the tablet class: design points are pixels, y up) on LEVEL with SEED, recording its touches and its
trace, and xdotool makes those touches with the mouse: the button pressed at the room, the pointer
moved frame by frame, the button let go. The window's log must show EXPECTED (the move was played).
The recording must hold a down, a move and an up, and replayed headless with the same seed for as
many frames as the window ran it must give the window's trace line for line, EXPECTED in its log too.
"""

import os
import re
import shutil
import subprocess
import sys
import time

WIDTH, HEIGHT = 1024, 768
# The tablet class draws its 1024 x 768 design points one to one into a window of that size.
DESIGN_HEIGHT = 768.0
SEEN_TUTORIALS = ('<userDefault>' + ''.join('<bool key="TUTORIAL_%d" value="true"/>' % level
                                             for level in (1, 2, 4, 32, 38)) + '</userDefault>\n')
# The pointer is paced at two game frames for every frame of the touches, so that a busy machine
# drawing below 60 frames a second still sees each move on a frame of its own.
SECONDS_PER_STEP = 2.0 / 60.0
WINDOW_TIMEOUT = 120.0


def fail(message):
    print("mouse_record_replays: " + message, file=sys.stderr)
    sys.exit(1)


def data_dir(path):
    os.makedirs(path)
    with open(os.path.join(path, "UserDefault.xml"), "w") as f:
        f.write(SEEN_TUTORIALS)
    return path


def read_touches(path):
    touches = []
    with open(path) as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if len(words) != 4 or words[1] not in ("down", "move", "up", "cancel"):
                fail("%s: not a touch: %r" % (path, line))
            touches.append((int(words[0]), words[1], float(words[2]), float(words[3])))
    return touches


def read_trace(path):
    with open(path) as f:
        return [line.rstrip("\n") for line in f if not line.startswith("#")]


def to_pixel(x, y):
    return int(round(x)), int(round(DESIGN_HEIGHT - y))


def find_window(game):
    deadline = time.monotonic() + WINDOW_TIMEOUT
    while time.monotonic() < deadline:
        if game.poll() is not None:
            fail("the game ended before its window was found (exit %d)" % game.returncode)
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quorridor$"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        ids = found.stdout.split()
        if ids:
            return ids[0]
        time.sleep(0.1)
    fail("no window named Quorridor within %d s" % WINDOW_TIMEOUT)


def wait_for_log(game, log_path, pattern):
    deadline = time.monotonic() + WINDOW_TIMEOUT
    while time.monotonic() < deadline:
        with open(log_path, errors="replace") as f:
            if re.search(pattern, f.read()):
                return
        if game.poll() is not None:
            fail("the game ended before its first frame (exit %d)" % game.returncode)
        time.sleep(0.05)
    fail("no %r in the window's log within %d s" % (pattern, WINDOW_TIMEOUT))


def mouse_commands(window, touches):
    """One xdotool command line for the whole gesture, paced like the touches."""
    commands = []
    previous = None
    for frame, kind, x, y in touches:
        if previous is not None and frame > previous:
            commands += ["sleep", "%.3f" % ((frame - previous) * SECONDS_PER_STEP)]
        previous = frame
        px, py = to_pixel(x, y)
        commands += ["mousemove", "--window", window, str(px), str(py)]
        if kind == "down":
            commands += ["mousedown", "1"]
        elif kind == "up":
            commands += ["mouseup", "1"]
    return ["xdotool"] + commands


def main():
    if len(sys.argv) != 8:
        fail("usage: GAME WORK_DIR LEVEL SEED FRAMES MOVES EXPECTED")
    game_path, work, level, seed, frames, moves, expected = sys.argv[1:]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    common = ["--window", "%dx%d" % (WIDTH, HEIGHT), "--level", level, "--seed", seed]

    # The room verbs as touches, from where the running level's rooms are.
    plan = os.path.join(work, "plan.touches")
    subprocess.run([game_path, "--headless", "--frames", frames, "--data-dir",
                    data_dir(os.path.join(work, "plan-data")), "--replay", moves, "--record", plan]
                   + common, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    touches = read_touches(plan)
    if not touches:
        fail("%s gave no touches" % moves)

    # The window, played with the mouse.
    recorded = os.path.join(work, "window.touches")
    window_trace = os.path.join(work, "window.trace")
    window_log = os.path.join(work, "window.log")
    with open(window_log, "w") as log:
        game = subprocess.Popen([game_path, "--frames", frames, "--data-dir",
                                 data_dir(os.path.join(work, "window-data")), "--record", recorded,
                                 "--trace", window_trace, "--report", "--verbose"] + common,
                                stdout=log, stderr=subprocess.STDOUT)
    try:
        window = find_window(game)
        # The play scene is entered as the game launches, just before its first frame; the moves
        # land well inside the level's first seconds, where both still play on a busy machine.
        wait_for_log(game, window_log, r"PlayScene::onEnterTransitionDidFinish")
        time.sleep(0.5)
        subprocess.run(mouse_commands(window, touches), check=True)
        game.wait(timeout=WINDOW_TIMEOUT + int(frames) / 10.0)
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
    with open(window_log, errors="replace") as f:
        window_text = f.read()
    sys.stdout.write(window_text)
    if game.returncode != 0:
        fail("the window run exited %d" % game.returncode)
    if not re.search(expected, window_text):
        fail("the window's log does not show %r: the mouse did not play the move" % expected)
    kinds = {kind for _, kind, _, _ in read_touches(recorded)}
    for kind in ("down", "move", "up"):
        if kind not in kinds:
            fail("the recording %s holds no %s" % (recorded, kind))

    # The recording replayed headless, as many frames as the window ran.
    first = read_trace(window_trace)
    replay_trace = os.path.join(work, "replay.trace")
    replayed = subprocess.run([game_path, "--headless", "--frames", str(len(first)), "--data-dir",
                               data_dir(os.path.join(work, "replay-data")), "--replay", recorded,
                               "--trace", replay_trace, "--report"] + common,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    sys.stdout.write(replayed.stdout)
    if replayed.returncode != 0:
        fail("the headless replay exited %d" % replayed.returncode)
    if not re.search(expected, replayed.stdout):
        fail("the headless replay's log does not show %r" % expected)
    second = read_trace(replay_trace)
    if not any(re.match(r"^[0-9]+ [0-9a-f]{16}$", line) for line in first):
        fail("no frame of play in the window's trace")
    for number, (a, b) in enumerate(zip(first, second)):
        if a != b:
            fail("the traces part at line %d: window %r, replay %r" % (number + 1, a, b))
    if len(first) != len(second):
        fail("the window's trace has %d lines, the replay's %d" % (len(first), len(second)))
    print("mouse_record_replays: %d frames, %d touches recorded, the same trace" %
          (len(first), len(read_touches(recorded))))


if __name__ == "__main__":
    main()
