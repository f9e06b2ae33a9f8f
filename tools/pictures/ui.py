"""The UI art: buttons, panels, answer buttons, banners, items, icons, wheel, ladder parts,
timer ring, bars, spinner, rays and confetti. One style: rounded, glossy, bold, with a dark
outline and a 3D lip under every button. The palette and the 9-slice borders are listed in
tools/ART.md."""
import math

from .svg import doc, lin, rad, shadow_filter, text, fitted, rrect, blur_filter, darken, lighten

# The palette: (top, bottom, outline) of each button colour.
# White labels sit on green, blue, red and purple, so their bodies are deep
# enough for 4.5:1 under the gloss; gold is light and takes dark brown labels.
PALETTE = {
    "green": ("#23893F", "#0D5A25", "#083F1A"),
    "blue": ("#2F6FD6", "#1546A8", "#0A2C6E"),
    "red": ("#D2404C", "#A3121F", "#5E0A16"),
    "gold": ("#FFE680", "#F5A623", "#9A5A07"),
    "grey": ("#D5DAE2", "#8E97A6", "#535B69"),
    "purple": ("#8354E0", "#5424B4", "#2E1070"),
}
NAVY = "#0E1E45"
NAVY_DEEP = "#081233"
PANEL_TOP, PANEL_BOTTOM = "#FFFFFF", "#DCE7F7"
WHITE = "#FFFFFF"


def glossy(w, h, r, colour, lip=10, pad=4, uid="b"):
    """A glossy rounded body with an outline and a darker lip under it, filling a w x h box."""
    top, bottom, line = PALETTE[colour] if isinstance(colour, str) else colour
    defs = (lin(uid + "g", [(0, top), (1, bottom)]) +
            lin(uid + "s", [(0, WHITE, 0.55), (1, WHITE, 0.05)]))
    x, y = pad, pad
    bw, bh = w - 2 * pad, h - 2 * pad - lip
    body = [rrect(x, y + lip, bw, bh, r, line),                               # lip
            rrect(x, y, bw, bh, r, line),                                     # outline
            rrect(x + 5, y + 5, bw - 10, bh - 10, r - 5, "url(#%sg)" % uid),  # body
            rrect(x + 14, y + 10, bw - 28, (bh - 10) * 0.42, min(r - 10, (bh - 10) * 0.21), "url(#%ss)" % uid)]
    return defs, "".join(body)


def button(colour, w=480, h=160):
    defs, body = glossy(w, h, 48, colour)
    return doc(w, h, body, defs)


def round_button(colour, size=168):
    top, bottom, line = PALETTE[colour]
    defs = lin("g", [(0, top), (1, bottom)]) + lin("s", [(0, WHITE, 0.6), (1, WHITE, 0.0)])
    c = size / 2
    r = c - 6
    body = ('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (c, c + 5, r - 2, line) +
            '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (c, c - 1, r - 2, line) +
            '<circle cx="%s" cy="%s" r="%s" fill="url(#g)"/>' % (c, c - 1, r - 8) +
            '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="url(#s)"/>' % (c, c - r * 0.42, r * 0.62, r * 0.36))
    return doc(size, size, body, defs)


def answer(kind, w=960, h=150):
    cols = {"neutral": ("#FFFFFF", "#D9E4F5", "#1B3474"),
            "correct": PALETTE["green"], "wrong": PALETTE["red"]}[kind]
    defs, body = glossy(w, h, 44, cols, lip=8)
    return doc(w, h, body, defs)


def panel(w=640, h=640):
    defs = (lin("pg", [(0, PANEL_TOP), (1, PANEL_BOTTOM)]) + lin("rim", [(0, "#4FA8FF"), (1, "#1F5FD0")]))
    body = (rrect(4, 12, w - 8, h - 16, 60, NAVY_DEEP, 'opacity="0.5"') +
            rrect(4, 4, w - 8, h - 16, 60, NAVY) +
            rrect(12, 12, w - 24, h - 32, 52, "url(#rim)") +
            rrect(22, 22, w - 44, h - 52, 42, "url(#pg)"))
    return doc(w, h, body, defs)


def panel_dark(w=320, h=320):
    defs = lin("d", [(0, "#24407F"), (1, "#13275A")])
    body = (rrect(2, 2, w - 4, h - 4, 40, NAVY_DEEP, 'opacity="0.85"') +
            rrect(6, 6, w - 12, h - 12, 36, "url(#d)", 'stroke="#6FA8FF" stroke-opacity="0.45" stroke-width="3"'))
    return doc(w, h, body, defs)


def pill(w=280, h=96):
    body = (rrect(2, 2, w - 4, h - 4, (h - 4) / 2, NAVY_DEEP, 'fill-opacity="0.75" stroke="#FFFFFF" '
                  'stroke-opacity="0.25" stroke-width="3"'))
    return doc(w, h, body)


def header(w=720, h=150):
    defs, body = glossy(w, h, 40, "blue", lip=8, uid="h")
    return doc(w, h, body, defs)


def verdict(colour, w=960, h=220):
    top, bottom, line = PALETTE[colour]
    defs = lin("v", [(0, top), (1, bottom)]) + lin("s", [(0, WHITE, 0.5), (1, WHITE, 0.0)])
    tail = darken(bottom, 0.3)
    body = ('<path d="M4,60 L150,60 L150,196 L4,196 L54,128 Z" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>' % (tail, line) +
            '<path d="M%d,60 L%d,60 L%d,196 L%d,196 L%d,128 Z" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>'
            % (w - 4, w - 150, w - 150, w - 4, w - 54, tail, line) +
            '<path d="M110,196 L150,176 L150,196 Z" fill="%s"/>' % darken(bottom, 0.55) +
            '<path d="M%d,196 L%d,176 L%d,196 Z" fill="%s"/>' % (w - 110, w - 150, w - 150, darken(bottom, 0.55)) +
            rrect(100, 14, w - 200, 162, 30, line) +
            rrect(108, 20, w - 216, 148, 24, "url(#v)") +
            rrect(124, 26, w - 248, 60, 20, "url(#s)"))
    return doc(w, h, body, defs)


# Items ----------------------------------------------------------------------

def heart(size=128):
    defs = lin("h", [(0, "#FF7A8A"), (1, "#D8163A")])
    d = "M64,112 C20,80 6,58 6,38 C6,18 22,6 38,6 C50,6 58,12 64,22 C70,12 78,6 90,6 C106,6 122,18 122,38 C122,58 108,80 64,112 Z"
    body = ('<g transform="scale(%s)">' % (size / 128.0) +
            '<path d="%s" fill="#7A0A1E" transform="translate(0,6)"/>' % d +
            '<path d="%s" fill="url(#h)" stroke="#7A0A1E" stroke-width="6" stroke-linejoin="round"/>' % d +
            '<ellipse cx="38" cy="34" rx="16" ry="10" fill="#FFFFFF" opacity="0.7" transform="rotate(-30 38 34)"/></g>')
    return doc(size, size, body, defs)


def coin(size=128):
    defs = (rad("c", [(0, "#FFF3A8"), (0.6, "#F8C23A"), (1, "#D08A10")], 0.4, 0.35, 0.7) +
            lin("e", [(0, "#C07A0A"), (1, "#7A4A05")]))
    body = ('<g transform="scale(%s)">' % (size / 128.0) +
            '<circle cx="64" cy="68" r="58" fill="url(#e)"/>'
            '<circle cx="64" cy="62" r="58" fill="#8A5206"/>'
            '<circle cx="64" cy="62" r="52" fill="url(#c)"/>'
            '<circle cx="64" cy="62" r="40" fill="none" stroke="#C98A14" stroke-width="5"/>'
            '<path d="M64,34 l8,17 l19,2 l-14,13 l4,19 l-17,-10 l-17,10 l4,-19 l-14,-13 l19,-2 Z" fill="#E5A320" stroke="#A8680A" stroke-width="3" stroke-linejoin="round"/>'
            '<ellipse cx="44" cy="36" rx="14" ry="8" fill="#FFFFFF" opacity="0.65" transform="rotate(-30 44 36)"/></g>')
    return doc(size, size, body, defs)


