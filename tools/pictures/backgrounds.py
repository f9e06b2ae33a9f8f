"""Menu backgrounds, 1080 x 1920, dark enough for white text."""
import math
import random

from .svg import doc, lin, rad, blur_filter

W, H = 1080, 1920


def _vignette():
    return (rad("vig", [(0, "#000000", 0.0), (0.7, "#000000", 0.35), (1, "#000000", 0.75)], 0.5, 0.45, 0.75),
            '<rect width="%d" height="%d" fill="url(#vig)"/>' % (W, H))


def _floodlight(x, y, rnd, scale=1.0):
    out = ['<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="8" fill="#2A3450" stroke="#5A6680" stroke-width="4"/>'
           % (x - 90 * scale, y - 40 * scale, 180 * scale, 80 * scale)]
    for i in range(4):
        for j in range(2):
            out.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#FFFBE8"/>'
                       % (x - 66 * scale + i * 44 * scale, y - 18 * scale + j * 36 * scale, 14 * scale))
    out.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="url(#flare)"/>' % (x, y, 260 * scale))
    return "".join(out)


def stadium_night():
    rnd = random.Random(1)
    vd, vig = _vignette()
    defs = (lin("sky", [(0, "#030716"), (0.5, "#0B1A45"), (1, "#16306A")]) + vd +
            rad("flare", [(0, "#FFFBE0", 0.9), (0.2, "#FFF3B0", 0.35), (1, "#FFF3B0", 0.0)]) +
            lin("beam", [(0, "#FFF6C8", 0.28), (1, "#FFF6C8", 0.0)]) +
            lin("pitch", [(0, "#1E7A38"), (1, "#0E4A20")]) + blur_filter("b", 30))
    b = ['<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, H)]
    for _ in range(160):
        b.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#FFFFFF" opacity="%.2f"/>'
                 % (rnd.uniform(0, W), rnd.uniform(0, 900), rnd.uniform(0.8, 2.6), rnd.uniform(0.2, 0.8)))
    for x, y in ((150, 520), (930, 520)):
        b.append('<polygon points="%d,%d %d,%d %d,%d %d,%d" fill="url(#beam)"/>' % (x - 80, y, x + 80, y, 540 + (x - 540) * -0.3 + 300, 1500, 540 + (x - 540) * -0.3 - 300, 1500))
        b.append('<rect x="%d" y="%d" width="16" height="900" fill="#1C2438"/>' % (x - 8, y))
        b.append(_floodlight(x, y, rnd))
    # stands: a bowl from the lower half
    b.append('<ellipse cx="540" cy="1500" rx="900" ry="420" fill="#141B2E"/>')
    for t in range(6):
        b.append('<ellipse cx="540" cy="%d" rx="%d" ry="%d" fill="%s"/>'
                 % (1510 + t * 8, 860 - t * 60, 400 - t * 28, "#1F2A45" if t % 2 == 0 else "#18213A"))
    for _ in range(900):
        a = rnd.uniform(math.pi, 2 * math.pi)
        rr = rnd.uniform(0.55, 0.98)
        b.append('<circle cx="%.1f" cy="%.1f" r="2.4" fill="%s" opacity="0.5"/>'
                 % (540 + 860 * rr * math.cos(a), 1520 + 400 * rr * math.sin(a),
                    rnd.choice(["#FFFFFF", "#FFD54A", "#6FA8FF", "#FF6B6B"])))
    b.append('<ellipse cx="540" cy="1600" rx="480" ry="200" fill="url(#pitch)"/>')
    b.append('<ellipse cx="540" cy="1600" rx="110" ry="46" fill="none" stroke="#FFFFFF" stroke-opacity="0.4" stroke-width="4"/>')
    b.append('<rect y="1700" width="%d" height="220" fill="#070B18"/>' % W)
    b.append(vig)
    b.append('<rect width="%d" height="%d" fill="#050A1C" opacity="0.25"/>' % (W, H))
    return doc(W, H, "\n".join(b), defs)


def pitch_above():
    vd, vig = _vignette()
    defs = lin("g", [(0, "#1E7A38"), (1, "#155E2A")]) + vd
    b = ['<rect width="%d" height="%d" fill="url(#g)"/>' % (W, H)]
    for i in range(12):
        if i % 2 == 0:
            b.append('<rect x="0" y="%d" width="%d" height="160" fill="#FFFFFF" opacity="0.05"/>' % (i * 160, W))
    L = 'fill="none" stroke="#FFFFFF" stroke-opacity="0.55" stroke-width="8"'
    b.append('<rect x="80" y="120" width="920" height="1680" %s/>' % L)
    b.append('<line x1="80" y1="960" x2="1000" y2="960" %s/>' % L)
    b.append('<circle cx="540" cy="960" r="180" %s/><circle cx="540" cy="960" r="10" fill="#FFFFFF" opacity="0.55"/>' % L)
    for y0, d in ((120, 1), (1800, -1)):
        b.append('<rect x="260" y="%d" width="560" height="300" %s/>' % (y0 if d == 1 else y0 - 300, L))
        b.append('<rect x="400" y="%d" width="280" height="110" %s/>' % (y0 if d == 1 else y0 - 110, L))
        b.append('<path d="M400,%d A180,180 0 0 %d 680,%d" %s/>' % (y0 + d * 300, 0 if d == 1 else 1, y0 + d * 300, L))
        b.append('<circle cx="540" cy="%d" r="8" fill="#FFFFFF" opacity="0.55"/>' % (y0 + d * 210))
    b.append('<rect width="%d" height="%d" fill="#04140A" opacity="0.55"/>' % (W, H))
    b.append(vig)
    return doc(W, H, "\n".join(b), defs)


