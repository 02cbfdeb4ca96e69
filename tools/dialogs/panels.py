"""Layouts of the lucky wheel, the daily bonus, the level dialogs (revive, pause, fail, help,
newbie), the settings, the lack-of-diamonds and debug panels, and the title menu scene, with
the widgets whose fixed captions follow the language (a TermLabel with the caption's term) and
the terms they add. tools/dialogs/dialoggen.py writes them; its table says where each goes.

Laid out for the 720-unit-wide portrait canvas (1280 high on a 9:16 phone; dialogs stay centred
on taller screens, full-screen backgrounds stretch). Art from the "UI" and "Pomelix/UI" atlases
(docs/ui-art.md), text in the game's font.
"""

import math

from ui import GOLD, INK, PAPER_TEXT, SHADOW, WHITE, Row, node, rect, stretch, term, turned

# [SECTION] widgets with captions by term


def image(sprite=None, color=WHITE, sliced=False, raycast=False, **extra):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    if sliced:
        c["imageType"] = "Sliced"
    c.update(extra)
    return c


def text(value, size, color=WHITE, align="MiddleCenter", outline=INK, outline_width=3, shadow=True, wrap=False,
         best_fit=None):
    c = {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
         "horizontalOverflow": "Wrap" if wrap else "Overflow", "raycastTarget": False}
    if outline:
        c["outlineColor"] = outline
        c["outlineWidth"] = outline_width
    if shadow:
        c["shadowColor"] = SHADOW
        c["shadowOffset"] = [0, -3]
    if best_fit:
        c["resizeTextForBestFit"] = True
        c["resizeTextMinSize"] = best_fit[0]
        c["resizeTextMaxSize"] = best_fit[1]
    return c


def click(component, method, target=""):
    return [{"target": target, "method": component + "." + method}]


def button(component, method, target=""):
    return {"type": "Button", "transition": "ColorTintAndScale", "pressedScale": 0.93,
            "pressedColor": [0.86, 0.86, 0.86, 1], "disabledColor": [0.62, 0.62, 0.66, 1],
            "onClick": click(component, method, target)}


def label(name, size, pos, value, font, key=None, color=WHITE, outline=INK, align="MiddleCenter", wrap=False,
          best_fit=None, active=True, outline_width=3, shadow=True):
    comps = [rect(size, pos), text(value, font, color, align, outline, outline_width, shadow, wrap, best_fit)]
    if key:
        comps.append(term(key))
    return node(name, comps, active=active)


def pill(name, size, pos, colour, component, method, caption=None, key=None, icon=None, font=40, target="",
         caption_name="Label", active=True, anchor=(0.5, 0.5), icon_rot=0):
    """A glossy pill button: a sliced btn_* face, an optional icon at the left, a label."""
    w, h = size
    children = []
    label_x = 0
    if icon:
        sprite, isize = icon
        children.append(node("Icon", [rect(isize, (-w / 2 + isize[0] / 2 + 26, 4)), image(sprite)], rotation=turned(icon_rot)))
        label_x = isize[0] / 2 + 4
    children.append(label(caption_name, (w - 40 - (isize[0] if icon else 0), h - 20), (label_x, 5), caption or "",
                          font, key, best_fit=(22, font)))
    return node(name, [rect(size, pos, anchor), image("UI:btn_" + colour, sliced=True, raycast=True),
                       button(component, method, target)], children, active=active)


def dialog_pill(path, size, pos, colour, dialog, key=None, icon=None, font=40):
    """A pill button that opens the dialog named dialog (its name in dialoggen's table) through a
    DialogButton. path: the button's path from the template root, its name the last part."""
    n = pill(path.split("/")[-1], size, pos, colour, "DialogButton", "Open", key=key, icon=icon, font=font,
             target=path)
    n["components"].insert(2, {"type": "DialogButton", "dialog": dialog})
    return n


def close_button(component, pos, method="CloseClicked", name="BtnClose"):
    return node(name, [rect((88, 88), pos), image("UI:btn_close", raycast=True), button(component, method)])


def panel(size, pos=(0, 0), children=None, dark=False, name="Panel"):
    return node(name, [rect(size, pos), image("UI:panel_dark" if dark else "UI:panel", sliced=True, raycast=True)],
                children)


