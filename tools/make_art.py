#!/usr/bin/env python3
"""Kagebana art generator.

Draws every sprite of the game procedurally and writes them as PNG sheets plus JSON
frame tables into content/sprites/. Python 3 standard library only; the output is
deterministic (same bytes on every run).

    python3 tools/make_art.py            # regenerate content/sprites/
    python3 tools/make_art.py --preview /tmp/preview   # also write contact sheets

Techniques: every figure is built from shapes (capsules, circles, polygons) turned into
pixel masks; each mask is painted with a three-tone material (highlight on its top-left
edge, shadow on its bottom-right edge, base inside), and the finished figure gets a dark
outline. Characters are posed skeletons so their animations stay consistent.
"""

import json
import math
import os
import random
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_DIR = os.path.join(ROOT, "content", "sprites")
PPU = 32

# --------------------------------------------------------------------------------------
# palette: dusk-lit feudal countryside


def hexc(h, a=255):
    h = h.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), a)


PAL = {
    # outline / night
    "ink": "#140f22", "ink2": "#1e1832",
    # indigo (ninja cloth)
    "ind1": "#231f40", "ind2": "#2f2c58", "ind3": "#3e3f78", "ind4": "#5458a0", "ind5": "#787fc4",
    # scarf red
    "red0": "#6a1c2c", "red1": "#a42a35", "red2": "#dc4238", "red3": "#ff7a58",
    # skin
    "skn1": "#b6705a", "skn2": "#e0a27c", "skn3": "#f6cca2",
    # steel
    "stl1": "#6f7f96", "stl2": "#b8c8d8", "stl3": "#f4f8ff",
    # wood
    "wd0": "#3e2420", "wd1": "#5e3726", "wd2": "#8a5432", "wd3": "#b87a44", "wd4": "#dea468",
    # gold
    "gld1": "#9a5a1e", "gld2": "#d8962e", "gld3": "#f8cc52", "gld4": "#fff0a0",
    # grass / foliage
    "grs0": "#1e3a2e", "grs1": "#2c5634", "grs2": "#3f7a3a", "grs3": "#64a444", "grs4": "#9ccc58",
    # dirt
    "drt0": "#2e1a1e", "drt1": "#452626", "drt2": "#5e3630", "drt3": "#7c4a38", "drt4": "#9a6444",
    # mossy stone
    "stn0": "#262838", "stn1": "#3a3e52", "stn2": "#545a70", "stn3": "#737c90", "stn4": "#9aa4b2",
    "mos1": "#3c5e3a", "mos2": "#5c8a44",
    # bamboo
    "bmb1": "#4a6a30", "bmb2": "#6e9440", "bmb3": "#a2c05c", "bmb4": "#d2e08a",
    # hay
    "hay1": "#8e6228", "hay2": "#c4923c", "hay3": "#e8c060", "hay4": "#fae49a",
    # sky
    "sky0": "#120f2a", "sky1": "#1c1840", "sky2": "#2c2458", "sky3": "#483070",
    "sky4": "#763e7c", "sky5": "#b0546e", "sky6": "#e07a64", "sky7": "#f4a860",
    "moon": "#fbf2d0",
    # misc
    "white": "#ffffff", "paper": "#efe2c4", "paper2": "#cdb690", "blood": "#c0203a",
    "blood2": "#78102a", "cyan": "#a8ecff", "green_glow": "#8cf0a0",
    # armour (enemies)
    "arm0": "#3a1a20", "arm1": "#5e2426", "arm2": "#8c3430", "arm3": "#b8503c",
    "olv1": "#3c3e26", "olv2": "#5a5c34", "olv3": "#808048", "olv4": "#a8a462",
    "blk1": "#1e1c26", "blk2": "#2e2c3a", "blk3": "#46445a",
    "pur1": "#3a1c48", "pur2": "#5c2c6a", "pur3": "#8a4490",
}
C = {k: hexc(v) for k, v in PAL.items()}
CLEAR = None


def mat(a, b, c):
    """Three-tone material: highlight, base, shadow (palette names)."""
    return (C[a], C[b], C[c])


def with_alpha(col, a):
    return (col[0], col[1], col[2], a)


def lerp(a, b, t):
    return a + (b - a) * t


def lerpc(c1, c2, t):
    return tuple(int(round(lerp(c1[i], c2[i], t))) for i in range(4))


# --------------------------------------------------------------------------------------
# PNG writing


def png_bytes(w, h, pixels):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        row = pixels[y * w:(y + 1) * w]
        for p in row:
            if p is None:
                raw += b"\0\0\0\0"
            else:
                raw += bytes(p)

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


# --------------------------------------------------------------------------------------
# canvas


class Canvas:
    def __init__(self, w, h, fill=None):
        self.w, self.h = w, h
        self.px = [fill] * (w * h)

    def inside(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y * self.w + x]
        return None

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = c

    def blend(self, x, y, c, alpha=None):
        """Alpha-composite colour c (with its own alpha, or `alpha` 0..1) over the pixel."""
        if not (0 <= x < self.w and 0 <= y < self.h):
            return
        a = c[3] / 255.0 if alpha is None else alpha * c[3] / 255.0
        if a <= 0:
            return
        i = y * self.w + x
        d = self.px[i]
        if d is None:
            self.px[i] = (c[0], c[1], c[2], int(round(a * 255)))
            return
        da = d[3] / 255.0
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        r = [(c[k] * a + d[k] * da * (1 - a)) / oa for k in range(3)]
        self.px[i] = (int(round(r[0])), int(round(r[1])), int(round(r[2])), int(round(oa * 255)))

    def rect(self, x, y, w, h, c):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.set(xx, yy, c)

    def blit(self, src, ox, oy):
        for y in range(src.h):
            for x in range(src.w):
                p = src.px[y * src.w + x]
                if p is not None:
                    if p[3] == 255:
                        self.set(ox + x, oy + y, p)
                    else:
                        self.blend(ox + x, oy + y, p)

    def opaque(self, x, y):
        p = self.get(x, y)
        return p is not None and p[3] >= 128

    def outline(self, col=None, diag=False, only_from=None):
        """Paint col on every clear pixel that touches an opaque one."""
        col = col or C["ink"]
        add = []
        nb = [(1, 0), (-1, 0), (0, 1), (0, -1)]
        if diag:
            nb += [(1, 1), (-1, -1), (1, -1), (-1, 1)]
        for y in range(self.h):
            for x in range(self.w):
                p = self.px[y * self.w + x]
                if p is not None and p[3] >= 128:
                    continue
                for dx, dy in nb:
                    if self.opaque(x + dx, y + dy):
                        add.append((x, y))
                        break
        for x, y in add:
            self.set(x, y, col)
        return self

    def copy(self):
        c = Canvas(self.w, self.h)
        c.px = list(self.px)
        return c

    def flip_h(self):
        c = Canvas(self.w, self.h)
        for y in range(self.h):
            for x in range(self.w):
                c.px[y * self.w + x] = self.px[y * self.w + (self.w - 1 - x)]
        return c

    def scaled(self, k):
        c = Canvas(self.w * k, self.h * k)
        for y in range(c.h):
            for x in range(c.w):
                c.px[y * c.w + x] = self.px[(y // k) * self.w + x // k]
        return c

    def bbox(self):
        xs, ys = [], []
        for y in range(self.h):
            for x in range(self.w):
                if self.px[y * self.w + x] is not None:
                    xs.append(x)
                    ys.append(y)
        if not xs:
            return (0, 0, 0, 0)
        return (min(xs), min(ys), max(xs), max(ys))

    def save(self, path):
        with open(path, "wb") as f:
            f.write(png_bytes(self.w, self.h, self.px))


# --------------------------------------------------------------------------------------
# shapes as pixel masks (sets of (x, y))


def m_capsule(p0, p1, r):
    (x0, y0), (x1, y1) = p0, p1
    out = set()
    minx, maxx = int(math.floor(min(x0, x1) - r - 1)), int(math.ceil(max(x0, x1) + r + 1))
    miny, maxy = int(math.floor(min(y0, y1) - r - 1)), int(math.ceil(max(y0, y1) + r + 1))
    dx, dy = x1 - x0, y1 - y0
    L2 = dx * dx + dy * dy
    for y in range(miny, maxy + 1):
        for x in range(minx, maxx + 1):
            px, py = x + 0.5, y + 0.5
            t = 0.0 if L2 == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / L2))
            qx, qy = x0 + dx * t, y0 + dy * t
            if (px - qx) ** 2 + (py - qy) ** 2 <= r * r:
                out.add((x, y))
    return out


