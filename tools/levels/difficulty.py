#!/usr/bin/python3
"""Draws the difficulty curve, docs/levels/difficulty.png, from the level sources' measured figures.

    /usr/bin/python3 tools/levels/difficulty.py [--out FILE]

Four panels over levels 1 to 135 along the bottom: the solution's moves, the tightest move window (in
frames: the fewer, the more exact the timing), the solver's states (log scale) and the accidental wins
of 100 random plays. A level without a source is a gap (a grey column), a level whose source has no
figure yet an open mark; the levels with a tip (the mechanic it announces) are marked in gold. The
figures are those `level_solver` wrote (see the source's "measured"). The picture carries a fingerprint
of the figures it shows, so `make_level_map.py --check` knows when it is stale; `make levels` draws it
again. Needs Debian's python3-cairo (scripts/bootstrap --assets).
"""

import io
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_level_map  # noqa: E402

try:
    import cairo
except ImportError:  # pragma: no cover - the message is the point
    raise SystemExit("difficulty.py needs Debian's python3-cairo: run scripts/bootstrap --assets")

SLOTS = 135
SLOT = 9          # pixels per level along the bottom
BAR = 7
LEFT, RIGHT, TOP = 64, 24, 100
PANEL, GAP = 120, 44
BOTTOM = 60
FONT = "DejaVu Sans"

INK = (0.13, 0.14, 0.17)
FAINT = (0.55, 0.57, 0.62)
GRID = (0.86, 0.87, 0.90)
MISSING = (0.90, 0.90, 0.91)
TIP = (0.96, 0.78, 0.25)
PANELS = [
    # key, title, unit note, colour, scale
    ("moves", "Solution moves", "moves", (0.23, 0.45, 0.78), "linear"),
    ("tightest_window", "Tightest move window", "frames; fewer is more exact", (0.85, 0.42, 0.20), "linear"),
    ("states", "Solver states", "log scale", (0.45, 0.32, 0.70), "log"),
    ("accidental_wins", "Accidental wins", "of 100 random plays", (0.20, 0.60, 0.42), "linear"),
]


def value_of(figures, key):
    value = figures.get(key)
    if value is None:
        return None
    if key == "accidental_wins":
        plays = figures.get("random_plays") or 100
        return 100.0 * value / plays
    return float(value)


def nice_top(largest, minimum):
    """A round top for a linear axis that holds `largest`."""
    top = max(largest, minimum)
    for step in (1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000):
        if top / step <= 5:
            return step * math.ceil(top / step), step
    step = 10 ** int(math.log10(top))
    return step * math.ceil(top / step), step


def text(ctx, x, y, label, size=11, colour=INK, align="left", bold=False):
    ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    extents = ctx.text_extents(label)
    if align == "right":
        x -= extents.x_advance
    elif align == "centre":
        x -= extents.x_advance / 2
    ctx.set_source_rgb(*colour)
    ctx.move_to(x, y)
    ctx.show_text(label)


def slot_x(level):
    return LEFT + (level - 1) * SLOT


