#!/usr/bin/env python3
"""Writes the small levels the gameplay tests play (Pomelix/Prefabs/Levels/Level<n>.json under
this folder), their level table and their prop materials. Run it after changing a level here.

    python3 tests/gameplay/assets/make_levels.py
"""

import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def obj(name, pos=(0, 0, 0), scale=(1, 1, 1), rot=(0, 0, 0), tag=None, components=(), children=(), active=True):
    o = {"name": name, "transform": {"position": list(pos), "rotation": list(rot), "scale": list(scale)}}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def look(mesh, material):
    return [{"type": "MeshFilter", "mesh": "Pomelix/Scene/" + mesh},
            {"type": "MeshRenderer", "materials": ["Pomelix/TestProps/" + material]}]


def trigger(size=(1, 1, 1), center=(0, 0, 0)):
    return {"type": "BoxCollider", "isTrigger": True, "size": list(size), "center": list(center)}


def wall(name, x0, x1, z, depth=0.6, height=1.4):
    """A side obstacle covering x0..x1."""
    return obj(name, ((x0 + x1) / 2, height / 2, z), (x1 - x0, height, depth), tag="Obstacle",
               components=[trigger()] + look("Block", "Obstacle"))


def gold(name, x, z):
    return obj(name, (x, 0.55, z), tag="Gold",
               components=[trigger((0.5, 0.6, 0.5)), {"type": "PomelixGoldRotate"}] + look("Gem", "Gold"))


def finish(z):
    return obj("Finish", (0, 0.05, z), (4.4, 0.1, 1), tag="Finish", components=[trigger((1, 20, 1))] + look("Block", "Finish"))


def level(name, speed, length, children):
    return {"name": name, "components": [{"type": "FruitLevelComponent", "moveSpeed": speed, "success": "Finish"}],
            "children": children + [finish(length)]}


def level1():
    # Straight on from the start meets a wall on the right: the body is cut and runs on.
    kids = [gold("Gold%d" % i, 0, 8 + 2 * i) for i in range(4)]
    kids.append(wall("FirstCut", 0.2, 2.2, 22))
    kids += [gold("GoldB%d" % i, -0.4, 30 + 2 * i) for i in range(4)]
    return level("Level1", 10, 60, kids)


def level2():
    kids = [wall("WallR", 0.3, 2.2, 18), wall("WallL", -2.2, -0.6, 34)]
    kids.append(obj("Hole1", (1.0, 0, 48), tag="Hole",
                    components=[trigger((1.1, 0.4, 1.1), (0, 0.2, 0)), {"type": "HoleComponent"},
                                {"type": "HoleMaterialUpdater"}] + look("Block", "Obstacle")))
    kids.append(obj("Hole2", (-1.2, 0, 62), tag="Hole",
                    components=[trigger((1.1, 0.4, 1.1), (0, 0.2, 0)), {"type": "HoleComponent"},
                                {"type": "HoleMaterialUpdater"}]))
    kids.append(obj("Low1", (0, 0.5, 75), (4.4, 1, 0.5), tag="BottomObstacle",
                    components=[trigger(), {"type": "BottomObstacle", "group": 1}] + look("Block", "Bottom")))
    kids.append(obj("Slider", (0, 0.7, 90), (1.0, 1.4, 0.6), tag="Obstacle",
                    components=[trigger(), {"type": "MoveComponent", "moveSpeedX": 2.5, "moveLeftX": 1.2,
                                            "moveRightX": 1.2}] + look("Block", "Obstacle")))
    kids.append(obj("Hammer", (2.5, 0, 105), components=[{"type": "HammerComponent", "waitTime": 0.6}], children=[
        obj("Arm", (0, 1.2, 0), (0.25, 2.4, 0.25), components=look("Block", "Wood")),
        obj("Head", (0, 2.5, 0), (0.9, 0.6, 0.9), tag="Obstacle", components=[trigger()] + look("Block", "Obstacle"))]))
    kids.append(obj("Magnet", (0, 0.6, 10), tag="Magnet",
                    components=[trigger((0.6, 0.6, 0.6)), {"type": "PomelixMagnet"},
                                {"type": "PomelixItemRotate"}] + look("Block", "Magnet")))
    kids.append(obj("Key", (-1.2, 0.6, 40), tag="Key",
                    components=[trigger((0.6, 0.6, 0.6)), {"type": "PomelixKey"},
                                {"type": "PomelixItemRotate"}] + look("Gem", "Key")))
    kids += [gold("Gold%d" % i, -1.0 + 0.5 * (i % 5), 12 + 3 * i) for i in range(10)]
    return level("Level2", 10, 125, kids)