def m_taper(p0, p1, r0, r1):
    """Capsule whose radius goes from r0 at p0 to r1 at p1."""
    (x0, y0), (x1, y1) = p0, p1
    out = set()
    R = max(r0, r1)
    minx, maxx = int(math.floor(min(x0, x1) - R - 1)), int(math.ceil(max(x0, x1) + R + 1))
    miny, maxy = int(math.floor(min(y0, y1) - R - 1)), int(math.ceil(max(y0, y1) + R + 1))
    dx, dy = x1 - x0, y1 - y0
    L2 = dx * dx + dy * dy
    for y in range(miny, maxy + 1):
        for x in range(minx, maxx + 1):
            px, py = x + 0.5, y + 0.5
            t = 0.0 if L2 == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / L2))
            qx, qy = x0 + dx * t, y0 + dy * t
            r = r0 + (r1 - r0) * t
            if (px - qx) ** 2 + (py - qy) ** 2 <= r * r:
                out.add((x, y))
    return out


def m_circle(c, r):
    return m_capsule(c, c, r)


def m_ellipse(c, rx, ry):
    cx, cy = c
    out = set()
    for y in range(int(cy - ry - 1), int(cy + ry + 2)):
        for x in range(int(cx - rx - 1), int(cx + rx + 2)):
            if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1.0:
                out.add((x, y))
    return out


def m_rect(x, y, w, h):
    return {(xx, yy) for yy in range(y, y + h) for xx in range(x, x + w)}


def m_poly(pts):
    out = set()
    ys = [p[1] for p in pts]
    xs = [p[0] for p in pts]
    n = len(pts)
    for y in range(int(math.floor(min(ys))), int(math.ceil(max(ys))) + 1):
        py = y + 0.5
        for x in range(int(math.floor(min(xs))), int(math.ceil(max(xs))) + 1):
            px = x + 0.5
            inside = False
            j = n - 1
            for i in range(n):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                    inside = not inside
                j = i
            if inside:
                out.add((x, y))
    return out


def m_line(p0, p1):
    """1-pixel line (Bresenham)."""
    x0, y0 = int(round(p0[0])), int(round(p0[1]))
    x1, y1 = int(round(p1[0])), int(round(p1[1]))
    out = set()
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    err = dx + dy
    while True:
        out.add((x0, y0))
        if x0 == x1 and y0 == y1:
            break
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy
    return out


def shift(mask, dx, dy):
    return {(x + dx, y + dy) for x, y in mask}


def paint(cv, mask, material, ring=None, light=True):
    """Paint a mask with a 3-tone material. Highlight on top/left edges, shadow on
    bottom/right edges. ring: colour for a 1-px line around the mask over pixels that
    are already painted (separates a near limb from the body behind it)."""
    if isinstance(material, tuple) and len(material) == 4 and isinstance(material[0], int):
        material = (material, material, material)
    hi, base, sh = material
    if ring is not None:
        for x, y in mask:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                q = (x + dx, y + dy)
                if q not in mask and cv.opaque(*q):
                    cv.set(q[0], q[1], ring)
    for x, y in mask:
        if not light:
            c = base
        elif (x, y + 1) not in mask or (x + 1, y) not in mask:
            c = sh
        elif (x, y - 1) not in mask or (x - 1, y) not in mask:
            c = hi
        else:
            c = base
        cv.set(x, y, c)


def fill(cv, mask, col):
    for x, y in mask:
        cv.set(x, y, col)