def ribbon(key, y, width=470, name="Title"):
    return node(name, [rect((width, 124), (0, y)), image("Pomelix/UI:ribbon", sliced=True)], [
        label("Label", (width - 200, 70), (0, 12), "", 44, key, best_fit=(26, 44))])


def header_plate(key, y, width=330, name="Title"):
    return node(name, [rect((width, 88), (0, y)), image("UI:panel_header", sliced=True)], [
        label("Label", (width - 80, 60), (0, 4), "", 40, key, best_fit=(24, 40))])


def dialog_root(name, component_obj, children):
    """The dialog's root: covers the canvas; the dialog manager centres and scales it."""
    return node(name, [stretch(), component_obj], children)


def rays(name, size, pos, colour, seconds=14.0, alpha=0.55):
    return node(name, [rect((size, size), pos), image("UI:light_rays", colour), {
        "type": "Animator", "defaultClip": "Spin", "unscaledTime": True, "clips": [
            {"name": "Spin", "loop": True, "duration": seconds, "tracks": [
                {"target": "", "property": "localEulerAngles", "keys": [[0, 0], [seconds, -360]]},
                {"target": "", "property": "color.a", "keys": [[0, alpha], [seconds / 2, alpha * 0.7],
                                                               [seconds, alpha]]}]}]}])


def pulse(seconds=1.2, amount=1.06):
    return {"type": "Animator", "defaultClip": "Pulse", "unscaledTime": True, "clips": [
        {"name": "Pulse", "loop": True, "duration": seconds, "tracks": [
            {"target": "", "property": "localScale", "ease": "InOutQuad",
             "keys": [[0, 1], [seconds / 2, amount], [seconds, 1]]}]}]}


# [SECTION] lucky wheel

WHEEL_COMP = "PomelixWheelComponent"
WHEEL_Y = 40
ICON_RADIUS = 178
COUNT_RADIUS = 104


def wheel_view():
    items = []
    for i in range(6):
        # Row i sits 60 * i degrees clockwise from the top: a turn of 60 * i counter-clockwise,
        # where the spin ends for that row, brings it under the pointer.
        a = math.radians(60 * i)
        items.append(node("Item%d" % (i + 1), [rect((120, 200), (ICON_RADIUS * math.sin(a), ICON_RADIUS * math.cos(a)))],
                          [node("Icon", [rect((84, 84), (0, 0)), image("UI:icon_coin", preserveAspect=True)]),
                           label("Count", (120, 44), (0, -(ICON_RADIUS - COUNT_RADIUS)), "x0", 30, best_fit=(18, 30))],
                          rotation=turned(-60 * i)))
    wheel = node("Wheel", [rect((560, 560), (0, WHEEL_Y)), image("Pomelix/UI:wheel_base")], items)
    refs = {
        "type": WHEEL_COMP,
        "ndWheel": "Wheel",
        "wheelIcons": ["Wheel/Item%d/Icon" % (i + 1) for i in range(6)],
        "wheelNums": ["Wheel/Item%d/Count" % (i + 1) for i in range(6)],
        "btnVideo": "BtnVideo",
        "ndClose": "BtnClose",
    }
    return dialog_root("WheelView", refs, [
        rays("Rays", 900, (0, WHEEL_Y), "#FFE76A", 16, 0.5),
        node("Glow", [rect((760, 760), (0, WHEEL_Y)), image("UI:glow", "#FFF3B0B0")]),
        ribbon("wheel_title", 470),
        node("Frame", [rect((620, 620), (0, WHEEL_Y)), image("Pomelix/UI:wheel_frame")]),
        wheel,
        node("Hub", [rect((168, 168), (0, WHEEL_Y)), image("Pomelix/UI:wheel_center")], [
            node("Star", [rect((80, 80), (0, 4)), image("UI:star")])]),
        node("Pointer", [rect((96, 124), (0, WHEEL_Y + 292)), image("Pomelix/UI:wheel_pointer")]),
        pill("BtnVideo", (400, 108), (0, -372), "yellow", WHEEL_COMP, "RewardedVideoClicked", key="wheel_spin_again",
             icon=("UI:icon_video", (80, 66))),
        close_button(WHEEL_COMP, (292, 470)),
    ])


