"""Builders for UI object templates (the JSON format of docs/templates.md), shared by every
dialog layout of tools/dialogs.

Every builder returns a plain dict that json.dump writes as one object of a template. Sizes and
positions are canvas units (720 across); y grows upwards; (0, 0) is the centre of the parent.
Captions are term keys of the term table (assets/Localization/Terms.json): a TermLabel writes
the text in the player's language; the template holds none.
"""

# [SECTION] the table's rows

class Row:
    """One file the dialog generator writes, as a layout module lists it in its ROWS. kind:
    "dialog" (opened on the dialog stack or as a tip; drawn by the screenshot tool), "part"
    (instantiated inside a dialog or by code) or "scene"."""

    def __init__(self, resource, component, kind, layout):
        self.resource = resource    # resource path: the file under assets/ (scenes: under Scenes/) without ".json"
        self.component = component  # registered name of the component on the root
        self.kind = kind
        self.layout = layout        # () -> the template's JSON object

    def path(self):
        return "assets/" + ("Scenes/" if self.kind == "scene" else "") + self.resource + ".json"


# [SECTION] palette

INK = "#3A2A5C"           # dark text on light cards
WHITE = "#FFFFFF"
PAPER_TEXT = "#5A3E2B"    # text on the paper-coloured panels
GOLD = "#FFC925"
GOLD_DEEP = "#A66400"
RED_DEEP = "#8A1232"
GREEN_DEEP = "#256A0C"
BLUE_DEEP = "#123F8C"
PURPLE_DEEP = "#4A1C8E"
NAVY = "#2B275A"
SHADOW = [0.16, 0.08, 0.32, 0.45]  # drop shadow of shadowed text

# Deep outline colour of each button colour, for the label on it.
BUTTON_OUTLINE = {"green": GREEN_DEEP, "blue": BLUE_DEEP, "purple": PURPLE_DEEP, "red": RED_DEEP,
                  "yellow": GOLD_DEEP, "grey": "#4D566C"}


# [SECTION] objects and their rectangles

def rect(size, pos=(0, 0), anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5)):
    """A rectangle of size at pos from its anchor (anchor to anchor_max when it stretches);
    positions and sizes to two decimals."""
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot), "anchoredPosition": [round(pos[0], 2), round(pos[1], 2)],
            "sizeDelta": [round(size[0], 2), round(size[1], 2)]}


def stretch():
    """Fills the parent."""
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}


