#!/usr/bin/env python3
"""Writes the level templates content/Prefabs/Levels/Guide01, Guide02, Level01..Level06 and their palettes under
content/Materials/Levels/. Run from the repository root; the output is committed, regenerate rather than
hand-edit (--check lists the files that differ and fails, as the tests do). Each level's navmesh is stored
beside its template (<Name>.navbake) by the C++ tool rk_navbake: after a template changes, run it (this script
says so), or the level bakes its navmesh at every start and ctest's content_navbake_check fails.

Every map is a corridor along +z cut into rooms by partition walls with a door gap. Rooms are the direct
children of "Map" (the map needs a Room on each); the scenery that shatters at level start lies under
"Breakables" (the map's BreakableRoot), outside the room list.
"""
import json
import os
import sys

# A kicked enemy that survives hops HOP back without regard to walls: living enemies stand at least
# that far from the partition ahead (room length - 1.2 - ENEMY_FAR_MARGIN), from the side walls
# (HALF_WIDTH - ENEMY_MAX_X) and from the map's end (END_MARGIN), so a hop never carries one out of reach.
HOP = 3.5
ROOM_LENGTH = 16.0  # a room's length unless its entry gives "length"
HALF_WIDTH = 6.5  # inner half width of the corridor
ENEMY_MAX_X = 2.5
ENEMY_FAR_MARGIN = 7.0 - 1.2  # an enemy stands at most room length - 7 into its room
END_MARGIN = 4.0
APPROACH = 3.0  # the walk from the spawn point to the first room's entrance unless a level sets its own
WALL_HEIGHT = 2.0

LAYER_MAP_FLOOR = 9
LAYER_MAP_WALL = 10
LAYER_WATER = 11

# One palette per level: floor, wall, trim (partitions), water, hazard, hint, deco, light colour.
PALETTES = {
    "Guide01": dict(Floor="#6a8479", Wall="#3e4a46", Trim="#b8c4be", Water="#3d9ad6", Hazard="#d23c3c",
                    Hint="#ffc21a", Deco="#f0a040", Light=[1.0, 0.97, 0.9]),
    "Guide02": dict(Floor="#85705c", Wall="#4a3e34", Trim="#c8b8a4", Water="#3d9ad6", Hazard="#d23c3c",
                    Hint="#ffc21a", Deco="#40b0f0", Light=[1.0, 0.95, 0.88]),
    "Level01": dict(Floor="#5b4a6e", Wall="#2e2440", Trim="#8a6fb0", Water="#3d8fd6", Hazard="#d23c3c",
                    Hint="#ffd84a", Deco="#e0b040", Light=[1.0, 0.85, 0.95]),
    "Level02": dict(Floor="#8fb38a", Wall="#4d6b48", Trim="#c9d9a0", Water="#3aa0c8", Hazard="#c8402e",
                    Hint="#fff070", Deco="#f08a3c", Light=[1.0, 1.0, 0.9]),
    "Level03": dict(Floor="#a88c64", Wall="#6a4c30", Trim="#e0c89a", Water="#2f86b8", Hazard="#b8322a",
                    Hint="#ffc21a", Deco="#5aa0a0", Light=[1.0, 0.92, 0.8]),
    "Level04": dict(Floor="#7d93a8", Wall="#3e4c5e", Trim="#b5c6d6", Water="#4ab0e0", Hazard="#e0482a",
                    Hint="#ffe45a", Deco="#e06a9a", Light=[0.85, 0.92, 1.0]),
    "Level05": dict(Floor="#a8746a", Wall="#5c3530", Trim="#d8a090", Water="#3a7fc0", Hazard="#f0a020",
                    Hint="#fff48a", Deco="#60c080", Light=[1.0, 0.85, 0.8]),
    "Level06": dict(Floor="#5a6a5a", Wall="#262e26", Trim="#90a890", Water="#2a9ab0", Hazard="#ff3030",
                    Hint="#ffee55", Deco="#c070ff", Light=[0.9, 1.0, 0.9]),
}

# The rooms of each level, easiest first. Enemy entries: (kind, x, z in the room, extra fields).
# Props: crates "C", bombs "B", wood boxes "W" (prepared fragments), pots "P" and walls "S" (both cut at
# level start under the breakable root). Rooms with "water"/"dead" carry a pool or a kill board; "hint"
# is True for the arrow before the entrance or a list of (x, z, yaw) arrows; "length" and "focus" (z of
# the point the player faces) size a room, "lamps" lists the z of its lights; "approach" on a first room is
# the walk from the spawn point to its entrance.
G, H, X, T = "Grunt", "Heavy", "Boss", "Guide"
ENEMY_PREFABS = {G: "Prefabs/Enemies/Grunt", H: "Prefabs/Enemies/Heavy", X: "Prefabs/Enemies/Boss",
                 T: "Prefabs/GuideEnemy"}
