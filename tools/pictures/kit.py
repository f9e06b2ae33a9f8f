"""The club shirt with its pattern, used by the kit pictures and the player portraits."""
from .svg import darken, lighten, contrast

SHIRT = ("M150,8 C170,40 230,40 250,8 L338,36 L400,118 L352,162 L305,128 L302,300 "
         "L98,300 L95,128 L48,162 L0,118 L62,36 Z")
SLEEVE_L = "M62,36 L0,118 L48,162 L97,128 L102,44 Z"
SLEEVE_R = "M338,36 L400,118 L352,162 L303,128 L298,44 Z"
COLLAR = "M150,8 C170,40 230,40 250,8"
SHORTS = "M40,0 L280,0 L300,150 L185,160 L160,70 L135,160 L20,150 Z"


def pattern_body(pattern, p, s, trim=None):
    """Shapes over the shirt's 400 x 300 box, drawn on a primary-coloured ground. trim, a list
    of colours, refines a pattern: the stripes of a band or a sash from the top, or the thin
    lines between stripes."""
    out = ['<rect x="0" y="0" width="400" height="300" fill="%s"/>' % p]
    if pattern == "stripes":
        w = 400 / 11.0
        for i in range(1, 11, 2):
            out.append('<rect x="%.1f" y="0" width="%.1f" height="300" fill="%s"/>' % (i * w, w, s))
        for i in range(1, 11) if trim else ():
            out.append('<rect x="%.1f" y="0" width="4" height="300" fill="%s"/>' % (i * w - 2, trim[0]))
    elif pattern == "hoops":
        for y in range(30, 300, 64):
            out.append('<rect x="0" y="%d" width="400" height="32" fill="%s"/>' % (y, s))
    elif pattern == "halves":
        out.append('<rect x="200" y="0" width="200" height="300" fill="%s"/>' % s)
    elif pattern == "diagonal":
        # Split from the wearer's right shoulder down to his left hip, the primary above.
        out.append('<polygon points="0,0 140,0 380,300 0,300" fill="%s"/>' % s)
    elif pattern == "quarters":
        out.append('<rect x="200" y="0" width="200" height="140" fill="%s"/>' % s)
        out.append('<rect x="0" y="140" width="200" height="160" fill="%s"/>' % s)
    elif pattern in ("sash", "leftsash"):
        # A sash from the wearer's right shoulder (on the left as you look at the shirt), or
        # from his left one.
        cols = trim or [s]
        w = 60.0 / len(cols) if len(cols) == 1 else 30.0
        m = (lambda x: x) if pattern == "sash" else (lambda x: 400 - x)
        for i, c in enumerate(cols):
            x = 80 + i * w
            out.append('<polygon points="%.1f,30 %.1f,30 %.1f,300 %.1f,300" fill="%s"/>'
                       % (m(x), m(x + w), m(x + w + 190), m(x + 190), c))
    elif pattern == "band":
        cols = trim or [s]
        h = 54.0 if len(cols) == 1 else 18.0
        y0 = 123 - h * len(cols) / 2
        for i, c in enumerate(cols):
            out.append('<rect x="0" y="%.1f" width="400" height="%.1f" fill="%s"/>' % (y0 + i * h, h, c))
    elif pattern == "pinstripes":
        for x in range(104, 300, 18):
            out.append('<rect x="%d" y="0" width="4" height="300" fill="%s"/>' % (x, s))
    elif pattern == "chevron":
        out.append('<polygon points="95,50 200,150 305,50 305,100 200,200 95,100" fill="%s"/>' % s)
    elif pattern == "centre":
        out.append('<rect x="166" y="0" width="68" height="300" fill="%s"/>' % s)
    return "".join(out)


def shirt(uid, pattern, primary, secondary, sleeves, accents=None, outline="#0B1020"):
    """SVG group of the shirt in its own 400 x 300 box; accents refine the pattern (pattern_body)."""
    body = pattern_body(pattern, primary, secondary, accents)
    trim = secondary if contrast(secondary, primary) > 1.3 else (
        darken(primary, 0.35) if contrast("#FFFFFF", primary) < 2 else lighten(primary, 0.6))
    if pattern == "sleeves" and sleeves == primary:
        sleeves = secondary
    # Halves: each sleeve in the colour of its half, unless the sleeves have a colour of their own
    # (the diagonal's secondary half holds the left sleeve as you look at the shirt).
    right = sleeves
    if sleeves == primary and pattern == "halves":
        right = secondary
    elif sleeves == primary and pattern == "diagonal":
        sleeves = secondary
    cuff = trim if contrast(trim, sleeves) > 1.3 else primary
    cuff_r = trim if contrast(trim, right) > 1.3 else primary
    return (
        '<clipPath id="sc%s"><path d="%s"/></clipPath>' % (uid, SHIRT) +
        '<g clip-path="url(#sc%s)">%s' % (uid, body) +
        '<path d="%s" fill="%s"/><path d="%s" fill="%s"/>' % (SLEEVE_L, sleeves, SLEEVE_R, right) +
        '<path d="M0,118 L48,162 L60,151 L11,107 Z" fill="%s"/>' % cuff +
        '<path d="M400,118 L352,162 L340,151 L389,107 Z" fill="%s"/>' % cuff_r +
        '<rect x="0" y="0" width="400" height="300" fill="url(#shade)"/>'
        '</g>'
        '<path d="%s" fill="none" stroke="%s" stroke-width="12" stroke-linecap="round"/>' % (COLLAR, trim) +
        '<path d="%s" fill="none" stroke="%s" stroke-width="5" stroke-linejoin="round"/>' % (SHIRT, outline))


SHADE_DEFS = ('<linearGradient id="shade" x1="0" y1="0" x2="1" y2="0">'
              '<stop offset="0" stop-color="#000" stop-opacity="0.28"/>'
              '<stop offset="0.3" stop-color="#000" stop-opacity="0"/>'
              '<stop offset="0.55" stop-color="#fff" stop-opacity="0.12"/>'
              '<stop offset="1" stop-color="#000" stop-opacity="0.3"/></linearGradient>')


def shorts(uid, colour, stripe, outline="#0B1020"):
    if contrast(stripe, colour) < 1.3:
        stripe = darken(colour, 0.4) if contrast("#FFFFFF", colour) < 2 else lighten(colour, 0.5)
    return ('<clipPath id="hc%s"><path d="%s"/></clipPath>' % (uid, SHORTS) +
            '<g clip-path="url(#hc%s)"><rect x="0" y="0" width="320" height="170" fill="%s"/>' % (uid, colour) +
            '<polygon points="36,0 50,0 32,160 18,160" fill="%s"/>' % stripe +
            '<polygon points="284,0 270,0 288,160 302,160" fill="%s"/>' % stripe +
            '<rect x="0" y="0" width="320" height="16" fill="%s" opacity="0.9"/>' % stripe +
            '<rect x="0" y="0" width="320" height="170" fill="url(#shade)"/></g>' +
            '<path d="%s" fill="none" stroke="%s" stroke-width="5" stroke-linejoin="round"/>' % (SHORTS, outline))
