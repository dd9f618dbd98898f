"""Synthesized sounds: short effects and seamless music loops, 16-bit mono at 22050 Hz, shipped as
Ogg Vorbis (oggenc of Debian's vorbis-tools). Noise comes from a seeded generator and each file's
stream serial is fixed by its name, so a rebuild gives the same bytes. Every voice of a loop ends
inside the loop and the loop length is a whole number of beats, so the end meets the start; the
encoder keeps the exact sample count (the last page's granule position), so nothing is padded."""
import io
import subprocess
import wave
import zlib

import numpy as np

import loudness

RATE = 22050
# Levels by what is heard, not by peaks (loudness.py measures K-weighted loudness in LUFS). The
# music is the reference; every effect is set so many loudness units above it: the player's own
# moves and the threats clearly over the music, the interface a little, the man's footsteps and
# breath under the rest, so that a click no longer drowns the swap and a scream does not mask the
# blow before it. Each effect's peak is then held under EFFECT_PEAK_LIMIT, since the game plays
# every file at gain 1 and the mixer adds them: the busiest moments (six effects within a few frames
# at the start of a crowded level, the blow, scream and fall of a death, over the music) must stay
# under full scale, which tools/art/mix_check.py records from the game and checks. A sound too peaky
# to reach its loudness under that limit has its peaks rounded off (at most MAX_DRIVE times).
MUSIC_LUFS = -27.5
MUSIC_PEAK_LIMIT = 0.2
EFFECT_PEAK_LIMIT = 0.2
MAX_DRIVE = 10.0
LOUDNESS_OVER_MUSIC = {
    # the player's moves
    "move_block.mp3": 6, "rotation.mp3": 6,
    # threats: blows, steps and cries of the monsters and neutrals, the axe
    "psycho_hit.mp3": 6, "wol_hit.mp3": 6, "neautral2_hit.mp3": 6, "samurai_sword.mp3": 6,
    "neautral1_sword.mp3": 6, "someone_ax_cut.mp3": 6, "someone_ax_hitwall.mp3": 5,
    "psycho_steps.mp3": 3, "wol_roar.mp3": 5, "samurai_shout.mp3": 5,
    # the ends of things and rewards
    "someone_scream.mp3": 5, "body_drop.mp3": 4, "getkey.mp3": 5, "sfx_bonus.mp3": 5,
    "light_on.mp3": 5, "power_down.mp3": 3, "someone_ax_get.mp3": 5, "change_screen.mp3": 2,
    # the interface
    "btn_click.mp3": 3, "sfx_select.mp3": 3, "sfx_popup_open.mp3": 3, "sfx_popup_close.mp3": 3,
    "sfx_push1.mp3": 3, "sfx_push2.mp3": 3,
    # the man's own motion, heard all the time
    "someone_jump_start.mp3": 2, "someone_jump_end.mp3": 2, "someone_jump_land.mp3": 2,
    "someone_driff_running.mp3": 1, "someone_running.mp3": 0, "clim_ladder.mp3": 0,
    "someone_sigh.mp3": -1, "neautral_breathing.mp3": -1, "someone_hard.mp3": -1,
}
# Vorbis quality (oggenc -q): at 4 the music keeps its lead's edges and a 32 s loop takes about a
# tenth of its PCM size; the shortest effects stay about as large as PCM (the codebooks dominate).
QUALITY = 4


def _t(seconds):
    return np.arange(int(round(seconds * RATE))) / RATE


def env(n, attack=0.005, release=0.05):
    e = np.ones(n)
    a, r = max(1, int(attack * RATE)), max(1, int(release * RATE))
    e[:a] = np.linspace(0, 1, a)
    e[-r:] *= np.linspace(1, 0, r)
    return e


def tone(freq, seconds, shape="sine", f_end=None):
    t = _t(seconds)
    f = np.full_like(t, freq) if f_end is None else np.geomspace(freq, f_end, len(t))
    phase = 2 * np.pi * np.cumsum(f) / RATE
    if shape == "square":
        return np.sign(np.sin(phase)) * 0.6
    if shape == "triangle":
        return 2 / np.pi * np.arcsin(np.sin(phase))
    if shape == "saw":
        return ((phase / (2 * np.pi)) % 1.0) * 2 - 1
    return np.sin(phase)


