"""Trophies of the three fact questions and the fifteen league cups."""
import math

from .svg import doc, lin, rad, shadow_filter, blur_filter

S = 512

METALS = {
    "bronze": ("#FFD7AE", "#D08A4A", "#8A4B1C", "#4A2408"),
    "silver": ("#FFFFFF", "#CBD3DD", "#7E8996", "#3A424D"),
    "gold": ("#FFF6BF", "#F5BE3A", "#A86A12", "#5A3505"),
    "platinum": ("#FAFFFF", "#C5DDEA", "#7194AD", "#33506A"),
    "diamond": ("#F2FFFF", "#8EEBFA", "#4C7FE0", "#2A2F8A"),
}


def metal_defs(prefix, metal):
    hi, mid, lo, deep = METALS[metal]
    return (lin(prefix + "v", [(0, lo), (0.22, hi), (0.45, mid), (0.75, lo), (1, deep)], 0, 0, 1, 0) +
            lin(prefix + "h", [(0, hi), (0.5, mid), (1, lo)]) +
            lin(prefix + "d", [(0, mid), (1, deep)]))


def _rays(cx, cy, n, r, colour, opacity):
    out = []
    for i in range(n):
        a0 = 2 * math.pi * i / n
        a1 = a0 + math.pi / n * 0.6
        out.append("M%.1f,%.1f L%.1f,%.1f L%.1f,%.1f Z" % (cx, cy, cx + r * math.cos(a0), cy + r * math.sin(a0),
                                                           cx + r * math.cos(a1), cy + r * math.sin(a1)))
    return '<path d="%s" fill="%s" opacity="%s"/>' % (" ".join(out), colour, opacity)


