"""The sound builder's loudness measure, and the shipped sounds levelled by it."""
import math
import os
import sys
import unittest

import numpy as np

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(TOP, "tools", "art"))

import loudness  # noqa: E402
import sounds  # noqa: E402


def sine(freq, seconds, rate, amplitude=1.0):
    t = np.arange(int(seconds * rate)) / rate
    return amplitude * np.sin(2 * math.pi * freq * t)


class MeasureTest(unittest.TestCase):
    def test_reference_tones(self):
        # A full-scale tone near 1 kHz reads -3.01 LUFS at any rate; the K-weighting lifts the highs
        # and cuts the lows; a tenth of the amplitude is 20 LU less.
        cases = [
            ("997 Hz at 48 kHz", sine(997, 3, 48000), 48000, -3.01, 0.05),
            ("997 Hz at 22.05 kHz", sine(997, 3, 22050), 22050, -3.01, 0.1),
            ("a tenth of it", sine(997, 3, 22050, 0.1), 22050, -23.01, 0.1),
            ("5 kHz, lifted by the shelf", sine(5000, 3, 22050), 22050, 0.4, 0.3),
            ("30 Hz, cut by the high-pass", sine(30, 3, 22050), 22050, -11.4, 0.7),
        ]
        for what, x, rate, want, tolerance in cases:
            with self.subTest(what):
                self.assertAlmostEqual(loudness.integrated(x, rate), want, delta=tolerance)

    def test_gates_and_silence(self):
        rate = 22050
        tone = sine(997, 2, rate)
        # Silence around a tone is gated away: the tone reads about as loud as alone (only the blocks
        # that straddle its ends lower it), not 7 LU less as the plain mean over the whole file would.
        padded = np.concatenate([np.zeros(rate * 4), tone, np.zeros(rate * 4)])
        self.assertAlmostEqual(loudness.integrated(padded, rate), loudness.integrated(tone, rate), delta=1.0)
        # An effect shorter than one block is one block; silence is minus infinity, not a crash.
        self.assertAlmostEqual(loudness.integrated(sine(997, 0.1, rate), rate), -3.01, delta=0.2)
        self.assertEqual(loudness.integrated(np.zeros(rate), rate), float("-inf"))
        self.assertEqual(loudness.integrated(np.zeros(0), rate), float("-inf"))


class ShippedSoundsTest(unittest.TestCase):
    def test_each_sound_stands_at_its_loudness_over_the_music(self):
        folder = os.path.join(TOP, "Resources", "sound")
        music = None
        measured = {}
        for name in sorted(os.listdir(folder)):
            if name.endswith(".ogg"):
                x, rate = loudness.read_ogg(os.path.join(folder, name))
                measured[name[: -len(".ogg")] + ".mp3"] = (loudness.integrated(x, rate), np.max(np.abs(x)))
        music = measured["bg_playing.mp3"][0]
        for name, (lufs, peak) in measured.items():
            with self.subTest(name):
                over = 0 if name.startswith("bg_") else sounds.LOUDNESS_OVER_MUSIC[name]
                # Vorbis moves a short effect's loudness by a fraction of a unit.
                self.assertAlmostEqual(lufs - music, over, delta=1.5)
                self.assertLess(peak, 0.5, "every file keeps headroom for the mix")


if __name__ == "__main__":
    unittest.main()
