#!/usr/bin/env python3
"""Writes the tool panels' button pictures and colour grids into module/ as drawings.

The panels' icon buttons show a picture of what each button does: the crayon, marker and
watercolor styles as short strokes, the shapes flat, hollow and solid, the fill kinds, the
eraser's explosions, the transform steps, the libraries' buttons and the toggles (a toggle has a
second picture, id + 1, shown while it is checked). The colour grids show the swatches of the
"Crayon" palette (crayon_palette.txt) in the cells the panels hit-test, so a cell shows the colour
a click on it picks. Run it again after changing this file: python3 data/panel_pictures.py
"""
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "module")
FACE = "#c0c0c0"
INK = "#1a1a1a"


def write(pid, w, h, body, what, kind=None):
    lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
             % (w, h, w, h)]
    if kind:
        lines.append("  <!-- bitmap: %s -->" % kind)
    lines.append("  <!-- %s -->" % what)
    lines.append('  <rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (w, h, FACE))
    lines.extend("  " + b for b in body)
    lines.append("</svg>")
    with open(os.path.join(OUT, "%d.svg" % pid), "w") as f:
        f.write("\n".join(lines) + "\n")


def wave(w, h, n=24, amp=0.22):
    """Points of a gentle wave across the picture."""
    pts = []
    for i in range(n + 1):
        t = i / n
        pts.append((w * (0.14 + 0.72 * t), h * (0.5 + amp * math.sin(t * 2 * math.pi))))
    return pts


def path_of(pts):
    return "M" + " L".join("%.1f %.1f" % p for p in pts)


def star(cx, cy, r, points=5, inner=0.45):
    pts = []
    for i in range(points * 2):
        a = math.pi * i / points - math.pi / 2
        rr = r if i % 2 == 0 else r * inner
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return "M" + " L".join("%.1f %.1f" % p for p in pts) + " Z"


# Strokes of the brush styles, one function per look, drawn in colour c on a w x h picture.
def stroke_round(w, h, c, width=4):
    return ['<path d="%s" fill="none" stroke="%s" stroke-width="%d" stroke-linecap="round" '
            'stroke-linejoin="round"/>' % (path_of(wave(w, h)), c, width)]


def stroke_soft(w, h, c):
    return ['<path d="%s" fill="none" stroke="%s" stroke-width="9" stroke-opacity="0.3" '
            'stroke-linecap="round"/>' % (path_of(wave(w, h)), c)] + stroke_round(w, h, c, 4)


def stroke_sparkle(w, h, c):
    out = stroke_round(w, h, c, 3)
    for (x, y) in wave(w, h, 4)[1:-1]:
        out.append('<path d="%s" fill="#ffcc00" stroke="%s" stroke-width="0.6"/>' % (star(x, y - 5, 4, 4, 0.3), c))
    return out


def stroke_speckle(w, h, c):
    rnd = random.Random(7)
    out = []
    for (x, y) in wave(w, h, 30):
        for _ in range(2):
            out.append('<circle cx="%.1f" cy="%.1f" r="0.9" fill="%s"/>'
                       % (x + rnd.uniform(-4, 4), y + rnd.uniform(-4, 4), c))
    return out


def stroke_stars(w, h, c):
    return ['<path d="%s" fill="%s"/>' % (star(x, y, 4.2), c) for (x, y) in wave(w, h, 5)]


def stroke_rings(w, h, c):
    return ['<circle cx="%.1f" cy="%.1f" r="3.2" fill="none" stroke="%s" stroke-width="1.4"/>'
            % (x, y, c) for (x, y) in wave(w, h, 5)]


def stroke_grainy(w, h, c):
    rnd = random.Random(3)
    out = []
    for (x, y) in wave(w, h, 60):
        if rnd.random() < 0.6:
            out.append('<rect x="%.1f" y="%.1f" width="1.5" height="1.5" fill="%s"/>'
                       % (x + rnd.uniform(-2.5, 2.5), y + rnd.uniform(-2.5, 2.5), c))
    return out


def stroke_dotted(w, h, c):
    return ['<circle cx="%.1f" cy="%.1f" r="1.8" fill="%s"/>' % (x, y, c) for (x, y) in wave(w, h, 9)]


def stroke_taper(w, h, c):
    pts = wave(w, h, 12)
    out = []
    for i in range(len(pts) - 1):
        width = 6.0 * (1 - i / len(pts)) + 0.8
        out.append('<path d="%s" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>'
                   % (path_of(pts[i:i + 2]), c, width))
    return out


def stroke_zigzag(w, h, c):
    pts = [(w * (0.14 + 0.72 * i / 8), h * (0.35 if i % 2 else 0.65)) for i in range(9)]
    return ['<path d="%s" fill="none" stroke="%s" stroke-width="2.2" stroke-linejoin="round"/>'
            % (path_of(pts), c)]


def stroke_loops(w, h, c):
    pts = []
    for i in range(121):
        t = i / 120
        a = t * 4 * 2 * math.pi
        pts.append((w * (0.16 + 0.66 * t) + 3.5 * math.cos(a), h * 0.5 + 5 * math.sin(a)))
    return ['<path d="%s" fill="none" stroke="%s" stroke-width="1.5"/>' % (path_of(pts), c)]


def stroke_mirror(w, h, c, checked):
    out = ['<path d="M%d 3 L%d %d" stroke="%s" stroke-width="1" stroke-dasharray="2 2"/>'
           % (w // 2, w // 2, h - 3, INK)]
    left = [(w * 0.12, h * 0.3), (w * 0.3, h * 0.7), (w * 0.42, h * 0.35)]
    right = [(w - x, y) for (x, y) in left]
    out.append('<path d="%s" fill="none" stroke="%s" stroke-width="2.5"/>' % (path_of(left), c))
    out.append('<path d="%s" fill="none" stroke="%s" stroke-width="2.5"%s/>'
               % (path_of(right), c, "" if checked else ' stroke-opacity="0.35"'))
    return out


CRAYON_STYLES = [stroke_round, stroke_sparkle, stroke_speckle, stroke_stars, stroke_rings,
                 stroke_grainy, stroke_dotted, stroke_taper, stroke_zigzag, stroke_loops]


def crayons():
    names = ["round", "sparkle", "speckle", "star", "ring", "grainy", "dotted", "tapering",
             "zig-zag", "loops"]
    for i, (draw, name) in enumerate(zip(CRAYON_STYLES, names)):
        write(17001 + i, 32, 32, draw(32, 32, "#cc0000"), "Crayon style %d: %s." % (i, name))
    write(17011, 32, 32, stroke_mirror(32, 32, "#cc0000", False), "Crayon mirror, off.")
    write(17012, 32, 32, stroke_mirror(32, 32, "#cc0000", True), "Crayon mirror, on.")


def marker_tip(w, h, c, i):
    """Marker tips: round, square, flat in four slants, chisel, fine, felt, double line."""
    pts = wave(w, h)
    if i == 0:
        return stroke_round(w, h, c, 6)
    if i == 1:
        return ['<path d="%s" fill="none" stroke="%s" stroke-width="6" stroke-linecap="square" '
                'stroke-linejoin="miter"/>' % (path_of(pts), c)]
    if 2 <= i <= 5:
        angle = [0, 45, 90, 135][i - 2]
        dx, dy = 4 * math.cos(math.radians(angle)), 4 * math.sin(math.radians(angle))
        return ['<path d="%s" stroke="%s" stroke-width="1.2"/>'
                % ("M%.1f %.1f L%.1f %.1f" % (x - dx, y - dy, x + dx, y + dy), c) for (x, y) in wave(w, h, 40)]
    if i == 6:
        return stroke_round(w, h, c, 2)
    if i == 7:
        return stroke_soft(w, h, c)
    if i == 8:
        return ['<path d="%s" fill="none" stroke="%s" stroke-width="2" transform="translate(0 -3)"/>'
                % (path_of(pts), c),
                '<path d="%s" fill="none" stroke="%s" stroke-width="2" transform="translate(0 3)"/>'
                % (path_of(pts), c)]
    return ['<path d="%s" fill="none" stroke="%s" stroke-width="8" stroke-linecap="butt" '
            'stroke-opacity="0.6"/>' % (path_of(pts), c)]


def caption(pid, w, h, text, what):
    write(pid, w, h, ['<text x="%d" y="%d" font-family="DejaVu Sans" font-size="%d" '
                      'font-weight="bold" text-anchor="middle" fill="%s">%s</text>'
                      % (w // 2, h * 3 // 4, h * 2 // 3, INK, text)], what)


def markers():
    for i in range(10):
        write(17101 + i, 32, 32, marker_tip(32, 32, "#0033cc", i), "Marker tip %d." % i)
    mix = lambda on: ['<circle cx="12" cy="16" r="8" fill="#ff0000" fill-opacity="0.7"/>',
                      '<circle cx="20" cy="16" r="8" fill="#0033ff" fill-opacity="%s"/>'
                      % ("0.7" if on else "0.25")]
    write(17111, 32, 32, mix(False), "Marker mix colours, off.")
    write(17112, 32, 32, mix(True), "Marker mix colours, on.")
    caption(17113, 80, 16, "Size", "The caption above the marker's size slider.")


def watercolors():
    looks = [stroke_soft, lambda w, h, c: ['<path d="%s" fill="none" stroke="%s" stroke-width="10" '
                                           'stroke-opacity="0.35" stroke-linecap="round"/>'
                                           % (path_of(wave(w, h)), c)],
             stroke_speckle, stroke_stars, stroke_dotted, stroke_grainy, stroke_taper,
             stroke_zigzag, stroke_rings, stroke_loops]
    for i, draw in enumerate(looks):
        body = ['<path d="%s" fill="none" stroke="#66aaff" stroke-width="11" stroke-opacity="0.25" '
                'stroke-linecap="round"/>' % path_of(wave(32, 32))] + draw(32, 32, "#0066cc")
        write(17201 + i, 32, 32, body, "Watercolor style %d." % i)
    caption(17211, 80, 16, "Size", "The caption above the watercolor's size slider.")
    caption(17212, 80, 16, "Water", "The caption above the watercolor's water slider.")


def library_button(pid, what, symbol):
    body = ['<rect x="6" y="6" width="74" height="74" rx="10" fill="#ffffff" stroke="%s" stroke-width="3"/>' % INK]
    body += symbol
    body.append('<path d="M60 60 l12 0 l-6 10 z" fill="%s"/>' % INK)
    write(pid, 86, 86, body, what)


def crazy_lines():
    library_button(17500, "Crazy Lines: the next library of brushes.",
                   ['<path d="%s" fill="none" stroke="#cc00cc" stroke-width="5"/>'
                    % path_of([(16, 60), (28, 24), (40, 58), (52, 22), (64, 50)])])
    colours = ["#ff0000", "#ff9900", "#ffcc00", "#00aa00", "#00aaaa", "#0033ff", "#9933cc",
               "#ff00ff", "#996633", "#333333"]
    for i in range(10):
        c = colours[i]
        body = [draw for draw in CRAYON_STYLES[(i + 3) % 10](32, 32, c)]
        write(17501 + i, 32, 32, body, "Crazy Lines brush %d of the built-in library." % (i + 1))


def stickers():
    library_button(17300, "Stickers: the next sticker library.",
                   ['<path d="%s" fill="#ffcc00" stroke="%s" stroke-width="2"/>' % (star(43, 40, 24), INK)])
    shapes = ['<circle cx="16" cy="16" r="11" fill="%s" stroke="%s"/>',
              '<path d="%s" fill="%%s" stroke="%%s"/>' % star(16, 17, 13),
              '<rect x="5" y="5" width="22" height="22" rx="4" fill="%s" stroke="%s"/>',
              '<path d="M16 4 L28 27 L4 27 Z" fill="%s" stroke="%s"/>']
    colours = ["#ff3333", "#ffcc00", "#33cc33", "#3366ff"]
    for i in range(16):
        write(17301 + i, 32, 32, [shapes[i % 4] % (colours[i // 4], INK)], "Sticker %d." % (i + 1))
    bw = lambda on: ['<path d="%s" fill="%s" stroke="%s" stroke-width="1.5"/>'
                     % (star(16, 17, 13), "#ffffff" if on else "#ffcc00", INK)]
    write(17321, 32, 32, bw(False), "Stickers in colour.")
    write(17322, 32, 32, bw(True), "Stickers in black and white.")


def eraser_pictures(first, size):
    s = size
    body = ['<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="3" fill="#ff99aa" stroke="%s" '
            'stroke-width="1.5" transform="rotate(-30 %.1f %.1f)"/>'
            % (s * 0.18, s * 0.35, s * 0.64, s * 0.3, INK, s / 2, s / 2)]
    write(first, s, s, body, "The plain eraser.")
    rnd = random.Random(11)
    for n in range(1, 20):
        c = ["#ff3300", "#ff9900", "#ffcc00", "#cc00cc", "#0099ff"][n % 5]
        body = []
        rays = 5 + n % 7
        for k in range(rays):
            a = 2 * math.pi * k / rays + n
            r1, r2 = s * 0.12, s * (0.3 + 0.15 * rnd.random())
            body.append('<path d="M%.1f %.1f L%.1f %.1f" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>'
                        % (s / 2 + r1 * math.cos(a), s / 2 + r1 * math.sin(a),
                           s / 2 + r2 * math.cos(a), s / 2 + r2 * math.sin(a), c, 1.5 + n % 3))
        body.append('<path d="%s" fill="%s"/>' % (star(s / 2, s / 2, s * 0.16, 4 + n % 5, 0.5), c))
        body.append('<text x="%.1f" y="%.1f" font-family="DejaVu Sans" font-size="%d" fill="%s">%d</text>'
                    % (s * 0.04, s * 0.96, s // 4, INK, n))
        write(first + n, s, s, body, "Explosion %d." % n)


def eraser():
    eraser_pictures(17400, 40)
    eraser_pictures(17450, 40)
    some_all = lambda on: ['<text x="40" y="28" font-family="DejaVu Sans" font-size="18" font-weight="bold" '
                           'text-anchor="middle" fill="%s">%s</text>' % (INK, "ALL" if on else "SOME")]
    write(17480, 80, 40, some_all(False), "Explode the selected stickers (SOME).")
    write(17481, 80, 40, some_all(True), "Explode the whole page (ALL).")
    caption(17482, 80, 16, "Size", "The caption above the eraser's size slider.")


def effects():
    library_button(17700, "Special effects: the next effects library.",
                   ['<path d="M20 66 L52 34" stroke="#996633" stroke-width="6" stroke-linecap="round"/>',
                    '<path d="%s" fill="#ffcc00" stroke="%s" stroke-width="2"/>' % (star(56, 30, 16), INK)])
    for i in range(17):
        c = ["#ff3300", "#33aa33", "#3366ff", "#cc33cc", "#ff9900"][i % 5]
        body = ['<path d="%s" fill="%s"/>' % (star(20, 20, 14, 4 + i % 5, 0.4 + 0.03 * (i % 4)), c),
                '<text x="2" y="39" font-family="DejaVu Sans" font-size="9" fill="%s">%d</text>' % (INK, i + 1)]
        write(17701 + i, 40, 40, body, "Special effect %d." % (i + 1))
    twist = lambda on: ['<path d="M8 20 C8 6 32 6 32 20 C32 30 16 30 16 20 C16 14 24 14 24 20" fill="none" '
                        'stroke="%s" stroke-width="3"/>' % ("#cc0000" if on else "#777777")]
    write(17717, 40, 40, twist(False), "The effect's twist, off.")
    write(17718, 40, 40, twist(True), "The effect's twist, on.")
    caption(17719, 85, 24, "Amount", "The caption above the effect's amount slider.")


FLAT = {
    0: "M6 10 L34 10 L34 30 L6 30 Z",
    2: "M20 5 L35 33 L5 33 Z",
    3: "M6 5 L6 33 L34 33 Z",
    4: "M8 22 C2 8 16 2 22 10 C30 2 40 14 32 22 C38 34 20 38 16 30 C10 36 4 30 8 22 Z",
    5: "M12 6 L28 6 L36 20 L28 34 L12 34 L4 20 Z",
    6: "M14 5 L26 5 L35 14 L35 26 L26 35 L14 35 L5 26 L5 14 Z",
    7: "M5 30 L5 22 A15 15 0 0 1 35 22 L35 30 Z",
    8: "M4 32 L4 20 A16 14 0 0 1 36 20 L36 32 L27 32 L27 22 A7 7 0 0 0 13 22 L13 32 Z",
    9: "M5 32 L12 8 L22 26 L30 6 L36 30",
}


def flat_shape(i, hollow):
    fill = "none" if hollow else "#ff3333"
    if i == 1:
        return ['<ellipse cx="20" cy="20" rx="15" ry="11" fill="%s" stroke="%s" stroke-width="2"/>' % (fill, INK)]
    if i == 9:
        return ['<path d="%s" fill="none" stroke="%s" stroke-width="2"/>' % (FLAT[9], INK)] + \
               ['<circle cx="%d" cy="%d" r="2" fill="%s"/>' % (x, y, INK) for (x, y) in
                [(5, 32), (12, 8), (22, 26), (30, 6), (36, 30)]]
    return ['<path d="%s" fill="%s" stroke="%s" stroke-width="2"/>' % (FLAT[i], fill, INK)]


def solid_shape(i, hollow, widening):
    """Boxes, cylinders, pyramids, prisms and cones, plain or widening towards the back."""
    f = "none" if hollow else "#3399ff"
    side = "none" if hollow else "#1f66aa"
    top = "none" if hollow else "#99ccff"
    stroke = 'stroke="%s" stroke-width="1.6" stroke-linejoin="round"' % INK
    grow = 3 if widening else 0
    kind = [0, 1, 2, 3, 4, 0, 1, 2, 3, 4][i]
    if kind == 0:
        return ['<path d="M5 14 L27 14 L27 35 L5 35 Z" fill="%s" %s/>' % (f, stroke),
                '<path d="M5 14 L%d 5 L%d 5 L27 14 Z" fill="%s" %s/>' % (14 - grow, 36 + grow, top, stroke),
                '<path d="M27 14 L%d 5 L%d 26 L27 35 Z" fill="%s" %s/>' % (36 + grow, 36 + grow, side, stroke)]
    if kind == 1:
        return ['<path d="M8 10 L8 30 A12 5 0 0 0 32 30 L32 10" fill="%s" %s/>' % (f, stroke),
                '<ellipse cx="20" cy="10" rx="%d" ry="5" fill="%s" %s/>' % (12 + grow, top, stroke)]
    if kind == 2:
        return ['<path d="M20 4 L5 30 L22 36 Z" fill="%s" %s/>' % (f, stroke),
                '<path d="M20 4 L22 36 L36 28 Z" fill="%s" %s/>' % (side, stroke)]
    if kind == 3:
        return ['<path d="M5 34 L15 8 L25 34 Z" fill="%s" %s/>' % (f, stroke),
                '<path d="M15 8 L%d 4 L36 30 L25 34 Z" fill="%s" %s/>' % (26 + grow, side, stroke)]
    return ['<path d="M20 4 L8 31 A12 5 0 0 0 32 31 Z" fill="%s" %s/>' % (f, stroke),
            '<ellipse cx="20" cy="31" rx="%d" ry="5" fill="%s" %s/>' % (12 + grow, side, stroke)]


def shapes():
    names = ["rectangle", "ellipse", "triangle", "right triangle", "free-form shape", "hexagon",
             "octagon", "half-round", "arch", "polyline"]
    solids = ["box", "cylinder", "pyramid", "prism", "cone", "widening box", "widening cylinder",
              "widening pyramid", "widening prism", "widening cone"]
    for i in range(10):
        write(17801 + i, 40, 40, flat_shape(i, False), "Shape: %s." % names[i])
        write(17815 + i, 40, 40, flat_shape(i, True), "Shape, hollow: %s." % names[i])
        write(17825 + i, 40, 40, solid_shape(i, False, i >= 5), "Solid: %s." % solids[i])
        write(17835 + i, 40, 40, solid_shape(i, True, i >= 5), "Solid, hollow: %s." % solids[i])
    hollow = lambda on: ['<rect x="20" y="8" width="28" height="28" fill="%s" stroke="%s" stroke-width="3"/>'
                         % ("none" if on else "#ff3333", INK),
                         '<text x="66" y="28" font-family="DejaVu Sans" font-size="11" fill="%s" '
                         'text-anchor="middle">%s</text>' % (INK, "hollow" if on else "filled")]
    write(17811, 92, 44, hollow(False), "Shapes filled.")
    write(17812, 92, 44, hollow(True), "Shapes hollow.")
    solid = lambda on: (solid_shape(0, False, False) if on else flat_shape(0, False)) + \
        ['<text x="66" y="28" font-family="DejaVu Sans" font-size="11" fill="%s" text-anchor="middle">%s</text>'
         % (INK, "solid" if on else "flat")]
    write(17813, 92, 44, solid(False), "Shapes flat.")
    write(17814, 92, 44, solid(True), "Shapes solid.")


def fills():
    library_button(17850, "Fill: the next library of textures.",
                   ['<path d="M24 36 L44 16 L64 36 L44 56 Z" fill="#3399ff" stroke="%s" stroke-width="3"/>' % INK,
                    '<path d="M64 38 C70 48 70 56 64 58 C58 56 58 48 64 38 Z" fill="#3399ff"/>'])
    defs = [
        ("flat", '<rect x="4" y="4" width="32" height="32" fill="#ff3333"/>', ""),
        ("top to bottom", '<rect x="4" y="4" width="32" height="32" fill="url(#g)"/>',
         '<linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ff3333"/><stop offset="1" stop-color="#ffff66"/></linearGradient>'),
        ("left to right", '<rect x="4" y="4" width="32" height="32" fill="url(#g)"/>',
         '<linearGradient id="g" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#ff3333"/><stop offset="1" stop-color="#ffff66"/></linearGradient>'),
        ("diagonal", '<rect x="4" y="4" width="32" height="32" fill="url(#g)"/>',
         '<linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#ff3333"/><stop offset="1" stop-color="#ffff66"/></linearGradient>'),
        ("other diagonal", '<rect x="4" y="4" width="32" height="32" fill="url(#g)"/>',
         '<linearGradient id="g" x1="1" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ff3333"/><stop offset="1" stop-color="#ffff66"/></linearGradient>'),
        ("from the centre", '<rect x="4" y="4" width="32" height="32" fill="url(#g)"/>',
         '<radialGradient id="g"><stop offset="0" stop-color="#ffff66"/><stop offset="1" stop-color="#ff3333"/></radialGradient>'),
        ("square from the centre", '<rect x="4" y="4" width="32" height="32" fill="#ff3333"/><rect x="11" y="11" width="18" height="18" fill="#ff9944"/><rect x="16" y="16" width="8" height="8" fill="#ffff66"/>', ""),
        ("rainbow top to bottom", '<rect x="4" y="4" width="32" height="32" fill="url(#g)"/>',
         '<linearGradient id="g" x1="0" y1="0" x2="0" y2="1">' + "".join('<stop offset="%.2f" stop-color="%s"/>' % (k / 5, c) for k, c in enumerate(["#ff0000", "#ffcc00", "#33cc33", "#00cccc", "#3333ff", "#cc00cc"])) + '</linearGradient>'),
        ("rainbow from the centre", '<rect x="4" y="4" width="32" height="32" fill="url(#g)"/>',
         '<radialGradient id="g">' + "".join('<stop offset="%.2f" stop-color="%s"/>' % (k / 5, c) for k, c in enumerate(["#ff0000", "#ffcc00", "#33cc33", "#00cccc", "#3333ff", "#cc00cc"])) + '</radialGradient>'),
        ("texture", "".join('<rect x="%d" y="%d" width="8" height="8" fill="%s"/>' % (4 + 8 * (k % 4), 4 + 8 * (k // 4), "#ff3333" if (k + k // 4) % 2 else "#ffffff") for k in range(16)), ""),
    ]
    for i, (name, shape, grad) in enumerate(defs):
        body = (["<defs>%s</defs>" % grad] if grad else []) + [shape,
                '<rect x="4" y="4" width="32" height="32" fill="none" stroke="%s" stroke-width="1"/>' % INK]
        write(17851 + i, 40, 40, body, "Fill kind %d: %s." % (i, name))


def toys():
    library_button(17900, "Moving toys: the next toy library.",
                   ['<rect x="18" y="34" width="50" height="34" fill="#cc6633" stroke="%s" stroke-width="3"/>' % INK,
                    '<circle cx="34" cy="28" r="10" fill="#ff3333" stroke="%s" stroke-width="2"/>' % INK,
                    '<path d="%s" fill="#ffcc00" stroke="%s" stroke-width="2"/>' % (star(54, 26, 11), INK)])
    for i in range(10):
        c = ["#ff3333", "#33aa33", "#3366ff", "#ffcc00", "#cc33cc"][i % 5]
        write(17901 + i, 40, 40, ['<circle cx="20" cy="22" r="12" fill="%s" stroke="%s" stroke-width="2"/>' % (c, INK),
                                  '<path d="M10 36 l5 -6 M30 36 l-5 -6" stroke="%s" stroke-width="2"/>' % INK],
              "Moving toy %d." % (i + 1))
    go = lambda text, colour: ['<rect x="6" y="8" width="74" height="40" rx="8" fill="%s" stroke="%s" stroke-width="2"/>' % (colour, INK),
                               '<text x="43" y="35" font-family="DejaVu Sans" font-size="16" font-weight="bold" '
                               'text-anchor="middle" fill="#ffffff">%s</text>' % text]
    for pid in (17911, 17913):
        write(pid, 86, 56, go("START", "#33aa33"), "Start the moving toys.")
        write(pid + 1, 86, 56, go("STOP", "#cc3333"), "Stop the moving toys.")


def transforms():
    sticker = lambda t: ['<g transform="%s"><path d="M12 30 L12 12 L30 12 Z" fill="#ffcc00" stroke="%s" stroke-width="2"/>'
                         '<circle cx="17" cy="17" r="2" fill="%s"/></g>' % (t, INK, INK)]
    arrow = lambda d: ['<path d="%s" fill="none" stroke="#cc0000" stroke-width="2"/>' % d]
    steps = [
        ("mirror left to right", sticker("translate(42 0) scale(-1 1)") + arrow("M8 38 L34 38 M30 35 L34 38 L30 41")),
        ("grow", sticker("translate(-4 -4) scale(1.2)")),
        ("wider", sticker("translate(-6 0) scale(1.3 1)")),
        ("taller", sticker("translate(0 -6) scale(1 1.3)")),
        ("turn clockwise", sticker("rotate(15 21 21)") + arrow("M30 6 A14 14 0 0 1 38 20 M35 18 L38 20 L40 16")),
        ("upside down", sticker("translate(0 42) scale(1 -1)")),
        ("shrink", sticker("translate(6 6) scale(0.7)")),
        ("narrower", sticker("translate(6 0) scale(0.7 1)")),
        ("shorter", sticker("translate(0 6) scale(1 0.7)")),
        ("turn counter-clockwise", sticker("rotate(-15 21 21)") + arrow("M12 6 A14 14 0 0 0 4 20 M7 18 L4 20 L2 16")),
    ]
    for i, (name, body) in enumerate(steps):
        write(18001 + i, 42, 42, body, "Transform: %s." % name)
    write(18011, 60, 50, ['<path d="M14 40 L46 40 M30 10 L30 36 M22 28 L30 36 L38 28" stroke="%s" stroke-width="4" fill="none"/>' % INK],
          "Tack Down: merge the stickers into the page.")
    write(18012, 60, 50, ['<rect x="10" y="8" width="24" height="30" fill="#ffffff" stroke="%s" stroke-width="2"/>' % INK,
                          '<rect x="24" y="16" width="24" height="30" fill="#ffffff" stroke="%s" stroke-width="2"/>' % INK],
          "Copy the sticker.")
    write(18013, 60, 50, ['<rect x="14" y="10" width="32" height="34" rx="3" fill="#cc9966" stroke="%s" stroke-width="2"/>' % INK,
                          '<rect x="20" y="16" width="20" height="24" fill="#ffffff" stroke="%s" stroke-width="1"/>' % INK],
          "Paste a sticker.")
    caption(17611, 80, 16, "Size", "The caption above the text's size slider.")
    caption(17612, 80, 16, "Turn", "The caption above the text's direction slider.")


def picture_tool():
    camera = ['<rect x="14" y="24" width="52" height="36" rx="5" fill="#666666" stroke="%s" stroke-width="2"/>' % INK,
              '<circle cx="40" cy="42" r="11" fill="#99ccff" stroke="%s" stroke-width="2"/>' % INK]
    printer = ['<rect x="22" y="12" width="36" height="18" fill="#ffffff" stroke="%s" stroke-width="2"/>' % INK,
               '<rect x="12" y="30" width="56" height="22" rx="3" fill="#999999" stroke="%s" stroke-width="2"/>' % INK,
               '<rect x="22" y="46" width="36" height="16" fill="#ffffff" stroke="%s" stroke-width="2"/>' % INK]
    floppy = ['<rect x="16" y="12" width="48" height="48" rx="3" fill="#3366cc" stroke="%s" stroke-width="2"/>' % INK,
              '<rect x="26" y="12" width="28" height="16" fill="#dddddd"/>',
              '<rect x="24" y="38" width="32" height="22" fill="#ffffff"/>']
    to_disk = floppy + ['<path d="M68 20 L68 44 M62 38 L68 44 L74 38" stroke="#cc0000" stroke-width="3" fill="none"/>']
    from_disk = floppy + ['<path d="M68 44 L68 20 M62 26 L68 20 L74 26" stroke="#cc0000" stroke-width="3" fill="none"/>']
    for base in (18100, 18104):
        write(base, 80, 68, camera, "Save the picture to the gallery.")
        write(base + 1, 80, 68, printer, "Print the picture.")
        write(base + 2, 80, 68, to_disk, "Save the picture to a floppy.")
        write(base + 3, 80, 68, from_disk, "Load a picture from a floppy.")


def palette():
    colours = {}
    with open(os.path.join(HERE, "crayon_palette.txt")) as f:
        for line in f:
            parts = line.split()
            if parts and not line.startswith("#"):
                colours[int(parts[0])] = "#%02x%02x%02x" % (int(parts[1]), int(parts[2]), int(parts[3]))
    return colours


def cell_colour(pid, c):
    """The palette index of cell c of grid pid, as the panels hit-test the grids."""
    wide = [11, 23, 10, 22, 13, 12]
    pairs = [0, 12, 13, 1, 22, 10, 23, 11]
    if pid in (10270, 10271):
        return c if c < 10 else wide[c - 10]
    if pid in (10280, 10281):
        return c
    if c < 8:
        return pairs[c]
    return c - 6 if c < 16 else c - 2


def grids():
    colours = palette()
    rainbow = ["#ff0000", "#ff9900", "#ffff00", "#00cc00", "#0066ff", "#9933cc"]
    # Grid, columns, rows, cell width, cell height: the icon grids fill their controls, the
    # others size their controls.
    table = [(10270, 16, 1, 16, 20), (10271, 16, 1, 16, 20), (10280, 12, 2, 20, 20),
             (10281, 12, 2, 20, 20)]
    table += [(pid, 8, 2, 24, 22) for pid in (10272, 10274, 10276)]
    table += [(pid, 8, 3, 24, 22) for pid in (10282, 10284, 10286)]
    table += [(10273, 8, 2, 47, 20), (10283, 8, 3, 47, 15)]
    table += [(10275, 8, 2, 24, 45), (10285, 8, 3, 24, 30)]
    for pid, columns, rows, cw, ch in table:
        body = []
        for c in range(columns * rows):
            x, y = (c % columns) * cw, (c // columns) * ch
            index = cell_colour(pid, c)
            if index == 0:
                band = ch / len(rainbow)
                body += ['<rect x="%d" y="%.2f" width="%d" height="%.2f" fill="%s"/>'
                         % (x, y + k * band, cw, band + 0.5, col) for k, col in enumerate(rainbow)]
            else:
                body.append('<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>' % (x, y, cw, ch, colours[index]))
            body.append('<rect x="%.1f" y="%.1f" width="%d" height="%d" fill="none" stroke="%s" stroke-width="1"/>'
                        % (x + 0.5, y + 0.5, cw - 1, ch - 1, "#555555"))
        write(pid, columns * cw, rows * ch, body,
              "Colour grid %d: %d x %d swatches of the Crayon palette." % (pid, columns, rows), "rgb")


if __name__ == "__main__":
    for family in (crayons, markers, watercolors, crazy_lines, stickers, eraser, effects, shapes,
                   fills, toys, transforms, picture_tool, grids):
        family()
