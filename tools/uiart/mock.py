"""Debug only: mock screens composed from the atlases on disk, to judge the art in place.

Each screen is an SVG that shows frames of the atlas images the way the game's UI draws them
(simple, 9-slice, radial fill, tinted), rasterised with rsvg-convert into DIR. Nothing here is
shipped or committed; labels use the game's font through fontconfig.
"""

import base64
import json
import math
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
FONT = "WenQuanYi Micro Hei, DejaVu Sans, sans-serif"
INK = "#3A2A5C"


class Atlas:
    def __init__(self, out):
        base = os.path.join(ROOT, out)
        with open(base + ".atlas", encoding="utf-8") as f:
            table = json.load(f)
        self.frames = table["frames"]
        self.size = table["size"]
        with open(base + ".png", "rb") as f:
            self.uri = "data:image/png;base64," + base64.b64encode(f.read()).decode("ascii")
        self.image_id = "atlas_" + out.replace("/", "_")


class Screen:
    def __init__(self, atlases, w=720, h=1280):
        self.atlases = atlases
        self.w, self.h = w, h
        self.body = []
        self.defs = []
        self.used = set()
        self.n = 0

    def _frame(self, ref):
        atlas_name, name = ref.split(":")
        atlas = self.atlases[atlas_name]
        self.used.add(atlas_name)
        return atlas, atlas.frames[name]

    def _uid(self):
        self.n += 1
        return "m%d" % self.n

    def _piece(self, atlas, sx, sy, sw, sh, x, y, w, h, extra=""):
        if sw <= 0 or sh <= 0 or w <= 0 or h <= 0:
            return ""
        return ('<svg x="%.2f" y="%.2f" width="%.2f" height="%.2f" viewBox="%g %g %g %g" preserveAspectRatio="none"%s>'
                '<use href="#%s"/></svg>' % (x, y, w, h, sx, sy, sw, sh, extra, atlas.image_id))

    def image(self, ref, cx, cy, w=None, h=None, tint=None, alpha=1.0, rotate=0.0):
        """A simple image centred at (cx, cy), native size unless w/h are given."""
        atlas, f = self._frame(ref)
        w = f["w"] if w is None else w
        h = f["h"] if h is None else h
        x, y = cx - w / 2.0, cy - h / 2.0
        g = self._group_open(tint, alpha, rotate, cx, cy)
        g.append(self._piece(atlas, f["x"], f["y"], f["w"], f["h"], x, y, w, h))
        self._group_close(g)

    def sliced(self, ref, cx, cy, w, h, tint=None, alpha=1.0):
        """A 9-slice image of size w x h centred at (cx, cy)."""
        atlas, f = self._frame(ref)
        left, bottom, right, top = f.get("border", [0, 0, 0, 0])
        # Like the engine: borders shrink when the rectangle is smaller than both borders.
        sxk = min(1.0, w / float(left + right)) if left + right else 1.0
        syk = min(1.0, h / float(top + bottom)) if top + bottom else 1.0
        dl, dr, dt, db = left * sxk, right * sxk, top * syk, bottom * syk
        x0, y0 = cx - w / 2.0, cy - h / 2.0
        cols = [(0, left, x0, dl), (left, f["w"] - left - right, x0 + dl, w - dl - dr), (f["w"] - right, right, x0 + w - dr, dr)]
        rows = [(0, top, y0, dt), (top, f["h"] - top - bottom, y0 + dt, h - dt - db), (f["h"] - bottom, bottom, y0 + h - db, db)]
        g = self._group_open(tint, alpha, 0, cx, cy)
        for sx, sw, dx, dw in cols:
            for sy, sh, dy, dh in rows:
                g.append(self._piece(atlas, f["x"] + sx, f["y"] + sy, sw, sh, dx, dy, dw, dh))
        self._group_close(g)

    def radial(self, ref, cx, cy, amount, w=None, h=None, tint=None):
        """Radial360 fill from the top, clockwise, amount 0..1."""
        atlas, f = self._frame(ref)
        w = f["w"] if w is None else w
        h = f["h"] if h is None else h
        cid = self._uid()
        r = max(w, h)
        a = 2 * math.pi * max(0.0, min(1.0, amount))
        pts = ["%.2f,%.2f" % (cx, cy)]
        steps = max(2, int(64 * amount) + 1)
        for i in range(steps + 1):
            t = a * i / steps
            pts.append("%.2f,%.2f" % (cx + r * math.sin(t), cy - r * math.cos(t)))
        self.defs.append('<clipPath id="%s"><polygon points="%s"/></clipPath>' % (cid, " ".join(pts)))
        g = self._group_open(tint, 1.0, 0, cx, cy)
        g[0] = g[0].replace("<g", '<g clip-path="url(#%s)"' % cid, 1)
        g.append(self._piece(atlas, f["x"], f["y"], f["w"], f["h"], cx - w / 2.0, cy - h / 2.0, w, h))
        self._group_close(g)

    def horizontal(self, ref, x, cy, w, h, amount):
        """A sliced bar of full width w, filled to amount from the left (as a sized fill image)."""
        fw = max(0.0, w * amount)
        if fw > 0:
            self.sliced(ref, x + fw / 2.0, cy, fw, h)

    def _group_open(self, tint, alpha, rotate, cx, cy):
        attrs = ""
        if tint:
            fid = self._uid()
            r, g, b = (int(tint[i:i + 2], 16) / 255.0 for i in (1, 3, 5))
            self.defs.append('<filter id="%s" color-interpolation-filters="sRGB"><feColorMatrix type="matrix" '
                             'values="%g 0 0 0 0 0 %g 0 0 0 0 0 %g 0 0 0 0 0 1 0"/></filter>' % (fid, r, g, b))
            attrs += ' filter="url(#%s)"' % fid
        if alpha != 1.0:
            attrs += ' opacity="%g"' % alpha
        if rotate:
            attrs += ' transform="rotate(%g %g %g)"' % (rotate, cx, cy)
        return ["<g%s>" % attrs]

    def _group_close(self, g):
        g.append("</g>")
        self.body.append("".join(g))

    def text(self, s, x, y, size=36, color="#FFFFFF", outline=INK, anchor="middle", weight="bold", width=None):
        stroke = ' stroke="%s" stroke-width="%g" stroke-linejoin="round" paint-order="stroke"' % (outline, size * 0.18) if outline else ""
        self.body.append('<text x="%g" y="%g" font-family="%s" font-size="%g" font-weight="%s" fill="%s" text-anchor="%s"%s>%s</text>'
                         % (x, y, FONT, size, weight, color, anchor, stroke, s))

    def raw(self, s):
        self.body.append(s)

    def svg(self):
        images = "".join('<image id="%s" width="%d" height="%d" href="%s"/>' % (a.image_id, a.size[0], a.size[1], a.uri)
                         for k, a in self.atlases.items() if k in self.used)
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d"><defs>%s%s</defs>%s</svg>'
                % (self.w, self.h, self.w, self.h, images, "".join(self.defs), "".join(self.body)))

    def save(self, path):
        done = subprocess.run(["rsvg-convert", "-f", "png", "-o", path], input=self.svg().encode("utf-8"),
                              capture_output=True, check=False)
        if done.returncode != 0:
            raise RuntimeError("rsvg-convert: %s" % done.stderr.decode("utf-8", "replace"))


