#!/usr/bin/python3
"""Writes tests/fixtures/replays/whole_game.txt: the whole game played in one headless run.

    /usr/bin/python3 tools/levels/whole_game.py [--game BIN] [--out FILE] [--last N]
    make whole-game

From a fresh data dir, seed 1, at 1024x768: the menu's swap, level 1 with its tutorial, and every
level in turn through the passed screen's "Next Level" (Enter) to the passed screen of the last level,
the rating question answered "No Thanks" (Escape) wherever the passed screen asks it. The last level is
the highest N such that levels 1..N are all in the built-in table (Classes/level/generated/), so the
replay covers the whole game once all 135 levels are there.

A level is reached with the random state that everything played before it left, so each level is
played at the frame and state it is reached in, with the first of these that wins there (each checked
by playing the whole run so far): the level's tutorial replay (tests/fixtures/replays/levelN_tutorial.txt,
for the levels with a tutorial, which must be seen and done), its committed solution
(Resources/solutions/levelN.replay), its phone solution, then those shifted by a few frames within the
level's tightest move window, then one move of them shifted at a time. Each is moved to the frame the
level's play begins on. A comment line in the replay says what was chosen per level. A level that none
of them wins stops the tool with a message naming it (exit 1).

GAME (or --game) names the game binary, by default build/quorridor. The game is started with this
tree's Resources; its built-in table must be the one of this tree's Classes/level/generated/.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levelplay  # noqa: E402

MENU_SWAP_FRAME = 30
# The passed screen hears keys a few frames after the play field's last frame; a player takes half a
# second to press Next Level, and as long again after answering the rating question.
KEY_DELAY = 30
# How long the last level's passed screen is shown at the end of the run.
FINAL_FRAMES = 120
# Frames to play past a level's measured win (or its last touch): its closing fade and the passed
# screen's arrival take 90.
AFTER_WIN = 600
LONG_WAIT = 3600
# Frames played past the key that opens a level to see where its play begins and how it starts.
PROBE_FRAMES = 400
NO_THANKS = 'QDMessageBoxLayer: the escape key answers "No Thanks"'


def level_zero(played, reference):
    """How many frames into its play the level is where a run started on it is on its frame 0: the
    offset at which the untouched reference trace is followed longest (at least 20 frames)."""
    best, best_length = None, 0
    for offset in range(0, 8):
        length = 0
        while (offset + length < len(played) and length < len(reference)
               and played[offset + length] is not None and played[offset + length] == reference[length]):
            length += 1
        if length > best_length:
            best, best_length = offset, length
    return best if best_length >= 20 else None


def shifted(events, by):
    return [(frame + by, text) for frame, text in events]


def candidates(level):
    """(description, events counted from the level's first frame) in the order they are tried."""
    bases = []
    tutorial = os.path.join(levelplay.REPLAYS_DIR, "level%d_tutorial.txt" % level)
    if level in levelplay.TUTORIAL_LEVELS and os.path.exists(tutorial):
        bases.append(("tests/fixtures/replays/level%d_tutorial.txt" % level, levelplay.read_replay(tutorial)))
    tablet = levelplay.solution_path(level)
    phone = levelplay.solution_path(level, phone=True)
    if tablet:
        bases.append(("Resources/solutions/level%d.replay" % level, levelplay.read_replay(tablet)))
    if phone and phone != tablet:
        bases.append(("Resources/solutions/level%d.phone.replay" % level, levelplay.read_replay(phone)))
    for name, events in bases:
        yield name, events
    window = levelplay.measured(level).get("tightest_window") or 60
    reach = max(1, min(window // 2, 60))
    steps = [d for step in (1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 60) if step <= reach for d in (step, -step)]
    for name, events in bases:
        for d in steps:
            if events and events[0][0] + d >= 0:
                yield "%s, every touch %+d frames" % (name, d), shifted(events, d)
    for name, events in bases:
        frames = sorted({frame for frame, _ in events})
        if len(frames) < 2:
            continue
        for which, moved in enumerate(frames):
            for d in steps:
                if moved + d < 0:
                    continue
                trial = [(frame + d if frame == moved else frame, text) for frame, text in events]
                yield "%s, move %d %+d frames" % (name, which + 1, d), sorted(trial, key=lambda e: e[0])


def outcome(run, level, after, start):
    """(won, last play frame, why not) of `level`, whose play must be the first after frame `after`
    and begin on frame `start`; when it begins elsewhere, the last is the frame it begins on."""
    spans = [span for span in run.play_spans() if span[0] > after]
    if not spans or spans[0][0] != start:
        first = spans[0][0] if spans else None
        return False, first, "its play begins on frame %s, not %d" % (first, start)
    won = "PlayScene::playEndGameEffect: level %d won" % level
    lost = "PlayScene::playEndGameEffect: level %d lost" % level
    for line in run.log:
        if line.startswith(lost):
            return False, None, "lost"
        if line.startswith(won):
            break
    else:
        return False, None, "not ended"
    span = spans[0]
    if span[1] >= len(run.trace) - 1:
        return False, None, "won, but its play had not ended when the run did"
    if level in levelplay.TUTORIAL_LEVELS:
        for wanted in ("PlayScene: the tutorial of level %d starts" % level,
                       "PlayScene: the tutorial of level %d is done" % level):
            if not any(line.startswith(wanted) for line in run.log):
                return False, None, "won without its tutorial (%r missing)" % wanted
    return True, span[1], ""


def level_budget(level, events):
    won = levelplay.measured(level).get("won_frame") or 0
    last = max((frame for frame, _ in events), default=0)
    return max(won, last) + AFTER_WIN


def main(argv):
    game = levelplay.default_game()
    out = levelplay.WHOLE_GAME_REPLAY
    last = None
    verbose = "--verbose" in argv
    i = 0
    while i < len(argv):
        if argv[i] == "--game":
            game = argv[i + 1]
            i += 1
        elif argv[i] == "--out":
            out = argv[i + 1]
            i += 1
        elif argv[i] == "--last":
            last = int(argv[i + 1])
            i += 1
        elif argv[i] != "--verbose":
            raise SystemExit("usage: whole_game.py [--game BIN] [--out FILE] [--last N] [--verbose]")
        i += 1
    table = levelplay.table_levels()
    contiguous = levelplay.last_contiguous_level(table)
    if contiguous == 0:
        print("whole_game: the built-in table has no level 1", file=sys.stderr)
        return 1
    if last is None:
        last = contiguous
    elif not 1 <= last <= contiguous:
        print("whole_game: --last %d: the table holds levels 1 to %d without a gap" % (last, contiguous),
              file=sys.stderr)
        return 1

    events = [(MENU_SWAP_FRAME, "swap 0 2")]
    lines = ["%d swap 0 2\n" % MENU_SWAP_FRAME]
    after = MENU_SWAP_FRAME
    last_offset = 2
    runs = 0
    end_frame = None
    for level in range(1, last + 1):
        # Where the level's play begins, and which of its frames is the frame 0 of a run started on it
        # (`--level N`): the frame from which the untouched level plays as it does there.
        probe = levelplay.play(game, events, frames=after + PROBE_FRAMES)
        reference = levelplay.play(game, None, frames=PROBE_FRAMES, level=level,
                                   store=None if level in levelplay.TUTORIAL_LEVELS else levelplay.SEEN_TUTORIALS)
        runs += 2
        spans = [span for span in probe.play_spans() if span[0] > after]
        if not spans:
            print("whole_game: level %d does not begin within %d frames of frame %d"
                  % (level, PROBE_FRAMES, after), file=sys.stderr)
            return 1
        answered = sum(1 for line in probe.log if line.startswith(NO_THANKS))
        asked = sum(1 for passed in range(1, level) if levelplay.asks_for_rating(passed))
        if answered != asked:
            print("whole_game: before level %d the rating question was answered %d times, not %d (after levels %s)"
                  % (level, answered, asked, [n for n in range(1, level) if levelplay.asks_for_rating(n)]),
                  file=sys.stderr)
            return 1
        start = spans[0][0]
        offset = level_zero(probe.trace[start:], reference.trace)
        note = ""
        if offset is None:
            # Its first frames part from a run started on it at once (the random state they inherit):
            # its frame 0 is taken to lie as far into its play as the last level's did.
            offset = last_offset
            note = " (as far into its play as the level before's: its first frames part at once from a run started on it)"
        last_offset = offset
        zero = start + offset
        chosen = None
        tried = 0
        for name, moves in candidates(level):
            tried += 1
            trial = shifted(moves, zero)
            frames = zero + level_budget(level, moves)
            run = levelplay.play(game, events + trial, frames=frames)
            runs += 1
            won, end, why = outcome(run, level, after, start)
            if not won and why == "not ended":
                frames += LONG_WAIT
                run = levelplay.play(game, events + trial, frames=frames)
                runs += 1
                won, end, why = outcome(run, level, after, start)
            if won:
                chosen = (name, trial, end)
                break
            if verbose:
                print("whole_game: level %d, %s: %s" % (level, name, why))
        if chosen is None:
            print("whole_game: cannot win level %d (its play begins on frame %d): none of %d plays wins there%s"
                  % (level, start, tried, "" if tried else " (it has no solution)"), file=sys.stderr)
            return 1
        name, trial, end = chosen
        # Touches after the level's play has ended would land on its passed screen.
        late = [event for event in trial if event[0] > end]
        trial = [event for event in trial if event[0] <= end]
        if late:
            name += " (its %d touches after the win left out)" % len(late)
        events += trial
        lines.append("# level %d, played from frame %d (its frame 0 is frame %d%s): %s, shifted by %+d frames; "
                     "won, its play ends on frame %d\n" % (level, start, zero, note, name, zero, end))
        lines += ["%d %s\n" % event for event in trial]
        print("whole_game: level %d won with %s" % (level, name))
        sys.stdout.flush()
        key = end + KEY_DELAY
        if levelplay.asks_for_rating(level):
            lines.append("# the passed screen of level %d asks for a rating: No Thanks\n" % level)
            events.append((key, "key escape"))
            lines.append("%d key escape\n" % key)
            key += KEY_DELAY
        if level == last:
            end_frame = key + FINAL_FRAMES
            lines.append("# the passed screen of level %d, the last level: the run ends on frame %d\n"
                         % (level, end_frame))
            break
        lines.append("# the passed screen of level %d: Next Level\n" % level)
        events.append((key, "key enter"))
        lines.append("%d key enter\n" % key)
        after = key

    final = levelplay.play(game, events, frames=end_frame)
    runs += 1
    report = final.report or {}
    if report.get("scene") != "LevelPassedScene" or report.get("level") != last:
        print("whole_game: the whole run ends on %s, not the passed screen of level %d" % (report, last),
              file=sys.stderr)
        return 1
    header = [
        "# The whole game in one run from a fresh data dir: the menu's swap, then levels 1 to %d, each\n" % last,
        "# passed and left through its passed screen's Next Level (Enter), to the passed screen of level %d\n"
        % last,
        "# (%s).\n" % ("every level of the game" if last == levelplay.LAST_SLOT
                       else "levels 1 to %d are in the built-in table, level %d is not yet" % (last, last + 1)),
        "# The rating question is answered No Thanks (Escape) wherever a passed screen asks it. Each level\n",
        "# is played from the frame its play begins on, as the comment above its moves says. Written by\n",
        "# tools/levels/whole_game.py (make whole-game); do not edit it by hand. Played headless with\n",
        "# --seed 1 --window %s.\n" % levelplay.TABLET,
        "# last level: %d\n" % last,
        "# frames: %d\n" % end_frame,
    ]
    text = "".join(header + lines)
    directory = os.path.dirname(os.path.abspath(out))
    os.makedirs(directory, exist_ok=True)
    temporary = os.path.join(directory, "." + os.path.basename(out) + ".new")
    with open(temporary, "w", encoding="utf-8") as f:
        f.write(text)
        f.flush()
        os.fsync(f.fileno())
    os.replace(temporary, out)
    print("whole_game: levels 1 to %d in %d frames (%.1f min of play), %d runs; written to %s"
          % (last, end_frame, end_frame / 3600.0, runs, os.path.relpath(out, os.getcwd())))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
