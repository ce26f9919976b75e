"""The example script runs as a user runs it, with this build's module."""

import os
import subprocess
import sys

import pytest

from conftest import SOURCE_DIR


def test_example_plots_the_plaster_and_writes_netcdf(demo, tmp_path):
    pytest.importorskip("matplotlib")
    xr = pytest.importorskip("xarray")
    pytest.importorskip("netCDF4")
    script = SOURCE_DIR / "examples" / "python" / "plaster_mould.py"
    done = subprocess.run([sys.executable, str(script), str(demo / "Demo Wall.fid"), str(tmp_path)],
                          capture_output=True, text=True, env=dict(os.environ))
    assert done.returncode == 0, done.stderr
    picture = (tmp_path / "plaster.png").read_bytes()
    assert picture.startswith(b"\x89PNG") and len(picture) > 10_000
    with xr.open_dataset(tmp_path / "Demo Wall.nc") as dataset:
        assert dataset.temperature.dims == ("time", "depth")
        assert dataset.sizes["time"] > 17_000
