#!/usr/bin/env python3
"""The demo wall's old plaster, behind the inside insulation, in a few lines of Python: its
relative humidity and its mould index over the two years of the film, plotted with matplotlib,
and the whole film written to NetCDF through xarray.

    build/bin/kinetra-cli demo build/demo
    PYTHONPATH=build/python /usr/bin/python3 examples/python/plaster_mould.py \
        "build/demo/Demo Wall.fid" build/example

writes build/example/plaster.png and build/example/Demo Wall.nc.
"""

import sys
from pathlib import Path

import matplotlib

matplotlib.use("Agg")  # files only: no display needed

import matplotlib.pyplot as plt  # noqa: E402 - after choosing the backend

import kinetra  # noqa: E402

PLASTER_CM = 27.45  # depth from the outside surface


def main(film_path, out_folder):
    out = Path(out_folder)
    out.mkdir(parents=True, exist_ok=True)
    with kinetra.open(film_path) as film:
        course = film.course(depth=PLASTER_CM)
        mould = film.assess(depth=PLASTER_CM, speed_class="sensitive")
        dataset = film.to_xarray()

    figure, (humidity, index) = plt.subplots(2, 1, sharex=True, figsize=(10, 6))
    humidity.plot(course.index, course["humidity"], color="tab:green", linewidth=0.6)
    humidity.axhline(80, color="grey", linestyle="--", linewidth=0.8)
    humidity.set_ylabel("relative humidity (%)")
    humidity.set_title(f"{course.attrs['layer']} at {course.attrs['depth']:.2f} cm")
    index.plot(mould["dates"], mould["index"], color="tab:red")
    index.axhline(3, color="grey", linestyle="--", linewidth=0.8)
    index.set_ylabel("mould index M")
    verdict = "passed" if mould["passed"] else "failed"
    index.set_title(f"M max {mould['maximum_index']:.2f} on {mould['maximum_date']}: {verdict}; "
                    f"ASHRAE 160: {mould['ashrae160_hours']:.0f} h")
    figure.tight_layout()
    figure.savefig(out / "plaster.png", dpi=100)

    dataset.to_netcdf(out / (Path(film_path).stem + ".nc"))
    print(f"{out / 'plaster.png'}\n{out / (Path(film_path).stem + '.nc')}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} FILM OUT_FOLDER")
    main(sys.argv[1], sys.argv[2])