# --- scenes -------------------------------------------------------------------------------

def game_background(s):
    """A stand-in for the 3D game view: sky, grass and the track."""
    s.raw('<defs><linearGradient id="bgsky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#6DC2FF"/>'
          '<stop offset="1" stop-color="#DDFBFF"/></linearGradient></defs>'
          '<rect width="%d" height="%d" fill="url(#bgsky)"/>'
          '<rect y="%d" width="%d" height="%d" fill="#8BD93A"/>'
          '<path d="M300 %d L420 %d L700 %d L20 %d Z" fill="#F4E9FF"/>'
          '<circle cx="%d" cy="%d" r="70" fill="#FF8A1C" stroke="#3A2A5C" stroke-width="6"/>'
          % (s.w, s.h, s.h * 0.35, s.w, s.h, s.h * 0.35, s.h * 0.35, s.h, s.h, s.w / 2, s.h * 0.78))


def dim(s, a=0.6):
    s.raw('<rect width="%d" height="%d" fill="#000000" fill-opacity="%g"/>' % (s.w, s.h, a))


def button(s, color, cx, cy, w, label, icon=None, size=38):
    s.sliced("UI:btn_" + color, cx, cy, w, 104)
    if icon:
        s.image(icon, cx - w / 2 + 58, cy - 6, 64, 64 * s._frame(icon)[1]["h"] / s._frame(icon)[1]["w"])
        s.text(label, cx + 26, cy + 7, size)
    else:
        s.text(label, cx, cy + 7, size)


