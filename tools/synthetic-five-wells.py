#!/usr/bin/env python3
"""Writes examples/five-wells.toml and its tables: a synthetic test of five observation wells,
made for the pictures of the composite and distance-drawdown plots. The drawdowns are Theis's
(T 100 000 ft2/d, S 0.2, 540 gpm for two days) at 83, 100, 200, 400 and 600 ft, read at
times a factor 1.25 apart from the first minute on, once above 0.005 ft, each with 2 % noise
from a fixed seed, so that the same files come out every time. tools/synthetic-five-wells.py EXAMPLES_FOLDER"""
import math
import os
import random
import sys


def e1(u):
    """The exponential integral E1(u) = W(u), Theis's well function."""
    if u < 1.0:
        total, term = -0.5772156649015329 - math.log(u), 1.0
        for k in range(1, 60):
            term *= -u / k
            total -= term / k
        return total
    # The continued fraction (Lentz), for u of 1 and more.
    b, c, d = u + 1.0, 1e300, 1.0 / (u + 1.0)
    h = d
    for i in range(1, 200):
        a = -i * i
        b += 2.0
        d = 1.0 / (a * d + b)
        c = b + a / c
        delta = c * d
        h *= delta
        if abs(delta - 1.0) < 1e-15:
            break
    return h * math.exp(-u)


def main(folder):
    random.seed(4)
    foot = 0.3048
    rate = 540 * 3.785411784e-3 / 60  # m3/s
    transmissivity = 1.0e5 * foot * foot / 86400  # m2/s
    storativity = 0.2
    radii = [83, 100, 200, 400, 600]
    os.makedirs(os.path.join(folder, "five-wells"), exist_ok=True)
    toml = ("# A synthetic test of five observation wells (tools/synthetic-five-wells.py): Theis's\n"
            "# drawdowns for T = 100 000 ft2/d and S = 0.2 with 2 % noise, for the composite and\n"
            "# distance-drawdown plots.\n"
            "#   pumpfit --units ft --model theis --plot-kind distance --plot d.png five-wells.toml\n"
            'name = "Five wells (synthetic)"\nrate = "540 gpm"\nthickness = "100 ft"\n')
    for r in radii:
        lines = ["time,drawdown"]
        t = 1.0
        while t <= 2880.0:
            u = (r * foot) ** 2 * storativity / (4.0 * transmissivity * t * 60.0)
            s = rate / (4.0 * math.pi * transmissivity) * e1(u) / foot
            s *= 1.0 + random.gauss(0.0, 0.02)
            if s > 0.005:
                lines.append(f"{t:.4g},{s:.4f}")
            t *= 1.25
        table = f"five-wells/ow-{r}ft.csv"
        with open(os.path.join(folder, table), "w") as out:
            out.write("\n".join(lines) + "\n")
        toml += (f'\n[[well]]\nname = "OW {r} ft"\ntable = "{table}"\nradius = "{r} ft"\n'
                 'time_unit = "min"\nlength_unit = "ft"\n')
    with open(os.path.join(folder, "five-wells.toml"), "w") as out:
        out.write(toml)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "examples")