def level3():
    kids = [obj("Axe", (0, 4.2, 25), components=[{"type": "AxeComponent", "speed": 0.6, "maxAngle": 50}], children=[
        obj("Rod", (0, -1.6, 0), (0.12, 3.2, 0.12), components=look("Block", "Wood")),
        obj("Blade", (0, -3.5, 0), (0.9, 0.9, 0.3), tag="Obstacle", components=[trigger()] + look("Block", "Obstacle"))])]
    kids.append(obj("Spinner", (0, 0.4, 45), components=[{"type": "RotateComponent", "rotateSpeed": 1.2}], children=[
        obj("Bar", (0, 0, 0), (2.0, 0.3, 0.3), tag="Obstacle", components=[trigger()] + look("Block", "Obstacle"))]))
    kids.append(obj("PopUp", (-1.0, 0.5, 60), (1.6, 1.0, 0.6), tag="Obstacle",
                    components=[trigger(), {"type": "SuddenUpComponent", "distance": 8}] + look("Block", "Obstacle")))
    kids.append(obj("LowPop", (0, 0.5, 80), (4.4, 1.0, 0.5), tag="BottomObstacle",
                    components=[trigger(), {"type": "BottomObstacle", "group": 0},
                                {"type": "SuddenUpComponent", "distance": 6}] + look("Block", "Bottom")))
    kids.append(obj("Chest", (1.0, 0.5, 70), tag="ChestBox",
                    components=[trigger((0.8, 0.8, 0.8)), {"type": "PomelixChestBox"}] + look("Block", "Gold")))
    kids += [gold("Gold%d" % i, 0.8 * ((i % 3) - 1), 10 + 4 * i) for i in range(12)]
    return level("Level3", 11, 110, kids)


def level4():
    # An empty track: contacts tests put their own things on it.
    return level("Level4", 10, 200, [])


def hole(name, x, z):
    return obj(name, (x, 0, z), tag="Hole",
               components=[trigger((1.1, 0.4, 1.1), (0, 0.2, 0)), {"type": "HoleComponent"},
                           {"type": "HoleMaterialUpdater"}] + look("Block", "Obstacle"))


def level90():
    # No finish and three holes; the speed is left at its start value. Not in the level table:
    # tests build it by its id.
    return {"name": "Level90", "components": [{"type": "FruitLevelComponent"}],
            "children": [hole("HoleA", -1.0, 20), hole("HoleB", 1.0, 30),
                         obj("Deep", (0, 0, 40), children=[hole("Nested", 0, 0)]), hole("HoleC", 0.5, 50)]}


def level91():
    # Twelve holes: more than the ground can draw.
    return {"name": "Level91", "components": [{"type": "FruitLevelComponent"}],
            "children": [hole("Hole%d" % i, 0, 10 + 5 * i) for i in range(12)]}


MATERIALS = {
    "Obstacle": {"shader": "lit", "params": {"_Color": "#7D5BD6", "_Glossiness": 0.3}},
    "Bottom": {"shader": "lit", "params": {"_Color": "#FF8A3D", "_Glossiness": 0.3}},
    "Wood": {"shader": "lit", "params": {"_Color": "#B98552", "_Glossiness": 0.1}},
    "Gold": {"shader": "lit", "params": {"_Color": "#39CFFF", "_Glossiness": 0.8, "_Emission": [0.1, 0.3, 0.4, 1]}},
    "Key": {"shader": "lit", "params": {"_Color": "#FFC83A", "_Glossiness": 0.8}},
    "Magnet": {"shader": "lit", "params": {"_Color": "#FF3B5C", "_Glossiness": 0.5}},
    "Finish": {"shader": "lit", "params": {"_Color": "#FFD23F", "_Glossiness": 0.2}},
}


def write(rel, value):
    path = os.path.join(HERE, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(json.dumps(value, indent=1) + "\n")


def main():
    for n, make in ((1, level1), (2, level2), (3, level3), (4, level4)):
        write("Pomelix/Prefabs/Levels/Level%d.json" % n, make())
    write("Pomelix/Prefabs/Levels/Level90.json", level90())
    write("Pomelix/Prefabs/Levels/Level91.json", level91())
    write("Pomelix/Config/LevelConfigs.json", [{"id": 1}, {"id": 2}, {"id": 3}, {"id": 4}])
    for name, m in MATERIALS.items():
        write("Pomelix/TestProps/%s.mat" % name, m)


if __name__ == "__main__":
    main()
