#!/usr/bin/env python3
"""Runs every SPICE deck found in the given folders (files ending in .cir, .sp or .spi, searched
recursively) unedited through the deck runner and through ngspice, as compare.py does, and prints
a Markdown table: the deck (its path below the folder given), whether each program ran it (the
first line of our error where ours did not, and of ngspice's, or how it ended), the largest deviation of our printed vectors from
ngspice's run relative to their range, how far apart the two runs put their switching edges (as
compare.py measures them), and the ratio of our processor time to ngspice's.

usage: suite.py [--runner PATH] [--ngspice PATH] [--timeout S] [--repeat N] FOLDER...
With --repeat N each program runs a deck both ran N times and the fastest run counts: a single run
of a deck of a few milliseconds can be far off.
Nothing is fetched: the folders hold decks taken from wherever they were published.
"""

import argparse
import os
import re
import subprocess
import sys

import compare

SUFFIXES = (".cir", ".sp", ".spi")

# Runs every vector ngspice saves by default: a plot whose one name is no v() or i() form.
SAVE_ALL = [(None, {}, ["all"])]


def decks(folders):
    for folder in folders:
        for top, _, files in sorted(os.walk(folder)):
            for name in sorted(files):
                if name.lower().endswith(SUFFIXES):
                    yield folder, os.path.join(top, name)


def first_error(text):
    lines = [l for l in text.splitlines() if l.startswith("error:")]
    return (lines[-1] if lines else text.strip().splitlines()[-1] if text.strip() else "failed")[:90]


def their_error(problem):
    """Why ngspice did not run a deck: its first line naming an error, or how it ended."""
    text = str(problem)
    status = re.search(r"exit status (-?\d+)", text)
    lines = [l.strip() for l in text.splitlines()[1:] if l.strip()]
    for at, line in enumerate(lines):
        if re.search(r"(?i)\berror\b", line) and "interrupted" not in line:
            # "Error on line 9 or its substitute:" says what on the line after.
            if line.endswith(":") and at + 1 < len(lines):
                line += " " + lines[at + 1]
            return line[:90]
    if status and int(status.group(1)) in (-11, 139):
        return "crashed (segmentation fault)"
    return "no output" if status and status.group(1) == "0" else "failed (exit status %s)" % (status.group(1) if status else "?")


def row(args, deck):
    """(ours, ngspice's, deviation, edge shift, ratio) as table cells."""
    try:
        done, mytime = compare.timed([args.runner, deck], timeout=args.timeout)
        mine = compare.printed_plots(done.stdout) if done.returncode == 0 else None
        ours = "yes" if mine is not None else "no: " + first_error(done.stderr).replace("|", "/")
    except subprocess.TimeoutExpired:
        mine, ours = None, "no: over %d s" % args.timeout
    try:
        raw, theirtime = compare.ngspice(args.ngspice, deck, mine or SAVE_ALL, timeout=args.timeout)
        theirs = "yes"
    except subprocess.TimeoutExpired:
        return ours, "over %d s" % args.timeout, "", "", ""
    except RuntimeError as problem:
        return ours, "no: " + their_error(problem).replace("|", "/"), "", "", ""
    except (OSError, UnicodeDecodeError):
        return ours, "no", "", "", ""
    if mine is None:
        return ours, theirs, "", "", ""
    shift = ""
    try:
        worst, _ = compare.compare(mine, raw)
        deviation = "%.4f %%" % (100 * worst)
        shift = compare.shift_cell(compare.edge_shifts(mine, raw))
    except (RuntimeError, KeyError, ValueError, ZeroDivisionError) as problem:
        deviation = "not compared: %s" % str(problem).splitlines()[0][:60]
    for _ in range(args.repeat - 1):
        mytime = min(mytime, compare.timed([args.runner, deck], timeout=args.timeout)[1])
        theirtime = min(theirtime, compare.ngspice(args.ngspice, deck, mine, timeout=args.timeout)[1])
    ratio = "%.2f" % (mytime / theirtime) if theirtime > 0 else "-"
    return ours, theirs, deviation, shift, ratio


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folders", nargs="+")
    parser.add_argument("--runner", default=os.environ.get("DECKRUN", os.path.join(compare.TOP, "build", "bin", "deckrun")))
    parser.add_argument("--ngspice", default="ngspice")
    parser.add_argument("--timeout", type=int, default=300, help="seconds a run may take")
    parser.add_argument("--repeat", type=int, default=1, help="runs of each program on a deck both ran; the fastest counts")
    args = parser.parse_args()
    print("| deck | runs (ours) | runs (ngspice) | deviation | edge shift | time ratio |")
    print("|---|---|---|---|---|---|")
    for folder, deck in decks(args.folders):
        cells = row(args, deck)
        print("| %s | %s |" % (os.path.relpath(deck, folder), " | ".join(cells)), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
