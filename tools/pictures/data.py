"""Pictures drawn from the tables: players, clubs, kits, career paths, stadiums."""
import random

from . import kit
from .svg import (doc, lin, rad, shadow_filter, text, fitted, wrap, text_width, rrect,
                  mix, darken, lighten, ink_on, contrast, hex_rgb)

S = 512
NAVY = "#0B1533"


def _bg(uid, base):
    deep = mix(base, NAVY, 0.72)
    return (rad("bg%s" % uid, [(0, mix(base, NAVY, 0.45)), (1, darken(deep, 0.35))], 0.5, 0.35, 0.75),
            '<rect width="512" height="512" fill="url(#bg%s)"/>' % uid)


def _pill(x, y, w, h, label, fill, ink, size=26, weight=800):
    return (rrect(x, y, w, h, h / 2, fill, 'stroke="#FFFFFF" stroke-opacity="0.35" stroke-width="2"') +
            fitted(x + w / 2, y + h / 2 + size * 0.36, label, w - 24, size, weight, fill=ink))


# Players ---------------------------------------------------------------

def player(row):
    c = row["_club"]
    p, s = c["primary"], c["secondary"]
    pattern = c["pattern"]
    bdefs, bg = _bg("p", p)
    defs = bdefs + kit.SHADE_DEFS + shadow_filter("sh", 8, 8, 0.5) + \
        rad("head", [(0, "#3A4458"), (0.7, "#1C2231"), (1, "#121722")], 0.42, 0.35, 0.7) + \
        lin("rim", [(0, "#FFFFFF", 0.0), (1, "#FFFFFF", 0.25)], 0, 0, 1, 0)
    body = [bg]
    # Stadium glow behind the figure.
    body.append('<ellipse cx="256" cy="250" rx="230" ry="200" fill="%s" opacity="0.25"/>' % lighten(p, 0.3))
    # Torso: the shirt scaled so that the shoulders fill the lower part.
    sleeves = c["sleeves"]
    fig = ['<g filter="url(#sh)">',
           '<rect x="222" y="236" width="68" height="80" rx="20" fill="url(#head)"/>',
           '<g transform="translate(16,292) scale(1.2,1.2)">%s</g>' % kit.shirt("p", pattern, p, s, sleeves, c["trim"]),
           '<ellipse cx="256" cy="196" rx="72" ry="86" fill="url(#head)"/>',
           '<path d="M186,176 C190,100 322,100 326,176 C316,136 196,136 186,176 Z" fill="#0E121B"/>',
           '<ellipse cx="256" cy="196" rx="72" ry="86" fill="none" stroke="#FFFFFF" stroke-opacity="0.18" stroke-width="3"/>',
           '</g>']
    body += fig
    # Shirt number on the chest.
    ink = ink_on(p, s)
    num = row["number"]
    ns = min(150, 330 / max(1, len(num)) * 1.0)
    if pattern not in ("plain", "sleeves"):
        ink = "#FFFFFF"   # on a patterned shirt: white with a dark outline reads on any colour
    body.append(text(256, 470, num, ns, fill=ink, weight=900,
                     stroke="#0B1020" if ink != "#111827" else "#FFFFFF", stroke_w=14))
    # Texts: club at the top, the season under it. No position: the wrong
    # options come from every position, so it would answer the question.
    body.append(rrect(16, 14, 480, 62, 31, "#000000", 'fill-opacity="0.45"'))
    body.append(fitted(256, 57, c["name"], 440, 36, 800, fill="#FFFFFF"))
    body.append(_pill(346, 90, 150, 44, row["season"], "#FFFFFF", "#111827", 24))
    return doc(S, S, "\n".join(body), defs)


# Clubs -----------------------------------------------------------------

SHIELD = "M256,40 C320,62 390,66 440,56 L440,250 C440,360 360,430 256,476 C152,430 72,360 72,250 L72,56 C122,66 192,62 256,40 Z"


