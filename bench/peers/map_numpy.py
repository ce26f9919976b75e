#!/usr/bin/env python3
"""What a user writes instead of `kinetra-cli map`: the temperatures of a film mapped with numpy,
binned into one column per pixel (the mean of the steps in it), drawn with matplotlib.

    map_numpy.py FILM FIRST_RECORD VALUE_COUNT ELEMENTS WIDTH HEIGHT OUT.png
"""

import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

HEADER = 16


def main():
    path, first, count, elements, width, height, out = sys.argv[1:8]
    first, count, elements, width, height = map(int, (first, count, elements, width, height))
    records = np.memmap(path, dtype="<f4", mode="r", offset=first).reshape(-1, count)
    temperature = records[:, HEADER:HEADER + 3 * elements:3]
    edges = np.linspace(0, len(temperature), width + 1).astype(int)[:-1]
    sums = np.add.reduceat(temperature, edges, axis=0, dtype=np.float64)
    field = sums / np.diff(np.append(edges, len(temperature)))[:, None]
    figure = plt.figure(figsize=(width / 100, height / 100), dpi=100)
    axes = figure.add_subplot()
    image = axes.imshow(field.T, aspect="auto", origin="upper", cmap="jet")
    figure.colorbar(image)
    figure.savefig(out)


if __name__ == "__main__":
    main()
