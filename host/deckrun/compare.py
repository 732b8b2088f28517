#!/usr/bin/env python3
"""Runs SPICE decks through the deck runner and through ngspice in batch mode, and prints for each
deck the processor time of both, their ratio (ours / ngspice) and the largest deviation of the
printed vectors, relative to the range of the vector in ngspice's run (at least FLAT of its largest
magnitude; in dB and radians for the vectors that print so). Both runs are interpolated onto the union of their sweep points over the
span they share, by piecewise quadratics that keep the corners at break points sharp; plots
without a sweep, and sweeps that repeat their values (a nested DC sweep), are compared point by
point. For a transient it also prints how far apart the two runs put their switching edges: each
vector's passages through the middle half of ngspice's range, their times where they cross its
middle, the largest shift relative to the span of the run; "differ" where the runs switch a
different number of times or ways. A deck's .meas results are set beside ngspice's (which takes them
in a run without a raw file): the largest relative difference, and the measures one program alone
took. A deck whose control block prints event-driven nodes (eprint) has both tables set side by
side: their rows (time and values) equal, or the first row where they part.

usage: compare.py [--runner PATH] [--ngspice PATH] [--repeat N] [--reference] [deck.cir ...]
With --reference it also runs ngspice with tight tolerances (TIGHT below) and prints the deviation
of both default runs from that one: the accuracy of each at its defaults. Without decks it takes every *.cir of engines/nerith/bench. The runner defaults to build/bin/deckrun
at the top of the repository (or $DECKRUN). Exit status 1 when a run fails.
"""

import argparse
import bisect
import cmath
import math
import os
import re
import resource
import struct
import subprocess
import sys
import tempfile

# The tolerances of the reference run, far below the defaults of either program.
TIGHT = ".options reltol=1e-7 abstol=1e-16 vntol=1e-13 chgtol=1e-20 trtol=1"

# The least range of a vector, relative to its largest magnitude, that deviations are measured against.
FLAT = 0.01

# A single value (an operating point's) is measured against itself, or against this when smaller: both
# programs leave unconnected and balanced nodes at round-off.
TINY = 1e-12

# The suite's MOSFET LEVEL 7 is the BSIM3 model, which ngspice reads as its LEVEL 8.
BSIM3_LEVEL = re.compile(r"(?i)^(\s*\.model\s.*\blevel\s*=\s*)7\b")

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The names the runner gives the sweep variable of a plot.
SCALES = ("time", "frequency", "sweep")

# The key of a raw plot's scale name.
SCALE_NAME = "@scale"

# How the runner prints complex values, by the letters after v or i.
FORMS = {
    "": abs,
    "m": abs,
    "db": lambda z: 20 * math.log10(abs(z)),
    "p": cmath.phase,
    "r": lambda z: z.real,
    "i": lambda z: z.imag,
}


def timed(command, **kwargs):
    """Runs the command; gives its completed process and its processor time (user + system)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    done = subprocess.run(command, capture_output=True, text=True, **kwargs)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    seconds = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return done, seconds


def ours(runner, deck):
    """The runner's plots (see printed_plots), its processor time, its measures (see
    printed_measures) and its event tables (see event_rows)."""
    done, seconds = timed([runner, deck])
    if done.returncode != 0:
        raise RuntimeError("deckrun failed on %s:\n%s" % (deck, done.stderr))
    return printed_plots(done.stdout), seconds, printed_measures(done.stdout), event_rows(done.stdout)


def event_rows(output):
    """The rows of the eprint tables in a run's output: a time (or DCOP) and the values, as words."""
    rows, inside = [], False
    for line in output.splitlines():
        if line.startswith("**** Results Data ****"):
            inside = True
        elif line.startswith("**** Messages ****"):
            inside = False
        elif inside and line.split() and (line.startswith("DCOP") or is_number(line.split()[0])):
            rows.append(line.split())
    return rows


