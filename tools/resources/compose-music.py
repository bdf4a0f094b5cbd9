#!/usr/bin/env python3
"""Render a music score (see assets/sound/happy_guitars.score) into a seamlessly looping WAV with sox.

usage: compose-music.py SCORE OUT.wav WORKDIR

Every voice is built from plucked-string segments laid end to end, sample-exact. The song is played
three times over and the middle pass is kept, so its start already holds the ringing and the echo of
its own end: played in a loop it has no seam.
"""

import concurrent.futures
import os
import re
import subprocess
import sys

RATE = 44100
NOTE = re.compile(r"([A-G])([#b]?)(-?\d)$")
SEMITONE = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


class ScoreError(Exception):
    pass


def frequency(name, where):
    match = NOTE.match(name)
    if not match:
        raise ScoreError(f"{where}: '{name}' is not a note (like C4, F#3 or Bb5)")
    letter, accidental, octave = match.groups()
    semitones = SEMITONE[letter] + {"#": 1, "b": -1, "": 0}[accidental] + 12 * (int(octave) - 4)
    return 440.0 * 2 ** (semitones / 12)


def split_beats(token, where):
    value, sep, rest = token.partition(":")
    try:
        return float(value), rest
    except ValueError:
        raise ScoreError(f"{where}: '{token}' should start with a number of beats") from None


def note_and_beats(token, where):
    name, sep, beats = token.partition(":")
    try:
        return float(beats), name
    except ValueError:
        raise ScoreError(f"{where}: '{token}' should be NOTE:BEATS") from None


def read_score(path):
    score = dict(tempo=120.0, beats=4.0, chord={}, strum=[], bass=[], shaker=[], kick=[], chords=[], melody=[])
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            where = f"{os.path.basename(path)}:{number}"
            words = [w for w in line.split("#", 1)[0].split() if w != "|"]
            if not words:
                continue
            key, args = words[0], words[1:]
            if key in ("tempo", "beats"):
                score[key] = float(args[0])
            elif key == "chord":
                score["chord"][args[0]] = [frequency(n, where) for n in args[1:]]
            elif key == "strum":
                for token in args:
                    if token[-1] not in "du":
                        raise ScoreError(f"{where}: strum '{token}' must end in d or u")
                    score["strum"].append((float(token[:-1]), token[-1]))
            elif key == "bass":
                for token in args:
                    beats, step = split_beats(token, where)
                    if step not in ("root", "fifth"):
                        raise ScoreError(f"{where}: bass step must be root or fifth, not '{step}'")
                    score["bass"].append((beats, step))
            elif key in ("shaker", "kick"):
                score[key] += [float(t) for t in args]
            elif key == "chords":
                score["chords"] += args
            elif key == "melody":
                bar_line = line.split("#", 1)[0].split("melody", 1)[1]
                for bar in bar_line.split("|"):
                    notes = [note_and_beats(t, where) for t in bar.split()]
                    total = sum(b for b, _ in notes)
                    if abs(total - score["beats"]) > 1e-6:
                        raise ScoreError(f"{where}: a melody bar has {total:g} beats, not {score['beats']:g}")
                    score["melody"] += [(b, None if n == "r" else frequency(n, where)) for b, n in notes]
            else:
                raise ScoreError(f"{where}: unknown line '{key}'")
    for name in score["chords"]:
        if name not in score["chord"]:
            raise ScoreError(f"chord '{name}' is used but not defined")
    for part in ("strum", "bass"):
        total = sum(b for b, _ in score[part])
        if abs(total - score["beats"]) > 1e-6:
            raise ScoreError(f"the {part} pattern has {total:g} beats, not {score['beats']:g}")
    melody_beats = sum(b for b, _ in score["melody"])
    if abs(melody_beats - len(score["chords"]) * score["beats"]) > 1e-6:
        raise ScoreError("the melody and the chords are not the same length")
    return score


class Renderer:
    """Makes each distinct segment once (keyed by its sox arguments) and remembers its file."""

    def __init__(self, work, beat_samples):
        self.work, self.beat_samples, self.jobs = work, beat_samples, {}

    def samples(self, start_beat, end_beat):
        return round(end_beat * self.beat_samples) - round(start_beat * self.beat_samples)

    def segment(self, channels, effects):
        key = (channels, tuple(effects))
        if key not in self.jobs:
            path = os.path.join(self.work, f"seg{len(self.jobs):04d}.wav")
            self.jobs[key] = (path, ["sox", "-R", "-r", str(RATE), "-c", str(channels), "-n", "-b", "16", path]
                              + effects)
        return self.jobs[key][0]

    def run_all(self):
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            list(pool.map(lambda job: sox(job[1]), self.jobs.values()))


