#!/usr/bin/env python3
"""Writes assets/Scenes/Pomelix_GameScene.json: the 3D world, the level view and its HUD.

    python3 tools/gamescene/scenefile.py

The HUD is laid out for the 720-unit-wide portrait canvas; anchors keep it right on taller
screens. Deterministic. Sprites come from the UI atlases once they exist (SPRITES below); until
then every image is a tinted plain rect.
"""

import json
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "Scenes", "Pomelix_GameScene.json")

PINK, PURPLE, DEEP, WHITE = "#FF6FA5", "#8E6CF0", "#4B2E83", "#FFFFFF"
GOLD, CYAN = "#FFC83A", "#35C8FF"


def node(name, children=None, components=None, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), active=True, tag=None):
    n = {"name": name}
    if tag:
        n["tag"] = tag
    if not active:
        n["active"] = False
    if pos != (0, 0, 0) or rot != (0, 0, 0) or scale != (1, 1, 1):
        n["transform"] = {"position": list(pos), "rotation": list(rot), "scale": list(scale)}
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def rect(size, pos=(0, 0), anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def image(color, raycast=False, **extra):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    c.update(extra)
    return c


def text(value, size, color=WHITE, align="MiddleCenter", outline=None, shadow=True):
    c = {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
         "horizontalOverflow": "Overflow", "raycastTarget": False}
    if outline:
        c["outlineColor"] = outline
        c["outlineWidth"] = 3
    if shadow:
        c["shadowColor"] = [0.18, 0.08, 0.35, 0.45]
        c["shadowOffset"] = [0, -4]
    return c


def button(method, target="GameView"):
    return {"type": "Button", "transition": "Scale", "pressedScale": 0.92,
            "onClick": [{"target": target, "method": "PomelixGameView." + method}]}


def pill(name, size, pos, anchor, pivot, color, children, components=(), active=True):
    """A rounded-looking plate: a rect with two thinner rects for its ends."""
    w, h = size
    return node(name, active=active, components=[rect(size, pos, anchor, pivot=pivot)] + list(components), children=[
        node("Plate", components=[rect((w, h)), image(color)]),
        node("Edge", components=[rect((w, 4), (0, -h / 2 + 2)), image("#FFFFFF30")]),
    ] + children)


def gem(name, size, pos, color=CYAN):
    return node(name, components=[rect((size, size), pos)], children=[
        node("Body", rot=(0, 0, 45), components=[rect((size * 0.68, size * 0.68)), image(color)], children=[
            node("Shine", components=[rect((size * 0.3, size * 0.3), (-size * 0.08, size * 0.08)),
                                      image("#D6F6FFE0")])])])


def key_icon(name, pos, active=True):
    return node(name, active=active, components=[rect((44, 44), pos)], children=[
        node("Back", rot=(0, 0, 45), components=[rect((36, 36)), image("#00000033")]),
        node("Key", rot=(0, 0, -40), components=[rect((44, 44))], children=[
            node("Bow", pos=(0, 9, 0), rot=(0, 0, 45), components=[rect((16, 16)), image(GOLD)], children=[
                node("Hole", components=[rect((6, 6)), image("#B87A12")])]),
            node("Shaft", pos=(0, -5, 0), components=[rect((5, 20)), image(GOLD)]),
            node("Tooth", pos=(4, -11, 0), components=[rect((6, 4)), image(GOLD)])])])


def badge(name, pos, fill, label_color, label_ref):
    return node(name, components=[rect((76, 76), pos)], children=[
        node("Ring", rot=(0, 0, 45), components=[rect((58, 58)), image(WHITE)]),
        node("Fill", rot=(0, 0, 45), components=[rect((50, 50)), image(fill)]),
        node(label_ref, components=[rect((76, 76)), text("1", 34, label_color, shadow=False)])])


def hud():
    top = node("TopUI", components=[rect((0, 230), (0, -20), (0, 1), (1, 1), pivot=(0.5, 1))], children=[
        node("Setting", components=[rect((88, 88), (62, -62), (0, 1)), image("#00000000", raycast=True),
                                    button("OnSettingClicked")], children=[
            node("Plate", rot=(0, 0, 45), components=[rect((62, 62)), image(WHITE)]),
            node("Gear", components=[rect((50, 50)), image(PURPLE)]),
            node("GearTeeth", rot=(0, 0, 45), components=[rect((50, 50)), image(PURPLE)]),
            node("Hub", rot=(0, 0, 45), components=[rect((20, 20)), image(WHITE)])]),
        pill("Diamond", (190, 60), (-20, -62), (1, 1), (1, 0.5), "#3B2A6B66", [
            gem("Icon", 56, (-62, 0)),
            node("Count", components=[rect((110, 56), (22, 0)), text("0", 36)])]),
        pill("CurrentDiamond", (190, 60), (-20, -62), (1, 1), (1, 0.5), "#3B2A6B66", [
            gem("Icon", 56, (-62, 0)),
            node("Count", components=[rect((110, 56), (22, 0)), text("0", 36)])], active=False),
        node("Keys", components=[rect((160, 50), (0, -62), (0.5, 1))], children=[
            key_icon("Key1", (-48, 0)), key_icon("Key2", (0, 0)), key_icon("Key3", (48, 0))]),
        node("Progress", components=[rect((520, 90), (0, -150), (0.5, 1))], children=[
            node("Track", components=[rect((396, 32)), image("#FFFFFFE6")]),
            node("Back", components=[rect((384, 22)), image("#5B3D7A99")]),
            node("Fill", components=[rect((384, 22)), image(PINK, imageType="Filled", fillMethod="Horizontal",
                                                             fillOrigin=0, fillAmount=0)]),
            badge("StartBadge", (-222, 0), PINK, WHITE, "StartLevel"),
            badge("EndBadge", (222, 0), WHITE, PURPLE, "EndLevel")]),
        pill("Skip", (176, 64), (-20, -226), (1, 1), (1, 0.5), PURPLE, [
            node("Label", components=[rect((150, 60)), text("跳过 ▶▶", 30)])],
            components=[image("#00000000", raycast=True), button("OnSkipClicked")], active=False),
    ])
    logo = node("Logo", components=[rect((640, 240), (0, -330), (0.5, 1))], children=[
        node("Title", components=[rect((640, 130), (0, 30)), text("Pomelix", 112, WHITE, outline=DEEP)]),
        node("Subtitle", components=[rect((640, 60), (0, -62)), text("切开一切 · 水果快跑", 40, "#FFF2A8", outline=DEEP)])])
    tap = node("TapToStart", components=[rect((640, 220), (0, 250), (0.5, 0))], children=[
        node("Hint", components=[rect((640, 60), (0, 60)), text("左右滑动 开始切水果", 40, WHITE, outline=DEEP)]),
        node("Swipe", components=[rect((420, 90), (0, -30))], children=[
            node("Capsule", components=[rect((400, 64)), image("#3B2A6B55")]),
            node("Line", components=[rect((280, 6)), image("#FFFFFFAA")]),
            node("ArrowL", rot=(0, 0, 45), components=[rect((18, 18), (-170, 0)), image(WHITE)]),
            node("ArrowR", rot=(0, 0, 45), components=[rect((18, 18), (170, 0)), image(WHITE)]),
            node("Hand", components=[rect((64, 64), (-120, 0)),
                                     {"type": "Animator", "defaultClip": "Swipe", "unscaledTime": False, "clips": [
                                         {"name": "Swipe", "loop": True, "duration": 1.6, "tracks": [
                                             {"target": "", "property": "anchoredPosition", "ease": "InOutQuad",
                                              "keys": [[0, [-120, 0]], [0.8, [120, 0]], [1.6, [-120, 0]]]}]}]}],
                 children=[
                     node("Ring", rot=(0, 0, 45), components=[rect((46, 46)), image("#FFFFFF88")]),
                     node("Tip", rot=(0, 0, 45), components=[rect((28, 28)), image(WHITE)])])])])
    skin = node("Skin", components=[rect((128, 128), (96, 120), (0, 0)), image("#00000000", raycast=True),
                                    button("OnSkinClicked")], children=[
        node("Plate", components=[rect((112, 112)), image(WHITE)]),
        node("Frame", components=[rect((100, 100)), image("#FFE3EE")]),
        node("Fruit", rot=(0, 0, 45), components=[rect((48, 48), (0, 10)), image(PINK)]),
        node("Leaf", rot=(0, 0, 30), components=[rect((16, 26), (10, 44)), image("#5CC46A")]),
        node("Label", components=[rect((112, 36), (0, -36)), text("皮肤", 28, DEEP, shadow=False)]),
        node("Reminder", components=[rect((30, 30), (48, 48)), image("#FF3B3B")], children=[
            node("Mark", components=[rect((30, 30)), text("!", 24, WHITE, shadow=False)])])])
    debug = node("Debug", components=[rect((90, 60), (-70, 120), (1, 0)), image("#00000055", raycast=True),
                                      button("OnClearClicked")], children=[
        node("Label", components=[rect((90, 60)), text("DEBUG", 22, WHITE, shadow=False)])])
    fps = node("Fps", components=[rect((120, 40), (70, 24), (0, 0)), text("60 FPS", 22, WHITE, align="MiddleLeft",
                                                                      shadow=False)])
    close_ui = {"name": "CloseUI", "duration": 0.3, "tracks": [
        {"target": "TopUI/Progress", "property": "localScale", "ease": "OutBack",
         "keys": [[0, [0.85, 0.85, 1]], [0.3, [1, 1, 1]]]},
        {"target": "TopUI/CurrentDiamond", "property": "localScale", "ease": "OutBack",
         "keys": [[0, [0.6, 0.6, 1]], [0.3, [1, 1, 1]]]}]}
    return node("Canvas", components=[{"type": "Canvas"}, {"type": "Animator", "clips": [close_ui]}],
                children=[top, logo, tap, skin, debug, fps])


def world():
    camera = node("CameraContainer", children=[
        node("Main Camera", tag="MainCamera", pos=(0, 6.2, -7.6), rot=(29, 0, 0), components=[
            {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.2, "farClipPlane": 120, "clearFlags": "Sky"},
            {"type": "PomelixCameraFlow"}])])
    sun = node("Sun", pos=(0, 10, 0), rot=(52, -28, 0), components=[
        {"type": "Light", "color": "#FFF6EA", "intensity": 1.05}])
    look = node("Look", components=[{
        "type": "RenderSettings",
        "ambientSkyColor": "#D9D4FF", "ambientGroundColor": "#FFC7D6", "ambientIntensity": 0.62,
        "rimColor": "#FFF4F8", "rimPower": 3, "rimIntensity": 0.5,
        "skyTopColor": "#7CC7FF", "skyHorizonColor": "#FFE0EC", "skyBottomColor": "#3D2A6E",
        "fog": True, "fogColor": "#FFE0EC", "fogStartDistance": 28, "fogEndDistance": 95}])
    track = node("World", children=[
        node("Track", components=[{"type": "MeshFilter", "mesh": "Pomelix/Scene/Track"},
                                  {"type": "MeshRenderer", "materials": ["Pomelix/Scene/Ground", "Pomelix/Scene/TrackSide"]}]),
        node("Kerbs", components=[{"type": "MeshFilter", "mesh": "Pomelix/Scene/Kerbs"},
                                  {"type": "MeshRenderer", "materials": ["Pomelix/Scene/Kerb"]}]),
        node("Sea", components=[{"type": "MeshFilter", "mesh": "Pomelix/Scene/Sea"},
                                {"type": "MeshRenderer", "materials": ["Pomelix/Scene/Sea"]}])])
    trail = node("PlayerTrail", pos=(0, 0.02, 0.2), components=[
        {"type": "TrailFlow"},
        {"type": "TrailWidthFromScale", "widthPerScale": 1},
        {"type": "TrailRenderer", "time": 0.7, "widthMultiplier": 0.8, "minVertexDistance": 0.15,
         "alignment": "TransformY", "material": "Pomelix/Scene/JuiceTrail",
         "colorGradient": {"colorKeys": [{"color": "#FF6056", "time": 0}, {"color": "#FF6056", "time": 1}],
                           "alphaKeys": [{"alpha": 0.85, "time": 0}, {"alpha": 0, "time": 1}]}}])
    confetti = {"type": "ParticleSystem", "duration": 2, "looping": False, "playOnAwake": True,
                "bursts": [{"time": 0, "count": 70}, {"time": 0.35, "count": 50}],
                "startLifetime": [1.6, 2.4], "startSpeed": [6, 10], "startSize": [0.12, 0.22],
                "startColors": ["#FF5A8C", "#FFD23F", "#3DD6FF", "#7CFF8A", "#B48CFF", "#FFFFFF"],
                "startRotationSpeed": [-360, 360], "spreadAngle": 28, "gravityModifier": 0.55, "drag": 0.6,
                "maxParticles": 300, "material": "Pomelix/Scene/Confetti"}
    success = node("SuccessEffect", pos=(0, 0.5, 8), children=[
        node("Left", pos=(-2.4, 0, 0), rot=(0, 0, 28), components=[confetti]),
        node("Right", pos=(2.4, 0, 0), rot=(0, 0, -28), components=[confetti])])
    level = node("Level")
    refs = {
        "type": "PomelixGameView",
        "tapToStart": "Canvas/TapToStart",
        "holeMaterials": ["Pomelix/Scene/Ground"],
        "topUI": "Canvas/TopUI",
        "ndSkin": "Canvas/Skin",
        "ndSetting": "Canvas/TopUI/Setting",
        "startLevelText": "Canvas/TopUI/Progress/StartBadge/StartLevel",
        "endLevelText": "Canvas/TopUI/Progress/EndBadge/EndLevel",
        "levelProgress": "Canvas/TopUI/Progress/Fill",
        "canvasAnimator": "Canvas",
        "logo": "Canvas/Logo",
        "fps": "Canvas/Fps",
        "successEffect": "SuccessEffect",
        "newSkinReminder": "Canvas/Skin/Reminder",
        "gameCamera": "CameraContainer/Main Camera",
        "cameraContainer": "CameraContainer",
        "skipNode": "Canvas/TopUI/Skip",
        "ndDebug": "Canvas/Debug",
        "ndDiamond": "Canvas/TopUI/Diamond",
        "ndCurrentDiamond": "Canvas/TopUI/CurrentDiamond",
        "lblCurrentDiamond": "Canvas/TopUI/CurrentDiamond/Count",
        "playerTrail": "PlayerTrail",
        "keyList": ["Canvas/TopUI/Keys/Key1", "Canvas/TopUI/Keys/Key2", "Canvas/TopUI/Keys/Key3"],
        "keyContainer": "Canvas/TopUI/Keys",
        "ndLevel": "Level",
    }
    view = node("GameView", components=[refs])
    return [camera, sun, look, track, level, trail, success, view]


def main():
    scene = {"scene": "Pomelix_GameScene", "roots": world() + [hud()]}
    with open(OUT, "w", encoding="utf-8", newline="\n") as f:
        f.write(json.dumps(scene, indent=1, ensure_ascii=False) + "\n")
    print("wrote assets/Scenes/Pomelix_GameScene.json")


if __name__ == "__main__":
    main()
