#!/usr/bin/env python3
"""Reads a one-character label from a screenshot by comparing it with glyphs the same window
drew earlier, in the same font and the same kind of control.

  label-glyphs.py reference IMAGE.pgm TAG DIGIT    prints the last glyph of the crop as TAG
  label-glyphs.py read IMAGE.pgm TAG...             prints which TAG's glyph the crop shows

Images are plain or binary PGM crops of one label each (ImageMagick: -crop ... pgm:FILE).
References are kept in files named after their TAG beside the first image. A glyph is a run of
columns with ink (pixels clearly darker than the background); the text is anti-aliased and may
sit at another sub-pixel offset, so a read picks the nearest reference over small shifts and
refuses when more than one glyph is shown or no reference is clearly nearest.
"""
import os
import sys

INK = 40  # grey levels below the background that count as ink


def load_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    tokens, pos = [], 0
    # Header: magic, width, height, maxval, separated by white space (no comments from convert).
    while len(tokens) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        tokens.append(data[start:pos])
    magic, width, height = tokens[0], int(tokens[1]), int(tokens[2])
    if magic == b"P5":
        values = list(data[pos + 1:pos + 1 + width * height])
    else:
        values = [int(v) for v in data[pos:].split()]
    return [values[row * width:(row + 1) * width] for row in range(height)]


def ink_of(image):
    """Ink per pixel: how much darker than the background (the commonest grey) it is."""
    counts = {}
    for row in image:
        for value in row:
            counts[value] = counts.get(value, 0) + 1
    background = max(counts, key=counts.get)
    return [[max(0, background - value) for value in row] for row in image]


def glyphs_of(ink):
    """The runs of columns that hold ink, as (first, last) column pairs."""
    columns = [any(row[x] >= INK for row in ink) for x in range(len(ink[0]))]
    runs, start = [], None
    for x, has_ink in enumerate(columns + [False]):
        if has_ink and start is None:
            start = x
        elif not has_ink and start is not None:
            runs.append((start, x - 1))
            start = None
    return runs


def cut(ink, run):
    first, last = run
    # A pixel of margin on both sides keeps faint edge columns of the anti-aliased glyph.
    first, last = max(0, first - 1), min(len(ink[0]) - 1, last + 1)
    return [row[first:last + 1] for row in ink]


def distance(a, b):
    """Least sum of ink differences over horizontal shifts of up to two pixels."""
    best = None
    width = max(len(a[0]), len(b[0])) + 4
    for shift in range(-2, 3):
        total = 0
        for row_a, row_b in zip(a, b):
            for x in range(width):
                va = row_a[x] if 0 <= x < len(row_a) else 0
                xb = x - shift
                vb = row_b[xb] if 0 <= xb < len(row_b) else 0
                total += abs(va - vb)
        best = total if best is None else min(best, total)
    return best


def save(path, glyph):
    with open(path, "w") as f:
        for row in glyph:
            f.write(" ".join(str(v) for v in row) + "\n")


def restore(path):
    with open(path) as f:
        return [[int(v) for v in line.split()] for line in f]


def main(argv):
    action, image_path, tags = argv[1], argv[2], argv[3:]
    folder = os.path.dirname(os.path.abspath(image_path))
    ink = ink_of(load_pgm(image_path))
    runs = glyphs_of(ink)
    if action == "reference":
        if not runs:
            print("no glyph")
            return 1
        save(os.path.join(folder, "glyph-" + tags[0]), cut(ink, runs[-1]))
        return 0
    if len(runs) != 1:
        print(f"{len(runs)} glyphs")
        return 1
    glyph = cut(ink, runs[0])
    scores = sorted((distance(glyph, restore(os.path.join(folder, "glyph-" + tag))), tag)
                    for tag in tags)
    # The nearest must be clearly nearer than the next: half its distance at most.
    if len(scores) > 1 and scores[0][0] * 2 > scores[1][0]:
        print("unclear: " + ", ".join(f"{tag} {score}" for score, tag in scores))
        return 1
    print(scores[0][1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
