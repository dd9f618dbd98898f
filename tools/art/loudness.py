#!/usr/bin/python3
"""How loud a sound is heard, in LUFS: the K-weighted, gated loudness of broadcast practice
(ITU-R BS.1770), so that the sound builder levels its files by what a player hears rather than by
their peaks. A click's peak and a scream's peak may be equal while the scream sounds far louder.

The K-weighting (a high shelf of about +4 dB above 1.5 kHz, and a high-pass under 40 Hz) is applied
as its magnitude response in the frequency domain of each 400 ms block: the mean square of a filtered
block is the weighted sum of its power spectrum. Blocks overlap by 75 %; blocks under -70 LUFS, then
blocks 10 LU under the mean of the rest, are left out. An effect shorter than one block is one block.

    /usr/bin/python3 tools/art/loudness.py [Resources/sound]   # each shipped sound's loudness and peak,
                                                              # and how far over the play music it is
"""
import os
import subprocess
import sys
import wave

import numpy as np

BLOCK = 0.4
OVERLAP = 0.75
ABSOLUTE_GATE = -70.0
RELATIVE_GATE = -10.0


def _biquad_response(b, a, w):
    z = np.exp(-1j * w)
    num = b[0] + b[1] * z + b[2] * z * z
    den = a[0] + a[1] * z + a[2] * z * z
    return np.abs(num / den) ** 2


def _k_weighting(rate, n):
    """The K-weighting's power response at the bins of an n-point real FFT at this sample rate."""
    w = 2 * np.pi * np.fft.rfftfreq(n, 1.0 / rate) / rate
    # Stage 1: the head's high shelf (f0 1681.97 Hz, gain 3.99984 dB, Q 0.7071752).
    k = np.tan(np.pi * 1681.974450955533 / rate)
    vh, vb, q = 10 ** (3.999843853973347 / 20), 10 ** (3.999843853973347 / 40), 0.7071752369554196
    a0 = 1 + k / q + k * k
    b = [(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0]
    a = [1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    shelf = _biquad_response(b, a, w)
    # Stage 2: the revised low-frequency B curve, a high-pass (f0 38.1355 Hz, Q 0.5003270).
    k = np.tan(np.pi * 38.13547087602444 / rate)
    q = 0.5003270373238773
    a0 = 1 + k / q + k * k
    b = [1.0, -2.0, 1.0]
    a = [1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    return shelf * _biquad_response(b, a, w)


def _block_power(x, rate):
    """The K-weighted mean square of every block of x."""
    n = max(1, int(round(BLOCK * rate)))
    if len(x) <= n:
        blocks = [x]
        n = len(x)
    else:
        hop = max(1, int(round(n * (1 - OVERLAP))))
        blocks = [x[i:i + n] for i in range(0, len(x) - n + 1, hop)]
    weight = _k_weighting(rate, n)
    powers = []
    for block in blocks:
        spectrum = np.abs(np.fft.rfft(block, n)) ** 2
        # Parseval for a real FFT: the bins between 0 and Nyquist stand for two.
        scale = np.full(len(spectrum), 2.0)
        scale[0] = 1.0
        if n % 2 == 0:
            scale[-1] = 1.0
        powers.append(np.sum(spectrum * weight * scale) / (n * n))
    return np.asarray(powers)


def _lufs(power):
    return -0.691 + 10 * np.log10(max(power, 1e-20))


def integrated(x, rate):
    """The gated loudness of a mono signal (floats, full scale 1.0) in LUFS; -inf when silent."""
    x = np.asarray(x, dtype=np.float64)
    if len(x) == 0 or not np.any(x):
        return float("-inf")
    powers = _block_power(x, rate)
    loud = powers[np.array([_lufs(p) for p in powers]) > ABSOLUTE_GATE]
    if len(loud) == 0:
        return float("-inf")
    gate = _lufs(np.mean(loud)) + RELATIVE_GATE
    kept = loud[np.array([_lufs(p) for p in loud]) > gate]
    return float(_lufs(np.mean(kept if len(kept) else loud)))


def read_ogg(path):
    """A shipped sound's samples (mono floats) and rate, decoded by vorbis-tools' oggdec."""
    done = subprocess.run(["oggdec", "--quiet", "--output", "-", path], capture_output=True, check=False)
    if done.returncode != 0:
        raise SystemExit(f"oggdec could not read {path}: {done.stderr.decode('utf-8', 'replace')}")
    import io
    with wave.open(io.BytesIO(done.stdout)) as w:
        rate, channels = w.getframerate(), w.getnchannels()
        pcm = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32768.0
    if channels > 1:
        pcm = pcm.reshape(-1, channels).mean(axis=1)
    return pcm, rate


def report(folder):
    rows = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".ogg"):
            continue
        x, rate = read_ogg(os.path.join(folder, name))
        peak = np.max(np.abs(x)) if len(x) else 0.0
        rows.append((name, integrated(x, rate), 20 * np.log10(max(peak, 1e-9))))
    music = dict((name, lufs) for name, lufs, _ in rows).get("bg_playing.ogg")
    print(f"{'sound':<28} {'loudness':>10} {'over the play music':>20} {'peak':>10}")
    for name, lufs, peak in rows:
        over = f"{lufs - music:+5.1f} LU" if music is not None else "-"
        print(f"{name:<28} {lufs:5.1f} LUFS {over:>20} {peak:5.1f} dBFS")
    return rows


if __name__ == "__main__":
    top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    report(sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "Resources", "sound"))