LEVELS = {
    # The guides teach in one long hall: a walk in past the arrows, a crate on the way to kick, then
    # grunts strung out along the hall so they come one at a time. The focus lies at the far end: the
    # player faces down the hall toward them (a focus behind it turns it round, and the last grunt,
    # sought out without turning, would then come at its back out of reach of a kick). Two that arrive
    # together can corner a new player, so even the second guide keeps them in single file.
    "Guide01": [dict(approach=16, length=60, focus=58, lamps=[-8, 4, 16, 28, 40, 52],
                     enemies=[(T, 0, 16), (T, -1.5, 34), (T, 1.5, 53)],
                     props=[("C", 0.8, 4)], hint=[(0, -11, 0), (0, -1.6, 0), (1.8, 2.6, -35)])],
    # Then more of them, with a bomb beside the path to kick at them (an arrow points at it), a wood box,
    # pots and a stone wall where the bodies fly.
    "Guide02": [dict(approach=18, length=58, focus=56, lamps=[-12, 0, 12, 24, 36, 48], rotate=True,
                     enemies=[(T, -0.5, 14), (T, 0.5, 23), (T, -1, 32), (T, 1, 41), (T, 0, 51)],
                     props=[("B", 2.2, 10), ("C", -2.5, 3), ("W", 3.5, 6), ("P", 3.5, 20), ("P", -3.8, 22),
                            ("S", 3.5, 31)], hint=[(0, -10, 0), (0, -1.6, 0), (1.0, 8.4, 40)])],
    # The boss template: every boss level plays it.
    "Level01": [
        dict(enemies=[(G, -1.5, 5), (G, 1.5, 6)], props=[("C", 3, 3), ("W", -3.5, 8)], water=True, hint=True),
        dict(enemies=[(G, -2, 4), (H, 0, 7), (G, 2.5, 8)], props=[("B", -1, 3), ("P", 4, 9), ("C", 2, 3)],
             dead=True, waker=[2], rotate=True),
        dict(enemies=[(X, 0, 8), (G, -2.5, 5), (G, 2.5, 5)], props=[("S", -3.5, 10), ("P", 3.5, 10),
                                                                    ("B", 1.5, 3)], water=True),
    ],
    "Level02": [
        dict(enemies=[(G, -1, 5), (G, 2, 6)], props=[("C", -3, 3), ("P", 3.5, 8)], hint=True, rotate=True),
        dict(enemies=[(G, -2, 5), (H, 1, 7), (G, 2, 4)], props=[("B", 0, 3), ("W", -4, 9)], water=True,
             dead=True, waker=[1]),
        dict(enemies=[(G, -1.5, 6), (G, 1.5, 6)], props=[("C", 2, 3), ("S", -3.5, 10)], rotate=True),
    ],
    "Level03": [
        dict(enemies=[(G, 0, 5), (G, -2, 7), (G, 2, 7)], props=[("W", 3.5, 4), ("C", -3, 3)], hint=True),
        dict(enemies=[(H, -1.5, 6), (G, 1.5, 5)], props=[("B", 1, 3), ("S", -3.5, 9)], water=True,
             waker=[0], rotate=True),
        dict(enemies=[(G, -2, 5), (H, 2, 6), (G, 0, 8)], props=[("P", 4, 4), ("C", -2, 3)], dead=True),
    ],
    "Level04": [
        dict(enemies=[(G, -2, 5), (G, 2, 5), (H, 0, 8)], props=[("B", 1.5, 3), ("C", -3, 3)], hint=True,
             water=True),
        dict(enemies=[(H, -2, 6), (H, 2, 6), (G, 0, 4)], props=[("B", -1.5, 3), ("W", 4, 9), ("P", -4, 9)],
             dead=True, waker=[0, 1], rotate=True),
        dict(enemies=[(G, -2.5, 5), (G, 0, 7), (G, 2.5, 5), (H, 0, 9)], props=[("B", 0, 3), ("S", 3.5, 10)],
             water=True),
    ],
    "Level05": [
        dict(enemies=[(G, -1.5, 5), (G, 1.5, 5), (G, 0, 7)], props=[("C", 3, 3), ("W", -3.5, 6)], hint=True),
        dict(enemies=[(H, 0, 6), (G, -2.5, 5), (G, 2.5, 5)], props=[("B", -1, 3), ("P", 4, 8)], water=True,
             rotate=True),
        dict(enemies=[(H, -2, 6), (H, 2, 6), (G, 0, 8)], props=[("B", 1, 3), ("C", -2, 4), ("S", -3.5, 10)],
             dead=True, waker=[2]),
        dict(enemies=[(G, -2.5, 5), (G, 2.5, 5), (H, -1, 8), (H, 1.5, 8)], props=[("B", 0, 3), ("W", 4, 10),
                                                                             ("C", -3, 3)], water=True),
    ],
    "Level06": [
        dict(enemies=[(G, -2, 5), (G, 2, 5), (H, 0, 8)], props=[("B", 0, 3), ("C", -3, 3)], hint=True,
             rotate=True),
        dict(enemies=[(H, -2, 6), (G, 0, 4), (H, 2, 6)], props=[("B", -1.5, 3), ("B", 1, 3.5), ("P", 4, 9)],
             water=True, waker=[2]),
        dict(enemies=[(H, -2.5, 6), (H, 0, 8), (H, 2.5, 6), (G, 0, 4)],
             props=[("B", 0, 3), ("B", 2.5, 3.5), ("S", 3.5, 10), ("W", -4, 10), ("P", -4, 12)], dead=True),
    ],
}


