"""What the tests share: the command-line tool of the same build, the demo films it writes, and
films written by the project's FID writer."""

import json
import os
import subprocess
from pathlib import Path

import numpy as np
import pytest

import kinetra_testing

SOURCE_DIR = Path(os.environ.get("KINETRA_SOURCE_DIR", Path(__file__).resolve().parents[2]))
CLI = os.environ.get("KINETRA_CLI", str(SOURCE_DIR / "build" / "bin" / "kinetra-cli"))

DEMO_FILMS = ["Demo Wall.fid", "Demo Convergence.fid", "Demo Membrane Roof/Pointte1.dat",
              "Demo Wall.fex", "Demo Export.tmp"]
PLASTER_CM = 27.45  # the demo wall's old plaster, behind the insulation


def run_cli(*arguments):
    """kinetra-cli's standard output; fails the test with its error line when it fails."""
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    done = subprocess.run([CLI, *map(str, arguments)], capture_output=True, text=True,
                          env=environment)
    assert done.returncode == 0, f"kinetra-cli {' '.join(map(str, arguments))}: {done.stderr}"
    return done.stdout


def cli_json(*arguments):
    return json.loads(run_cli(*arguments, "--json"))


def days(value):
    """numpy datetime64 as days since 1899-12-30, the command-line tool's numeric dates."""
    return (np.datetime64(value, "m") - np.datetime64("1899-12-30T00:00", "m")) / np.timedelta64(1, "D")


def cli_days(value):
    """A date of the tool's JSON, a day number or ISO 8601 text, as days since 1899-12-30."""
    return value if isinstance(value, (int, float)) else days(value[:16])


@pytest.fixture(scope="session")
def demo(tmp_path_factory):
    folder = tmp_path_factory.mktemp("demo")
    run_cli("demo", folder)
    return folder


# Three layers of 2, 3 and 1 elements: 16 header values, 3 per element, 2 per interface.
LAYERS = [("Render", 2.0, 2), ("Brick", 24.0, 3), ("Board", 1.0, 1)]
ELEMENTS = 6
WIDTH = 16 + 3 * ELEMENTS + 2 * 4


def writer_records(hours):
    """Records at `hours` whose values tell step k and element j apart."""
    k = np.arange(len(hours), dtype=np.float64)[:, None]
    j = np.arange(ELEMENTS, dtype=np.float64)[None, :]
    records = np.zeros((len(hours), WIDTH), dtype=np.float32)
    records[:, 0] = hours
    records[:, 8:16] = np.arange(8) + k  # climate on both sides
    records[:, 16:16 + 3 * ELEMENTS:3] = -5 + (k % 40) + j / 2  # °C, below and above 0
    records[:, 17:16 + 3 * ELEMENTS:3] = 10 + j + k % 7  # kg/m³
    records[:, 18:16 + 3 * ELEMENTS:3] = 40 + (k * 7 + j * 3) % 60  # %
    return records


@pytest.fixture(scope="session")
def years_film(tmp_path_factory):
    """A film from 1 October 2003 over three years and a half in 6-hour steps: it passes the
    29 February of 2004 that the film calendar leaves out."""
    path = tmp_path_factory.mktemp("years") / "years.fid"
    hours = np.arange(0, 3.5 * 8760, 6, dtype=np.float64)
    start = days("2003-10-01T00:00")
    kinetra_testing.write_fid(str(path), LAYERS, start, writer_records(hours))
    return path
