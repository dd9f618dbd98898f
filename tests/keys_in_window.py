#!/usr/bin/python3
"""The keys played in the window with xdotool, and the window remembered across restarts.

    keys_in_window.py GAME WORK_DIR SOLUTION

Runs under a virtual X server with no window manager (run_display_test.sh). Each row of the table
is a key pressed on the screen the rows before it led to, and the line the game's log must show
for it: the button the key pressed (through that button's own handler) or the question's answer.
The play rows run on level 38; the passed screen is reached by playing SOLUTION (level 1's winning
replay) in the window; the menu is the first screen of a plain start.

Then the window: a start at 960x640 goes full screen with F11 (the window covers the whole display,
no window manager being there to do it) and is closed; the next start, with no --window, opens full
screen as it was left, F11 gives back the 960x640 window, and the start after that opens at 960x640.
At each step the picture (the size the game draws for, from its log) is the window's real size (from
the X server). Last, the same two F11 under a window manager (openbox, from scripts/bootstrap --test).
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import time

TIMEOUT = 120.0
SCREEN = (2560, 1600)  # the virtual display of run_display_test.sh
SEEN_TUTORIALS = ('<userDefault><bool key="TUTORIAL_1" value="true"/>'
                  '<bool key="TUTORIAL_38" value="true"/></userDefault>\n')

# (what is on screen, the X key name, the log line the key must give)
PLAY_ROWS = [
    ("play", "p", r"PlayScene: the p key presses the pause button"),
    ("pause", "space", r"ScreenButtons: the space key presses a button"),
    ("play", "Escape", r"PlayScene: the escape key presses the pause button"),
    ("pause", "Escape", r"ScreenButtons: the escape key presses a button"),
    ("play", "space", r"PlayScene: the space key presses the pause button"),
    ("pause", "p", r"ScreenButtons: the p key presses a button"),
    ("play", "r", r"PlayScene: the r key presses the restart button"),
    ("restart question", "Escape", r'QDMessageBoxLayer: the escape key answers "NO"'),
    ("play", "r", r"PlayScene: the r key presses the restart button"),
    ("restart question", "Return", r'QDMessageBoxLayer: the enter key answers "YES"'),
    ("curtain", None, r"PlayScene: leaving level 38 for level 38"),
]
PASSED_ROWS = [
    ("passed", "Return", r"ScreenButtons: the enter key presses a button"),
    ("loading", None, r"PlayScene::onEnterTransitionDidFinish"),
]
MENU_ROWS = [
    ("menu", "Return", r"MenuScene: the enter key swaps the outer rooms"),
    ("loading", None, r"PlayScene::onEnterTransitionDidFinish"),
]


def fail(message):
    print("keys_in_window: " + message, file=sys.stderr)
    sys.exit(1)


def data_dir(path, seen=True):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    if seen:
        with open(os.path.join(path, "UserDefault.xml"), "w") as f:
            f.write(SEEN_TUTORIALS)
    return path


class Game:
    def __init__(self, game_path, log_path, args):
        self.log_path = log_path
        self.log = open(log_path, "w")
        self.process = subprocess.Popen([game_path, "--verbose"] + args, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        self.window = self.find_window()
        self.seen = 0
        self.opened = None

    def find_window(self):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                fail("the game ended before its window was found (exit %d)" % self.process.returncode)
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quorridor$"],
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            ids = found.stdout.split()
            if ids:
                return ids[0]
            time.sleep(0.1)
        fail("no window named Quorridor within %d s" % TIMEOUT)

    def wait_for(self, pattern, after_seen=True):
        """Waits for PATTERN in the log past what earlier waits have seen."""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            with open(self.log_path, errors="replace") as f:
                text = f.read()
            match = re.compile(pattern).search(text, self.seen if after_seen else 0)
            if match:
                self.seen = match.end()
                return
            if self.process.poll() is not None:
                fail("the game ended (exit %d) before %r" % (self.process.returncode, pattern))
            time.sleep(0.05)
        fail("no %r in %s within %d s" % (pattern, self.log_path, TIMEOUT))

    def key(self, name):
        self.geometry()  # the window the game has now
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=True)
        subprocess.run(["xdotool", "key", name], check=True)

    def geometry(self):
        out = subprocess.run(["xdotool", "getwindowgeometry", self.window], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True)
        if out.returncode != 0:
            # SDL may make the window again while it opens (a GL renderer on a window made without
            # GL): the one found first is gone, so look for the window the game has now.
            time.sleep(0.2)
            self.window = self.find_window()
            out = subprocess.run(["xdotool", "getwindowgeometry", self.window], stdout=subprocess.PIPE,
                                 text=True, check=True)
        out = out.stdout
        size = re.search(r"Geometry: (\d+)x(\d+)", out)
        return int(size.group(1)), int(size.group(2))

    def picture(self):
        with open(self.log_path, errors="replace") as f:
            sizes = re.findall(r"Window: the picture is (\d+)x(\d+) pixels", f.read())
        return (int(sizes[-1][0]), int(sizes[-1][1])) if sizes else None

    def wait_geometry(self, wanted):
        """The window is WANTED big, as the X server has it, and the game draws for that size."""
        deadline = time.monotonic() + 20.0
        while time.monotonic() < deadline:
            if self.geometry() == wanted and self.picture() in (wanted, None):
                # A start draws for the size it opened at before any change is heard.
                if self.picture() == wanted or wanted == self.opened:
                    return
            time.sleep(0.1)
        fail("the window is %dx%d, the picture %r, not %dx%d" % (self.geometry() + (self.picture(),) + wanted))

    def close(self):
        """Closes the game as the desktop does (SIGTERM is a quit to SDL) and waits for its end."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            fail("the game did not end after SIGTERM")
        self.log.close()