def _star(cx, cy, r, fill, stroke=None, sw=0):
    pts = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * 0.45
        a = -math.pi / 2 + i * math.pi / 5
        pts.append("%.1f,%.1f" % (cx + rr * math.cos(a), cy + rr * math.sin(a)))
    st = (' stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (stroke, sw)) if stroke else ""
    return '<polygon points="%s" fill="%s"%s/>' % (" ".join(pts), fill, st)


def _backdrop(glow):
    return (rad("bd", [(0, glow, 0.55), (0.55, glow, 0.12), (1, glow, 0.0)], 0.5, 0.45, 0.55),
            '<rect width="512" height="512" fill="url(#bd)"/>')


def european_cup():
    d, bg = _backdrop("#7FB2FF")
    defs = d + metal_defs("m", "silver") + shadow_filter("sh", 10, 10, 0.5) + \
        lin("base", [(0, "#3A4150"), (1, "#14171F")])
    body = [bg, _rays(256, 220, 18, 330, "#FFFFFF", 0.06), '<g filter="url(#sh)">']
    # ears: big loops from rim to foot of the bowl
    for sx in (1, -1):
        t = "" if sx == 1 else ' transform="translate(512,0) scale(-1,1)"'
        body.append('<path d="M330,120 C450,60 490,170 430,250 C400,290 350,300 320,290 L322,262 '
                    'C350,268 392,258 408,232 C446,176 420,112 340,150 Z" fill="url(#mv)" stroke="#3A424D" stroke-width="4"%s/>' % t)
    body.append('<path d="M160,96 L352,96 C352,230 320,290 256,304 C192,290 160,230 160,96 Z" fill="url(#mv)" stroke="#3A424D" stroke-width="4"/>')
    body.append('<ellipse cx="256" cy="96" rx="96" ry="16" fill="url(#mh)" stroke="#3A424D" stroke-width="4"/>')
    body.append('<ellipse cx="256" cy="96" rx="80" ry="9" fill="#5A6470"/>')
    body.append('<path d="M236,304 L276,304 L284,370 L228,370 Z" fill="url(#mv)" stroke="#3A424D" stroke-width="4"/>')
    body.append('<ellipse cx="256" cy="336" rx="30" ry="8" fill="url(#mh)" stroke="#3A424D" stroke-width="3"/>')
    body.append('<path d="M186,370 L326,370 L340,404 L172,404 Z" fill="url(#mv)" stroke="#3A424D" stroke-width="4"/>')
    body.append('<rect x="150" y="404" width="212" height="64" rx="8" fill="url(#base)" stroke="#0B0D12" stroke-width="4"/>')
    body.append('<rect x="166" y="420" width="180" height="10" rx="4" fill="#C9D1DB" opacity="0.6"/>')
    body.append('<path d="M185,110 C185,200 205,260 240,290" fill="none" stroke="#FFFFFF" stroke-width="10" stroke-linecap="round" opacity="0.6"/>')
    body.append('</g>')
    return doc(S, S, "\n".join(body), defs)


def world_cup():
    d, bg = _backdrop("#FFD36A")
    defs = d + metal_defs("g", "gold") + shadow_filter("sh", 10, 10, 0.5) + \
        lin("mal", [(0, "#2FB36A"), (1, "#0C5A2E")]) + \
        rad("globe", [(0, "#FFF6BF"), (0.45, "#F5BE3A"), (1, "#8A5208")], 0.38, 0.32, 0.7)
    body = [bg, _rays(256, 200, 20, 340, "#FFFFFF", 0.07), '<g filter="url(#sh)">']
    # two figures spiralling up, arms holding the globe
    body.append('<path d="M196,400 C180,330 200,290 186,240 C176,200 170,170 196,140 C214,170 226,196 230,230 '
                'C236,280 240,330 252,400 Z" fill="url(#gv)" stroke="#5A3505" stroke-width="4"/>')
    body.append('<path d="M316,400 C332,330 312,290 326,240 C336,200 342,170 316,140 C298,170 286,196 282,230 '
                'C276,280 272,330 260,400 Z" fill="url(#gv)" stroke="#5A3505" stroke-width="4"/>')
    body.append('<path d="M232,250 C250,300 262,300 280,250 C270,330 262,360 256,400 C250,360 242,330 232,250 Z" fill="url(#gd)"/>')
    body.append('<path d="M200,156 C200,120 226,106 256,104 C286,106 312,120 312,156" fill="none" stroke="#A86A12" stroke-width="10"/>')
    body.append('<circle cx="256" cy="126" r="76" fill="url(#globe)" stroke="#5A3505" stroke-width="4"/>')
    body.append('<g fill="none" stroke="#8A5208" stroke-width="3" opacity="0.8">'
                '<ellipse cx="256" cy="126" rx="30" ry="76"/><ellipse cx="256" cy="126" rx="60" ry="76"/>'
                '<line x1="180" y1="126" x2="332" y2="126"/><path d="M188,92 Q256,110 324,92"/><path d="M188,160 Q256,142 324,160"/></g>')
    body.append('<path d="M210,90 C220,70 240,62 258,60" fill="none" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round" opacity="0.7"/>')
    # base with green bands
    body.append('<path d="M176,400 L336,400 L350,470 L162,470 Z" fill="url(#gv)" stroke="#5A3505" stroke-width="4"/>')
    body.append('<path d="M172,418 L340,418 L343,432 L169,432 Z" fill="url(#mal)"/>')
    body.append('<path d="M166,446 L346,446 L349,460 L163,460 Z" fill="url(#mal)"/>')
    body.append('</g>')
    return doc(S, S, "\n".join(body), defs)


def golden_ball():
    d, bg = _backdrop("#FFC94A")
    defs = d + shadow_filter("sh", 12, 12, 0.5) + \
        rad("ball", [(0, "#FFF8D0"), (0.35, "#F8C84A"), (0.8, "#B87A14"), (1, "#6A4008")], 0.36, 0.3, 0.75) + \
        lin("stand", [(0, "#3A2A10"), (1, "#120C04")]) + lin("gs", [(0, "#FFE58A"), (1, "#A86A12")])
    cx, cy, r = 256, 232, 170
    body = [bg, _rays(256, 232, 24, 360, "#FFF3B0", 0.1), '<g filter="url(#sh)">',
            '<path d="M176,420 L336,420 L360,476 L152,476 Z" fill="url(#stand)" stroke="#0A0702" stroke-width="4"/>',
            '<rect x="176" y="436" width="160" height="12" rx="5" fill="url(#gs)"/>',
            '<circle cx="%d" cy="%d" r="%d" fill="url(#ball)" stroke="#5A3505" stroke-width="5"/>' % (cx, cy, r)]
    # classic football pattern: a centre pentagon and five neighbours, clipped to the ball
    body.append('<clipPath id="bc"><circle cx="%d" cy="%d" r="%d"/></clipPath><g clip-path="url(#bc)">' % (cx, cy, r - 3))

    def pent(px, py, pr, rot):
        pts = " ".join("%.1f,%.1f" % (px + pr * math.cos(rot + k * 2 * math.pi / 5), py + pr * math.sin(rot + k * 2 * math.pi / 5)) for k in range(5))
        return '<polygon points="%s" fill="#8A5208" opacity="0.85" stroke="#5A3505" stroke-width="3"/>' % pts
    body.append(pent(cx, cy, 46, -math.pi / 2))
    for k in range(5):
        a = -math.pi / 2 + math.pi / 5 + k * 2 * math.pi / 5
        px, py = cx + 128 * math.cos(a), cy + 128 * math.sin(a)
        body.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="#7A4A08" stroke-width="4" opacity="0.8"/>'
                    % (cx + 44 * math.cos(a), cy + 44 * math.sin(a), px, py))
        body.append(pent(px, py, 40, a + math.pi))
    body.append('</g>')
    body.append('<ellipse cx="200" cy="160" rx="60" ry="34" fill="#FFFFFF" opacity="0.45" transform="rotate(-30 200 160)"/>')
    body.append('</g>')
    body.append(_star(120, 120, 16, "#FFF7D0"))
    body.append(_star(400, 330, 12, "#FFF7D0"))
    return doc(S, S, "\n".join(body), defs)