def _emblem(kind, cx, cy, col, dark):
    if kind == 0:   # ball
        pent = []
        import math
        for i in range(5):
            a = -math.pi / 2 + i * 2 * math.pi / 5
            pent.append("%.1f,%.1f" % (cx + 20 * math.cos(a), cy + 20 * math.sin(a)))
        spokes = "".join('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="5"/>' % (
            cx + 20 * math.cos(-math.pi / 2 + i * 2 * math.pi / 5), cy + 20 * math.sin(-math.pi / 2 + i * 2 * math.pi / 5),
            cx + 52 * math.cos(-math.pi / 2 + i * 2 * math.pi / 5), cy + 52 * math.sin(-math.pi / 2 + i * 2 * math.pi / 5), dark)
            for i in range(5))
        return ('<circle cx="%d" cy="%d" r="54" fill="%s" stroke="%s" stroke-width="6"/>' % (cx, cy, col, dark) +
                spokes + '<polygon points="%s" fill="%s"/>' % (" ".join(pent), dark))
    if kind == 1:   # star
        import math
        pts = []
        for i in range(10):
            r = 62 if i % 2 == 0 else 26
            a = -math.pi / 2 + i * math.pi / 5
            pts.append("%.1f,%.1f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
        return '<polygon points="%s" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>' % (" ".join(pts), col, dark)
    if kind == 2:   # crown
        pts = [(-62, 30), (-70, -30), (-38, -4), (-20, -48), (0, -10), (20, -48), (38, -4), (70, -30), (62, 30)]
        return ('<polygon points="%s" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
                % (" ".join("%d,%d" % (cx + x, cy + y) for x, y in pts), col, dark) +
                '<rect x="%d" y="%d" width="124" height="16" rx="4" fill="%s" stroke="%s" stroke-width="4"/>'
                % (cx - 62, cy + 32, col, dark))
    # castle tower
    return ('<path d="M%d,%d v-84 h20 v18 h18 v-18 h24 v18 h18 v-18 h20 v84 Z" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
            % (cx - 50, cy + 44, col, dark) +
            '<path d="M%d,%d v-26 a12,12 0 0 1 24,0 v26 Z" fill="%s"/>' % (cx - 12, cy + 44, dark))


def club(row):
    p, s = row["primary"], row["secondary"]
    uid = int(row["id"])
    rnd = random.Random(uid * 7919)
    bdefs, bg = _bg("c", p)
    field = ['<rect x="0" y="0" width="512" height="512" fill="%s"/>' % p]
    style = uid % 5
    if style == 0:
        for x in range(72, 440, 62):
            field.append('<rect x="%d" y="0" width="31" height="512" fill="%s"/>' % (x + 16, s))
    elif style == 1:
        field.append('<rect x="256" y="0" width="256" height="512" fill="%s"/>' % s)
    elif style == 2:
        field.append('<polygon points="72,120 440,380 440,470 72,210" fill="%s"/>' % s)
    elif style == 3:
        field.append('<rect x="0" y="0" width="512" height="150" fill="%s"/>' % s)
    else:
        field.append('<path d="M72,150 L256,290 L440,150 L440,210 L256,350 L72,210 Z" fill="%s"/>' % s)
    defs = bdefs + shadow_filter("sh", 10, 10, 0.55) + \
        '<clipPath id="shield"><path d="%s"/></clipPath>' % SHIELD + \
        lin("gloss", [(0, "#FFFFFF", 0.35), (0.5, "#FFFFFF", 0.0)]) + \
        lin("gold", [(0, "#FFF1B0"), (0.5, "#E8B33C"), (1, "#A8741A")]) + \
        lin("rib", [(0, lighten("#C8102E" if contrast(s, p) < 1.5 else s, 0.15)), (1, darken("#C8102E" if contrast(s, p) < 1.5 else s, 0.25))])
    ribbon_col = "#C8102E" if contrast(s, p) < 1.5 else s
    body = [bg, '<g filter="url(#sh)">',
            '<path d="%s" fill="url(#gold)" transform="translate(256,258) scale(1.07) translate(-256,-258)"/>' % SHIELD,
            '<g clip-path="url(#shield)">%s<rect width="512" height="512" fill="url(#gloss)"/></g>' % "".join(field),
            '<path d="%s" fill="none" stroke="%s" stroke-width="6"/>' % (SHIELD, darken(p, 0.5)),
            '</g>']
    # Emblem on a disc.
    disc = lighten(p, 0.85) if luminance_dark(p) else darken(p, 0.2)
    body.append('<circle cx="256" cy="170" r="78" fill="%s" stroke="url(#gold)" stroke-width="8"/>' % disc)
    body.append(_emblem(rnd.randrange(4) if uid % 4 == rnd.randrange(4) else uid % 4, 256, 170,
                        "url(#gold)", darken(p, 0.55) if luminance_dark(p) else "#1A1A1A"))
    # A ribbon of stars, as many as the club's founding century asks (one
    # to three): no words, since a nickname names the club or its country.
    ry, rh = 268, 84
    ink = ink_on(ribbon_col)
    body.append('<path d="M20,%d l40,%d l-40,%d h70 v-%d Z" fill="%s"/>' % (ry + 14, rh / 2, rh / 2, rh, darken(ribbon_col, 0.45)))
    body.append('<path d="M492,%d l-40,%d l40,%d h-70 v-%d Z" fill="%s"/>' % (ry + 14, rh / 2, rh / 2, rh, darken(ribbon_col, 0.45)))
    body.append(rrect(46, ry, 420, rh, 10, "url(#rib)", 'stroke="%s" stroke-width="4"' % darken(ribbon_col, 0.5)))
    year = row["year"]
    stars = 1 + (int(year) // 100) % 3 if year.isdigit() else 1
    for i in range(stars):
        body.append(_star(256 + (i - (stars - 1) / 2) * 78, ry + rh / 2, 26, ink))
    # Founding year on a plate.
    body.append(rrect(176, 400, 160, 56, 16, "url(#gold)", 'stroke="#7A5210" stroke-width="4"'))
    body.append(text(256, 441, year, 40, fill="#3B2606", weight=900))
    return doc(S, S, "\n".join(body), defs)


def _star(cx, cy, r, fill):
    import math
    pts = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * 0.45
        a = -math.pi / 2 + i * math.pi / 5
        pts.append("%.1f,%.1f" % (cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return '<polygon points="%s" fill="%s" stroke-linejoin="round"/>' % (" ".join(pts), fill)


def luminance_dark(c):
    from .svg import luminance
    return luminance(c) < 0.18


# Kits ------------------------------------------------------------------

def kit_picture(row):
    p, s = row["primary"], row["secondary"]
    defs = (kit.SHADE_DEFS + shadow_filter("sh", 10, 10, 0.5) +
            rad("kb", [(0, "#5A6E96"), (1, "#27344F")], 0.5, 0.4, 0.75))
    body = ['<rect width="512" height="512" fill="url(#kb)"/>',
            '<ellipse cx="256" cy="480" rx="200" ry="22" fill="#000" opacity="0.3"/>',
            '<g filter="url(#sh)">',
            '<g transform="translate(106,330) scale(0.94)">%s</g>' % kit.shorts("k", row["shorts"], s if row["shorts"] != s else p),
            '<g transform="translate(56,24)">%s</g>' % kit.shirt("k", row["pattern"], p, s, row["sleeves"], row["trim"]),
            '</g>']
    return doc(S, S, "\n".join(body), defs)


# Career paths ----------------------------------------------------------

NEUTRAL = ("#4B5568", "#9AA4B5")


def combo(row):
    chain = row["_chain"]
    n = len(chain)
    # Up to six clubs run down one column; a longer career fills two, the
    # first column top to bottom, then the second.
    cols = 1 if n <= 6 else 2
    per_col = -(-n // cols)
    gap = 22 if cols == 1 else 16
    top, bottom = 20, 492
    h = min(74, (bottom - top - gap * (per_col - 1)) / per_col)
    total = per_col * h + (per_col - 1) * gap
    y0 = (S - total) / 2
    w = 452 if cols == 1 else 234
    defs = (rad("cb", [(0, "#1F3A6E"), (1, "#0A1330")], 0.5, 0.3, 0.8) + shadow_filter("sh", 5, 5, 0.5) +
            lin("cg", [(0, "#FFFFFF", 0.28), (0.5, "#FFFFFF", 0.0)]))
    body = ['<rect width="512" height="512" fill="url(#cb)"/>']
    # faint pitch lines
    body.append('<g stroke="#FFFFFF" stroke-opacity="0.06" stroke-width="4" fill="none">'
                '<circle cx="256" cy="256" r="90"/><line x1="0" y1="256" x2="512" y2="256"/></g>')
    spots = []
    for i in range(n):
        col, k = divmod(i, per_col)
        if cols == 1:
            dx = (-14 if k % 2 == 0 else 14) if n > 1 else 0
            x = (S - w) / 2 + dx
        else:
            x = 14 + col * (w + 16)
        spots.append((x, y0 + k * (h + gap), col, k))
    for i, (club_name, years, c) in enumerate(chain):
        x, y, col, k = spots[i]
        if c:
            fill, band = c["primary"], c["secondary"]
        else:
            fill, band = NEUTRAL
        if contrast(band, fill) < 1.25:
            band = lighten(fill, 0.5) if contrast("#FFFFFF", fill) > 3 else darken(fill, 0.4)
        ink = ink_on(fill)
        body.append('<g filter="url(#sh)">')
        body.append(rrect(x, y, w, h, h / 2, fill, 'stroke="#FFFFFF" stroke-width="3" stroke-opacity="0.85"'))
        body.append('<clipPath id="cc%d"><rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f"/></clipPath>' % (i, x, y, w, h, h / 2))
        body.append('<g clip-path="url(#cc%d)"><rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>'
                    '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="url(#cg)"/></g>'
                    % (i, x, y, h * 0.9, h, band, x, y, w, h))
        body.append('</g>')
        # step number
        r = h * 0.34
        body.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#FFFFFF"/>' % (x + h * 0.45, y + h / 2, r))
        body.append(text(x + h * 0.45, y + h / 2 + r * 0.42, str(i + 1), r * 1.2, fill="#111827", weight=900))
        name_x = x + h * 0.9 + (14 if cols == 1 else 8)
        name_w = w - (name_x - x) - (26 if cols == 1 else 14)
        ns = min(34 if cols == 1 else 26, h * 0.42)
        ys = min(24, h * 0.3)
        if years:
            body.append(fitted(name_x, y + h * 0.5 - 2, club_name, name_w, ns, 800, fill=ink, anchor="start"))
            body.append(text(name_x, y + h * 0.5 + ys + 2, years, ys, fill=ink, weight=600, anchor="start",
                             extra='fill-opacity="0.9"'))
        else:
            body.append(fitted(name_x, y + h / 2 + ns * 0.36, club_name, name_w, ns, 800, fill=ink, anchor="start"))
        # an arrow down to the next club in the same column
        if i < n - 1 and spots[i + 1][2] == col:
            nx = spots[i + 1][0]
            ax = (x + nx) / 2 + w / 2
            ay = y + h + gap / 2
            body.append('<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="#FFD54A" stroke="#7A5A00" stroke-width="2"/>'
                        % (ax - 13, ay - 8, ax + 13, ay - 8, ax, ay + 9))
    return doc(S, S, "\n".join(body), defs)


# Stadiums --------------------------------------------------------------

def group_digits(n):
    s = str(int(n))
    parts = []
    while len(s) > 3:
        parts.insert(0, s[-3:])
        s = s[:-3]
    parts.insert(0, s)
    return "\u202f".join(parts)


def _pin(x, y, col):
    return ('<path d="M%.1f,%.1f c-12,-16 -18,-24 -18,-34 a18,18 0 0 1 36,0 c0,10 -6,18 -18,34 Z" fill="%s"/>'
            '<circle cx="%.1f" cy="%.1f" r="7" fill="#0B1533"/>' % (x, y, col, x, y - 34))


def _people(x, y, col):
    return ('<g fill="%s"><circle cx="%.1f" cy="%.1f" r="8"/><path d="M%.1f,%.1f a14,12 0 0 1 28,0 Z"/>'
            '<circle cx="%.1f" cy="%.1f" r="7" opacity="0.75"/><path d="M%.1f,%.1f a11,10 0 0 1 22,0 Z" opacity="0.75"/></g>'
            % (col, x, y - 18, x - 14, y + 2, x + 16, y - 14, x + 5, y + 2))


def _calendar(x, y, col):
    return ('<g><rect x="%.1f" y="%.1f" width="32" height="30" rx="5" fill="%s"/>'
            '<rect x="%.1f" y="%.1f" width="32" height="9" rx="3" fill="#E04848"/>'
            '<rect x="%.1f" y="%.1f" width="4" height="9" fill="%s"/><rect x="%.1f" y="%.1f" width="4" height="9" fill="%s"/>'
            '<g fill="#0B1533"><rect x="%.1f" y="%.1f" width="6" height="5"/><rect x="%.1f" y="%.1f" width="6" height="5"/>'
            '<rect x="%.1f" y="%.1f" width="6" height="5"/><rect x="%.1f" y="%.1f" width="6" height="5"/></g></g>'
            % (x - 16, y - 26, col, x - 16, y - 26, x - 9, y - 31, col, x + 5, y - 31, col,
               x - 10, y - 12, x + 4, y - 12, x - 10, y - 4, x + 4, y - 4))


def stadium(row):
    uid = int(row["id"])
    rnd = random.Random(uid * 104729 + 7)
    hue_cols = ["#C8102E", "#1E5BD6", "#E8A317", "#5A6B8C", "#7B3FC4", "#D2491E", "#1A9CB0", "#B8B8C8"]
    seat = hue_cols[uid % len(hue_cols)]
    seat2 = darken(seat, 0.35)
    defs = (lin("sky", [(0, "#050B1F"), (0.6, "#12245A"), (1, "#23407E")]) +
            lin("pitch", [(0, "#2E9E48"), (1, "#1F7A35")]) +
            lin("roof", [(0, "#DCE3EE"), (1, "#8C97AA")]) +
            rad("glow", [(0, "#FFFBE0", 0.95), (0.3, "#FFF3B0", 0.45), (1, "#FFF3B0", 0.0)]) +
            lin("beam", [(0, "#FFF6C8", 0.45), (1, "#FFF6C8", 0.0)]) +
            lin("panel", [(0, "#0B1533", 0.0), (0.25, "#0B1533", 0.85), (1, "#0B1533", 0.95)]) +
            '<filter id="bl"><feGaussianBlur stdDeviation="6"/></filter>')
    body = ['<rect width="512" height="512" fill="url(#sky)"/>']
    for _ in range(40):
        body.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#FFFFFF" opacity="%.2f"/>'
                    % (rnd.uniform(0, 512), rnd.uniform(0, 170), rnd.uniform(0.8, 2.0), rnd.uniform(0.3, 0.9)))
    cx, cy = 256, 250
    rx, ry = 236 + rnd.randint(-6, 6), 112 + rnd.randint(-8, 8)
    # floodlights behind
    towers = []
    for tx in (40, 472) if uid % 2 == 0 else (70, 442):
        towers.append('<polygon points="%d,%d %d,%d %d,%d %d,%d" fill="url(#beam)" opacity="0.6"/>'
                      % (tx - 20, 62, tx + 20, 62, cx + (tx - cx) * 0.15 + 90, cy + 40, cx + (tx - cx) * 0.15 - 90, cy + 40))
        towers.append('<rect x="%d" y="60" width="8" height="%d" fill="#3B4660"/>' % (tx - 4, cy - 60))
        towers.append('<rect x="%d" y="44" width="56" height="26" rx="4" fill="#FFF8D8" stroke="#5A6680" stroke-width="3"/>' % (tx - 28))
        towers.append('<circle cx="%d" cy="57" r="60" fill="url(#glow)"/>' % tx)
    body += towers
    # outer wall and stands
    body.append('<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="#2A3348"/>' % (cx, cy + 22, rx, ry + 14))
    body.append('<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="%s"/>' % (cx, cy, rx, ry, seat2))
    tiers = 2 + uid % 2
    for t in range(tiers):
        k = 1 - (t + 1) * 0.09
        body.append('<ellipse cx="%d" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s"/>'
                    % (cx, cy + 4 * (t + 1), rx * k, ry * k, seat if t % 2 == 0 else seat2))
        body.append('<ellipse cx="%d" cy="%.1f" rx="%.1f" ry="%.1f" fill="none" stroke="#0B1020" stroke-opacity="0.35" stroke-width="3"/>'
                    % (cx, cy + 4 * (t + 1), rx * k, ry * k))
    # crowd speckle
    for _ in range(260):
        a = rnd.uniform(0, 6.283)
        import math
        rr = rnd.uniform(0.62, 0.95)
        body.append('<circle cx="%.1f" cy="%.1f" r="1.6" fill="%s" opacity="0.7"/>'
                    % (cx + rx * rr * math.cos(a), cy + 6 + ry * rr * math.sin(a), rnd.choice(["#FFFFFF", "#FFD54A", "#111", seat])))
    # pitch
    pw, ph = rx * 0.52, ry * 0.5
    body.append('<ellipse cx="%d" cy="%.1f" rx="%.1f" ry="%.1f" fill="#1B5E2A"/>' % (cx, cy + 16, rx * 0.6, ry * 0.58))
    body.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="url(#pitch)"/>' % (cx - pw, cy + 16 - ph, 2 * pw, 2 * ph))
    for i in range(8):
        if i % 2 == 0:
            body.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#FFFFFF" opacity="0.06"/>'
                        % (cx - pw + i * pw / 4, cy + 16 - ph, pw / 4, 2 * ph))
    body.append('<g fill="none" stroke="#FFFFFF" stroke-opacity="0.85" stroke-width="2.5">'
                '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f"/>'
                '<line x1="%d" y1="%.1f" x2="%d" y2="%.1f"/><ellipse cx="%d" cy="%.1f" rx="18" ry="12"/>'
                '<rect x="%.1f" y="%.1f" width="26" height="44"/><rect x="%.1f" y="%.1f" width="26" height="44"/></g>'
                % (cx - pw + 8, cy + 16 - ph + 6, 2 * pw - 16, 2 * ph - 12, cx, cy + 16 - ph + 6, cx, cy + 16 + ph - 6,
                   cx, cy + 16, cx - pw + 8, cy - 6, cx + pw - 34, cy - 6))
    # roof rim
    if uid % 3 != 2:
        body.append('<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="none" stroke="url(#roof)" stroke-width="%d"/>'
                    % (cx, cy - 6, rx - 8, ry - 6, 14 + uid % 3 * 6))
    # text panel
    body.append('<rect x="0" y="356" width="512" height="156" fill="url(#panel)"/>')
    # Capacity and opening year; no city, which beside one option of that
    # city would answer the question.
    body.append(_people(60, 452, "#9FD0FF"))
    body.append(text(100, 456, group_digits(row["capacity"]), 44, fill="#FFFFFF", weight=800, anchor="start"))
    body.append(_calendar(330, 452, "#FFFFFF"))
    body.append(text(362, 456, row["opened"], 44, fill="#FFFFFF", weight=800, anchor="start"))
    return doc(S, S, "\n".join(body), defs)
