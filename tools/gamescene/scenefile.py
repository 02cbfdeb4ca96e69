#!/usr/bin/env python3
"""Writes assets/Scenes/Pomelix_GameScene.json: the 3D world, the level view and its HUD.

    python3 tools/gamescene/scenefile.py

The HUD is laid out for the 720-unit-wide portrait canvas; anchors keep it right on taller
screens. Deterministic. Sprites come from the atlases "UI" and "Pomelix/UI".
"""

import json
import sys
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "Scenes", "Pomelix_GameScene.json")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import looks  # noqa: E402  (the looks a level can give the world)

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


def caption(key, size, color=WHITE, outline=None, shadow=True):
    """A fixed caption: the term's text in the player's language, written by a TermLabel."""
    return [dict(text("", size, color, outline=outline, shadow=shadow), resizeTextForBestFit=True,
                 resizeTextMinSize=max(12, size // 2), resizeTextMaxSize=size), {"type": "TermLabel", "term": key}]


def button(method, target="GameView"):
    return {"type": "Button", "transition": "Scale", "pressedScale": 0.92,
            "onClick": [{"target": target, "method": "PomelixGameView." + method}]}


def sprite(name, color=WHITE, raycast=False, sliced=False, **extra):
    c = {"type": "Image", "sprite": name, "color": color, "raycastTarget": raycast}
    if sliced:
        c["imageType"] = "Sliced"
    c.update(extra)
    return c


def counter(name, active=True, total=False):
    """The diamond counter of the top bar: a dark pill, the diamond and the number. Its origin is
    the diamond, where the flying diamonds land. total: it shows the player's diamonds."""
    extra = [{"type": "DiamondsComponent", "lblDiamond": "Canvas/TopUI/%s/Count" % name}] if total else []
    return node(name, active=active, components=[rect((72, 72), (-190, -62), (1, 1))] + extra, children=[
        node("Plate", components=[rect((200, 56), (88, -2)), sprite("UI:bar_bg", "#FFFFFFE0", sliced=True)]),
        node("Icon", components=[rect((72, 72)), sprite("UI:icon_coin")]),
        node("Count", components=[rect((120, 56), (106, -2)), text("0", 38, outline=DEEP)])])


def key_slot(name, pos):
    return node(name + "Slot", components=[rect((56, 56), pos), sprite("Pomelix/UI:icon_key_empty")], children=[
        node(name, components=[rect((56, 56)), sprite("Pomelix/UI:icon_key")])])


def badge(name, pos, tint, label_ref, label_color=WHITE):
    return node(name, components=[rect((84, 84), pos), sprite("Pomelix/UI:level_badge", tint)], children=[
        node(label_ref, components=[rect((84, 84)), text("1", 36, label_color, outline=DEEP, shadow=False)])])


def hud():
    top = node("TopUI", components=[rect((0, 240), (0, -16), (0, 1), (1, 1), pivot=(0.5, 1))], children=[
        node("Setting", components=[rect((92, 92), (64, -62), (0, 1)), sprite("UI:icon_settings", raycast=True),
                                    button("OnSettingClicked")]),
        counter("Diamond", total=True),
        counter("CurrentDiamond", active=False),
        node("Keys", components=[rect((180, 60), (0, -62), (0.5, 1))], children=[
            key_slot("Key1", (-58, 0)), key_slot("Key2", (0, 0)), key_slot("Key3", (58, 0))]),
        node("Progress", components=[rect((540, 96), (0, -152), (0.5, 1))], children=[
            node("Track", components=[rect((400, 40)), sprite("Pomelix/UI:progress_track", sliced=True)]),
            node("Fill", components=[rect((386, 28)), sprite("Pomelix/UI:progress_fill", imageType="Filled",
                                                               fillMethod="Horizontal", fillOrigin=0, fillAmount=0)]),
            badge("StartBadge", (-232, 0), WHITE, "StartLevel"),
            badge("EndBadge", (232, 0), "#C9C2E8", "EndLevel")]),
        node("Skip", active=False, components=[rect((120, 140), (-84, -290), (1, 1)),
                                               sprite("UI:white", "#00000000", raycast=True), button("OnSkipClicked")],
             children=[
                 node("Icon", components=[rect((96, 96), (0, 14)), sprite("Pomelix/UI:icon_skip")]),
                 node("Label", components=[rect((120, 40), (0, -50)), *caption("skip_title", 28, outline=DEEP, shadow=False)])]),
    ])
    logo = node("Logo", components=[rect((600, 220), (0, -360), (0.5, 1)), sprite("Pomelix/UI:logo")])
    tap = node("TapToStart", components=[rect((640, 240), (0, 310), (0.5, 0))], children=[
        node("Hint", components=[rect((640, 60), (0, 80)), *caption("tap_to_start", 40, WHITE, outline=DEEP)]),
        node("Swipe", components=[rect((360, 120), (0, -20))], children=[
            node("Rail", components=[rect((300, 22)), sprite("UI:bar_bg", "#FFFFFFB0", sliced=True)]),
            node("ArrowL", components=[rect((56, 56), (-174, 0)), sprite("UI:icon_back")]),
            node("ArrowR", scale=(-1, 1, 1), components=[rect((56, 56), (174, 0)), sprite("UI:icon_back")]),
            node("Hand", components=[rect((96, 125), (-100, 4), pivot=(0.41, 0.94)), sprite("Pomelix/UI:hand"),
                                     {"type": "Animator", "defaultClip": "Swipe", "unscaledTime": False, "clips": [
                                         {"name": "Swipe", "loop": True, "duration": 1.6, "tracks": [
                                             {"target": "", "property": "anchoredPosition", "ease": "InOutQuad",
                                              "keys": [[0, [-100, 4]], [0.8, [100, 4]], [1.6, [-100, 4]]]}]}]}])])])
    # The bottom 100 units are the banner advertisement's; the buttons stay above it.
    skin = node("Skin", components=[rect((132, 150), (92, 210), (0, 0)), sprite("UI:white", "#00000000", raycast=True),
                                    button("OnSkinClicked")], children=[
        node("Plate", components=[rect((120, 120), (0, 12)), sprite("UI:round_rect", sliced=True)]),
        node("Icon", components=[rect((96, 96), (0, 14)), sprite("Pomelix/UI:icon_skin")]),
        node("Label", components=[rect((132, 40), (0, -62)), *caption("skin_title", 30, WHITE, outline=DEEP, shadow=False)]),
        node("Reminder", components=[rect((40, 40), (52, 64)), sprite("Pomelix/UI:new_badge")])])
    debug = node("Debug", components=[rect((120, 64), (-84, 210), (1, 0)), sprite("UI:btn_grey", raycast=True, sliced=True),
                                      button("OnClearClicked")], children=[
        node("Label", components=[rect((120, 60), (0, 2)), *caption("debug_button", 24, WHITE, outline=DEEP, shadow=False)])])
    fps = node("Fps", components=[rect((110, 40), (74, 30), (0, 0)), sprite("Pomelix/UI:fps_bg", "#FFFFFFC0", sliced=True),
                                  {"type": "FpsLabel", "lblFps": "Canvas/Fps/Label"}],
               children=[node("Label", components=[rect((110, 40)), text("", 22, WHITE, shadow=False)])])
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
        # The scene's own ground and every look's: a level's look puts its ground on the track.
        "holeMaterials": ["Pomelix/Scene/Ground"] + [looks.ground_path(lid) for lid in sorted(looks.load())],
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
        "keyList": ["Canvas/TopUI/Keys/Key1Slot/Key1", "Canvas/TopUI/Keys/Key2Slot/Key2",
                    "Canvas/TopUI/Keys/Key3Slot/Key3"],
        "keyContainer": "Canvas/TopUI/Keys",
        "ndLevel": "Level",
    }
    view = node("GameView", components=[refs])
    return [camera, sun, look, track, level, trail, success, view]


def main(argv):
    scene = {"scene": "Pomelix_GameScene", "roots": world() + [hud()]}
    text = json.dumps(scene, indent=1, ensure_ascii=False) + "\n"
    if "--check" in argv:
        # Fails when the committed scene is not what this file writes.
        with open(OUT, encoding="utf-8") as f:
            if f.read() != text:
                print("assets/Scenes/Pomelix_GameScene.json differs from tools/gamescene/scenefile.py; run it")
                return 1
        return 0
    with open(OUT, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    print("wrote assets/Scenes/Pomelix_GameScene.json")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