def event_cell(program, deck, mine):
    """Our eprint rows beside those of ngspice's own batch run of the deck."""
    done, _ = timed([program, "-b", os.path.basename(deck)], cwd=os.path.dirname(os.path.abspath(deck)))
    theirs = event_rows(done.stdout)
    for k, (a, b) in enumerate(zip(mine, theirs)):
        if a != b:
            return "events: %d / %d rows, the same up to row %d (ours %s, ngspice %s)" % (
                len(mine), len(theirs), k, " ".join(a), " ".join(b))
    if len(mine) != len(theirs):
        return "events: %d / %d rows, one table ends early" % (len(mine), len(theirs))
    return "events: %d rows, the same" % len(mine)


# A measure's line: "name = value" and fields "key= value" ("name = failed" when it could not be taken).
MEASURE = re.compile(r"^(\S+)\s*=\s+(\S+)(\s+\S+=\s+\S+)*\s*$")


def printed_measures(output):
    """The measures a run printed: {name: value, None when it failed}."""
    found = {}
    for line in output.splitlines():
        match = MEASURE.match(line)
        if match:
            value = match.group(2)
            if is_number(value) or value == "failed":
                found[match.group(1)] = float(value) if value != "failed" else None
    return found


def is_number(word):
    try:
        float(word)
        return True
    except ValueError:
        return False


def is_table(lines):
    """Whether a printed block is a plot's table, a line of names and rows of numbers, rather than
    a block of measures or a Fourier analysis."""
    return len(lines) > 1 and all(all(is_number(w) for w in line.split()) for line in lines[1:])


def printed_plots(output):
    """The plots the runner printed: a list of (scale name or None, {name: values}, names in order).
    The measures' and Fourier analyses' blocks are left out."""
    plots = []
    for block in output.strip("\n").split("\n\n"):
        lines = block.splitlines()
        if not is_table(lines):
            continue
        names = lines[0].split()
        columns = {name: [] for name in names}
        # A vector a .print card names twice is read once.
        first = [names.index(name) == i for i, name in enumerate(names)]
        for line in lines[1:]:
            for name, value, keep in zip(names, line.split(), first):
                if keep:
                    columns[name].append(float(value))
        scale = names[0] if names[0] in SCALES else None
        plots.append((scale, columns, [n for n in columns if n != scale]))
    return plots


def read_raw(path):
    """The plots of an ngspice raw file (binary or ASCII): a list of {lower-case name: values}, the
    scale (the first variable) also under the key None and its name under SCALE_NAME; complex values
    as complex numbers."""
    with open(path, "rb") as f:
        data = f.read()
    plots = []
    offset = 0
    while offset < len(data):
        names = []
        points = count = 0
        complex_values = False
        binary = None
        while offset < len(data):
            end = data.index(b"\n", offset)
            line = data[offset:end].decode("latin-1")
            offset = end + 1
            if line.startswith("Flags:"):
                complex_values = "complex" in line
            elif line.startswith("No. Variables:"):
                count = int(line.split(":")[1])
            elif line.startswith("No. Points:"):
                points = int(line.split(":")[1])
            elif line.startswith("Variables:"):
                for _ in range(count):
                    end = data.index(b"\n", offset)
                    fields = data[offset:end].decode("latin-1").split()
                    offset = end + 1
                    names.append(raw_name(fields[1], fields[2] if len(fields) > 2 else ""))
            elif line.startswith("Binary:"):
                binary = True
                break
            elif line.startswith("Values:"):
                binary = False
                break
        if binary is None:
            break
        width = 2 if complex_values else 1
        columns = {name: [] for name in names}
        if binary:
            values = struct.unpack_from("<%dd" % (points * count * width), data, offset)
            offset += 8 * points * count * width
            for i, name in enumerate(names):
                if complex_values:
                    columns[name] = [complex(values[(p * count + i) * 2], values[(p * count + i) * 2 + 1])
                                     for p in range(points)]
                else:
                    columns[name] = list(values[i::count])
        else:
            text = data[offset:].split(b"\n")
            rows = []
            for line in text:
                offset += len(line) + 1
                fields = line.replace(b"\t", b" ").split()
                if fields and fields[0].isdigit():
                    rows.append([fields[1]])
                elif fields:
                    rows[-1].append(fields[0])
                if len(rows) == points and len(rows[-1]) == count:
                    break
            for row in rows:
                for name, value in zip(names, row):
                    if complex_values:
                        re_, im = value.split(b",")
                        columns[name].append(complex(float(re_), float(im)))
                    else:
                        columns[name].append(float(value))
        columns[None] = [v.real if isinstance(v, complex) else v for v in columns[names[0]]]
        columns[SCALE_NAME] = names[0]
        plots.append(columns)
    return plots