def sox(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise ScoreError(f"{' '.join(command[:6])} ...: {result.stderr.strip()}")


def strings(freqs, length, delays, level, sustain):
    """A strum: one channel per string, each delayed, then mixed down and cut to length."""
    synth = ["synth", f"{length}s"]
    for f in freqs:
        synth += ["pluck", f"{f:.3f}", "0", "0", str(sustain)]
    return synth + ["delay"] + [f"{d:.3f}" for d in delays] + [
        "remix", "-", "trim", "0", f"{length}s", "fade", "0", f"{length}s", "0.01", "vol", f"{level}"]


def strum_voice(score, r):
    parts, beat = [], 0.0
    for name in score["chords"]:
        freqs = score["chord"][name]
        for index, (beats, way) in enumerate(score["strum"]):
            length = r.samples(beat, beat + beats)
            if way == "d":
                chosen, level = freqs, (1.0 if index == 0 else 0.8)
                delays = [0.011 * i for i in range(len(chosen))]
            else:
                chosen, level = freqs[-3:], 0.5
                delays = [0.009 * (len(chosen) - 1 - i) for i in range(len(chosen))]
            parts.append(r.segment(len(chosen), strings(chosen, length, delays, level, 35)))
            beat += beats
    return parts


def bass_voice(score, r):
    parts, beat = [], 0.0
    for name in score["chords"]:
        root = score["chord"][name][0]
        while root > 110.0:  # keep the bass between E2 and A2-ish
            root /= 2
        for beats, step in score["bass"]:
            length = r.samples(beat, beat + beats)
            f = root if step == "root" else root * 2 ** (7 / 12)
            parts.append(r.segment(1, ["synth", f"{length}s", "pluck", f"{f:.3f}", "0", "0", "60",
                                       "lowpass", "900", "fade", "0", f"{length}s", "0.02", "vol", "0.4"]))
            beat += beats
    return parts


def melody_voice(score, r):
    parts, beat = [], 0.0
    for beats, f in score["melody"]:
        length = r.samples(beat, beat + beats)
        if f is None:
            parts.append(r.segment(1, ["trim", "0", f"{length}s"]))
        else:
            # the note and a soft octave above it, like a bright twelve-string
            parts.append(r.segment(2, ["synth", f"{length}s", "pluck", f"{f:.3f}", "0", "0", "55",
                                       "pluck", f"{2 * f:.3f}", "0", "0", "40",
                                       "remix", "1v0.75,2v0.25", "fade", "0", f"{length}s", "0.015",
                                       "vol", "0.5"]))
        beat += beats
    return parts


def drum_bar(score, r):
    bar = r.samples(0, score["beats"])
    kick = r.segment(1, ["synth", "0.16", "sine", "150/45", "fade", "q", "0.002", "0.16", "0.14", "vol", "0.8"])
    shaker = r.segment(1, ["synth", "0.07", "whitenoise", "highpass", "5000", "fade", "q", "0.004", "0.07",
                           "0.06", "vol", "0.35"])
    return bar, [(kick, b * r.beat_samples / RATE) for b in score["kick"]] + \
                [(shaker, b * r.beat_samples / RATE) for b in score["shaker"]]


def concatenate(parts, out):
    sox(["sox"] + parts + [out])


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    score_path, out, work = sys.argv[1:]
    try:
        score = read_score(score_path)
        r = Renderer(work, RATE * 60.0 / score["tempo"])
        strum, bass, melody = strum_voice(score, r), bass_voice(score, r), melody_voice(score, r)
        bar_samples, hits = drum_bar(score, r)
        r.run_all()

        bar = os.path.join(work, "drums_bar.wav")
        sox(["sox", "-M"] + [h for h, _ in hits] + [bar, "delay"] + [f"{t:.4f}" for _, t in hits]
            + ["remix", "-", "pad", "0", f"{bar_samples}s", "trim", "0", f"{bar_samples}s"])
        drums = [bar] * len(score["chords"])

        voices = []
        for name, parts in (("strum", strum), ("bass", bass), ("melody", melody), ("drums", drums)):
            path = os.path.join(work, f"{name}.wav")
            concatenate(parts * 3, path)  # three passes; the middle one is kept
            voices.append(path)

        song = r.samples(0, len(score["chords"]) * score["beats"])
        # strum left of centre, melody right of centre, bass and drums in the middle
        sox(["sox", "-R", "-M"] + voices + [os.path.join(work, "three.wav"),
             "remix", "1v0.85,2v0.7,3v0.45,4v0.5", "1v0.5,2v0.7,3v0.85,4v0.5",
             "highpass", "35", "lowpass", "11000", "reverb", "22", "50", "60", "100", "10",
             "trim", f"{song}s", f"{song}s"])
        os.replace(os.path.join(work, "three.wav"), out)
    except (ScoreError, OSError, ValueError) as error:
        print(f"compose-music: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
