#!/usr/bin/env python3
"""Writes examples/recovery.toml and its tables: a synthetic Theis test (T 432 m2/d, S 0.001,
500 gpm for 240 min, then 240 min of recovery) observed at 20 m by two loggers: one from the
start of pumping through the stop (pumping.csv, times since pumping began) and one started
when the pump stopped (recovery.csv, times since the stop, residual drawdowns). Times a
factor 1.2 apart from the first minute, each drawdown with 2 % noise from a fixed seed, so
that the same files come out every time. tools/synthetic-recovery.py EXAMPLES_FOLDER"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from importlib import import_module

e1 = import_module("synthetic-five-wells").e1


def main(folder):
    random.seed(22)
    rate = 500 * 3.785411784e-3 / 60  # m3/s
    transmissivity, storage, radius, stop = 5e-3, 1e-3, 20.0, 240 * 60.0

    def drawdown(t):
        u = radius * radius * storage / (4 * transmissivity * t)
        s = rate / (4 * math.pi * transmissivity) * e1(u)
        if t > stop:
            u = radius * radius * storage / (4 * transmissivity * (t - stop))
            s -= rate / (4 * math.pi * transmissivity) * e1(u)
        return s * math.exp(random.gauss(0.0, 0.02))

    times = []
    t = 1.0
    while t <= 240.0:
        times.append(t)
        t *= 1.2
    with open(os.path.join(folder, "recovery", "pumping.csv"), "w") as f:
        f.write("time (min),drawdown (m)\n")
        for t in times:
            f.write(f"{t:.3f},{drawdown(t * 60):.4f}\n")
    with open(os.path.join(folder, "recovery", "recovery.csv"), "w") as f:
        f.write("time since stop (min),residual drawdown (m)\n")
        for t in times:
            f.write(f"{t:.3f},{drawdown(stop + t * 60):.4f}\n")


if __name__ == "__main__":
    main(sys.argv[1])