def raw_name(name, kind):
    name = name.lower()
    if name.endswith("#branch"):
        return "i(%s)" % name[:-len("#branch")]
    if "(" not in name and kind == "voltage":
        return "v(%s)" % name
    return name


def vector_parts(name):
    """(letter, form, inside) of v(...) and i(...) forms; None for a plot's own vector name."""
    match = re.fullmatch(r"([vi])(m|db|p|r|i)?\((.*)\)", name)
    return (match.group(1), match.group(2) or "", match.group(3)) if match else None


def reference_node(name):
    """ngspice's name of a node: a node of an expanded subcircuit, ours "1:2:n", is its "x1.x2.n"."""
    parts = name.split(":")
    return ".".join(["x" + p for p in parts[:-1]] + [parts[-1]])


def saves(plots):
    """The raw vectors ngspice is asked to save for our plots' vectors; None when it saves all."""
    wanted = set()
    for _, _, names in plots:
        for name in names:
            parts = vector_parts(name)
            if not parts:
                return None
            letter, _, inside = parts
            if letter == "i":
                wanted.add(name if parts[1] == "" else "i(%s)" % inside)
            else:
                wanted.update("v(%s)" % reference_node(n) for n in inside.split(",") if n != "0")
    return sorted(wanted)


def ngspice(program, deck, plots, options=None, timeout=None):
    """Runs a copy of the deck without its .print cards, saving what ours printed (and with an
    .options card added, when given); its plots and time. subprocess.TimeoutExpired after
    `timeout` seconds."""
    lines = deck_copy(deck, plots, options)
    with tempfile.TemporaryDirectory() as folder:
        copy = os.path.join(folder, os.path.basename(deck))
        with open(copy, "w") as f:
            f.write("\n".join(lines) + "\n")
        raw = os.path.join(folder, "out.raw")
        done, seconds = timed([program, "-b", "-r", raw, copy], cwd=os.path.dirname(os.path.abspath(deck)),
                              timeout=timeout)
        if done.returncode != 0 or not os.path.exists(raw):
            raise RuntimeError("ngspice failed (exit status %d) on %s:\n%s"
                               % (done.returncode, deck, done.stdout + done.stderr))
        return read_raw(raw), seconds


def ngspice_measures(program, deck, plots):
    """ngspice's measures of the deck (see printed_measures): it takes them only without a raw file."""
    with tempfile.TemporaryDirectory() as folder:
        copy = os.path.join(folder, os.path.basename(deck))
        with open(copy, "w") as f:
            f.write("\n".join(deck_copy(deck, plots)) + "\n")
        done, _ = timed([program, "-b", copy], cwd=os.path.dirname(os.path.abspath(deck)))
        return printed_measures(done.stdout)


def measure_cell(mine, theirs):
    """The largest relative difference of the measures both took, and those only one took."""
    both = [name for name in mine if mine[name] is not None and theirs.get(name) is not None]
    alone = sorted(name for name in set(mine) | set(theirs)
                   if (mine.get(name) is None) != (theirs.get(name) is None))
    cell = ""
    if both:
        worst = max(both, key=lambda n: abs(mine[n] - theirs[n]) / max(abs(theirs[n]), TINY))
        cell = "measures: largest difference %.4f%% at %s" % (
            100 * abs(mine[worst] - theirs[worst]) / max(abs(theirs[worst]), TINY), worst)
    if alone:
        cell += "%staken by one program only: %s" % ("; " if cell else "measures: ", " ".join(alone))
    return cell