def hud(s, level=12, coins="1,250", keys=2):
    s.image("UI:icon_settings", 60, 70, 80, 80)
    s.sliced("Pomelix/UI:progress_track", 360, 150, 380, 40)
    s.horizontal("Pomelix/UI:progress_fill", 175, 150, 370, 30, 0.62)
    s.image("Pomelix/UI:level_badge", 160, 150, 84, 84)
    s.text(str(level), 160, 164, 38)
    s.image("Pomelix/UI:level_badge", 560, 150, 84, 84, tint=None)
    s.text(str(level + 1), 560, 164, 38)
    s.sliced("Pomelix/UI:fps_bg", 610, 70, 190, 56)
    s.image("UI:icon_coin", 540, 68, 60, 60)
    s.text(coins, 630, 82, 32, anchor="middle")
    for i in range(3):
        s.image("Pomelix/UI:icon_key" if i < keys else "Pomelix/UI:icon_key_empty", 310 + i * 52, 74, 52, 52)


def result(s):
    game_background(s)
    dim(s, 0.65)
    s.image("UI:light_rays", 360, 470, 760, 760, tint="#FFE76A", alpha=0.7)
    s.image("UI:glow", 360, 470, 420, 420, tint="#FFF7C2", alpha=0.9)
    s.image("Pomelix/UI:diamond_2", 360, 470)
    s.sliced("Pomelix/UI:ribbon", 360, 250, 560, 124)
    s.text("恭喜过关", 360, 272, 52)
    s.text("+ 200", 360, 640, 64, color="#FFE76A")
    s.sliced("Pomelix/UI:slot_frame", 360, 760, 620, 110)
    labels = ["x5", "x6", "x8", "x10", "x8", "x6", "x5"]
    for i, t in enumerate(labels):
        s.text(t, 360 + (i - 3) * 82, 774, 36, color="#FFE76A" if t == "x10" else "#FFFFFF")
    s.image("Pomelix/UI:wheel_pointer", 360 + 82 * 0.6, 690, 48, 62)
    button(s, "green", 360, 900, 420, "领取 x8", icon="UI:icon_video")
    s.text("不用了", 360, 1010, 34, color="#FFFFFF")
    for i, (cx, cy, rot) in enumerate([(120, 380, 20), (600, 420, -35), (160, 600, 60), (580, 600, 10), (250, 330, -20)]):
        s.image("UI:confetti_%d" % (i % 3 + 1), cx, cy, rotate=rot)
    s.image("UI:star", 200, 560, 60, 60)
    s.image("UI:star", 530, 360, 48, 48)


def store(s):
    game_background(s)
    dim(s, 0.6)
    s.sliced("UI:panel", 360, 660, 660, 940)
    s.sliced("UI:panel_header", 360, 200, 420, 96)
    s.text("皮肤商店", 360, 216, 44)
    s.image("UI:btn_close", 652, 214, 80, 80)
    for r in range(3):
        for c in range(3):
            cx, cy = 160 + c * 200, 370 + r * 200
            s.image("Pomelix/UI:card_cell", cx, cy)
            s.raw('<circle cx="%d" cy="%d" r="50" fill="%s" stroke="#3A2A5C" stroke-width="5"/>'
                  % (cx, cy - 8, ["#FF8A1C", "#F23A52", "#6CCB1F", "#FFC925", "#9C52EC", "#38CDF5", "#FF5CAA", "#B0652C", "#2F8DF0"][r * 3 + c]))
            if r * 3 + c >= 6:
                s.image("Pomelix/UI:card_lock", cx, cy)
    s.image("Pomelix/UI:card_select", 360, 370)
    s.image("Pomelix/UI:new_badge", 240, 300, 40, 40)
    for i in range(3):
        s.image("UI:dot_on" if i == 0 else "UI:dot_off", 320 + i * 40, 990)
    button(s, "yellow", 230, 1070, 260, "500", icon="UI:icon_coin")
    button(s, "purple", 500, 1070, 260, "免费", icon="UI:icon_video")