def noise(seconds, seed, colour=0.0):
    rng = np.random.RandomState(seed)
    n = rng.uniform(-1, 1, int(round(seconds * RATE)))
    if colour > 0:  # one-pole low-pass: darker noise for thuds and breath
        out = np.empty_like(n)
        acc = 0.0
        for i, v in enumerate(n):
            acc = acc * colour + v * (1 - colour)
            out[i] = acc
        n = out / max(1e-9, np.max(np.abs(out)))
    return n


def decay(n, rate):
    return np.exp(-np.arange(n) / RATE * rate)


def fit(x, seconds):
    n = int(round(seconds * RATE))
    out = np.zeros(n)
    out[: min(n, len(x))] = x[:n]
    return out


def mix(seconds, *parts):
    out = np.zeros(int(round(seconds * RATE)))
    for start, x in parts:
        i = int(round(start * RATE))
        j = min(len(out), i + len(x))
        out[i:j] += x[: j - i]
    return out


def hit(seconds, seed, colour, rate, pitch=None):
    n = noise(seconds, seed, colour) * decay(int(round(seconds * RATE)), rate)
    if pitch:
        n += 0.6 * tone(pitch, seconds, "sine", pitch * 0.5) * decay(len(n), rate)
    return n


def blip(freq, seconds, shape="square", f_end=None):
    x = tone(freq, seconds, shape, f_end)
    return x * env(len(x), 0.003, seconds * 0.6)


def steps(seconds, count, seed, colour=0.6, rate=40):
    parts = [(k * seconds / count, hit(0.08, seed + k, colour, rate, 90 + 10 * (k % 2))) for k in range(count)]
    return mix(seconds, *parts)


def breath(seconds, seed, pitch=0.0):
    n = noise(seconds, seed, 0.85)
    t = _t(seconds)
    swell = np.sin(np.pi * t / seconds) ** 2
    x = n * swell
    if pitch:
        x += 0.2 * tone(pitch, seconds, "sine", pitch * 0.8) * swell
    return x


def scream(seconds, base):
    t = _t(seconds)
    vib = 1 + 0.03 * np.sin(2 * np.pi * 6 * t)
    f = base * np.geomspace(1.6, 0.7, len(t)) * vib
    phase = 2 * np.pi * np.cumsum(f) / RATE
    x = np.sign(np.sin(phase)) * 0.4 + np.sin(2 * phase) * 0.3
    return x * env(len(t), 0.02, seconds * 0.5)


NOTE = {n: 440.0 * 2 ** ((i - 9) / 12.0) for i, n in enumerate("C C# D D# E F F# G G# A A# B".split())}


def note(name, octave):
    return NOTE[name] * 2 ** (octave - 4)


def music(seconds, bpm, chords, lead_shape, seed, minor=False):
    """Bass, pad and a stepping lead over a chord progression; a whole number of bars."""
    beat = 60.0 / bpm
    out = np.zeros(int(round(seconds * RATE)))
    bars = int(round(seconds / (4 * beat)))
    for b in range(bars):
        root, third, fifth = chords[b % len(chords)]
        t0 = b * 4 * beat
        for k in range(4):
            x = tone(root / 2, beat * 0.9, "triangle") * env(int(round(beat * 0.9 * RATE)), 0.005, 0.1) * 0.35
            out = _add(out, t0 + k * beat, x)
        for f in (root, third, fifth):
            x = tone(f, 4 * beat * 0.98, "sine") * env(int(round(4 * beat * 0.98 * RATE)), 0.2, 0.4) * 0.12
            out = _add(out, t0, x)
        pattern = (0, 2, 1, 2, 0, 1, 2, 1) if not minor else (0, 1, 2, 1, 0, 2, 1, 0)
        for k, idx in enumerate(pattern):
            f = (root, third, fifth)[idx] * 2
            x = tone(f, beat * 0.45, lead_shape) * env(int(round(beat * 0.45 * RATE)), 0.005, 0.15) * 0.12
            out = _add(out, t0 + k * beat / 2, x)
    return out


