"""The whole game's checks on small made-up runs: which level is the last, what the first run must
say, and what a restart must find, for a table with gaps and for the complete game."""

import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "levels"))
sys.path.insert(0, HERE)
import levelplay  # noqa: E402
import whole_game_test  # noqa: E402


def passes(last):
    return ["PlayScene::passLevel: level %d passed for the first time; level %d opens" % (n, n + 1)
            for n in range(1, last + 1)]


def tutorials(last):
    lines = []
    for n in levelplay.TUTORIAL_LEVELS:
        if n <= last:
            lines += ["PlayScene: the tutorial of level %d starts" % n, "PlayScene: the tutorial of level %d is done" % n]
    return lines


def ratings(last):
    return [whole_game_test.NO_THANKS for n in range(1, last + 1) if levelplay.asks_for_rating(n)]


def whole_run(last, log=None, report=None):
    log = log if log is not None else passes(last) + tutorials(last) + ratings(last)
    report = report or {"scene": "LevelPassedScene", "level": last, "outcome": "won"}
    return levelplay.Run(0, log, [], report)


class TableTest(unittest.TestCase):
    def test_the_last_level_is_the_end_of_the_first_run_without_a_gap(self):
        cases = [([], 0), ([2, 3], 0), ([1], 1), ([1, 2, 3, 5], 3), (list(range(1, 48)) + [51, 52, 114], 47),
                 (list(range(1, 136)), 135)]
        for levels, last in cases:
            with self.subTest(levels=levels[:5]):
                self.assertEqual(levelplay.last_contiguous_level(levels), last)

    def test_the_table_is_read_from_the_generated_switch(self):
        text = ("LevelInfo2 *LevelData::getLevelInfo(int level) {\n\tswitch(level) {\n"
                "\t\tcase 1:\n\t\t\tlevelInfo = getLevelInfo1(); break;\n"
                "\t\tcase 2:\n\t\t\tlevelInfo = getLevelInfo2(); break;\n"
                "\t\tcase 57:\n\t\t\tlevelInfo = getLevelInfo57(); break;\n"
                "\t\tcase 9:\n\t\t\tlevelInfo = getLevelInfo8(); break;\n\t}\n}\n")
        with tempfile.NamedTemporaryFile("w", suffix=".inc", delete=False) as f:
            f.write(text)
        try:
            # A case that names another level's record is no level of the table.
            self.assertEqual(levelplay.table_levels(f.name), [1, 2, 57])
        finally:
            os.unlink(f.name)

    def test_the_committed_table_holds_level_1(self):
        self.assertGreaterEqual(levelplay.last_contiguous_level(levelplay.table_levels()), 1)

    def test_the_rating_is_asked_on_8_13_18(self):
        self.assertEqual([n for n in range(1, 30) if levelplay.asks_for_rating(n)], [8, 13, 18, 23, 28])


class WholeRunTest(unittest.TestCase):
    def test_a_whole_run_passes(self):
        self.assertEqual(whole_game_test.check_whole_run(whole_run(47), 47), [])

    def test_each_fault_is_named(self):
        cases = [
            ("it ends on the level before", whole_run(47, passes(46) + tutorials(46) + ratings(46),
                                                      {"scene": "LevelPassedScene", "level": 46, "outcome": "won"}),
             ["not the passed screen of level 47", "pass 47"]),
            ("a level is skipped", whole_run(47, [p for p in passes(47) if "level 20 passed" not in p]
                                             + tutorials(47) + ratings(47)), ["pass 20"]),
            ("a level is lost", whole_run(47, passes(47) + tutorials(47) + ratings(47)
                                          + ["PlayScene::gameOver: level 12 lost"]), ["a level was lost"]),
            ("a tutorial is not shown", whole_run(47, passes(47) + tutorials(31) + ratings(47)),
             ["tutorial of level 32", "tutorial of level 38"]),
            ("a rating question is not answered", whole_run(47, passes(47) + tutorials(47) + ratings(40)),
             ["answered 7 times"]),
            ("it ends on the failed screen", whole_run(47, report={"scene": "LevelFailedScene", "level": 47}),
             ["not the passed screen"]),
        ]
        for name, run, said in cases:
            with self.subTest(name):
                faults = " / ".join(whole_game_test.check_whole_run(run, 47))
                for text in said:
                    self.assertIn(text, faults)


class RestartTest(unittest.TestCase):
    def restart(self, progress, report, table, last, store=None):
        with tempfile.TemporaryDirectory() as data:
            if store is not None:
                with open(os.path.join(data, "UserDefault.xml"), "w", encoding="utf-8") as f:
                    f.write(store)
            run = levelplay.Run(0, ["settingValue : x", str(progress)], [], report)
            return whole_game_test.check_restart(run, last, table, data)

    def test_what_a_restart_must_find(self):
        today = list(range(1, 48)) + [51, 52, 53, 57, 114]
        complete = list(range(1, 136))
        play = lambda n: {"scene": "PlayScene", "level": n, "outcome": "none"}
        passed = lambda n: {"scene": "LevelPassedScene", "level": n, "outcome": "none"}
        seen = levelplay.SEEN_TUTORIALS
        cases = [
            ("the next level the table holds", 48, play(51), today, 47, seen, []),
            ("the level after the gap is not opened", 48, play(47), today, 47, seen, ["opens"]),
            ("the progress not kept", 47, play(47), today, 47, seen, ["progress reads '47'"]),
            ("every level passed", 136, passed(135), complete, 135, seen, []),
            ("every level passed, but a level opened", 136, play(135), complete, 135, seen, ["opens"]),
            ("the tutorials forgotten", 48, play(51), today, 47, "<userDefault/>",
             ["tutorial of level 1 seen", "tutorial of level 38 seen"]),
        ]
        for name, progress, report, table, last, store, said in cases:
            with self.subTest(name):
                faults = " / ".join(self.restart(progress, report, table, last, store))
                if not said:
                    self.assertEqual(faults, "")
                for text in said:
                    self.assertIn(text, faults)


if __name__ == "__main__":
    unittest.main()
