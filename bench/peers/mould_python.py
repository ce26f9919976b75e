#!/usr/bin/env python3
"""What a user writes instead of `kinetra-cli assess`: one element's temperature and relative
humidity mapped with numpy, then the VTT mould index (sensitive class, decline factor 0.25)
integrated step by step in a plain Python loop; prints M max, the date (hours) it was reached
and the verdict.

    mould_python.py FILM FIRST_RECORD VALUE_COUNT ELEMENT
"""

import math
import sys

import numpy as np

HEADER = 16
K1_BELOW_1, K1_FROM_1 = 0.578, 0.386  # sensitive
A, B, C = 0.3, 6.0, 1.0
RH_MIN = 80.0
DECLINE = 0.25


def critical_humidity(t):
    if t < 0:
        return 100.0
    return max(-0.00267 * t ** 3 + 0.160 * t ** 2 - 3.13 * t + 100.0, RH_MIN)


def main():
    path, first, count, element = sys.argv[1:5]
    first, count, element = int(first), int(count), int(element)
    records = np.memmap(path, dtype="<f4", mode="r", offset=first).reshape(-1, int(count))
    slot = HEADER + 3 * element
    hours = records[:, 0].tolist()
    temperature = records[:, slot].tolist()
    humidity = records[:, slot + 2].tolist()
    m, top, top_hour, dry_hours = 0.0, 0.0, hours[0], 0.0
    for k in range(1, len(hours)):
        dt = hours[k] - hours[k - 1]
        t, rh = temperature[k - 1], humidity[k - 1]
        critical = critical_humidity(t)
        if 0 < t < 50 and rh >= critical:
            dry_hours = 0.0
            x = (critical - rh) / (critical - 100.0)
            m_max = A + B * x - C * x * x
            k2 = max(1 - math.exp(2.3 * (m - m_max)), 0.0)
            k1 = K1_BELOW_1 if m < 1 else K1_FROM_1
            weeks = math.exp(-0.68 * math.log(t) - 13.9 * math.log(rh) + 66.02)
            m += k1 * k2 / (7 * weeks) * dt / 24
        else:
            rate = -0.00133 if dry_hours < 6 else 0.0 if dry_hours < 24 else -0.000667
            m = max(m + DECLINE * rate * dt, 0.0)
            dry_hours += dt
        if m > top:
            top, top_hour = m, hours[k]
    print(f"M max {top:.2f} at hour {top_hour:.0f}: {'passed' if top <= 3 else 'failed'}")


if __name__ == "__main__":
    main()