def mat(level, part):
    return "Materials/Levels/%s/%s" % (level, part)


def visual(name, mesh, material, position, scale, rotation=None):
    obj = {"name": name, "position": position, "scale": scale,
           "components": [{"type": "MeshFilter", "mesh": mesh},
                          {"type": "MeshRenderer", "materials": [material]}]}
    if rotation:
        obj["rotation"] = rotation
    return obj


def solid(name, layer, position, size, material):
    """A box collider with its cube visual: the navmesh takes it as a source."""
    return {"name": name, "layer": layer, "position": position,
            "components": [{"type": "BoxCollider", "size": size}],
            "children": [visual("Visual", "Primitives/Cube", material, [0, 0, 0], size)]}


def trigger_box(name, position, size, extra, layer=None, center=None):
    obj = {"name": name, "position": position,
           "components": [dict({"type": "BoxCollider", "isTrigger": True, "size": size},
                               **({"center": center} if center else {}))] + extra}
    if layer is not None:
        obj["layer"] = layer
    return obj


def prop(kind, index, x, z):
    names = {"C": ("Crate", "Prefabs/Props/Crate"), "B": ("Bomb", "Prefabs/Props/Bomb"),
             "W": ("WoodBox", "Prefabs/Props/WoodBox"), "P": ("Pot", "Prefabs/Props/Pot"),
             "S": ("StoneWall", "Prefabs/Props/Wall")}
    label, prefab = names[kind]
    return {"prefab": prefab, "name": "%s%d" % (label, index), "position": [x, 0, z]}


def room_length(spec):
    return spec.get("length", ROOM_LENGTH)


