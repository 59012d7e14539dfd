#!/usr/bin/env python3
"""Kagebana art generator.

Draws every sprite of the game procedurally and writes them as PNG sheets plus JSON
frame tables into content/sprites/. Python 3 standard library only; the output is
deterministic (same bytes on every run).

    python3 tools/make_art.py            # regenerate content/sprites/
    python3 tools/make_art.py --preview /tmp/preview   # also write contact sheets
    python3 tools/make_art.py --only bg_night,bg_peaks # write just these sheets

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
    def __init__(self, name, max_width=512, pad=1):
        self.name = name
        self.pad = pad
        self.max_width = max_width
        self.frames = []  # (name, canvas, pivot)

    def add(self, name, cv, pivot=(0.5, 0.0)):
        assert all(n != name for n, _, _ in self.frames), name
        self.frames.append((name, cv, pivot))

    def build(self):
        """Shelf-pack in insertion order with 1-px transparent padding."""
        p = self.pad
        x, y, row_h = p, p, 0
        places = []
        width = 0
        for name, cv, pivot in self.frames:
            if x + cv.w + p > self.max_width and x > p:
                x = p
                y += row_h + p
                row_h = 0
            places.append((name, x, y, cv, pivot))
            x += cv.w + p
            row_h = max(row_h, cv.h)
            width = max(width, x)
        height = y + row_h + p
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


NINJA_RIM = hexc("#c4ccff")   # moonlight on the ninja's edges


def rim_light(cv, col=NINJA_RIM, strength=0.85):
    """Moonlight along the top and back edges of a finished, outlined figure: every pixel
    of the figure just inside its outer outline, on the side the light comes from (above,
    and behind a figure that faces right), takes the rim colour. So the dark ninja reads
    against dark hills as well as against a pale sky."""
    ink = C["ink"]

    def outer_ink(x, y):
        if cv.get(x, y) != ink:
            return False
        return any(cv.get(x + dx, y + dy) is None or cv.get(x + dx, y + dy)[3] < 128
                   for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))

    lit = []
    for y in range(cv.h):
        for x in range(cv.w):
            p = cv.get(x, y)
            if p is None or p[3] < 128 or p == ink:
                continue
            if outer_ink(x, y - 1) or outer_ink(x - 1, y) or outer_ink(x - 1, y - 1):
                lit.append((x, y))
    for x, y in lit:
        cv.blend(x, y, col, strength)
    return cv


def build_ninja():
    sh = Sheet("ninja", max_width=8 * 49 + 1)
    frames = ninja_frames()
    order = ["idle", "run", "jump", "fall", "climb", "hurt", "death", "hide", "throw",
             "attack1", "attack2", "attack3"]
    for o in order:
        for name, cv in frames:
            if name.rsplit("_", 1)[0] == o:
                sh.add(name, rim_light(cv))
    return sh


def build_ninja_air():
    """The air jump: a forward somersault, the tucked ninja turned a quarter a frame
    about the middle of its body (where its collider's centre sits, 21 px above the feet)."""
    sh = Sheet("ninja_air", max_width=4 * 49 + 1)
    tuck = draw_ninja(P(
        hip=(0, -22), lean=18, ff=(5.5, -15), ff_ang=60, bf=(1.0, -13.5), bf_ang=70,
        fa=(7.0, -3.0), ba=(4.0, -1.0), scarf=0.7, wind=0.6, fa_bend=1, ba_bend=1))
    cx, cy = 24, 48 - 21
    for k in range(4):
        cv = Canvas(tuck.w, tuck.h)
        for y in range(tuck.h):
            for x in range(tuck.w):
                dx, dy = x - cx, y - cy
                # turn forwards (clockwise on screen) by k quarters: look up the source
                for _ in range(k):
                    dx, dy = dy, -dx
                c = tuck.get(cx + dx, cy + dy)
                if c is not None:
                    cv.set(x, y, c)
        sh.add("airjump_%d" % k, rim_light(cv))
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
    add_theme_tiles(sh)   # after the valley's tiles: their ids never move
    return sh


# --------------------------------------------------------------------------------------
# ground themes: the same thirteen autotile roles as the valley's grass and dirt, drawn
# as cave rock, castle stone blocks, snow-capped ground and mossy forest floor. They are
# appended to the tiles sheet after its first tiles, so existing maps keep their ids.

THEME_ROLES = ["top_left", "top_mid", "top_right", "top_single", "top_mid_1", "fill", "fill_1", "fill_2",
               "left", "right", "bottom", "bottom_left", "bottom_right"]
THEMES = ["cave", "castle", "snow", "forest"]

THEME_PAL = {
    # (body colours dark..light, edge rim, lit band, shade band)
    "cave": ("ink2", "stn0", "stn1", "stn2"),
    "castle": ("stn0", "stn1", "stn2", "stn3"),
    "snow": ("ind1", "stn0", "stn1", "stn2"),
    "forest": ("drt0", "drt1", "drt2", "drt3"),
}


def theme_fill(cv, theme, seed):
    if theme == "cave":
        src = cave_tile(0, seed)
        for y in range(TS):
            for x in range(TS):
                cv.set(x, y, src.get(x, y))
    elif theme == "castle":
        # large dressed blocks in courses, offset every other course, dark mortar
        rng = random.Random(seed)
        for ri, y0 in enumerate((0, 16)):
            off = 0 if ri == 0 else 16
            for bx in (-1, 0, 1):
                x0 = bx * 32 + off
                tone = rng.random()
                base = "stn2" if tone < 0.55 else ("stn3" if tone < 0.8 else "stn1")
                hi = "stn4" if base != "stn1" else "stn3"
                sh = "stn1" if base != "stn1" else "stn0"
                for y in range(y0, y0 + 16):
                    for x in range(x0, x0 + 32):
                        if not (0 <= x < TS):
                            continue
                        if y == y0 + 15 or x == x0 + 31:
                            c = "ink2"
                        elif y == y0 or x == x0:
                            c = hi
                        elif y == y0 + 14 or x == x0 + 30:
                            c = sh
                        else:
                            n = hashn(x, y, seed)
                            c = sh if n < 0.04 else (hi if n > 0.985 else base)
                        cv.set(x, y, C[c])
        if seed % 3 == 1:   # a chipped corner
            for (x, y) in ((5, 18), (6, 18), (5, 19)):
                cv.set(x, y, C["stn1"])
    elif theme == "snow":
        # frozen earth: blue-grey stone and dark soil, with frost specks
        for y in range(TS):
            for x in range(TS):
                v = vnoise(x, y, TS, 8, seed) * 0.7 + vnoise(x, y, TS, 4, seed + 7) * 0.3
                c = "ind1" if v < 0.32 else ("stn0" if v < 0.62 else "stn1")
                h = hashn(x, y, seed + 3)
                if h > 0.985:
                    c = "stl1"
                cv.set(x, y, C[c])
        rng = random.Random(seed)
        for _ in range(2):
            px, py = rng.randrange(4, 26), rng.randrange(12, 28)
            paint(cv, m_ellipse((px + 1.5, py + 1.0), 2.4, 1.4), mat("stl1", "stn2", "stn1"))
    else:  # forest: dark loam with roots
        for y in range(TS):
            for x in range(TS):
                v = vnoise(x, y, TS, 8, seed) * 0.7 + vnoise(x, y, TS, 4, seed + 7) * 0.3
                c = "drt0" if v < 0.3 else "drt1"
                if 0.3 <= v < 0.36 and dither(x, y, (v - 0.3) / 0.06):
                    c = "drt0"
                if hashn(x, y, seed + 3) > 0.98:
                    c = "drt2"
                cv.set(x, y, C[c])
        rng = random.Random(seed)
        for _ in range(2):
            x0, y0 = rng.randrange(2, 20), rng.randrange(10, 28)
            for i in range(rng.randrange(6, 12)):
                yy = y0 + int(math.sin(i * 0.7 + seed) * 1.5)
                cv.set(x0 + i, yy, C["wd1"])
                cv.set(x0 + i, yy - 1, C["wd2"])


def theme_cap(cv, theme, seed, left, right):
    """The top of a themed block: rock rim, coping stones, a snow cap or a moss carpet."""
    if theme == "cave":
        for x in range(TS):
            h = 3 + int(vnoise(x, 0, TS, 8, seed + 9) * 3)
            for y in range(h):
                cv.set(x, y, None)
            cv.set(x, h, C["stn4"])
            cv.set(x, h + 1, C["stn3"])
            if hashn(x, 5, seed) < 0.25:
                cv.set(x, h, C["mos2"])
                cv.set(x, h + 1, C["mos1"])
    elif theme == "castle":
        # a coping course: a flat capstone with a lit top edge and a shadowed drip line
        for y in range(3):
            for x in range(TS):
                cv.set(x, y, None)
        for y in range(3, 11):
            for x in range(TS):
                c = "stn3"
                if y == 3:
                    c = "stn4"
                elif y >= 9:
                    c = "stn1" if y == 9 else "ink2"
                elif hashn(x, y, seed) < 0.05:
                    c = "stn2"
                if x % 16 == 15 and y < 9:
                    c = "stn1"
                cv.set(x, y, C[c])
    elif theme == "snow":
        for y in range(3):
            for x in range(TS):
                cv.set(x, y, None)
        for x in range(TS):
            depth = 6 + int(vnoise(x, 0, TS, 8, seed) * 4)
            top = 2 + int(vnoise(x, 1, TS, 16, seed + 2) * 2)
            for y in range(top, top + depth):
                t = (y - top) / float(depth)
                c = "white" if t < 0.3 else ("stl3" if t < 0.7 else "stl2")
                if c == "stl3" and hashn(x, y, seed) < 0.1:
                    c = "white"
                cv.set(x, y, C[c])
            cv.set(x, top + depth, C["stl1"])
            # icicles and lumps dripping below the cap
            if hashn(x, 7, seed) < 0.12:
                for k in range(1, 2 + int(hashn(x, 8, seed) * 4)):
                    cv.set(x, top + depth + k, C["stl2"] if k < 2 else C["stl1"])
    else:  # forest: a thick moss carpet with leaf litter and small sprigs
        for y in range(3):
            for x in range(TS):
                cv.set(x, y, None)
        for x in range(TS):
            ragged = 7 + int(vnoise(x, 0, TS, 4, seed) * 5)
            if vnoise(x, 3, TS, 8, seed + 4) > 0.6:   # moss hanging down in tongues
                ragged += int((vnoise(x, 3, TS, 8, seed + 4) - 0.6) * 22)
            for y in range(3, 3 + ragged):
                t = (y - 3) / float(ragged)
                c = "mos2" if t < 0.25 else ("mos1" if t < 0.8 else "grs0")
                if hashn(x, y, seed) < 0.12:
                    c = "grs3" if t < 0.25 else "mos2"
                cv.set(x, y, C[c])
            h = hashn(x, 99, seed)
            if h < 0.3:
                cv.set(x, 2, C["mos2"])
            # fallen leaves
            l = hashn(x, 50, seed)
            if l < 0.12:
                cv.set(x, 3, C["red2"] if l < 0.05 else C["olv4"])
                cv.set(x, 4, C["red1"] if l < 0.05 else C["olv3"])
    # the cap rounds over open ends
    for (on, x0, sgn) in ((left, 0, 1), (right, TS - 1, -1)):
        if not on:
            continue
        for k in range(3):
            x = x0 + sgn * k
            for y in range(0, 3 + (2 - k)):
                cv.set(x, y, None)
        edge_col = {"cave": "stn3", "castle": "stn4", "snow": "stl2", "forest": "mos1"}[theme]
        for y in range(3 + 2, 12):
            cv.set(x0, y, C[edge_col] if theme != "castle" else C["stn2"])


def theme_tile(theme, role, seed):
    cv = Canvas(TS, TS)
    theme_fill(cv, theme, seed)
    top = role.startswith("top")
    left = role in ("top_left", "top_single", "left", "bottom_left")
    right = role in ("top_right", "top_single", "right", "bottom_right")
    bottom = role.startswith("bottom")
    rim, lit, shade = C[THEME_PAL[theme][0]], C[THEME_PAL[theme][3]], C[THEME_PAL[theme][1]]
    for y in range(TS):
        for x in range(TS):
            d_l = x if left else 99
            d_r = TS - 1 - x if right else 99
            d_b = TS - 1 - y if bottom else 99
            d = min(d_l, d_r, d_b)
            if d == 0:
                cv.set(x, y, rim)
            elif d == 1:
                cv.set(x, y, lit if d == d_l else shade)
    for (cx, cy, on) in ((0, TS - 1, left and bottom), (TS - 1, TS - 1, right and bottom)):
        if on:
            for dx in range(3):
                for dy in range(3):
                    if dx + dy < 2:
                        cv.set(abs(cx - dx), abs(cy - dy), None)
            cv.set(abs(cx - 2), cy, rim)
            cv.set(abs(cx - 1), abs(cy - 1), rim)
            cv.set(cx, abs(cy - 2), rim)
    if top:
        theme_cap(cv, theme, seed, left, right)
        if left:
            for y in range(3, TS):
                if cv.get(0, y) is not None:
                    cv.set(0, y, rim)
        if right:
            for y in range(3, TS):
                if cv.get(TS - 1, y) is not None:
                    cv.set(TS - 1, y, rim)
    return cv


def add_theme_tiles(sh):
    for ti, theme in enumerate(THEMES):
        for ri, role in enumerate(THEME_ROLES):
            sh.add("%s_%s" % (theme, role), theme_tile(theme, role, 100 + ti * 20 + ri), (0.5, 0.5))


# --------------------------------------------------------------------------------------
# enemies: samurai guard (spear), archer (bow), boss (oni general with an odachi)

STY = {
    "guard": dict(
        body=mat("arm3", "arm2", "arm1"), body_far=mat("arm2", "arm1", "arm0"),
        legs=mat("blk3", "blk2", "blk1"), legs_far=mat("blk2", "blk1", "ink"),
        sleeve=mat("blk3", "blk2", "blk1"), trim=C["gld2"], skin=NJ["skin"]),
    "archer": dict(
        body=mat("olv4", "olv3", "olv2"), body_far=mat("olv3", "olv2", "olv1"),
        legs=mat("wd3", "wd2", "wd1"), legs_far=mat("wd2", "wd1", "wd0"),
        sleeve=mat("olv3", "olv2", "olv1"), trim=C["wd1"], skin=NJ["skin"]),
    "ronin": dict(
        body=mat("red3", "red2", "red1"), body_far=mat("red2", "red1", "red0"),
        legs=mat("stn3", "stn2", "stn1"), legs_far=mat("stn2", "stn1", "stn0"),
        sleeve=mat("blk3", "blk2", "blk1"), trim=C["gld3"], skin=NJ["skin"]),
    "boss": dict(
        body=mat("pur3", "pur2", "pur1"), body_far=mat("pur2", "pur1", "ink2"),
        legs=mat("blk3", "blk2", "blk1"), legs_far=mat("blk2", "blk1", "ink"),
        sleeve=mat("arm2", "arm1", "arm0"), trim=C["gld3"], skin=mat("red3", "red2", "red1")),
    "villager": dict(
        body=mat("stl2", "stl1", "ind3"), body_far=mat("stl1", "ind3", "ind2"),
        legs=mat("paper", "paper2", "hay1"), legs_far=mat("paper2", "hay1", "wd1"),
        sleeve=mat("stl2", "stl1", "ind3"), trim=C["wd1"], skin=NJ["skin"]),
}


def draw_warrior(kind, pose, W, H):
    st = STY[kind]
    rig = Rig(s=1.45) if kind == "boss" else Rig(torso=10.5, head_r=5.3)
    s = rig.s
    cv = Canvas(W, H)
    T = make_T((W / 2.0, float(H)))
    J = solve(pose, rig)
    j = {k: (T(v) if k not in ("up", "perp") else v) for k, v in J.items()}
    up, perp = J["up"], J["perp"]
    # back gear: quiver, banner pole
    if kind == "archer":
        qa = add(add(j["sh"], perp, -4.0), up, 3.5)
        qb = add(add(j["hip"], perp, -2.5), up, 1.0)
        paint(cv, m_capsule(qa, qb, 2.2), mat("wd3", "wd2", "wd1"))
        for k in range(3):
            fa = add(qa, (k - 1, -1))
            fill(cv, m_line(fa, add(fa, (-1 + k * 0.5, -3))), C["paper"])
    if kind == "guard":
        pa = add(add(j["hip"], perp, -3.5), up, 3)
        pb = add(pa, up, 22)
        fill(cv, m_line(pa, pb), C["wd1"])
        flag = m_poly([pb, add(pb, perp, -7), add(add(pb, perp, -7), up, -10), add(pb, up, -10)])
        paint(cv, flag, mat("paper", "paper", "paper2"))
        fill(cv, m_circle(add(add(pb, perp, -3.5), up, -5), 1.6), C["red2"])
    # boss cape
    if kind == "boss":
        ca = add(j["sh"], perp, -3.0)
        cape = m_poly([add(ca, perp, 4), add(ca, perp, -3), add(add(j["hip"], perp, -9 - pose["scarf"] * 2), up, -8),
                       add(add(j["hip"], perp, -1), up, -6)])
        paint(cv, cape, mat("red2", "red1", "red0"))
    # far limbs
    limb(cv, j["bsh"], j["bel"], 2.0 * s, 1.8 * s, st["sleeve"])
    limb(cv, j["bel"], j["bhand"], 1.6 * s, 1.4 * s, st["sleeve"])
    paint(cv, m_circle(j["bhand"], 1.5 * s), st["skin"])
    limb(cv, j["bhip"], j["bknee"], 2.9 * s, 2.4 * s, st["legs_far"])
    limb(cv, j["bknee"], j["bankle"], 2.2 * s, 1.6 * s, st["legs_far"])
    paint(cv, m_taper(j["bankle"], j["btoe"], 1.6 * s, 1.2 * s), mat("wd2", "wd1", "wd0"))
    # torso: armour with lacing bands / jacket
    tm = m_taper(j["hip"], j["sh"], 4.2 * s, 4.6 * s)
    paint(cv, tm, st["body"])
    for (x, y) in tm:
        t = (x + 0.5 - j["hip"][0]) * up[0] + (y + 0.5 - j["hip"][1]) * up[1]
        if kind in ("guard", "boss", "ronin") and int(t) % 3 == 0 and t > 1:
            cv.set(x, y, st["body"][2])
        if 0.3 <= t <= 2.0:
            cv.set(x, y, st["trim"])
    # skirt plates (kusazuri)
    if kind in ("guard", "boss", "ronin"):
        sk = m_poly([add(j["hip"], perp, -5 * s), add(j["hip"], perp, 5 * s),
                     add(add(j["hip"], perp, 6 * s), up, -6 * s), add(add(j["hip"], perp, -6 * s), up, -6 * s)])
        paint(cv, sk, st["body"])
        for (x, y) in sk:
            t = (x + 0.5 - j["hip"][0]) * perp[0] + (y + 0.5 - j["hip"][1]) * perp[1]
            if int(t + 20) % 4 == 0:
                cv.set(x, y, st["body"][2])
    # head
    hr = rig.head_r
    hm = m_circle(j["head"], hr)
    paint(cv, hm, st["skin"])
    eye = add(add(j["head"], perp, hr * 0.55), up, 0.2)
    cv.set(int(eye[0]), int(eye[1]), C["ink"])
    if kind == "guard":
        # kabuto with a neck guard and a golden crest
        helm = {(x, y) for (x, y) in m_circle(j["head"], hr + 0.8)
                if (x + 0.5 - j["head"][0]) * up[0] + (y + 0.5 - j["head"][1]) * up[1] > 0.5}
        paint(cv, helm, mat("blk3", "blk2", "blk1"))
        guard = m_poly([add(j["head"], perp, -hr - 2.5), add(add(j["head"], perp, -hr - 3), up, -4),
                        add(add(j["head"], perp, -1), up, -2), add(j["head"], perp, -1)])
        paint(cv, guard, mat("arm3", "arm2", "arm1"))
        c0 = add(add(j["head"], up, hr + 0.5), perp, 1.5)
        fill(cv, m_line(c0, add(add(c0, perp, 3), up, 3)), C["gld3"])
        fill(cv, m_line(c0, add(add(c0, perp, -2), up, 3)), C["gld3"])
        # moustache
        mo = add(add(j["head"], perp, hr * 0.6), up, -2)
        fill(cv, m_line(mo, add(mo, perp, 2)), C["ink2"])
    elif kind in ("archer", "villager"):
        hat = m_poly([add(add(j["head"], perp, -hr - 4), up, 1.5), add(add(j["head"], perp, hr + 4), up, 1.5),
                      add(j["head"], up, hr + 3.5)])
        paint(cv, hat, mat("hay4", "hay3", "hay2"))
        brim = m_capsule(add(add(j["head"], perp, -hr - 4), up, 1.3), add(add(j["head"], perp, hr + 4), up, 1.3), 0.7)
        fill(cv, brim, C["hay1"])
        fill(cv, m_line(add(add(j["head"], perp, -hr - 4), up, 1.3), add(j["head"], up, hr + 3.5)), C["hay4"])
        if kind == "villager":
            beard = add(add(j["head"], perp, hr * 0.3), up, -hr * 0.6)
            paint(cv, m_circle(beard, 2.4), mat("white", "paper", "paper2"))
        # cloth mask
        mk = set() if kind == "villager" else {(x, y) for (x, y) in hm if (x + 0.5 - j["head"][0]) * up[0] + (y + 0.5 - j["head"][1]) * up[1] < -1.2}
        paint(cv, mk, mat("olv3", "olv2", "olv1"))
    else:
        # oni mask: horns, fangs, glowing eyes; helmet
        helm = {(x, y) for (x, y) in m_circle(j["head"], hr + 1.0)
                if (x + 0.5 - j["head"][0]) * up[0] + (y + 0.5 - j["head"][1]) * up[1] > 1.0}
        paint(cv, helm, mat("blk3", "blk2", "blk1"))
        for sgn in (-1, 1):
            hb = add(add(j["head"], up, hr - 1), perp, sgn * 4 + 1)
            ht = add(add(hb, up, 7), perp, sgn * 3.5)
            paint(cv, m_taper(hb, ht, 1.8, 0.5), mat("paper", "paper2", "hay1"))
        e = add(add(j["head"], perp, hr * 0.5), up, 0.5)
        fill(cv, m_rect(int(e[0]) - 1, int(e[1]), 3, 1), C["gld4"])
        fg = add(add(j["head"], perp, hr * 0.55), up, -3.5)
        fill(cv, m_rect(int(fg[0]) - 2, int(fg[1]), 4, 1), C["white"])
        fill(cv, m_rect(int(fg[0]) - 2, int(fg[1]) - 1, 4, 1), C["red0"])
        # shoulder pauldron
    # near leg
    limb(cv, j["fhip"], j["fknee"], 3.0 * s, 2.5 * s, st["legs"])
    limb(cv, j["fknee"], j["fankle"], 2.3 * s, 1.7 * s, st["legs"])
    paint(cv, m_taper(j["fankle"], j["ftoe"], 1.7 * s, 1.3 * s), mat("wd3", "wd2", "wd1"))
    # weapons
    w = pose.get("weapon", 0.0)
    if kind == "guard":
        ang = pose.get("spear", 100) - pose["rot"]
        d = dirv(ang, 1.0)
        a = add(j["fhand"], d, -18)
        b = add(j["fhand"], d, 14 + w)
        fill(cv, m_capsule(a, b, 0.8), C["wd2"])
        fill(cv, m_line(a, b), C["wd3"])
        tip = add(b, d, 7)
        pdir = (-d[1], d[0])
        paint(cv, m_poly([add(b, pdir, 2), tip, add(b, pdir, -2)]), NJ["steel"])
        fill(cv, m_circle(b, 1.3), C["gld2"])
        # red tassel
        fill(cv, m_capsule(add(b, d, -1), add(add(b, d, -3), (0, 3)), 1.0), C["red2"])
    elif kind == "archer":
        draw = pose.get("draw", 0.0)
        bh = j["fhand"]
        top, bot = add(bh, (-1.5 - draw * 1.0, -10)), add(bh, (-1.5 - draw * 1.0, 10))
        pts = [top, add(bh, (1.5, -6)), add(bh, (2.0, 0)), add(bh, (1.5, 6)), bot]
        for i in range(len(pts) - 1):
            paint(cv, m_capsule(pts[i], pts[i + 1], 0.9), mat("wd3", "wd2", "wd1"))
        sp = j["bhand"] if draw > 0 else add(bh, (-1.5, 0))
        fill(cv, m_line(top, sp), C["paper"])
        fill(cv, m_line(sp, bot), C["paper"])
        if pose.get("arrow", False):
            fill(cv, m_line(sp, add(bh, (6, 0))), C["wd3"])
            cv.set(int(bh[0]) + 6, int(bh[1]), C["stl3"])
            cv.set(int(sp[0]) - 1, int(sp[1]) - 1, C["red2"])
            cv.set(int(sp[0]) - 1, int(sp[1]) + 1, C["red2"])
    elif kind == "boss":
        draw_katana(cv, j["fhand"], pose.get("blade", 130) - pose["rot"], length=24, s=1.3)
    elif kind == "ronin":
        draw_katana(cv, j["fhand"], pose.get("blade", 130) - pose["rot"], length=18)
    else:
        # walking staff
        fill(cv, m_capsule(add(j["fhand"], (1, -8)), add(j["fhand"], (2.5, 17)), 0.8), C["wd2"])
    # near arm
    limb(cv, j["fsh"], j["fel"], 2.2 * s, 1.9 * s, st["sleeve"], ring=C["ink"])
    limb(cv, j["fel"], j["fhand"], 1.8 * s, 1.5 * s, st["sleeve"])
    if kind in ("guard", "boss", "ronin"):
        pd = m_ellipse(add(j["fsh"], up, 0.5), 3.2 * s, 2.4 * s)
        paint(cv, pd, st["body"])
    paint(cv, m_circle(j["fhand"], 1.6 * s), st["skin"])
    cv.outline(C["ink"])
    if pose["arc"] is not None:
        a = pose["arc"]
        slash_arc(cv, T((a["c"][0] * s, a["c"][1] * s)), a["r"], a["a0"], a["a1"], a["th"],
                  core=C["white"], edge=C["red3"] if kind == "boss" else C["cyan"], fade=a.get("fade", 1.0))
    if pose.get("thrust"):
        d = dirv(pose.get("spear", 100), 1.0)
        tip = add(add(j["fhand"], d, 21 + w), (0, 0))
        for k in range(1, 5):
            q = add(tip, d, -k * 3)
            cv.blend(int(q[0]), int(q[1]) - 2, C["white"], 0.6 - k * 0.12)
            cv.blend(int(q[0]), int(q[1]) + 2, C["white"], 0.6 - k * 0.12)
    if pose.get("tint"):
        tcol, ta = pose["tint"]
        for i, p in enumerate(cv.px):
            if p is not None and p[3] > 0:
                cv.px[i] = lerpc(p, (tcol[0], tcol[1], tcol[2], p[3]), ta)
    return cv


def warrior_set(kind, prefix, W, H):
    out = []
    boss = kind == "boss"
    # idle
    for i in range(4):
        b = [0.0, 0.5, 1.0, 0.5][i]
        kw = dict(hip=(0, -17.5 + b * 0.6), lean=2, head=(0, b * 0.3), ff=(4.5, -2.5), bf=(-4.5, -2.5), scarf=i / 4)
        if kind == "guard":
            kw.update(fa=(4.0, 5.0 - b * 0.3), ba=(1.0, 7.0), spear=160)
        elif kind == "archer":
            kw.update(fa=(6.0, 2.0 - b * 0.3), fa_bend=1, ba=(-2.0, 8.0))
        else:
            kw.update(fa=(5.0, 4.0 - b * 0.3), ba=(-3.0, 7.0), blade=150, lean=6)
        out.append(("%sidle_%d" % (prefix, i), draw_warrior(kind, P(**kw), W, H)))
    # walk: 6 frames
    for i in range(6):
        ph = i / 6.0 * 2 * math.pi
        legs = []
        for off in (0.0, math.pi):
            a = ph + off
            x = 5.0 * math.cos(a)
            lift = max(0.0, -math.sin(a))
            legs.append((x, -2.5 - 3.0 * lift))
        bob = abs(math.cos(ph)) * 0.8
        sw = math.cos(ph)
        kw = dict(hip=(0, -17.2 + bob), lean=5, ff=legs[0], bf=legs[1], scarf=i / 3)
        if kind == "guard":
            kw.update(fa=(4.0, 5.0), ba=(1.0 + sw, 7.0), spear=160)
        elif kind == "archer":
            kw.update(fa=(6.0, 2.0), fa_bend=1, ba=(3.0 * sw - 1, 7.5))
        else:
            kw.update(fa=(5.0, 4.0), ba=(-3.0 + 2 * sw, 7.0), blade=150, lean=8)
        out.append(("%swalk_%d" % (prefix, i), draw_warrior(kind, P(**kw), W, H)))
    # attack: 5 frames
    if kind == "guard":
        seq = [dict(lean=-6, fa=(0.0, 5.0), ba=(-4.0, 6.0), spear=100, hip=(-1, -17)),
               dict(lean=-10, fa=(-3.0, 4.0), ba=(-6.0, 4.0), spear=98, hip=(-2, -17)),
               dict(lean=14, fa=(9.0, 2.0), fa_bend=1, ba=(4.0, 4.0), spear=95, hip=(2, -16), ff=(8, -2.5), thrust=True, weapon=4),
               dict(lean=10, fa=(8.0, 2.5), fa_bend=1, ba=(3.0, 4.0), spear=95, hip=(2, -16), ff=(8, -2.5)),
               dict(lean=2, fa=(4.0, 5.0), ba=(1.0, 7.0), spear=140, hip=(0, -17.5))]
    elif kind == "archer":
        seq = [dict(fa=(7.0, 0.0), fa_bend=1, ba=(4.0, 0.0), arrow=True, draw=0.0),
               dict(fa=(8.0, -0.5), fa_bend=1, ba=(-2.0, -1.0), arrow=True, draw=0.6, lean=-2),
               dict(fa=(8.5, -0.5), fa_bend=1, ba=(-4.0, -1.0), ba_bend=1, arrow=True, draw=1.0, lean=-4),
               dict(fa=(8.0, -0.5), fa_bend=1, ba=(-6.0, -3.0), ba_bend=1, draw=0.0, lean=-2),
               dict(fa=(6.0, 2.0), fa_bend=1, ba=(-2.0, 8.0), draw=0.0)]
    else:
        seq = [dict(lean=-4, fa=(0.0, -8.0), fa_bend=1, ba=(-3.0, -2.0), blade=200, hip=(-1, -18)),
               dict(lean=-10, fa=(-3.0, -9.0), fa_bend=1, ba=(-4.0, -3.0), blade=215, hip=(-2, -18)),
               dict(lean=22, fa=(9.0, 3.0), fa_bend=1, ba=(4.0, 4.0), blade=75, hip=(3, -15), ff=(9, -2.5),
                    arc=dict(c=(6, -26), r=34, a0=-110, a1=35, th=11)),
               dict(lean=24, fa=(8.0, 6.0), fa_bend=-1, ba=(3.0, 6.0), blade=35, hip=(3, -15), ff=(9, -2.5),
                    arc=dict(c=(6, -26), r=34, a0=-40, a1=70, th=6, fade=0.4)),
               dict(lean=8, fa=(5.0, 4.0), ba=(-3.0, 7.0), blade=150, hip=(0, -17.5))]
    for i, kw in enumerate(seq):
        kw = dict(kw)
        kw.setdefault("ff", (5, -2.5))
        kw.setdefault("bf", (-5, -2.5))
        out.append(("%sattack_%d" % (prefix, i), draw_warrior(kind, P(**kw), W, H)))
    # hurt
    base = dict(guard=dict(spear=150), archer=dict(), boss=dict(blade=170), ronin=dict(blade=170))[kind]
    red = (C["white"], 0.0)
    for i in range(2):
        kw = dict(base, hip=(-1.5 + i * 0.5, -17), lean=-14 + i * 6, head=(-1, 0.5), ff=(4, -2.5), bf=(-5, -2.5),
                  fa=(5.0, 1.0 + i * 2), fa_bend=1, ba=(-5.0, 0.0 + i * 2), scarf=0.5)
        out.append(("%shurt_%d" % (prefix, i), draw_warrior(kind, P(**kw), W, H)))
    # death
    seq = [dict(hip=(-1.5, -17), lean=-14, head=(-1, 0.5), fa=(6.0, -1.0), fa_bend=1, ba=(-6.0, 0.0)),
           dict(hip=(0, -14), lean=8, head=(0.5, 1), ff=(5, -2.5), fa=(2.0, 9.0), ba=(-1.0, 9.0)),
           dict(hip=(-2, -9.5), lean=18, head=(1, 1.5), ff=(5, -2.5), bf=(-9.0, -2.0), bf_ang=175, fa=(3.0, 10.0), ba=(1.0, 10.0)),
           dict(hip=(-2, -9), lean=45, head=(1, 2), ff=(5, -2.5), bf=(-9.0, -2.0), bf_ang=175, fa=(2.0, 11.0), ba=(4.0, 11.0)),
           dict(hip=(0, -17.5), lean=10, ff=(2, -2.5), bf=(-3, -2.5), fa=(4, 9), ba=(0, 9), rot=62, about=(0, -2), off=(-12, -1)),
           dict(hip=(0, -17.5), lean=0, head=(0.5, 0.5), ff=(2, -2.5), bf=(-2, -2.0), fa=(2, 9), ba=(-1, 9), rot=90, about=(0, -2), off=(-17, -4.5))]
    for i, kw in enumerate(seq):
        kw = dict(base, **kw)
        kw.setdefault("ff", (4.5, -2.5))
        kw.setdefault("bf", (-4.5, -2.5))
        if kind == "guard":
            kw["spear"] = [150, 130, 110, 100, 100, 100][i]
        out.append(("%sdeath_%d" % (prefix, i), draw_warrior(kind, P(**kw), W, H)))
    return out


def build_enemies():
    sh = Sheet("enemies", max_width=6 * 65 + 1)
    for n, cv in warrior_set("guard", "", 64, 48):
        sh.add(n, cv)
    for n, cv in warrior_set("archer", "archer_", 64, 48):
        sh.add(n, cv)
    sh2 = Sheet("enemies_boss_tmp")
    for n, cv in warrior_set("boss", "boss_", 112, 80):
        sh.add(n, cv)
    return sh


# --------------------------------------------------------------------------------------
# props

PAL2 = {"pink1": "#8c3a64", "pink2": "#c8618a", "pink3": "#f098b4", "pink4": "#ffd0dc",
        "lamp1": "#c8602a", "lamp2": "#f4a040", "lamp3": "#ffe08a"}
C.update({k: hexc(v) for k, v in PAL2.items()})
WOOD = mat("wd3", "wd2", "wd1")
WOOD_L = mat("wd4", "wd3", "wd2")
STONE = mat("stn4", "stn3", "stn2")
STONE_D = mat("stn3", "stn2", "stn1")


def glow(cv, c, r, col, strength=0.6):
    for y in range(int(c[1] - r), int(c[1] + r) + 1):
        for x in range(int(c[0] - r), int(c[0] + r) + 1):
            d = math.hypot(x + 0.5 - c[0], y + 0.5 - c[1]) / r
            if d < 1:
                a = strength * (1 - d) ** 2
                # quantise the falloff into bands for a pixel-art look
                a = round(a * 6) / 6.0
                if a > 0:
                    cv.blend(x, y, col, a)


def crate():
    cv = Canvas(32, 32)
    paint(cv, m_rect(1, 1, 30, 30), WOOD)
    for y in (8, 15, 22):
        fill(cv, m_rect(4, y, 24, 1), C["wd1"])
    fill(cv, m_capsule((5, 26), (26, 5), 1.6), C["wd3"])
    fill(cv, m_line((5, 27), (27, 5)), C["wd1"])
    fill(cv, m_line((4, 25), (25, 4)), C["wd4"])
    for m in (m_rect(1, 1, 30, 3), m_rect(1, 28, 30, 3), m_rect(1, 1, 3, 30), m_rect(28, 1, 3, 30)):
        paint(cv, m, WOOD_L)
    for (x, y) in ((2, 2), (29, 2), (2, 29), (29, 29)):
        cv.set(x, y, C["stn4"])
    cv.outline()
    return cv


def debris(i):
    cv = Canvas(14, 12)
    shapes = [[(1, 4), (12, 1), (13, 4), (2, 8)], [(2, 1), (6, 0), (9, 10), (4, 11)], [(1, 2), (8, 3), (11, 9), (2, 8)]]
    paint(cv, m_poly(shapes[i]), WOOD_L)
    cv.outline()
    return cv


def ladder():
    cv = Canvas(32, 32)
    for x in (5, 24):
        paint(cv, m_rect(x, 0, 3, 32), WOOD_L, light=True)
        fill(cv, m_rect(x + 2, 0, 1, 32), C["wd1"])
        fill(cv, m_rect(x, 0, 1, 32), C["wd4"])
    for y in (4, 12, 20, 28):
        paint(cv, m_rect(8, y, 16, 3), WOOD)
        fill(cv, m_rect(8, y + 3, 16, 1), C["ink"])
        fill(cv, m_rect(8, y - 1, 16, 1), C["ink"])
        for x in (6, 25):
            cv.set(x, y + 1, C["hay2"])
    for x in (4, 8):
        fill(cv, m_rect(x, 0, 1, 32), C["ink"])
    for x in (23, 27):
        fill(cv, m_rect(x, 0, 1, 32), C["ink"])
    return cv


def spikes():
    cv = Canvas(32, 16)
    paint(cv, m_rect(0, 12, 32, 4), STONE_D)
    for i in range(4):
        x = i * 8
        m = m_poly([(x + 0.5, 12.5), (x + 4, 1), (x + 7.5, 12.5)])
        paint(cv, m, NJ["steel"])
        fill(cv, m_line((x + 4, 2), (x + 4, 11)), C["stl3"])
        cv.set(x + 4, 1, C["blood"]) if i == 1 else None
    cv.outline()
    return cv


def hay_stack():
    cv = Canvas(64, 48)
    m = {(x, y) for (x, y) in m_ellipse((32, 30), 29, 22) if y <= 45}
    m |= m_rect(4, 38, 56, 8)
    paint(cv, m, mat("hay4", "hay3", "hay2"))
    rng = random.Random(77)
    for _ in range(140):
        x, y = rng.randrange(4, 60), rng.randrange(10, 46)
        if (x, y) in m:
            ln = rng.randrange(2, 5)
            c = rng.choice([C["hay2"], C["hay4"], C["hay1"]])
            for k in range(ln):
                if (x + k // 2, y + k) in m:
                    cv.set(x + k // 2, y + k, c)
    # shading: darker toward bottom right
    for (x, y) in m:
        if (x - 32) * 0.6 + (y - 30) > 14 and cv.get(x, y) != C["hay1"]:
            cv.set(x, y, C["hay2"] if hashn(x, y, 3) > 0.3 else C["hay1"])
    # rope bands
    for yy in (26, 36):
        for x in range(2, 62):
            if (x, yy) in m:
                cv.set(x, yy, C["wd2"])
                cv.set(x, yy + 1, C["wd1"])
    # straw tips poking out the top
    for x in range(14, 50, 3):
        top = min(y for (xx, y) in m if xx == x)
        cv.set(x, top - 1, C["hay4"])
        cv.set(x + 1, top - 2, C["hay3"])
    cv.outline()
    return cv


def lantern_post(lit, flick=0):
    cv = Canvas(32, 48)
    paint(cv, m_rect(14, 12, 4, 36), WOOD)
    paint(cv, m_rect(10, 10, 16, 3), WOOD_L)
    paint(cv, m_rect(9, 44, 14, 4), STONE)
    fill(cv, m_line((24, 13), (24, 16)), C["ink"])
    body = m_ellipse((24, 24), 5, 7)
    if lit:
        paint(cv, body, mat("lamp3", "lamp2", "lamp1"))
        fill(cv, m_rect(22, 21, 4, 6), C["lamp3"])
        for y in (19, 24, 29):
            for x in range(19, 30):
                if (x, y) in body:
                    cv.set(x, y, C["lamp1"])
    else:
        paint(cv, body, mat("paper", "paper2", "hay1"))
        for y in (19, 24, 29):
            for x in range(19, 30):
                if (x, y) in body:
                    cv.set(x, y, C["wd1"])
    paint(cv, m_rect(21, 16, 7, 2), mat("blk3", "blk2", "blk1"))
    paint(cv, m_rect(21, 31, 7, 2), mat("blk3", "blk2", "blk1"))
    fill(cv, m_rect(24, 33, 1, 3), C["red2"])
    cv.outline()
    if lit:
        glow(cv, (24, 24), 12 + [0, 2, 1][flick], C["lamp3"], 0.55 + 0.1 * [0, 1, 0.5][flick])
        fill(cv, m_rect(23, 22 - (flick % 2), 2, 3), C["white"])
    return cv


def stone_lamp(lit=False):
    cv = Canvas(32, 48)
    paint(cv, m_rect(8, 42, 16, 6), STONE)
    paint(cv, m_rect(13, 28, 6, 14), STONE)
    paint(cv, m_rect(9, 25, 14, 3), STONE)
    paint(cv, m_rect(10, 15, 12, 10), STONE)
    fill(cv, m_rect(13, 17, 6, 6), C["ink2"] if not lit else C["lamp2"])
    paint(cv, m_poly([(4, 15.5), (16, 7), (28, 15.5)]), STONE_D)
    paint(cv, m_rect(14, 3, 4, 4), STONE)
    for (x, y) in ((6, 14), (7, 13), (25, 14), (26, 13)):
        cv.set(x, y, C["mos2"])
    fill(cv, m_rect(8, 42, 4, 1), C["mos2"])
    cv.outline()
    if lit:
        glow(cv, (16, 20), 12, C["lamp3"], 0.5)
    return cv


def gate(bars_only=False):
    cv = Canvas(32, 96)
    if not bars_only:
        paint(cv, m_rect(0, 0, 32, 6), WOOD_L)
        paint(cv, m_rect(0, 0, 4, 96), WOOD)
        paint(cv, m_rect(28, 0, 4, 96), WOOD)
    for x in (7, 13, 19, 24):
        paint(cv, m_rect(x, 4, 3, 90), mat("stl2", "stl1", "blk3"))
        paint(cv, m_poly([(x - 0.5, 94), (x + 1.5, 96), (x + 3.5, 94)]), NJ["steel"])
    for y in (20, 50, 80):
        paint(cv, m_rect(4, y, 24, 3), mat("stl1", "blk3", "blk2"))
        for x in (8, 14, 20, 25):
            cv.set(x, y + 1, C["stl3"])
    cv.outline()
    return cv


def key_sprite(size=16):
    cv = Canvas(size, size)
    k = size / 16.0
    ring = m_circle((5 * k, 6 * k), 3.6 * k) - m_circle((5 * k, 6 * k), 1.6 * k)
    paint(cv, ring, mat("gld4", "gld3", "gld2"))
    paint(cv, m_rect(int(8 * k), int(5 * k), int(7 * k), max(2, int(2 * k))), mat("gld4", "gld3", "gld2"))
    paint(cv, m_rect(int(11 * k), int(7 * k), max(1, int(1.5 * k)), int(3 * k)), mat("gld3", "gld3", "gld2"))
    paint(cv, m_rect(int(13.5 * k), int(7 * k), max(1, int(1.5 * k)), int(2 * k)), mat("gld3", "gld3", "gld2"))
    cv.outline()
    return cv


def torii():
    cv = Canvas(96, 96)
    R = mat("red3", "red2", "red1")
    for x in (18, 72):
        paint(cv, m_taper((x + 3, 22), (x + 3, 90), 3.4, 4.2), R)
        paint(cv, m_rect(x - 2, 88, 11, 8), mat("blk3", "blk2", "blk1"))
    paint(cv, m_rect(10, 30, 76, 5), R)
    # kasagi: curved top beam
    top = m_poly([(2, 10), (20, 14), (76, 14), (94, 10), (92, 16), (76, 19), (20, 19), (4, 16)])
    paint(cv, top, mat("blk3", "blk2", "blk1"))
    paint(cv, m_poly([(6, 17), (20, 20), (76, 20), (90, 17), (88, 23), (76, 24), (20, 24), (8, 23)]), R)
    # plaque
    paint(cv, m_rect(43, 22, 10, 13), mat("blk3", "blk2", "blk1"))
    fill(cv, m_rect(45, 24, 6, 9), C["gld2"])
    for y in (25, 27, 30):
        fill(cv, m_rect(46, y, 4, 1), C["blk2"])
    cv.outline()
    return cv


def signpost():
    cv = Canvas(32, 32)
    paint(cv, m_rect(14, 12, 4, 20), WOOD)
    board = m_poly([(3, 4), (25, 4), (30, 9.5), (25, 15), (3, 15)])
    paint(cv, board, WOOD_L)
    for y in (7, 9, 11):
        fill(cv, m_rect(7, y, 12 - (y % 3) * 2, 1), C["wd1"])
    cv.outline()
    return cv


def barrel():
    cv = Canvas(32, 32)
    m = {(x, y) for (x, y) in m_ellipse((16, 16), 12, 18) if 2 <= y <= 30}
    paint(cv, m, WOOD_L)
    for x in (10, 16, 22):
        for y in range(3, 30):
            if (x, y) in m:
                cv.set(x, y, C["wd2"])
    for y in (6, 25):
        for x in range(0, 32):
            if (x, y) in m or (x, y + 1) in m:
                cv.set(x, y, C["stl1"])
                cv.set(x, y + 1, C["blk3"])
    fill(cv, m_ellipse((16, 3.5), 9, 1.6), C["wd1"])
    cv.outline()
    return cv


def bush():
    cv = Canvas(48, 32)
    for (x, y, r, m_) in ((12, 22, 9, 0), (24, 16, 11, 1), (36, 21, 9, 0), (24, 24, 10, 0)):
        paint(cv, m_circle((x, y), r), mat("grs3", "grs2", "grs1") if m_ else mat("grs2", "grs1", "grs0"))
    for (x, y) in ((20, 10), (26, 8), (18, 14), (31, 12), (10, 17)):
        fill(cv, m_circle((x, y), 1.5), C["grs4"])
    for (x, y) in ((14, 20), (30, 18), (37, 24)):
        cv.set(x, y, C["pink3"])
    for y in range(30, 32):
        for x in range(48):
            if cv.get(x, y) is not None:
                cv.set(x, y, C["grs0"])
    cv.outline()
    return cv


def tree():
    """Cherry tree in bloom: gnarled trunk, blossom clusters, a few falling petals."""
    cv = Canvas(96, 128)
    T_ = mat("wd2", "wd1", "wd0")
    paint(cv, m_taper((46, 127), (44, 72), 7.5, 5), T_)
    paint(cv, m_taper((38, 127), (44, 112), 4, 2), T_)
    paint(cv, m_taper((55, 127), (48, 112), 4, 2), T_)
    for (a, b, r0, r1) in (((44, 78), (22, 52), 4.5, 2), ((45, 74), (70, 48), 4.5, 2), ((44, 70), (46, 36), 4, 2),
                           ((30, 62), (14, 58), 2, 1), ((62, 58), (80, 62), 2, 1)):
        paint(cv, m_taper(a, b, r0, r1), T_)
    fill(cv, m_line((47, 120), (48, 90)), C["wd3"])
    rng = random.Random(5)
    clusters = [(24, 46, 15), (46, 32, 17), (70, 44, 15), (14, 58, 10), (82, 60, 10), (36, 58, 12), (58, 56, 12),
                (46, 18, 12), (28, 30, 11), (66, 26, 11)]
    def clump(x, y, r, seed):
        out = set()
        for (px, py) in m_circle((x, y), r + 2):
            d = math.hypot(px + 0.5 - x, py + 0.5 - y)
            if d < r - 1.5 + 3.5 * hashn(px // 2, py // 2, seed):
                out.add((px, py))
        return out
    for k, (x, y, r) in enumerate(clusters):
        paint(cv, clump(x + 1, y + 2, r, k), mat("pink2", "pink1", "pink1"))
    for k, (x, y, r) in enumerate(clusters):
        m = clump(x - 1, y - 1, r - 3, k + 50)
        paint(cv, m, mat("pink4", "pink3", "pink2"))
        # lit top-left rims of each clump
        for (px, py) in m:
            if (px - 2, py - 2) not in m and hashn(px, py, k) < 0.6:
                cv.set(px, py, C["pink4"])
    for _ in range(120):
        x, y = rng.randrange(6, 92), rng.randrange(6, 72)
        p = cv.get(x, y)
        if p is not None and p in (C["pink3"], C["pink2"]):
            cv.set(x, y, C["pink4"] if rng.random() < 0.5 else C["pink1"])
    cv.outline()
    for _ in range(8):
        x, y = rng.randrange(10, 90), rng.randrange(76, 120)
        if cv.get(x, y) is None:
            cv.set(x, y, C["pink4"])
            cv.set(x + 1, y, C["pink2"])
    return cv


def bamboo_stalks():
    cv = Canvas(48, 128)
    for i, (x, w, top) in enumerate(((8, 4, 4), (22, 5, 0), (36, 4, 14))):
        M = mat("bmb3", "bmb2", "bmb1") if i != 1 else mat("bmb4", "bmb3", "bmb2")
        paint(cv, m_rect(x, top, w, 128 - top), M)
        for y in range(top + 10, 128, 18 + i * 2):
            fill(cv, m_rect(x - 1, y, w + 2, 1), C["bmb1"])
            fill(cv, m_rect(x, y + 1, w, 1), C["bmb4"])
            # leaves from the nodes
            if (y // 18 + i) % 2 == 0:
                sgn = 1 if (i + y) % 3 else -1
                base = (x + (w if sgn > 0 else 0), y)
                for k, ang in enumerate((70, 100, 125)):
                    tip = add(base, dirv(180 - sgn * ang, 9 - k))
                    paint(cv, m_taper(base, tip, 1.6, 0.4), mat("grs4", "grs3", "grs2"))
    cv.outline()
    return cv


def wind_streak_up():
    """The gust line stood on end, 3x24, for rising wind."""
    src = wind_streak()
    cv = Canvas(3, 24)
    for x in range(24):
        for y in range(3):
            c = src.get(x, y)
            if c is not None:
                cv.set(y, x, c)
    return cv


def wind_leaf(i):
    cv = Canvas(10, 8)
    angs = [20, -25, 60, -60]
    c = (5, 4)
    d = dirv(90 + angs[i], 4.0)
    m = m_taper(add(c, d, -1), add(c, d, 1), 1.8, 0.3)
    paint(cv, m, mat("grs4", "grs3", "grs2") if i % 2 == 0 else mat("pink4", "pink3", "pink2"))
    cv.outline(C["grs0"] if i % 2 == 0 else C["pink1"])
    return cv


def build_props():
    sh = Sheet("props", max_width=512)
    sh.add("crate", crate())
    for i in range(3):
        sh.add("crate_debris_%d" % i, debris(i), (0.5, 0.5))
    sh.add("ladder", ladder(), (0.5, 0.0))
    sh.add("spikes", spikes())
    sh.add("hay_stack", hay_stack())
    sh.add("checkpoint_unlit", lantern_post(False))
    for i in range(3):
        sh.add("checkpoint_lit_%d" % i, lantern_post(True, i))
    sh.add("gate_closed", gate())
    sh.add("gate_bars", gate(bars_only=True))
    sh.add("key", key_sprite(16), (0.5, 0.5))
    sh.add("torii_exit", torii())
    sh.add("signpost", signpost())
    for n, cv in warrior_set_villager():
        sh.add(n, cv)
    sh.add("stone_lamp", stone_lamp(False))
    sh.add("stone_lamp_lit", stone_lamp(True))
    sh.add("barrel", barrel())
    sh.add("bush", bush())
    sh.add("tree", tree())
    sh.add("bamboo_stalks", bamboo_stalks())
    for i in range(4):
        sh.add("wind_leaf_%d" % i, wind_leaf(i), (0.5, 0.5))
    return sh


# --- breakables: objects the katana, shurikens and shots break, and their pieces ------

def bamboo_fence():
    """A short fence of cut bamboo poles lashed to two rails with straw rope."""
    cv = Canvas(48, 40)
    poles = ((3, 7), (11, 3), (19, 8), (27, 2), (35, 6), (43, 4))
    for i, (x, top) in enumerate(poles):
        M = mat("bmb4", "bmb3", "bmb2") if i % 2 == 0 else mat("bmb3", "bmb2", "bmb1")
        body = set(m_rect(x - 3, top + 3, 6, 40 - top - 3))
        # a slanted cut on top, showing the hollow
        body |= set(m_poly([(x - 3, top + 3), (x + 3, top), (x + 3, top + 4), (x - 3, top + 4)]))
        paint(cv, body, M)
        cv.set(x, top + 2, C["hay1"])
        cv.set(x + 1, top + 1, C["hay1"])
        for y in range(top + 11 + i % 3, 40, 13):
            fill(cv, m_rect(x - 3, y, 6, 1), C["bmb1"])
            fill(cv, m_rect(x - 2, y + 1, 4, 1), C["bmb4"])
    for y in (13, 29):
        paint(cv, m_rect(0, y, 48, 3), mat("bmb3", "bmb2", "bmb1"))
        for (x, _) in poles:
            for k in range(3):
                cv.set(x - 1 + k, y - 1 + k, C["hay3"] if k % 2 == 0 else C["hay2"])
                cv.set(x + 1 - k, y - 1 + k, C["hay2"])
    cv.outline()
    return cv


def stave(i):
    """A barrel stave, bent, with a bit of iron hoop on some."""
    cv = Canvas(10, 16)
    bends = (1.5, -1.2, 0.8)
    b = bends[i]
    pts = [(3 + b, 1), (6 + b, 1), (7, 8), (6 - b * 0.3, 15), (3 - b * 0.3, 15), (2, 8)]
    paint(cv, m_poly(pts), WOOD_L)
    if i != 1:
        fill(cv, m_rect(2, 5, 6, 1), C["stl1"])
        fill(cv, m_rect(2, 6, 6, 1), C["blk3"])
    cv.outline()
    return cv


def bamboo_shard(i):
    """A split length of bamboo with a sharp end."""
    cv = Canvas(14, 8)
    lengths = (12, 9, 7)
    L = lengths[i]
    pts = [(1, 2), (L - 2, 2), (L, 4), (L - 2, 6), (1, 6)]
    paint(cv, m_poly(pts), mat("bmb4", "bmb3", "bmb2"))
    fill(cv, m_rect(2, 4, max(2, L - 5), 1), C["bmb1"])
    if i == 0:
        fill(cv, m_rect(5, 2, 1, 5), C["bmb1"])
    cv.outline()
    return cv


def chip(i):
    """Small splinters and chips that fly with the larger pieces."""
    cv = Canvas(6, 6)
    shapes = [[(0, 1), (5, 0), (4, 3), (1, 4)], [(1, 0), (4, 1), (3, 5), (0, 4)]]
    paint(cv, m_poly(shapes[i]), WOOD_L if i == 0 else mat("bmb3", "bmb2", "bmb1"))
    cv.outline()
    return cv


def build_breakables():
    sh = Sheet("breakables", max_width=256)
    sh.add("crate", crate())
    sh.add("barrel", barrel())
    sh.add("bamboo_fence", bamboo_fence())
    for i in range(3):
        sh.add("crate_piece_%d" % i, debris(i), (0.5, 0.5))
    for i in range(3):
        sh.add("barrel_stave_%d" % i, stave(i), (0.5, 0.5))
    for i in range(3):
        sh.add("bamboo_shard_%d" % i, bamboo_shard(i), (0.5, 0.5))
    sh.add("wood_chip", chip(0), (0.5, 0.5))
    sh.add("bamboo_chip", chip(1), (0.5, 0.5))
    return sh


def warrior_set_villager():
    out = []
    for i in range(4):
        b = [0.0, 0.5, 1.0, 0.5][i]
        out.append(("villager_idle_%d" % i, draw_warrior("villager", P(
            hip=(0, -17 + b * 0.6), lean=8, head=(0.5, b * 0.4), ff=(3.5, -2.5), bf=(-3.5, -2.5),
            fa=(4.0, 4.5 - b * 0.3), fa_bend=-1, ba=(2.5, 5.5 - b * 0.3)), 48, 48)))
    return out


# --------------------------------------------------------------------------------------
# pickups

GOLD = mat("gld4", "gld3", "gld2")


def coin(i, size=16):
    cv = Canvas(size, size)
    wfac = [1.0, 0.72, 0.3, 0.1, 0.3, 0.72][i]
    c = (size / 2.0, size / 2.0)
    rx = max(0.9, 6.2 * wfac)
    m = m_ellipse(c, rx, 6.2)
    edge = mat("gld3", "gld2", "gld1")
    paint(cv, m, GOLD if i in (0, 1, 5) else edge)
    if wfac > 0.5:
        inner = m_ellipse(c, rx * 0.6, 3.8)
        paint(cv, inner, mat("gld2", "gld3", "gld4"))
        # square hole of a mon coin
        hw = max(1, int(round(1.5 * wfac)))
        fill(cv, m_rect(int(c[0] - hw / 2.0 + 0.5), 7, hw, 2), C["gld1"])
    if i == 0:
        cv.set(5, 4, C["white"])
        cv.set(4, 5, C["white"])
    cv.outline(C["gld1"] if False else C["ink"])
    return cv


def shuriken_sprite(i, size=16):
    cv = Canvas(size, size)
    draw_shuriken(cv, (size / 2.0, size / 2.0), size / 2.0 - 1.5, i * 22.5)
    cv.outline()
    return cv


def shuriken_bundle():
    cv = Canvas(16, 16)
    for (x, y, ph) in ((6, 6, 0), (10, 8, 20), (6.5, 10.5, 35)):
        draw_shuriken(cv, (x, y), 4.2, ph)
    fill(cv, m_rect(4, 8, 9, 1), C["red2"])
    cv.outline()
    return cv


def potion():
    cv = Canvas(16, 16)
    paint(cv, m_circle((8, 10), 5.0), mat("red3", "red2", "red1"))
    paint(cv, m_rect(6, 2, 4, 4), mat("paper", "paper2", "hay1"))
    paint(cv, m_rect(5, 1, 6, 2), WOOD)
    fill(cv, m_rect(5, 8, 2, 2), C["white"])
    fill(cv, m_rect(3, 10, 10, 1), C["red3"])
    cv.outline()
    return cv


def heal_shrine():
    cv = Canvas(32, 48)
    paint(cv, m_rect(3, 40, 26, 8), STONE)
    paint(cv, m_rect(7, 18, 18, 22), WOOD)
    paint(cv, m_poly([(1, 19), (16, 8), (31, 19)]), mat("red3", "red2", "red1"))
    paint(cv, m_rect(10, 22, 12, 14), mat("blk3", "blk2", "blk1"))
    # a glowing healing orb
    paint(cv, m_circle((16, 29), 3.5), mat("white", "green_glow", "grs3"))
    fill(cv, m_rect(14, 8, 4, 3), C["gld3"])
    cv.outline()
    glow(cv, (16, 29), 10, C["green_glow"], 0.5)
    return cv


def arrow():
    cv = Canvas(18, 7)
    fill(cv, m_rect(2, 3, 13, 1), C["wd3"])
    paint(cv, m_poly([(13, 0.5), (17.5, 3.5), (13, 6.5)]), NJ["steel"])
    for x in (1, 2, 3):
        cv.set(x, 2, C["paper"])
        cv.set(x, 4, C["paper2"])
    cv.outline()
    return cv


def bullet():
    cv = Canvas(8, 8)
    paint(cv, m_circle((4, 4), 2.6), mat("stl3", "stl1", "blk3"))
    cv.outline()
    return cv


def build_pickups():
    sh = Sheet("pickups", max_width=256)
    c = (0.5, 0.5)
    for i in range(6):
        sh.add("coin_spin_%d" % i, coin(i), c)
    sh.add("shuriken_bundle", shuriken_bundle(), c)
    sh.add("health_potion", potion(), c)
    for i in range(4):
        sh.add("shuriken_spin_%d" % i, shuriken_sprite(i), c)
    sh.add("arrow", arrow(), c)
    sh.add("bullet", bullet(), c)
    sh.add("key", key_sprite(16), c)
    sh.add("heal_shrine", heal_shrine(), (0.5, 0.0))
    return sh


# --------------------------------------------------------------------------------------
# particles and effects


def fx_blood(i):
    cv = Canvas(8, 8)
    r = [1.6, 2.2, 2.8][i]
    paint(cv, m_circle((4, 4.5), r) | m_poly([(4 - r * 0.7, 4), (4, 4 - r * 1.9), (4 + r * 0.7, 4)]),
          mat("red3", "blood", "blood2"))
    return cv


def fx_spark(i):
    cv = Canvas(9, 9)
    L = [4, 3, 2][i]
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        for k in range(1, L + 1):
            cv.set(4 + dx * k, 4 + dy * k, C["gld4"] if k < L else C["gld2"])
    if i < 2:
        for dx, dy in ((1, 1), (-1, -1), (1, -1), (-1, 1)):
            cv.set(4 + dx, 4 + dy, C["gld3"])
    cv.set(4, 4, C["white"])
    return cv


def fx_puff(i, col_a, col_b, size=16):
    cv = Canvas(size, size)
    rng = random.Random(i + 100)
    r = 2.5 + i * 1.3
    fade = [1.0, 0.9, 0.7, 0.45][i]
    for k in range(4):
        ang = k * 90 + 30
        c = add((size / 2.0, size / 2.0 + 1), dirv(ang, r * 0.45))
        m = m_circle(c, r * (0.55 + 0.1 * (k % 2)))
        for (x, y) in m:
            col = col_a if (x + y) < size + (r * 0.2) else col_b
            cv.blend(x, y, col, fade)
    return cv


def fx_star(i):
    cv = Canvas(9, 9)
    L = [4, 2][i]
    for k in range(-L, L + 1):
        cv.set(4 + k, 4, C["gld4"] if abs(k) < L else C["gld3"])
        cv.set(4, 4 + k, C["gld4"] if abs(k) < L else C["gld3"])
    cv.set(4, 4, C["white"])
    return cv


def fx_butterfly(i):
    cv = Canvas(9, 8)
    if i == 0:
        wing = m_ellipse((2.5, 3), 2.4, 2.6) | m_ellipse((6.5, 3), 2.4, 2.6) | m_ellipse((3, 6), 1.6, 1.4) | m_ellipse((6, 6), 1.6, 1.4)
    else:
        wing = m_ellipse((3.5, 3), 1.2, 2.8) | m_ellipse((5.5, 3), 1.2, 2.8)
    paint(cv, wing, mat("pink4", "pink3", "pink2"))
    fill(cv, m_rect(4, 2, 1, 5), C["ink"])
    return cv


def fx_leaf(i):
    return wind_leaf(i * 2 if i < 2 else 1)


def slash_fx(i):
    cv = Canvas(48, 48)
    a0, a1, th, fade = [(-120, 60, 8, 1.0), (-60, 80, 6, 0.7), (0, 90, 4, 0.4)][i]
    slash_arc(cv, (18, 24), 20, a0, a1, th, fade=fade)
    return cv


def hit_flash():
    cv = Canvas(16, 16)
    for k in range(8):
        d = dirv(k * 45 + 22, 1.0)
        fill(cv, m_line(add((8, 8), d, 3), add((8, 8), d, 7 if k % 2 else 5)), C["white"])
    fill(cv, m_circle((8, 8), 2), C["gld4"])
    return cv


def build_fx():
    sh = Sheet("fx", max_width=256)
    c = (0.5, 0.5)
    for i in range(3):
        sh.add("blood_%d" % i, fx_blood(i), c)
    for i in range(3):
        sh.add("spark_%d" % i, fx_spark(i), c)
    for i in range(4):
        sh.add("dust_%d" % i, fx_puff(i, C["paper"], C["paper2"]), c)
    for i in range(2):
        sh.add("glitter_%d" % i, fx_star(i), c)
    for i in range(2):
        sh.add("butterfly_%d" % i, fx_butterfly(i), c)
    for i in range(2):
        sh.add("leaf_%d" % i, fx_leaf(i), c)
    for i in range(4):
        sh.add("smoke_%d" % i, fx_puff(i, C["stn4"], C["stn3"], 16), c)
    for i in range(3):
        sh.add("slash_%d" % i, slash_fx(i), c)
    sh.add("hit_flash", hit_flash(), c)
    sh.add("petal", wind_leaf(1), c)
    return sh


# --------------------------------------------------------------------------------------
# user interface


def rounded(w, h, r=2):
    m = set()
    for y in range(h):
        for x in range(w):
            dx = max(0, r - x, x - (w - 1 - r))
            dy = max(0, r - y, y - (h - 1 - r))
            if dx * dx + dy * dy <= r * r + 0.5:
                m.add((x, y))
    return m


def button(state):
    cv = Canvas(48, 16)
    top, face, low, lip = {
        "normal": ("wd4", "wd3", "wd2", "wd1"),
        "highlighted": ("hay4", "gld3", "gld2", "gld1"),
        "pressed": ("wd2", "wd2", "wd3", "wd1"),
        "disabled": ("stn3", "stn2", "stn2", "stn1")}[state]
    m = rounded(48, 16, 3)
    fill(cv, m, C["ink"])
    inner = shift(rounded(46, 14, 2), 1, 1)
    fill(cv, inner, C[lip])
    off = 1 if state == "pressed" else 0
    body = shift(rounded(46, 12, 2), 1, 1 + off)
    fill(cv, body, C[face])
    for (x, y) in body:
        if (x, y - 1) not in body:
            cv.set(x, y, C[top])
        elif (x, y + 1) not in body:
            cv.set(x, y, C[low])
    return cv


def panel():
    cv = Canvas(48, 48)
    m = rounded(48, 48, 4)
    fill(cv, m, C["ink"])
    fill(cv, shift(rounded(46, 46, 3), 1, 1), C["wd1"])
    fill(cv, shift(rounded(42, 42, 2), 3, 3), C["wd2"])
    inner = shift(rounded(38, 38, 1), 5, 5)
    for (x, y) in inner:
        cv.set(x, y, C["paper"] if hashn(x % 16, y % 16, 9) > 0.08 else C["paper2"])
    for (x, y) in ((4, 4), (43, 4), (4, 43), (43, 43)):
        cv.set(x, y, C["gld3"])
    for x in range(5, 43):
        cv.set(x, 5, C["paper2"])
    return cv


def heart(kind):
    g = ["..XX.XX..",
         ".XhhXrrX.",
         "XhrrrrrrX",
         "XrrrrrrdX",
         ".XrrrrdX.",
         "..XrrdX..",
         "...XdX...",
         "....X...."]
    cv = Canvas(11, 10)
    for y, row in enumerate(g):
        for x, ch in enumerate(row):
            col = {"X": C["ink"], "h": C["red3"], "r": C["red2"], "d": C["red1"]}.get(ch)
            if col is None:
                continue
            if kind == "empty" and ch != "X":
                col = C["stn1"] if ch != "h" else C["stn2"]
            if kind == "half" and ch != "X" and x >= 4:
                col = C["stn1"]
            cv.set(x + 1, y + 1, col)
    return cv


def bar_frame():
    cv = Canvas(64, 12)
    fill(cv, rounded(64, 12, 2), C["ink"])
    fill(cv, shift(rounded(62, 10, 1), 1, 1), C["wd3"])
    fill(cv, m_rect(3, 3, 58, 6), C["ink2"])
    for x in (1, 62):
        cv.set(x, 1, C["gld3"])
    return cv


def bar_fill(col):
    cv = Canvas(58, 6)
    hi, mid, lo = col
    for y in range(6):
        for x in range(58):
            cv.set(x, y, hi if y < 2 else (mid if y < 4 else lo))
    return cv


def slider_track():
    cv = Canvas(64, 8)
    fill(cv, rounded(64, 8, 3), C["ink"])
    fill(cv, shift(rounded(62, 6, 2), 1, 1), C["wd1"])
    fill(cv, m_rect(3, 3, 58, 1), C["drt0"])
    return cv


def slider_knob():
    cv = Canvas(12, 12)
    paint(cv, m_circle((6, 6), 5), GOLD)
    cv.set(4, 4, C["white"])
    cv.outline()
    return cv


def toggle(on):
    cv = Canvas(32, 16)
    fill(cv, rounded(32, 16, 7), C["ink"])
    fill(cv, shift(rounded(30, 14, 6), 1, 1), C["grs2"] if on else C["stn1"])
    k = (23 if on else 8, 8)
    paint(cv, m_circle(k, 5), mat("paper", "paper", "paper2") if on else mat("stn4", "stn3", "stn2"))
    return cv


def touch_base(size=64, r_frac=0.47, ring=True):
    cv = Canvas(size, size)
    c = (size / 2.0, size / 2.0)
    R = size * r_frac
    for (x, y) in m_circle(c, R):
        d = math.hypot(x + 0.5 - c[0], y + 0.5 - c[1])
        if d > R - 2:
            cv.set(x, y, with_alpha(C["paper"], 170))
        elif d > R - 3:
            cv.set(x, y, with_alpha(C["ink"], 140))
        else:
            cv.set(x, y, with_alpha(C["sky1"], 90))
    return cv


def touch_knob():
    cv = Canvas(32, 32)
    for (x, y) in m_circle((16, 16), 14):
        d = math.hypot(x + 0.5 - 13, y + 0.5 - 13)
        col = C["paper"] if d < 6 else (C["paper2"] if d < 12 else C["wd2"])
        cv.set(x, y, with_alpha(col, 200))
    for (x, y) in (m_circle((16, 16), 15) - m_circle((16, 16), 14)):
        cv.set(x, y, with_alpha(C["ink"], 200))
    return cv


def icon_glyph(cv, kind, c, k=1.0):
    """Large icons drawn on touch buttons."""
    if kind == "attack":
        draw_katana(cv, add(c, (-8 * k, 8 * k)), 135, length=20 * k, s=1.2 * k)
    elif kind == "jump":
        paint(cv, m_poly([add(c, (-10 * k, 3 * k)), add(c, (0, -10 * k)), add(c, (10 * k, 3 * k)),
                          add(c, (4 * k, 3 * k)), add(c, (4 * k, 10 * k)), add(c, (-4 * k, 10 * k)),
                          add(c, (-4 * k, 3 * k))]), mat("white", "paper", "paper2"))
    elif kind == "throw":
        draw_shuriken(cv, c, 12 * k, 10)
    elif kind == "pause":
        for dx in (-6, 3):
            paint(cv, m_rect(int(c[0] + dx * k), int(c[1] - 8 * k), int(4 * k), int(16 * k)), mat("white", "paper", "paper2"))
    elif kind == "stealth":
        # a closed eye
        m = m_ellipse(c, 11 * k, 5 * k) - m_ellipse(add(c, (0, -2 * k)), 10 * k, 5 * k)
        paint(cv, m, mat("white", "paper", "paper2"))
        for dx in (-6, 0, 6):
            fill(cv, m_line(add(c, (dx * k, 3 * k)), add(c, (dx * 1.3 * k, 7 * k))), C["paper"])
    elif kind == "interact":
        paint(cv, m_ellipse(c, 11 * k, 8 * k), mat("white", "paper", "paper2"))
        paint(cv, m_poly([add(c, (-6 * k, 5 * k)), add(c, (-9 * k, 12 * k)), add(c, (0, 6 * k))]), mat("white", "paper", "paper2"))
        for dx in (-5, 0, 5):
            fill(cv, m_rect(int(c[0] + dx * k - 1), int(c[1] - 1), 2, 2), C["ink"])


def touch_button(kind):
    cv = touch_base(64, 0.46)
    g = Canvas(64, 64)
    icon_glyph(g, kind, (32, 32), 1.0)
    g.outline(C["ink"])
    cv.blit(g, 0, 0)
    return cv


def arrow_icon(d):
    cv = Canvas(16, 16)
    pts = [(4, 2), (12, 8), (4, 14)]
    m = m_poly(pts)
    paint(cv, m, mat("white", "paper", "paper2"))
    cv.outline()
    if d == "left":
        cv = cv.flip_h()
    elif d in ("up", "down"):
        t = Canvas(16, 16)
        for y in range(16):
            for x in range(16):
                p = cv.get(y, x) if d == "down" else cv.get(15 - y, x)
                t.set(x, y, p)
        cv = t
    return cv


def small_icon(kind):
    cv = Canvas(16, 16)
    if kind == "coin":
        return coin(0)
    if kind == "shuriken":
        return shuriken_sprite(0)
    if kind == "key":
        return key_sprite(16)
    return cv


def build_ui():
    sh = Sheet("ui", max_width=400)
    c = (0.5, 0.5)
    for st in ("normal", "highlighted", "pressed", "disabled"):
        sh.add("button_%s" % st, button(st), c)
    sh.add("panel", panel(), c)
    for k in ("full", "half", "empty"):
        sh.add("heart_%s" % k, heart(k), c)
    sh.add("healthbar_frame", bar_frame(), c)
    sh.add("healthbar_fill", bar_fill((C["red3"], C["red2"], C["red1"])), (0.0, 0.5))
    sh.add("bossbar_fill", bar_fill((C["pur3"], C["pur2"], C["pur1"])), (0.0, 0.5))
    for k in ("coin", "shuriken", "key"):
        sh.add("icon_%s" % k, small_icon(k), c)
    sh.add("slider_track", slider_track(), c)
    sh.add("slider_knob", slider_knob(), c)
    sh.add("toggle_on", toggle(True), c)
    sh.add("toggle_off", toggle(False), c)
    for d in ("left", "right", "up", "down"):
        sh.add("arrow_%s" % d, arrow_icon(d), c)
    sh.add("touch_stick_base", touch_base(64, 0.48), c)
    sh.add("touch_stick_knob", touch_knob(), c)
    for k in ("attack", "jump", "throw", "pause", "stealth", "interact"):
        sh.add("touch_%s" % k, touch_button(k), c)
    return sh


# --------------------------------------------------------------------------------------
# parallax backgrounds, 640x360, tileable horizontally

BW, BH = 640, 360


def strip_without_clear_top(cv, keep=0):
    """A strip without the fully transparent rows at its top (but `keep` of them), and the
    pivot that keeps the picture where the whole strip put it. A strip is drawn upwards
    from its bottom edge, so rows that show nothing above the art are pixels the game
    would decode and hold for nothing; the bottom rows are kept, they place the strip."""
    clear = 0
    while clear < cv.h - 1 and all(p is None or p[3] == 0 for p in cv.px[clear * cv.w:(clear + 1) * cv.w]):
        clear += 1
    cut = max(0, clear - keep)
    if cut == 0:
        return cv, (0.5, 0.5)
    out = Canvas(cv.w, cv.h - cut)
    out.px = cv.px[cut * cv.w:]
    # the strip's centre stays where it was: half the old height above the bottom
    return out, (0.5, 0.5 * cv.h / out.h)


def periodic(x, terms, phase_seed):
    rng = random.Random(phase_seed)
    v = 0.0
    for (k, a) in terms:
        v += a * math.sin(2 * math.pi * k * x / BW + rng.uniform(0, 6.283))
    return v


def gradient_rows(stops):
    """stops: list of (y, colour). Returns a per-row (c0, c1, t) for ordered dithering
    between two neighbouring palette colours."""
    rows = []
    for y in range(BH):
        for i in range(len(stops) - 1):
            (y0, c0), (y1, c1) = stops[i], stops[i + 1]
            if y0 <= y <= y1:
                rows.append((c0, c1, (y - y0) / float(max(1, y1 - y0))))
                break
        else:
            rows.append((stops[-1][1], stops[-1][1], 0.0))
    return rows


def bg_sky():
    cv = Canvas(BW, BH)
    stops = [(0, C["sky0"]), (70, C["sky1"]), (140, C["sky2"]), (200, C["sky3"]), (250, C["sky4"]),
             (295, C["sky5"]), (330, C["sky6"]), (360, C["sky7"])]
    rows = gradient_rows(stops)
    for y in range(BH):
        c0, c1, t = rows[y]
        for x in range(BW):
            cv.px[y * BW + x] = c1 if dither(x, y, t) else c0
    rng = random.Random(2024)
    for _ in range(260):
        x, y = rng.randrange(BW), int(rng.random() ** 1.6 * 230)
        b = rng.random()
        cv.set(x, y, C["white"] if b > 0.85 else (C["paper"] if b > 0.5 else C["stl1"]))
        if b > 0.97:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                cv.set((x + dx) % BW, y + dy, C["stl2"])
    # moon with a banded halo
    mc, mr = (468, 84), 26
    for rr, col in ((62, C["sky3"]), (48, C["sky4"]), (36, C["sky5"])):
        for (x, y) in m_circle(mc, rr):
            if dither(x, y, 0.5 if rr == 62 else 0.75):
                cv.set(x, y, lerpc(cv.get(x, y), col, 0.45))
    moon = m_circle(mc, mr)
    for (x, y) in moon:
        d = math.hypot(x + 0.5 - (mc[0] - 8), y + 0.5 - (mc[1] - 8))
        cv.set(x, y, C["moon"] if d < mr + 4 else C["paper"])
    for (cx, cy, r) in ((460, 78, 4), (478, 94, 6), (470, 100, 3), (484, 74, 3)):
        for (x, y) in m_circle((cx, cy), r):
            cv.set(x, y, C["paper"])
        for (x, y) in m_circle((cx - 1, cy - 1), r - 1):
            cv.set(x, y, C["paper2"] if r > 3 else C["paper"])
    # thin clouds across the moon and lower sky
    for (cx, cy, w, col) in ((430, 108, 120, "sky4"), (520, 96, 80, "sky5"), (140, 190, 160, "sky4"),
                             (300, 230, 200, "sky5"), (600, 250, 150, "sky5"), (40, 262, 120, "sky6")):
        for x in range(cx - w // 2, cx + w // 2):
            t = abs(x - cx) / (w / 2.0)
            hgt = int(4 * (1 - t * t)) + 1
            for y in range(cy - hgt, cy + 1):
                cv.set(x % BW, y, C[col] if y < cy else C["sky3"])
    return cv


def ridge_layer(cv, base, terms, seed, cols, rim, haze=None, snow=None):
    hs = [base + periodic(x, terms, seed) for x in range(BW)]
    for x in range(BW):
        top = int(hs[x])
        slope = hs[(x + 1) % BW] - hs[x - 1]
        for y in range(max(0, top), BH):
            d = y - top
            col = cols[1]
            if slope < -0.6 and d < 40:
                col = cols[0] if dither(x, y, min(1.0, -slope / 2.5)) else cols[1]
            elif slope > 0.6 and d < 60:
                col = cols[2] if dither(x, y, min(1.0, slope / 2.5)) else cols[1]
            if d < 1:
                col = rim
            if snow is not None and top < snow and y < snow + 6 - (x * 7 % 5) and d < 14:
                col = C["paper2"] if slope > 0.3 else C["paper"]
            if haze is not None:
                t = (y - 200) / 160.0
                if t > 0 and dither(x, y, min(1.0, t)):
                    col = haze
            cv.set(x, y, col)
    return hs


def bg_mountains():
    cv = Canvas(BW, BH)
    ridge_layer(cv, 170, [(1, 30), (3, 22), (7, 9), (13, 4)], 11,
                (C["sky5"], C["sky4"], C["sky3"]), C["sky6"], haze=C["sky5"], snow=150)
    ridge_layer(cv, 230, [(2, 26), (5, 14), (11, 5), (23, 2)], 12,
                (C["sky4"], C["sky3"], C["sky2"]), C["sky5"], haze=C["sky4"])
    return cv


def pagoda(cv, x, base, tiers=3, col=None, rim=None, win=None):
    col = col or C["sky1"]
    w = 30
    y = base
    for t in range(tiers):
        h = 12
        fill(cv, m_rect(x - w // 2 + 6, y - h, w - 12, h), col)
        if win:
            for wx in range(x - w // 2 + 9, x + w // 2 - 8, 5):
                cv.set(wx, y - 6, win)
                cv.set(wx, y - 7, win)
        roof = m_poly([(x - w / 2 - 6, y - h + 1), (x - w / 2 + 2, y - h - 3), (x + w / 2 - 2, y - h - 3),
                       (x + w / 2 + 6, y - h + 1), (x + w / 2, y - h - 1), (x - w / 2, y - h - 1)])
        fill(cv, roof, col)
        if rim:
            for (px, py) in roof:
                if (px, py - 1) not in roof:
                    cv.set(px, py, rim)
        y -= h + 3
        w -= 6
    fill(cv, m_rect(x - 1, y - 12, 2, 12), col)
    for k in range(3):
        fill(cv, m_rect(x - 2, y - 4 - k * 3, 4, 1), col)


def pine(cv, x, base, h, col, rim=None):
    fill(cv, m_rect(x - 1, base - h // 3, 3, h // 3 + 1), col)
    for k in range(4):
        wy = base - h // 3 - k * (h // 6)
        ww = (4 - k) * h // 9 + 3
        m = m_ellipse((x + (k % 2) * 2 - 1, wy), ww, h // 10 + 2)
        fill(cv, m, col)
        if rim:
            for (px, py) in m:
                if (px, py - 1) not in m and (px - 1, py) not in m:
                    cv.set(px, py, rim)


def bg_hills():
    cv = Canvas(BW, BH)
    hs = ridge_layer(cv, 262, [(1, 16), (3, 12), (6, 6), (17, 2)], 21,
                     (C["grs1"], C["grs0"], C["ink2"]), C["mos1"], haze=None)
    rim = C["mos1"]
    for x in range(0, BW, 1):
        pass
    rng = random.Random(31)
    for px in (90, 420):
        pagoda(cv, px, int(hs[px]) + 4, 3 if px == 90 else 4, C["ink2"], C["sky4"], C["lamp2"])
    for _ in range(26):
        x = rng.randrange(8, BW - 8)
        if min(abs(x - 90), abs(x - 420)) < 26:
            continue
        pine(cv, x, int(hs[x]) + 3, rng.randrange(22, 40), C["grs0"], C["mos1"])
    # wrap: redraw trees near the edges on both sides
    return cv


def bg_foliage():
    cv = Canvas(BW, BH)
    col, col2 = C["ink2"], C["ink"]
    hs = [318 + periodic(x, [(2, 8), (5, 6), (13, 3), (29, 2)], 41) for x in range(BW)]
    for x in range(BW):
        for y in range(int(hs[x]), BH):
            cv.set(x, y, col2 if y > hs[x] + 6 else col)
    rng = random.Random(43)
    # grass blades along the top
    for x in range(0, BW, 2):
        h = rng.randrange(3, 12)
        top = int(hs[x])
        lean = rng.choice([-1, 0, 1])
        for k in range(h):
            cv.set((x + (k * lean) // 4) % BW, top - k, col)
    # bamboo stalks and bushes
    for bx in (40, 200, 212, 470, 560, 575):
        w = 5
        for y in range(0, int(hs[bx]) + 2):
            for dx in range(w):
                cv.set((bx + dx) % BW, y, col)
        for y in range(20, int(hs[bx]), 34):
            for dx in range(-1, w + 1):
                cv.set((bx + dx) % BW, y, C["grs0"])
            sgn = rng.choice([-1, 1])
            for k, ang in enumerate((65, 95, 120)):
                base = (bx + (w if sgn > 0 else 0), y)
                tip = add(base, dirv(180 - sgn * ang, 22 - k * 4))
                fill(cv, {((px) % BW, py) for (px, py) in m_taper(base, tip, 2.6, 0.5)}, col)
    for _ in range(14):
        x = rng.randrange(BW)
        r = rng.randrange(10, 22)
        fill(cv, {(px % BW, py) for (px, py) in m_circle((x, hs[x] + 4), r)}, col)
    return cv


def bg_cave():
    cv = Canvas(BW, BH)
    stops = [(0, C["ink"]), (120, C["ink2"]), (260, C["sky1"]), (360, C["ink2"])]
    rows = gradient_rows(stops)
    for y in range(BH):
        c0, c1, t = rows[y]
        for x in range(BW):
            cv.px[y * BW + x] = c1 if dither(x, y, t) else c0
    rng = random.Random(61)
    # distant pillars
    for i in range(5):
        x = i * 128 + rng.randrange(0, 60)
        w = rng.randrange(26, 56)
        for y in range(BH):
            wob = int(math.sin(y / 23.0 + i) * 3 + math.sin(y / 9.0 + i * 2) * 1.5)
            for dx in range(-w // 2 + wob, w // 2 + wob):
                edge = dx - (-w // 2 + wob)
                c = C["sky2"] if edge < 2 else (C["sky1"] if edge < w - 4 or dither(x + dx, y, 0.5) else C["ink2"])
                cv.set((x + dx) % BW, y, c)
    # stalactites and stalagmites
    top = [30 + periodic(x, [(3, 10), (9, 6), (21, 3)], 62) for x in range(BW)]
    bot = [320 + periodic(x, [(2, 10), (7, 6), (19, 3)], 63) for x in range(BW)]
    for x in range(BW):
        for y in range(0, int(top[x])):
            cv.set(x, y, C["ink"])
        for y in range(int(bot[x]), BH):
            cv.set(x, y, C["ink"] if y > bot[x] + 2 else C["stn1"])
    for _ in range(30):
        x = rng.randrange(BW)
        L = rng.randrange(20, 70)
        w = rng.randrange(5, 12)
        y0 = int(top[x]) - 2
        fill(cv, {(px % BW, py) for (px, py) in m_poly([(x - w, y0), (x + w, y0), (x, y0 + L)])}, C["ink"])
    for _ in range(18):
        x = rng.randrange(BW)
        L = rng.randrange(14, 50)
        w = rng.randrange(6, 14)
        y0 = int(bot[x]) + 2
        fill(cv, {(px % BW, py) for (px, py) in m_poly([(x - w, y0), (x + w, y0), (x, y0 - L)])}, C["ink"])
    # glowing crystals with halos
    for _ in range(6):
        x = rng.randrange(20, BW - 20)
        y = int(bot[x]) - 2
        glow(cv, (x + 2, y - 4), 16, C["cyan"], 0.3)
        for k in range(3):
            paint(cv, m_poly([(x - 3 + k * 4, y + 2), (x - 1 + k * 4, y - 10 + k * 3), (x + 1 + k * 4, y + 2)]),
                  mat("white", "cyan", "stl1"))
    return cv


# --------------------------------------------------------------------------------------
# main menu and intro: the menu's own backdrop and title brush, and the intro's pictures


def sky_fill(cv, stops, seed=0, stars=0, star_rows=None):
    """Dithered vertical gradient over the whole canvas; stops are (y, colour)."""
    for y in range(cv.h):
        for i in range(len(stops) - 1):
            (y0, c0), (y1, c1) = stops[i], stops[i + 1]
            if y0 <= y <= y1:
                t = (y - y0) / float(max(1, y1 - y0))
                break
        else:
            c0 = c1 = stops[-1][1]
            t = 0.0
        for x in range(cv.w):
            cv.px[y * cv.w + x] = c1 if dither(x, y, t) else c0
    rng = random.Random(seed)
    rows = star_rows or cv.h // 2
    for _ in range(stars):
        x, y = rng.randrange(cv.w), int(rng.random() ** 1.5 * rows)
        cv.set(x, y, C["white"] if rng.random() > 0.7 else C["stl2"])


def ridge(cv, base, waves, seed, col, rim=None):
    """A silhouette ridge across the canvas (heights from a sum of sines)."""
    rng = random.Random(seed)
    ph = [rng.uniform(0, 6.283) for _ in waves]
    hs = []
    for x in range(cv.w):
        h = base + sum(a * math.sin(2 * math.pi * k * x / cv.w + p) for (k, a), p in zip(waves, ph))
        hs.append(h)
        for y in range(max(0, int(h)), cv.h):
            cv.set(x, y, rim if (rim and y == int(h)) else col)
    return hs


def moon_disc(cv, c, r, halo=None):
    if halo:
        for (x, y) in m_circle(c, r * 2.2):
            if dither(x, y, 0.5):
                cv.set(x, y, lerpc(cv.get(x, y) or halo, halo, 0.5))
    for (x, y) in m_circle(c, r):
        d = math.hypot(x + 0.5 - (c[0] - r / 3.0), y + 0.5 - (c[1] - r / 3.0))
        cv.set(x, y, C["moon"] if d < r * 1.15 else C["paper"])


def house(cv, x, base, w, h, wall, roof, lit=None, burning=False):
    fill(cv, m_rect(x, base - h, w, h), wall)
    fill(cv, m_poly([(x - 4, base - h + 1), (x + w // 2, base - h - w // 3 - 2), (x + w + 4, base - h + 1)]), roof)
    if lit:
        for wx in range(x + 3, x + w - 3, 6):
            fill(cv, m_rect(wx, base - h + 4, 3, 3), lit)
    if burning:
        rng = random.Random(x * 7 + base)
        top = base - h - w // 3 - 2
        for k in range(14):
            fx = x + rng.randrange(0, w)
            fh = rng.randrange(6, 16)
            fill(cv, m_taper((fx, top + 6), (fx + rng.randrange(-2, 3), top - fh), 3.0, 0.4), C["red2"])
            fill(cv, m_taper((fx, top + 6), (fx, top - fh // 2), 1.6, 0.3), C["gld3"])


def put(cv, src, x, base, flip=False):
    """Blits a sprite with its bottom centre at (x, base)."""
    s = src.flip_h() if flip else src
    cv.blit(s, int(x - s.w / 2), int(base - s.h))


def silhouette(src, col):
    out = Canvas(src.w, src.h)
    for i, p in enumerate(src.px):
        if p is not None and p[3] >= 128:
            out.px[i] = col
    return out


def petals(cv, n, seed, region=None, cols=("pink4", "pink3")):
    rng = random.Random(seed)
    x0, y0, x1, y1 = region or (0, 0, cv.w, cv.h)
    for _ in range(n):
        x, y = rng.randrange(x0, x1), rng.randrange(y0, y1)
        cv.set(x, y, C[cols[0]])
        cv.set(x + 1, y, C[cols[1]])


def frame_pic(cv):
    """A dark ink border, as if the picture were painted on a panel."""
    for x in range(cv.w):
        for t in range(2):
            cv.set(x, t, C["ink"])
            cv.set(x, cv.h - 1 - t, C["ink"])
    for y in range(cv.h):
        for t in range(2):
            cv.set(t, y, C["ink"])
            cv.set(cv.w - 1 - t, y, C["ink"])
    return cv


IW, IH = 240, 135


_POSES = {}


def _pose(kind, name):
    if kind not in _POSES:
        frames = {"ninja": ninja_frames, "guard": lambda: warrior_set("guard", "", 64, 48),
                  "villager": warrior_set_villager}[kind]()
        _POSES[kind] = dict(frames)
    return _POSES[kind][name]


def ninja_pose(name):
    return _pose("ninja", name)


def guard_pose(name):
    return _pose("guard", name)


def intro_valley():
    """The valley at dusk: the village under the old blossom tree by its shrine."""
    cv = Canvas(IW, IH)
    sky_fill(cv, [(0, C["sky2"]), (40, C["sky3"]), (70, C["sky4"]), (95, C["sky6"]), (112, C["sky7"])], 3, 40, 50)
    moon_disc(cv, (190, 28), 9, C["sky4"])
    ridge(cv, 82, [(1, 8), (3, 5), (7, 2)], 4, C["sky4"], C["sky5"])
    ridge(cv, 98, [(2, 6), (5, 3), (11, 1)], 5, C["sky3"], C["sky4"])
    ground = ridge(cv, 116, [(1, 2), (4, 1)], 6, C["grs1"], C["grs3"])
    for k, (hx, hw, hh) in enumerate(((20, 22, 11), (52, 18, 9), (150, 24, 12), (184, 20, 10))):
        house(cv, hx, int(ground[hx]) + 2, hw, hh, C["wd1"], C["ink2"], lit=C["lamp3"])
    t = tree()
    put(cv, t, 112, int(ground[112]) + 4)
    put(cv, torii().scaled(1), 82, int(ground[82]) + 3)
    petals(cv, 30, 7, (60, 20, 180, 110))
    # villagers at the foot of the tree
    for vx in (128, 138):
        put(cv, _pose("villager", "villager_idle_%d" % (vx % 4)), vx, int(ground[vx]) + 3, flip=vx > 130)
    return frame_pic(cv)


def intro_raid():
    """Night raid: the warlord's soldiers set the village alight and cut the blossom."""
    cv = Canvas(IW, IH)
    sky_fill(cv, [(0, C["sky0"]), (45, C["arm0"]), (85, C["arm1"]), (112, C["red1"])], 8, 10, 40)
    ridge(cv, 88, [(1, 7), (3, 4), (9, 2)], 9, C["ink2"], C["arm1"])
    ground = ridge(cv, 116, [(1, 2), (4, 1)], 10, C["ink"], C["arm2"])
    for hx, hw, hh in ((14, 24, 11), (48, 20, 10), (160, 24, 12), (196, 22, 10)):
        house(cv, hx, int(ground[hx]) + 2, hw, hh, C["blk2"], C["ink"], lit=C["red3"], burning=True)
    # the tree, its blossom torn away into the wind
    t = tree()
    bare = Canvas(t.w, t.h)
    for i, p in enumerate(t.px):
        if p is not None and p not in (C["pink1"], C["pink2"], C["pink3"], C["pink4"]):
            bare.px[i] = p
    put(cv, silhouette(bare, C["ink"]), 116, int(ground[116]) + 4)
    petals(cv, 60, 11, (120, 10, 236, 70), ("pink3", "pink2"))
    # embers
    rng = random.Random(12)
    for _ in range(50):
        cv.set(rng.randrange(IW), rng.randrange(30, 110), C["gld3"] if rng.random() < 0.5 else C["red3"])
    # soldiers in silhouette, one with the stolen branch
    for k, gx in enumerate((72, 92, 150, 170)):
        g = silhouette(guard_pose("idle_%d" % (k % 4)), C["ink"])
        put(cv, g, gx, int(ground[gx]) + 3, flip=gx > 120)
    fill(cv, m_taper((176, 96), (190, 80), 1.2, 0.6), C["wd1"])
    for (px, py) in m_circle((190, 79), 3):
        cv.set(px, py, C["pink3"])
    return frame_pic(cv)


def intro_oath():
    """Morning after: the old master gives the ninja the shrine's katana."""
    cv = Canvas(IW, IH)
    sky_fill(cv, [(0, C["stn1"]), (60, C["stn2"]), (100, C["stn3"]), (135, C["stn2"])], 13, 0)
    # smoke drifting over the ruined roofs
    rng = random.Random(14)
    for _ in range(18):
        x, y, r = rng.randrange(IW), rng.randrange(10, 70), rng.randrange(6, 16)
        for (px, py) in m_circle((x, y), r):
            if dither(px, py, 0.35):
                cv.set(px, py, C["stn4"])
    ground = ridge(cv, 108, [(1, 2), (3, 1)], 15, C["drt1"], C["drt3"])
    for hx, hw, hh in ((10, 26, 10), (200, 26, 9)):
        fill(cv, m_rect(hx, int(ground[hx]) - hh, hw, hh + 2), C["blk1"])
        for k in range(0, hw, 5):
            fill(cv, m_rect(hx + k, int(ground[hx]) - hh - 4 - (k * 3 % 5), 2, 5), C["blk1"])
    put(cv, torii(), 120, int(ground[120]) + 3)
    # master kneeling (a bowed figure) and the ninja receiving the sword
    put(cv, _pose("villager", "villager_idle_0").scaled(2), 92, int(ground[92]) + 6)
    put(cv, ninja_pose("idle_2").scaled(2), 150, int(ground[150]) + 6, flip=True)
    draw_katana(cv, (118, 86), -10, length=26.0)
    petals(cv, 6, 16, (100, 60, 140, 100))
    return frame_pic(cv)


def intro_road():
    """Dawn: the ninja on the ridge, the warlord's fortress far beyond the mountains."""
    cv = Canvas(IW, IH)
    sky_fill(cv, [(0, C["sky2"]), (35, C["sky4"]), (70, C["sky6"]), (100, C["sky7"]), (135, C["gld3"])], 17, 12, 30)
    for (x, y) in m_circle((60, 96), 16):
        cv.set(x, y, C["gld4"])
    ridge(cv, 74, [(1, 10), (2, 6), (5, 3)], 18, C["sky4"], C["sky5"])
    hs = ridge(cv, 92, [(1, 7), (3, 4), (8, 2)], 19, C["sky3"], C["sky4"])
    pagoda(cv, 182, int(hs[182]) + 2, 4, C["sky1"], C["sky3"], C["red3"])
    # the near ridge, a cliff edge on the left where the ninja stands
    near = []
    for x in range(IW):
        h = 112 - 22 * max(0.0, 1 - x / 90.0) + 2 * math.sin(x / 7.0)
        near.append(h)
        for y in range(int(h), IH):
            cv.set(x, y, C["ink2"] if y > h + 1 else C["grs1"])
    pine(cv, 18, int(near[18]) + 2, 34, C["ink"], C["grs0"])
    put(cv, ninja_pose("idle_1").scaled(2), 56, int(near[56]) + 2)
    petals(cv, 14, 20, (60, 50, 200, 100))
    return frame_pic(cv)


MW, MH = 640, 360


def menu_backdrop():
    """The main menu's backdrop: a moonlit castle over the valley, framed by blossom."""
    cv = Canvas(MW, MH)
    sky_fill(cv, [(0, C["sky0"]), (90, C["sky1"]), (170, C["sky2"]), (230, C["sky3"]), (275, C["sky4"]),
                  (320, C["sky5"])], 21, 220, 200)
    moon_disc(cv, (470, 96), 30, C["sky3"])
    ridge(cv, 230, [(1, 18), (3, 10), (7, 4)], 22, C["sky3"], C["sky4"])
    hs = ridge(cv, 262, [(2, 12), (5, 6), (13, 2)], 23, C["sky2"], C["sky3"])
    pagoda(cv, 452, int(hs[452]) + 2, 5, C["sky1"], C["sky3"], C["lamp3"])
    pagoda(cv, 400, int(hs[400]) + 2, 3, C["sky1"], C["sky3"], C["lamp2"])
    near = ridge(cv, 318, [(1, 6), (4, 3), (9, 1)], 24, C["ink2"], C["grs0"])
    for px in (40, 120, 560, 610):
        pine(cv, px, int(near[px]) + 3, 44, C["ink"], C["grs0"])
    # the great blossom tree on both sides (the strip repeats, so its halves meet)
    big = tree().scaled(3)
    put(cv, big, 150, int(near[150]) + 6)
    put(cv, silhouette(big, C["ink"]).scaled(1), 640 + 10, int(near[10]) + 40)
    put(cv, silhouette(big, C["ink"]), 10, int(near[10]) + 40)
    petals(cv, 160, 25, (0, 60, MW, 330))
    # the ninja watching from the ridge
    put(cv, silhouette(ninja_pose("idle_0"), C["ink"]), 300, int(near[300]) + 2)
    return cv


def brush_banner():
    """An ink brush stroke to set the title on."""
    w, h = 200, 44
    cv = Canvas(w, h)
    rng = random.Random(31)
    for x in range(w):
        t = x / float(w - 1)
        half = 15 * math.sin(math.pi * min(1.0, t * 1.15)) ** 0.6 + 2
        mid = h / 2 + 2 * math.sin(t * 5.0)
        for y in range(int(mid - half), int(mid + half) + 1):
            if hashn(x // 2, y, 3) < 0.93 or abs(y - mid) < half - 3:
                cv.set(x, y, with_alpha(C["ink"], 235))
    # dry-brush streaks at the tail
    for _ in range(40):
        y = rng.randrange(8, h - 8)
        x0 = rng.randrange(w - 40, w)
        for x in range(x0, min(w, x0 + rng.randrange(4, 14))):
            cv.set(x, y, None)
    return cv


def hanko_seal():
    """A red seal stamp beside the title."""
    cv = Canvas(24, 24)
    fill(cv, m_rect(1, 1, 22, 22), C["red1"])
    fill(cv, m_rect(3, 3, 18, 18), C["red2"])
    for (a, b) in (((7, 6), (7, 18)), ((7, 12), (17, 6)), ((7, 12), (17, 18)), ((12, 6), (12, 10))):
        fill(cv, m_line(a, b), C["paper"])
    for y in range(24):
        for x in range(24):
            if hashn(x, y, 9) < 0.08:
                cv.set(x, y, None)
    return cv


def build_menu():
    backdrop = Sheet("menu_backdrop", max_width=MW, pad=0)   # a lone frame: it repeats cleanly
    backdrop.add("menu_backdrop", menu_backdrop(), (0.5, 0.5))
    sh = Sheet("menu")
    sh.add("title_brush", brush_banner(), (0.5, 0.5))
    sh.add("title_seal", hanko_seal(), (0.5, 0.5))
    return [backdrop, sh]


def build_intro():
    sh = Sheet("intro", max_width=2 * (IW + 1) + 1)
    for name, fn in (("intro_valley", intro_valley), ("intro_raid", intro_raid), ("intro_oath", intro_oath),
                     ("intro_road", intro_road)):
        sh.add(name, fn(), (0.5, 0.5))
    return sh


def build_backgrounds():
    out = []
    for name, fn in (("bg_sky", bg_sky), ("bg_mountains", bg_mountains), ("bg_hills", bg_hills),
                     ("bg_foliage", bg_foliage), ("bg_cave", bg_cave)):
        sh = Sheet(name, max_width=BW, pad=0)   # a lone frame: no padding, wraps cleanly
        sh.add(name, *strip_without_clear_top(fn()))
        out.append(sh)
    return out


def build_swordsman():
    """The samurai swordsman of the levels: the warrior rig with a katana, 96x64 frames
    (body centred, room for the slash arc): idle_0..3, walk_0..5, attack_0..4 (the blow on
    attack_2), hurt_0..1, death_0..5."""
    sh = Sheet("swordsman", max_width=5 * 97 + 1)
    for n, cv in warrior_set("ronin", "", 96, 64):
        sh.add(n, cv)
    return sh


def draw_shell_crawler(i):
    """A spiked shell crawler seen from the side, 40x28, facing right; i: walk phase 0..3."""
    W, H = 40, 28
    cv = Canvas(W, H)
    cx, cy = 20.0, H - 9.0

    def R(p):
        return p
    # legs: three pairs, alternating
    for k in range(3):
        ph = (i + k * 2) % 4
        lift = [0, 1.5, 0, -1.0][ph]
        swing = [-2.0, 0.0, 2.0, 0.0][ph]
        hip = (cx - 8 + k * 7, cy + 3)
        foot = (hip[0] + swing + 2, H - 1.5 - max(0.0, lift))
        paint(cv, m_capsule(R(hip), R(foot), 1.1), mat("ink2", "ink2", "ink"), light=False)
    # shell: a dome of dark lacquer with moss patches and bone spikes
    dome = {(x, y) for (x, y) in m_ellipse((cx, cy), 13.0, 8.5) if y <= cy + 3}
    dome = {(int(R((x + 0.5, y + 0.5))[0]), int(R((x + 0.5, y + 0.5))[1])) for (x, y) in dome}
    paint(cv, dome, mat("stn3", "stn2", "stn1"))
    for (x, y) in dome:
        if hashn(x, y, 17) < 0.12:
            cv.set(x, y, C["mos2"])
    for k in range(5):
        a = math.radians(200 + k * 35)
        base = (cx + math.cos(a) * 11.5, cy + math.sin(a) * 7.5)
        tip = (cx + math.cos(a) * 17.0, cy + math.sin(a) * 12.0)
        paint(cv, m_taper(R(base), R(tip), 1.8, 0.4), mat("paper", "paper2", "hay1"))
    # head with a glowing eye and mandibles
    head = R((cx + 12.5, cy + 1.5))
    paint(cv, m_circle(head, 3.6), mat("ink2", "ink2", "ink"), light=False)
    cv.set(int(head[0]) + 1, int(head[1]) - 1, C["gld4"])
    cv.set(int(head[0]) + 2, int(head[1]) - 1, C["red3"])
    fill(cv, m_line(R((cx + 15, cy + 3)), R((cx + 18, cy + 4 + (i % 2)))), C["paper2"])
    cv.outline(C["ink"])
    return cv


def build_walker():
    """The shell crawler that walks ledges and hurts on contact: walk_0..3."""
    sh = Sheet("walker", max_width=4 * 41 + 1)
    for i in range(4):
        sh.add("walk_%d" % i, draw_shell_crawler(i))
    return sh


# --------------------------------------------------------------------------------------
# the village: villagers who talk, the beams the grappling hook bites, the hook itself,
# the lost charm of the fetch quest and the dialogue panel's parts

VILLAGE_STY = {
    # a weaver in a madder-red kimono with an indigo obi and her hair in a bun
    "weaver": dict(body=mat("red3", "red2", "red1"), body_far=mat("red2", "red1", "red0"),
                   sleeve=mat("red3", "red2", "red1"), obi=mat("ind4", "ind3", "ind2"),
                   legs=mat("red2", "red1", "red0"), hair=mat("blk3", "blk2", "blk1"), skin=NJ["skin"]),
    # a rice farmer in an olive jacket and a wide straw hat, a towel round his neck
    "farmer": dict(body=mat("olv4", "olv3", "olv2"), body_far=mat("olv3", "olv2", "olv1"),
                   sleeve=mat("olv4", "olv3", "olv2"), obi=mat("wd3", "wd2", "wd1"),
                   legs=mat("paper", "paper2", "hay1"), hair=mat("blk3", "blk2", "blk1"), skin=NJ["skin"]),
}


def draw_villager(style, pose, W=48, H=48):
    st = VILLAGE_STY[style]
    rig = Rig(torso=10.0, head_r=5.2)
    cv = Canvas(W, H)
    T = make_T((W / 2.0, float(H)))
    J = solve(pose, rig)
    j = {k: (T(v) if k not in ("up", "perp") else v) for k, v in J.items()}
    up, perp = J["up"], J["perp"]
    hr = rig.head_r
    # far arm and leg
    limb(cv, j["bsh"], j["bel"], 2.0, 1.9, st["sleeve"])
    limb(cv, j["bel"], j["bhand"], 1.7, 1.5, st["sleeve"])
    paint(cv, m_circle(j["bhand"], 1.5), st["skin"])
    if style == "farmer":
        limb(cv, j["bhip"], j["bknee"], 2.8, 2.4, st["legs"])
        limb(cv, j["bknee"], j["bankle"], 2.2, 1.7, st["legs"])
    paint(cv, m_taper(j["bankle"], j["btoe"], 1.6, 1.2), mat("wd2", "wd1", "wd0"))
    # body: a kimono falls to the ankles; a jacket ends at the hips
    if style == "weaver":
        hem_f = add(j["fankle"], perp, 2.5)
        hem_b = add(j["bankle"], perp, -3.0)
        robe = m_poly([add(j["sh"], perp, -4.3), add(j["sh"], perp, 4.3), add(hem_f, up, 1.0), add(hem_b, up, 1.0)])
        paint(cv, robe, st["body"])
        # a pale collar crossing left over right
        fill(cv, m_line(add(add(j["sh"], perp, -2.5), up, 0.5), add(add(j["sh"], perp, 2.0), up, -4.0)), C["paper"])
        # a few white cranes on the hem
        for k in range(3):
            q = add(add(hem_b, perp, 2.0 + k * 2.8), up, 3.0 + (k % 2) * 2.0)
            cv.set(int(q[0]), int(q[1]), C["paper"])
    else:
        tm = m_taper(j["hip"], j["sh"], 4.3, 4.6)
        paint(cv, tm, st["body"])
        limb(cv, j["fhip"], j["fknee"], 3.0, 2.5, st["legs"])
        limb(cv, j["fknee"], j["fankle"], 2.3, 1.8, st["legs"])
    # the sash
    sash = m_taper(add(j["hip"], up, 2.0), add(j["hip"], up, 5.0), 4.6, 4.6)
    paint(cv, sash, st["obi"])
    paint(cv, m_taper(j["fankle"], j["ftoe"], 1.7, 1.3), mat("wd3", "wd2", "wd1"))
    # head
    hm = m_circle(j["head"], hr)
    paint(cv, hm, st["skin"])
    eye = add(add(j["head"], perp, hr * 0.55), up, 0.3)
    cv.set(int(eye[0]), int(eye[1]), C["ink"])
    if pose.get("mouth"):
        mo = add(add(j["head"], perp, hr * 0.62), up, -2.2)
        cv.set(int(mo[0]), int(mo[1]), C["red0"])
    if style == "weaver":
        hair = {(x, y) for (x, y) in m_circle(j["head"], hr + 0.6)
                if (x + 0.5 - j["head"][0]) * up[0] + (y + 0.5 - j["head"][1]) * up[1] > 0.2
                or (x + 0.5 - j["head"][0]) * perp[0] + (y + 0.5 - j["head"][1]) * perp[1] < -1.5}
        paint(cv, hair, st["hair"])
        bun = add(add(j["head"], up, hr + 1.0), perp, -2.0)
        paint(cv, m_circle(bun, 2.6), st["hair"])
        pin = add(bun, perp, 3.5)
        fill(cv, m_line(add(bun, perp, -3.5), pin), C["gld3"])
        cv.set(int(pin[0]), int(pin[1]), C["red2"])
    else:
        hat = m_poly([add(add(j["head"], perp, -hr - 5), up, 1.2), add(add(j["head"], perp, hr + 5), up, 1.2),
                      add(j["head"], up, hr + 3.0)])
        paint(cv, hat, mat("hay4", "hay3", "hay2"))
        fill(cv, m_capsule(add(add(j["head"], perp, -hr - 5), up, 1.0), add(add(j["head"], perp, hr + 5), up, 1.0), 0.6),
             C["hay1"])
        towel = m_capsule(add(j["sh"], perp, -2.5), add(j["sh"], perp, 2.5), 1.2)
        paint(cv, towel, mat("white", "paper", "paper2"))
    # near arm last, over the body
    limb(cv, j["fsh"], j["fel"], 2.2, 2.0, st["sleeve"], ring=C["ink"])
    limb(cv, j["fel"], j["fhand"], 1.9, 1.6, st["sleeve"])
    paint(cv, m_circle(j["fhand"], 1.6), st["skin"])
    cv.outline(C["ink"])
    return cv


def villager_frames(style):
    out = []
    for i in range(4):
        b = [0.0, 0.5, 1.0, 0.5][i]
        out.append(("%s_idle_%d" % (style, i), draw_villager(style, P(
            hip=(0, -17 + b * 0.5), lean=3, head=(0.3, b * 0.35), ff=(3.0, -2.0), bf=(-3.0, -2.0),
            fa=(2.0, 8.5 - b * 0.3), ba=(-1.5, 8.5 - b * 0.3)))))
    for i in range(2):
        out.append(("%s_talk_%d" % (style, i), draw_villager(style, P(
            hip=(0, -17), lean=2, head=(0.6, -0.2 * i), ff=(3.0, -2.0), bf=(-3.0, -2.0),
            fa=(6.0, 0.5 - 1.5 * i), fa_bend=1, ba=(-1.5, 8.5), mouth=(i == 0)))))
    return out


def grappling_hook():
    """Three iron prongs curling up from a shank, a ring at the bottom for the rope; the
    ring is the frame's pivot, so the prongs sit in the beam above the rope's end."""
    cv = Canvas(16, 18)
    iron = mat("stl3", "stl2", "stl1")
    fill(cv, m_capsule((8, 15.5), (8, 6), 1.1), C["stl2"])
    for sgn in (-1, 1):
        pts = [(8, 8), (8 + sgn * 3.5, 6.5), (8 + sgn * 5.5, 3.5), (8 + sgn * 5.0, 1.2)]
        for a, b in zip(pts, pts[1:]):
            paint(cv, m_capsule(a, b, 0.9), iron)
    paint(cv, m_capsule((8, 6), (8, 1), 0.9), iron)
    ring = {(x, y) for (x, y) in m_circle((8, 15.5), 2.2) if (x + 0.5 - 8) ** 2 + (y + 0.5 - 15.5) ** 2 > 1.2}
    fill(cv, ring, C["stl1"])
    cv.outline(C["ink"])
    return cv


def hook_beam(length=96):
    """A weathered crossbeam with iron bands and a ring: what the hook can bite."""
    h = 16
    cv = Canvas(length, h)
    wood = mat("wd3", "wd2", "wd1")
    paint(cv, m_rect(0, 2, length, h - 4), wood)
    rng = random.Random(71)
    for x in range(1, length - 1):
        for y in range(4, h - 4):
            if hashn(x // 7, y, 72) > 0.86:
                cv.set(x, y, C["wd1"])
    for k in range(6):
        x0 = rng.randrange(4, length - 12)
        y0 = rng.randrange(5, h - 5)
        fill(cv, m_line((x0, y0), (x0 + rng.randrange(5, 11), y0)), C["wd1"])
    for bx in (6, length // 2 - 2, length - 10):
        paint(cv, m_rect(bx, 1, 4, h - 2), mat("stl2", "stl1", "ind2"))
        cv.set(bx + 1, h // 2, C["stl3"])
    cv.outline(C["ink"])
    return cv


def beam_post(height=96):
    cv = Canvas(14, height)
    paint(cv, m_rect(3, 0, 8, height), mat("wd2", "wd1", "wd0"))
    paint(cv, m_rect(1, height - 6, 12, 6), mat("stn3", "stn2", "stn1"))
    for y in range(8, height - 8, 21):
        fill(cv, m_line((4, y), (9, y + 2)), C["wd0"])
    cv.outline(C["ink"])
    return cv


def lost_charm(phase):
    """An omamori: a silk pouch on a cord, a gold knot, a glint that travels round."""
    cv = Canvas(16, 20)
    paint(cv, m_poly([(3.5, 7), (12.5, 7), (12.5, 18), (3.5, 18)]), mat("red3", "red2", "red1"))
    paint(cv, m_poly([(3.5, 7), (8, 4.5), (12.5, 7)]), mat("red3", "red2", "red1"))
    fill(cv, m_rect(5, 11, 6, 4), C["gld3"])
    fill(cv, m_line((6, 12), (9, 12)), C["gld1"])
    fill(cv, m_line((6, 13), (10, 13)), C["gld1"])
    paint(cv, m_circle((8, 4), 1.6), mat("gld4", "gld3", "gld2"))
    fill(cv, m_line((8, 3), (8, 0)), C["gld2"])
    cv.outline(C["ink"])
    gx, gy = [(4, 8), (11, 9), (10, 17)][phase]
    for dx, dy, a in ((0, 0, 1.0), (1, 0, 0.5), (-1, 0, 0.5), (0, 1, 0.5), (0, -1, 0.5)):
        cv.blend(gx + dx, gy + dy, C["white"], a)
    return cv


def dialogue_panel():
    """Washi paper on a dark lacquer frame, 9-sliced by 8 px on every side."""
    cv = Canvas(40, 40)
    paint(cv, m_rect(0, 0, 40, 40), mat("wd1", "wd0", "ink2"))
    fill(cv, m_rect(3, 3, 34, 34), C["paper2"])
    fill(cv, m_rect(4, 4, 32, 32), C["paper"])
    for y in range(4, 36):
        for x in range(4, 36):
            if hashn(x, y, 81) > 0.93:
                cv.set(x, y, C["paper2"])
    for (x, y) in ((1, 1), (37, 1), (1, 37), (37, 37)):
        fill(cv, m_rect(x, y, 2, 2), C["gld3"])
    return cv


def dialogue_next(pressed=False):
    """A brush-stroke arrow on a round red seal."""
    cv = Canvas(24, 24)
    paint(cv, m_circle((12, 12), 10.5), mat("red3", "red2", "red1") if not pressed else mat("red2", "red1", "red0"))
    fill(cv, m_poly([(9, 6.5), (17, 12), (9, 17.5), (10.5, 12)]), C["paper"])
    cv.outline(C["ink"])
    return cv


def key_cap():
    """A blank keycap for the key hint; the letter is the label over it."""
    cv = Canvas(20, 20)
    paint(cv, m_rect(1, 1, 18, 18), mat("stn4", "stn3", "stn2"))
    fill(cv, m_rect(3, 2, 14, 13), C["stn4"])
    fill(cv, m_rect(3, 15, 14, 2), C["stn2"])
    cv.outline(C["ink"])
    return cv


def pad_button_east():
    """The gamepad's right face button, lit: the other way to go on."""
    cv = Canvas(20, 20)
    paint(cv, m_circle((10, 10), 8.6), mat("stn3", "stn2", "stn1"))
    for (x, y, c) in ((10, 4, "stn4"), (4, 10, "stn4"), (10, 16, "stn4"), (16, 10, "red3")):
        paint(cv, m_circle((x, y), 2.4), mat(c, c, "stn1"))
    cv.outline(C["ink"])
    return cv


def build_village():
    sh = Sheet("village", max_width=512)
    for style in ("weaver", "farmer"):
        for n, cv in villager_frames(style):
            sh.add(n, cv)
    sh.add("hook", grappling_hook(), (0.5, 0.12))
    sh.add("hook_beam", hook_beam(), (0.5, 0.5))
    sh.add("beam_post", beam_post(), (0.5, 0.0))
    for i in range(3):
        sh.add("lost_charm_%d" % i, lost_charm(i), (0.5, 0.0))
    sh.add("dialogue_panel", dialogue_panel(), (0.5, 0.5))
    sh.add("dialogue_next", dialogue_next(), (0.5, 0.5))
    sh.add("dialogue_next_pressed", dialogue_next(True), (0.5, 0.5))
    sh.add("key_cap", key_cap(), (0.5, 0.5))
    sh.add("pad_east", pad_button_east(), (0.5, 0.5))
    return sh


def cloud(seed, w=96, h=36):
    """A soft dusk cloud: overlapping puffs, lit from above by the low sun."""
    cv = Canvas(w, h)
    rng = random.Random(seed)
    puffs = [(w * 0.5, h * 0.62, w * 0.44, h * 0.3)]
    for _ in range(5):
        puffs.append((rng.uniform(w * 0.22, w * 0.78), rng.uniform(h * 0.35, h * 0.55),
                      rng.uniform(w * 0.12, w * 0.2), rng.uniform(h * 0.22, h * 0.34)))
    mask = set()
    for cx, cy, rx, ry in puffs:
        mask |= m_ellipse((cx, cy), rx, ry)
    mask = {(x, y) for (x, y) in mask if 0 <= x < w and 0 <= y < h}
    for x, y in mask:
        t = y / float(h)
        c = C["paper"] if t < 0.45 else (C["sky6"] if t < 0.7 else C["sky5"])
        if (x, y - 1) not in mask:
            c = C["white"]
        cv.set(x, y, c[:3] + (215,))
    return cv


def paper_lantern(lit=True):
    """A red paper lantern hanging from its cord (the cord's top is the pivot)."""
    cv = Canvas(14, 26)
    fill(cv, m_rect(6, 0, 2, 6), C["ink2"])
    fill(cv, m_rect(4, 6, 6, 2), C["blk2"])
    body = m_ellipse((7, 15), 6.2, 7.2)
    paint(cv, body, mat("red3", "red2", "red1") if lit else mat("red1", "red0", "ink2"))
    for y in (11, 15, 19):
        fill(cv, {(x, yy) for (x, yy) in body if yy == y}, C["red1"] if lit else C["ink2"])
    if lit:
        fill(cv, m_ellipse((7, 15), 2.2, 3.2), C["gld4"])
    fill(cv, m_rect(4, 22, 6, 2), C["blk2"])
    fill(cv, m_rect(6, 24, 2, 2), C["gld2"])
    return cv


def build_dressing():
    sh = Sheet("dressing", max_width=256)
    sh.add("cloud_0", cloud(71), (0.5, 0.5))
    sh.add("cloud_1", cloud(72, 72, 30), (0.5, 0.5))
    sh.add("paper_lantern", paper_lantern(), (0.5, 1.0))
    sh.add("paper_lantern_dark", paper_lantern(False), (0.5, 1.0))
    return sh


# --------------------------------------------------------------------------------------
# gates, keys and wind


def arena_gate(lift):
    """An iron portcullis under a stone lintel, 48x96; lift 0..1 raises the grille into
    the lintel (1 = open). The frame's pivot is its foot."""
    cv = Canvas(48, 96)
    paint(cv, m_rect(0, 0, 48, 12), mat("stn3", "stn2", "stn1"))
    paint(cv, m_rect(0, 12, 6, 84), mat("stn3", "stn2", "stn1"))
    paint(cv, m_rect(42, 12, 6, 84), mat("stn3", "stn2", "stn1"))
    top = 12 - int(round(lift * 80))
    for x in range(9, 40, 6):
        for y in range(max(12, top), top + 84):
            if y < 96:
                cv.set(x, y, C["stl1"])
                cv.set(x + 1, y, C["stl2"])
    for y in range(top + 8, top + 84, 14):
        if 12 <= y < 96:
            for x in range(7, 42):
                cv.set(x, y, C["stl1"])
                if y + 1 < 96:
                    cv.set(x, y + 1, C["ink2"])
    for x in range(9, 40, 6):  # spikes at the grille's foot
        y = top + 84
        if 12 <= y < 96:
            cv.set(x, y, C["stl3"])
    cv.outline(C["ink"])
    return cv


def key_gate(lift):
    """A wooden gate of the village wall, its bars held by a big lock, 40x80; lift 0..1
    slides the bars up out of the way."""
    cv = Canvas(40, 80)
    paint(cv, m_rect(0, 0, 6, 80), mat("wd3", "wd2", "wd1"))
    paint(cv, m_rect(34, 0, 6, 80), mat("wd3", "wd2", "wd1"))
    paint(cv, m_rect(0, 0, 40, 8), mat("red3", "red2", "red1"))
    off = int(round(lift * 66))
    for x in (9, 16, 23, 29):
        top, bottom = 8, 80 - off
        if bottom > top:
            paint(cv, m_rect(x, top, 4, bottom - top), mat("wd4", "wd3", "wd2"))
    if lift < 0.15:
        paint(cv, m_rect(15, 38, 10, 9), mat("gld4", "gld3", "gld2"))
        fill(cv, m_rect(19, 41, 2, 4), C["ink"])
    cv.outline(C["ink"])
    return cv


def key_frame(phase):
    """A gold key lying on its side, 20x12, with a glint that runs along it."""
    cv = Canvas(20, 12)
    paint(cv, m_circle((5, 6), 4.2), mat("gld4", "gld3", "gld2"))
    fill(cv, m_circle((5, 6), 1.6), C["ink2"])
    paint(cv, m_rect(8, 5, 11, 3), mat("gld4", "gld3", "gld2"))
    paint(cv, m_rect(14, 7, 2, 3), mat("gld3", "gld2", "gld1"))
    paint(cv, m_rect(17, 7, 2, 2), mat("gld3", "gld2", "gld1"))
    gx = 3 + phase * 4
    if gx < 19:
        cv.set(gx, 5, C["stl3"])
        cv.set(gx, 4, C["stl3"])
    cv.outline(C["ink"])
    return cv


def wind_streak():
    """A pale gust line, 24x3, fading at both ends."""
    cv = Canvas(24, 3)
    for x in range(24):
        a = 1.0 - abs(x - 12) / 12.0
        cv.blend(x, 1, C["stl3"], alpha=0.25 + 0.6 * a)
        if 6 < x < 18:
            cv.blend(x, 0, C["stl2"], alpha=0.3 * a)
    return cv


def wind_streak_up():
    """The gust line stood on end, 3x24, for rising wind."""
    src = wind_streak()
    cv = Canvas(3, 24)
    for x in range(24):
        for y in range(3):
            c = src.get(x, y)
            if c is not None:
                cv.set(y, x, c)
    return cv


def gust_leaf(i):
    """A small maple leaf tumbling, 8x8; i turns it."""
    cv = Canvas(8, 8)
    pts = [[(1, 4), (4, 1), (7, 4), (4, 7)], [(2, 2), (7, 3), (5, 7), (1, 6)]][i % 2]
    paint(cv, m_poly(pts), mat("olv4", "olv3", "olv2") if i < 2 else mat("red3", "red2", "red1"))
    cv.outline(C["ink2"])
    return cv


def tip_panel():
    """The paper plaque behind the gate hint, 64x24."""
    cv = Canvas(64, 24)
    paint(cv, m_rect(0, 0, 64, 24), mat("wd2", "wd1", "wd0"))
    fill(cv, m_rect(2, 2, 60, 20), C["paper"])
    return cv


def drop_platform(w=96):
    """A bamboo slat platform the ninja can stand on and drop through, w x 10."""
    cv = Canvas(w, 10)
    paint(cv, m_rect(0, 0, w, 4), mat("olv4", "olv3", "olv2"))
    for x in range(3, w - 3, 12):
        paint(cv, m_rect(x, 3, 3, 7), mat("wd3", "wd2", "wd1"))
    cv.outline(C["ink"])
    return cv


def build_gates():
    sh = Sheet("gates", max_width=512)
    for i in range(6):
        sh.add("arena_gate_%d" % i, arena_gate(i / 5.0), (0.5, 0.0))
    for i in range(6):
        sh.add("key_gate_%d" % i, key_gate(i / 5.0), (0.5, 0.0))
    for i in range(4):
        sh.add("key_%d" % i, key_frame(i), (0.5, 0.5))
    sh.add("wind_streak", wind_streak(), (0.5, 0.5))
    sh.add("wind_streak_up", wind_streak_up(), (0.5, 0.5))
    for i in range(3):
        sh.add("wind_leaf_%d" % i, gust_leaf(i), (0.5, 0.5))
    sh.add("tip_panel", tip_panel(), (0.5, 0.5))
    sh.add("drop_platform", drop_platform(), (0.5, 1.0))
    return sh


# sakura coins: a gold coin with a five-petal blossom struck into it, turning in six steps


def sakura_coin(i, size=20):
    cv = Canvas(size, size)
    wfac = [1.0, 0.7, 0.3, 0.1, 0.3, 0.7][i]
    c = (size / 2.0, size / 2.0)
    r = size / 2.0 - 2.2
    rx = max(0.9, r * wfac)
    face = i in (0, 1, 5)
    paint(cv, m_ellipse(c, rx, r), GOLD if face else mat("gld3", "gld2", "gld1"))
    if wfac > 0.5:
        paint(cv, m_ellipse(c, rx * 0.78, r * 0.78), mat("gld2", "gld3", "gld4"))
        # the blossom: five petals round a golden heart, squeezed with the turn
        for k in range(5):
            a = math.radians(90 + 72 * k)
            pc = (c[0] + math.cos(a) * 3.1 * wfac, c[1] - math.sin(a) * 3.1)
            fill(cv, m_ellipse(pc, max(0.7, 1.55 * wfac), 1.55), C["pink2"])
        for k in range(5):
            a = math.radians(90 + 72 * k)
            pc = (c[0] + math.cos(a) * 3.2 * wfac, c[1] - math.sin(a) * 3.2)
            fill(cv, m_ellipse(pc, max(0.5, 1.0 * wfac), 1.0), C["pink4"] if k in (0, 4) else C["pink3"])
        fill(cv, m_ellipse(c, max(0.6, 1.1 * wfac), 1.1), C["red2"])
    if i == 0:
        cv.set(6, 5, C["white"])
        cv.set(5, 6, C["white"])
    cv.outline(C["ink"])
    return cv


def build_sakura_coin():
    sh = Sheet("sakura_coin", max_width=128)
    for i in range(6):
        sh.add("sakura_coin_%d" % i, sakura_coin(i), (0.5, 0.5))
    return sh


# --------------------------------------------------------------------------------------
# the chapter's moods: strips for the bamboo forest, the village, the dusk and night skies,
# the high peaks, the mountain temple and the castle. Same 640x360 size and centre pivot as
# the valley's strips (a level places them exactly like the valley's); every shape that
# crosses an edge wraps round, so each strip tiles without a seam.


class WrapCanvas(Canvas):
    """A strip canvas whose x wraps round: whatever is drawn past one edge comes in at the
    other, so every helper (pines, pagodas, glows) draws seamlessly on it."""

    def get(self, x, y):
        return Canvas.get(self, x % self.w, y)

    def set(self, x, y, c):
        Canvas.set(self, x % self.w, y, c)

    def blend(self, x, y, c, alpha=None):
        Canvas.blend(self, x % self.w, y, c, alpha)

    def opaque(self, x, y):
        return Canvas.opaque(self, x % self.w, y)


def wrap(mask):
    return {(x % BW, y) for (x, y) in mask}


def wfill(cv, mask, col):
    for (x, y) in mask:
        cv.set(x % BW, y, col)


def wpaint(cv, mask, material):
    """paint() for a mask that may cross the strip's edges: the shading sees across the wrap."""
    m = wrap(mask)
    hi, base, sh = material
    for (x, y) in m:
        if (x, y + 1) not in m or ((x + 1) % BW, y) not in m:
            c = sh
        elif (x, y - 1) not in m or ((x - 1) % BW, y) not in m:
            c = hi
        else:
            c = base
        cv.set(x, y, c)


def wrim(cv, mask, col):
    """A one-pixel lit edge along the top of a (wrapped) mask."""
    m = wrap(mask)
    for (x, y) in m:
        if (x, y - 1) not in m:
            cv.set(x, y, col)


def sky_strip(stops):
    cv = WrapCanvas(BW, BH)
    rows = gradient_rows(stops)
    for y in range(BH):
        c0, c1, t = rows[y]
        for x in range(BW):
            cv.px[y * BW + x] = c1 if dither(x, y, t) else c0
    return cv


def mist_band(cv, y0, h, col, strength, seed):
    """A soft horizontal band of mist, thickest in its middle, its edges waving; banded in
    four steps of alpha so it stays pixel art."""
    for x in range(BW):
        wob = periodic(x, [(2, 5), (5, 3), (11, 1.5)], seed)
        for y in range(int(y0 - h + wob), int(y0 + h + wob) + 1):
            t = 1 - abs(y - y0 - wob) / float(h)
            a = round(strength * t * 4) / 4.0
            if a > 0:
                cv.blend(x, y, col, a)


def haze_colour(col, toward, t):
    return lerpc(col, toward, t)


def hazed(m3, toward, t):
    return tuple(lerpc(c, toward, t) for c in m3)


def bamboo_leaf_sprig(cv, base, side, size, col, rng):
    """Three or four narrow leaves hanging from a node, fanned to one side."""
    n = rng.randrange(3, 5)
    for k in range(n):
        ang = 180 - side * (60 + k * 22 + rng.uniform(-6, 6))
        tip = add(base, dirv(ang, size * (1.0 - 0.12 * k)))
        wfill(cv, m_taper(base, tip, max(1.2, size / 9.0), 0.4), col)


def bamboo_crown(cv, tip, col, size, rng):
    """The leafy top of a stalk: sprigs fanning out and drooping round its tip."""
    for _ in range(7):
        base = (tip[0] + rng.uniform(-size * 0.5, size * 0.5), tip[1] + rng.uniform(-size * 0.2, size * 0.6))
        bamboo_leaf_sprig(cv, base, rng.choice([-1, 1]), size, col, rng)


def bamboo_stalk(cv, x, w, top, bottom, m3, node, rng, gap=34, lean=0.0, leaves=None, leaf_size=16):
    """One stalk from top to bottom: lit left side, shaded right side, a ring at every node,
    leaf sprigs at some nodes."""
    hi, base, sh = m3
    off = rng.randrange(gap)
    for y in range(top, bottom):
        x0 = int(round(x + lean * (bottom - y)))
        for dx in range(w):
            c = hi if dx < max(1, w // 4) else (sh if dx >= w - max(1, w // 4) else base)
            cv.set((x0 + dx) % BW, y, c)
        k = y + off
        if k % gap == 0:
            for dx in range(-1, w + 1):
                cv.set((x0 + dx) % BW, y, node)
            for dx in range(w):
                cv.set((x0 + dx) % BW, y + 1, hi)
            if leaves and y > top + 10 and rng.random() < 0.45:
                side = rng.choice([-1, 1])
                bamboo_leaf_sprig(cv, (x0 + (w if side > 0 else 0), y), side, leaf_size, leaves, rng)


def bg_bamboo_far():
    """Misty bamboo forest, far: pale stalks in three depths between banks of mist; the sky
    shows through the gaps."""
    cv = WrapCanvas(BW, BH)
    mist = hexc("#b8c4c8")
    rng = random.Random(201)
    depths = [  # (count, width range, haze amount)
        (26, (2, 4), 0.72), (17, (3, 6), 0.52), (10, (5, 8), 0.32)]
    for di, (count, (w0, w1), hz) in enumerate(depths):
        m3 = hazed(mat("bmb3", "bmb2", "bmb1"), mist, hz)
        node = haze_colour(C["bmb1"], mist, hz * 0.8)
        leaf = haze_colour(C["grs2"], mist, hz)
        xs = sorted(rng.randrange(BW) for _ in range(count))
        for x in xs:
            # every stalk ends in a leafy crown below the strip's top, so a layer that the
            # camera pulls down shows a ragged canopy against the sky, never a cut edge
            top = rng.randrange(24, 96) - di * 8
            bamboo_stalk(cv, x, rng.randrange(w0, w1 + 1), top, BH, m3, node, rng,
                         gap=rng.randrange(26, 40) - di * 2, lean=rng.uniform(-0.02, 0.02),
                         leaves=leaf, leaf_size=10 + di * 4)
            bamboo_crown(cv, (x + 2, top), leaf, 12 + di * 4, rng)
        mist_band(cv, 250 - di * 60, 38, mist, 0.55, 210 + di)
    mist_band(cv, 330, 40, mist, 0.8, 214)
    return cv


def bg_bamboo_near():
    """Bamboo forest, near: a few thick, darker stalks with drooping leaves and the dark
    undergrowth along the bottom, in misty light."""
    cv = WrapCanvas(BW, BH)
    mist = hexc("#b8c4c8")
    rng = random.Random(221)
    m3 = hazed(mat("bmb2", "bmb1", "grs0"), C["sky1"], 0.25)
    node = C["grs0"]
    leaf = haze_colour(C["grs1"], C["sky1"], 0.2)
    for x in (24, 58, 150, 262, 281, 395, 470, 560, 602):
        w = rng.randrange(9, 14)
        top = rng.randrange(30, 110)
        bamboo_stalk(cv, x, w, top, BH, m3, node, rng, gap=rng.randrange(44, 60),
                     lean=rng.uniform(-0.04, 0.04), leaves=leaf, leaf_size=26)
        bamboo_crown(cv, (x + w // 2, top), leaf, 18, rng)
    # undergrowth
    hs = [300 + periodic(x, [(2, 8), (5, 6), (13, 3), (31, 2)], 222) for x in range(BW)]
    und = haze_colour(C["grs0"], C["ink2"], 0.5)
    for x in range(BW):
        for y in range(int(hs[x]), BH):
            cv.set(x, y, und if y < hs[x] + 8 else C["ink2"])
    for x in range(0, BW, 2):  # grass and fern tips along its edge
        h = rng.randrange(3, 14)
        lean = rng.choice([-1, 0, 1])
        for k in range(h):
            cv.set((x + (k * lean) // 3) % BW, int(hs[x]) - k, und)
    for _ in range(22):  # fern fronds
        x = rng.randrange(BW)
        base = (x, hs[x] + 2)
        for k in range(5):
            ang = 180 - (-70 + k * 35)
            tip = add(base, dirv(ang, 18 + rng.randrange(8)))
            wfill(cv, m_taper(base, tip, 2.2, 0.5), und)
    mist_band(cv, 318, 26, mist, 0.35, 223)
    return cv


def roof(cv, x0, x1, y, h, m3, ridge_col, rim=None, tiles=True, curl=3):
    """A tiled roof from x0 to x1 with its eave at y, h high: a trapezoid whose eaves curl
    up at the ends, with tile rows as vertical stripes and a ridge cap on top."""
    inset = h * 0.8
    pts = [(x0 - 2, y - curl), (x0 + 3, y), (x1 - 3, y), (x1 + 2, y - curl), (x1 - inset, y - h),
           (x0 + inset, y - h)]
    m = m_poly(pts)
    hi, base, sh = m3
    wm = wrap(m)
    for (px, py) in m:
        c = base
        if tiles and (px - x0) % 4 == 0:
            c = sh
        if py >= y - 1:
            c = sh
        cv.set(px % BW, py, c)
    if rim:
        wrim(cv, m, rim)
    for px in range(int(x0 + inset) - 2, int(x1 - inset) + 3):
        cv.set(px % BW, int(y - h), ridge_col)
        cv.set(px % BW, int(y - h) - 1, ridge_col)
    cv.set(int(x0 + inset) - 3, int(y - h) - 2, ridge_col)
    cv.set((int(x1 - inset) + 3) % BW, int(y - h) - 2, ridge_col)
    return wm


def village_house(cv, x, ground, w, wall_h, roof_h, pal, rng, lit=0.5):
    """A village house: plaster wall framed in dark timber, a lit or shuttered window, and
    its tiled roof."""
    wall, timber, roofm, ridge_col, rim, win = pal
    x0, x1 = x - w // 2, x + w // 2
    top = ground - wall_h
    wfill(cv, m_rect(x0, top, w, wall_h), wall)
    for px in (x0, x1 - 1) + tuple(range(x0 + 9, x1 - 4, 10)):
        wfill(cv, m_rect(px, top, 1, wall_h), timber)
    wfill(cv, m_rect(x0, top + wall_h // 2, w, 1), timber)
    for px in range(x0 + 4, x1 - 6, 10):
        if rng.random() < lit:
            wfill(cv, m_rect(px, top + 3, 5, 4), win)
            cv.set(px % BW, top + 2, timber)
    roof(cv, x0 - 5, x1 + 5, top + 1, roof_h, roofm, ridge_col, rim)


def tall_pagoda(cv, x, base, tiers, w, col, rim, win):
    """A five-storey pagoda in silhouette, its eaves rimmed by the sky's light."""
    y = base
    for t in range(tiers):
        h = 13 - t
        wfill(cv, m_rect(x - w // 2 + 6, y - h, w - 12, h), col)
        if win:
            cv.set(x, y - h // 2, win)
            cv.set(x, y - h // 2 - 1, win)
        r = m_poly([(x - w / 2 - 7, y - h + 2), (x - w / 2 + 3, y - h - 3), (x + w / 2 - 3, y - h - 3),
                    (x + w / 2 + 7, y - h + 2), (x + w / 2, y - h), (x - w / 2, y - h)])
        wfill(cv, r, col)
        if rim:
            wrim(cv, r, rim)
        y -= h + 3
        w -= 5
    wfill(cv, m_rect(x - 1, y - 20, 2, 20), col)
    for k in range(5):
        wfill(cv, m_rect(x - 2, y - 4 - k * 3, 4, 1), col)


def bg_village_roofs():
    """A village at dusk seen across its own roofs: a far row of small hazy roofs, a pagoda on
    the hill behind, and a nearer row of houses with lit windows."""
    cv = WrapCanvas(BW, BH)
    rng = random.Random(231)
    # the hill behind, with the pagoda
    hill = [140 + periodic(x, [(1, 14), (3, 8), (7, 3)], 232) for x in range(BW)]
    hcol = haze_colour(C["sky2"], C["sky4"], 0.25)
    for x in range(BW):
        for y in range(int(hill[x]), BH):
            cv.set(x, y, C["sky4"] if y == int(hill[x]) else hcol)
    px = 470
    tall_pagoda(cv, px, int(hill[px]) + 2, 5, 34, hcol, C["sky5"], C["lamp2"])
    for x in range(10, BW, 37):
        if abs(x - px) > 30:
            pine(cv, x, int(hill[x]) + 3, rng.randrange(18, 30), hcol, C["sky4"])
    # far row of roofs
    far = (haze_colour(C["sky3"], C["sky2"], 0.3), C["sky2"], mat("sky4", "sky3", "sky2"), C["sky2"],
           C["sky5"], C["lamp2"])
    x = 8
    while x < BW + 8:
        w = rng.randrange(34, 52)
        village_house(cv, x + w // 2, 202, w, 14, 12, far, rng, lit=0.35)
        x += w + rng.randrange(8, 16)
    # near row of houses
    wall = lerpc(C["paper2"], C["sky3"], 0.55)
    near = (wall, C["wd0"], mat("blk3", "blk2", "blk1"), C["ink"], C["stl1"], C["lamp2"])
    x = 0
    while x < BW:
        w = rng.randrange(56, 80)
        if x + w > BW - 20:
            w = BW - x   # the last house fills up to the edge, so the row wraps cleanly
        village_house(cv, x + w // 2, 252, w - 14, 22, 18, near, rng, lit=0.55)
        # the fence and lane between the houses
        x += w
    for y in range(250, BH):
        for x in range(BW):
            cv.set(x, y, C["ink2"] if y > 254 else C["blk2"])
    for x in range(0, BW, 6):
        wfill(cv, m_rect(x, 242, 2, 9), C["wd0"])
    wfill(cv, m_rect(0, 244, BW, 1), C["wd0"])
    return cv


def bg_dusk_sky():
    """Red-orange evening sky: violet above, burning low, the sun half sunk behind long
    streaks of cloud, a line of birds going home."""
    stops = [(0, C["sky3"]), (60, C["sky4"]), (130, C["sky5"]), (190, C["red1"]), (235, C["red2"]),
             (280, C["sky6"]), (320, C["sky7"]), (360, C["gld3"])]
    cv = sky_strip(stops)
    sc, sr = (220, 318), 38
    for rr, col, a in ((96, C["sky7"], 0.3), (74, C["gld3"], 0.3), (54, C["gld4"], 0.35)):
        for (x, y) in m_circle(sc, rr):
            if 0 <= y < BH and dither(x, y, a * 2):
                cv.set(x % BW, y, lerpc(cv.get(x % BW, y), col, 0.5))
    for (x, y) in m_circle(sc, sr):
        if 0 <= y < BH:
            d = math.hypot(x + 0.5 - sc[0] + 10, y + 0.5 - sc[1] + 10)
            cv.set(x % BW, y, C["white"] if d < sr - 8 else C["gld4"])
    rng = random.Random(241)
    # cloud streaks, lit from below
    for _ in range(18):
        cy = int(rng.random() ** 0.8 * 300) + 30
        cx, w = rng.randrange(BW), rng.randrange(80, 260)
        dark = C["sky4"] if cy < 150 else (C["red1"] if cy < 250 else C["sky5"])
        lit = C["sky6"] if cy < 200 else C["gld3"]
        for x in range(cx - w // 2, cx + w // 2):
            t = abs(x - cx) / (w / 2.0)
            hgt = int(5 * (1 - t * t)) + 1
            for y in range(cy - hgt, cy + 1):
                if 0 <= y < BH:
                    cv.set(x % BW, y, lit if y == cy else dark)
    # birds
    for k in range(7):
        bx, by = 430 + k * 13 + rng.randrange(-4, 4), 120 + (k * 7) % 19 + rng.randrange(-3, 3)
        for dx, dy in ((-2, -1), (-1, 0), (0, 0), (1, 0), (2, -1), (-3, -1), (3, -1)):
            cv.set((bx + dx) % BW, by + dy, C["ink2"])
    return cv


def bg_night_sky():
    """A clear night: deep indigo sky full of stars, a band of faint stars across it and a
    large cold moon."""
    stops = [(0, C["ink"]), (90, C["sky0"]), (200, C["sky1"]), (300, C["ind1"]), (360, C["ind2"])]
    cv = sky_strip(stops)
    rng = random.Random(251)
    # the band of faint stars, a wave that wraps round the strip
    for _ in range(1600):
        x = rng.randrange(BW)
        yc = 120 + 55 * math.sin(2 * math.pi * x / BW + 0.7)
        y = int(yc + rng.gauss(0, 18))
        if 0 <= y < BH and cv.get(x, y) is not None:
            cv.set(x, y, lerpc(cv.get(x, y), C["ind4"], 0.35 + 0.3 * rng.random()))
    for _ in range(420):
        x, y = rng.randrange(BW), int(rng.random() ** 1.4 * 300)
        b = rng.random()
        cv.set(x, y, C["white"] if b > 0.8 else (C["stl2"] if b > 0.45 else C["ind5"]))
        if b > 0.975:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                cv.set((x + dx) % BW, y + dy, C["stl1"])
    mc, mr = (150, 92), 34
    for rr, a in ((80, 0.18), (60, 0.28), (46, 0.4)):
        for (x, y) in m_circle(mc, rr):
            if dither(x, y, 0.5):
                cv.set(x, y, lerpc(cv.get(x, y), C["ind4"], a))
    for (x, y) in m_circle(mc, mr):
        d = math.hypot(x + 0.5 - (mc[0] - 10), y + 0.5 - (mc[1] - 10))
        cv.set(x, y, C["white"] if d < mr - 4 else (C["moon"] if d < mr + 10 else C["stl2"]))
    for (cx, cy, r) in ((140, 84, 6), (162, 100, 8), (150, 110, 4), (166, 78, 3), (132, 100, 3)):
        for (x, y) in m_circle((cx, cy), r):
            cv.set(x, y, C["stl2"])
        for (x, y) in m_circle((cx - 1, cy - 1), r - 1):
            cv.set(x, y, C["paper"])
    return cv


def bg_night_hills():
    """Dark blue hills under the moon: two ridges with moonlit rims, pines on the crests."""
    cv = WrapCanvas(BW, BH)
    rng = random.Random(261)
    hs = ridge_layer(cv, 236, [(1, 22), (3, 14), (7, 6), (15, 2)], 262,
                     (C["ind3"], C["ind2"], C["ind1"]), C["ind5"])
    for _ in range(10):
        x = rng.randrange(BW)
        pine(cv, x, int(hs[x]) + 3, rng.randrange(16, 26), C["ind2"], C["ind4"])
    hs2 = ridge_layer(cv, 292, [(2, 14), (5, 9), (11, 4), (23, 2)], 263,
                      (C["ind2"], C["ind1"], C["ink2"]), C["ind4"])
    for _ in range(16):
        x = rng.randrange(BW)
        pine(cv, x, int(hs2[x]) + 3, rng.randrange(24, 40), C["ink2"], C["ind3"])
    return cv


def sharp_ridge(cv, base, terms, seed, rock, rim, snow_line=None, snow_depth=0, haze=None):
    """Jagged peaks: heights from sums of |sin| terms (cusps point up), rock lit from the
    left, snow on everything above snow_line."""
    rng = random.Random(seed)
    ph = [rng.uniform(0, 6.283) for _ in terms]
    hs = []
    for x in range(BW):
        h = base
        for (k, a), p in zip(terms, ph):
            h += a * abs(math.sin(math.pi * k * x / BW + p))
        hs.append(h)
    for x in range(BW):
        top = int(hs[x])
        slope = hs[(x + 1) % BW] - hs[x - 1]
        for y in range(max(0, top), BH):
            d = y - top
            if slope < -0.4:
                col = rock[0] if dither(x, y, min(1.0, -slope / 2.0)) else rock[1]
            elif slope > 0.4:
                col = rock[2] if dither(x, y, min(1.0, slope / 2.0)) else rock[1]
            else:
                col = rock[1]
            # gullies: short darker streaks running down from the crest
            if hashn(x, 0, seed) < 0.08 and 4 < d < 26 + int(hashn(x, 1, seed) * 30):
                col = rock[2]
            if snow_line is not None:
                lim = (snow_line + 10 * math.sin(2 * math.pi * 71 * x / BW) + 6 * math.sin(2 * math.pi * 173 * x / BW)
                       + int(hashn(x, 2, seed) * 7))
                if y < lim and d < snow_depth + int(hashn(x, 3, seed) * 9):
                    col = C["stl3"] if slope < 0.3 else C["stl2"]
                    if slope > 1.2 and dither(x, y, 0.5):
                        col = C["stl1"]
            if d < 1:
                col = rim
            if haze is not None:
                t = (y - 240) / 120.0
                if t > 0 and dither(x, y, min(1.0, t)):
                    col = haze
            cv.set(x, y, col)
    return hs


def bg_peaks():
    """Snowy high peaks: a far range of white summits and a nearer dark rocky ridge with a
    few snowfields, the valley haze below."""
    cv = WrapCanvas(BW, BH)
    sharp_ridge(cv, 40, [(1, 60), (2, 38), (5, 22), (11, 8)], 271,
                (hazed(mat("stn4", "stn3", "stn2"), C["sky3"], 0.35)), C["white"],
                snow_line=150, snow_depth=60, haze=lerpc(C["stn3"], C["sky3"], 0.5))
    sharp_ridge(cv, 178, [(2, 36), (3, 24), (7, 12), (17, 4)], 272,
                mat("stn2", "stn1", "stn0"), C["stl2"], snow_line=226, snow_depth=14,
                haze=lerpc(C["stn1"], C["sky2"], 0.4))
    mist_band(cv, 320, 36, lerpc(C["stn3"], C["sky3"], 0.4), 0.6, 273)
    return cv


def bg_temple():
    """A temple far up on a mountain: a rocky peak with a hall and a small pagoda on it,
    a long stair down to a torii, pines on the slopes; all blue with distance."""
    cv = WrapCanvas(BW, BH)
    rng = random.Random(281)
    col, dark, rim = lerpc(C["sky2"], C["stn1"], 0.4), C["sky1"], C["sky4"]
    # the mountain: a broad ridge everywhere, the temple's crag in the middle
    cx = 320
    hs = []
    for x in range(BW):
        h = 260 + periodic(x, [(1, 10), (3, 8), (8, 3)], 282)
        dx = min(abs(x - cx), BW - abs(x - cx))
        h -= 150 * max(0.0, 1 - (dx / 150.0) ** 1.6)
        if dx < 60:
            h = min(h, 128 + dx * 0.15)   # the terrace the temple stands on
        hs.append(h)
    for x in range(BW):
        top = int(hs[x])
        slope = hs[(x + 1) % BW] - hs[x - 1]
        for y in range(max(0, top), BH):
            c = col
            if slope > 0.6 and y - top < 50 and dither(x, y, min(1.0, slope / 3)):
                c = dark
            if y == top:
                c = rim
            cv.set(x, y, c)
    base = int(hs[cx])
    # the main hall
    wfill(cv, m_rect(cx - 34, base - 16, 68, 16), dark)
    for wx in range(cx - 28, cx + 28, 8):
        wfill(cv, m_rect(wx, base - 11, 3, 5), C["lamp2"])
    roof(cv, cx - 44, cx + 44, base - 15, 20, (rim, dark, dark), dark, rim, curl=5)
    roof(cv, cx - 20, cx + 20, base - 36, 9, (rim, dark, dark), dark, rim, curl=3)
    # a small pagoda beside it
    tall_pagoda(cv, cx + 52, base + 1, 3, 24, dark, rim, C["lamp2"])
    # the stair zigzags down the front and a torii stands at its foot
    sx, sy = cx - 6, base + 1
    for k in range(10):
        nx = sx + (14 if k % 2 == 0 else -14)
        for step in range(10):
            px = int(lerp(sx, nx, step / 10.0))
            wfill(cv, m_rect(px - 2, sy + step, 5, 1), rim if step % 2 == 0 else dark)
        sx, sy = nx, sy + 10
    tx, ty = sx, sy
    wfill(cv, m_rect(tx - 9, ty - 16, 2, 16), C["red0"])
    wfill(cv, m_rect(tx + 7, ty - 16, 2, 16), C["red0"])
    wfill(cv, m_rect(tx - 12, ty - 18, 24, 2), C["red0"])
    wfill(cv, m_rect(tx - 9, ty - 13, 18, 1), C["red0"])
    # pines on the slopes
    for _ in range(40):
        x = rng.randrange(BW)
        dx = min(abs(x - cx), BW - abs(x - cx))
        if dx < 58:
            continue
        pine(cv, x, int(hs[x]) + 4 + rng.randrange(0, 30), rng.randrange(16, 30), dark, rim)
    return cv


def bg_castle_sky():
    """A smoky red sky over the castle: dark at the top, burning low, columns of smoke
    drifting across and embers in the air."""
    stops = [(0, C["ink"]), (60, C["arm0"]), (150, C["red0"]), (230, C["arm2"]), (290, C["red1"]),
             (330, C["red2"]), (360, C["sky6"])]
    cv = sky_strip(stops)
    rng = random.Random(291)
    # a dim red moon behind the smoke
    mc = (500, 88)
    for (x, y) in m_circle(mc, 22):
        cv.set(x, y, C["arm3"] if math.hypot(x - mc[0] + 6, y - mc[1] + 6) < 20 else C["arm2"])
    # smoke: rising columns of puffs that lean with the wind
    for col_i in range(6):
        x0 = col_i * 107 + rng.randrange(30)
        yb = 360
        for k in range(26):
            y = yb - k * 14
            x = x0 + k * k * 0.18 + math.sin(k * 0.7 + col_i) * 6
            r = 10 + k * 1.6
            shade = C["blk1"] if k < 10 else (C["arm0"] if k < 18 else C["blk2"])
            dens = 0.75 - k * 0.022
            for (px, py) in m_circle((x, y), r):
                if 0 <= py < BH and dither(px, py, dens):
                    cv.set(px % BW, py, shade)
            for (px, py) in m_circle((x - r * 0.3, y - r * 0.3), r * 0.55):
                if 0 <= py < BH and dither(px, py, dens * 0.6):
                    cv.set(px % BW, py, C["arm1"])
    for _ in range(140):
        x, y = rng.randrange(BW), 120 + int(rng.random() * 240)
        cv.set(x, y, C["gld3"] if rng.random() > 0.7 else C["red3"])
    return cv


def castle_tier(cv, cx, y, w, h, wall, roofm, ridge_col, rim, win, gable=False):
    """One storey of the keep: a plaster wall with windows under a tiled roof."""
    wfill(cv, m_rect(cx - w // 2, y - h, w, h), wall)
    for wx in range(cx - w // 2 + 4, cx + w // 2 - 4, 7):
        wfill(cv, m_rect(wx, y - h + 3, 3, 4), win)
    roof(cv, cx - w // 2 - 8, cx + w // 2 + 8, y - h + 1, 10, roofm, ridge_col, rim, curl=4)
    if gable:
        g = m_poly([(cx - 12, y - h - 6), (cx, y - h - 16), (cx + 12, y - h - 6)])
        wfill(cv, g, roofm[1])
        wrim(cv, g, rim)
        wfill(cv, m_poly([(cx - 6, y - h - 7), (cx, y - h - 12), (cx + 6, y - h - 7)]), wall)


def bg_castle_keep():
    """The castle: a stone-based keep of four storeys in the middle, curtain walls with their
    tiled tops running across the whole strip, a turret on them, fire-lit windows."""
    cv = WrapCanvas(BW, BH)
    stone = mat("stn2", "stn1", "stn0")
    wall = lerpc(C["paper2"], C["arm1"], 0.55)
    roofm = mat("blk3", "blk2", "blk1")
    rim = C["arm3"]
    win = C["lamp2"]
    # curtain wall: a sloped stone base and a plastered wall on top, the full width
    for x in range(BW):
        for y in range(250, BH):
            c = stone[1]
            if (y - 250) % 8 == 0 or (x + ((y - 250) // 8) * 7) % 16 == 0:
                c = stone[2]
            cv.set(x, y, c)
        for y in range(230, 250):
            cv.set(x, y, wall if y > 233 else roofm[1])
        cv.set(x, 229, rim)
        if x % 24 < 3:
            for y in range(239, 243):
                cv.set(x, y, C["ink2"])   # loopholes
    # a turret on the wall away from the keep
    for tx in (90, 560):
        wfill(cv, m_poly([(tx - 26, 250), (tx - 20, 220), (tx + 20, 220), (tx + 26, 250)]), stone[1])
        castle_tier(cv, tx, 220, 36, 16, wall, roofm, C["ink"], rim, win)
    # the keep: a tall battered stone base and four storeys narrowing upwards
    cx = 320
    wfill(cv, m_poly([(cx - 64, 250), (cx - 52, 186), (cx + 52, 186), (cx + 64, 250)]), stone[1])
    for y in range(190, 250, 9):
        for x in range(cx - 60, cx + 60):
            if cv.get(x, y) == stone[1]:
                cv.set(x, y, stone[2])
    y = 186
    for k, (w, h) in enumerate(((96, 22), (80, 20), (62, 18), (44, 16))):
        castle_tier(cv, cx, y, w, h, wall, roofm, C["ink"], rim, win, gable=(k in (0, 2)))
        y -= h + 8
    # golden fish-tail ornaments at the ends of the top ridge
    for sx in (cx - 14, cx + 14):
        wfill(cv, m_rect(sx - 1, y - 4, 3, 4), C["gld3"])
        cv.set(sx, y - 5, C["gld4"])
    return cv


def build_chapter_backgrounds():
    out = []
    for sheet, frames in (("bg_bamboo", (("bg_bamboo_far", bg_bamboo_far), ("bg_bamboo_near", bg_bamboo_near))),
                          ("bg_village", (("bg_village_roofs", bg_village_roofs),)),
                          ("bg_dusk", (("bg_dusk_sky", bg_dusk_sky),)),
                          ("bg_night", (("bg_night_sky", bg_night_sky), ("bg_night_hills", bg_night_hills))),
                          ("bg_peaks", (("bg_peaks", bg_peaks),)),
                          ("bg_temple", (("bg_temple", bg_temple),)),
                          ("bg_castle", (("bg_castle_sky", bg_castle_sky), ("bg_castle_keep", bg_castle_keep)))):
        # one frame per row, no padding: each strip wraps cleanly. A strip below another
        # keeps one clear row on top, so a renderer that samples at a frame's edge never
        # picks up the bottom row of the strip above it.
        sh = Sheet(sheet, max_width=BW, pad=0)
        for k, (name, fn) in enumerate(frames):
            sh.add(name, *strip_without_clear_top(fn(), keep=1 if k else 0))
        out.append(sh)
    return out


# --- the village of the third level: houses, the watchtower's roof, fences, a kite -----

L3_ROOF = mat("blk3", "blk2", "blk1")
L3_PLASTER = mat("paper", "paper2", "wd3")


def l3_roof(cv, x0, x1, y0, y1, overhang):
    y0, y1 = int(y0), int(y1)
    """A tiled roof with curved eaves: a trapezoid from the ridge (y0) down to the eaves
    (y1), tile courses as vertical seams, a ridge beam and a pale lit edge on the eaves."""
    w = x1 - x0
    inset = int(w * 0.18)
    body = m_poly([(x0 + w * 0.18, y0), (x1 - w * 0.18, y0), (x1 + overhang, y1 - 2), (x1 + overhang - 2, y1),
                   (x0 - overhang + 2, y1), (x0 - overhang, y1 - 2)])
    paint(cv, body, L3_ROOF)
    for x in range(int(x0 - overhang) + 3, int(x1 + overhang) - 2, 5):
        for y in range(int(y0) + 2, int(y1) - 1):
            if (x, y) in body and hashn(x, y // 3, 7) < 0.9:
                cv.set(x, y, C["ink2"])
    fill(cv, m_rect(x0 - overhang + 2, y1 - 3, w + 2 * overhang - 4, 1), C["stn3"])
    paint(cv, m_rect(x0 + inset - 4, y0 - 5, w - 2 * inset + 8, 6), mat("stn2", "blk3", "blk1"))
    for sx in (x0 + inset - 6, x1 - inset + 3):
        paint(cv, m_rect(sx, y0 - 8, 4, 6), mat("stn2", "blk3", "blk1"))


def l3_window(cv, x, y, w, h, lit=True):
    paint(cv, m_rect(x - 2, y - 2, w + 4, h + 4), WOOD)
    fill(cv, m_rect(x, y, w, h), C["gld4"] if lit else C["paper2"])
    if lit:
        fill(cv, m_rect(x, y + h // 2, w, h - h // 2), C["gld3"])
    for gx in range(x + 4, x + w, 5):
        fill(cv, m_rect(gx, y, 1, h), C["wd1"])
    for gy in range(y + 4, y + h, 6):
        fill(cv, m_rect(x, gy, w, 1), C["wd1"])


def l3_house(w, h, door=True, seed=0):
    """A townhouse: a stone footing, plastered walls between dark posts, lattice windows
    lit from inside, an indigo curtain over the door and a tiled roof."""
    cv = Canvas(w, h)
    roof_h = int(h * 0.3)
    wall_top = int(roof_h) - 4
    paint(cv, m_rect(8, wall_top, w - 16, h - wall_top - 8), L3_PLASTER)
    paint(cv, m_rect(4, h - 9, w - 8, 9), STONE)
    for y in range(h - 8, h, 4):
        for x in range(4 + (y // 4 % 2) * 6, w - 4, 12):
            cv.set(x, y, C["stn1"])
    for x in range(8, w - 8, max(24, (w - 16) // 4)):
        paint(cv, m_rect(x, wall_top, 4, h - wall_top - 8), mat("wd2", "wd1", "wd0"))
    paint(cv, m_rect(8, h - 10, w - 16, 3), mat("wd2", "wd1", "wd0"))
    paint(cv, m_rect(8, wall_top + (h - wall_top) // 2 - 6, w - 16, 3), mat("wd2", "wd1", "wd0"))
    l3_window(cv, 16, wall_top + 10, 26, 18)
    if w > 130:
        l3_window(cv, 52, wall_top + 10, 22, 18, lit=seed % 2 == 0)
    if door:
        dx, dw = w - 48, 30
        paint(cv, m_rect(dx - 2, h - 46, dw + 4, 36), mat("wd1", "wd0", "wd0"))
        for k in range(3):
            paint(cv, m_rect(dx + k * 10, h - 44, 9, 20), mat("ind4", "ind3", "ind2"))
        fill(cv, m_circle((dx + dw / 2, h - 36), 3.2), C["paper"])
        fill(cv, m_circle((dx + dw / 2, h - 36), 1.6), C["ind3"])
    l3_roof(cv, 8, w - 8, 8, roof_h + 6, 6)
    cv.outline()
    return cv


def l3_watchtower_roof():
    cv = Canvas(224, 48)
    l3_roof(cv, 26, 198, 12, 44, 20)
    cv.outline()
    return cv


def l3_fence():
    cv = Canvas(64, 24)
    for x in range(2, 64, 10):
        paint(cv, m_rect(x, 2, 4, 22), WOOD)
        fill(cv, m_rect(x, 2, 4, 1), C["wd4"])
    for y in (7, 16):
        paint(cv, m_rect(0, y, 64, 3), WOOD_L)
    cv.outline()
    return cv


def l3_kite(phase=0):
    """A red paper kite with a white crest and a fluttering tail."""
    cv = Canvas(28, 40)
    c = (14, 12)
    paint(cv, m_poly([(14, 1), (26, 12), (14, 24), (2, 12)]), mat("red3", "red2", "red1"))
    fill(cv, m_line((14, 2), (14, 23)), C["wd1"])
    fill(cv, m_line((3, 12), (25, 12)), C["wd1"])
    fill(cv, m_circle(c, 4), C["paper"])
    fill(cv, m_circle(c, 2), C["red1"])
    for k in range(7):
        x = 14 + math.sin(k * 1.2 + phase * 1.6) * 3
        fill(cv, m_rect(int(round(x)) - 1, 24 + k * 2, 2, 2), C["paper"] if k % 2 else C["red2"])
    cv.outline()
    return cv


def build_level3_props():
    sh = Sheet("level3_props", max_width=512)
    sh.add("house_large", l3_house(176, 144, seed=0))
    sh.add("house", l3_house(144, 128, seed=1))
    sh.add("house_small", l3_house(112, 104, door=False, seed=2))
    sh.add("watchtower_roof", l3_watchtower_roof(), (0.5, 0.0))
    sh.add("fence", l3_fence())
    for i in range(2):
        sh.add("kite_%d" % i, l3_kite(i), (0.5, 0.5))
    return sh


# --------------------------------------------------------------------------------------
# props for the moods of the chapter: bamboo clumps, lanterns of paper and stone, snowy
# pines, banners, a temple bell, a stone torii, castle wall pieces and a village fence.
# Standing props have their foot as pivot; hanging ones hang from the top of their cord.


def bamboo_cluster(w, h, n, seed):
    """A clump of bamboo: n stalks of different heights leaning a little apart, leaves
    fanning from their nodes."""
    cv = Canvas(w, h)
    rng = random.Random(seed)
    for i in range(n):
        x = int(w * (0.15 + 0.7 * i / max(1, n - 1))) + rng.randrange(-2, 3)
        sw = rng.randrange(4, 7)
        top = rng.randrange(0, h // 4)
        lean = (x - w / 2.0) / (w * 6.0)
        M = mat("bmb4", "bmb3", "bmb2") if i % 2 else mat("bmb3", "bmb2", "bmb1")
        gap = rng.randrange(16, 24)
        for y in range(top, h):
            x0 = int(round(x + lean * (h - y)))
            for dx in range(sw):
                c = M[0] if dx == 0 else (M[2] if dx == sw - 1 else M[1])
                cv.set(x0 + dx, y, c)
            if (y - top) % gap == gap // 2:
                for dx in range(-1, sw + 1):
                    cv.set(x0 + dx, y, C["bmb1"])
                for dx in range(sw):
                    cv.set(x0 + dx, y + 1, C["bmb4"])
                if y < h - 24 and rng.random() < 0.7:
                    sgn = rng.choice([-1, 1])
                    base = (x0 + (sw if sgn > 0 else 0), y)
                    for k, ang in enumerate((60, 88, 115, 140)):
                        tip = add(base, dirv(180 - sgn * ang, 13 - k * 1.5))
                        paint(cv, m_taper(base, tip, 1.8, 0.4), mat("grs4", "grs3", "grs2") if k % 2 else
                              mat("grs3", "grs2", "grs1"))
    # a few young shoots at the foot
    for sx in (w // 2 - 6, w // 2 + 7):
        paint(cv, m_poly([(sx - 3, h), (sx, h - 9), (sx + 3, h)]), mat("olv4", "olv3", "olv2"))
    cv.outline()
    return cv


def red_lantern(lit=True):
    """A round red paper lantern with black caps and a gold tassel, hanging (pivot: the top
    of its cord)."""
    cv = Canvas(20, 36)
    fill(cv, m_rect(9, 0, 2, 6), C["ink2"])
    paint(cv, m_rect(5, 6, 10, 3), mat("blk3", "blk2", "blk1"))
    body = m_ellipse((10, 18), 8.6, 9.4)
    paint(cv, body, mat("red3", "red2", "red1") if lit else mat("red1", "red0", "ink2"))
    for y in (12, 16, 20, 24):
        fill(cv, {(x, yy) for (x, yy) in body if yy == y}, C["red1"] if lit else C["ink2"])
    if lit:
        fill(cv, m_ellipse((10, 18), 3.4, 4.6), C["gld4"])
        fill(cv, m_ellipse((10, 18), 1.6, 2.6), C["white"])
    paint(cv, m_rect(5, 27, 10, 3), mat("blk3", "blk2", "blk1"))
    fill(cv, m_rect(9, 30, 2, 3), C["gld2"])
    fill(cv, m_rect(8, 33, 4, 3), C["gld3"])
    cv.outline()
    return cv


def lantern_string(lit=True):
    """Four small paper lanterns on a sagging cord, for a village street or a festival
    (pivot: the middle of the top edge; the cord's ends are its top corners)."""
    W, H = 160, 44
    cv = Canvas(W, H)
    cord = lambda x: 2 + 10 * math.sin(math.pi * x / (W - 1))
    for x in range(W):
        cv.set(x, int(cord(x)), C["ink2"])
    for k, x in enumerate((24, 64, 100, 136)):
        y = int(cord(x))
        col = mat("red3", "red2", "red1") if k % 2 == 0 else mat("paper", "paper2", "hay1")
        if not lit:
            col = mat("red1", "red0", "ink2") if k % 2 == 0 else mat("paper2", "hay1", "wd1")
        fill(cv, m_rect(x, y, 1, 4), C["ink2"])
        body = m_ellipse((x + 0.5, y + 13), 6, 8)
        paint(cv, body, col)
        for yy in (y + 9, y + 13, y + 17):
            fill(cv, {(a, b) for (a, b) in body if b == yy}, col[2])
        if lit:
            fill(cv, m_ellipse((x + 0.5, y + 13), 2.2, 3.4), C["gld4"])
        fill(cv, m_rect(x - 3, y + 4, 7, 2), C["blk2"])
        fill(cv, m_rect(x - 3, y + 21, 7, 2), C["blk2"])
        fill(cv, m_rect(x, y + 23, 1, 3), C["gld2"])
    cv.outline()
    return cv


def stone_lantern_tall(lit=False, snow=False):
    """A tall stone lantern of a temple path: footing, post, firebox with its window, a
    broad curved roof and a jewel on top; optionally with snow on the roof."""
    cv = Canvas(40, 72)
    paint(cv, m_rect(8, 64, 24, 8), STONE_D)
    paint(cv, m_rect(11, 59, 18, 5), STONE)
    paint(cv, m_rect(16, 36, 8, 23), STONE)
    for y in (42, 50):
        fill(cv, m_rect(16, y, 8, 1), C["stn2"])
    paint(cv, m_rect(10, 32, 20, 4), STONE)
    paint(cv, m_rect(12, 19, 16, 13), STONE)
    fill(cv, m_rect(16, 22, 8, 7), C["lamp2"] if lit else C["ink2"])
    if lit:
        fill(cv, m_rect(18, 23, 4, 5), C["lamp3"])
    fill(cv, m_rect(19, 22, 2, 7), C["stn2"])
    roof = m_poly([(1, 20), (8, 13), (32, 13), (39, 20), (34, 19), (6, 19)])
    paint(cv, roof, STONE_D)
    paint(cv, m_poly([(11, 13), (20, 7), (29, 13)]), STONE)
    paint(cv, m_circle((20, 5), 2.6), STONE)
    if snow:
        for x in range(2, 39):
            top = 13 + max(0, abs(x - 20) - 9) * 7 // 11 if abs(x - 20) > 9 else 13 - (9 - abs(x - 20)) * 6 // 9
            for y in range(top - 2, top + 1):
                cv.set(x, y, C["white"] if y < top else C["stl2"])
        fill(cv, m_ellipse((20, 3.5), 3, 1.6), C["white"])
        fill(cv, m_rect(9, 62, 22, 2), C["stl3"])
    fill(cv, m_rect(8, 64, 4, 1), C["mos2"])
    cv.outline()
    return cv


def snowy_pine(w, h, seed):
    """A pine under snow: dark needles in tiers, each tier's top heaped white."""
    cv = Canvas(w, h)
    rng = random.Random(seed)
    cx = w // 2
    paint(cv, m_rect(cx - 2, h - h // 6, 5, h // 6), WOOD)
    tiers = 6
    for k in range(tiers):
        t = k / float(tiers - 1)
        yb = int(h - h // 7 - k * (h * 0.72 / tiers))
        half = (1 - t * 0.8) * (w / 2 - 1)
        tier = m_poly([(cx - half, yb), (cx - half * 0.7, yb - 3), (cx + rng.uniform(-1.5, 1.5), yb - h * 0.2),
                       (cx + half * 0.7, yb - 3), (cx + half, yb)])
        paint(cv, tier, mat("grs1", "grs0", "ink2"))
        # snow on the upper side of the tier, drooping at the tips
        for (x, y) in tier:
            depth = next((d for d in range(1, 6) if (x, y - d) not in tier), 6)
            if depth <= 3:
                cv.set(x, y, C["white"])
            elif depth == 4 or (depth == 5 and hashn(x, y, seed) < 0.5):
                cv.set(x, y, C["stl3"])
        for sx in (int(cx - half) + 1, int(cx + half) - 1):
            cv.set(sx, yb - 1, C["stl3"])
    fill(cv, m_ellipse((cx, h - 1), w * 0.38, 2), C["stl3"])
    cv.outline()
    return cv


def banner(kind, phase):
    """A tall war banner (nobori) on its pole, the cloth rippling; kind red or indigo,
    with a white crest. phase 0/1 are two steps of the ripple."""
    cv = Canvas(28, 100)
    paint(cv, m_rect(3, 2, 3, 98), WOOD)
    paint(cv, m_rect(3, 4, 22, 2), WOOD)
    fill(cv, m_circle((4.5, 2), 2), C["gld3"])
    cloth = mat("red3", "red2", "red1") if kind == "red" else mat("ind4", "ind3", "ind2")
    m = set()
    for y in range(6, 78):
        wob = int(round(1.6 * math.sin(y / 9.0 + phase * math.pi)))
        for x in range(6 + max(0, wob), 24 + wob):
            m.add((x, y))
    paint(cv, m, cloth)
    # loops that hold the cloth to the pole
    for y in range(10, 76, 12):
        fill(cv, m_rect(5, y, 2, 2), C["paper2"])
    # the crest: a white ring with a bar (the house's mark)
    cy = 26
    ring = {(x, y) for (x, y) in m_circle((15, cy), 6) if (x, y) not in m_circle((15, cy), 3.6)}
    fill(cv, shift(ring, int(round(1.6 * math.sin(cy / 9.0 + phase * math.pi))), 0), C["paper"])
    for y in range(42, 70, 7):
        off = int(round(1.6 * math.sin(y / 9.0 + phase * math.pi)))
        fill(cv, m_rect(11 + off, y, 8, 2), C["paper"])
    cv.outline()
    return cv


def temple_bell():
    """The great bell of a temple in its wooden belfry: two posts, a tiled roof, the bronze
    bell on its beam and the striking log on ropes."""
    cv = Canvas(80, 96)
    paint(cv, m_rect(2, 90, 76, 6), STONE_D)
    for x in (8, 66):
        paint(cv, m_rect(x, 22, 6, 68), mat("red2", "red1", "red0"))
    paint(cv, m_rect(6, 26, 68, 5), WOOD)
    roof = m_poly([(-2, 22), (10, 10), (70, 10), (82, 22), (70, 20), (10, 20)])
    paint(cv, roof, mat("blk3", "blk2", "blk1"))
    for x in range(4, 78, 4):
        for y in range(11, 21):
            if (x, y) in roof:
                cv.set(x, y, C["blk1"])
    paint(cv, m_poly([(14, 10), (40, 2), (66, 10)]), mat("blk3", "blk2", "blk1"))
    # the bell
    fill(cv, m_rect(39, 31, 2, 5), C["ink2"])
    bell = {(x, y) for (x, y) in m_ellipse((40, 60), 15, 26) if y >= 36}
    bell |= m_rect(24, 74, 33, 6)
    paint(cv, bell, mat("olv4", "olv3", "olv2"))
    paint(cv, m_ellipse((40, 37), 7, 3), mat("olv4", "olv3", "olv2"))
    for y in (48, 62):
        fill(cv, {(x, yy) for (x, yy) in bell if yy == y}, C["olv1"])
    for x in range(30, 52, 4):  # the nipples in the upper band
        for y in (42, 45):
            cv.set(x, y, C["olv4"])
    fill(cv, m_circle((40, 68), 2.5), C["gld2"])   # the striking seat
    # the log on its ropes
    for x in (60, 74):
        fill(cv, m_line((x, 31), (x, 62)), C["paper2"])
    paint(cv, m_capsule((56, 64), (78, 64), 3), WOOD_L)
    cv.outline()
    return cv


def stone_torii():
    """A grey stone torii, weathered, moss at the feet: the gate of a mountain shrine."""
    cv = Canvas(96, 96)
    S = mat("stn4", "stn3", "stn2")
    for x in (18, 72):
        paint(cv, m_taper((x + 3, 22), (x + 3, 90), 3.6, 4.4), S)
        paint(cv, m_rect(x - 2, 88, 11, 8), STONE_D)
        fill(cv, m_rect(x - 2, 88, 11, 1), C["mos2"])
        for y in range(64, 88, 5):
            cv.set(x + 1 + (y % 3), y, C["mos1"])
    paint(cv, m_rect(10, 30, 76, 5), S)
    top = m_poly([(2, 10), (20, 14), (76, 14), (94, 10), (92, 17), (76, 20), (20, 20), (4, 17)])
    paint(cv, top, STONE_D)
    paint(cv, m_rect(43, 20, 10, 13), STONE_D)
    fill(cv, m_rect(45, 22, 6, 9), C["stn1"])
    for (x, y) in ((30, 15), (31, 16), (60, 31), (61, 32), (25, 40)):
        cv.set(x, y, C["stn1"])  # chips and cracks
    fill(cv, m_rect(6, 10, 6, 1), C["mos2"])
    cv.outline()
    return cv


def castle_wall(w=64):
    """A stretch of castle wall, tiling sideways: a battered stone base, a white plaster
    wall with a loophole, a tiled coping on top."""
    cv = Canvas(w, 64)
    for y in range(34, 64):
        for x in range(w):
            c = "stn2"
            row = (y - 34) // 8
            if (y - 34) % 8 == 0 or (x + row * 8) % 16 == 0:
                c = "stn0"
            elif (y - 34) % 8 == 1 or (x + row * 8) % 16 == 1:
                c = "stn3"
            elif hashn(x, y, 7) < 0.05:
                c = "stn1"
            cv.set(x, y, C[c])
    for y in range(14, 34):
        for x in range(w):
            cv.set(x, y, C["paper"] if y < 31 else C["paper2"])
    for x in range(w):
        cv.set(x, 14, C["paper2"])
    fill(cv, m_rect(0, 24, w, 1), C["wd1"])
    for lx in range(w // 4 - 3, w, w // 2):   # loopholes, a triangle and a square
        fill(cv, m_poly([(lx, 22), (lx + 3, 17), (lx + 6, 22)]) if (lx // 16) % 2 else m_rect(lx, 17, 5, 5), C["ink"])
    # tiled coping
    for y in range(4, 14):
        for x in range(w):
            c = "blk2" if x % 4 else "blk1"
            if y == 4:
                c = "blk3"
            if y >= 12:
                c = "blk1"
            cv.set(x, y, C[c])
    for x in range(w):
        cv.set(x, 3, C["blk3"])
        cv.set(x, 2, C["blk2"])
    return cv


def castle_turret():
    """A corner turret of the castle walls: a stone base, a plastered storey with a
    window, a roof with upturned eaves."""
    cv = Canvas(80, 112)
    paint(cv, m_poly([(4, 112), (12, 62), (68, 62), (76, 112)]), STONE_D)
    for y in range(68, 112, 8):
        for x in range(0, 80):
            if cv.get(x, y) is not None:
                cv.set(x, y, C["stn1"])
    paint(cv, m_rect(12, 34, 56, 28), mat("paper", "paper", "paper2"))
    fill(cv, m_rect(12, 46, 56, 1), C["wd1"])
    for wx in (22, 50):
        fill(cv, m_rect(wx, 38, 8, 6), C["ink2"])
        for k in range(3):
            fill(cv, m_rect(wx + 1 + k * 3, 38, 1, 6), C["wd1"])
    roof = m_poly([(0, 36), (10, 20), (70, 20), (80, 36), (72, 33), (8, 33)])
    paint(cv, roof, mat("blk3", "blk2", "blk1"))
    paint(cv, m_poly([(18, 20), (40, 6), (62, 20)]), mat("blk3", "blk2", "blk1"))
    fill(cv, m_rect(34, 4, 3, 3), C["gld3"])
    fill(cv, m_rect(43, 4, 3, 3), C["gld3"])
    cv.outline()
    return cv


def village_fence(w=64):
    """A village fence, tiling sideways: posts, two rails and woven bamboo between them."""
    cv = Canvas(w, 32)
    for x in range(0, w, 4):
        paint(cv, m_rect(x, 9, 3, 21), mat("bmb3", "bmb2", "bmb1") if (x // 4) % 2 else mat("olv4", "olv3", "olv2"))
    for y in (12, 22):
        paint(cv, m_rect(0, y, w, 3), WOOD_L)
    for px in range(2, w, 32):
        paint(cv, m_rect(px, 4, 5, 28), WOOD)
        fill(cv, m_rect(px, 4, 5, 1), C["wd4"])
        for y in (13, 23):   # rope lashing
            fill(cv, m_rect(px - 1, y, 7, 1), C["hay2"])
    cv.outline()
    return cv


def build_moods():
    sh = Sheet("moods", max_width=512)
    sh.add("bamboo_cluster", bamboo_cluster(72, 176, 5, 301))
    sh.add("bamboo_cluster_small", bamboo_cluster(44, 104, 3, 302))
    sh.add("red_lantern", red_lantern(True), (0.5, 1.0))
    sh.add("red_lantern_dark", red_lantern(False), (0.5, 1.0))
    sh.add("lantern_string", lantern_string(True), (0.5, 1.0))
    sh.add("lantern_string_dark", lantern_string(False), (0.5, 1.0))
    sh.add("stone_lantern_tall", stone_lantern_tall(False))
    sh.add("stone_lantern_tall_lit", stone_lantern_tall(True))
    sh.add("stone_lantern_snow", stone_lantern_tall(True, snow=True))
    sh.add("snowy_pine", snowy_pine(72, 128, 311))
    sh.add("snowy_pine_small", snowy_pine(44, 76, 312))
    for kind in ("red", "indigo"):
        for i in range(2):
            sh.add("banner_%s_%d" % (kind, i), banner(kind, i))
    sh.add("temple_bell", temple_bell())
    sh.add("stone_torii", stone_torii())
    sh.add("castle_wall", castle_wall(64))
    sh.add("castle_turret", castle_turret())
    sh.add("village_fence", village_fence(64))
    return sh


# === more sheets are inserted above this line ===

SHEETS = [build_ninja, build_ninja_air, build_tiles, build_enemies, build_props, build_pickups, build_fx, build_ui, build_backgrounds,
          build_menu, build_intro, build_swordsman, build_walker, build_village, build_breakables,
          build_dressing,
          build_sakura_coin, build_gates, build_chapter_backgrounds, build_level3_props, build_moods]
# --------------------------------------------------------------------------------------


def main(argv):
    os.makedirs(OUT_DIR, exist_ok=True)
    preview = None
    if "--preview" in argv:
        preview = argv[argv.index("--preview") + 1]
        os.makedirs(preview, exist_ok=True)
    only = None
    if "--only" in argv:   # --only bg_bamboo,bg_night: write just these sheets
        only = set(argv[argv.index("--only") + 1].split(","))
    names = []
    for fn in SHEETS:
        sheets = fn()
        if isinstance(sheets, Sheet):
            sheets = [sheets]
        for sh in sheets:
            if only is not None and sh.name not in only:
                continue
            img = sh.write(OUT_DIR)
            names.append(sh.name)
            if preview:
                bg = Canvas(img.w, img.h, C["stn2"])
                bg.blit(img, 0, 0)
                bg.scaled(2 if img.w < 700 else 1).save(os.path.join(preview, sh.name + ".png"))
    print("wrote %d sheets to %s: %s" % (len(names), os.path.relpath(OUT_DIR, ROOT), ", ".join(names)))


if __name__ == "__main__":
    main(sys.argv[1:])