# [SECTION] daily bonus

DAILY_COMP = "PomelixDailyBonusComponent"
CELL_COMP = "PomelixDailyBonusItemComponent"


def daily_cell():
    refs = {"type": CELL_COMP, "spBlack": "Black", "spItem": "Item", "spClaimed": "Claimed", "lblCount": "Count",
            "lblDay": "Day", "ndToday": "Today"}
    return node("DailyRewardCell", [rect((150, 180)), refs], [
        node("Back", [stretch(), image("Pomelix/UI:day_cell", sliced=True)]),
        node("Today", [stretch()], [
            node("Face", [stretch(), image("Pomelix/UI:day_cell_today", sliced=True)]),
            node("Star", [rect((54, 54), (-6, -6), anchor=(1, 1)), image("UI:star"), pulse(0.9, 1.15)]),
        ]),
        label("Day", (140, 40), (0, 64), "", 26, outline=None, shadow=False, best_fit=(16, 26)),
        node("Item", [rect((96, 96), (0, -6)), image("UI:icon_coin")]),
        label("Count", (140, 40), (0, -60), "x0", 30, color=WHITE, best_fit=(18, 30)),
        # A claimed day: the whole cell dims, and the tick covers the icon, not the count.
        node("Black", [stretch(), image("UI:round_rect", [0, 0, 0, 0.28], sliced=True)]),
        node("Claimed", [rect((112, 134), (0, 14)), image("Pomelix/UI:day_claimed", sliced=False)]),
    ])