def lamp(size=128, glow=True):
    defs = (rad("l", [(0, "#FFFBE0"), (0.5, "#FFE35A"), (1, "#F0A81A")], 0.4, 0.35, 0.7) +
            rad("gl", [(0, "#FFF3A0", 0.8), (1, "#FFF3A0", 0.0)]) + lin("base", [(0, "#C9D1DB"), (1, "#6F7A88")]))
    body = ['<g transform="scale(%s)">' % (size / 128.0)]
    if glow:
        body.append('<circle cx="64" cy="52" r="62" fill="url(#gl)"/>')
    body.append('<path d="M64,10 C36,10 22,32 22,50 C22,66 32,74 40,84 C44,90 44,94 44,98 L84,98 C84,94 84,90 88,84 '
                'C96,74 106,66 106,50 C106,32 92,10 64,10 Z" fill="url(#l)" stroke="#8A5A06" stroke-width="5"/>')
    body.append('<path d="M50,70 L58,58 L64,70 L70,58 L78,70" fill="none" stroke="#D08A10" stroke-width="4" stroke-linejoin="round"/>')
    body.append('<rect x="42" y="98" width="44" height="20" rx="6" fill="url(#base)" stroke="#3A424D" stroke-width="4"/>')
    body.append('<rect x="50" y="116" width="28" height="8" rx="4" fill="#3A424D"/>')
    body.append('<ellipse cx="46" cy="36" rx="10" ry="7" fill="#FFFFFF" opacity="0.8" transform="rotate(-35 46 36)"/></g>')
    return doc(size, size, "".join(body), defs)


