"""The four experts, one per question category, each a pundit of his or her own: face, hair,
clothes and what the raised hand holds. One drawing with its parts chosen per pundit, in the
UI art's style (navy outline, soft gradients, a glow behind)."""
import math

from .svg import doc, lin, rad

LINE = "#0E1E45"

# category: (skin top, skin bottom), hair colour, hair style, facial hair, glasses,
# (outfit top, outfit bottom), collar, accent colour, what the hand holds, glow colour
PUNDITS = {
    # Players: the former striker in his club's tracksuit, a ball on his palm.
    "players": dict(skin=("#B9774A", "#8A5230"), hair="#1C120C", style="curly", face_hair="none",
                    glasses=False, outfit=("#3FCF6A", "#178A3A"), collar="zip", accent="#FFFFFF",
                    prop="ball", glow="#7CF08A"),
    # Clubs: the old hand, grey beard and round glasses, in his club's scarf.
    "clubs": dict(skin=("#FFD9B8", "#E8A97C"), hair="#C9CED6", style="bald", face_hair="beard",
                  glasses=True, outfit=("#3A4A6E", "#1C2640"), collar="scarf", accent="#E0283C",
                  prop="mic", glow="#FF8A80"),
    # Career puzzles: the analyst with her bob and her pencil.
    "puzzle": dict(skin=("#F6C9A4", "#D99A70"), hair="#A8431E", style="bob", face_hair="none",
                   glasses=False, outfit=("#9B6BF0", "#5A2BB8"), collar="blouse", accent="#FFD54A",
                   prop="pencil", glow="#C7A2FF"),
    # Stadiums and trophies: the historian with his moustache and a cup.
    "stadium": dict(skin=("#FFDDC2", "#EDB08A"), hair="#D9A441", style="side", face_hair="moustache",
                    glasses=False, outfit=("#A8743E", "#6B4420"), collar="tie", accent="#1F74E8",
                    prop="cup", glow="#FFE680"),
}


def _defs(p):
    return (lin("suit", [(0, p["outfit"][0]), (1, p["outfit"][1])]) +
            lin("skin", [(0, p["skin"][0]), (1, p["skin"][1])]) +
            lin("mic", [(0, "#5A6472"), (0.5, "#C9D1DB"), (1, "#4A5260")], x2=1, y2=0) +
            lin("gold", [(0, "#FFF1A8"), (0.5, "#F5C23A"), (1, "#B7791F")], x2=1, y2=0) +
            rad("bg", [(0, p["glow"], 0.55), (1, p["glow"], 0)], cy=0.45, r=0.55))


def _hair_behind(p):
    if p["style"] == "bob":
        return ('<path d="M112,150 C104,70 150,44 200,44 C250,44 296,70 288,150 C292,200 290,236 276,256 '
                'L124,256 C110,236 108,200 112,150 Z" fill="%s" stroke="%s" stroke-width="6"/>' % (p["hair"], LINE))
    return ""


def _hair_front(p):
    h = p["hair"]
    if p["style"] == "side":
        return ('<path d="M122,140 C116,70 160,46 204,48 C252,50 290,78 278,140 C268,112 250,96 228,92 '
                'C200,108 160,106 138,96 C128,110 124,124 122,140 Z" fill="%s" stroke="%s" stroke-width="6" '
                'stroke-linejoin="round"/>' % (h, LINE))
    if p["style"] == "curly":
        pts = []
        for k in range(9):
            a = math.radians(200 + k * 17.5)
            pts.append((200 + 74 * math.cos(a), 128 + 70 * math.sin(a)))
        pts += [(172, 74), (228, 74), (200, 66)]
        outline = "".join('<circle cx="%.1f" cy="%.1f" r="24" fill="%s" stroke="%s" stroke-width="6"/>'
                          % (x, y, h, LINE) for x, y in pts)
        fill = "".join('<circle cx="%.1f" cy="%.1f" r="21" fill="%s"/>' % (x, y, h) for x, y in pts)
        shine = "".join('<path d="M%.1f,%.1f q6,-8 14,-4" fill="none" stroke="#FFFFFF" stroke-opacity="0.25" '
                        'stroke-width="4" stroke-linecap="round"/>' % (x - 10, y - 4) for x, y in pts[2:7])
        return outline + fill + shine
    if p["style"] == "bob":
        return ('<path d="M124,138 C126,84 166,62 206,64 C246,66 278,92 276,132 C250,126 226,110 214,90 '
                'C196,112 160,128 124,138 Z" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>'
                % (h, LINE))
    # bald: a shine on top, the hair left over the ears
    return ('<ellipse cx="176" cy="84" rx="26" ry="12" fill="#FFFFFF" opacity="0.35" transform="rotate(-20 176 84)"/>'
            '<path d="M124,150 C118,124 122,108 132,98 C138,116 140,132 140,156 Z" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
            '<path d="M276,150 C282,124 278,108 268,98 C262,116 260,132 260,156 Z" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
            % (h, LINE, h, LINE))


