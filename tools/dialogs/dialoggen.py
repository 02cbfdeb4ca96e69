#!/usr/bin/env python3
"""Writes every dialog template, the templates they are made of and the title menu scene, the
terms their captions use, and the table of all of them:

    python3 tools/dialogs/dialoggen.py           # write every file
    python3 tools/dialogs/dialoggen.py --check   # write nothing; exit 1 when a file on disk differs

The layouts are in rewards.py and panels.py, the building blocks in ui.py. TABLE below is the one
list of what is generated; it is also written to tools/dialogs/dialogs.json, which the dialog
tests (tests/screens) and the screenshot tool (dialog_shots) read, so a new row is built,
checked and drawn without naming it anywhere else. Deterministic: the same sources give the
same bytes.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import panels  # noqa: E402
import rewards  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TABLE_FILE = "tools/dialogs/dialogs.json"
TERMS_FILE = "assets/Localization/Terms.json"


class Row:
    """One generated file. kind: "dialog" (opened on the dialog stack or as a tip, drawn by the
    screenshot tool), "part" (instantiated inside a dialog or by code) or "scene"."""

    def __init__(self, resource, component, kind, layout):
        self.resource = resource    # resource path, the file without ".json" under assets/
        self.component = component  # registered name of the component on the root
        self.kind = kind
        self.layout = layout        # () -> the template's JSON object

    def path(self):
        prefix = "Scenes/" if self.kind == "scene" else ""
        return "assets/" + prefix + self.resource + ".json"


P = "Pomelix/Prefabs/"

TABLE = [
    # The result screen and what follows it.
    Row(P + "ResultView", "PomelixResultComponent", "dialog", rewards.result_view),
    Row("Prefabs/SlotView", "LuckySpinComponent", "dialog", rewards.slot_view),
    Row(P + "NoticeView", "NoticeComponent", "dialog", rewards.notice_view),
    Row(P + "TipsView", "TipsComponent", "dialog", lambda: rewards.tips_view("TipsView", "#1A173DE0", rewards.NAVY)),
    Row(P + "TipsViewNoPlace", "TipsComponent", "dialog",
        lambda: rewards.tips_view("TipsViewNoPlace", "#F23A52E6", "#8A1232")),
    # The skin store.
    Row(P + "SkinView", "PomelixStoreComponent", "dialog", lambda: rewards.skin_view(rewards.skin_pages(ROOT))),
    Row(P + "SkinPageView", "PomelixSkinPageComponent", "part", rewards.skin_page_view),
    Row(P + "SkinItem", "PomelixSkinItemComponent", "part", rewards.skin_item),
    Row(P + "SkinUnlock", "PomelixGetSkinComponent", "dialog", rewards.skin_unlock),
    # The chest room and the reward dialogs.
    Row(P + "ChestRoom", "PomelixBoxComponent", "dialog", rewards.chest_room),
    Row(P + "GiftBox", "PomelixBoxItemComponent", "part", rewards.gift_box),
    Row(P + "GetItemView", "GetItemComponent", "dialog", rewards.get_item_view),
    Row(P + "BoxView", "GetItemComponent", "dialog", rewards.box_view),
    Row(P + "GetItem3DView", "GetItem3DComponent", "dialog", rewards.get_item_3d_view),
    Row(P + "MysteryView", "PomelixMysteryComponent", "dialog", rewards.mystery_view),
    Row(P + "DiamondView", "Image", "part", rewards.diamond_view),
    # The lucky wheel and the daily bonus.
    Row(P + "WheelView", "PomelixWheelComponent", "dialog", panels.wheel_view),
    Row(P + "DailyRewardView", "PomelixDailyBonusComponent", "dialog", panels.daily_view),
    Row(P + "DailyRewardCell", "PomelixDailyBonusItemComponent", "part", panels.daily_cell),
    # The level dialogs and the panels.
    Row(P + "ReviveView", "ReviveComponent", "dialog", panels.revive_view),
    Row(P + "PauseView", "PauseComponent", "dialog", panels.pause_view),
    Row(P + "FailView", "FailComponent", "dialog", panels.fail_view),
    Row(P + "HelpView", "HelpComponent", "dialog", panels.help_view),
    Row(P + "NewbieView", "NewbieComponent", "dialog", panels.newbie_view),
    Row("Prefabs/SettingView", "SettingComponent", "dialog", panels.setting_view),
    Row(P + "LackDiamondsView", "LackDiamondsComponent", "dialog", panels.lack_view),
    Row(P + "DebugView", "PomelixDebugComponent", "dialog", panels.debug_view),
    # The title menu.
    Row("Pomelix_MenuScene", "PomelixMenuComponent", "scene", panels.menu_scene),
]


def dump(data):
    return json.dumps(data, indent=1, ensure_ascii=False) + "\n"


def table_json():
    return dump([{"name": r.resource.split("/")[-1], "template": ("Scenes/" if r.kind == "scene" else "") + r.resource,
                  "component": r.component, "kind": r.kind} for r in TABLE])


def terms_json(original):
    """The term table with the layouts' terms merged in, keys sorted."""
    table = json.loads(original)
    for key, (english, chinese) in panels.TERMS.items():
        table["terms"][key] = {"English": english, "Chinese": chinese}
    table["terms"] = dict(sorted(table["terms"].items()))
    body = json.dumps(table, indent=1, ensure_ascii=False)
    return body + "\n" if original.endswith("\n") else body


def outputs():
    """Every file the generator owns: path relative to the root -> its text."""
    out = {r.path(): dump(r.layout()) for r in TABLE}
    out[TABLE_FILE] = table_json()
    with open(os.path.join(ROOT, TERMS_FILE), encoding="utf-8") as f:
        out[TERMS_FILE] = terms_json(f.read())
    return out


def main(argv):
    check = "--check" in argv
    stale = []
    files = outputs()
    for path, body in sorted(files.items()):
        full = os.path.join(ROOT, path)
        if check:
            try:
                with open(full, encoding="utf-8") as f:
                    same = f.read() == body
            except OSError:
                same = False
            if not same:
                stale.append(path)
            continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(body)
    if stale:
        print("out of date (run tools/dialogs/dialoggen.py):", *stale, sep="\n  ")
        return 1
    print(("checked " if check else "wrote ") + str(len(files)) + " files")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