def deck_copy(deck, plots, options=None):
    """The deck's lines as ngspice is to run them (see ngspice)."""
    with open(deck) as f:
        text = f.read()
    # A .print card goes with its continuation lines, which would otherwise join the card before it.
    # One with par('expression') vectors becomes a .save card of them, which makes ngspice give
    # each its node as ours does.
    lines, printing = [], False
    for line in text.splitlines():
        continued = line.lstrip().startswith("+")
        printing = line.lower().lstrip().startswith(".print") or (printing and continued)
        if not printing:
            lines.append(line)
        elif "par(" in line.lower():
            lines.append(".save " + " ".join(w for w in line.split()[1:] if "par(" in w.lower()))
    lines = [BSIM3_LEVEL.sub(r"\g<1>8", l) for l in lines]
    saved = saves(plots)
    if saved is not None:
        lines.insert(1, ".save " + " ".join(saved))
    if options:
        # After the deck's own .options cards, which it overrides.
        ends = [i for i, l in enumerate(lines) if l.strip().lower() == ".end"]
        lines.insert(ends[0] if ends else len(lines), options)
    return lines


def theirs(raw, scale, name):
    """The values of our vector `name` from the first of ngspice's plots that holds what it needs,
    with that plot's scale and its place in `raw`; (None, None, None) when none does."""
    parts = vector_parts(name)
    for place, plot in enumerate(raw):
        if scale is None and len(plot[None]) != 1:
            continue
        # A transient meets a transient and a frequency sweep a frequency sweep, whatever order
        # ngspice ran them in.
        if scale in ("time", "frequency") and plot[SCALE_NAME] != scale:
            continue
        if parts:
            letter, form, inside = parts
            nodes = inside.split(",")
            keys = ["i(%s)" % inside] if letter == "i" else ["v(%s)" % reference_node(n) for n in nodes if n != "0"]
            if not all(k in plot for k in keys):
                continue
            zero = [0.0] * len(plot[None])
            first = plot[keys[0]] if letter == "i" or nodes[0] != "0" else zero
            second = plot["v(%s)" % reference_node(nodes[1])] if len(nodes) > 1 and nodes[1] != "0" else zero
            values = [FORMS[form](complex(a - b)) if isinstance(a - b, complex) or form else a - b
                      for a, b in zip(first, second)]
            return plot[None], values, place
        # A small-signal sensitivity prints as its real and imaginary parts.
        part = re.fullmatch(r"(real|imag)\((.*)\)", name.lower())
        key = part.group(2) if part else name.lower()
        key = {"onoise": "onoise_spectrum", "inoise": "inoise_spectrum"}.get(key, key)
        for candidate in (key, "v(%s)" % key, "i(%s)" % key):
            if candidate in plot:
                if part:
                    return plot[None], [getattr(complex(v), part.group(1)) for v in plot[candidate]], place
                # A DC sensitivity has its sign; a spectrum is its magnitude.
                return plot[None], [abs(v) if isinstance(v, complex) else v for v in plot[candidate]], place
    return None, None, None


def meet(raw, first, scale, name):
    """theirs() from ngspice's plot `first` on, else from its first plot (ngspice runs some analyses
    before others whatever the cards' order); the place is in `raw`."""
    for start in (first, 0):
        their_scale, values, place = theirs(raw[start:], scale, name)
        if values is not None:
            return their_scale, values, start + place
    return None, None, None


def interpolate(times, values, at):
    """The curve at `at`: in the interval around it, the quadratic through its two ends and the next
    point on the side where the curve bends less, so that corners at break points stay sharp."""
    i = bisect.bisect_right(times, at) - 1
    if i < 0:
        return values[0]
    if i >= len(times) - 1:
        return values[-1]
    t0, t1 = times[i], times[i + 1]
    if t1 == t0:
        return values[i + 1]
    first = (values[i + 1] - values[i]) / (t1 - t0)
    best = None
    for k in (i - 1, i + 2):
        if 0 <= k < len(times) and times[k] not in (t0, t1):
            second = ((values[k] - values[i + 1]) / (times[k] - t1) - first) / (times[k] - t0) \
                if k > i else (first - (values[i] - values[k]) / (t0 - times[k])) / (t1 - times[k])
            if best is None or abs(second) < abs(best):
                best = second
    bend = best * (at - t0) * (at - t1) if best is not None else 0.0
    return values[i] + first * (at - t0) + bend