def daily_view():
    cells = []
    xs = (-190, 0, 190)
    for i in range(6):
        x, y = xs[i % 3], 235 - 215 * (i // 3)
        cells.append({"template": "Pomelix/Prefabs/DailyRewardCell", "name": "Day%d" % (i + 1),
                      "set": [{"path": "", "type": "RectTransform", "fields": {"anchoredPosition": [x, y]}}]})
    cells.append({"template": "Pomelix/Prefabs/DailyRewardCell", "name": "Day7",
                  "set": [{"path": "", "type": "RectTransform",
                           "fields": {"anchoredPosition": [0, -195], "sizeDelta": [530, 180]}},
                          {"path": "Item", "type": "RectTransform", "fields": {"anchoredPosition": [-120, -8]}},
                          {"path": "Count", "type": "RectTransform", "fields": {"anchoredPosition": [90, -10],
                                                                                 "sizeDelta": [260, 60]}},
                          {"path": "Count", "type": "Text", "fields": {"fontSize": 44, "resizeTextMaxSize": 44}},
                          {"path": "Claimed", "type": "RectTransform", "fields": {"anchoredPosition": [-120, 6]}}]})
    toggle = node("Toggle", [rect((520, 84), (0, -350)), image(None, [1, 1, 1, 0], raycast=True),
                             {"type": "Toggle", "isOn": True, "graphic": "Panel/Toggle/Switch/On", "transition": "Scale"}], [
        node("Switch", [rect((116, 66), (-190, 0)), image("UI:toggle_off")], [
            node("On", [stretch(), image("UI:toggle_on")])]),
        node("Tips", [rect((360, 60), (64, 0)),
                      text("", 30, PAPER_TEXT, "MiddleLeft", outline=None, shadow=False, best_fit=(18, 30))]),
    ])
    refs = {"type": DAILY_COMP, "btnClaim": "Panel/BtnClaim", "lblDoubleTips": "Panel/Toggle/Tips",
            "toggle": "Panel/Toggle", "dailyBonusNodes": ["Panel/Days/Day%d" % (i + 1) for i in range(7)]}
    return dialog_root("DailyRewardView", refs, [
        panel((660, 1040), (0, -10), [
            node("Days", [rect((640, 700), (0, 40))], cells),
            toggle,
            pill("BtnClaim", (360, 110), (0, -455), "green", DAILY_COMP, "ClaimClicked", key="claim_title"),
        ]),
        ribbon("daily_bonus_title", 520, 500),
        close_button(DAILY_COMP, (292, 470)),
    ])


# [SECTION] revive, pause, fail, help, newbie

def revive_view():
    comp = "ReviveComponent"
    refs = {"type": comp, "countDownText": "Panel/Ring/Count", "countDownRing": "Panel/Ring/Fill"}
    return dialog_root("ReviveView", refs, [
        panel((600, 720), (0, 0), [
            node("Ring", [rect((240, 240), (0, 90))], [
                node("Glow", [rect((420, 420)), image("UI:glow", "#FFB44999")]),
                node("Track", [stretch(), image("Pomelix/UI:countdown_ring", [0.23, 0.16, 0.36, 0.35])]),
                node("Fill", [stretch(), image("Pomelix/UI:countdown_ring", imageType="Filled", fillMethod="Radial360",
                                               fillOrigin=2, fillClockwise=True, fillAmount=1)]),
                label("Count", (200, 160), (0, 0), "3", 110, color=WHITE, outline=INK, outline_width=5),
            ]),
            label("Tips", (520, 60), (0, -80), "", 32, "revive_tips", color=PAPER_TEXT, outline=None, shadow=False,
                  best_fit=(20, 32)),
            pill("BtnContinue", (400, 110), (0, -185), "green", comp, "ContinueClicked", key="revive_button",
                 icon=("UI:icon_video", (80, 66))),
            node("BtnNoThanks", [rect((300, 64), (0, -290)), image(None, [1, 1, 1, 0], raycast=True),
                                 button(comp, "CloseClicked")], [
                label("Label", (300, 60), (0, 0), "", 30, "no_thanks", color="#9C8A78", outline=None, shadow=False)]),
        ]),
        ribbon("revive_title", 360),
        close_button(comp, (262, 320)),
    ])


def pause_view():
    comp = "PauseComponent"
    refs = {"type": comp, "btnResume": "Panel/BtnResume", "btnRestart": "Panel/BtnRestart"}
    return dialog_root("PauseView", refs, [
        panel((580, 600), (0, 0), [
            pill("BtnResume", (400, 110), (0, 95), "green", comp, "ResumeClicked", key="resume_title",
                 icon=("UI:icon_back", (70, 70)), icon_rot=180),
            pill("BtnRestart", (400, 110), (0, -40), "yellow", comp, "RestartClicked", key="restart_title",
                 icon=("UI:icon_restart", (70, 70))),
            pill("BtnHome", (400, 110), (0, -175), "blue", comp, "HomeClicked", key="home_title",
                 icon=("UI:icon_home", (70, 70))),
        ]),
        ribbon("pause_title", 300),
    ])


def fail_view():
    comp = "FailComponent"
    return dialog_root("FailView", {"type": comp}, [
        panel((600, 760), (0, 0), [
            node("Picture", [rect((300, 300), (0, 140))], [
                node("Glow", [rect((380, 380)), image("UI:glow", "#C4E6FF")]),
                node("Outline", [rect((182, 182), (0, 8)), image("UI:circle", INK)]),
                node("Fruit", [rect((170, 170), (0, 10)), image("UI:circle", "#FF8A1C")], [
                    node("Shine", [rect((60, 40), (-36, 44)), image("UI:circle", "#FFE1B8B0")]),
                    node("EyeL", [rect((20, 26), (-30, 12)), image("UI:circle", INK)]),
                    node("EyeR", [rect((20, 26), (30, 12)), image("UI:circle", INK)]),
                    node("Mouth", [rect((54, 14), (0, -30)), image("UI:round_rect", INK, sliced=True)]),
                    node("Tear", [rect((18, 26), (42, -4)), image("UI:circle", "#6DC2FF")]),
                ]),
                node("Leaf", [rect((64, 36), (30, 104)), image("UI:round_rect", "#6CCB1F", sliced=True)], rotation=turned(20)),
            ]),
            label("Tips", (520, 60), (0, -45), "", 34, "fail_tips", color=PAPER_TEXT, outline=None, shadow=False,
                  best_fit=(20, 34)),
            pill("BtnRestart", (400, 110), (0, -150), "green", comp, "RestartClicked", key="restart_title",
                 icon=("UI:icon_restart", (70, 70))),
            pill("BtnHome", (400, 110), (0, -275), "blue", comp, "HomeClicked", key="home_title",
                 icon=("UI:icon_home", (70, 70))),
        ]),
        ribbon("fail_title", 370),
    ])


def help_view():
    comp = "HelpComponent"

    def arrow(name, pos, direction, active):
        # icon_back points left (180 degrees); turn it to point along the figure's motion there.
        return node(name, [rect((84, 84), pos), image("UI:icon_back")], rotation=turned(direction - 180), active=active)

    spokes = [node("Spoke%d" % k, [rect((14, 176)), image("UI:round_rect", "#FFFFFF", sliced=True)], rotation=turned(60 * k))
              for k in range(3)]
    refs = {"type": comp, "ndControl": "Panel/Stage/Control", "ndLeftUp": "Panel/Stage/LeftUp",
            "ndLeftDown": "Panel/Stage/LeftDown", "ndRightUp": "Panel/Stage/RightUp",
            "ndRightDown": "Panel/Stage/RightDown", "lblTips": "Panel/Tips"}
    return dialog_root("HelpView", refs, [
        panel((620, 820), (0, 0), [
            node("Stage", [rect((520, 420), (0, 100)), image("UI:round_rect", "#5F5AA0", sliced=True)], [
                node("Track", [rect((220, 420)), image("UI:white", "#FF9CCF")], [
                    node("LaneL", [rect((8, 420), (-66, 0)), image("UI:white", "#FFD9EE")]),
                    node("LaneR", [rect((8, 420), (66, 0)), image("UI:white", "#FFD9EE")]),
                ]),
                node("Shadow", [rect((250, 250), (0, -8)), image("UI:circle", [0, 0, 0, 0.18])]),
                # The steering wheel: a rim, three spokes, a fruit hub and two coloured grips.
                node("Control", [rect((240, 240), (0, 0))], [
                    node("Rim", [rect((240, 240)), image("UI:circle", "#3A2A5C")], [
                        node("Inner", [rect((196, 196)), image("UI:circle", "#8C88C8")])]),
                    node("Spokes", [rect((196, 196))], spokes),
                    node("Red", [rect((60, 60), (0, 108)), image("UI:circle", "#F23A52")]),
                    node("Blue", [rect((60, 60), (0, -108)), image("UI:circle", "#2F8DF0")]),
                    node("Hub", [rect((92, 92)), image("UI:circle", "#FF8A1C")], [
                        node("Shine", [rect((32, 20), (-16, 20)), image("UI:circle", "#FFE1B8B0")])]),
                ]),
                # Turning left (counter-clockwise) the grips move up on the right, down on the left.
                arrow("LeftDown", (-190, -130), -56, False),
                arrow("RightUp", (190, 130), 124, False),
                arrow("LeftUp", (-190, 130), 56, True),
                arrow("RightDown", (190, -130), 236, True),
            ]),
            label("Tips", (540, 70), (0, -170), "", 36, color=PAPER_TEXT, outline=None, shadow=False,
                  best_fit=(20, 36)),
            pill("BtnOk", (360, 110), (0, -300), "green", comp, "CloseClicked", key="ok_title"),
        ]),
        ribbon("help_title", 410),
        close_button(comp, (272, 400)),
    ])


def newbie_view():
    comp = "NewbieComponent"
    dots = []
    lit = []
    for i in range(3):
        x = (i - 1) * 48
        dots.append(node("Dot%d" % (i + 1), [rect((28, 28), (x, 0)), image("UI:dot_off")]))
        lit.append(node("On%d" % (i + 1), [rect((28, 28), (x, 0)), image("UI:dot_on")], active=(i == 0)))
    refs = {"type": comp, "image": "Panel/Picture", "text": "Panel/Text",
            "indicators": ["Panel/Dots/On%d" % (i + 1) for i in range(3)], "MaxIndex": 3}
    return dialog_root("NewbieView", refs, [
        panel((620, 840), (0, 0), [
            node("Frame", [rect((512, 392), (0, 140)), image("UI:round_rect", "#FFFFFF", sliced=True)]),
            node("Picture", [rect((480, 360), (0, 140)), image("Pomelix/UI:guide_1")]),
            label("Text", (540, 110), (0, -120), "", 36, color=PAPER_TEXT, outline=None, shadow=False, wrap=True,
                  best_fit=(22, 36)),
            node("Dots", [rect((200, 40), (0, -215))], dots + lit),
            pill("BtnNext", (360, 110), (0, -315), "green", comp, "NextClicked", key="next_title"),
        ]),
        ribbon("newbie_title", 430),
    ])


# [SECTION] settings, lack of diamonds, debug

def setting_view():
    comp = "SettingComponent"

    def row(name, y, key, icon, method):
        return node(name, [rect((520, 104), (0, y)), image("UI:round_rect", "#FBE9CB", sliced=True, raycast=True),
                           button(comp, method)], [
            node("On", [rect((520, 104))], [
                node("Icon", [rect((76, 76), (-200, 0)), image("UI:icon_%s_on" % icon)]),
                node("Switch", [rect((116, 66), (180, 0)), image("UI:toggle_on")])]),
            node("Off", [rect((520, 104))], [
                node("Icon", [rect((76, 76), (-200, 0)), image("UI:icon_%s_off" % icon)]),
                node("Switch", [rect((116, 66), (180, 0)), image("UI:toggle_off")])], active=False),
            label("Label", (260, 70), (-30, 0), "", 36, key, color=PAPER_TEXT, outline=None, shadow=False,
                  align="MiddleLeft", best_fit=(22, 36)),
        ])

    def language(name, x, key, method, chosen):
        # Grey until chosen; the green face shows the language the game is in.
        return node(name, [rect((140, 76), (x, 0)), image("UI:btn_grey", sliced=True, raycast=True),
                           button(comp, method)], [
            node("On", [stretch(), image("UI:btn_green", sliced=True)], active=chosen),
            label("Label", (120, 56), (0, 4), "", 30, key, best_fit=(18, 30))])

    refs = {"type": comp, "ndAudioOn": "Panel/Sound/On", "ndAudioOff": "Panel/Sound/Off",
            "ndMusicOn": "Panel/Music/On", "ndMusicOff": "Panel/Music/Off",
            "ndVibrateOn": "Panel/Vibrate/On", "ndVibrateOff": "Panel/Vibrate/Off", "lblVersion": "Panel/Version",
            "ndChineseOn": "Panel/Language/BtnChinese/On", "ndEnglishOn": "Panel/Language/BtnEnglish/On"}
    return dialog_root("SettingView", refs, [
        panel((620, 920), (0, 0), [
            row("Sound", 270, "sound_title", "sound", "AudioClicked"),
            row("Music", 150, "music_title", "music", "MusicClicked"),
            row("Vibrate", 30, "vibrate_title", "vibrate", "VibrateClicked"),
            node("Language", [rect((520, 104), (0, -90)), image("UI:round_rect", "#FBE9CB", sliced=True)], [
                label("Label", (170, 70), (-165, 0), "", 36, "language_title", color=PAPER_TEXT, outline=None,
                      shadow=False, align="MiddleLeft", best_fit=(22, 36)),
                language("BtnChinese", 45, "language_chinese", "ChineseClicked", True),
                language("BtnEnglish", 185, "language_english", "EnglishClicked", False)]),
            pill("BtnContact", (400, 110), (0, -230), "blue", comp, "ContactClicked", key="contact_title",
                 icon=("UI:icon_mail", (72, 72))),
            # The version takes touches too: seven quick taps open the level panel.
            node("Version", [rect((300, 56), (0, -370)),
                             dict(text("", 26, "#A08A70", outline=None, shadow=False), raycastTarget=True),
                             dict(button(comp, "VersionClicked"), transition="None")]),
        ]),
        header_plate("setting_title", 460),
        close_button(comp, (272, 450)),
    ])


def lack_view():
    comp = "LackDiamondsComponent"
    return dialog_root("LackDiamondsView", {"type": comp, "diamondText": "Panel/Amount/Count"}, [
        panel((600, 760), (0, 0), [
            rays("Rays", 520, (0, 150), "#8CEBFF", 12, 0.6),
            node("Glow", [rect((380, 380), (0, 150)), image("UI:glow", "#DDFBFF")]),
            node("Diamonds", [rect((220, 200), (0, 150)), image("Pomelix/UI:diamond_2"), pulse(1.4, 1.05)]),
            node("Amount", [rect((300, 80), (0, 0))], [
                node("Icon", [rect((64, 64), (-70, 0)), image("UI:icon_coin")]),
                label("Count", (200, 80), (40, 0), "+0", 56, color=GOLD, outline=INK, outline_width=4),
            ]),
            label("Tips", (520, 90), (0, -95), "", 32, "lack_diamonds_tips", color=PAPER_TEXT, outline=None,
                  shadow=False, wrap=True, best_fit=(20, 32)),
            pill("BtnOk", (400, 110), (0, -220), "green", comp, "OkClicked", key="get_free_title",
                 icon=("UI:icon_video", (80, 66))),
        ]),
        ribbon("lack_diamonds_title", 375, 520),
        close_button(comp, (262, 360)),
    ])


def debug_view():
    comp = "PomelixDebugComponent"

    def toggle(name, y, key, method):
        return node(name, [rect((420, 80), (0, y)), image(None, [1, 1, 1, 0], raycast=True),
                           {"type": "Toggle", "isOn": False, "graphic": "Panel/%s/Switch/On" % name,
                            "transition": "Scale", "onValueChanged": click(comp, method)}], [
            node("Switch", [rect((116, 66), (-140, 0)), image("UI:toggle_off")], [
                node("On", [stretch(), image("UI:toggle_on")])]),
            label("Label", (260, 60), (60, 0), "", 32, key, align="MiddleLeft", best_fit=(20, 32)),
        ])

    return dialog_root("DebugView", {"type": comp, "lblLevel": "Panel/Level", "goldToggle": "Panel/GoldToggle",
                                     "fpsToggle": "Panel/FpsToggle"}, [
        panel((600, 680), (0, 0), [
            node("Well", [rect((480, 130), (0, 150)), image("UI:round_rect", "#1A173D", sliced=True)]),
            label("Level", (400, 110), (0, 150), "", 60, color=GOLD),
            pill("BtnDecrease", (140, 100), (-170, 35), "red", comp, "DecreaseClicked", caption="-", font=60),
            pill("BtnAdd", (140, 100), (170, 35), "green", comp, "AddClicked", caption="+", font=60),
            toggle("GoldToggle", -55, "debug_gold", "OnGoldOpenChanged"),
            toggle("FpsToggle", -135, "debug_fps", "OnFpsChanged"),
            pill("BtnConfirm", (360, 110), (0, -240), "yellow", comp, "ConfirmClicked", key="debug_confirm"),
        ], dark=True),
        header_plate("debug_title", 340, 360),
        close_button(comp, (262, 330)),
    ])


# [SECTION] title menu scene

def menu_scene():
    comp = "PomelixMenuComponent"
    canvas = node("Canvas", [{"type": "Canvas"}, {"type": "PomelixMenuComponent"}], [
        node("Background", [stretch(), image("UI:white", "#FF9CCF")], [
            node("Top", [rect((0, 0), anchor=(0, 0.45), anchor_max=(1, 1)), image("UI:white", "#C38EFF")]),
            node("Band", [rect((0, 120), (0, 0), anchor=(0, 0.45), anchor_max=(1, 0.45)),
                          image("UI:glow", "#FFD9EEC0")]),
        ]),
        node("Hero", [rect((720, 720), (0, 110))], [
            rays("Rays", 1100, (0, 0), "#FFF7C2", 20, 0.45),
            node("Glow", [rect((620, 620)), image("UI:glow", "#FFFFFFB0")]),
            node("Outline", [rect((314, 314), (0, -42)), image("UI:circle", INK)]),
            node("Fruit", [rect((300, 300), (0, -40)), image("UI:circle", "#FF8A1C"), pulse(1.6, 1.04)], [
                node("Pith", [rect((264, 264)), image("UI:circle", "#FFF6E6")]),
                node("Flesh", [rect((240, 240)), image("UI:circle", "#FF5CAA")], [
                    node("Light", [rect((200, 200), (-14, 16)), image("UI:circle", "#FF9CCF")])]),
            ] + [node("Membrane%d" % k, [rect((10, 240)), image("UI:white", "#FFF6E6")], rotation=turned(30 * k))
                 for k in range(6)] + [
                node("Core", [rect((34, 34)), image("UI:circle", "#FFF6E6")]),
                node("Shine", [rect((90, 50), (-70, 84)), image("UI:circle", "#FFFFFF70")]),
            ]),
        ]),
        node("Logo", [rect((600, 220), (0, -190), anchor=(0.5, 1)), image("Pomelix/UI:logo"), pulse(2.4, 1.03)]),
        # The play button sits on the lower part of every screen height.
        pill("BtnPlay", (440, 130), (0, 300), "green", comp, "PlayClicked", key="play_title", font=52,
             target="Canvas", anchor=(0.5, 0)),
        node("BtnSetting", [rect((104, 104), (-70, -70), anchor=(1, 1)), image("UI:icon_settings", raycast=True),
                            button(comp, "SettingClicked", "Canvas")]),
    ])
    ads = node("NativeAds", [{"type": "NativeAdsComponent", "offsetY": 120}])
    camera = node("Main Camera", [{"type": "Camera", "backgroundColor": "#FF9CCF"}])
    camera["tag"] = "MainCamera"
    return {"scene": "Pomelix_MenuScene", "roots": [camera, canvas, ads]}


# [SECTION] terms

TERMS = {
    "contact_title": ("Contact us", "联系我们"),
    "daily_bonus_title": ("Daily Bonus", "每日奖励"),
    "debug_confirm": ("Play this level", "进入关卡"),
    "debug_gold": ("Gold", "金币"),
    "debug_title": ("Level editor", "关卡调试"),
    "fail_tips": ("So close! Try again?", "差一点就成功了！再来一次？"),
    "fail_title": ("Level failed", "闯关失败"),
    "get_free_title": ("Get free", "免费领取"),
    "help_title": ("How to play", "玩法说明"),
    "language_chinese": ("中文", "中文"),
    "language_english": ("English", "English"),
    "language_title": ("Language", "语言"),
    "home_title": ("Home", "主页"),
    "lack_diamonds_tips": ("Watch a short video to get diamonds!", "观看一段短视频，免费领取钻石！"),
    "lack_diamonds_title": ("Not enough diamonds", "钻石不足"),
    "music_title": ("Music", "音乐"),
    "newbie_title": ("Welcome!", "欢迎！"),
    "next_title": ("Next", "下一步"),
    "no_thanks": ("No, thanks", "不用了"),
    "pause_title": ("Paused", "暂停"),
    "play_title": ("Play", "开始游戏"),
    "restart_title": ("Restart", "重新开始"),
    "resume_title": ("Resume", "继续"),
    "revive_button": ("Revive", "复活"),
    "revive_tips": ("Watch a video to keep going", "观看视频即可继续"),
    "revive_title": ("Continue?", "继续挑战？"),
    "setting_title": ("Settings", "设置"),
    "sound_title": ("Sound", "音效"),
    "vibrate_title": ("Vibration", "振动"),
    "wheel_offer_button": ("Open", "打开"),
    "wheel_offer_tips": ("Open the chest with a video and spin the lucky wheel!", "看视频开宝箱，转动幸运转盘！"),
    "wheel_spin_again": ("Spin again", "再转一次"),
    "wheel_title": ("Lucky Wheel", "幸运转盘"),
}


# [SECTION] what this module writes

P = "Pomelix/Prefabs/"

ROWS = [
    # The lucky wheel and the daily bonus.
    Row(P + "WheelView", "PomelixWheelComponent", "dialog", wheel_view),
    Row(P + "DailyRewardView", "PomelixDailyBonusComponent", "dialog", daily_view),
    Row(P + "DailyRewardCell", "PomelixDailyBonusItemComponent", "part", daily_cell),
    # The level dialogs and the panels.
    Row(P + "ReviveView", "ReviveComponent", "dialog", revive_view),
    Row(P + "PauseView", "PauseComponent", "dialog", pause_view),
    Row(P + "FailView", "FailComponent", "dialog", fail_view),
    Row(P + "HelpView", "HelpComponent", "dialog", help_view),
    Row(P + "NewbieView", "NewbieComponent", "dialog", newbie_view),
    Row("Prefabs/SettingView", "SettingComponent", "dialog", setting_view),
    Row(P + "LackDiamondsView", "LackDiamondsComponent", "dialog", lack_view),
    Row(P + "DebugView", "PomelixDebugComponent", "dialog", debug_view),
    # The title menu.
    Row("Pomelix_MenuScene", "PomelixMenuComponent", "scene", menu_scene),
]
