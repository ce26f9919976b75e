#!/usr/bin/env python3
"""What a user writes instead of `kinetra-cli course`: one element's temperature, relative
humidity and water content mapped with numpy and written as text, a line per step with its hour.

    course_numpy.py FILM FIRST_RECORD VALUE_COUNT ELEMENT OUT.txt
"""

import sys

import numpy as np

HEADER = 16


def main():
    path, first, count, element, out = sys.argv[1:6]
    first, count, element = int(first), int(count), int(element)
    records = np.memmap(path, dtype="<f4", mode="r", offset=first).reshape(-1, count)
    slot = HEADER + 3 * element
    columns = np.array(records[:, [0, slot, slot + 1, slot + 2]], dtype=np.float64)
    np.savetxt(out, columns, fmt="%.5g", delimiter="\t")


if __name__ == "__main__":
    main()