def wheel(s):
    game_background(s)
    dim(s, 0.65)
    s.sliced("Pomelix/UI:ribbon", 360, 170, 520, 124)
    s.text("幸运转盘", 360, 192, 50)
    s.image("UI:light_rays", 360, 600, 900, 900, tint="#C38EFF", alpha=0.5, rotate=10)
    s.image("Pomelix/UI:wheel_base", 360, 600, rotate=0)
    rewards = ["UI:icon_coin", "Pomelix/UI:icon_key", "UI:icon_coin", "Pomelix/UI:icon_skin", "UI:icon_coin", "Pomelix/UI:icon_skip"]
    for k in range(6):
        ang = math.radians(60 * k)
        x, y = 360 - 185 * math.sin(ang), 600 - 185 * math.cos(ang)
        s.image(rewards[k], x, y - 10, 74, 74 * s._frame(rewards[k])[1]["h"] / s._frame(rewards[k])[1]["w"])
        s.text(["100", "x1", "200", "皮肤", "500", "跳关"][k], x, y + 52, 28)
    s.image("Pomelix/UI:wheel_frame", 360, 600)
    s.image("Pomelix/UI:wheel_center", 360, 600)
    s.text("GO", 360, 616, 46)
    s.image("Pomelix/UI:wheel_pointer", 360, 300)
    button(s, "green", 360, 1020, 400, "免费转", icon="UI:icon_video")
    s.image("UI:btn_close", 640, 170, 80, 80)


def daily(s):
    game_background(s)
    dim(s, 0.6)
    s.sliced("UI:panel", 360, 640, 660, 860)
    s.sliced("UI:panel_header", 360, 240, 420, 96)
    s.text("每日奖励", 360, 256, 44)
    s.image("UI:btn_close", 652, 254, 80, 80)
    amounts = ["50", "100", "250", "150", "200", "300"]
    for i in range(6):
        r, c = divmod(i, 3)
        cx, cy = 170 + c * 190, 410 + r * 210
        s.sliced("Pomelix/UI:day_cell_today" if i == 2 else "Pomelix/UI:day_cell", cx, cy, 160, 190)
        s.text("第%d天" % (i + 1), cx, cy - 68, 26)
        s.image("UI:icon_coin", cx, cy + 8, 76, 76)
        s.text(amounts[i], cx, cy + 72, 30)
        if i < 2:
            s.image("Pomelix/UI:day_claimed", cx, cy, 160, 190)
    s.sliced("Pomelix/UI:day_cell", 360, 840, 540, 190)
    s.text("第7天", 360, 772, 26)
    s.image("Pomelix/UI:chest_gold", 360, 850, 150, 134)
    button(s, "green", 360, 1010, 360, "领取")


def chests(s):
    game_background(s)
    dim(s, 0.7)
    s.sliced("UI:panel_dark", 360, 640, 660, 900)
    s.sliced("Pomelix/UI:ribbon", 360, 200, 540, 124)
    s.text("宝箱房间", 360, 222, 50)
    for r in range(3):
        for c in range(3):
            cx, cy = 170 + c * 190, 420 + r * 190
            i = r * 3 + c
            s.image("UI:round_rect", cx, cy, 170, 170, tint="#5F5AA0")
            if i == 4:
                s.image("UI:glow", cx, cy, 240, 240, tint="#FFE76A", alpha=0.8)
                s.image("Pomelix/UI:chest_open", cx, cy, 150, 150)
            elif i == 1:
                s.image("UI:icon_coin", cx, cy - 10, 80, 80)
                s.text("120", cx, cy + 60, 30)
            else:
                s.image("Pomelix/UI:gift_box", cx, cy)
    for i in range(3):
        s.image("Pomelix/UI:icon_key" if i < 1 else "Pomelix/UI:icon_key_empty", 310 + i * 52, 1010, 56, 56)
    button(s, "purple", 360, 1110, 400, "再来3把钥匙", icon="UI:icon_video", size=34)


