#!/usr/bin/env python3
"""Turns an ASCII level layout into a Tiled map (JSON, .tmj) with autotiled ground.

    python3 tools/make_level.py content/tilemaps/level1.txt content/tilemaps/level1.json

Layout characters (one per 32x32 cell, the top line is the top row of the map):
    #  ground: grass on top, dirt below, edges and corners picked from the neighbours
    S  stone block            =  wooden one-way plank
    b  bamboo bridge (solid)  .  or space: empty
    h  hidden wall: drawn like the ground around it, in the layer "Hidden", with no
       collision (the false wall in front of a secret nook; the scene removes it)
    g  grass tuft, f flowers, m mushroom, r small rock, n fern: decoration drawn in
       front of nothing, standing on the cell below (no collision)
Any other character is a marker: it becomes a point object named after the character
in the object layer "Markers" (at the bottom-centre of its cell), so scene files and
tools can find spawn spots, ladders and hazards by name. Lines starting with ';' are
comments.

Ground themes: a comment line `; theme: NAME` picks the look of every '#' of the layout
(the autotiling, the edges and corners, stays the same):
    (none)   the valley: grass on top, brown dirt below
    cave     cave rock: dark boulders, a lit rocky rim with a little moss
    castle   castle stone: large dressed blocks in courses under a coping stone
    snow     snow-capped ground: a white cap with icicles over frozen blue-grey earth
    forest   mossy forest floor: a thick moss carpet with fallen leaves over dark loam
An unknown theme is an error naming the layout's line. The themed tiles come after the
valley's in the tileset, so maps made before keep their tile ids and their look.

The map's tile layers are "Ground" (solid), "Platforms" (one-way, tile property
oneWay = true) and "Decoration", and "Hidden" in a map that has hidden walls. The tileset is tiles.tsj beside the map (the shared
content/tilemaps/tiles.tsj over content/sprites/tiles.png: 32 px tiles, 1 px margin and
spacing, 8 columns); --tileset also rewrites it.
The output is deterministic: the same layout gives the same file.
"""

import json
import sys
import zlib

TILE_NAMES = [
    "grass_top_left", "grass_top_mid", "grass_top_right", "grass_top_single", "grass_top_mid_1",
    "dirt", "dirt_1", "dirt_2", "dirt_left", "dirt_right", "dirt_bottom", "dirt_bottom_left",
    "dirt_bottom_right", "dirt_top", "stone_0", "stone_1", "stone_2", "stone_3", "stone_top",
    "cave_rock_0", "cave_rock_1", "cave_rock_top", "plank_left", "plank_mid", "plank_right",
    "bamboo_bridge_left", "bamboo_bridge_mid", "bamboo_bridge_right", "grass_tuft_0", "grass_tuft_1",
    "grass_tuft_2", "flowers_0", "flowers_1", "mushroom", "rock_small", "fern",
]
# The ground themes, appended in the sheet's order (tools/make_art.py: THEMES x THEME_ROLES).
THEMES = ["cave", "castle", "snow", "forest"]
THEME_ROLES = ["top_left", "top_mid", "top_right", "top_single", "top_mid_1", "fill", "fill_1", "fill_2",
               "left", "right", "bottom", "bottom_left", "bottom_right"]
TILE_NAMES += ["%s_%s" % (t, r) for t in THEMES for r in THEME_ROLES]
# The valley's autotile names and the role each plays in a theme.
ROLE_OF = {"grass_top_left": "top_left", "grass_top_mid": "top_mid", "grass_top_right": "top_right",
           "grass_top_single": "top_single", "grass_top_mid_1": "top_mid_1", "dirt": "fill", "dirt_1": "fill_1",
           "dirt_2": "fill_2", "dirt_left": "left", "dirt_right": "right", "dirt_bottom": "bottom",
           "dirt_bottom_left": "bottom_left", "dirt_bottom_right": "bottom_right"}
GID = {name: i + 1 for i, name in enumerate(TILE_NAMES)}  # firstgid 1
DECOR = {"g": ["grass_tuft_0", "grass_tuft_1", "grass_tuft_2"], "f": ["flowers_0", "flowers_1"],
         "m": ["mushroom"], "r": ["rock_small"], "n": ["fern"]}
SOLID = set("#Sb")


def pick(options, x, y):
    """A stable choice among variants for a cell."""
    return options[zlib.crc32(f"{x},{y}".encode()) % len(options)]


def ground_tile(grid, x, y):
    def solid(cx, cy):
        # a hidden wall joins the ground around it, so the false wall shows no seam
        return 0 <= cy < len(grid) and 0 <= cx < len(grid[cy]) and grid[cy][cx] in "#h"
    up, down, left, right = solid(x, y - 1), solid(x, y + 1), solid(x - 1, y), solid(x + 1, y)
    if not up:
        if left and right:
            return pick(["grass_top_mid", "grass_top_mid", "grass_top_mid_1"], x, y)
        if right:
            return "grass_top_left"
        if left:
            return "grass_top_right"
        return "grass_top_single"
    if not down:
        if not left:
            return "dirt_bottom_left"
        if not right:
            return "dirt_bottom_right"
        return "dirt_bottom"
    if not left:
        return "dirt_left"
    if not right:
        return "dirt_right"
    return pick(["dirt", "dirt", "dirt_1", "dirt_2"], x, y)