def play_rows(game, rows):
    for screen, key, expected in rows:
        print("keys_in_window: %s, key %s: %s" % (screen, key or "(none)", expected))
        if key:
            # The screen the last row led to has finished coming in (fades of up to half a second).
            time.sleep(1.0)
            game.key(key)
        game.wait_for(expected)


def read_state(path):
    with open(path) as f:
        return dict(line.split() for line in f if line.strip())


def main():
    if len(sys.argv) != 4:
        fail("usage: GAME WORK_DIR SOLUTION")
    game_path, work, solution = sys.argv[1:]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    size = ["--window", "1024x768"]

    game = Game(game_path, os.path.join(work, "play.log"),
                size + ["--level", "38", "--seed", "1", "--data-dir", data_dir(os.path.join(work, "play"))])
    game.wait_for(r"PlayScene::onEnterTransitionDidFinish")
    play_rows(game, PLAY_ROWS)
    game.close()

    game = Game(game_path, os.path.join(work, "passed.log"),
                size + ["--level", "1", "--replay", solution, "--data-dir",
                        data_dir(os.path.join(work, "passed"))])
    game.wait_for(r"PlayScene::passLevel: level 1 passed")
    game.wait_for(r"LevelPassedScene|GameBaseLayer::onEnterTransitionDidFinish")
    play_rows(game, PASSED_ROWS)
    game.close()

    game = Game(game_path, os.path.join(work, "menu.log"),
                size + ["--data-dir", data_dir(os.path.join(work, "menu"), seen=False)])
    # The rooms wait for the saved progress; the menu says when it has come.
    game.wait_for(r"settingValue")
    play_rows(game, MENU_ROWS)
    game.close()

    # The window remembered: no --frames or replay, so these starts read and write window_state.
    home = data_dir(os.path.join(work, "window"))
    state = os.path.join(home, "window_state")
    game = Game(game_path, os.path.join(work, "window-1.log"), ["--window", "960x640", "--data-dir", home])
    game.opened = (960, 640)
    game.wait_geometry((960, 640))
    game.key("F11")
    game.wait_geometry(SCREEN)
    game.close()
    if read_state(state) != {"width": "960", "height": "640", "fullscreen": "1"}:
        fail("after a full-screen end window_state holds %r" % read_state(state))
    game = Game(game_path, os.path.join(work, "window-2.log"), ["--data-dir", home])
    game.wait_geometry(SCREEN)
    game.wait_for(r"Window: 960x640, full screen, as at the last start", after_seen=False)
    time.sleep(1.0)
    game.key("F11")
    game.wait_geometry((960, 640))
    game.close()
    if read_state(state) != {"width": "960", "height": "640", "fullscreen": "0"}:
        fail("after a windowed end window_state holds %r" % read_state(state))
    game = Game(game_path, os.path.join(work, "window-3.log"), ["--data-dir", home])
    game.opened = (960, 640)
    game.wait_geometry((960, 640))
    game.wait_for(r"Window: 960x640, as at the last start", after_seen=False)
    game.close()

    # Under a window manager full screen is the manager's: asked for and given back the same way.
    if not shutil.which("openbox"):
        fail("openbox is not installed (scripts/bootstrap --test installs it)")
    manager = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(2.0)
        game = Game(game_path, os.path.join(work, "window-manager.log"),
                    ["--window", "960x640", "--data-dir", data_dir(os.path.join(work, "managed"))])
        game.opened = (960, 640)
        game.wait_geometry((960, 640))
        game.wait_for(r"PlayScene|MenuScene|GameBaseLayer::onEnter")
        time.sleep(1.0)
        game.key("F11")
        game.wait_geometry(SCREEN)
        game.key("F11")
        game.wait_geometry((960, 640))
        game.close()
    finally:
        manager.terminate()
        manager.wait()
    print("keys_in_window: every key did what its button does; the window came back as it was left")


if __name__ == "__main__":
    main()