def difference(a, b, name):
    """a - b, for a phase (in radians) the shorter way round."""
    d = a - b
    parts = vector_parts(name)
    if parts and parts[1] == "p":
        d = (d + math.pi) % (2 * math.pi) - math.pi
    return d


def deviation(mine, mine_scale, theirs_scale, their_values, name):
    """The largest deviation of our vector from ngspice's, relative to ngspice's range, which is taken
    as at least FLAT of the vector's largest magnitude: a node a supply holds has no range to speak of.
    A single point is measured against its value."""
    largest = max(abs(v) for v in their_values)
    span = (max(max(their_values) - min(their_values), FLAT * largest) if len(their_values) > 1
            else max(largest, TINY)) or 1.0
    pointwise = mine_scale is None or (
        len(mine_scale) == len(theirs_scale)
        and all(abs(a - b) <= 1e-9 * (abs(b) + 1e-30) for a, b in zip(mine_scale, theirs_scale)))
    if pointwise:
        if len(mine) != len(their_values):
            raise RuntimeError("%s: %d points against %d" % (name, len(mine), len(their_values)))
        worst = max(abs(difference(a, b, name)) for a, b in zip(mine, their_values))
        return worst / span
    start = max(mine_scale[0], theirs_scale[0])
    stop = min(mine_scale[-1], theirs_scale[-1])
    grid = sorted(t for t in set(mine_scale) | set(theirs_scale) if start <= t <= stop)
    worst = 0.0
    for t in grid:
        worst = max(worst, abs(difference(interpolate(mine_scale, mine, t),
                                          interpolate(theirs_scale, their_values, t), name)))
    return worst / span


def edges(times, values, low, high):
    """The switching edges of a curve: each passage from below `low` to above `high` or back, as
    (its direction, the time it crosses the middle of the two on the way, linear between points)."""
    middle = (low + high) / 2
    found = []
    side = 0
    crossing = None
    for i, v in enumerate(values):
        if i > 0 and (values[i - 1] - middle) * (v - middle) <= 0 and values[i - 1] != v:
            crossing = times[i - 1] + (middle - values[i - 1]) * (times[i] - times[i - 1]) / (v - values[i - 1])
        now = -1 if v < low else 1 if v > high else side
        if side and now != side and crossing is not None:
            found.append((now, crossing))
        side = now
    return found


def edge_shift(mine, mine_scale, theirs_scale, their_values):
    """How far our edges lie from ngspice's, relative to the span of the run: None where the curves
    switch differently, 0 where they do not switch (a vector with no range to speak of has none)."""
    largest = max(abs(v) for v in their_values)
    low, high = min(their_values), max(their_values)
    if high - low <= FLAT * largest:
        return 0.0
    quarter = (high - low) / 4
    ours_edges = edges(mine_scale, mine, low + quarter, high - quarter)
    their_edges = edges(theirs_scale, their_values, low + quarter, high - quarter)
    if [d for d, _ in ours_edges] != [d for d, _ in their_edges]:
        return None
    span = (theirs_scale[-1] - theirs_scale[0]) or 1.0
    return max((abs(a - b) for (_, a), (_, b) in zip(ours_edges, their_edges)), default=0.0) / span


def edge_shifts(mine, raw, optional=False):
    """The largest edge shift over every transient vector we printed; None where some vector's edges
    differ, and no value (the empty string) where no transient was printed."""
    worst = ""
    for (scale, columns, _), name, their_scale, values in meetings(mine, raw, optional):
        if scale != "time":
            continue
        shift = edge_shift(columns[name], columns[scale], their_scale, values)
        if shift is None:
            return None
        worst = max(shift, worst or 0.0)
    return worst