def hashn(x, y, seed=0):
    """Deterministic per-pixel noise in [0, 1)."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65536.0


BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def dither(x, y, t):
    """True when ordered dither at level t (0..1) turns this pixel on."""
    return t * 16 > BAYER4[y % 4][x % 4] + 0.5


def rot(p, ang, about=(0, 0)):
    a = math.radians(ang)
    x, y = p[0] - about[0], p[1] - about[1]
    return (about[0] + x * math.cos(a) - y * math.sin(a), about[1] + x * math.sin(a) + y * math.cos(a))


def dirv(ang, length):
    """Vector of `length` at angle `ang` degrees measured from straight down, positive
    turning towards +x (the facing direction)."""
    a = math.radians(ang)
    return (math.sin(a) * length, math.cos(a) * length)


def add(p, v, k=1.0):
    return (p[0] + v[0] * k, p[1] + v[1] * k)


# --------------------------------------------------------------------------------------
# sheets


class Sheet:
    def __init__(self, name, max_width=512):
        self.name = name
        self.max_width = max_width
        self.frames = []  # (name, canvas, pivot)

    def add(self, name, cv, pivot=(0.5, 0.0)):
        assert all(n != name for n, _, _ in self.frames), name
        self.frames.append((name, cv, pivot))

    def build(self):
        """Shelf-pack in insertion order with 1-px transparent padding."""
        x, y, row_h = 1, 1, 0
        places = []
        width = 0
        for name, cv, pivot in self.frames:
            if x + cv.w + 1 > self.max_width and x > 1:
                x = 1
                y += row_h + 1
                row_h = 0
            places.append((name, x, y, cv, pivot))
            x += cv.w + 1
            row_h = max(row_h, cv.h)
            width = max(width, x)
        height = y + row_h + 1
        img = Canvas(width, height)
        meta = {}
        for name, fx, fy, cv, pivot in places:
            for yy in range(cv.h):
                row = cv.px[yy * cv.w:(yy + 1) * cv.w]
                img.px[(fy + yy) * width + fx:(fy + yy) * width + fx + cv.w] = row
            meta[name] = {"rect": [fx, fy, cv.w, cv.h],
                          "pivot": [round(pivot[0], 4), round(pivot[1], 4)]}
        return img, meta

    def write(self, out_dir):
        img, meta = self.build()
        img.save(os.path.join(out_dir, self.name + ".png"))
        doc = {"image": self.name + ".png", "pixelsPerUnit": PPU, "frames": meta}
        with open(os.path.join(out_dir, self.name + ".json"), "w") as f:
            f.write(json.dumps(doc, indent=1, sort_keys=False) + "\n")
        return img


# --------------------------------------------------------------------------------------
# skeleton rig for characters


def ik(a, t, l1, l2, bend):
    """Two-bone IK: joint between a and t. bend +1 puts the joint to the +x side of a
    downward limb (a knee bending forward), -1 the other way."""
    dx, dy = t[0] - a[0], t[1] - a[1]
    d = math.hypot(dx, dy)
    d = max(0.01, min(d, l1 + l2 - 0.01))
    ux, uy = (dx / max(0.01, math.hypot(dx, dy)), dy / max(0.01, math.hypot(dx, dy)))
    c = max(-1.0, min(1.0, (l1 * l1 + d * d - l2 * l2) / (2 * l1 * d)))
    ang = math.degrees(math.acos(c))
    v = rot((ux * l1, uy * l1), -bend * ang)
    j = (a[0] + v[0], a[1] + v[1])
    end = (a[0] + ux * d, a[1] + uy * d)
    return j, end


class Rig:
    def __init__(self, s=1.0, torso=11.0, thigh=7.5, shin=7.5, uarm=5.5, farm=5.5,
                 head_r=5.5, neck=6.0, shoulder_w=1.5, hip_w=1.2):
        self.s = s
        self.torso, self.thigh, self.shin = torso * s, thigh * s, shin * s
        self.uarm, self.farm = uarm * s, farm * s
        self.head_r, self.neck = head_r * s, neck * s
        self.shoulder_w, self.hip_w = shoulder_w * s, hip_w * s


DEFAULT_POSE = dict(hip=(0, -17.5), lean=4.0, head=(0.0, 0.0),
                    fa=(3.0, 9.0), ba=(-2.0, 9.0), fa_bend=-1, ba_bend=-1,
                    ff=(3.5, -2.5), bf=(-3.5, -2.5), ff_ang=90.0, bf_ang=90.0,
                    rot=0.0, about=(0.0, 0.0), off=(0.0, 0.0),
                    sword=None, arc=None, scarf=0.0, wind=0.6, item=None, tint=None)


def P(**kw):
    p = dict(DEFAULT_POSE)
    p.update(kw)
    return p


def solve(pose, rig):
    """Joint positions in local space (x forward, y down, root between the feet)."""
    s = rig.s
    hip = (pose["hip"][0] * s, pose["hip"][1] * s)
    up = dirv(180 + pose["lean"], 1.0)      # torso axis, pointing up
    perp = (-up[1], up[0])                   # forward-ish normal
    if perp[0] < 0:
        perp = (-perp[0], -perp[1])
    sh = add(hip, up, rig.torso)
    head = add(add(sh, up, rig.neck), (pose["head"][0] * s, pose["head"][1] * s))
    J = dict(hip=hip, sh=sh, head=head, up=up, perp=perp)
    for side, sgn in (("f", 1), ("b", -1)):
        shj = add(sh, perp, sgn * rig.shoulder_w)
        hand_t = add(shj, (pose[side + "a"][0] * s, pose[side + "a"][1] * s))
        el, hand = ik(shj, hand_t, rig.uarm, rig.farm, pose[side + "a_bend"])
        J[side + "sh"], J[side + "el"], J[side + "hand"] = shj, el, hand
        hj = add(hip, perp, sgn * rig.hip_w)
        ft = (pose[side + "f"][0] * s, pose[side + "f"][1] * s)
        kn, an = ik(hj, ft, rig.thigh, rig.shin, 1)
        J[side + "hip"], J[side + "knee"], J[side + "ankle"] = hj, kn, an
        J[side + "toe"] = add(an, dirv(pose[side + "f_ang"], 3.0 * s))
    # whole-body rotation (falls, death)
    if pose["rot"]:
        ab = (pose["about"][0] * s, pose["about"][1] * s)
        for k in list(J.keys()):
            if k in ("up", "perp"):
                J[k] = rot(J[k], pose["rot"])
            else:
                J[k] = rot(J[k], pose["rot"], ab)
    ox, oy = pose["off"][0] * s, pose["off"][1] * s
    for k in list(J.keys()):
        if k not in ("up", "perp"):
            J[k] = (J[k][0] + ox, J[k][1] + oy)
    return J


def slash_arc(cv, centre, radius, a0, a1, thick, core=None, edge=None, fade=1.0):
    """Crescent of a sword swing from screen angle a0 to a1 (degrees, 0 = +x, 90 =
    down); thickest at the leading end a1, fading towards a0."""
    core = core or C["white"]
    edge = edge or C["cyan"]
    cx, cy = centre
    R = radius + 1
    span = a1 - a0
    for y in range(int(cy - R), int(cy + R) + 2):
        for x in range(int(cx - R), int(cx + R) + 2):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            d = math.hypot(dx, dy)
            if d > radius or d < radius - thick - 1:
                continue
            ang = math.degrees(math.atan2(dy, dx))
            # position along the sweep, 0 at a0 .. 1 at a1
            rel = (ang - a0) if span > 0 else (a0 - ang)
            rel %= 360.0
            t = rel / abs(span)
            if t < 0 or t > 1:
                continue
            th = thick * (t ** 0.9)
            inner = radius - th
            if d < inner:
                continue
            k = (d - inner) / max(0.5, th)       # 0 inner .. 1 outer edge
            col = lerpc(edge, core, min(1.0, k * 1.4))
            a = (0.25 + 0.75 * t) * fade
            if k > 0.75:
                a = min(1.0, a + 0.2)
            cv.blend(x, y, col, a)


# --------------------------------------------------------------------------------------
# ninja

NJ = dict(
    cloth=mat("ind4", "ind3", "ind2"),
    cloth_far=mat("ind3", "ind2", "ind1"),
    wrap=mat("ind3", "ind2", "ind1"),
    wrap_far=mat("ind2", "ind1", "ink2"),
    foot=mat("blk3", "blk2", "blk1"),
    scarf=mat("red3", "red2", "red1"),
    scarf_far=mat("red2", "red1", "red0"),
    skin=mat("skn3", "skn2", "skn1"),
    steel=mat("stl3", "stl2", "stl1"),
    saya=mat("pur3", "pur2", "pur1"),
    belt=mat("red2", "red1", "red0"),
)


def scarf_tails(J, pose, rig, T, s=1.0, n=7, length=2.2):
    """Two tapering tails flowing back from the neck."""
    neck = add(add(J["sh"], J["up"], rig.neck * 0.35), J["perp"], -2.0 * s)
    wind = pose["wind"]
    masks = []
    for k, (ph, spread) in enumerate(((0.0, 0.0), (1.7, 1.6))):
        pts = [neck]
        p = neck
        for i in range(1, n + 1):
            t = i / float(n)
            wave = math.sin(pose["scarf"] * 2 * math.pi + i * 0.9 + ph) * (0.25 + 0.9 * t) * s
            dx = -lerp(0.55, 1.0, wind) * length * s
            dy = (lerp(1.4, 0.1, wind) * t * 1.6 - 0.35) * length * s + wave + spread * 0.2 * s
            p = (p[0] + dx, p[1] + dy)
            pts.append(p)
        m = set()
        for i in range(len(pts) - 1):
            r0 = lerp(1.35, 0.55, i / n) * s
            r1 = lerp(1.35, 0.55, (i + 1) / n) * s
            m |= m_taper(T(pts[i]), T(pts[i + 1]), r0, r1)
        masks.append(m)
    return masks


def make_T(root):
    return lambda p: (root[0] + p[0], root[1] + p[1])


def limb(cv, a, b, r0, r1, material, ring=None):
    m = m_taper(a, b, r0, r1)
    paint(cv, m, material, ring=ring)
    return m


def draw_katana(cv, hand, ang, length=17.0, s=1.0):
    """Blade from the hand along dirv(ang); a short grip behind the hand."""
    d = dirv(ang, 1.0)
    grip0 = add(hand, d, -3.5 * s)
    guard = add(hand, d, 1.8 * s)
    tip = add(hand, d, length * s)
    # blade: 2 px wide, lit edge
    m = m_taper(guard, tip, 1.25 * s, 0.6 * s)
    paint(cv, m, NJ["steel"])
    fill(cv, m_line(add(guard, d, 1), add(tip, d, -1)), C["stl3"])
    fill(cv, m_capsule(grip0, hand, 1.1 * s), C["blk2"])
    fill(cv, m_circle(guard, 1.6 * s), C["gld2"])
    cv.set(int(guard[0]), int(guard[1]), C["gld3"])


def draw_shuriken(cv, c, r=3.0, phase=0.0):
    pts = []
    for i in range(8):
        a = math.radians(phase + i * 45)
        rr = r if i % 2 == 0 else r * 0.38
        pts.append((c[0] + math.cos(a) * rr, c[1] + math.sin(a) * rr))
    m = m_poly(pts)
    paint(cv, m, NJ["steel"])
    cv.set(int(c[0]), int(c[1]), C["blk1"])


def draw_ninja(pose, W=48, H=48, rig=None):
    rig = rig or Rig()
    cv = Canvas(W, H)
    root = (W / 2.0, float(H))
    T0 = make_T(root)
    J = solve(pose, rig)
    T = lambda p: T0(p)
    j = {k: (T(v) if k not in ("up", "perp") else v) for k, v in J.items()}
    up, perp = J["up"], J["perp"]

    # scarf tails, far one first
    tails = scarf_tails(J, pose, rig, T)
    paint(cv, tails[1], NJ["scarf_far"])
    paint(cv, tails[0], NJ["scarf"])

    # sheathed katana on the back, hilt above the back shoulder
    if pose["sword"] is None:
        saya_a = add(j["hip"], up, 2.0)
        saya_a = add(saya_a, perp, -2.5)
        saya_b = add(j["sh"], up, 5.5)
        saya_b = add(saya_b, perp, -6.5)
        d = (saya_a[0] - saya_b[0], saya_a[1] - saya_b[1])
        L = math.hypot(*d)
        d = (d[0] / L, d[1] / L)
        tip = (saya_a[0] + d[0] * 4.0, saya_a[1] + d[1] * 4.0)
        paint(cv, m_capsule(saya_b, tip, 1.3), NJ["saya"])
        hilt_end = (saya_b[0] - d[0] * 4.0, saya_b[1] - d[1] * 4.0)
        fill(cv, m_capsule(hilt_end, saya_b, 1.1), C["blk2"])
        fill(cv, m_circle(saya_b, 1.5), C["gld2"])

    # far limbs
    limb(cv, j["bsh"], j["bel"], 1.9, 1.7, NJ["cloth_far"])
    limb(cv, j["bel"], j["bhand"], 1.6, 1.4, NJ["wrap_far"])
    paint(cv, m_circle(j["bhand"], 1.5), mat("skn2", "skn1", "skn1"))
    limb(cv, j["bhip"], j["bknee"], 2.6, 2.2, NJ["cloth_far"])
    limb(cv, j["bknee"], j["bankle"], 2.1, 1.6, NJ["wrap_far"])
    paint(cv, m_taper(j["bankle"], j["btoe"], 1.7, 1.3), mat("blk2", "blk1", "ink"))

    # torso with sash
    tm = m_taper(j["hip"], j["sh"], 3.6, 4.3)
    paint(cv, tm, NJ["cloth"])
    belt = set()
    for (x, y) in tm:
        t = (x + 0.5 - j["hip"][0]) * up[0] + (y + 0.5 - j["hip"][1]) * up[1]
        if 0.6 <= t <= 2.7:
            belt.add((x, y))
    paint(cv, belt, NJ["belt"])
    # collar shadow
    # head
    hr = rig.head_r
    hm = m_circle(j["head"], hr)
    paint(cv, hm, NJ["cloth"])
    # face slit and eye (local head space, rotated with the body)
    ang = -pose["rot"]
    face, eye_w, eye_p = set(), set(), set()
    for (x, y) in hm:
        lx, ly = rot((x + 0.5 - j["head"][0], y + 0.5 - j["head"][1]), ang)
        if -1.6 <= ly <= 0.9 and lx >= 0.2:
            face.add((x, y))
            if 1.9 <= lx <= 4.4 and -1.6 <= ly <= -0.1:
                (eye_p if lx >= 3.3 else eye_w).add((x, y))
    fill(cv, face, C["skn2"])
    for (x, y) in face:
        lx, ly = rot((x + 0.5 - j["head"][0], y + 0.5 - j["head"][1]), ang)
        if ly > 0.1:
            cv.set(x, y, C["skn1"])
    fill(cv, eye_w, C["white"])
    fill(cv, eye_p, C["ink"])
    # hood knot at the back of the head
    knot = add(add(j["head"], perp, -hr + 0.5), up, 1.0)
    paint(cv, m_circle(knot, 1.6), NJ["cloth_far"])
    # scarf wrap around the neck
    neck = add(j["sh"], up, rig.neck * 0.3)
    paint(cv, m_ellipse(neck, 3.6, 2.0) if abs(pose["rot"]) < 30 else m_circle(neck, 2.8),
          NJ["scarf"])

    # near leg
    limb(cv, j["fhip"], j["fknee"], 2.7, 2.3, NJ["cloth"])
    limb(cv, j["fknee"], j["fankle"], 2.2, 1.7, NJ["wrap"])
    paint(cv, m_taper(j["fankle"], j["ftoe"], 1.8, 1.4), NJ["foot"])

    # held item in the near hand
    if pose["sword"] is not None:
        draw_katana(cv, j["fhand"], pose["sword"])
    # near arm (with a thin line where it crosses the body)
    limb(cv, j["fsh"], j["fel"], 2.0, 1.8, NJ["cloth"], ring=C["ind1"])
    limb(cv, j["fel"], j["fhand"], 1.7, 1.5, NJ["wrap"])
    paint(cv, m_circle(j["fhand"], 1.6), NJ["skin"])
    if pose["item"] == "shuriken":
        draw_shuriken(cv, add(j["fhand"], (0.5, -1.5)), 2.6, 10)

    cv.outline(C["ink"])

    if pose["arc"] is not None:
        a = pose["arc"]
        c = add(T(a["c"]), (0, 0))
        slash_arc(cv, c, a["r"], a["a0"], a["a1"], a["th"], fade=a.get("fade", 1.0))
    if pose["item"] == "thrown":
        draw_shuriken(cv, add(j["fhand"], (5, -1)), 2.8, 22)
        for i in range(3):
            cv.blend(int(j["fhand"][0]) + 1 - i * 2, int(j["fhand"][1]) - 1, C["white"], 0.5 - i * 0.15)
    return cv


def ninja_frames():
    """All ninja animations: list of (name, canvas)."""
    out = []
    S = math.sin
    # idle: breathing, scarf stirring
    for i in range(4):
        b = [0.0, 0.5, 1.0, 0.5][i]
        out.append(("idle_%d" % i, draw_ninja(P(
            hip=(0, -17.5 + b * 0.7), lean=4, head=(0.2, b * 0.3),
            fa=(3.5, 8.5 - b * 0.4), ba=(-2.5, 8.5 - b * 0.4),
            ff=(4.0, -2.5), bf=(-4.0, -2.5), scarf=i / 4.0, wind=0.75))))
    # run: 8-frame cycle
    for i in range(8):
        ph = i / 8.0 * 2 * math.pi
        legs = []
        for off in (0.0, math.pi):
            a = ph + off
            x = 7.0 * math.cos(a)
            lift = max(0.0, -math.sin(a))
            y = -2.5 - 5.5 * lift
            fang = 90 - 40 * lift if math.sin(a) < 0 else 90 + 10 * (1 - abs(math.cos(a)))
            legs.append((x, y, fang))
        bob = abs(math.cos(ph)) * 1.2
        sw = math.cos(ph)
        out.append(("run_%d" % i, draw_ninja(P(
            hip=(1.0, -16.8 + bob), lean=14, head=(0.5, 0),
            ff=legs[0][:2], ff_ang=legs[0][2], bf=legs[1][:2], bf_ang=legs[1][2],
            fa=(-5.5 * sw + 1.5, 6.5 - 1.5 * abs(sw)), ba=(5.5 * sw + 1.0, 6.5 - 1.5 * abs(sw)),
            fa_bend=-1, ba_bend=-1, scarf=i / 4.0, wind=1.0))))
    # jump (rising) and fall
    out.append(("jump_0", draw_ninja(P(
        hip=(0, -19), lean=6, ff=(4.5, -9), ff_ang=70, bf=(-2.5, -1.5), bf_ang=150,
        fa=(4.5, -6.5), ba=(-5.5, 5.5), scarf=0.1, wind=0.1))))
    out.append(("jump_1", draw_ninja(P(
        hip=(0, -20), lean=10, ff=(5.0, -11), ff_ang=80, bf=(-1.0, -7.5), bf_ang=120,
        fa=(6.0, 1.0), ba=(-5.0, 3.0), scarf=0.4, wind=0.0))))
    for i in range(2):
        out.append(("fall_%d" % i, draw_ninja(P(
            hip=(0, -19), lean=-2, ff=(4.0, -3.5 + i * 0.5), ff_ang=110, bf=(-3.0, -5.0 - i * 0.5),
            bf_ang=130, fa=(6.0, -6.0 - i), ba=(-6.0, -5.0 + i), scarf=0.5 * i, wind=0.2 + 0.1 * i,
            fa_bend=1, ba_bend=-1))))
    # climb: back view
    for i in range(4):
        out.append(("climb_%d" % i, draw_ninja_back(i)))
    # hurt
    out.append(("hurt_0", draw_ninja(P(
        hip=(-1.5, -17), lean=-16, head=(-1.0, 0.5), ff=(4, -2.5), bf=(-5, -2.5),
        fa=(6.0, -2.0), ba=(-6.5, -1.0), fa_bend=1, scarf=0.3, wind=0.9))))
    out.append(("hurt_1", draw_ninja(P(
        hip=(-1, -16.5), lean=-8, head=(-0.5, 0.5), ff=(4, -2.5), bf=(-5, -2.5),
        fa=(5.0, 3.0), ba=(-5.0, 3.0), scarf=0.6, wind=0.7))))
    # death: stagger, knees, kneel, topple, lie
    out.append(("death_0", draw_ninja(P(
        hip=(-1.5, -17), lean=-14, head=(-1, 0.5), ff=(4.5, -2.5), bf=(-4.5, -2.5),
        fa=(6.5, -1.0), ba=(-6.0, 0.0), fa_bend=1, wind=0.8))))
    out.append(("death_1", draw_ninja(P(
        hip=(0, -14), lean=8, head=(0.5, 1), ff=(5, -2.5), bf=(-4, -2.5),
        fa=(2.0, 9.0), ba=(-1.0, 9.0), wind=0.5, scarf=0.3))))
    out.append(("death_2", draw_ninja(P(
        hip=(-2, -9.5), lean=18, head=(1, 1.5), ff=(5, -2.5), bf=(-9.0, -2.0), bf_ang=175,
        fa=(3.0, 10.0), ba=(1.0, 10.0), wind=0.4, scarf=0.6))))
    out.append(("death_3", draw_ninja(P(
        hip=(-2, -9), lean=45, head=(1, 2), ff=(5, -2.5), bf=(-9.0, -2.0), bf_ang=175,
        fa=(2.0, 11.0), ba=(4.0, 11.0), wind=0.3, scarf=0.8))))
    out.append(("death_4", draw_ninja(P(
        hip=(0, -17.5), lean=10, ff=(2, -2.5), bf=(-3, -2.5), fa=(4, 9), ba=(0, 9),
        rot=62, about=(0, -2), off=(-12, -1), wind=0.2, scarf=0.9))))
    out.append(("death_5", draw_ninja(P(
        hip=(0, -17.5), lean=0, head=(0.5, 0.5), ff=(2, -2.5), bf=(-2, -2.0), fa=(2, 9), ba=(-1, 9),
        rot=90, about=(0, -2), off=(-17, -3.5), wind=0.0, scarf=0.0))))
    out.append(("hide_0", draw_ninja(P(
        hip=(-1, -9.5), lean=32, head=(1.0, 1.0), ff=(5, -2.5), ff_ang=95, bf=(-5, -2.5),
        fa=(5.0, 4.0), ba=(3.0, 5.0), wind=0.35, scarf=0.2))))
    # throw (48x48)
    out.append(("throw_0", draw_ninja(P(
        hip=(-0.5, -17), lean=-8, ff=(5, -2.5), bf=(-5, -2.5),
        fa=(-6.0, -4.5), fa_bend=-1, ba=(4.0, 4.0), item="shuriken", wind=0.5))))
    out.append(("throw_1", draw_ninja(P(
        hip=(1, -16.5), lean=10, ff=(6, -2.5), bf=(-5, -2.5),
        fa=(1.0, -8.5), fa_bend=1, ba=(-3.0, 6.0), item="shuriken", wind=0.7, scarf=0.3))))
    out.append(("throw_2", draw_ninja(P(
        hip=(2, -16), lean=16, ff=(7, -2.5), bf=(-5, -2.5),
        fa=(10.0, -1.0), fa_bend=1, ba=(-5.0, 4.0), item="thrown", wind=0.9, scarf=0.6))))
    out.append(("throw_3", draw_ninja(P(
        hip=(1, -16.8), lean=8, ff=(5, -2.5), bf=(-5, -2.5),
        fa=(6.0, 5.0), ba=(-3.0, 7.0), wind=0.6, scarf=0.9))))
    # attacks: 96x64 frames, body centred (pivot stays at the feet)
    AW, AH = 96, 64

    def A(**kw):
        kw.setdefault("wind", 0.8)
        return draw_ninja(P(**kw), AW, AH)

    # attack1: rising diagonal slash
    out.append(("attack1_0", A(hip=(-1, -16), lean=-4, ff=(6, -2.5), bf=(-6, -2.5),
                               fa=(-5.0, 6.0), fa_bend=-1, ba=(-3.0, 7.0), sword=-125, scarf=0.0)))
    out.append(("attack1_1", A(hip=(2, -16), lean=16, ff=(8, -2.5), bf=(-6, -2.5),
                               fa=(8.0, -3.0), fa_bend=1, ba=(-5.0, 4.0), sword=135, scarf=0.3,
                               arc=dict(c=(2, -30), r=21, a0=80, a1=-60, th=7))))
    out.append(("attack1_2", A(hip=(2, -16.5), lean=10, ff=(8, -2.5), bf=(-6, -2.5),
                               fa=(4.0, -9.0), fa_bend=1, ba=(-5.0, 5.0), sword=190, scarf=0.6,
                               arc=dict(c=(2, -30), r=21, a0=20, a1=-110, th=5, fade=0.45))))
    out.append(("attack1_3", A(hip=(1, -17), lean=6, ff=(6, -2.5), bf=(-5, -2.5),
                               fa=(7.0, 3.0), fa_bend=-1, ba=(-3.0, 7.0), sword=70, scarf=0.9)))
    # attack2: overhead cut coming down
    out.append(("attack2_0", A(hip=(-1, -17.5), lean=-8, ff=(5, -2.5), bf=(-6, -2.5),
                               fa=(1.0, -10.0), fa_bend=1, ba=(-3.0, 5.0), sword=215, scarf=0.1)))
    out.append(("attack2_1", A(hip=(3, -15), lean=22, ff=(10, -2.5), bf=(-6, -2.5),
                               fa=(9.0, 2.0), fa_bend=1, ba=(-5.0, 4.0), sword=72, scarf=0.4,
                               arc=dict(c=(4, -27), r=23, a0=-110, a1=30, th=8))))
    out.append(("attack2_2", A(hip=(3, -14.5), lean=26, ff=(10, -2.5), bf=(-6, -2.5),
                               fa=(7.0, 6.0), fa_bend=-1, ba=(-5.0, 5.0), sword=35, scarf=0.7,
                               arc=dict(c=(4, -27), r=23, a0=-40, a1=70, th=5, fade=0.45))))
    out.append(("attack2_3", A(hip=(1, -16.5), lean=10, ff=(7, -2.5), bf=(-5, -2.5),
                               fa=(6.0, 5.0), fa_bend=-1, ba=(-3.0, 7.0), sword=60, scarf=0.95)))
    # attack3: crouch, dash and a wide finishing sweep
    out.append(("attack3_0", A(hip=(-2, -13), lean=28, ff=(5, -2.5), bf=(-8, -2.5), bf_ang=120,
                               fa=(-6.0, 4.0), fa_bend=-1, ba=(2.0, 6.0), sword=-80, scarf=0.0)))
    out.append(("attack3_1", A(hip=(5, -14), lean=34, ff=(13, -2.5), bf=(-5, -3.5), bf_ang=140,
                               fa=(-4.0, 6.0), fa_bend=-1, ba=(-6.0, 3.0), sword=-70, scarf=0.3,
                               wind=1.0)))
    out.append(("attack3_2", A(hip=(8, -14.5), lean=18, ff=(17, -2.5), bf=(-3, -3.0), bf_ang=140,
                               fa=(10.0, 0.0), fa_bend=1, ba=(-6.0, 1.0), sword=95, scarf=0.6,
                               wind=1.0, arc=dict(c=(8, -27), r=29, a0=170, a1=-5, th=10))))
    out.append(("attack3_3", A(hip=(8, -15), lean=12, ff=(17, -2.5), bf=(-2, -2.5),
                               fa=(7.0, -7.0), fa_bend=1, ba=(-6.0, 3.0), sword=160, scarf=0.85,
                               arc=dict(c=(8, -27), r=29, a0=110, a1=-60, th=6, fade=0.4))))
    out.append(("attack3_4", A(hip=(5, -16.5), lean=8, ff=(11, -2.5), bf=(-1, -2.5),
                               fa=(6.0, 4.0), fa_bend=-1, ba=(-3.0, 7.0), sword=65, scarf=0.1)))
    return out


def draw_ninja_back(i, W=48, H=48):
    """Back view on a ladder: hands and feet alternate on the rungs."""
    rig = Rig()
    cv = Canvas(W, H)
    cx = W / 2.0
    ph = [0, 1, 0, -1][i]          # which side is reaching up
    hip = (cx, H - 19.0 + abs(ph) * 0.5)
    sh = (cx, hip[1] - 11.0)
    head = (cx, sh[1] - 6.0)
    # legs
    for sgn in (-1, 1):
        reach = ph * sgn
        hj = (cx + sgn * 2.5, hip[1])
        foot = (cx + sgn * 4.0, H - 3.0 - (5.0 if reach > 0 else 0.0) - (2.5 if reach == 0 and sgn > 0 else 0))
        kn, an = ik(hj, foot, rig.thigh, rig.shin, -sgn * 0.0001 - (sgn * 1 if True else 0))
        kn = (hj[0] + sgn * 2.5, (hj[1] + an[1]) / 2.0)
        limb(cv, hj, kn, 2.7, 2.3, NJ["cloth"])
        limb(cv, kn, an, 2.2, 1.7, NJ["wrap"])
        paint(cv, m_ellipse((an[0], an[1] + 0.5), 2.2, 1.6), NJ["foot"])
    # torso (wider from behind)
    tm = m_taper(hip, sh, 4.0, 5.0)
    paint(cv, tm, NJ["cloth"])
    paint(cv, {(x, y) for (x, y) in tm if hip[1] - 2.6 <= y <= hip[1] - 0.8}, NJ["belt"])
    # sheathed sword across the back
    a, b = (cx - 6, hip[1] + 1), (cx + 6, sh[1] - 4)
    paint(cv, m_capsule(a, b, 1.3), NJ["saya"])
    fill(cv, m_capsule(b, (b[0] + 2.5, b[1] - 3), 1.1), C["blk2"])
    fill(cv, m_circle(b, 1.5), C["gld2"])
    # arms up to the rungs
    for sgn in (-1, 1):
        reach = ph * sgn
        shj = (cx + sgn * 4.0, sh[1] + 1)
        hand = (cx + sgn * 5.5, sh[1] - (9.0 if reach > 0 else 4.5) - (2.0 if reach == 0 and sgn < 0 else 0))
        el = (shj[0] + sgn * 2.8, (shj[1] + hand[1]) / 2.0 + 1.5)
        limb(cv, shj, el, 2.1, 1.8, NJ["cloth"], ring=C["ind1"])
        limb(cv, el, hand, 1.7, 1.5, NJ["wrap"])
        paint(cv, m_circle(hand, 1.7), NJ["skin"])
    # head from behind, scarf knot and tails down the back
    paint(cv, m_circle(head, 5.5), NJ["cloth"])
    paint(cv, m_ellipse((cx, sh[1] + 0.5), 4.2, 2.0), NJ["scarf"])
    for k, dx in enumerate((-1.2, 1.0)):
        pts = [(cx + dx * 0.5, sh[1] + 1.0)]
        for n in range(1, 6):
            sway = math.sin(i * math.pi / 2 + n * 0.7 + k * 0.8) * 0.35 * n
            pts.append((cx + dx * 0.5 + 0.6 * n + sway, sh[1] + 1.0 + n * 2.1))
        m = set()
        for n in range(len(pts) - 1):
            m |= m_taper(pts[n], pts[n + 1], lerp(1.2, 0.6, n / 5), lerp(1.2, 0.6, (n + 1) / 5))
        paint(cv, m, NJ["scarf"] if k else NJ["scarf_far"], ring=C["red0"])
    paint(cv, m_circle((cx - 1.0, head[1] - 4.5), 1.4), NJ["cloth_far"])
    cv.outline(C["ink"])
    return cv


def build_ninja():
    sh = Sheet("ninja", max_width=8 * 49 + 1)
    frames = ninja_frames()
    order = ["idle", "run", "jump", "fall", "climb", "hurt", "death", "hide", "throw",
             "attack1", "attack2", "attack3"]
    for o in order:
        for name, cv in frames:
            if name.rsplit("_", 1)[0] == o:
                sh.add(name, cv)
    return sh


# --------------------------------------------------------------------------------------
# tiles (32x32)

TS = 32


def vnoise(x, y, period, cell, seed):
    """Smooth value noise that wraps every `period` pixels (keeps tiles seamless)."""
    n = period // cell
    gx, gy = x / float(cell), y / float(cell)
    x0, y0 = int(math.floor(gx)), int(math.floor(gy))
    fx, fy = gx - x0, gy - y0
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

    def g(i, j):
        return hashn(i % n, j % n, seed)
    a = lerp(g(x0, y0), g(x0 + 1, y0), fx)
    b = lerp(g(x0, y0 + 1), g(x0 + 1, y0 + 1), fx)
    return lerp(a, b, fy)


def dirt_fill(cv, seed, pebbles=True):
    for y in range(TS):
        for x in range(TS):
            v = vnoise(x, y, TS, 8, seed) * 0.7 + vnoise(x, y, TS, 4, seed + 7) * 0.3
            c = "drt1" if v < 0.3 else "drt2"
            if 0.3 <= v < 0.36 and dither(x, y, (v - 0.3) / 0.06):
                c = "drt1"
            h = hashn(x, y, seed + 3)
            if h < 0.03 and c == "drt2":
                c = "drt1"
            elif h > 0.975 and c == "drt2":
                c = "drt3"
            cv.set(x, y, C[c])
    if pebbles:
        rng = random.Random(seed)
        for _ in range(3):
            px, py = rng.randrange(3, 27), rng.randrange(12, 28)
            w = rng.choice([2, 3, 3, 4])
            m = m_ellipse((px + w / 2.0, py + 1.0), w / 2.0 + 0.4, 1.3)
            fill(cv, shift(m, 1, 1), C["drt1"])
            paint(cv, m, mat("stn3", "stn2", "stn1"))
        # a root
        if rng.random() < 0.5:
            x0, y0 = rng.randrange(4, 26), rng.randrange(14, 24)
            for i in range(rng.randrange(4, 8)):
                cv.set(x0 + i, y0 + int(math.sin(i * 0.9) * 1.2), C["drt4"])
                cv.set(x0 + i, y0 + 1 + int(math.sin(i * 0.9) * 1.2), C["drt1"])


def grass_cap(cv, seed, left=False, right=False, cap_h=8):
    """Grass along the top: blades poking up above y=3, a lit top, a ragged underside."""
    surf = 3
    for x in range(TS):
        if left and x < 1 or right and x > TS - 2:
            continue
        ragged = cap_h + int(vnoise(x, 0, TS, 4, seed) * 4) - 1
        for y in range(surf, surf + ragged):
            t = (y - surf) / float(ragged)
            c = "grs4" if y == surf else ("grs3" if t < 0.35 else ("grs2" if t < 0.8 else "grs1"))
            if c == "grs3" and hashn(x, y, seed) < 0.12:
                c = "grs4"
            if c == "grs2" and hashn(x, y, seed + 1) < 0.15:
                c = "grs3"
            cv.set(x, y, C[c])
        cv.set(x, surf + ragged, C["grs0"])
        cv.set(x, surf + ragged + 1, C["drt1"])
    # blades above the surface
    for x in range(TS):
        if (left and x < 3) or (right and x > TS - 4):
            continue
        h = hashn(x, 99, seed)
        if h < 0.45:
            bh = 1 if h < 0.3 else 2
            for k in range(bh):
                cv.set(x, surf - 1 - k, C["grs4"] if k == bh - 1 else C["grs3"])
    # tiny flowers
    rng = random.Random(seed * 5 + 1)
    for _ in range(rng.randrange(0, 2)):
        fx = rng.randrange(5, 27)
        cv.set(fx, surf - 1, C["paper"])
        cv.set(fx, surf, C["gld3"])


def edge_tile(seed, top=False, left=False, right=False, bottom=False, grass=True):
    cv = Canvas(TS, TS)
    dirt_fill(cv, seed)
    inset = 0
    # side and bottom edges: dark rim with a lit/shadow band, rounded corners
    for y in range(TS):
        for x in range(TS):
            d_l = x if left else 99
            d_r = TS - 1 - x if right else 99
            d_b = TS - 1 - y if bottom else 99
            d = min(d_l, d_r, d_b)
            if d == 0:
                cv.set(x, y, C["drt0"])
            elif d == 1:
                cv.set(x, y, C["drt3"] if d == d_l else C["drt1"])
    # rounded bottom corners
    for (cx, cy, on) in ((0, TS - 1, left and bottom), (TS - 1, TS - 1, right and bottom)):
        if on:
            for dx in range(3):
                for dy in range(3):
                    if dx + dy < 2:
                        cv.set(abs(cx - dx), abs(cy - dy), None)
            cv.set(abs(cx - 2), cy, C["drt0"])
            cv.set(abs(cx - 1), abs(cy - 1), C["drt0"])
            cv.set(cx, abs(cy - 2), C["drt0"])
    if top:
        for y in range(3):
            for x in range(TS):
                cv.set(x, y, None)
        if grass:
            grass_cap(cv, seed, left, right)
        else:
            for x in range(TS):
                cv.set(x, 3, C["drt0"])
                cv.set(x, 4, C["drt4"])
        # grass curls over the ends
        for (on, xs) in ((left, range(0, 3)), (right, range(TS - 3, TS))):
            if not on:
                continue
            for x in xs:
                edge = x if on and xs.start == 0 else TS - 1 - x
                for y in range(3, 11 - (2 - edge) * 2):
                    cv.set(x, y, C["grs2"] if edge else C["grs0"])
            x0 = 0 if xs.start == 0 else TS - 1
            cv.set(x0, 3, None)
            cv.set(abs(x0 - 1) if x0 else 1, 3, C["grs0"])
        for x in range(TS):
            if cv.get(x, 3) is not None and cv.get(x, 2) is None:
                pass
    return cv


def stone_tile(variant, seed):
    cv = Canvas(TS, TS)
    rng = random.Random(seed)
    rows = [(0, 8), (8, 8), (16, 8), (24, 8)]
    if variant == 3:
        rows = [(0, 16), (16, 16)]
    for ri, (y0, h) in enumerate(rows):
        bw = 16 if variant != 3 else 32
        off = (ri % 2) * (bw // 2)
        for bx in range(-1, TS // bw + 1):
            x0 = bx * bw + off
            tone = rng.random()
            base = "stn2" if tone < 0.6 else ("stn3" if tone < 0.8 else "stn1")
            m = {(x, y) for x in range(x0, x0 + bw - 1) for y in range(y0, y0 + h - 1)
                 if 0 <= x < TS}
            hi = "stn4" if base != "stn1" else "stn3"
            sh = "stn1" if base != "stn1" else "stn0"
            for (x, y) in m:
                n = hashn(x, y, seed)
                c = base
                if y == y0 or x == x0:
                    c = hi
                elif y == y0 + h - 2 or x == x0 + bw - 2:
                    c = sh
                elif n < 0.03:
                    c = sh
                elif n > 0.985:
                    c = hi
                cv.set(x, y, C[c])
    for y in range(TS):
        for x in range(TS):
            if cv.get(x, y) is None:
                cv.set(x, y, C["stn0"])
    if variant in (1, 2):
        # moss dripping from the mortar lines
        for y0 in (0, 8, 16, 24):
            for x in range(TS):
                v = vnoise(x, y0, TS, 4, seed + y0)
                if v > (0.55 if variant == 1 else 0.72):
                    ln = int((v - 0.5) * 8)
                    for k in range(ln):
                        cv.set(x, (y0 - 1 + k) % TS, C["mos2"] if k == 0 else C["mos1"])
    if variant == 2:
        # a crack
        x, y = 9, 2
        for i in range(14):
            cv.set(x, y, C["stn0"])
            cv.set(x + 1, y, C["stn3"])
            y += 1
            x += rng.choice([-1, 0, 1])
    return cv


def cave_tile(variant, seed, top=False):
    cv = Canvas(TS, TS)
    base = mat("sky3", "stn1", "stn0")
    for y in range(TS):
        for x in range(TS):
            v = vnoise(x, y, TS, 8, seed)
            cv.set(x, y, C["stn0"] if v < 0.5 else C["ink2"])
    rng = random.Random(seed)
    # rounded boulders, wrapped so the tile repeats
    for _ in range(6 + variant * 2):
        cx, cy = rng.uniform(0, TS), rng.uniform(0, TS)
        rx, ry = rng.uniform(5, 9), rng.uniform(4, 7)
        for ox in (-TS, 0, TS):
            for oy in (-TS, 0, TS):
                m = {(x, y) for (x, y) in m_ellipse((cx + ox, cy + oy), rx, ry)
                     if 0 <= x < TS and 0 <= y < TS}
                if not m:
                    continue
                full = m_ellipse((cx + ox, cy + oy), rx, ry)
                for (x, y) in m:
                    if (x - 1, y - 1) not in full:
                        c = C["stn3"]
                    elif (x + 1, y + 1) not in full:
                        c = C["ink2"]
                    elif (x - 2, y - 2) not in full:
                        c = C["stn2"]
                    else:
                        c = C["stn1"] if hashn(x, y, seed) > 0.1 else C["stn0"]
                    cv.set(x, y, c)
    if variant == 1:
        # glowing crystal
        pts = [(20, 22), (22, 14), (24, 22)]
        paint(cv, m_poly(pts), mat("white", "cyan", "stl1"))
        paint(cv, m_poly([(24, 23), (27, 17), (28, 23)]), mat("white", "cyan", "stl1"))
    if top:
        for x in range(TS):
            h = 3 + int(vnoise(x, 0, TS, 8, seed + 9) * 3)
            for y in range(h):
                cv.set(x, y, None)
            cv.set(x, h, C["stn4"])
            cv.set(x, h + 1, C["stn3"])
            if hashn(x, 5, seed) < 0.3:
                cv.set(x, h, C["mos2"])
                cv.set(x, h + 1, C["mos1"])
    return cv


def plank_tile(part):
    cv = Canvas(TS, TS)
    top, h = 2, 9
    x0 = 2 if part == "left" else 0
    x1 = TS - 3 if part == "right" else TS - 1
    for y in range(top, top + h):
        for x in range(x0, x1 + 1):
            t = y - top
            c = "wd3"
            if t == 0:
                c = "wd4"
            elif t >= h - 2:
                c = "wd1"
            elif hashn(x // 3, y, 11) < 0.25:
                c = "wd2"
            cv.set(x, y, C[c])
    # board joints and nails
    for jx in ((15,) if part == "mid" else (16,)):
        for y in range(top + 1, top + h - 1):
            cv.set(jx, y, C["wd1"])
    for nx in ((3, 13, 18, 28) if part == "mid" else (x0 + 2, 13, 18, x1 - 2)):
        cv.set(nx, top + 2, C["stn4"])
        cv.set(nx, top + 6, C["stn2"])
    # grain
    for y in (top + 3, top + 5):
        for x in range(x0 + 1, x1):
            if hashn(x, y, 21) < 0.35:
                cv.set(x, y, C["wd2"])
    # braces under the ends
    if part in ("left", "right"):
        bx = 6 if part == "left" else TS - 7
        sgn = 1 if part == "left" else -1
        paint(cv, m_capsule((bx, top + h), (bx + sgn * 9, top + h + 11), 1.4), mat("wd3", "wd2", "wd1"))
        paint(cv, m_rect(bx - 2, top + h, 4, 3), mat("wd3", "wd2", "wd1"))
    else:
        paint(cv, m_rect(0, top + h, TS, 2), mat("wd2", "wd1", "wd0"))
    cv.outline(C["ink"])
    return cv


def bamboo_tile(part):
    cv = Canvas(TS, TS)
    B = mat("bmb4", "bmb3", "bmb2")
    x0 = 1 if part == "left" else 0
    x1 = TS - 2 if part == "right" else TS
    for (y, r) in ((5, 2.6), (10, 2.6)):
        m = {(x, yy) for x in range(x0, x1) for yy in range(int(y - r), int(y + r) + 1)}
        for (x, yy) in m:
            t = (yy - (y - r)) / (2 * r)
            c = "bmb4" if t < 0.2 else ("bmb3" if t < 0.55 else ("bmb2" if t < 0.85 else "bmb1"))
            cv.set(x, yy, C[c])
        for nx in (7, 23):
            for yy in range(int(y - r), int(y + r) + 1):
                cv.set(nx, yy, C["bmb1"])
                cv.set(nx + 1, yy, C["bmb4"])
    # rope lashing
    for lx in ((4,) if part == "left" else ()) + ((15,) if part == "mid" else ()) + ((TS - 6,) if part == "right" else ()):
        for yy in range(1, 15):
            cv.set(lx, yy, C["hay2"] if yy % 2 else C["hay1"])
            cv.set(lx + 1, yy, C["hay3"] if yy % 2 else C["hay2"])
    if part in ("left", "right"):
        px = 1 if part == "left" else TS - 5
        paint(cv, m_rect(px, 0, 4, TS), mat("bmb3", "bmb2", "bmb1"))
        for ny in (8, 20):
            fill(cv, m_rect(px, ny, 4, 1), C["bmb1"])
            fill(cv, m_rect(px, ny + 1, 4, 1), C["bmb4"])
    cv.outline(C["ink"])
    return cv


def deco_tile(kind, seed):
    cv = Canvas(TS, TS)
    rng = random.Random(seed)
    if kind == "tuft":
        for i in range(7 + seed % 3):
            x = 8 + rng.random() * 16
            h = 5 + rng.random() * 8
            lean = (x - 16) * 0.4 + rng.uniform(-2, 2)
            m = m_taper((x, 31.5), (x + lean, 31.5 - h), 1.3, 0.4)
            paint(cv, m, mat("grs4", "grs3", "grs2") if i % 2 else mat("grs3", "grs2", "grs1"))
    elif kind == "flowers":
        cols = [("red3", "red2"), ("paper", "paper2"), ("gld3", "gld2"), ("pur3", "pur2")]
        for i in range(4):
            x = 6 + i * 6 + rng.uniform(-1, 1)
            h = 6 + rng.random() * 7
            fill(cv, m_line((x, 31), (x + rng.uniform(-1, 1), 31 - h)), C["grs2"])
            hi, lo = cols[(i + seed) % 4]
            c = (int(x + 0.5), int(31 - h))
            for dx, dy in ((0, -1), (1, 0), (0, 1), (-1, 0)):
                cv.set(c[0] + dx, c[1] + dy, C[hi])
            cv.set(c[0], c[1], C["gld3"] if hi != "gld3" else C["red2"])
            cv.set(c[0] + 1, c[1] + 1, C[lo])
        for i in range(4):
            x = 5 + rng.random() * 22
            paint(cv, m_taper((x, 31.5), (x + rng.uniform(-3, 3), 26), 1.2, 0.4), mat("grs3", "grs2", "grs1"))
    elif kind == "mushroom":
        for (x, s) in ((12, 1.0), (19, 0.7)):
            paint(cv, m_rect(int(x - 1), int(31 - 6 * s), 3, int(6 * s) + 1), mat("paper", "paper2", "hay1"))
            cap = m_ellipse((x + 0.5, 31 - 6 * s), 5 * s, 3 * s)
            cap = {(a, b) for (a, b) in cap if b <= 31 - 6 * s + 0.5}
            paint(cv, cap, mat("red3", "red2", "red1"))
            cv.set(int(x - 1), int(31 - 7.5 * s), C["paper"])
            cv.set(int(x + 2), int(31 - 8 * s), C["paper"])
    elif kind == "rock":
        paint(cv, m_ellipse((16, 28), 8, 5), mat("stn4", "stn3", "stn1"))
        paint(cv, m_ellipse((22, 29.5), 4, 3), mat("stn3", "stn2", "stn1"))
        fill(cv, {(x, y) for (x, y) in m_ellipse((14, 24.5), 5, 1.6)}, C["mos2"])
    elif kind == "fern":
        for k, ang in enumerate((-60, -30, 0, 30, 60)):
            base = (16, 31.5)
            tip = add(base, dirv(180 + ang, 12 - abs(ang) / 10))
            paint(cv, m_taper(base, tip, 1.0, 0.5), mat("grs3", "grs2", "grs1"))
            for t in range(2, 9, 2):
                p = (lerp(base[0], tip[0], t / 10), lerp(base[1], tip[1], t / 10))
                cv.set(int(p[0]) - 1, int(p[1]), C["grs3"])
                cv.set(int(p[0]) + 1, int(p[1]), C["grs2"])
    cv.outline(C["grs0"] if kind in ("tuft", "fern", "flowers") else C["ink"])
    # keep the bottom row on the ground line (no outline beneath)
    return cv


def build_tiles():
    sh = Sheet("tiles", max_width=8 * 33 + 1)
    sh_t = lambda n, cv: sh.add(n, cv, (0.5, 0.5))
    sh_t("grass_top_left", edge_tile(1, top=True, left=True))
    sh_t("grass_top_mid", edge_tile(2, top=True))
    sh_t("grass_top_right", edge_tile(3, top=True, right=True))
    sh_t("grass_top_single", edge_tile(4, top=True, left=True, right=True))
    sh_t("grass_top_mid_1", edge_tile(5, top=True))
    sh_t("dirt", edge_tile(6))
    sh_t("dirt_1", edge_tile(7))
    sh_t("dirt_2", edge_tile(8))
    sh_t("dirt_left", edge_tile(9, left=True))
    sh_t("dirt_right", edge_tile(10, right=True))
    sh_t("dirt_bottom", edge_tile(11, bottom=True))
    sh_t("dirt_bottom_left", edge_tile(12, left=True, bottom=True))
    sh_t("dirt_bottom_right", edge_tile(13, right=True, bottom=True))
    sh_t("dirt_top", edge_tile(14, top=True, grass=False))
    for i in range(4):
        sh_t("stone_%d" % i, stone_tile(i, 30 + i))
    st = stone_tile(1, 40)
    for y in range(3):
        for x in range(TS):
            st.set(x, y, None)
    grass_cap(st, 41, cap_h=4)
    sh_t("stone_top", st)
    sh_t("cave_rock_0", cave_tile(0, 50))
    sh_t("cave_rock_1", cave_tile(1, 51))
    sh_t("cave_rock_top", cave_tile(0, 52, top=True))
    for p in ("left", "mid", "right"):
        sh_t("plank_%s" % p, plank_tile(p))
    for p in ("left", "mid", "right"):
        sh_t("bamboo_bridge_%s" % p, bamboo_tile(p))
    for i in range(3):
        sh.add("grass_tuft_%d" % i, deco_tile("tuft", i), (0.5, 0.0))
    for i in range(2):
        sh.add("flowers_%d" % i, deco_tile("flowers", i), (0.5, 0.0))
    sh.add("mushroom", deco_tile("mushroom", 3), (0.5, 0.0))
    sh.add("rock_small", deco_tile("rock", 4), (0.5, 0.0))
    sh.add("fern", deco_tile("fern", 5), (0.5, 0.0))
    return sh


# === more sheets are inserted above this line ===
# --------------------------------------------------------------------------------------

BUILDERS = []


def builder(fn):
    BUILDERS.append(fn)
    return fn


def main(argv):
    os.makedirs(OUT_DIR, exist_ok=True)
    preview = None
    if "--preview" in argv:
        preview = argv[argv.index("--preview") + 1]
        os.makedirs(preview, exist_ok=True)
    names = []
    for fn in [build_ninja, build_tiles] + BUILDERS:
        sheets = fn()
        if isinstance(sheets, Sheet):
            sheets = [sheets]
        for sh in sheets:
            img = sh.write(OUT_DIR)
            names.append(sh.name)
            if preview:
                bg = Canvas(img.w, img.h, C["stn2"])
                bg.blit(img, 0, 0)
                bg.scaled(2 if img.w < 700 else 1).save(os.path.join(preview, sh.name + ".png"))
    print("wrote %d sheets to %s: %s" % (len(names), os.path.relpath(OUT_DIR, ROOT), ", ".join(names)))


if __name__ == "__main__":
    main(sys.argv[1:])
