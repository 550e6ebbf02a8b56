#!/usr/bin/env python3
"""Writes assets/sounds/MusicLoop.json, the game's music: a synthesiser recipe (engine/audio/Synth.h)
of 16 bars at 120 beats a minute, 32 seconds that loop.

The loop is written so that its seam is just another bar line: every part plays through its last
beat (the bass walks up to the first bar's root, the lead ends on a pickup into its first note, a
drum fill leads in, as at the middle of the loop), and every tail that runs past the end wraps
round into the start. A part that fell silent before the end would leave a dip where the loop
restarts, heard every 32 seconds.

Edit this script, run it (python3 scripts/gen_music.py), and commit both.
"""
import json
import os

BEAT = 0.5            # seconds: 120 beats a minute
BAR = 4 * BEAT
BARS = 16
SECONDS = BARS * BAR
R = -99               # a rest in a note list

# Roots of the bars in semitones above A1 (55 Hz): i III iv v, twice; VI VII i v; i III iv v.
ROOTS = [0, 3, 5, 7,  0, 3, 5, 7,  -4, -2, 0, 7,  0, 3, 5, 7]


def bass_notes():
    notes = []
    for bar, root in enumerate(ROOTS):
        last_of_phrase = bar % 4 == 3
        # The fourth bar of each phrase walks up into the next phrase's first root.
        notes += [root, root, root + 3, root + 5] if last_of_phrase else [root, root, root + 12, root]
    return notes


# The lead in eighth notes above A3 (220 Hz), A minor pentatonic; each phrase is four bars and
# ends on a pickup into the next one (the last into the first).
PHRASES = [
    [12, R, 15, 17, R, 19, 17, 15,   12, R, 10, 12, R, R, 7, 10,
     12, R, 15, 17, R, 19, 22, 19,   17, 15, 12, R, 10, 12, 7, 10],
    [12, R, 15, 17, R, 19, 17, 15,   12, R, 10, 12, R, R, 15, 17,
     19, R, 22, 24, R, 22, 19, 17,   19, 17, 15, R, 12, 15, 17, 19],
    [20, R, 19, 17, R, 15, 17, 19,   22, R, 19, 17, R, R, 15, 17,
     12, R, 15, 17, R, 19, 22, 24,   19, R, 17, 15, 14, 12, 10, 7],
    [12, R, 15, 17, R, 19, 17, 15,   12, R, 10, 12, R, R, 7, 10,
     12, R, 15, 17, R, 19, 22, 19,   17, 15, 12, 10, 12, 15, 10, 7],
]


def lead_notes():
    notes = [n for phrase in PHRASES for n in phrase]
    assert len(notes) == BARS * 8, len(notes)
    return notes


# The third of each bar's chord above its root: minor on A, D and E, major on C, F and G.
THIRDS = {0: 3, 3: 4, 5: 3, 7: 3, -4: 4, -2: 4}


def pad_notes():
    # The chord's third, a tenth above the bass, held a little into the next bar so nothing
    # drops out at a bar line.
    return [root + THIRDS[root] + 12 for root in ROOTS]


def recipe():
    beats = int(SECONDS / BEAT)
    layers = [
        # Kick on every beat.
        {"wave": "Sine", "freq": 150, "freqEnd": 45, "attack": 0.001, "decay": 0.11, "duration": 0.3,
         "repeats": beats, "repeatGap": BEAT, "gain": 0.9},
        # Snare on beats two and four.
        {"wave": "Noise", "filter": "BandPass", "cutoff": 1900, "resonance": 0.8, "attack": 0.001,
         "decay": 0.07, "duration": 0.25, "delay": BEAT, "repeats": beats // 2, "repeatGap": 2 * BEAT,
         "gain": 0.35},
        {"wave": "Sine", "freq": 190, "attack": 0.001, "decay": 0.05, "duration": 0.15, "delay": BEAT,
         "repeats": beats // 2, "repeatGap": 2 * BEAT, "gain": 0.25},
        # Hats on the off-beats.
        {"wave": "Noise", "filter": "HighPass", "cutoff": 7000, "attack": 0.001, "decay": 0.018,
         "duration": 0.06, "delay": BEAT / 2, "repeats": beats, "repeatGap": BEAT, "gain": 0.18},
        # Bass, one note a beat, legato.
        {"wave": "Saw", "freq": 55, "filter": "LowPass", "cutoff": 700, "cutoffEnd": 300, "resonance": 1.6,
         "attack": 0.005, "decay": 0.3, "duration": BEAT, "notes": bass_notes(), "repeatGap": BEAT,
         "gain": 0.4},
        # Lead and its octave double.
        {"wave": "Square", "freq": 220, "filter": "LowPass", "cutoff": 2600, "attack": 0.004, "decay": 0.12,
         "duration": 0.22, "notes": lead_notes(), "repeatGap": BEAT / 2, "gain": 0.14},
        {"wave": "Triangle", "freq": 440, "attack": 0.004, "decay": 0.12, "duration": 0.22,
         "notes": lead_notes(), "repeatGap": BEAT / 2, "gain": 0.08, "wobble": 0.006, "wobbleRate": 5},
        # A soft pad under it all, each chord running a little into the next.
        {"wave": "Triangle", "freq": 55, "filter": "LowPass", "cutoff": 900, "attack": 0.25, "hold": 1.2,
         "decay": 0.8, "duration": BAR + 0.2, "notes": pad_notes(), "repeatGap": BAR, "gain": 0.12,
         "tremolo": 0.2, "tremoloRate": 4},
    ]
    # Snare fills into the middle of the loop and into its start.
    for bar in (7, 15):
        layers.append({"wave": "Noise", "filter": "BandPass", "cutoff": 2400, "resonance": 0.9,
                       "attack": 0.001, "decay": 0.05, "duration": 0.12,
                       "delay": bar * BAR + 3 * BEAT + BEAT / 4, "repeats": 3, "repeatGap": BEAT / 4,
                       "repeatFade": 1.25, "gain": 0.22})
    return {"type": "AudioClip",
            "fields": {"synth": {"seconds": SECONDS, "seed": 99, "loopable": True, "peak": 0.8,
                                 "layers": layers}}}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = os.path.join(root, "assets", "sounds", "MusicLoop.json")
    with open(path, "w") as f:
        json.dump(recipe(), f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path, root))


if __name__ == "__main__":
    main()