def _add(out, start, x):
    i = int(round(start * RATE))
    j = min(len(out), i + len(x))
    out[i:j] += x[: j - i]
    return out


def chord(names, octave=4):
    return tuple(note(n, octave) for n in names.split())


def effect(name, seconds):
    s = seconds
    table = {
        "btn_click.mp3": lambda: blip(1800, s, "square", 1200),
        "sfx_select.mp3": lambda: blip(900, s, "square", 1400),
        "sfx_bonus.mp3": lambda: mix(s, (0, blip(note("C", 5), 0.15)), (0.12, blip(note("E", 5), 0.15)),
                                     (0.24, blip(note("G", 5), 0.15)), (0.36, blip(note("C", 6), 0.24))),
        "sfx_popup_close.mp3": lambda: blip(700, s, "triangle", 350),
        "sfx_popup_open.mp3": lambda: blip(350, s, "triangle", 800),
        "sfx_push1.mp3": lambda: mix(s, (0, blip(note("A", 5), 0.15, "sine")), (0.18, blip(note("E", 5), 0.2, "sine"))),
        "sfx_push2.mp3": lambda: mix(s, (0, blip(note("E", 5), 0.15, "sine")), (0.18, blip(note("A", 5), 0.2, "sine"))),
        "change_screen.mp3": lambda: noise(s, 5, 0.7) * np.sin(np.pi * _t(s) / s) ** 2 * 0.6,
        "getkey.mp3": lambda: mix(s, (0, blip(note("E", 5), 0.2, "triangle")), (0.15, blip(note("G#", 5), 0.2, "triangle")),
                                  (0.3, blip(note("B", 5), 0.4, "triangle"))),
        "move_block.mp3": lambda: hit(s, 11, 0.9, 8, 70) * 0.8,
        "rotation.mp3": lambda: blip(300, s, "saw", 500) * 0.5,
        "light_on.mp3": lambda: mix(s, (0, hit(0.05, 3, 0.2, 90)), (0.05, blip(1200, 0.3, "sine", 1500) * 0.5)),
        "power_down.mp3": lambda: blip(800, s, "saw", 60) * 0.6,
        "samurai_sword.mp3": lambda: noise(s, 21) * decay(int(round(s * RATE)), 12) * np.linspace(0.2, 1, int(round(s * RATE))) ** 0.5,
        "samurai_shout.mp3": lambda: scream(s, 180),
        "neautral_breathing.mp3": lambda: breath(s, 31),
        "neautral1_sword.mp3": lambda: noise(s, 41) * decay(int(round(s * RATE)), 14),
        "neautral2_hit.mp3": lambda: hit(s, 51, 0.8, 25, 120),
        "wol_hit.mp3": lambda: hit(s, 61, 0.6, 20, 150),
        "wol_roar.mp3": lambda: (noise(s, 71, 0.8) * 0.6 + 0.4 * tone(90, s, "saw", 70)) * env(int(round(s * RATE)), 0.1, 0.4),
        "psycho_hit.mp3": lambda: hit(s, 81, 0.7, 22, 110),
        "psycho_steps.mp3": lambda: steps(s, 2, 91, 0.8, 30),
        "body_drop.mp3": lambda: hit(s, 101, 0.92, 12, 60),
        "someone_ax_hitwall.mp3": lambda: mix(s, (0, hit(s, 111, 0.3, 30)), (0, blip(2400, s * 0.8, "sine") * 0.4)),
        "someone_ax_cut.mp3": lambda: noise(s, 121) * decay(int(round(s * RATE)), 18),
        "someone_ax_get.mp3": lambda: mix(s, (0, blip(2000, 0.12, "sine")), (0.1, blip(2600, 0.25, "sine"))),
        "someone_scream.mp3": lambda: scream(s, 420),
        "someone_jump_end.mp3": lambda: hit(s, 131, 0.9, 30, 80),
        "someone_jump_land.mp3": lambda: hit(s, 141, 0.9, 25, 70),
        "someone_jump_start.mp3": lambda: blip(200, s, "triangle", 500) * 0.7,
        "someone_hard.mp3": lambda: breath(s, 151, 140),
        "someone_driff_running.mp3": lambda: noise(s, 161, 0.4) * env(int(round(s * RATE)), 0.01, s * 0.7) * 0.5,
    }
    return table[name]()