def build_room(level, index, spec, z0):
    room_name = "Room%d" % (index + 1)
    length = room_length(spec)
    enemy_max_z = length - 1.2 - ENEMY_FAR_MARGIN
    children = [
        trigger_box("Entrance", [0, 0, 0], [2 * HALF_WIDTH - 2, 2, 0.5], [{"type": "Trigger"}],
                    center=[0, 1, 0]),
        {"name": "Focus", "position": [0, 0, spec.get("focus", 7)]},
    ]
    room = {"type": "Room", "EntranceTrigger": {"ref": "Entrance", "component": "Trigger"},
            "FocusTrans": {"ref": "Focus"}}
    if index > 0:
        # The door stands in the partition's gap just before the entrance.
        children.append({"prefab": "Prefabs/Props/Door", "name": "Door", "position": [0, 0, -1.2]})
        room["MyDoor"] = {"ref": "Door", "component": "Door"}
    enemy_names = []
    for n, (kind, x, z, *extra) in enumerate(spec["enemies"]):
        assert abs(x) <= ENEMY_MAX_X and z <= enemy_max_z, "%s %s: enemy %d stands where a hop leaves the map" % (
            level, room_name, n + 1)
        name = "%s%d" % ("Enemy" if kind == T else kind, n + 1)
        enemy_names.append(name)
        entry = {"prefab": ENEMY_PREFABS[kind], "name": name, "position": [x, 0, z],
                 "rotation": [0, 180, 0]}
        for fields in extra:
            entry.update(fields)
        children.append(entry)
    for n, (kind, x, z) in enumerate(spec["props"]):
        if kind in "CBW":
            children.append(prop(kind, n + 1, x, z))
    if spec.get("waker"):
        # Walking out of the first stretch of the room wakes the far enemies at once.
        related = [{"ref": "../" + enemy_names[i], "component": "Enemy"} for i in spec["waker"]]
        children.append(trigger_box("Waker", [0, 0, 1.5], [2 * HALF_WIDTH - 1, 2, 2.5],
                                    [{"type": "Trigger"},
                                     {"type": "Waker", "RelatedEnemies": related,
                                      "mWakeTrigger": {"ref": ".", "component": "Trigger"}}],
                        center=[0, 1, 0]))
    if spec.get("water"):
        # A shallow pool along the left wall: ragdolls and props splash into it.
        pool = trigger_box("Water", [-HALF_WIDTH + 1.4, 0, 6], [2.6, 1.0, 5.0], [], layer=LAYER_WATER,
                           center=[0, 0.5, 0])
        pool["children"] = [visual("Surface", "Primitives/Cube", mat(level, "Water"), [0, 0.03, 0],
                                   [2.6, 0.06, 5.0])]
        children.append(pool)
    if spec.get("dead"):
        # A spiked board along the right wall kills an enemy walking onto it.
        board = trigger_box("DeadBoard", [HALF_WIDTH - 0.8, 0, 7], [1.4, 1.5, 3.5], [{"type": "DeadBoard"}],
                            center=[0, 0.75, 0])
        board["children"] = [visual("Board", "Primitives/Cube", mat(level, "Hazard"), [0, 0.05, 0],
                                    [1.4, 0.1, 3.5])] + [
            visual("Spike%d" % s, "Primitives/Cylinder", mat(level, "Hazard"), [0, 0.25, -1.2 + 0.8 * s],
                   [0.15, 0.2, 0.15]) for s in range(4)]
        children.append(board)
    hints = spec.get("hint")
    if hints is True:
        hints = [(0, -1.6, 0)]
    for n, (x, z, yaw) in enumerate(hints or []):
        # A floating arrow shows the way on (or points at what to kick) until the player walks over it.
        hint = trigger_box("Hint" if n == 0 else "Hint%d" % (n + 1), [x, 0, z], [3, 2, 1],
                           [{"type": "TriggerHide", "mTriggerTags": ["Player"]}], center=[0, 1, 0])
        if yaw:
            hint["rotation"] = [0, yaw, 0]
        hint["children"] = [
            visual("Arrow", "Primitives/Cube", mat(level, "Hint"), [0, 0.05, 0.3], [0.4, 0.06, 1.0]),
            visual("Head", "Primitives/Cube", mat(level, "Hint"), [0, 0.05, 0.9], [0.7, 0.06, 0.7],
                   rotation=[0, 45, 0]),
        ]
        children.append(hint)
    if spec.get("rotate"):
        # Spinning markers on the partition posts: scenery only, no collider.
        for side, x in (("L", -HALF_WIDTH + 0.6), ("R", HALF_WIDTH - 0.6)):
            spinner = {"name": "Spinner" + side, "position": [x, WALL_HEIGHT + 0.5, length - 2.5],
                       "components": [{"type": "AutoRotate", "Speed": [0, 90 if side == "L" else -90, 30]}],
                       "children": [visual("Gem", "Primitives/Cube", mat(level, "Deco"), [0, 0, 0],
                                           [0.5, 0.5, 0.5], rotation=[45, 0, 45])]}
            children.append(spinner)
    for n, z in enumerate(spec.get("lamps", [6])):
        lamp = {"name": "Lamp" if n == 0 else "Lamp%d" % (n + 1), "position": [0, 4, z],
                "components": [{"type": "Light", "lightType": "Point", "color": PALETTES[level]["Light"],
                                "intensity": 1.2, "range": 12}]}
        children.append(lamp)
    return {"name": room_name, "position": [0, 0, z0], "components": [room], "children": children}


