#!/usr/bin/env python3
"""kinetra-cli as whole processes on a ten-year hourly film of 200 elements, against the plain
read of the film in 1 MiB blocks (dd), a 200-step film and the numpy scripts a user writes
instead (bench/peers), all measured in the same run, taken in turn, the median of the rounds:

- render of the long film against render of the short one (target: at most 1.2 times with the
  film's checksum remembered, 1.5 times on the first call, with an empty cache); the first call
  also against `openssl dgst -sha256` of the film, the checksum alone at the processor's SHA
  instructions, which bounds that call from below (printed, no target);
- map against the numpy + matplotlib script that draws the same binned field (at most 0.6);
- course and course --json against the numpy script that writes the element's columns as text
  (at most 0.5);
- assess (the summary) and assess --steps --json against the plain-Python loop of the same mould
  index over the element's mapped columns (at most 0.3 and 1 times);
- assess (the summary) against the plain read, with its peak memory;
- stats -o .asc on the ten-year film and on a fifty-year one, each against the plain read of its
  film (at most 1.2 times the ratio that keeping every value of the period in memory measured
  here: 31.5 and 37.3 at a load of 7 on 2 processors) and within STATS_MEMORY_MIB of peak memory
  whatever the film's length.

Prints the figures and exits with 1 when a target is missed.

    build/bin/bench_cli_exports [--rounds N]
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
ELEMENTS = 200  # the films of python_film.py
SHORT_STEPS = 200
COURSE_ELEMENT = ELEMENTS // 2
MAP_SIZE = (1000, 600)
FIFTY_YEARS = 5 * 87_600
STATS_MEMORY_MIB = 100
TARGETS = {
    "render_long_to_short": ("render_long", "render_short", 1.2),
    "render_first_to_short": ("render_first", "render_short", 1.5),
    "map_to_numpy": ("map", "numpy_map", 0.6),
    "course_to_numpy": ("course", "numpy_course", 0.5),
    "course_json_to_numpy": ("course_json", "numpy_course", 0.5),
    "assess_to_python": ("assess", "python_assess", 0.3),
    "assess_steps_json_to_python": ("assess_steps_json", "python_assess", 1.0),
    "stats_to_plain": ("stats", "plain", 1.2 * 31.5),
    "stats_fifty_to_plain": ("stats_fifty", "plain_fifty", 1.2 * 37.3),
}
MEMORY_TARGETS = {"stats": STATS_MEMORY_MIB, "stats_fifty": STATS_MEMORY_MIB}


def run(command, environment):
    """Wall-clock seconds and peak memory (MiB) of one whole process."""
    start = time.perf_counter()
    with open(os.devnull, "wb") as null:
        process = subprocess.Popen(command, stdout=null, env=environment)
        _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    if status != 0:
        raise SystemExit(f"failed ({status}): {' '.join(map(str, command))}")
    return seconds, usage.ru_maxrss / 1024


def write_film(path, steps=None):
    """Writes the film of python_film.py in a process of its own: this one stays small, since a
    child's peak memory counts the parent's at the fork. Returns the film's layout."""
    code = ("import json, sys; sys.path.insert(0, sys.argv[1]); from python_film import *; "
            "print(json.dumps(write_film(sys.argv[2], int(sys.argv[3]) or STEPS)))")
    written = subprocess.run([sys.executable, "-c", code, HERE, path, str(steps or 0)],
                             check=True, capture_output=True, text=True)
    return json.loads(written.stdout)