def floodlights():
    rnd = random.Random(3)
    vd, vig = _vignette()
    defs = (lin("sky", [(0, "#02040E"), (1, "#0E1C44")]) + vd +
            rad("flare", [(0, "#FFFBE0", 0.95), (0.25, "#FFF3B0", 0.35), (1, "#FFF3B0", 0.0)]) +
            lin("beam", [(0, "#FFF6C8", 0.22), (1, "#FFF6C8", 0.0)]) +
            rad("haze", [(0, "#5A7AC8", 0.35), (1, "#5A7AC8", 0.0)]))
    b = ['<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, H),
         '<ellipse cx="540" cy="1300" rx="900" ry="600" fill="url(#haze)"/>']
    for (x, y, s) in ((170, 300, 1.2), (910, 300, 1.2), (-20, 760, 0.9), (1100, 760, 0.9)):
        b.append('<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="url(#beam)"/>'
                 % (x - 100 * s, y, x + 100 * s, y, 540 + (540 - x) * 0.2 + 420, 1920, 540 + (540 - x) * 0.2 - 420, 1920))
    for (x, y, s) in ((170, 300, 1.2), (910, 300, 1.2), (-20, 760, 0.9), (1100, 760, 0.9)):
        b.append('<rect x="%.1f" y="%.1f" width="%.1f" height="1700" fill="#141A2C"/>' % (x - 10 * s, y, 20 * s))
        b.append(_floodlight(x, y, rnd, s))
    for _ in range(120):
        b.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#FFFFFF" opacity="%.2f"/>'
                 % (rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(1, 3), rnd.uniform(0.05, 0.25)))
    b.append(vig)
    b.append('<rect width="%d" height="%d" fill="#02040E" opacity="0.3"/>' % (W, H))
    return doc(W, H, "\n".join(b), defs)


def crowd():
    rnd = random.Random(4)
    vd, vig = _vignette()
    defs = (lin("top", [(0, "#3A5CB8"), (0.35, "#24407F"), (1, "#0B1533")]) + vd +
            rad("spot", [(0, "#FFFFFF", 0.9), (1, "#FFFFFF", 0)]))
    b = ['<rect width="%d" height="%d" fill="url(#top)"/>' % (W, H)]
    colours = ["#C8102E", "#1E5BD6", "#F5A623", "#FFFFFF", "#2E9E4F"]
    rows = 22
    for r in range(rows):
        y = 300 + r * 78
        size = 22 + r * 1.6
        shade = 0.55 + 0.4 * r / rows
        for k in range(int(W / (size * 1.7)) + 2):
            x = k * size * 1.7 + (r % 2) * size * 0.85 + rnd.uniform(-6, 6)
            yy = y + rnd.uniform(-8, 8)
            col = "#0B1020"
            b.append('<g opacity="%.2f"><circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>'
                     '<path d="M%.1f,%.1f q%.1f,-%.1f %.1f,0 v%.1f h-%.1f Z" fill="%s"/></g>'
                     % (shade, x, yy, size * 0.5, col, x - size * 0.8, yy + size * 1.3, size * 0.8, size * 1.2,
                        size * 1.6, size * 1.2, size * 1.6, col))
            if rnd.random() < 0.05:
                # a scarf or a raised arm in a colour
                c = rnd.choice(colours)
                b.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="4" fill="%s" opacity="%.2f" transform="rotate(%d %.1f %.1f)"/>'
                         % (x - size, yy - size * 1.6, size * 2, size * 0.35, c, shade * 0.8, rnd.randint(-25, 25), x, yy))
    for _ in range(40):
        x, y = rnd.uniform(0, W), rnd.uniform(300, 1700)
        b.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="url(#spot)"/>' % (x, y, rnd.uniform(6, 18)))
    b.append(vig)
    b.append('<rect width="%d" height="%d" fill="#04081A" opacity="0.3"/>' % (W, H))
    return doc(W, H, "\n".join(b), defs)


def jobs():
    return [("bgs/0", stadium_night(), W, H), ("bgs/1", pitch_above(), W, H),
            ("bgs/2", floodlights(), W, H), ("bgs/3", crowd(), W, H)]