def star_path(cx, cy, r, inner=0.48):
    pts = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * inner
        a = -math.pi / 2 + i * math.pi / 5
        pts.append("%.1f,%.1f" % (cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return " ".join(pts)


def star(full, size=128):
    if full:
        defs = lin("s", [(0, "#FFF07A"), (1, "#F5A623")])
        fill, line = "url(#s)", "#9A5A07"
    else:
        defs = lin("s", [(0, "#6A7A99"), (1, "#3A4766")])
        fill, line = "url(#s)", "#1E2840"
    body = ('<g transform="scale(%s)">' % (size / 128.0) +
            '<polygon points="%s" fill="%s" transform="translate(0,5)"/>' % (star_path(64, 66, 58), line) +
            '<polygon points="%s" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>' % (star_path(64, 66, 58), fill, line) +
            ('<polygon points="%s" fill="#FFFFFF" opacity="0.45"/>' % star_path(56, 52, 14) if full else "") + '</g>')
    return doc(size, size, body, defs)


def football(size=128):
    defs = rad("b", [(0, "#FFFFFF"), (0.75, "#E4E9F0"), (1, "#9AA4B5")], 0.38, 0.32, 0.75)
    c, r = 64, 56
    parts = ['<g transform="scale(%s)">' % (size / 128.0),
             '<circle cx="64" cy="64" r="58" fill="#1A2233"/>',
             '<circle cx="64" cy="64" r="%d" fill="url(#b)"/>' % r,
             '<clipPath id="bc"><circle cx="64" cy="64" r="%d"/></clipPath><g clip-path="url(#bc)">' % r]

    def pent(px, py, pr, rot):
        return '<polygon points="%s" fill="#1A2233"/>' % " ".join(
            "%.1f,%.1f" % (px + pr * math.cos(rot + k * 2 * math.pi / 5), py + pr * math.sin(rot + k * 2 * math.pi / 5)) for k in range(5))
    parts.append(pent(c, c, 17, -math.pi / 2))
    for k in range(5):
        a = -math.pi / 2 + math.pi / 5 + k * 2 * math.pi / 5
        px, py = c + 48 * math.cos(a), c + 48 * math.sin(a)
        parts.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="#1A2233" stroke-width="4"/>'
                     % (c + 16 * math.cos(a), c + 16 * math.sin(a), px, py))
        parts.append(pent(px, py, 15, a + math.pi))
    parts.append('</g><ellipse cx="44" cy="38" rx="14" ry="8" fill="#FFFFFF" opacity="0.8" transform="rotate(-30 44 38)"/></g>')
    return doc(size, size, "".join(parts), defs)


def app_icon(size=512):
    """The game's icon: the logo's ball on a rounded square of pitch green with
    a white touchline, readable from 16 pixels up."""
    defs = (lin("pitch", [(0, "#3DDC6A"), (1, "#128A3A")]) +
            lin("gloss", [(0, WHITE, 0.35), (1, WHITE, 0.0)]))
    k = size / 512.0
    ball = football(300).split("\n", 2)[2].rsplit("\n", 2)[0]  # the ball's body, without its own <svg>
    ball_defs = rad("b", [(0, "#FFFFFF"), (0.75, "#E4E9F0"), (1, "#9AA4B5")], 0.38, 0.32, 0.75)
    body = ('<g transform="scale(%s)">' % k +
            rrect(16, 16, 480, 480, 108, "url(#pitch)", 'stroke="#0D6B2B" stroke-width="16"') +
            '<rect x="16" y="330" width="480" height="22" fill="#FFFFFF" opacity="0.9"/>' +
            rrect(36, 30, 440, 200, 90, "url(#gloss)", "") +
            '<g transform="translate(106,86)">%s</g>' % ball +
            '</g>')
    return doc(size, size, body, defs + ball_defs)


def chest(opened, size=320):
    defs = (lin("w", [(0, "#C9743A"), (1, "#7A3E16")]) + lin("wl", [(0, "#E08C4A"), (1, "#A0521E")]) +
            lin("m", [(0, "#FFF0A0"), (1, "#D99A16")]) + rad("gl", [(0, "#FFF6B0", 0.95), (1, "#FFF6B0", 0.0)]))
    line = "#3A1A06"
    b = ['<g transform="scale(%s)">' % (size / 320.0)]
    # box
    b.append(rrect(40, 150, 240, 140, 18, "url(#w)", 'stroke="%s" stroke-width="8"' % line))
    b.append('<rect x="40" y="196" width="240" height="18" fill="url(#m)" stroke="%s" stroke-width="5"/>' % line)
    for x in (76, 228):
        b.append('<rect x="%d" y="150" width="18" height="140" fill="url(#m)" stroke="%s" stroke-width="5"/>' % (x, line))
    if opened:
        b.append('<circle cx="160" cy="130" r="130" fill="url(#gl)"/>')
        b.append('<path d="M52,150 L268,150 L250,120 L70,120 Z" fill="#2A1204"/>')
        for (x, y) in [(110, 124), (150, 112), (190, 122), (130, 138), (176, 138)]:
            b.append('<circle cx="%d" cy="%d" r="20" fill="url(#m)" stroke="#9A5A07" stroke-width="4"/>' % (x, y))
        # lid tipped back
        b.append('<path d="M56,124 L264,124 L250,40 C230,20 90,20 70,40 Z" fill="url(#wl)" stroke="%s" stroke-width="8" stroke-linejoin="round"/>' % line)
        b.append('<path d="M70,40 C90,20 230,20 250,40 L246,58 C226,40 94,40 74,58 Z" fill="url(#m)" stroke="%s" stroke-width="4"/>' % line)
        for (x, y, r) in [(40, 60, 12), (284, 80, 10), (160, 18, 12)]:
            b.append('<polygon points="%s" fill="#FFFFFF"/>' % star_path(x, y, r, 0.35))
    else:
        b.append('<path d="M40,160 L40,110 C40,60 280,60 280,110 L280,160 Z" fill="url(#wl)" stroke="%s" stroke-width="8" stroke-linejoin="round"/>' % line)
        for x in (76, 228):
            b.append('<path d="M%d,160 L%d,84 L%d,80 L%d,160 Z" fill="url(#m)" stroke="%s" stroke-width="5"/>' % (x, x, x + 18, x + 18, line))
        b.append(rrect(136, 136, 48, 60, 10, "url(#m)", 'stroke="%s" stroke-width="6"' % line))
        b.append('<circle cx="160" cy="160" r="8" fill="%s"/><rect x="156" y="160" width="8" height="20" fill="%s"/>' % (line, line))
    b.append('</g>')
    return doc(size, size, "".join(b), defs)


# Timer ring, bars -------------------------------------------------------------

def ring_bg(size=256):
    c = size / 2
    defs = rad("r", [(0, "#24407F"), (1, "#0E1E45")])
    body = ('<circle cx="%s" cy="%s" r="%s" fill="url(#r)" stroke="%s" stroke-width="6"/>' % (c, c, c - 4, NAVY_DEEP) +
            '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="#000000" stroke-opacity="0.35" stroke-width="26"/>' % (c, c, c - 26))
    return doc(size, size, body, defs)


def ring_fill(size=256):
    c = size / 2
    defs = lin("f", [(0, "#FFFFFF"), (1, "#DDE6F2")])
    body = '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="url(#f)" stroke-width="24"/>' % (c, c, c - 26)
    return doc(size, size, body, defs)


def bar_bg(w=400, h=64):
    body = (rrect(2, 2, w - 4, h - 4, (h - 4) / 2, NAVY_DEEP, 'stroke="#FFFFFF" stroke-opacity="0.3" stroke-width="3"') +
            rrect(10, 10, w - 20, h - 20, (h - 20) / 2, "#000000", 'fill-opacity="0.35"'))
    return doc(w, h, body)


def bar_fill(colour, w=400, h=64):
    if colour == "white":
        top, bottom, line = "#FFFFFF", "#D8DEE8", "#8E97A6"
    elif colour == "light":
        top, bottom, line = "#D8FFD0", "#9BE89A", "#4DAA55"
    else:
        top, bottom, line = PALETTE[colour]
    defs = lin("f", [(0, top), (1, bottom)]) + lin("s", [(0, WHITE, 0.6), (1, WHITE, 0.0)])
    body = (rrect(10, 10, w - 20, h - 20, (h - 20) / 2, line) +
            rrect(13, 13, w - 26, h - 26, (h - 26) / 2, "url(#f)") +
            rrect(22, 15, w - 44, (h - 26) * 0.4, (h - 26) * 0.2, "url(#s)"))
    return doc(w, h, body, defs)


# The roulette ----------------------------------------------------------------
# The needle's pivot is the dial's centre; angles are measured from straight up, clockwise
# on screen. The needle swinging left of up wins 40, from up to 33.7 degrees right 100, and
# further right 60.

WHEEL_W, WHEEL_H, PIVOT = 800, 460, (400, 420)
SECTORS = [(-90.0, 0.0, "+40", "blue"), (0.0, 33.7, "+100", "gold"), (33.7, 90.0, "+60", "green")]


def _sector_path(a0, a1, r0, r1):
    cx, cy = PIVOT

    def pt(a, r):
        t = math.radians(a)
        return cx + r * math.sin(t), cy - r * math.cos(t)
    x0, y0 = pt(a0, r1)
    x1, y1 = pt(a1, r1)
    x2, y2 = pt(a1, r0)
    x3, y3 = pt(a0, r0)
    large = 1 if a1 - a0 > 180 else 0
    return ("M%.1f,%.1f A%d,%d 0 %d 1 %.1f,%.1f L%.1f,%.1f A%d,%d 0 %d 0 %.1f,%.1f Z"
            % (x0, y0, r1, r1, large, x1, y1, x2, y2, r0, r0, large, x3, y3))


def wheel():
    cx, cy = PIVOT
    defs = lin("rim", [(0, "#FFE680"), (1, "#B8720A")])
    for _a0, _a1, _l, col in SECTORS:
        top, bottom, _line = PALETTE[col]
        defs += rad("s" + col, [(0, lighten(top, 0.2)), (1, bottom)], 0.5, 0.9, 0.9)
    body = ['<path d="%s" fill="%s"/>' % (_sector_path(-96, 96, 0, 396), NAVY_DEEP),
            '<path d="%s" fill="url(#rim)"/>' % _sector_path(-94, 94, 0, 390)]
    for a0, a1, label, col in SECTORS:
        body.append('<path d="%s" fill="url(#s%s)" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
                    % (_sector_path(a0, a1, 70, 360), col, NAVY))
        mid = math.radians((a0 + a1) / 2)
        r = 250 if label != "+100" else 272
        tx, ty = cx + r * math.sin(mid), cy - r * math.cos(mid)
        size = 64 if label != "+100" else 42
        body.append('<g transform="rotate(%.1f %.1f %.1f)">%s</g>' % (
            (a0 + a1) / 2, tx, ty, text(tx, ty + size * 0.36, label, size, fill=WHITE, weight=900, stroke=NAVY, stroke_w=10)))
    # bulbs around the rim
    for k in range(15):
        a = math.radians(-90 + k * 180 / 14)
        bx, by = cx + 376 * math.sin(a), cy - 376 * math.cos(a)
        body.append('<circle cx="%.1f" cy="%.1f" r="9" fill="#FFFBE0" stroke="#9A5A07" stroke-width="3"/>' % (bx, by))
    body.append('<circle cx="%d" cy="%d" r="38" fill="%s"/>' % (cx, cy, NAVY))
    return doc(WHEEL_W, WHEEL_H, "".join(body), defs)


def wheel_glow(index):
    a0, a1, _label, _col = SECTORS[index]
    defs = blur_filter("g", 10)
    body = ('<path d="%s" fill="#FFFFFF" fill-opacity="0.45" stroke="#FFF6B0" stroke-width="16" filter="url(#g)"/>'
            % _sector_path(a0, a1, 70, 360) +
            '<path d="%s" fill="none" stroke="#FFFFFF" stroke-width="6"/>' % _sector_path(a0, a1, 70, 360))
    return doc(WHEEL_W, WHEEL_H, body, defs)


def needle():
    # 80 x 360, pivot at (40, 320)
    defs = lin("n", [(0, "#FF8A80"), (1, "#C8102E")], 0, 0, 1, 0) + lin("h", [(0, "#FFE680"), (1, "#B8720A")])
    body = ('<path d="M40,8 L60,320 L20,320 Z" fill="#7A0F1E" transform="translate(0,4)"/>'
            '<path d="M40,8 L58,320 L22,320 Z" fill="url(#n)" stroke="#7A0F1E" stroke-width="4" stroke-linejoin="round"/>'
            '<circle cx="40" cy="320" r="34" fill="url(#h)" stroke="#7A4A05" stroke-width="5"/>'
            '<circle cx="40" cy="320" r="12" fill="#7A4A05"/><circle cx="34" cy="312" r="6" fill="#FFFFFF" opacity="0.7"/>')
    return doc(80, 360, body, defs)


# The Top League ladder (white parts are tinted white or green by the game) ----------

def ladder_circle(size=140):
    c = size / 2
    body = ('<circle cx="%s" cy="%s" r="%s" fill="#FFFFFF"/>' % (c, c, c - 4) +
            '<circle cx="%s" cy="%s" r="%s" fill="#000000" fill-opacity="0.18"/>' % (c, c, c - 20) +
            '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="#000000" stroke-opacity="0.15" stroke-width="4"/>' % (c, c, c - 6))
    return doc(size, size, body)


def ladder_fill(size=140):
    c = size / 2
    defs = lin("g", [(0, PALETTE["green"][0]), (1, PALETTE["green"][1])])
    body = ('<circle cx="%s" cy="%s" r="%s" fill="url(#g)" stroke="%s" stroke-width="5"/>' % (c, c, c - 22, PALETTE["green"][2]) +
            '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#FFFFFF" opacity="0.35"/>' % (c, c - 18, c - 40, 14))
    return doc(size, size, body, defs)


def ladder_mark(size=96):
    body = ('<path d="M18,50 L40,72 L80,26" fill="none" stroke="%s" stroke-width="22" stroke-linecap="round" stroke-linejoin="round"/>' % NAVY +
            '<path d="M18,50 L40,72 L80,26" fill="none" stroke="#FFFFFF" stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>')
    return doc(size, size, body)


def answer_mark(right, size=96):
    """A judged answer's mark beside its colour: a tick on green, a cross on red."""
    col = PALETTE["green" if right else "red"]
    c = size / 2
    glyph = ("M25,50 L41,66 L71,32" if right else "M31,31 L65,65 M65,31 L31,65")
    body = ('<circle cx="%s" cy="%s" r="%s" fill="#FFFFFF"/>' % (c, c, c - 2) +
            '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (c, c, c - 9, col[1]) +
            '<path d="%s" fill="none" stroke="%s" stroke-width="20" stroke-linecap="round" stroke-linejoin="round"/>'
            % (glyph, col[2]) +
            '<path d="%s" fill="none" stroke="#FFFFFF" stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>'
            % glyph)
    return doc(size, size, body)


def ladder_connector(w=36, h=160):
    body = rrect(4, 0, w - 8, h, (w - 8) / 2, "#FFFFFF")
    return doc(w, h, body)


def ladder_final(size=220):
    c = size / 2
    body = ('<circle cx="%s" cy="%s" r="%s" fill="#FFFFFF"/>' % (c, c, c - 4) +
            '<circle cx="%s" cy="%s" r="%s" fill="#000000" fill-opacity="0.2"/>' % (c, c, c - 24))
    return doc(size, size, body)


def ladder_prize(size=160):
    """The prize in the final circle: a gift box."""
    defs = lin("b", [(0, "#FF7A8A"), (1, "#C8102E")]) + lin("r", [(0, "#FFE680"), (1, "#F5A623")])
    s = size / 160.0
    body = ('<g transform="scale(%s)">' % s +
            rrect(26, 66, 108, 80, 10, "url(#b)", 'stroke="#6A0A18" stroke-width="6"') +
            rrect(18, 46, 124, 30, 8, "url(#b)", 'stroke="#6A0A18" stroke-width="6"') +
            '<rect x="70" y="46" width="20" height="100" fill="url(#r)" stroke="#9A5A07" stroke-width="4"/>'
            '<path d="M80,46 C60,10 30,24 48,44 Z M80,46 C100,10 130,24 112,44 Z" fill="url(#r)" stroke="#9A5A07" stroke-width="5" stroke-linejoin="round"/>'
            '</g>')
    return doc(size, size, body, defs)


# Icons (white glyphs with a dark outline; they sit on round buttons) -----------------

def _icon(glyph, size=128):
    """glyph: SVG drawn in a 128 box with fill/stroke 'currentColor' markers replaced."""
    outline = glyph.replace("$F", NAVY).replace("$W", "14")
    face = glyph.replace("$F", "#FFFFFF").replace("$W", "0")
    body = ('<g transform="scale(%s)"><g transform="translate(0,4)" opacity="0.55">%s</g>'
            '<g stroke="%s" stroke-width="12" stroke-linejoin="round" stroke-linecap="round">%s</g>%s</g>'
            % (size / 128.0, outline, NAVY, outline, face))
    return doc(size, size, body)


def _gear():
    pts = []
    for i in range(16):
        r = 50 if i % 2 == 0 else 38
        a0 = i * math.pi / 8 - math.pi / 16
        a1 = a0 + math.pi / 8
        pts.append("%.1f,%.1f %.1f,%.1f" % (64 + r * math.cos(a0 + 0.05), 64 + r * math.sin(a0 + 0.05),
                                             64 + r * math.cos(a1 - 0.05), 64 + r * math.sin(a1 - 0.05)))
    return ('<path d="M%s Z M64,46 a18,18 0 1 0 0.1,0 Z" fill="$F" fill-rule="evenodd"/>' % " L".join(pts))


ICONS = {
    "settings": _gear(),
    "back": '<path d="M76,18 L30,64 L76,110 L90,96 L58,64 L90,32 Z" fill="$F"/>',
    "pause": '<rect x="30" y="18" width="24" height="92" rx="8" fill="$F"/><rect x="74" y="18" width="24" height="92" rx="8" fill="$F"/>',
    "close": '<path d="M30,18 L64,52 L98,18 L110,30 L76,64 L110,98 L98,110 L64,76 L30,110 L18,98 L52,64 L18,30 Z" fill="$F"/>',
    "sound_on": ('<path d="M14,48 L38,48 L66,22 L66,106 L38,80 L14,80 Z" fill="$F"/>'
                 '<path d="M80,44 C90,54 90,74 80,84" fill="none" stroke="$F" stroke-width="10" stroke-linecap="round"/>'
                 '<path d="M92,30 C112,48 112,80 92,98" fill="none" stroke="$F" stroke-width="10" stroke-linecap="round"/>'),
    "sound_off": ('<path d="M14,48 L38,48 L66,22 L66,106 L38,80 L14,80 Z" fill="$F"/>'
                  '<path d="M80,46 L112,82 M112,46 L80,82" fill="none" stroke="$F" stroke-width="12" stroke-linecap="round"/>'),
    "vibration_on": ('<rect x="40" y="14" width="48" height="100" rx="10" fill="$F"/>'
                     '<path d="M24,40 L14,52 L24,64 L14,76 L24,88 M104,40 L114,52 L104,64 L114,76 L104,88" fill="none" stroke="$F" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>'),
    "vibration_off": ('<rect x="40" y="14" width="48" height="100" rx="10" fill="$F"/>'
                      '<path d="M16,16 L112,112" fill="none" stroke="$F" stroke-width="12" stroke-linecap="round"/>'),
    "language": ('<circle cx="64" cy="64" r="48" fill="none" stroke="$F" stroke-width="10"/>'
                 '<ellipse cx="64" cy="64" rx="20" ry="48" fill="none" stroke="$F" stroke-width="8"/>'
                 '<path d="M18,48 L110,48 M18,80 L110,80 M64,16 L64,112" fill="none" stroke="$F" stroke-width="8"/>'),
    "profile": '<circle cx="64" cy="42" r="26" fill="$F"/><path d="M16,116 C16,84 36,72 64,72 C92,72 112,84 112,116 Z" fill="$F"/>',
    "leaderboard": ('<rect x="12" y="64" width="32" height="52" rx="6" fill="$F"/><rect x="48" y="34" width="32" height="82" rx="6" fill="$F"/>'
                    '<rect x="84" y="80" width="32" height="36" rx="6" fill="$F"/>'
                    '<polygon points="64,8 68,17 78,18 71,25 73,34 64,29 55,34 57,25 50,18 60,17" fill="$F"/>'),
    "shop": ('<path d="M10,22 L28,22 L40,82 L104,82 L116,38 L34,38" fill="none" stroke="$F" stroke-width="11" stroke-linejoin="round" stroke-linecap="round"/>'
             '<path d="M36,46 L110,46 L100,76 L42,76 Z" fill="$F"/><circle cx="46" cy="102" r="10" fill="$F"/><circle cx="96" cy="102" r="10" fill="$F"/>'),
    "tasks": ('<rect x="20" y="12" width="88" height="106" rx="12" fill="$F"/>'
              '<rect x="44" y="4" width="40" height="18" rx="6" fill="$F"/>'),
    "daily_bonus": ('<rect x="18" y="56" width="92" height="60" rx="8" fill="$F"/><rect x="10" y="36" width="108" height="24" rx="6" fill="$F"/>'
                    '<path d="M64,36 C48,6 22,18 40,34 Z M64,36 C80,6 106,18 88,34 Z" fill="$F"/>'),
    "ad_video": ('<rect x="10" y="22" width="108" height="84" rx="12" fill="$F"/>'),
    "bell": ('<path d="M64,14 C40,14 30,34 30,56 L30,78 L16,96 L112,96 L98,78 L98,56 C98,34 88,14 64,14 Z" fill="$F"/>'
             '<path d="M48,104 C50,116 78,116 80,104 Z" fill="$F"/>'),
    "bell_off": ('<path d="M64,14 C40,14 30,34 30,56 L30,78 L16,96 L112,96 L98,78 L98,56 C98,34 88,14 64,14 Z" fill="$F"/>'
                 '<path d="M48,104 C50,116 78,116 80,104 Z" fill="$F"/>'
                 '<path d="M14,14 L114,114" fill="none" stroke="$F" stroke-width="12" stroke-linecap="round"/>'),
    "camera": ('<rect x="12" y="30" width="104" height="80" rx="18" fill="$F"/>'
               '<rect x="38" y="18" width="40" height="20" rx="6" fill="$F"/>'),
    "people": ('<circle cx="44" cy="42" r="20" fill="$F"/><circle cx="88" cy="46" r="16" fill="$F"/>'
               '<path d="M8,108 C8,80 24,70 44,70 C64,70 80,80 80,108 Z" fill="$F"/>'
               '<path d="M72,76 C80,72 84,72 88,72 C106,72 120,82 120,104 L86,104 Z" fill="$F"/>'),
    # Accessibility: a figure with open arms in a ring.
    "accessibility": ('<circle cx="64" cy="64" r="52" fill="none" stroke="$F" stroke-width="10"/>'
                      '<circle cx="64" cy="34" r="10" fill="$F"/>'
                      '<path d="M30,50 L98,50 L98,60 L74,62 L74,76 L86,104 L76,108 L64,82 L52,108 L42,104 L54,76 L54,62 L30,60 Z" fill="$F"/>'),
    # Read aloud: a speech bubble giving voice.
    "speech": ('<path d="M16,18 L80,18 C88,18 94,24 94,32 L94,72 C94,80 88,86 80,86 L50,86 L26,110 L30,86 L16,86 C8,86 2,80 2,72 L2,32 C2,24 8,18 16,18 Z" fill="$F"/>'
               '<path d="M104,38 C112,46 112,62 104,70" fill="none" stroke="$F" stroke-width="9" stroke-linecap="round"/>'
               '<path d="M114,26 C128,40 128,68 114,82" fill="none" stroke="$F" stroke-width="9" stroke-linecap="round"/>'),
    # Reduce motion: a ball with its speed lines.
    "motion": ('<circle cx="82" cy="64" r="32" fill="$F"/>'
               '<path d="M10,44 L38,44 M4,64 L38,64 M10,84 L38,84" fill="none" stroke="$F" stroke-width="10" stroke-linecap="round"/>'),
    # The controls: a game controller.
    "controls": ('<path d="M30,30 L98,30 C114,30 124,50 126,76 C128,100 118,112 106,112 C94,112 88,98 80,90 L48,90 '
                 'C40,98 34,112 22,112 C10,112 0,100 2,76 C4,50 14,30 30,30 Z" fill="$F"/>'),
    # The statistics: rising bars, and each question kind's own sign.
    "stats": ('<rect x="12" y="76" width="28" height="40" rx="6" fill="$F"/><rect x="50" y="48" width="28" height="68" rx="6" fill="$F"/>'
              '<rect x="88" y="16" width="28" height="100" rx="6" fill="$F"/>'),
    # 1 a player's portrait: a head over a shirt.
    "kind_1": '<circle cx="64" cy="36" r="24" fill="$F"/><path d="M18,118 L24,78 C28,66 42,62 64,62 C86,62 100,66 104,78 L110,118 Z" fill="$F"/>',
    # 2 a club's crest: a shield.
    "kind_2": '<path d="M64,10 L110,24 C110,72 94,102 64,118 C34,102 18,72 18,24 Z" fill="$F"/>',
    # 3 a player's club: the portrait with a small shield on the shirt.
    "kind_3": ('<circle cx="52" cy="36" r="22" fill="$F"/><path d="M10,118 L16,80 C20,68 32,64 52,64 C66,64 76,66 82,72 L82,118 Z" fill="$F"/>'
               '<path d="M96,60 L120,68 C120,94 112,108 96,118 C80,108 72,94 72,68 Z" fill="$F"/>'),
    # 4 a career path: clubs joined by a road.
    "kind_4": ('<path d="M26,98 L64,64 L102,30" fill="none" stroke="$F" stroke-width="12" stroke-linecap="round"/>'
               '<circle cx="26" cy="98" r="18" fill="$F"/><circle cx="64" cy="64" r="18" fill="$F"/><circle cx="102" cy="30" r="18" fill="$F"/>'),
    # 5 a kit: a shirt.
    "kind_5": '<path d="M44,12 C50,22 78,22 84,12 L118,32 L104,58 L92,52 L92,118 L36,118 L36,52 L24,58 L10,32 Z" fill="$F"/>',
    # 6 a player's national team: a flag on its pole.
    "kind_6": ('<rect x="18" y="10" width="12" height="110" rx="5" fill="$F"/>'
               '<path d="M30,16 C54,6 74,28 112,16 L112,70 C74,82 54,60 30,70 Z" fill="$F"/>'),
    # 7 a club's country: a map pin.
    "kind_7": '<path d="M64,120 C40,84 22,66 22,48 C22,24 40,8 64,8 C88,8 106,24 106,48 C106,66 88,84 64,120 Z M64,32 a16,16 0 1 0 0.1,0 Z" fill="$F" fill-rule="evenodd"/>',
    # 8 a stadium: a bowl of stands.
    "kind_8": ('<path d="M8,52 L8,84 C8,102 120,102 120,84 L120,52 Z" fill="$F"/>'
               '<ellipse cx="64" cy="52" rx="56" ry="20" fill="$F"/>'),
    # 9 the European cup: a cup with big handles.
    "kind_9": ('<path d="M38,14 L90,14 L86,62 C84,76 74,84 64,84 C54,84 44,76 42,62 Z" fill="$F"/>'
               '<path d="M40,24 C10,20 10,62 44,62 M88,24 C118,20 118,62 84,62" fill="none" stroke="$F" stroke-width="10" stroke-linecap="round"/>'
               '<rect x="56" y="82" width="16" height="20" fill="$F"/><rect x="36" y="100" width="56" height="18" rx="4" fill="$F"/>'),
    # 10 the world cup: a trophy rising in a spiral to a globe.
    "kind_10": ('<circle cx="64" cy="30" r="22" fill="$F"/>'
                '<path d="M48,48 C56,62 44,74 50,92 L78,92 C84,74 72,62 80,48 Z" fill="$F"/>'
                '<rect x="40" y="92" width="48" height="26" rx="5" fill="$F"/>'),
    # 11 the golden ball: a ball with its patches.
    "kind_11": '<circle cx="64" cy="64" r="50" fill="$F"/>',
    # The Top League: steps up to a star.
    "kind_topleague": ('<path d="M10,118 L10,92 L42,92 L42,66 L74,66 L74,40 L118,40 L118,118 Z" fill="$F"/>'
                       '<polygon points="96,4 101,16 114,17 104,25 107,37 96,31 85,37 88,25 78,17 91,16" fill="$F"/>'),
}
# Details drawn in the outline colour over the white face.
ICON_DETAILS = {
    "tasks": ('<path d="M36,46 L44,54 L58,40 M36,76 L44,84 L58,70" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>'
              '<rect x="66" y="44" width="30" height="8" rx="4" fill="%s"/><rect x="66" y="74" width="30" height="8" rx="4" fill="%s"/>'
              '<rect x="66" y="100" width="30" height="8" rx="4" fill="%s"/>' % (NAVY, NAVY, NAVY, NAVY)),
    "daily_bonus": '<rect x="56" y="36" width="16" height="80" fill="%s"/>' % NAVY,
    # The d-pad and the four buttons.
    "controls": ('<g fill="%s"><rect x="22" y="56" width="32" height="11" rx="3"/><rect x="32.5" y="45.5" width="11" height="32" rx="3"/>'
                 '<circle cx="92" cy="48" r="7"/><circle cx="92" cy="74" r="7"/><circle cx="79" cy="61" r="7"/>'
                 '<circle cx="105" cy="61" r="7"/></g>' % NAVY),
    "ad_video": ('<g fill="%s"><rect x="18" y="28" width="10" height="8" rx="2"/><rect x="18" y="46" width="10" height="8" rx="2"/>'
                 '<rect x="18" y="74" width="10" height="8" rx="2"/><rect x="18" y="92" width="10" height="8" rx="2"/>'
                 '<rect x="100" y="28" width="10" height="8" rx="2"/><rect x="100" y="46" width="10" height="8" rx="2"/>'
                 '<rect x="100" y="74" width="10" height="8" rx="2"/><rect x="100" y="92" width="10" height="8" rx="2"/>'
                 '<path d="M52,42 L84,64 L52,86 Z" stroke="%s" stroke-width="6" stroke-linejoin="round"/></g>' % (NAVY, NAVY)),
    "camera": ('<circle cx="64" cy="70" r="24" fill="none" stroke="%s" stroke-width="9"/>'
               '<circle cx="98" cy="46" r="6" fill="%s"/>' % (NAVY, NAVY)),
    "kind_1": '<path d="M56,76 L64,86 L72,76" fill="none" stroke="%s" stroke-width="6" stroke-linejoin="round"/>' % NAVY,
    "kind_5": '<path d="M48,14 C54,30 74,30 80,14" fill="none" stroke="%s" stroke-width="6"/>' % NAVY,
    "kind_8": '<ellipse cx="64" cy="52" rx="36" ry="10" fill="%s"/>' % NAVY,
    "kind_11": ('<polygon points="64,42 84,56 77,80 51,80 44,56" fill="%s"/>'
                '<path d="M64,42 L64,16 M84,56 L108,48 M77,80 L92,102 M51,80 L36,102 M44,56 L20,48" stroke="%s" stroke-width="6"/>'
                % (NAVY, NAVY)),
    "vibration_on": '<rect x="48" y="24" width="32" height="70" rx="4" fill="%s"/>' % NAVY,
    "vibration_off": '<rect x="48" y="24" width="32" height="70" rx="4" fill="%s"/>' % NAVY,
}


def icon(name, size=128):
    svg = _icon(ICONS[name], size)
    if name in ICON_DETAILS:
        svg = svg.replace("</g>\n</svg>", '<g transform="scale(%s)">%s</g></g>\n</svg>' % (size / 128.0, ICON_DETAILS[name]))
        if name == "vibration_off":
            svg = svg.replace("</g></g>\n</svg>", '<path d="M16,16 L112,112" stroke="%s" stroke-width="22" stroke-linecap="round"/>'
                              '<path d="M16,16 L112,112" stroke="#FFFFFF" stroke-width="10" stroke-linecap="round"/></g></g>\n</svg>' % NAVY)
    return svg


# Fifty-fifty faces, toggles, misc --------------------------------------------

def fifty(face, size=240):
    colour = "blue" if face == "lamp" else "gold"
    top, bottom, line = PALETTE[colour]
    defs = lin("g", [(0, top), (1, bottom)]) + lin("s", [(0, WHITE, 0.6), (1, WHITE, 0.0)])
    c = size / 2
    r = c - 8
    inner = lamp(96, glow=False) if face == "lamp" else coin(96)
    inner_body = inner[inner.index("</defs>") + 7: inner.rindex("</svg>")]
    inner_defs = inner[inner.index("<defs>") + 6: inner.index("</defs>")]
    body = ('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (c, c + 6, r, line) +
            '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (c, c, r, line) +
            '<circle cx="%s" cy="%s" r="%s" fill="url(#g)"/>' % (c, c, r - 8) +
            '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="url(#s)"/>' % (c, c - r * 0.45, r * 0.6, r * 0.32) +
            '<g transform="translate(%s,%s)">%s</g>' % (c - 48, 30, inner_body) +
            text(c, size - 46, "50:50", 46, fill=WHITE, weight=900, stroke=line, stroke_w=9))
    return doc(size, size, body, defs + inner_defs)


def toggle(on, w=200, h=100):
    col = PALETTE["green"] if on else PALETTE["grey"]
    defs = lin("t", [(0, col[0]), (1, col[1])])
    kx = w - h / 2 if on else h / 2
    body = (rrect(4, 8, w - 8, h - 16, (h - 16) / 2, col[2]) +
            rrect(9, 13, w - 18, h - 26, (h - 26) / 2, "url(#t)") +
            '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (kx, h / 2 + 3, h / 2 - 6, NAVY_DEEP) +
            '<circle cx="%s" cy="%s" r="%s" fill="#FFFFFF" stroke="%s" stroke-width="4"/>' % (kx, h / 2, h / 2 - 8, col[2]))
    return doc(w, h, body, defs)


def spinner(size=160):
    c = size / 2
    parts = []
    for k in range(12):
        a = k * 30
        parts.append('<rect x="%s" y="10" width="18" height="40" rx="9" fill="#FFFFFF" opacity="%.2f" transform="rotate(%d %s %s)"/>'
                     % (c - 9, 0.15 + 0.85 * k / 11, a, c, c))
    return doc(size, size, "".join(parts))


def rays(size=1024):
    c = size / 2
    defs = (rad("fade", [(0, "#FFFFFF", 1), (0.5, "#FFFFFF", 0.6), (1, "#FFFFFF", 0)]) +
            '<mask id="m"><rect width="%d" height="%d" fill="url(#fade)"/></mask>' % (size, size) +
            rad("core", [(0, "#FFFBE0", 0.9), (1, "#FFE680", 0)]))
    n = 16
    d = []
    for i in range(n):
        a0 = 2 * math.pi * i / n
        a1 = a0 + math.pi / n
        d.append("M%s,%s L%.1f,%.1f L%.1f,%.1f Z" % (c, c, c + c * 1.4 * math.cos(a0), c + c * 1.4 * math.sin(a0),
                                                     c + c * 1.4 * math.cos(a1), c + c * 1.4 * math.sin(a1)))
    body = ('<g mask="url(#m)"><path d="%s" fill="#FFE680" opacity="0.8"/></g>' % " ".join(d) +
            '<circle cx="%s" cy="%s" r="%s" fill="url(#core)"/>' % (c, c, c * 0.45))
    return doc(size, size, body, defs)


def glow(size=512):
    defs = rad("g", [(0, "#FFFFFF", 0.9), (0.4, "#FFF3B0", 0.45), (1, "#FFF3B0", 0)])
    return doc(size, size, '<rect width="%d" height="%d" fill="url(#g)"/>' % (size, size), defs)


CONFETTI = [
    ("rect", "#FF4D6D"), ("circle", "#FFD23F"), ("streamer", "#3EC1FF"),
    ("star", "#7CF08A"), ("triangle", "#C77DFF"), ("rect", "#FF9F1C"),
]


def confetti(i, size=64):
    shape, col = CONFETTI[i]
    dark = darken(col, 0.3)
    if shape == "rect":
        b = '<rect x="14" y="22" width="36" height="20" rx="3" fill="%s" transform="rotate(-20 32 32)"/>' % col
        b += '<rect x="14" y="22" width="36" height="8" rx="3" fill="%s" transform="rotate(-20 32 32)"/>' % lighten(col, 0.3)
    elif shape == "circle":
        b = '<circle cx="32" cy="32" r="16" fill="%s"/><circle cx="27" cy="27" r="5" fill="#FFFFFF" opacity="0.6"/>' % col
    elif shape == "streamer":
        b = '<path d="M8,40 C18,14 28,54 38,28 C44,14 52,22 56,20" fill="none" stroke="%s" stroke-width="9" stroke-linecap="round"/>' % col
    elif shape == "star":
        b = '<polygon points="%s" fill="%s" stroke="%s" stroke-width="2"/>' % (star_path(32, 34, 24), col, dark)
    else:
        b = '<polygon points="32,10 54,50 10,50" fill="%s" stroke="%s" stroke-width="2" stroke-linejoin="round"/>' % (col, dark)
    return doc(size, size, b)


def vs_badge(size=300):
    defs = lin("g", [(0, "#FFE680"), (1, "#F5A623")]) + lin("r", [(0, "#FF8A80"), (1, "#C8102E")])
    c = size / 2
    body = ('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (c, c + 6, c - 8, NAVY_DEEP) +
            '<circle cx="%s" cy="%s" r="%s" fill="url(#r)" stroke="%s" stroke-width="8"/>' % (c, c, c - 10, NAVY) +
            text(c, c + 36, "VS", 110, fill="url(#g)", weight=900, stroke=NAVY, stroke_w=14))
    return doc(size, size, body, defs)


def firework(size=512):
    # A white burst (tinted by the screen): sparks on rays, longer and brighter
    # towards the rim, around a soft core.
    c = size / 2
    defs = rad("core", [(0, "#FFFFFF", 1), (0.5, "#FFFFFF", 0.35), (1, "#FFFFFF", 0)])
    parts = ['<circle cx="%s" cy="%s" r="%s" fill="url(#core)"/>' % (c, c, c * 0.32)]
    n = 18
    for i in range(n):
        a = 2 * math.pi * i / n
        for k, (r, dot) in enumerate(((0.36, 7), (0.55, 9), (0.74, 11), (0.9, 8))):
            x, y = c + c * r * math.cos(a), c + c * r * math.sin(a)
            parts.append('<circle cx="%.1f" cy="%.1f" r="%d" fill="#FFFFFF" opacity="%.2f"/>' % (x, y, dot, 0.45 + 0.15 * k))
        x0, y0 = c + c * 0.2 * math.cos(a), c + c * 0.2 * math.sin(a)
        x1, y1 = c + c * 0.66 * math.cos(a), c + c * 0.66 * math.sin(a)
        parts.append('<path d="M%.1f,%.1f L%.1f,%.1f" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" opacity="0.55"/>'
                     % (x0, y0, x1, y1))
    return doc(size, size, "".join(parts), defs)


def no_connection_icon(size=256):
    # Three signal arcs and a dot, crossed out in red.
    c = size / 2
    body = '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (c, c + 6, c - 8, NAVY_DEEP)
    body += '<circle cx="%s" cy="%s" r="%s" fill="#1F74E8" stroke="%s" stroke-width="8"/>' % (c, c, c - 10, NAVY)
    for r in (86, 60, 34):
        body += ('<path d="M%.1f,%.1f A%d,%d 0 0 1 %.1f,%.1f" fill="none" stroke="#FFFFFF" stroke-width="16" stroke-linecap="round"/>'
                 % (c - r * 0.8, c + 30 - r * 0.6, r, r, c + r * 0.8, c + 30 - r * 0.6))
    body += '<circle cx="%s" cy="%s" r="13" fill="#FFFFFF"/>' % (c, c + 42)
    body += ('<path d="M%s,%s L%s,%s" stroke="%s" stroke-width="26" stroke-linecap="round"/>'
             % (c - 70, c - 70, c + 70, c + 70, NAVY))
    body += ('<path d="M%s,%s L%s,%s" stroke="#E0283C" stroke-width="14" stroke-linecap="round"/>'
             % (c - 70, c - 70, c + 70, c + 70))
    return doc(size, size, body)


def check_icon(size=128):
    defs = lin("g", [(0, PALETTE["green"][0]), (1, PALETTE["green"][1])])
    body = ('<circle cx="64" cy="66" r="56" fill="%s"/><circle cx="64" cy="62" r="56" fill="%s"/>' % (PALETTE["green"][2], PALETTE["green"][2]) +
            '<circle cx="64" cy="62" r="49" fill="url(#g)"/>'
            '<path d="M38,62 L56,80 L92,42" fill="none" stroke="#FFFFFF" stroke-width="14" stroke-linecap="round" stroke-linejoin="round"/>')
    return doc(size, size, body, defs)


def lock_icon(size=128):
    defs = lin("g", [(0, "#FFE680"), (1, "#D99A16")])
    body = ('<path d="M38,58 L38,40 a26,26 0 0 1 52,0 L90,58" fill="none" stroke="%s" stroke-width="20"/>' % NAVY +
            '<path d="M38,58 L38,40 a26,26 0 0 1 52,0 L90,58" fill="none" stroke="#C9D1DB" stroke-width="10"/>' +
            rrect(22, 54, 84, 64, 14, "url(#g)", 'stroke="%s" stroke-width="6"' % NAVY) +
            '<circle cx="64" cy="80" r="9" fill="%s"/><rect x="60" y="84" width="8" height="18" rx="3" fill="%s"/>' % (NAVY, NAVY))
    return doc(size, size, body, defs)


def clock_icon(size=128):
    defs = lin("g", [(0, "#FFFFFF"), (1, "#D9E4F5")])
    body = ('<circle cx="64" cy="66" r="52" fill="%s"/>' % NAVY +
            '<circle cx="64" cy="64" r="46" fill="url(#g)" stroke="%s" stroke-width="6"/>' % NAVY +
            '<path d="M64,32 L64,64 L86,76" fill="none" stroke="%s" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>' % NAVY +
            '<circle cx="64" cy="64" r="6" fill="#E0283C"/>')
    return doc(size, size, body, defs)


def daily_puzzle(state, size=256):
    """The daily puzzle: a calendar page with a career path on it, three clubs joined by a
    road up to the player. state "puzzle" asks who (a gold ?), "solved" ticks him off
    (a green check), "lost" crosses him out (a red cross)."""
    s = size / 256.0
    green, red, gold = PALETTE["green"], PALETTE["red"], PALETTE["gold"]
    badge = {"puzzle": gold, "solved": green, "lost": red}[state]
    defs = (lin("pg", [(0, "#FFFFFF"), (1, "#D9E4F5")]) + lin("tp", [(0, red[0]), (1, red[1])]) +
            lin("bd", [(0, badge[0]), (1, badge[1])]))
    body = '<g transform="scale(%s)">' % s
    # the page, its lip and the red band with the binder rings
    body += rrect(20, 36, 216, 208, 26, NAVY)
    body += rrect(20, 28, 216, 208, 26, NAVY)
    body += rrect(27, 35, 202, 194, 20, "url(#pg)")
    body += ('<path d="M27,92 L27,55 a20,20 0 0 1 20,-20 L209,35 a20,20 0 0 1 20,20 L229,92 Z" fill="url(#tp)"/>'
             '<path d="M27,92 L229,92" stroke="%s" stroke-width="6"/>' % NAVY)
    for x in (80, 176):
        body += rrect(x - 11, 10, 22, 52, 11, NAVY) + rrect(x - 5, 16, 10, 40, 5, "#C9D1DB")
    # the career path: two clubs known, the road up to the player
    body += ('<path d="M62,200 L112,160 L162,168" fill="none" stroke="%s" stroke-width="12" stroke-linecap="round" '
             'stroke-linejoin="round"/>' % NAVY)
    body += ('<path d="M162,168 L186,138" fill="none" stroke="%s" stroke-width="12" stroke-linecap="round" '
             'stroke-dasharray="2,18"/>' % NAVY)
    for x, y, fill in ((62, 200, "#2F6FD6"), (112, 160, "#D2404C"), (162, 168, "#23893F")):
        body += '<circle cx="%d" cy="%d" r="17" fill="%s" stroke="%s" stroke-width="7"/>' % (x, y, fill, NAVY)
    # the player: the badge of the state
    body += '<circle cx="188" cy="126" r="40" fill="%s"/>' % NAVY
    body += '<circle cx="188" cy="122" r="40" fill="%s"/>' % NAVY
    body += '<circle cx="188" cy="122" r="33" fill="url(#bd)"/>'
    if state == "puzzle":
        body += ('<path d="M175,110 a13,13 0 1 1 19,11 c-5,3 -6,6 -6,11" fill="none" stroke="%s" stroke-width="10" '
                 'stroke-linecap="round" stroke-linejoin="round"/><circle cx="188" cy="146" r="6" fill="%s"/>'
                 % (NAVY, NAVY))
    elif state == "solved":
        body += ('<path d="M172,122 L184,134 L206,108" fill="none" stroke="#FFFFFF" stroke-width="11" '
                 'stroke-linecap="round" stroke-linejoin="round"/>')
    else:
        body += ('<path d="M175,109 L201,135 M201,109 L175,135" fill="none" stroke="#FFFFFF" stroke-width="11" '
                 'stroke-linecap="round"/>')
    body += '</g>'
    return doc(size, size, body, defs)


def neutral_flag():
    defs = lin("f", [(0, "#F4F6FA"), (1, "#C9D1DB")])
    body = ('<rect width="160" height="120" fill="url(#f)"/>'
            '<circle cx="80" cy="60" r="34" fill="none" stroke="#8E97A6" stroke-width="6"/>'
            '<ellipse cx="80" cy="60" rx="14" ry="34" fill="none" stroke="#8E97A6" stroke-width="5"/>'
            '<path d="M46,60 L114,60 M52,42 L108,42 M52,78 L108,78" stroke="#8E97A6" stroke-width="5"/>')
    return doc(160, 120, body, defs)


def jobs():
    j = []

    def add(name, svg, w, h):
        j.append(("ui/" + name, svg, w, h))
    for col in ("green", "blue", "red", "gold", "grey", "purple"):
        add("btn_" + col, button(col), 480, 160)
        add("btn_round_" + col, round_button(col), 168, 168)
    for k in ("neutral", "correct", "wrong"):
        add("answer_" + k, answer(k), 960, 150)
    add("panel", panel(), 640, 640)
    add("panel_dark", panel_dark(), 320, 320)
    add("pill", pill(), 280, 96)
    add("header", header(), 720, 150)
    add("verdict_correct", verdict("green"), 960, 220)
    add("verdict_wrong", verdict("red"), 960, 220)
    add("fifty_lamp", fifty("lamp"), 240, 240)
    add("fifty_coin", fifty("coin"), 240, 240)
    add("heart", heart(), 128, 128)
    add("coin", coin(), 128, 128)
    add("hint", lamp(), 128, 128)
    add("star_full", star(True), 128, 128)
    add("star_empty", star(False), 128, 128)
    add("ball", football(), 128, 128)
    add("check", check_icon(), 128, 128)
    add("lock", lock_icon(), 128, 128)
    add("clock", clock_icon(), 128, 128)
    for state in ("puzzle", "solved", "lost"):
        add("daily_" + state, daily_puzzle(state), 256, 256)
    add("chest_closed", chest(False), 320, 320)
    add("chest_open", chest(True), 320, 320)
    add("ring_bg", ring_bg(), 256, 256)
    add("ring_fill", ring_fill(), 256, 256)
    add("bar_bg", bar_bg(), 400, 64)
    add("bar_fill", bar_fill("green"), 400, 64)
    add("bar_fill_light", bar_fill("light"), 400, 64)
    add("bar_fill_white", bar_fill("white"), 400, 64)
    add("bar_fill_gold", bar_fill("gold"), 400, 64)
    add("score_bar_bg", bar_bg(600, 72), 600, 72)
    add("score_bar_fill", bar_fill("white", 600, 72), 600, 72)
    add("score_bar_light", bar_fill("light", 600, 72), 600, 72)
    add("wheel", wheel(), WHEEL_W, WHEEL_H)
    for i, label in enumerate(("40", "100", "60")):
        add("wheel_glow_" + label, wheel_glow(i), WHEEL_W, WHEEL_H)
    add("needle", needle(), 80, 360)
    add("ladder_circle", ladder_circle(), 140, 140)
    add("ladder_fill", ladder_fill(), 140, 140)
    add("ladder_mark", ladder_mark(), 96, 96)
    add("mark_right", answer_mark(True), 96, 96)
    add("mark_wrong", answer_mark(False), 96, 96)
    add("ladder_connector", ladder_connector(), 36, 160)
    add("ladder_final", ladder_final(), 220, 220)
    add("ladder_prize", ladder_prize(), 160, 160)
    for name in ICONS:
        add("icon_" + name, icon(name), 128, 128)
    add("toggle_on", toggle(True), 200, 100)
    add("toggle_off", toggle(False), 200, 100)
    add("spinner", spinner(), 160, 160)
    add("rays", rays(), 1024, 1024)
    add("glow", glow(), 512, 512)
    for i in range(len(CONFETTI)):
        add("confetti_%d" % i, confetti(i), 64, 64)
    add("vs", vs_badge(), 300, 300)
    add("firework", firework(), 512, 512)
    add("no_connection", no_connection_icon(), 256, 256)
    add("app_icon", app_icon(), 512, 512)
    from . import pundits
    j += pundits.jobs()
    # The desktop's icon theme sizes, installed with the game.
    for px in (16, 24, 32, 48, 64, 128, 256, 512):
        j.append(("icons/hicolor/%dx%d/apps/touchline" % (px, px), app_icon(), px, px))
    return j
