"""Pictures drawn from the tables: players, clubs, kits, career paths, stadiums."""
import random

from . import kit
from .stadium import stadium  # noqa: F401  (the stadium cards have a module of their own)
from .svg import doc, lin, rad, shadow_filter, text, fitted, rrect, mix, darken, lighten, ink_on, contrast, fit_size, text_width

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


# The smallest club name a career path may draw, in pixels of its 512 px picture: the classic
# question shows the picture at 620 of the 1080 px wide screen (about 13 px in a 540 px window),
# the tournament's at 380. --check-data names a row whose club name would be drawn smaller.
MIN_CLUB_NAME = 22


def _combo_rows(chain, stacked):
    n = len(chain)
    top, bottom = 16, 496
    gap = 22 if n <= 5 else 14 if n == 6 else 8
    h = min(74, (bottom - top - gap * (n - 1)) / n)
    total = n * h + (n - 1) * gap
    y0 = (S - total) / 2
    # Up to six clubs step left and right down the picture; more take its whole width.
    zigzag = n <= 6
    w = 452 if zigzag else 480
    rows = []
    for k, (club_name, years, _) in enumerate(chain):
        dx = (-14 if k % 2 == 0 else 14) if zigzag and n > 1 else 0
        x = (S - w) / 2 + dx
        y = y0 + k * (h + gap)
        name_x = x + h * 0.9 + 14
        if stacked:
            years_size = min(24, h * 0.3)
            name_w = w - (name_x - x) - 26
            name_size = fit_size(club_name, name_w, min(34, h * 0.42), 800)
        else:
            years_size = min(24, h * 0.48)
            years_w = text_width(years, years_size, 600) + 18 if years else 0
            name_w = w - (name_x - x) - years_w - 22
            name_size = fit_size(club_name, name_w, min(32, h * 0.62), 800)
        rows.append({"x": x, "y": y, "w": w, "h": h, "stacked": stacked, "name_x": name_x,
                     "name_size": name_size, "years_size": years_size, "gap": gap})
    return rows


def combo_rows(chain):
    """Where each club of a career path goes: one column of rows down the picture, each a dict of
    x, y, w, h, stacked, name_x, name_size, years_size and gap. The years stand under the name
    (stacked) or at the row's right end, whichever draws the smallest name of the path larger,
    so that every club name can be read at the size the picture is shown."""
    layouts = [_combo_rows(chain, True)]
    if len(chain) > 5:
        layouts.append(_combo_rows(chain, False))
    return max(layouts, key=lambda rows: min(r["name_size"] for r in rows))


def combo(row):
    chain = row["_chain"]
    n = len(chain)
    rows = combo_rows(chain)
    defs = (rad("cb", [(0, "#1F3A6E"), (1, "#0A1330")], 0.5, 0.3, 0.8) + shadow_filter("sh", 5, 5, 0.5) +
            lin("cg", [(0, "#FFFFFF", 0.28), (0.5, "#FFFFFF", 0.0)]))
    body = ['<rect width="512" height="512" fill="url(#cb)"/>']
    # faint pitch lines
    body.append('<g stroke="#FFFFFF" stroke-opacity="0.06" stroke-width="4" fill="none">'
                '<circle cx="256" cy="256" r="90"/><line x1="0" y1="256" x2="512" y2="256"/></g>')
    for i, (club_name, years, c) in enumerate(chain):
        g = rows[i]
        x, y, w, h = g["x"], g["y"], g["w"], g["h"]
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
        body.append(text(x + h * 0.45, y + h / 2 + r * 0.42, str(i + 1), r * (1.2 if i < 9 else 1.0), fill="#111827",
                         weight=900))
        ns, ys = g["name_size"], g["years_size"]
        if g["stacked"] and years:
            body.append(text(g["name_x"], y + h * 0.5 - 2, club_name, ns, fill=ink, weight=800, anchor="start"))
            body.append(text(g["name_x"], y + h * 0.5 + ys + 2, years, ys, fill=ink, weight=600, anchor="start",
                             extra='fill-opacity="0.9"'))
        else:
            body.append(text(g["name_x"], y + h / 2 + ns * 0.36, club_name, ns, fill=ink, weight=800, anchor="start"))
            if years:
                body.append(text(x + w - 22, y + h / 2 + ys * 0.36, years, ys, fill=ink, weight=600, anchor="end",
                                 extra='fill-opacity="0.9"'))
        # an arrow down to the next club
        if i < n - 1:
            gap = g["gap"]
            nx = rows[i + 1]["x"]
            ax = (x + nx) / 2 + w / 2
            ay = y + h + gap / 2
            aw, ah = (13, 8.5) if gap >= 14 else (10, 6)
            body.append('<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="#FFD54A" stroke="#7A5A00" stroke-width="2"/>'
                        % (ax - aw, ay - ah, ax + aw, ay - ah, ax, ay + ah))
    return doc(S, S, "\n".join(body), defs)