def shift_cell(shift):
    """An edge shift as the tables print it."""
    return "differ" if shift is None else "" if shift == "" else "%.4f %%" % (100 * shift)


# A pole-zero plot's vectors as the runner prints them: "real(pole(1))", "imag(zero(2))".
ROOT_PART = re.compile(r"(real|imag)\(((pole|zero)\(\d+\))\)")


def is_roots(plot):
    """Whether one of our plots is a pole-zero analysis's."""
    return bool(plot[2]) and all(ROOT_PART.fullmatch(name) for name in plot[2])


def roots_of(columns, kind):
    """The complex roots ("pole" or "zero") of one of our pole-zero plots."""
    found = {}
    for name, values in columns.items():
        match = ROOT_PART.fullmatch(name)
        if match and match.group(3) == kind:
            found.setdefault(match.group(2), [0.0, 0.0])[match.group(1) == "imag"] = values[0]
    return [complex(a, b) for a, b in found.values()]


def their_roots(raw, kind):
    """ngspice's roots ("pole" or "zero") from the plot of its pole-zero analysis."""
    for plot in raw:
        found = [v[0] for k, v in plot.items() if isinstance(k, str)
                 and re.fullmatch(r"(v\()?%s\(\d+\)\)?" % kind, k)]
        if found or any(isinstance(k, str) and re.search(r"(pole|zero)\(", k) for k in plot):
            return found
    return None


def roots_deviation(plot, raw):
    """The largest deviation of our poles and zeros from ngspice's, each of ngspice's roots matched
    to the nearest of ours not yet taken, relative to that root's magnitude (a root at 0 against a
    billionth of the largest root of its kind), and its name; where the counts differ (ngspice gives
    up its search after so many trials) the name says so: "zero(2) 19/3" (ours/ngspice's)."""
    worst = (0.0, "")
    notes = []
    for kind in ("pole", "zero"):
        mine = roots_of(plot[1], kind)
        theirs_ = their_roots(raw, kind) or []
        floor = 1e-9 * max((abs(z) for z in theirs_), default=0.0) or TINY
        left = list(mine)
        counts = "" if len(mine) == len(theirs_) else " %d/%d" % (len(mine), len(theirs_))
        for k, z in enumerate(sorted(theirs_, key=abs)):
            if not left:
                break
            near = min(left, key=lambda w: abs(z - w))
            left.remove(near)
            worst = max(worst, (abs(z - near) / max(abs(z), floor), "%s(%d)" % (kind, k + 1)))
        notes.append("%ss%s" % (kind, counts) if counts else "")
    return worst[0], " ".join([worst[1]] + [n for n in notes if n]).strip()


def meetings(mine, raw, optional=False):
    """Each vector we printed with ngspice's run of it, as (our plot, name, their scale, their
    values). Our plots meet ngspice's in their order: each from the plot after the one the plot
    before it met. With `optional` a vector of a plot's own name that ngspice lacks (a sensitivity
    to a parameter only ours has) is passed over rather than failing the comparison. Pole-zero
    plots are compared by their roots (roots_deviation)."""
    first = 0
    for plot in mine:
        if is_roots(plot):
            continue
        scale, _, names = plot
        met = first
        for name in names:
            their_scale, values, place = meet(raw, first, scale, name)
            if values is None and optional and not vector_parts(name):
                continue
            if values is None:
                raise RuntimeError("ngspice has no vector for %s" % name)
            met = max(met, place + 1)
            yield plot, name, their_scale, values
        first = met


def compare(mine, raw, optional=False):
    """The largest deviation over every vector we printed, and its name (see meetings)."""
    return max([(deviation(columns[name], columns[scale] if scale else None, their_scale, values, name), name)
                for (scale, columns, _), name, their_scale, values in meetings(mine, raw, optional)]
               + [roots_deviation(plot, raw) for plot in mine if is_roots(plot)])


# A sensitivity analysis, as a card or a command of a .control block.
SENS = re.compile(r"(?im)^\s*\.?sens\s")


