#!/usr/bin/env python3
"""The Python module over a ten-year hourly film of 200 elements, against what a user would do
without it and against the physical limit, measured in the same run:

- f.values("temperature"), the (steps x elements) array, against a plain sequential read of the
  film file in 1 MiB blocks (target: at most 1.5 times) and against the numpy script that maps the
  file and copies the same array out of it (target: at most half);
- f.course(element=...), the course of one element, against the numpy script that copies that
  element's columns out of the mapped file (target: at most half).

Each timing opens the film afresh, as a script does; every side is warmed up once and the median
of the rounds is compared. The targets are on the wall clock; the processor time of the process
(every thread: the module reads ahead on a second one) is printed beside it, since on a shared
machine the wall clock also counts the time other programs had the processor. Prints the figures
and exits with 1 when a target is missed.

    build/bin/bench_python [--rounds N]
    PYTHONPATH=build/python /usr/bin/python3 bench/python_film.py
"""

import argparse
import statistics
import sys
import tempfile
import time
from pathlib import Path

import numpy as np

import kinetra
import kinetra_testing

STEPS = 87_600  # ten years of hours
ELEMENTS = 200
HEADER = 16
COURSE_ELEMENT = ELEMENTS // 2
TARGETS = {
    "values_to_plain": 1.5,
    "values_to_numpy": 0.5,
    "course_to_numpy": 0.5,
}


def write_film(path, steps=STEPS):
    """The ten-year film of bench/period.cpp (or as many hours as `steps`): values that change
    with depth and time."""
    layers = [("Plaster", 1.5, ELEMENTS // 5), ("Brick", 24.0, ELEMENTS * 3 // 5),
              ("Insulation", 10.0, ELEMENTS // 5)]
    width = HEADER + 3 * ELEMENTS + 2 * (len(layers) + 1)
    k = np.arange(steps, dtype=np.float64)[:, None]
    j = np.arange(ELEMENTS, dtype=np.float64)[None, :]
    season = np.sin(k * 6.283185307 / 8760)
    records = np.zeros((steps, width), dtype=np.float32)
    records[:, 0] = k[:, 0]
    records[:, HEADER:HEADER + 3 * ELEMENTS:3] = 10 + 10 * season * (ELEMENTS - j) / ELEMENTS
    records[:, HEADER + 1:HEADER + 3 * ELEMENTS:3] = 20 + k % 24
    records[:, HEADER + 2:HEADER + 3 * ELEMENTS:3] = 70 + 20 * season + j % 7
    return kinetra_testing.write_fid(str(path), layers, 36892.0, records)


def plain_read(path):
    block = bytearray(1 << 20)
    with open(path, "rb", buffering=0) as file:
        while file.readinto(block):
            pass


def mapped(path, layout):
    return np.memmap(path, dtype="<f4", mode="r", offset=layout["first_record"],
                     shape=(STEPS, layout["value_count"]))


def numpy_values(path, layout):
    return np.array(mapped(path, layout)[:, HEADER:HEADER + 3 * ELEMENTS:3])


def numpy_course(path, layout):
    slot = HEADER + 3 * COURSE_ELEMENT
    return np.array(mapped(path, layout)[:, [0, slot, slot + 1, slot + 2]])


def module_values(path):
    with kinetra.open(path) as film:
        return film.values("temperature")


def module_course(path):
    with kinetra.open(path) as film:
        return film.course(element=COURSE_ELEMENT)


def seconds(work, *arguments):
    """Wall-clock and processor seconds of one run."""
    wall, processor = time.perf_counter(), time.process_time()
    work(*arguments)
    return time.perf_counter() - wall, time.process_time() - processor


def median_seconds(rounds, works):
    """The median wall-clock and processor seconds of each work over the rounds, taken in
    turn."""
    for work, arguments in works.values():
        work(*arguments)  # warm-up
    times = {name: [] for name in works}
    for _ in range(rounds):
        for name, (work, arguments) in works.items():
            times[name].append(seconds(work, *arguments))
    return {name: tuple(statistics.median(t[i] for t in values) for i in (0, 1))
            for name, values in times.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=5)
    rounds = parser.parse_args().rounds
    with tempfile.TemporaryDirectory() as folder:
        path = str(Path(folder) / "ten-years.fid")
        layout = write_film(path)
        # The module reads what the numpy script reads.
        if not np.array_equal(module_values(path), numpy_values(path, layout)):
            print("the module's values differ from the mapped file's", file=sys.stderr)
            return 1
        median = median_seconds(rounds, {
            "plain": (plain_read, (path,)),
            "values": (module_values, (path,)),
            "numpy_values": (numpy_values, (path, layout)),
            "course": (module_course, (path,)),
            "numpy_course": (numpy_course, (path, layout)),
        })
    pairs = {"values_to_plain": ("values", "plain"), "values_to_numpy": ("values", "numpy_values"),
             "course_to_numpy": ("course", "numpy_course")}
    print(f"film: {STEPS} steps x {ELEMENTS} elements, {rounds} rounds, medians")
    for name, (wall, processor) in median.items():
        print(f"  {name}_ms {wall * 1e3:.1f} (processor {processor * 1e3:.1f})")
    missed = 0
    for name, (work, baseline) in pairs.items():
        wall = median[work][0] / median[baseline][0]
        processor = median[work][1] / median[baseline][1]
        held = wall <= TARGETS[name]
        missed += not held
        print(f"  {name} {wall:.2f} (target <= {TARGETS[name]}) {'held' if held else 'MISSED'}; "
              f"processor time {processor:.2f}")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
