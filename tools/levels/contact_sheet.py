#!/usr/bin/python3
"""The levels' contact sheet: each level's board as the player sees it at the start, in the game's own
window at 1024x768 (the tablet) and at 960x640 (the phone), with its number and idea, on one picture.

    /usr/bin/python3 tools/levels/contact_sheet.py                       # levels 1-45 -> docs/levels/levels_001-045.png
    /usr/bin/python3 tools/levels/contact_sheet.py --levels 46-90 --game build/quorridor --at 1.0

Each picture is `quorridor --level N --window WxH --screenshot FILE --at S` (tutorials seen, seed 1),
in a virtual X server when there is no display (xvfb-run). A level the game's table does not hold
gets an empty cell saying so. The idea is the level's LEVEL_DESCRIPTION in the assembled map (its tip
where it has none). Needs Debian's python3-pil (scripts/bootstrap --assets).
"""

import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import make_level_map as tool  # noqa: E402

SCREENS = [(1024, 768), (960, 640)]
SHOT_HEIGHT = 204             # each screenshot is scaled to this height on the sheet
COLUMNS = 3
MARGIN = 12
TEXT_HEIGHT = 58
FONT = os.path.join(TOP, "Resources", "fonts", "LiberationSans-Regular.ttf")  # the game's own
SEEN = "".join('<bool key="TUTORIAL_%d" value="true"/>' % n for n in (1, 2, 4, 32, 38))


def level_range(text):
    first, _, last = text.partition("-")
    return list(range(int(first), int(last or first) + 1))


def font(size):
    try:
        return ImageFont.truetype(FONT, size)
    except OSError:
        return ImageFont.load_default()


def screenshot(game, level, screen, at, work):
    """The path of level `level`'s picture at that window size, or None when the game makes none."""
    width, height = screen
    data = os.path.join(work, "data-%d-%dx%d" % (level, width, height))
    os.makedirs(data, exist_ok=True)
    with open(os.path.join(data, "UserDefault.xml"), "w", encoding="utf-8") as f:
        f.write("<userDefault>%s</userDefault>\n" % SEEN)
    out = os.path.join(work, "level%d-%dx%d.png" % (level, width, height))
    result = subprocess.run([game, "--level", str(level), "--window", "%dx%d" % screen, "--seed", "1",
                             "--screenshot", out, "--at", str(at), "--data-dir", data],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)
    if result.returncode != 0 or not os.path.exists(out):
        return None
    return out


def wrap(draw, text, face, width):
    """The text in lines no wider than `width` pixels."""
    lines, line = [], ""
    for word in text.split():
        trial = (line + " " + word).strip()
        if draw.textlength(trial, font=face) <= width or not line:
            line = trial
        else:
            lines.append(line)
            line = word
    if line:
        lines.append(line)
    return lines


def sheet(levels, ideas, shots):
    widths = [round(SHOT_HEIGHT * w / h) for w, h in SCREENS]
    cell_width = sum(widths) + MARGIN * (len(SCREENS) - 1)
    cell_height = TEXT_HEIGHT + SHOT_HEIGHT
    rows = (len(levels) + COLUMNS - 1) // COLUMNS
    picture = Image.new("RGB", (MARGIN + COLUMNS * (cell_width + MARGIN), MARGIN + rows * (cell_height + MARGIN)),
                        (38, 40, 52))
    draw = ImageDraw.Draw(picture)
    title, body = font(18), font(13)
    for index, level in enumerate(levels):
        x = MARGIN + (index % COLUMNS) * (cell_width + MARGIN)
        y = MARGIN + (index // COLUMNS) * (cell_height + MARGIN)
        draw.text((x, y), "Level %d" % level, fill=(250, 214, 110), font=title)
        lines = wrap(draw, ideas.get(level, "") or "(no idea written)", body, cell_width - 80)
        if len(lines) > 3:
            lines = lines[:3]
            lines[2] = lines[2][:-1] + "…"
        for n, line in enumerate(lines):
            draw.text((x + 78 if n == 0 else x, y + 2 + n * 16 + (0 if n == 0 else 4)), line, fill=(230, 230, 230),
                      font=body)
        sx = x
        for screen, width in zip(SCREENS, widths):
            path = shots.get((level, screen))
            box = (sx, y + TEXT_HEIGHT, sx + width, y + TEXT_HEIGHT + SHOT_HEIGHT)
            if path:
                with Image.open(path) as shot:
                    picture.paste(shot.convert("RGB").resize((width, SHOT_HEIGHT), Image.LANCZOS), box[:2])
            else:
                draw.rectangle(box, outline=(120, 120, 120))
                draw.text((sx + 10, y + TEXT_HEIGHT + 10), "not in the level table", fill=(160, 160, 160), font=body)
            draw.text((sx + 4, y + TEXT_HEIGHT + SHOT_HEIGHT - 16), "%dx%d" % screen, fill=(170, 170, 170), font=body)
            sx += width + MARGIN
    return picture


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--levels", default="1-45", help="a range of levels, e.g. 46-90")
    parser.add_argument("--game", default=os.path.join(TOP, "build", "quorridor"))
    parser.add_argument("--at", type=float, default=1.0, help="game time of each picture, in seconds")
    parser.add_argument("--out", help="default docs/levels/levels_FIRST-LAST.png")
    parser.add_argument("--jobs", type=int, default=4)
    options = parser.parse_args(argv)
    levels = level_range(options.levels)
    out = options.out or os.path.join(TOP, "docs", "levels", "levels_%03d-%03d.png" % (levels[0], levels[-1]))
    if not os.environ.get("DISPLAY") and not os.environ.get("CONTACT_SHEET_UNDER_XVFB"):
        if not shutil.which("xvfb-run"):
            raise SystemExit("contact_sheet: no display and no xvfb-run (scripts/bootstrap --test installs it)")
        env = dict(os.environ, CONTACT_SHEET_UNDER_XVFB="1")
        return subprocess.call(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", sys.executable, "-B",
                                os.path.abspath(__file__)] + argv, env=env)
    if not os.access(options.game, os.X_OK):
        raise SystemExit("contact_sheet: no game binary %s (make build)" % options.game)
    with open(tool.MAP_PATH, encoding="utf-8") as f:
        map_levels = tool.read_map_levels(f.read())
    ideas = {n: m["description"] or m["tip"].strip() for n, m in map_levels.items()}
    work = tempfile.mkdtemp(prefix="contact_sheet_")
    try:
        shots = {}
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
            jobs = {pool.submit(screenshot, options.game, level, screen, options.at, work): (level, screen)
                    for level in levels for screen in SCREENS}
            for job in concurrent.futures.as_completed(jobs):
                shots[jobs[job]] = job.result()
        os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
        picture = sheet(levels, ideas, shots)
        temporary = out + ".new.png"
        picture.save(temporary, optimize=True)
        os.replace(temporary, out)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    made = sum(1 for path in shots.values() if path)
    print("contact_sheet: %s: %d levels, %d of %d pictures" % (out, len(levels), made, len(shots)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