def draw(levels):
    figures = make_level_map.difficulty_figures(levels)
    width = LEFT + SLOTS * SLOT + RIGHT
    height = TOP + len(PANELS) * PANEL + (len(PANELS) - 1) * GAP + BOTTOM
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, width, height)
    ctx = cairo.Context(surface)
    ctx.set_source_rgb(1, 1, 1)
    ctx.paint()

    made = sorted(n for n in figures if 1 <= n <= SLOTS)
    tips = [n for n in made if figures[n]["tip"]]
    text(ctx, LEFT, 28, "Quorridor: the difficulty curve", 17, bold=True)
    text(ctx, LEFT, 48, "%d of %d levels made; each level's figures as the level solver measured them (its "
         "source's \"measured\")" % (len(made), SLOTS), 11, FAINT)
    # The legend: a gap, a tip level, a level with no figures yet.
    legend_y = 68
    x = LEFT
    ctx.set_source_rgb(*MISSING)
    ctx.rectangle(x, legend_y - 9, 10, 11)
    ctx.fill()
    text(ctx, x + 15, legend_y, "no level yet", 11, FAINT)
    x += 110
    ctx.set_source_rgb(*TIP)
    ctx.rectangle(x, legend_y - 9, 10, 11)
    ctx.fill()
    text(ctx, x + 15, legend_y, "a level with a tip (its mechanic announced): %s" % ", ".join(map(str, tips)), 11, FAINT)

    for index, (key, title, note, colour, scale) in enumerate(PANELS):
        y0 = TOP + index * (PANEL + GAP)
        y1 = y0 + PANEL
        values = {n: value_of(figures[n], key) for n in made}
        known = [v for v in values.values() if v is not None]
        if scale == "log":
            top_power = max(1, math.ceil(math.log10(max(known)))) if known else 1
            top_power = max(top_power, 3)

            def to_y(v, top_power=top_power):
                return y1 - PANEL * (math.log10(max(v, 1.0)) / top_power)
            ticks = [(10 ** p, "{:,}".format(10 ** p)) for p in range(0, top_power + 1)]
        else:
            top, step = nice_top(max(known) if known else 1, 3 if key == "moves" else 10)

            def to_y(v, top=top):
                return y1 - PANEL * (v / top)
            ticks = [(t, str(int(t))) for t in range(0, int(top) + 1, int(step))]
        # Background: the slots of levels not made yet, and the tip levels' columns.
        for n in range(1, SLOTS + 1):
            if n not in figures:
                ctx.set_source_rgb(*MISSING)
                ctx.rectangle(slot_x(n), y0, SLOT, PANEL)
                ctx.fill()
        for n in tips:
            ctx.set_source_rgba(TIP[0], TIP[1], TIP[2], 0.35)
            ctx.rectangle(slot_x(n), y0, SLOT, PANEL)
            ctx.fill()
        # Grid lines and the axis labels.
        ctx.set_line_width(1)
        for value, label in ticks:
            y = round(to_y(value)) + 0.5
            ctx.set_source_rgb(*GRID)
            ctx.move_to(LEFT, y)
            ctx.line_to(LEFT + SLOTS * SLOT, y)
            ctx.stroke()
            text(ctx, LEFT - 6, y + 4, label, 10, FAINT, "right")
        text(ctx, LEFT, y0 - 12, title, 12, INK, bold=True)
        ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        ctx.set_font_size(12)
        text(ctx, LEFT + ctx.text_extents(title).x_advance + 8, y0 - 12, "(%s)" % note, 11, FAINT)
        # The bars; a level with no figure yet gets an open mark at the bottom.
        for n in made:
            v = values[n]
            x = slot_x(n) + (SLOT - BAR) / 2
            if v is None:
                ctx.set_source_rgb(*FAINT)
                ctx.rectangle(x + 0.5, y1 - 6.5, BAR - 1, 6)
                ctx.stroke()
                continue
            y = to_y(v) if v > 0 else y1
            ctx.set_source_rgb(*colour)
            ctx.rectangle(x, y, BAR, max(y1 - y, 0))
            ctx.fill()
            if v == 0:
                ctx.rectangle(x, y1 - 1.5, BAR, 1.5)
                ctx.fill()
        ctx.set_source_rgb(*INK)
        ctx.move_to(LEFT, y1 + 0.5)
        ctx.line_to(LEFT + SLOTS * SLOT, y1 + 0.5)
        ctx.stroke()
    # The levels along the bottom, and the tip levels' numbers above the first panel.
    base = TOP + len(PANELS) * PANEL + (len(PANELS) - 1) * GAP
    for n in range(1, SLOTS + 1):
        x = slot_x(n) + SLOT / 2
        if n == 1 or n % 5 == 0:
            ctx.set_source_rgb(*INK)
            ctx.move_to(round(x) + 0.5, base + 1)
            ctx.line_to(round(x) + 0.5, base + (7 if n % 10 == 0 or n == 1 else 4))
            ctx.stroke()
        if n == 1 or n % 10 == 0 or n == SLOTS:
            text(ctx, x, base + 28, str(n), 10, INK, "centre")
    text(ctx, LEFT + SLOTS * SLOT / 2, base + 48, "level", 11, FAINT, "centre")
    for n in tips:
        x = slot_x(n) + SLOT / 2
        ctx.set_source_rgb(*TIP)
        ctx.move_to(x - 4, base + 15)
        ctx.line_to(x + 4, base + 15)
        ctx.line_to(x, base + 9)
        ctx.close_path()
        ctx.fill()
    buffer = io.BytesIO()
    surface.write_to_png(buffer)
    return make_level_map.png_with_text(buffer.getvalue(), make_level_map.DIFFICULTY_KEY,
                                        make_level_map.difficulty_fingerprint(levels))


def main(argv):
    out = make_level_map.DIFFICULTY_PATH
    if "--out" in argv:
        out = argv[argv.index("--out") + 1]
    levels = make_level_map.read_levels()
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    make_level_map.write_atomically(out, draw(levels))
    print("difficulty: %d levels drawn into %s" % (len(levels), os.path.relpath(out, os.getcwd())))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