def build_level(level, rooms):
    assert ENEMY_FAR_MARGIN > HOP and HALF_WIDTH - ENEMY_MAX_X > HOP
    start_z = -4.0
    room_z = [rooms[0].get("approach", APPROACH)]
    for spec in rooms:
        room_z.append(room_z[-1] + room_length(spec))
    end_z = room_z.pop() + END_MARGIN
    length = end_z - start_z
    centre_z = (start_z + end_z) / 2
    root = {"name": level, "components": [{"type": "NavMeshSurface"}], "children": []}
    children = root["children"]
    width = 2 * HALF_WIDTH
    children.append(solid("Ground", LAYER_MAP_FLOOR, [0, -0.5, centre_z], [width, 1, length], mat(level, "Floor")))
    for side, x in (("WallL", -HALF_WIDTH - 0.5), ("WallR", HALF_WIDTH + 0.5)):
        children.append(solid(side, LAYER_MAP_WALL, [x, WALL_HEIGHT / 2, centre_z], [1, WALL_HEIGHT, length],
                              mat(level, "Wall")))
    children.append(solid("WallBack", LAYER_MAP_WALL, [0, WALL_HEIGHT / 2, start_z - 0.5], [width + 2, WALL_HEIGHT, 1],
                          mat(level, "Wall")))
    # The camera trails the player from behind: ground beyond the back wall keeps the empty sky out of
    # the bottom of the picture. Scenery only, no collider, so the navmesh ignores it.
    children.append(visual("Apron", "Primitives/Cube", mat(level, "Wall"), [0, -0.6, start_z - 5],
                           [width + 12, 1, 8]))
    children.append(solid("WallEnd", LAYER_MAP_WALL, [0, WALL_HEIGHT / 2, centre_z + length / 2 + 0.5],
                          [width + 2, WALL_HEIGHT, 1], mat(level, "Wall")))
    for i in range(1, len(rooms)):
        # Partition between two rooms with a gap of 3 for the door.
        z = room_z[i] - 1.2
        seg = HALF_WIDTH - 1.5
        for side, x in (("L", -1.5 - seg / 2), ("R", 1.5 + seg / 2)):
            children.append(solid("Partition%d%s" % (i, side), LAYER_MAP_WALL, [x, WALL_HEIGHT / 2, z],
                                  [seg, WALL_HEIGHT, 0.4], mat(level, "Trim")))
    children.append({"name": "Spawn", "position": [0, 0, 0]})
    breakables = {"name": "Breakables", "children": []}
    for i, spec in enumerate(rooms):
        for n, (kind, x, z) in enumerate(spec["props"]):
            if kind in "PS":
                entry = prop(kind, n + 1, x, room_z[i] + z)
                entry["name"] = "Room%d%s" % (i + 1, entry["name"])
                breakables["children"].append(entry)
    children.append(breakables)
    children.append({"name": "Map",
                     "components": [{"type": "MapManager", "SpawnTrans": {"ref": "../Spawn"},
                                     "BreakableRoot": {"ref": "../Breakables"}, "RoomClearDelay": 0.5}],
                     "children": [build_room(level, i, spec, room_z[i]) for i, spec in enumerate(rooms)]})
    return root


# With --check nothing is written: files that differ from what this script makes are listed instead.
CHECK = "--check" in sys.argv
STALE = []
CHANGED_LEVELS = []


def write_json(path, data, compact=False):
    text = json.dumps(data, indent=None if compact else 1, ensure_ascii=False) + "\n"
    if CHECK:
        try:
            with open(path, encoding="utf-8") as existing:
                same = existing.read() == text
        except OSError:
            same = False
        if not same:
            STALE.append(path)
        return
    try:
        with open(path, encoding="utf-8") as existing:
            if existing.read() == text:
                return
    except OSError:
        pass
    if "/Prefabs/Levels/" in path:
        CHANGED_LEVELS.append(path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def main():
    for level, rooms in LEVELS.items():
        write_json("content/Prefabs/Levels/%s.json" % level, build_level(level, rooms))
        for part, colour in PALETTES[level].items():
            if part == "Light":
                continue
            material = {"shader": "Standard", "color": colour}
            if part == "Water":
                material.update({"blendMode": "Transparent", "color": colour + "c0"})
            if part in ("Hint", "Deco"):
                material["emissionColor"] = colour
            write_json("content/Materials/Levels/%s/%s.json" % (level, part), material, compact=True)
    for path in STALE:
        print("%s differs from what tools/make_levels.py makes; regenerate it" % path)
    if CHANGED_LEVELS:
        print("level templates changed (%d): re-bake their navmeshes with rk_navbake "
              "(cmake --build --preset dev --target rk_navbake && build/dev/tools/rk_navbake) and commit the "
              ".navbake files beside them" % len(CHANGED_LEVELS))
    return 1 if STALE else 0


if __name__ == "__main__":
    sys.exit(main())
