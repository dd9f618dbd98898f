#!/usr/bin/python3
"""Records what the game really plays in three busy moments and says whether the mix reaches full
scale: a button click over the menu's music, the death on level 1 (the blow, the scream and the fall
within a few frames) and the first seconds of bench/levels/largest.tmx (six effects at once).

The game runs in a window (under xvfb-run when there is no display) with SDL's disk audio driver,
which writes the mixed output (44.1 kHz, 16-bit stereo) to a file; sox reads each recording's peak
and the script counts the frames with a sample at full scale (|s| >= 32767). Exit 1 when any case reaches it.

    /usr/bin/python3 tools/art/mix_check.py [--game build/quorridor] [--keep DIR]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SEEN = ('<userDefault><bool key="TUTORIAL_1" value="true"/><bool key="TUTORIAL_2" value="true"/>'
        '<bool key="TUTORIAL_4" value="true"/><bool key="TUTORIAL_32" value="true"/>'
        '<bool key="TUTORIAL_38" value="true"/></userDefault>')
# The menu's settings button at 1024x768, pressed at frame 60 and lifted two frames later.
CLICK = "60 down 75 110\n62 up 75 110\n"

# name, arguments, whether the tutorials are seen, a replay
CASES = (
    ("click over the menu music", ["--seconds", "3"], False, CLICK),
    ("level 1 death", ["--level", "1", "--seed", "1", "--seconds", "14"], True, None),
    ("largest.tmx first seconds", ["--level-map", os.path.join(TOP, "bench", "levels", "largest.tmx"),
                                   "--level", "1", "--seed", "1", "--seconds", "3"], True, None),
)


def sox_peak_db(raw):
    """The peak level sox reads, in dBFS."""
    out = subprocess.run(["sox", "-t", "raw", "-r", "44100", "-e", "signed", "-b", "16", "-c", "2", raw,
                          "-n", "stats"], capture_output=True, text=True, check=True).stderr
    for line in out.splitlines():
        if line.startswith("Pk lev dB"):
            return float(line.split()[3])
    raise RuntimeError("sox gave no peak level:\n" + out)


def record(game, work, name, args, seen, replay):
    data = os.path.join(work, name.replace(" ", "_"))
    os.makedirs(data, exist_ok=True)
    if seen:
        with open(os.path.join(data, "UserDefault.xml"), "w") as f:
            f.write(SEEN + "\n")
    raw = os.path.join(data, "out.raw")
    cmd = [game, "--window", "1024x768", "--data-dir", data] + args
    if replay:
        path = os.path.join(data, "touches.txt")
        with open(path, "w") as f:
            f.write(replay)
        cmd += ["--replay", path]
    if not os.environ.get("DISPLAY"):
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"] + cmd
    # A sanitizer build's leak report on the display libraries at exit says nothing of the sound.
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw,
               ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
    run = subprocess.run(cmd, env=env, capture_output=True, text=True)
    if run.returncode != 0 or not os.path.exists(raw):
        sys.stderr.write(run.stdout + run.stderr)
        raise RuntimeError(f"{name}: the game did not run ({run.returncode})")
    return raw


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    default = os.path.join(TOP, "build", "quorridor")
    if not os.path.exists(default):
        default = os.path.join(TOP, "build-asan", "quorridor")
    ap.add_argument("--game", default=default)
    ap.add_argument("--keep", help="keep the recordings in this folder")
    args = ap.parse_args()
    work = args.keep or tempfile.mkdtemp()
    clipped = 0
    try:
        for name, extra, seen, replay in CASES:
            raw = record(args.game, work, name, extra, seen, replay)
            pcm = np.fromfile(raw, dtype="<i2").astype(np.int32).reshape(-1, 2)
            full = int(np.count_nonzero(np.any(np.abs(pcm) >= 32767, axis=1)))
            clipped += full > 0
            print(f"{name}: {full} frames at full scale, peak {sox_peak_db(raw):.1f} dBFS, "
                  f"{len(pcm) / 44100:.1f} s recorded")
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    return 1 if clipped else 0


if __name__ == "__main__":
    sys.exit(main())