def trophy_jobs():
    return [("trophies/uefa", european_cup(), 512, 512), ("trophies/fifa", world_cup(), 512, 512),
            ("trophies/golden_ball", golden_ball(), 512, 512)]


GROUPS = [("bronze", "#E89A5A"), ("silver", "#BFD3FF"), ("gold", "#FFD36A"),
          ("platinum", "#5FE0E8"), ("diamond", "#C9A8FF")]


def _roman_numeral(n, cx, cy, h, fill, stroke):
    """Roman I, II or III as one engraved glyph: the strokes joined by a bar
    above and below, as on a clock face (never two loose bars)."""
    bar_w, gap, serif, over = h * 0.24, h * 0.18, h * 0.16, h * 0.14
    w = n * bar_w + (n - 1) * gap
    x0, y0 = cx - w / 2, cy - h / 2
    parts = ["M%.1f,%.1f h%.1f v%.1f h%.1f Z" % (x0 - over, y0, w + 2 * over, serif, -(w + 2 * over)),
             "M%.1f,%.1f h%.1f v%.1f h%.1f Z" % (x0 - over, y0 + h - serif, w + 2 * over, serif, -(w + 2 * over))]
    for k in range(n):
        x = x0 + k * (bar_w + gap)
        parts.append("M%.1f,%.1f h%.1f v%.1f h%.1f Z" % (x, y0 + serif - 1, bar_w, h - 2 * serif + 2, -bar_w))
    return ('<path d="%s" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round" paint-order="stroke"/>'
            % (" ".join(parts), fill, stroke))


def _step_shield(step, hi, deep):
    """A heraldic shield in the cup's metal carrying the league's step (III, II, I)."""
    cx, top, w, h = 256, 380, 150, 124
    l, r = cx - w / 2, cx + w / 2
    outline = ("M%.1f,%.1f L%.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1f Z"
               % (l, top, r, top, r, top + h * 0.55, cx + w * 0.28, top + h * 0.85, cx, top + h,
                  cx - w * 0.28, top + h * 0.85, l, top + h * 0.55, l, top))
    inner = ('<path d="%s" fill="url(#plate)" transform="translate(%.1f,%.1f) scale(0.84) translate(%.1f,%.1f)"/>'
             % (outline, cx, top + h * 0.45, -cx, -(top + h * 0.45)))
    return ('<path d="%s" fill="url(#mv)" stroke="%s" stroke-width="5" stroke-linejoin="round"/>' % (outline, deep) +
            # the ladder counts down: the third step of a group comes first
            inner + _roman_numeral(3 - step, cx, top + h * 0.42, 52, "url(#mh)", deep))