def image(sprite=None, color=None, kind=None, raycast=False, **fields):
    c = {"type": "Image", "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    if color:
        c["color"] = color
    if kind:
        c["imageType"] = kind
    c.update(fields)
    return c


def text(value, size, color=WHITE, align="MiddleCenter", outline=None, outline_width=0, shadow=None,
         raycast=False, **fields):
    c = {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align, "raycastTarget": raycast}
    if outline:
        c["outlineColor"] = outline
        c["outlineWidth"] = outline_width or 3
    if shadow:
        c["shadowColor"] = shadow
        c["shadowOffset"] = [0, -3]
    c.update(fields)
    return c


def turned(degrees):
    """The rotation of an object turned by degrees about the screen's axis (None when not turned)."""
    return (0, 0, round(degrees, 3)) if degrees else None


def node(name, components=(), children=(), active=True, rotation=None, scale=None):
    """One object: its components, its children, and a transform only when rotated or scaled."""
    n = {"name": name}
    if not active:
        n["active"] = False
    if rotation is not None or scale is not None:
        n["transform"] = {"position": [0, 0, 0], "rotation": list(rotation or (0, 0, 0)),
                          "scale": list(scale or (1, 1, 1))}
    if components:
        n["components"] = list(components)
    if children:
        n["children"] = list(children)
    return n


# [SECTION] widgets

def term(key):
    return {"type": "TermLabel", "term": key}


def label(name, value, size, pos=(0, 0), box=(400, 80), color=WHITE, key=None, **kw):
    """A text; with key, the caption of that term (value is then ignored)."""
    if key:
        # Captions differ in length between languages: each shrinks to fit its box.
        fit = {"resizeTextForBestFit": True, "resizeTextMinSize": max(12, size // 2), "resizeTextMaxSize": size}
        return node(name, [rect(box, pos), text("", size, color, **dict(fit, **kw)), term(key)])
    return node(name, [rect(box, pos), text(value, size, color, **kw)])


def pic(name, sprite, size, pos=(0, 0), color=None, active=True, rotation=None, scale=None, **fields):
    return node(name, [rect(size, pos), image(sprite, color, **fields)], active=active, rotation=rotation, scale=scale)


def call(target, method):
    return [{"target": target, "method": method}]


def button(name, color, size, pos, caption, target, method, caption_name="Label", caption_size=40, icon=None,
           video=False, extra=(), pulse=False, active=True):
    """A glossy pill button of UI:btn_<color> with a caption (a term key; "" for one the code
    writes), an optional icon on the left and the video badge for rewarded buttons.
    target/method: the component method it calls."""
    w, h = size
    children = []
    shift = 0
    if video:
        children.append(pic("Video", "UI:icon_video", (70, 58), (-w / 2 + 62, 4)))
        shift = 30
    elif icon:
        children.append(pic("Icon", icon, (60, 60), (-w / 2 + 58, 3)))
        shift = 28
    children.append(label(caption_name, "", caption_size, (shift, 6), (w - 60 - 2 * shift, h - 20), key=caption,
                          outline=BUTTON_OUTLINE[color], outline_width=3))
    children.extend(extra)
    comps = [rect(size, pos), image("UI:btn_" + color, kind="Sliced", raycast=True),
             {"type": "Button", "transition": "ColorTintAndScale", "pressedScale": 0.94,
              "onClick": call(target, method)}]
    if pulse:
        comps.append(pulse_animator())
    return node(name, comps, children, active=active)


def text_button(name, caption, pos, target, method, size=34, color=WHITE, box=(300, 70)):
    """A plain text link (the less attractive choice: "No thanks"); caption is a term key."""
    return node(name, [rect(box, pos), text("", size, color, outline=NAVY, outline_width=2, raycast=True), term(caption),
                       {"type": "Button", "transition": "Scale", "pressedScale": 0.92, "onClick": call(target, method)}])


def close_button(name, pos, target, method, anchor=(0.5, 0.5)):
    return node(name, [rect((88, 88), pos, anchor), image("UI:btn_close", raycast=True),
                       {"type": "Button", "transition": "Scale", "pressedScale": 0.9, "onClick": call(target, method)}])


def ribbon(title, pos, width=560, name="Ribbon"):
    return node(name, [rect((width, 124), pos), image("Pomelix/UI:ribbon", kind="Sliced")],
                [label("Title", "", 50, (0, 12), (width - 200, 80), key=title, outline=RED_DEEP, outline_width=4)])


def spin_animator(seconds=10.0):
    """Endless slow turn (light rays)."""
    return {"type": "Animator", "defaultClip": "Spin", "clips": [
        {"name": "Spin", "loop": True, "duration": seconds, "tracks": [
            {"target": "", "property": "localEulerAngles", "keys": [[0, 0], [seconds, -360]]}]}]}


def pulse_animator(scale=1.06, seconds=1.0):
    """Breathing scale that draws the eye to the best offer."""
    return {"type": "Animator", "defaultClip": "Pulse", "clips": [
        {"name": "Pulse", "loop": True, "duration": seconds, "tracks": [
            {"target": "", "property": "localScale", "ease": "InOutQuad",
             "keys": [[0, 1], [seconds / 2, scale], [seconds, 1]]}]}]}


def rays(name, size, pos, color="#FFE76ACC", seconds=10.0):
    return node(name, [rect(size, pos), image("UI:light_rays", color), spin_animator(seconds)])


def glow(name, size, pos, color="#FFF7C2CC"):
    return pic(name, "UI:glow", size, pos, color)


def diamond_counter(path, pos=(-116, -78), anchor=(1, 1)):
    """The diamond total at the top right, counting to every new value; its icon is where coins
    land. path: this node's path from the template root (it ends with the node's name). The
    default place covers the game screen's own counter, which would otherwise show through the
    dialog's overlay beside this one."""
    name = path.split("/")[-1]
    return node(name, [rect((232, 76), pos, anchor), image("UI:round_rect", "#1A173DA6", "Sliced"),
                       {"type": "DiamondsComponent", "lblDiamond": path + "/Amount"}],
                [pic("Icon", "UI:icon_coin", (70, 70), (-86, 2)),
                 label("Amount", "0", 38, (26, 2), (150, 60), outline=NAVY, outline_width=2)])