def sensitivity_cell(mine, raw):
    """The sensitivities we printed that ngspice does not give (parameters only ours has)."""
    met = set(name for _, name, _, _ in meetings(mine, raw, True))
    names = sorted(set(re.sub(r"^(real|imag)\((.*)\)$", r"\2", n)
                       for _, _, plotted in mine for n in plotted if n not in met and not vector_parts(n)))
    return "sensitivities ngspice does not give: " + " ".join(names) if names else ""


def as_ours(raw, mine, optional=False):
    """ngspice's run of the vectors we printed, shaped as our plots are."""
    shaped = {id(plot): (plot[0], {}, [n for n in plot[2] if meet(raw, 0, plot[0], n)[1] is not None])
              for plot in mine}
    for plot, name, their_scale, values in meetings(mine, raw, optional):
        scale, columns, _ = shaped[id(plot)]
        columns[name] = values
        if scale:
            columns[scale] = their_scale
    return [shaped[id(plot)] for plot in mine]


def points(plots):
    return sum(len(columns[names[0]]) for _, columns, names in plots if names)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("decks", nargs="*")
    parser.add_argument("--runner", default=os.environ.get("DECKRUN", os.path.join(TOP, "build", "bin", "deckrun")))
    parser.add_argument("--ngspice", default="ngspice")
    parser.add_argument("--repeat", type=int, default=3, help="runs of each program; the fastest counts")
    parser.add_argument("--reference", action="store_true", help="also measure both against a tight-tolerance run")
    args = parser.parse_args()
    decks = args.decks
    if not decks:
        bench = os.path.join(TOP, "engines", "nerith", "bench")
        decks = sorted(os.path.join(bench, d) for d in os.listdir(bench) if d.endswith(".cir"))

    print("%-16s %7s %7s %9s %9s %7s %11s  %-14s %10s%s" % (
        "deck", "points", "ngspice", "ours (s)", "ngspice", "ratio", "deviation", "largest at", "edges",
        " ours/ref  ngspice/ref" if args.reference else ""))
    failed = False
    for deck in decks:
        try:
            mine, mytime, measures, events = ours(args.runner, deck)
            raw, theirtime = ngspice(args.ngspice, deck, mine)
            measured = measure_cell(measures, ngspice_measures(args.ngspice, deck, mine)) if measures else ""
            evented = event_cell(args.ngspice, deck, events) if events else ""
            for _ in range(args.repeat - 1):
                mytime = min(mytime, ours(args.runner, deck)[1])
                theirtime = min(theirtime, ngspice(args.ngspice, deck, mine)[1])
            with open(deck) as f:
                optional = bool(SENS.search(f.read()))
            worst, where = compare(mine, raw, optional)
            shift = shift_cell(edge_shifts(mine, raw, optional))
            accuracy = ""
            if args.reference:
                try:
                    exact = ngspice(args.ngspice, deck, mine, TIGHT)[0]
                    accuracy = " %9.4f%% %9.4f%%" % (100 * compare(mine, exact, optional)[0],
                                                     100 * compare(as_ours(raw, mine, optional), exact, optional)[0])
                except RuntimeError:
                    # Some decks stall ngspice itself at those tolerances.
                    accuracy = "  no reference: ngspice fails at the tight tolerances"
        except (RuntimeError, OSError, KeyError, ValueError) as problem:
            print("%-16s failed: %s" % (os.path.basename(deck), problem), file=sys.stderr)
            failed = True
            continue
        ratio = mytime / theirtime if theirtime > 0 else float("inf")
        their_points = sum(len(p[None]) for p in raw)
        print("%-16s %7d %7d %9.3f %9.3f %7.2f %10.4f%%  %-14s %10s%s" % (
            os.path.basename(deck), points(mine), their_points, mytime, theirtime, ratio,
            100 * worst, where, shift, accuracy))
        if measured:
            print("%-16s %s" % ("", measured))
        if evented:
            print("%-16s %s" % ("", evented))
        unmatched = sensitivity_cell(mine, raw) if optional else ""
        if unmatched:
            print("%-16s %s" % ("", unmatched))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