def league_cup(index):
    group, step = divmod(index, 3)
    metal, glow = GROUPS[group]
    hi, mid, lo, deep = METALS[metal]
    scale = 0.84 + 0.04 * step + 0.02 * group
    d, bg = _backdrop(glow)
    defs = d + metal_defs("m", metal) + shadow_filter("sh", 10, 10, 0.5) + \
        lin("plate", [(0, "#2B3550"), (1, "#101626")]) + blur_filter("bl", 6)
    body = [bg]
    if group >= 2:
        body.append(_rays(256, 220, 16 + 4 * group, 360, "#FFFFFF", 0.05 + 0.02 * group))
    body.append('<g filter="url(#sh)" transform="translate(256,260) scale(%.3f) translate(-256,-260)">' % scale)
    # laurel wreath from the professional group on
    if group >= 2:
        for sx in (1, -1):
            leaves = ['<path d="%s" fill="none" stroke="%s" stroke-width="5"/>' % (
                "M%.1f,%.1f A150,150 0 0 1 %.1f,%.1f" % (256 - sx * 150 * math.cos(math.radians(60)), 230 + 150 * math.sin(math.radians(60)),
                                                     256 - sx * 150 * math.cos(math.radians(-50)), 230 + 150 * math.sin(math.radians(-50)))
                if sx == 1 else
                "M%.1f,%.1f A150,150 0 0 0 %.1f,%.1f" % (256 + 150 * math.cos(math.radians(60)), 230 + 150 * math.sin(math.radians(60)),
                                                     256 + 150 * math.cos(math.radians(-50)), 230 + 150 * math.sin(math.radians(-50))), lo)]
            for k in range(8):
                deg = 60 - k * 15
                a = math.radians(deg)
                lx, ly = 256 - sx * 150 * math.cos(a), 230 + 150 * math.sin(a)
                rot = (-deg + 90 + 35) if sx == 1 else (deg - 90 - 35)
                leaves.append('<ellipse cx="%.1f" cy="%.1f" rx="22" ry="9" transform="rotate(%.1f %.1f %.1f)" fill="url(#mh)" stroke="%s" stroke-width="2"/>'
                              % (lx, ly, rot, lx, ly, deep))
            body.append("".join(leaves))
    # handles: small for the lower groups, bigger higher up
    ear = 50 + group * 10
    for sx in (1, -1):
        t = "" if sx == 1 else ' transform="translate(512,0) scale(-1,1)"'
        body.append('<path d="M340,120 C%d,110 %d,230 324,250 L326,226 C%d,210 %d,140 344,146 Z" fill="url(#mv)" stroke="%s" stroke-width="4"%s/>'
                    % (340 + ear + 30, 340 + ear, 340 + ear - 20, 340 + ear - 10, deep, t))
    # bowl
    body.append('<path d="M162,100 L350,100 C350,220 314,272 256,284 C198,272 162,220 162,100 Z" fill="url(#mv)" stroke="%s" stroke-width="4"/>' % deep)
    body.append('<ellipse cx="256" cy="100" rx="94" ry="15" fill="url(#mh)" stroke="%s" stroke-width="4"/>' % deep)
    body.append('<ellipse cx="256" cy="100" rx="78" ry="8" fill="%s"/>' % lo)
    body.append('<path d="M190,116 C190,190 206,240 236,266" fill="none" stroke="#FFFFFF" stroke-width="9" stroke-linecap="round" opacity="0.55"/>')
    # stem and foot
    body.append('<path d="M238,284 L274,284 L282,340 L230,340 Z" fill="url(#mv)" stroke="%s" stroke-width="4"/>' % deep)
    body.append('<path d="M196,340 L316,340 L330,372 L182,372 Z" fill="url(#mv)" stroke="%s" stroke-width="4"/>' % deep)
    # stars on the bowl: one per group
    for k in range(group + 1):
        sx = 256 + (k - group / 2) * 34
        body.append(_star(sx, 170, 15, hi, deep, 2))
    if group == 4:
        # gem on the bowl and sparkles
        body.append('<polygon points="256,196 280,216 256,250 232,216" fill="#E8F8FF" stroke="#2A2F8A" stroke-width="3"/>'
                    '<polygon points="256,196 268,216 256,250 244,216" fill="#9FD8FF"/>')
    body.append('</g>')
    # the step on a shield under the cup
    body.append(_step_shield(step, hi, deep))
    if group == 4:
        for (x, y, r) in [(90, 110, 18), (420, 150, 14), (400, 400, 12), (110, 360, 10)]:
            body.append(_star(x, y, r, "#FFFFFF"))
    elif group == 3:
        for (x, y, r) in [(100, 130, 12), (412, 160, 10)]:
            body.append(_star(x, y, r, "#FFFFFF"))
    return doc(S, S, "\n".join(body), defs)


def league_jobs():
    return [("leagues/%d" % i, league_cup(i), 512, 512) for i in range(15)]