def fresh_cache(folder):
    """An environment whose cache folder is new: the film's checksum is not remembered."""
    return dict(os.environ, XDG_CACHE_HOME=tempfile.mkdtemp(dir=folder))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--cli", required=True)
    arguments = parser.parse_args()
    cli, python = arguments.cli, sys.executable
    with tempfile.TemporaryDirectory() as folder:
        long_film, short_film = f"{folder}/ten-years.fid", f"{folder}/short.fid"
        fifty_film = f"{folder}/fifty-years.fid"
        layout = write_film(long_film)
        write_film(short_film, SHORT_STEPS)
        write_film(fifty_film, FIFTY_YEARS)
        out = Path(folder)
        kept = dict(os.environ, XDG_CACHE_HOME=f"{folder}/cache")
        render = [cli, "render", "-q", "-o", str(out / "r.png")]
        first, count = str(layout["first_record"]), str(layout["value_count"])
        works = {
            "plain": (["dd", f"if={long_film}", "of=/dev/null", "bs=1M", "status=none"], kept),
            "render_long": (render[:2] + [long_film] + render[2:], kept),
            "render_first": (render[:2] + [long_film] + render[2:], None),
            "render_short": (render[:2] + [short_film] + render[2:], kept),
            "map": ([cli, "map", long_film, "--quantity", "temperature", "-q", "--size",
                     "%dx%d" % MAP_SIZE, "-o", str(out / "m.png")], kept),
            "numpy_map": ([python, HERE / "peers/map_numpy.py", long_film, first, count,
                           str(ELEMENTS), *map(str, MAP_SIZE), out / "n.png"], kept),
            "course": ([cli, "course", long_film, "--element", str(COURSE_ELEMENT), "-q", "-o",
                        str(out / "c.asc")], kept),
            "course_json": ([cli, "course", long_film, "--element", str(COURSE_ELEMENT), "-q",
                             "--json"], kept),
            "numpy_course": ([python, HERE / "peers/course_numpy.py", long_film, first, count,
                              str(COURSE_ELEMENT), out / "n.txt"], kept),
            "assess": ([cli, "assess", long_film, "--element", str(COURSE_ELEMENT), "-q"], kept),
            "assess_steps_json": ([cli, "assess", long_film, "--element", str(COURSE_ELEMENT),
                                   "--steps", "--json", "-q"], kept),
            "python_assess": ([python, HERE / "peers/mould_python.py", long_film, first, count,
                               str(COURSE_ELEMENT)], kept),
            "stats": ([cli, "stats", long_film, "-q", "-o", str(out / "s.asc")], kept),
            "plain_fifty": (["dd", f"if={fifty_film}", "of=/dev/null", "bs=1M", "status=none"],
                            kept),
            "stats_fifty": ([cli, "stats", fifty_film, "-q", "-o", str(out / "s.asc")], kept),
        }
        if shutil.which("openssl"):
            works["checksum_alone"] = (["openssl", "dgst", "-sha256", long_film], kept)
        for command, environment in works.values():  # warm-up
            run(command, environment or fresh_cache(folder))
        times = {name: [] for name in works}
        for _ in range(arguments.rounds):
            for name, (command, environment) in works.items():
                times[name].append(run(command, environment or fresh_cache(folder)))
    median = {name: (statistics.median(t[0] for t in values),
                     statistics.median(t[1] for t in values)) for name, values in times.items()}
    print(f"long film: {layout['value_count']} values x 87600 steps (fifty-year film: "
          f"{FIFTY_YEARS} steps); short film: {SHORT_STEPS} "
          f"steps; {arguments.rounds} rounds, medians; load {os.getloadavg()[0]:.1f} on "
          f"{os.cpu_count()} processors")
    plain = median["plain"][0]
    for name, (wall, memory) in median.items():
        print(f"  {name:18} {wall * 1e3:8.1f} ms  {wall / plain:6.2f} x plain read  "
              f"peak {memory:6.1f} MiB")
    missed = 0
    for name, (work, baseline, target) in TARGETS.items():
        ratio = median[work][0] / median[baseline][0]
        held = ratio <= target
        missed += not held
        print(f"  {name} {ratio:.2f} (target <= {target:.3g}) {'held' if held else 'MISSED'}")
    if "checksum_alone" in median:
        print(f"  render_first_to_checksum_alone "
              f"{median['render_first'][0] / median['checksum_alone'][0]:.2f} (no target)")
    for name, target in MEMORY_TARGETS.items():
        held = median[name][1] <= target
        missed += not held
        print(f"  {name}_peak {median[name][1]:.1f} MiB (target <= {target}) "
              f"{'held' if held else 'MISSED'}")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