def settings(s):
    game_background(s)
    dim(s, 0.6)
    s.sliced("UI:panel", 360, 640, 600, 640)
    s.sliced("UI:panel_header", 360, 340, 380, 96)
    s.text("设置", 360, 356, 44)
    s.image("UI:btn_close", 630, 350, 80, 80)
    rows = [("声音", "UI:icon_sound_on", "UI:toggle_on"), ("音乐", "UI:icon_music_off", "UI:toggle_off"),
            ("震动", "UI:icon_vibrate_on", "UI:toggle_on")]
    for i, (label, icon, toggle) in enumerate(rows):
        y = 470 + i * 120
        s.image(icon, 140, y, 80, 80)
        s.text(label, 210, y + 14, 38, color=INK, outline=None, anchor="start")
        s.image(toggle, 540, y)
    button(s, "blue", 360, 860, 380, "联系我们", icon="UI:icon_mail", size=34)


def revive(s):
    game_background(s)
    dim(s, 0.7)
    s.image("UI:glow", 360, 520, 500, 500, tint="#FFB449", alpha=0.6)
    s.image("Pomelix/UI:countdown_ring", 360, 520, tint="#1A173D", alpha=0.5)
    s.radial("Pomelix/UI:countdown_ring", 360, 520, 0.65)
    s.text("3", 360, 560, 120, color="#FFFFFF")
    s.text("继续游戏?", 360, 330, 52)
    button(s, "green", 360, 780, 420, "复活", icon="UI:icon_video")
    s.text("跳过", 360, 900, 34)


def guides(s):
    game_background(s)
    dim(s, 0.6)
    s.sliced("UI:panel", 360, 600, 620, 700)
    s.image("Pomelix/UI:guide_2", 360, 560)
    s.text("左右滑动躲开障碍", 360, 800, 36, color=INK, outline=None)
    for i in range(3):
        s.image("UI:dot_on" if i == 1 else "UI:dot_off", 320 + i * 40, 860)
    button(s, "yellow", 360, 1000, 320, "知道了")


def home(s):
    game_background(s)
    s.image("Pomelix/UI:logo", 360, 330)
    hud(s)
    s.image("Pomelix/UI:hand", 400, 1080)
    for i, (icon, y) in enumerate([("Pomelix/UI:icon_skin", 520), ("UI:icon_settings", 640), ("Pomelix/UI:icon_skip", 760)]):
        s.image("UI:circle", 70, y, 100, 100, tint="#2F8DF0")
        s.image(icon, 70, y, 76, 76)
    s.image("Pomelix/UI:new_badge", 104, 486, 36, 36)
    for i in range(5):
        s.image("UI:icon_%d" % [1, 7, 14, 15, 18][i], 650, 500 + i * 110, 96, 96)
    s.image("Pomelix/UI:gift_box", 80, 900, 110, 110)


SCENES = [("result", result), ("store", store), ("wheel", wheel), ("daily", daily), ("chests", chests),
          ("settings", settings), ("revive", revive), ("guides", guides), ("home", home)]


def sheet(atlases, name, path):
    """Every frame of one atlas at 1x on a mid-tone background, with its name."""
    atlas = atlases[name]
    frames = sorted(atlas.frames.items(), key=lambda kv: (-kv[1]["h"], kv[0]))
    x, y, row_h, width = 16, 16, 0, 1400
    places = []
    for fname, f in frames:
        if x + f["w"] + 16 > width:
            x, y, row_h = 16, y + row_h + 40, 0
        places.append((fname, f, x, y))
        x += f["w"] + 24
        row_h = max(row_h, f["h"])
    s = Screen(atlases, width, y + row_h + 48)
    s.raw('<rect width="%d" height="%d" fill="#7C93B8"/>' % (s.w, s.h))
    for fname, f, px, py in places:
        s.raw('<rect x="%d" y="%d" width="%d" height="%d" fill="none" stroke="#FFFFFF" stroke-opacity="0.25"/>'
              % (px, py, f["w"], f["h"]))
        s.image(name + ":" + fname, px + f["w"] / 2.0, py + f["h"] / 2.0)
        s.text(fname, px, py + f["h"] + 22, 16, anchor="start", outline=None, weight="normal")
    s.save(path)


def run(folder, config):
    os.makedirs(folder, exist_ok=True)
    atlases = {a["name"]: Atlas(a["out"]) for a in config["atlases"]}
    for name in atlases:
        path = os.path.join(folder, "sheet_%s.png" % name.replace("/", "_"))
        sheet(atlases, name, path)
        print("wrote %s" % path)
    for name, scene in SCENES:
        s = Screen(atlases)
        scene(s)
        path = os.path.join(folder, "mock_%s.png" % name)
        s.save(path)
        print("wrote %s" % path)
    return 0
