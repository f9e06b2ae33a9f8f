"""Advance widths of the Inter fonts, read from the OpenType files (cmap + hmtx),
so that texts drawn into pictures can be fitted to their boxes."""
import os
import struct

FONT_DIR = os.environ.get("TOUCHLINE_FONT_DIR", "/usr/share/fonts/opentype/inter")
WEIGHTS = {400: "Regular", 500: "Medium", 600: "SemiBold", 700: "Bold", 800: "ExtraBold", 900: "Black"}
_cache = {}


def _tables(data):
    num = struct.unpack(">H", data[4:6])[0]
    out = {}
    for i in range(num):
        tag, _sum, off, length = struct.unpack(">4sIII", data[12 + 16 * i: 28 + 16 * i])
        out[tag.decode("latin-1")] = (off, length)
    return out


def _load(weight):
    path = os.path.join(FONT_DIR, "Inter-%s.otf" % WEIGHTS[weight])
    with open(path, "rb") as f:
        data = f.read()
    t = _tables(data)
    upem = struct.unpack(">H", data[t["head"][0] + 18: t["head"][0] + 20])[0]
    nhm = struct.unpack(">H", data[t["hhea"][0] + 34: t["hhea"][0] + 36])[0]
    hoff = t["hmtx"][0]
    adv = [struct.unpack(">H", data[hoff + 4 * i: hoff + 4 * i + 2])[0] for i in range(nhm)]
    cmap = {}
    coff = t["cmap"][0]
    n = struct.unpack(">H", data[coff + 2: coff + 4])[0]
    subs = []
    for i in range(n):
        pid, eid, off = struct.unpack(">HHI", data[coff + 4 + 8 * i: coff + 12 + 8 * i])
        subs.append((pid, eid, coff + off))
    for pid, eid, off in subs:
        fmt = struct.unpack(">H", data[off: off + 2])[0]
        if fmt == 12:
            ngroups = struct.unpack(">I", data[off + 12: off + 16])[0]
            for g in range(ngroups):
                s, e, gid = struct.unpack(">III", data[off + 16 + 12 * g: off + 28 + 12 * g])
                for c in range(s, e + 1):
                    cmap[c] = gid + c - s
            break
    else:
        for pid, eid, off in subs:
            fmt = struct.unpack(">H", data[off: off + 2])[0]
            if fmt != 4:
                continue
            segx2 = struct.unpack(">H", data[off + 6: off + 8])[0]
            seg = segx2 // 2
            ends = struct.unpack(">%dH" % seg, data[off + 14: off + 14 + segx2])
            p = off + 16 + segx2
            starts = struct.unpack(">%dH" % seg, data[p: p + segx2])
            deltas = struct.unpack(">%dh" % seg, data[p + segx2: p + 2 * segx2])
            roff_pos = p + 2 * segx2
            roffs = struct.unpack(">%dH" % seg, data[roff_pos: roff_pos + segx2])
            for k in range(seg):
                for c in range(starts[k], ends[k] + 1):
                    if c == 0xFFFF:
                        continue
                    if roffs[k] == 0:
                        gid = (c + deltas[k]) & 0xFFFF
                    else:
                        a = roff_pos + 2 * k + roffs[k] + 2 * (c - starts[k])
                        gid = struct.unpack(">H", data[a: a + 2])[0]
                        if gid:
                            gid = (gid + deltas[k]) & 0xFFFF
                    cmap[c] = gid
            break
    return upem, adv, cmap


def text_width(text, size, weight=700, letter_spacing=0.0):
    """Width in pixels of `text` set in Inter at `size` px."""
    if weight not in _cache:
        _cache[weight] = _load(weight)
    upem, adv, cmap = _cache[weight]
    total = 0
    for ch in text:
        gid = cmap.get(ord(ch), 0)
        total += adv[gid] if gid < len(adv) else adv[-1]
    return total * size / upem + letter_spacing * max(0, len(text) - 1)


def fit_size(text, max_width, size, weight=700, min_size=10, letter_spacing=0.0):
    """Largest font size <= size at which text fits into max_width."""
    w = text_width(text, size, weight, letter_spacing)
    if w <= max_width:
        return size
    return max(min_size, size * max_width / w)


def wrap(text, max_width, size, weight=700, max_lines=2, min_size=10):
    """Splits text into at most max_lines lines and returns (lines, size) so that
    every line fits into max_width."""
    words = text.split()
    best = None
    s = size
    while s >= min_size:
        lines, cur = [], ""
        for w in words:
            trial = (cur + " " + w).strip()
            if cur and text_width(trial, s, weight) > max_width:
                lines.append(cur)
                cur = w
            else:
                cur = trial
        if cur:
            lines.append(cur)
        if len(lines) <= max_lines and all(text_width(l, s, weight) <= max_width for l in lines):
            return lines, s
        best = (lines, s)
        s -= 2
    lines = best[0] if best else [text]
    if len(lines) > max_lines:
        lines = lines[:max_lines - 1] + [" ".join(lines[max_lines - 1:])]
    return lines, fit_size(max(lines, key=lambda l: text_width(l, min_size, weight)), max_width, min_size, weight, 6)