def loop_effect(name, seconds):
    if name == "someone_running.mp3":
        return steps(seconds, 4, 171)
    if name == "clim_ladder.mp3":
        return mix(seconds, *[(k * seconds / 4, hit(0.1, 181 + k, 0.3, 35, 300 + 40 * (k % 2))) for k in range(4)])
    if name == "someone_sigh.mp3":
        return breath(seconds, 191, 160)
    raise KeyError(name)


def background(name, seconds):
    if name == "bg_menu.mp3":
        return music(seconds, 90, [chord("C E G"), chord("A C E", 3), chord("F A C", 3), chord("G B D", 3)], "triangle", 1)
    if name == "bg_playing.mp3":
        return music(seconds, 120, [chord("A C E", 3), chord("F A C", 3), chord("D F A", 3), chord("E G# B", 3)], "square", 2, True)
    if name == "bg_completed.mp3":
        return music(seconds, 120, [chord("C E G"), chord("F A C", 3), chord("G B D", 3), chord("C E G")], "triangle", 3)
    if name == "bg_dead.mp3":
        return music(seconds, 60, [chord("D F A", 3), chord("A# D F", 3)], "sine", 4, True)
    raise KeyError(name)


def level(name, kind, x):
    """x scaled to its loudness over the music, its peak held under the limit of its kind."""
    now = loudness.integrated(x, RATE)
    if not np.isfinite(now):
        return x
    target = MUSIC_LUFS + (0 if kind == "music" else LOUDNESS_OVER_MUSIC[name])
    x = x * 10 ** ((target - now) / 20)
    limit = MUSIC_PEAK_LIMIT if kind == "music" else EFFECT_PEAK_LIMIT
    peak = np.max(np.abs(x))
    if peak <= limit:
        return x
    # Too peaky for its loudness (a blow is a short burst over a long tail): round its peaks off
    # with a soft limiter, driven just as hard as it takes to reach the loudness under the limit.
    y = x / peak

    def limited(drive):
        return limit * np.tanh(drive * y) / np.tanh(drive)

    low, high = 1.0, MAX_DRIVE
    if loudness.integrated(limited(high), RATE) < target:
        return limited(high)
    for _ in range(16):
        mid = (low + high) / 2
        if loudness.integrated(limited(mid), RATE) < target:
            low = mid
        else:
            high = mid
    return limited(high)


def build(name, kind, seconds):
    if kind == "music":
        x = background(name, seconds)
    elif kind == "loop":
        x = loop_effect(name, seconds)
    else:
        x = effect(name, seconds)
    x = fit(np.asarray(x, dtype=np.float64), seconds)
    x = level(name, kind, x)
    pcm = np.round(x * 32767).astype("<i2")
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    return encode(name, buf.getvalue())


def serial(name):
    """The Ogg stream serial of a sound: fixed by its name, so the bytes do not change between builds."""
    return zlib.crc32(name.encode("utf-8")) & 0x7FFFFFFF


def encode(name, wav_bytes):
    """Ogg Vorbis bytes of a WAV file's bytes."""
    cmd = ["oggenc", "--quiet", "--quality", str(QUALITY), "--serial", str(serial(name)), "--output", "-", "-"]
    try:
        done = subprocess.run(cmd, input=wav_bytes, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    except FileNotFoundError:
        raise SystemExit("oggenc is missing: run scripts/bootstrap --assets")
    if done.returncode != 0 or not done.stdout.startswith(b"OggS"):
        raise SystemExit(f"oggenc failed on {name}: {done.stderr.decode('utf-8', 'replace')}")
    return done.stdout
