"""Deterministic hash noise (value noise, fBm, Worley) used for skin and flesh detail.

Everything is integer-hashed, so results do not depend on Python's hash seed or on the
random module: the same inputs give the same colours on every run and machine.
"""

import functools
import math

_MASK = 0xFFFFFFFF


def _mix(h):
    h &= _MASK
    h ^= h >> 16
    h = (h * 0x7FEB352D) & _MASK
    h ^= h >> 15
    h = (h * 0x846CA68B) & _MASK
    h ^= h >> 16
    return h


# Neighbouring samples share lattice points, so most calls repeat; the cache makes the flesh
# textures several times faster without changing a value.
@functools.lru_cache(maxsize=1 << 18)
def hash3(ix, iy, iz, seed=0):
    """Hash of an integer lattice point to [0, 1)."""
    h = _mix(ix * 0x8DA6B343 ^ _mix(iy * 0xD8163841 ^ _mix(iz * 0xCB1AB31F ^ _mix(seed + 0x9E3779B9))))
    return h / 4294967296.0


def hash2(ix, iy, seed=0):
    return hash3(ix, iy, 0x5F3759DF, seed)


def _fade(t):
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0)


def value3(x, y, z, seed=0):
    """Smooth value noise in [0, 1] at a 3D point (lattice spacing 1)."""
    ix, iy, iz = math.floor(x), math.floor(y), math.floor(z)
    fx, fy, fz = _fade(x - ix), _fade(y - iy), _fade(z - iz)
    acc = 0.0
    for dz in (0, 1):
        wz = fz if dz else 1.0 - fz
        for dy in (0, 1):
            wy = fy if dy else 1.0 - fy
            for dx in (0, 1):
                wx = fx if dx else 1.0 - fx
                acc += wx * wy * wz * hash3(ix + dx, iy + dy, iz + dz, seed)
    return acc


def value2(x, y, seed=0):
    """Smooth value noise in [0, 1] at a 2D point (lattice spacing 1)."""
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = _fade(x - ix), _fade(y - iy)
    a = hash2(ix, iy, seed)
    b = hash2(ix + 1, iy, seed)
    c = hash2(ix, iy + 1, seed)
    d = hash2(ix + 1, iy + 1, seed)
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy


def fbm3(x, y, z, octaves=3, seed=0):
    """Fractal sum of value noise in [0, 1]."""
    total, amp, norm, f = 0.0, 1.0, 0.0, 1.0
    for o in range(octaves):
        total += amp * value3(x * f, y * f, z * f, seed + o * 101)
        norm += amp
        amp *= 0.5
        f *= 2.03
    return total / norm


def fbm2(x, y, octaves=3, seed=0):
    total, amp, norm, f = 0.0, 1.0, 0.0, 1.0
    for o in range(octaves):
        total += amp * value2(x * f, y * f, seed + o * 101)
        norm += amp
        amp *= 0.5
        f *= 2.03
    return total / norm


def worley3(x, y, z, seed=0):
    """Distances (F1, F2) to the two nearest jittered cell points (cell size 1)."""
    ix, iy, iz = math.floor(x), math.floor(y), math.floor(z)
    f1 = f2 = 9.0
    for dz in (-1, 0, 1):
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                cx, cy, cz = ix + dx, iy + dy, iz + dz
                px = cx + hash3(cx, cy, cz, seed)
                py = cy + hash3(cx, cy, cz, seed + 1)
                pz = cz + hash3(cx, cy, cz, seed + 2)
                d = math.sqrt((px - x) ** 2 + (py - y) ** 2 + (pz - z) ** 2)
                if d < f1:
                    f1, f2 = d, f1
                elif d < f2:
                    f2 = d
    return f1, f2


def smoothstep(e0, e1, x):
    if e0 == e1:
        return 1.0 if x >= e1 else 0.0
    t = (x - e0) / (e1 - e0)
    t = 0.0 if t < 0.0 else (1.0 if t > 1.0 else t)
    return t * t * (3.0 - 2.0 * t)
