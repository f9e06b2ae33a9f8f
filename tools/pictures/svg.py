"""Small helpers to write SVG documents by hand."""
from xml.sax.saxutils import escape

from .fontmetrics import fit_size, text_width, wrap  # noqa: F401  (re-exported)

FONT = "Inter"


def doc(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d" viewBox="0 0 %d %d">\n<defs>%s</defs>\n%s\n</svg>\n'
            % (w, h, w, h, defs, body))


def lin(id_, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
        o, c, (' stop-opacity="%s"' % a) if a is not None else "")
        for o, c, a in [(t + (None,))[:3] for t in stops])
    return ('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
            % (id_, x1, y1, x2, y2, s))


def rad(id_, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
        o, c, (' stop-opacity="%s"' % a) if a is not None else "")
        for o, c, a in [(t + (None,))[:3] for t in stops])
    f = ""
    if fx is not None:
        f = ' fx="%s" fy="%s"' % (fx, fy)
    return '<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s>%s</radialGradient>' % (id_, cx, cy, r, f, s)


def shadow_filter(id_, dy=6, blur=6, opacity=0.45):
    return ('<filter id="%s" x="-20%%" y="-20%%" width="140%%" height="150%%">'
            '<feGaussianBlur in="SourceAlpha" stdDeviation="%s"/>'
            '<feOffset dy="%s" result="o"/>'
            '<feComponentTransfer><feFuncA type="linear" slope="%s"/></feComponentTransfer>'
            '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
            % (id_, blur, dy, opacity))


def blur_filter(id_, sd):
    return ('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
            '<feGaussianBlur stdDeviation="%s"/></filter>' % (id_, sd))


def text(x, y, s, size, fill="#fff", weight=700, anchor="middle", stroke=None, stroke_w=0,
         extra="", spacing=0):
    st = ""
    if stroke:
        st = (' stroke="%s" stroke-width="%s" stroke-linejoin="round" paint-order="stroke"'
              % (stroke, stroke_w))
    sp = (' letter-spacing="%s"' % spacing) if spacing else ""
    return ('<text x="%.1f" y="%.1f" font-family="%s" font-size="%.1f" font-weight="%d" '
            'text-anchor="%s" fill="%s"%s%s %s>%s</text>'
            % (x, y, FONT, size, weight, anchor, fill, st, sp, extra, escape(s)))


def fitted(x, y, s, max_w, size, weight=700, **kw):
    """A single line of text shrunk to fit max_w."""
    return text(x, y, s, fit_size(s, max_w, size, weight), weight=weight, **kw)


def rrect(x, y, w, h, r, fill, extra=""):
    return '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s" %s/>' % (
        x, y, w, h, r, fill, extra)


# Colour helpers ---------------------------------------------------------

def hex_rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def rgb_hex(r, g, b):
    return "#%02X%02X%02X" % tuple(max(0, min(255, int(round(v)))) for v in (r, g, b))


def mix(a, b, t):
    ra, rb = hex_rgb(a), hex_rgb(b)
    return rgb_hex(*[ra[i] + (rb[i] - ra[i]) * t for i in range(3)])


def lighten(c, t):
    return mix(c, "#FFFFFF", t)


def darken(c, t):
    return mix(c, "#000000", t)


def luminance(c):
    def ch(v):
        v /= 255.0
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = hex_rgb(c)
    return 0.2126 * ch(r) + 0.7152 * ch(g) + 0.0722 * ch(b)


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def ink_on(bg, preferred=None):
    """A readable text colour on bg: preferred if it contrasts enough, else white or near-black."""
    if preferred and contrast(preferred, bg) >= 2.6:
        return preferred
    return "#FFFFFF" if contrast("#FFFFFF", bg) >= contrast("#111827", bg) else "#111827"