def _face(p):
    brow = "#3E2412" if p["style"] != "bald" else "#8A8F98"
    out = ['<path d="M160,132 q14,-10 28,0" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>' % brow,
           '<path d="M212,132 q14,-10 28,0" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>' % brow,
           '<circle cx="174" cy="154" r="9" fill="%s"/><circle cx="226" cy="154" r="9" fill="%s"/>' % (LINE, LINE),
           '<circle cx="177" cy="151" r="3" fill="#FFFFFF"/><circle cx="229" cy="151" r="3" fill="#FFFFFF"/>',
           '<path d="M200,160 q-8,20 4,24" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round" opacity="0.6"/>'
           % p["skin"][1]]
    if p["style"] == "bob":
        # lashes and earrings
        out.append('<path d="M164,146 l-7,-5 M236,146 l7,-5" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % LINE)
        out.append('<circle cx="128" cy="190" r="7" fill="url(#gold)" stroke="%s" stroke-width="3"/>'
                   '<circle cx="272" cy="190" r="7" fill="url(#gold)" stroke="%s" stroke-width="3"/>' % (LINE, LINE))
    if p["face_hair"] == "beard":
        out.append('<path d="M126,160 C128,236 168,252 200,252 C232,252 272,236 274,160 C262,196 244,204 228,196 '
                   'C214,190 186,190 172,196 C156,204 138,196 126,160 Z" fill="%s" stroke="%s" stroke-width="6" '
                   'stroke-linejoin="round"/>' % (p["hair"], LINE))
        out.append('<path d="M176,212 C188,224 212,224 224,212" fill="#FFFFFF" stroke="%s" stroke-width="5" '
                   'stroke-linejoin="round"/>' % LINE)
    else:
        out.append('<path d="M168,196 C184,216 216,216 232,196" fill="#FFFFFF" stroke="%s" stroke-width="6" '
                   'stroke-linejoin="round"/>' % LINE)
    if p["face_hair"] == "moustache":
        out.append('<path d="M200,186 C188,176 168,178 160,194 C174,190 186,194 200,192 C214,194 226,190 240,194 '
                   'C232,178 212,176 200,186 Z" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
                   % (p["hair"], LINE))
    if p["face_hair"] != "beard":
        out.append('<circle cx="152" cy="184" r="12" fill="#FF8A80" opacity="0.45"/>'
                   '<circle cx="248" cy="184" r="12" fill="#FF8A80" opacity="0.45"/>')
    if p["glasses"]:
        out.append('<circle cx="174" cy="154" r="21" fill="#FFFFFF" fill-opacity="0.2" stroke="%s" stroke-width="5"/>'
                   '<circle cx="226" cy="154" r="21" fill="#FFFFFF" fill-opacity="0.2" stroke="%s" stroke-width="5"/>'
                   '<path d="M195,152 q5,-5 10,0 M153,150 L132,146 M247,150 L268,146" fill="none" stroke="%s" '
                   'stroke-width="5" stroke-linecap="round"/>' % (LINE, LINE, LINE))
    return "".join(out)


def _collar(p):
    a = p["accent"]
    if p["collar"] == "tie":
        return ('<path d="M164,266 L200,330 L236,266 Z" fill="#FFFFFF" stroke="%s" stroke-width="6" stroke-linejoin="round"/>'
                '<path d="M192,290 L208,290 L214,360 L200,378 L186,360 Z" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
                '<path d="M148,272 L194,336 L176,344 L160,330 L150,300 Z" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
                '<path d="M252,272 L206,336 L224,344 L240,330 L250,300 Z" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
                % (LINE, a, LINE, p["outfit"][1], LINE, p["outfit"][1], LINE))
    if p["collar"] == "zip":
        # a tracksuit top: the stand-up collar, the zip and the stripes over the shoulders
        return ('<path d="M158,262 C170,282 230,282 242,262 L246,284 C230,300 170,300 154,284 Z" fill="%s" '
                'stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
                '<path d="M200,292 L200,400" stroke="%s" stroke-width="6"/>'
                '<path d="M200,300 L200,400" stroke="#DDE3EA" stroke-width="3" stroke-dasharray="4 5"/>'
                '<path d="M92,330 C110,300 130,286 150,280 M84,350 C104,314 126,298 148,292" fill="none" stroke="%s" '
                'stroke-width="7" stroke-linecap="round"/>'
                % (p["outfit"][0], LINE, LINE, a))
    if p["collar"] == "scarf":
        stripes = "".join('<rect x="%d" y="%d" width="34" height="14" fill="#FFFFFF"/>' % (x, y)
                          for x, y in ((222, 318), (222, 346)))
        return ('<path d="M164,266 L200,316 L236,266 Z" fill="#FFFFFF" stroke="%s" stroke-width="6" stroke-linejoin="round"/>'
                '<path d="M150,262 C170,284 230,284 250,262 L256,290 C232,310 168,310 144,290 Z" fill="%s" '
                'stroke="%s" stroke-width="6" stroke-linejoin="round"/>'
                '<path d="M176,286 L216,290" stroke="#FFFFFF" stroke-width="10"/>'
                '<path d="M222,296 L256,296 L256,386 L222,386 Z" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>'
                '%s<path d="M222,386 L222,396 M230,386 L230,396 M238,386 L238,396 M246,386 L246,396 M254,386 L254,396" '
                'stroke="%s" stroke-width="3"/>'
                % (LINE, a, LINE, a, LINE, stripes, a))
    # blouse: a white blouse under the blazer, a pendant
    return ('<path d="M160,266 L200,336 L240,266 Z" fill="#FFFFFF" stroke="%s" stroke-width="6" stroke-linejoin="round"/>'
            '<path d="M176,272 C186,296 214,296 224,272" fill="none" stroke="%s" stroke-width="3"/>'
            '<circle cx="200" cy="300" r="8" fill="%s" stroke="%s" stroke-width="3"/>'
            '<path d="M146,272 L196,346 L170,350 L156,330 L148,300 Z" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
            '<path d="M254,272 L204,346 L230,350 L244,330 L252,300 Z" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
            % (LINE, "#C9A86A", p["accent"], LINE, p["outfit"][1], LINE, p["outfit"][1], LINE))


def _prop(p):
    """What the raised hand holds, drawn before the hand so the fingers close over it."""
    if p["prop"] == "mic":
        return ('<rect x="262" y="236" width="20" height="78" rx="8" fill="url(#mic)" stroke="%s" stroke-width="5" transform="rotate(-12 272 275)"/>'
                '<circle cx="264" cy="226" r="28" fill="#2A3040" stroke="%s" stroke-width="6"/>'
                '<path d="M244,216 q20,-14 40,0 M240,230 q24,-12 48,0" fill="none" stroke="#5A6472" stroke-width="4"/>'
                '<rect x="248" y="252" width="34" height="22" rx="5" fill="%s" stroke="%s" stroke-width="4" transform="rotate(-12 265 263)"/>'
                % (LINE, LINE, p["accent"], LINE))
    if p["prop"] == "ball":
        cx, cy, r = 294, 250, 36
        pent = []
        for k in range(5):
            a = math.radians(-90 + k * 72)
            pent.append("%.1f,%.1f" % (cx + 13 * math.cos(a), cy + 13 * math.sin(a)))
        spokes = "".join('<path d="M%.1f,%.1f L%.1f,%.1f" stroke="%s" stroke-width="4"/>' % (
            cx + 13 * math.cos(math.radians(-90 + k * 72)), cy + 13 * math.sin(math.radians(-90 + k * 72)),
            cx + r * math.cos(math.radians(-90 + k * 72)), cy + r * math.sin(math.radians(-90 + k * 72)), LINE)
            for k in range(5))
        return ('<circle cx="%d" cy="%d" r="%d" fill="#FFFFFF" stroke="%s" stroke-width="6"/>%s'
                '<polygon points="%s" fill="%s"/>'
                '<path d="M%d,%d a%d,%d 0 0 1 %d,%d" fill="none" stroke="#DDE3EA" stroke-width="6"/>'
                % (cx, cy, r, LINE, spokes, " ".join(pent), LINE, cx - 26, cy + 20, r, r, 30, 14))
    if p["prop"] == "pencil":
        return ('<g transform="rotate(18 280 260)">'
                '<rect x="270" y="196" width="22" height="96" fill="#FFD54A" stroke="%s" stroke-width="5"/>'
                '<path d="M270,196 L281,166 L292,196 Z" fill="#FFE3B8" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
                '<path d="M277,178 L281,166 L285,178 Z" fill="%s"/>'
                '<rect x="270" y="282" width="22" height="16" fill="#FF8A80" stroke="%s" stroke-width="5"/>'
                '<path d="M281,200 L281,282" stroke="#E0A800" stroke-width="3"/></g>'
                % (LINE, LINE, LINE, LINE))
    # cup: a small gold trophy
    return ('<path d="M262,196 L318,196 C318,236 304,254 290,258 C276,254 262,236 262,196 Z" fill="url(#gold)" stroke="%s" stroke-width="5"/>'
            '<path d="M262,204 C244,204 244,230 266,234 M318,204 C336,204 336,230 314,234" fill="none" stroke="%s" stroke-width="5"/>'
            '<path d="M284,258 L296,258 L298,278 L282,278 Z" fill="url(#gold)" stroke="%s" stroke-width="4"/>'
            '<rect x="272" y="276" width="36" height="14" rx="3" fill="#6B4420" stroke="%s" stroke-width="4"/>'
            '<path d="M274,206 C274,226 280,240 288,246" fill="none" stroke="#FFFFFF" stroke-width="4" opacity="0.7" stroke-linecap="round"/>'
            % (LINE, LINE, LINE, LINE))


def pundit(category):
    p = PUNDITS[category]
    body = ['<circle cx="200" cy="190" r="190" fill="url(#bg)"/>',
            _hair_behind(p),
            # body
            '<path d="M60,400 C60,300 110,262 200,262 C290,262 340,300 340,400 Z" fill="url(#suit)" stroke="%s" stroke-width="8"/>' % LINE,
            _collar(p),
            # neck and head
            '<rect x="176" y="228" width="48" height="46" rx="14" fill="url(#skin)" stroke="%s" stroke-width="6"/>' % LINE,
            '<ellipse cx="128" cy="160" rx="18" ry="24" fill="url(#skin)" stroke="%s" stroke-width="6"/>' % LINE,
            '<ellipse cx="272" cy="160" rx="18" ry="24" fill="url(#skin)" stroke="%s" stroke-width="6"/>' % LINE,
            '<ellipse cx="200" cy="150" rx="76" ry="92" fill="url(#skin)" stroke="%s" stroke-width="7"/>' % LINE,
            _hair_front(p),
            _face(p),
            # the raised arm, what it holds, the hand
            '<path d="M300,400 C300,350 300,320 290,300 L262,316 C272,340 270,370 268,400 Z" fill="url(#suit)" '
            'stroke="%s" stroke-width="7" stroke-linejoin="round"/>' % LINE,
            _prop(p),
            '<ellipse cx="280" cy="300" rx="26" ry="22" fill="url(#skin)" stroke="%s" stroke-width="6"/>' % LINE]
    if p["prop"] == "ball":
        # the ball rests on the palm: the hand first, the ball over it
        body[-2], body[-1] = ('<ellipse cx="284" cy="296" rx="28" ry="18" fill="url(#skin)" stroke="%s" '
                              'stroke-width="6"/>' % LINE), body[-2]
    return doc(400, 400, "\n".join(b for b in body if b), _defs(p))


def jobs():
    j = [("ui/expert_" + c, pundit(c), 400, 400) for c in PUNDITS]
    # The menu's experts button shows the first of them.
    j.append(("ui/expert", pundit("players"), 400, 400))
    return j