def run_tile(row, x, ch, left_name, mid_name, right_name):
    left = x > 0 and row[x - 1] == ch
    right = x + 1 < len(row) and row[x + 1] == ch
    if left and right:
        return mid_name
    if right:
        return left_name
    if left:
        return right_name
    return mid_name


class LayoutError(Exception):
    pass


def theme_of(lines):
    """The layout's ground theme (None for the valley's grass), from a `; theme: NAME` line."""
    theme = None
    for no, line in enumerate(lines, 1):
        body = line.strip()
        if not body.startswith(";"):
            continue
        key, sep, value = body[1:].partition(":")
        if not sep or key.strip().lower() != "theme":
            continue
        value = value.strip().lower()
        if value not in THEMES:
            raise LayoutError("line %d: unknown theme '%s' (one of: %s)" % (no, value, ", ".join(THEMES)))
        if theme is not None and theme != value:
            raise LayoutError("line %d: a second theme '%s' (the layout already has '%s')" % (no, value, theme))
        theme = value
    return theme


def build(lines):
    theme = theme_of(lines)
    rows = [l.rstrip("\n") for l in lines if not l.startswith(";")]
    while rows and not rows[-1].strip():
        rows.pop()
    width = max(len(r) for r in rows)
    grid = [r.ljust(width, ".") for r in rows]
    height = len(grid)
    ground, platforms, decoration, hidden, markers = [], [], [], [], []
    next_id = 1
    for y, row in enumerate(grid):
        for x, ch in enumerate(row):
            g = p = d = h = 0
            if ch in "#h":
                # ground and the hidden walls in it look alike, in the layout's theme
                name = ground_tile(grid, x, y)
                gid = GID[name if theme is None else "%s_%s" % (theme, ROLE_OF[name])]
                if ch == "h":
                    h = gid
                else:
                    g = gid
            elif ch == "S":
                above = y > 0 and grid[y - 1][x] == "S"
                g = GID[pick(["stone_0", "stone_1", "stone_2", "stone_3"], x, y) if above else "stone_top"]
            elif ch == "b":
                g = GID[run_tile(row, x, "b", "bamboo_bridge_left", "bamboo_bridge_mid", "bamboo_bridge_right")]
            elif ch == "=":
                p = GID[run_tile(row, x, "=", "plank_left", "plank_mid", "plank_right")]
            elif ch in DECOR:
                d = GID[pick(DECOR[ch], x, y)]
            elif ch not in ". ":
                markers.append({"id": next_id, "name": ch, "type": "marker", "point": True,
                                "x": x * 32 + 16, "y": (y + 1) * 32, "width": 0, "height": 0,
                                "rotation": 0, "visible": True})
                next_id += 1
            ground.append(g)
            platforms.append(p)
            decoration.append(d)
            hidden.append(h)

    def tile_layer(layer_id, name, data):
        return {"id": layer_id, "name": name, "type": "tilelayer", "x": 0, "y": 0, "width": width,
                "height": height, "opacity": 1, "visible": True, "data": data}

    layers = [
        tile_layer(1, "Decoration", decoration),
        tile_layer(2, "Ground", ground),
        tile_layer(3, "Platforms", platforms),
        {"id": 4, "name": "Markers", "type": "objectgroup", "x": 0, "y": 0, "opacity": 1, "visible": True,
         "draworder": "topdown", "objects": markers},
    ]
    if any(hidden):
        layers.append(tile_layer(5, "Hidden", hidden))
    return {
        "type": "map", "version": "1.10", "tiledversion": "1.10.2", "orientation": "orthogonal",
        "renderorder": "right-down", "infinite": False, "width": width, "height": height,
        "tilewidth": 32, "tileheight": 32, "nextlayerid": len(layers) + 1, "nextobjectid": next_id,
        "tilesets": [{"firstgid": 1, "source": "tiles.tsj"}],
        "layers": layers,
    }


def tileset():
    tiles = [{"id": GID[n] - 1, "properties": [{"name": "oneWay", "type": "bool", "value": True}]}
             for n in ("plank_left", "plank_mid", "plank_right", "bamboo_bridge_left", "bamboo_bridge_mid",
                       "bamboo_bridge_right")]
    rows = (len(TILE_NAMES) + 7) // 8
    return {"type": "tileset", "name": "tiles", "image": "../sprites/tiles.png", "imagewidth": 265,
            "imageheight": rows * 33 + 1, "tilewidth": 32, "tileheight": 32, "columns": 8,
            "tilecount": len(TILE_NAMES), "margin": 1, "spacing": 1, "tiles": tiles}


def main():
    args = [a for a in sys.argv[1:] if a != "--tileset"]
    if len(args) != 2:
        print(__doc__)
        return 2
    with open(args[0], encoding="utf-8") as f:
        try:
            level = build(f.readlines())
        except LayoutError as e:
            print("%s: %s" % (args[0], e), file=sys.stderr)
            return 1
    with open(args[1], "w", encoding="utf-8") as f:
        json.dump(level, f, indent=1)
        f.write("\n")
    if "--tileset" in sys.argv:
        tsj = args[1].rsplit("/", 1)[0] + "/tiles.tsj" if "/" in args[1] else "tiles.tsj"
        with open(tsj, "w", encoding="utf-8") as f:
            json.dump(tileset(), f, indent=1)
            f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
