"""MaxRects bin packing (best short side fit), deterministic for a given input order."""


def _fits(free, w, h):
    return free[2] >= w and free[3] >= h


def _split(free, used):
    """Free rectangles left of free after used is taken out of it (none when they do not overlap)."""
    fx, fy, fw, fh = free
    ux, uy, uw, uh = used
    if ux >= fx + fw or ux + uw <= fx or uy >= fy + fh or uy + uh <= fy:
        return [free]
    out = []
    if uy > fy:
        out.append((fx, fy, fw, uy - fy))
    if uy + uh < fy + fh:
        out.append((fx, uy + uh, fw, fy + fh - uy - uh))
    if ux > fx:
        out.append((fx, fy, ux - fx, fh))
    if ux + uw < fx + fw:
        out.append((ux + uw, fy, fx + fw - ux - uw, fh))
    return out


def _prune(rects):
    keep = []
    for i, a in enumerate(rects):
        contained = False
        for j, b in enumerate(rects):
            if i != j and b[0] <= a[0] and b[1] <= a[1] and a[0] + a[2] <= b[0] + b[2] and a[1] + a[3] <= b[1] + b[3]:
                # Of two equal rectangles keep the first.
                if a != b or j < i:
                    contained = True
                    break
        if not contained:
            keep.append(a)
    return keep


def pack(sizes, width, height):
    """Places rectangles (w, h) in a width x height bin.

    Returns a list of (x, y) in the input order, or None when they do not all fit.
    """
    free = [(0, 0, width, height)]
    placed = [None] * len(sizes)
    for index, (w, h) in enumerate(sizes):
        best = None
        for f in free:
            if _fits(f, w, h):
                short = min(f[2] - w, f[3] - h)
                long_ = max(f[2] - w, f[3] - h)
                score = (short, long_, f[1], f[0])
                if best is None or score < best[0]:
                    best = (score, f[0], f[1])
        if best is None:
            return None
        rect = (best[1], best[2], w, h)
        placed[index] = (rect[0], rect[1])
        new_free = []
        for f in free:
            new_free.extend(_split(f, rect))
        free = _prune(new_free)
    return placed


def pack_smallest(items, max_size):
    """Packs items [(name, w, h)] into the bin with the shortest longer side (then the least area),
    up to max_size x max_size.

    Bigger items go first (then by name), so the result only depends on the items. Returns
    (width, height, {name: (x, y)}) or raises ValueError when they do not fit.
    """
    order = sorted(items, key=lambda it: (-max(it[1], it[2]), -it[1] * it[2], it[0]))
    sizes = [(it[1], it[2]) for it in order]
    widest = max(w for w, _ in sizes)
    best = None
    for width in range(128, max_size + 1, 64):
        if width < widest:
            continue
        spots = pack(sizes, width, max_size)
        if spots is None:
            continue
        used_h = max(y + h for (x, y), (w, h) in zip(spots, sizes))
        used_h = (used_h + 3) // 4 * 4
        score = (max(width, used_h), width * used_h, width)
        if best is None or score < best[0]:
            best = (score, width, used_h, spots)
    if best is None:
        raise ValueError("%d sprites do not fit in %dx%d" % (len(items), max_size, max_size))
    _, width, height, spots = best
    return width, height, {it[0]: spot for it, spot in zip(order, spots)}
