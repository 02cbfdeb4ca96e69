"""Layouts of the result screen and its slot view, the notice and the tips, the skin store, the
chest room and the reward dialogs (captions written out). tools/dialogs/dialoggen.py writes
them; its table says where each goes.

Laid out for the 720-unit-wide portrait canvas; (0, 0) is the screen centre. Object references
in a template are paths from its root; buttons call the dialog component's methods by name (see
docs/screens.md).
"""

import json
import os

from ui import (GOLD, GOLD_DEEP, INK, NAVY, WHITE, Row, button, call, close_button, diamond_counter, glow, image,
                label, node, pic, pulse_animator, rays, rect, ribbon, stretch, text, text_button)

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# [SECTION] result screen and slot view

def result_view():
    r = "PomelixResultComponent."
    success = node("SuccessView", [stretch()], [
        # The stars sit on the ribbon, clear of the diamond counter at the top right.
        node("Stars", [rect((420, 140), (0, 496))], [
            pic("Left", "UI:star", (84, 84), (-124, -16), rotation=(0, 0, 18)),
            pic("Middle", "UI:star", (116, 116), (0, 10)),
            pic("Right", "UI:star", (84, 84), (124, -16), rotation=(0, 0, -18))]),
        ribbon("win_title", (0, 400)),
        node("Reward", [rect((600, 420), (0, 170))], [
            rays("Rays", (640, 640), (0, 40)),
            glow("Glow", (420, 420), (0, 40)),
            pic("Heap", "Pomelix/UI:diamond_2", (220, 200), (0, 50)),
            label("Amount", "0", 88, (0, -112), (440, 110), color=GOLD, outline=GOLD_DEEP, outline_width=5)]),
        node("Skin", [rect((560, 210), (0, -128)), image("UI:panel", kind="Sliced")], [
            pic("Disc", "UI:circle", (172, 172), (-160, 0), "#E4D8F5"),
            pic("Shadow", "UI:circle", (146, 146), (-154, -8), "#00000038", preserveAspect=True),
            pic("Picture", "UI:circle", (146, 146), (-160, 0), preserveAspect=True),
            node("Mask", [rect((172, 172), (-160, 0)),
                          image("UI:circle", "#2B275AB8", "Filled", fillMethod="Vertical", fillOrigin=1, fillAmount=1)]),
            label("Caption", "", 32, (70, 46), (320, 50), color=INK, key="skin_progress_title"),
            node("Percent", [rect((320, 86), (70, -24)), text("0%", 64, "#9C52EC", outline=WHITE, outline_width=3),
                             {"type": "NumberAnimation", "time": 0.8}])]),
        button("BtnMulti", "green", (490, 126), (0, -352), "", "", r + "WatchAdsClaimClicked",
               video=True, pulse=True),
        button("BtnClaim", "blue", (290, 94), (0, -480), "", "", r + "ClaimClicked", caption_size=36),
    ])
    fail = node("FailView", [stretch()], [
        ribbon("fail_title", (0, 440)),
        node("Card", [rect((560, 300), (0, 196)), image("UI:panel", kind="Sliced")], [
            pic("HalfLeft", "UI:circle", (124, 124), (-22, 66), "#FF7A86", rotation=(0, 0, 14),
                imageType="Filled", fillMethod="Horizontal", fillOrigin=0, fillAmount=0.5),
            pic("HalfRight", "UI:circle", (124, 124), (22, 54), "#F23A52", rotation=(0, 0, -14),
                imageType="Filled", fillMethod="Horizontal", fillOrigin=1, fillAmount=0.5),
            pic("Leaf", "UI:circle", (34, 20), (-30, 126), "#6CCB1F", rotation=(0, 0, 30)),
            label("Info", "", 42, (0, -34), (520, 60), color=INK, key="fail_info"),
            label("Hint", "", 28, (0, -92), (520, 50), color="#768198", key="fail_hint")]),
        button("BtnRevive", "green", (490, 126), (0, -50), "revive_free", "", r + "ReviveClicked", video=True, pulse=True),
        button("BtnSkip", "purple", (490, 126), (0, -204), "skip_level", "", r + "OnSkipClicked", video=True),
        button("BtnRestart", "blue", (320, 94), (0, -360), "restart_title", "", r + "RestartClicked",
               icon="UI:icon_restart", caption_size=36),
    ])
    return node("ResultView", [stretch(), {
        "type": "PomelixResultComponent",
        "rewardText": "SuccessView/Reward/Amount", "endEffect": "Diamonds/Icon",
        "watchAdsClaimText": "SuccessView/BtnMulti/Label", "successView": "SuccessView", "failView": "FailView",
        "lblNext": "SuccessView/BtnClaim/Label", "lblProgress": "SuccessView/Skin/Percent",
        "skinMask": "SuccessView/Skin/Mask", "skin1": "SuccessView/Skin/Picture", "skin2": "SuccessView/Skin/Shadow",
        "ndSkin": "SuccessView/Skin"}],
        [success, fail, diamond_counter("Diamonds")])


def slot_view():
    return node("SlotView", [stretch(), {"type": "LuckySpinComponent", "lblMulti": "Panel/Frame/Multi"}], [
        rays("Rays", (760, 760), (0, 20)),
        node("Panel", [rect((580, 420), (0, 0)), image("UI:panel", kind="Sliced")], [
            ribbon("lucky_multiplier", (0, 206), 520),
            node("Frame", [rect((430, 210), (0, 0)), image("Pomelix/UI:slot_frame", kind="Sliced")], [
                label("Multi", "X5", 124, (0, 4), (380, 170), color=GOLD, outline=GOLD_DEEP, outline_width=6)]),
            label("Hint", "", 32, (0, -150), (460, 50), color=INK, key="multiplying_tips")]),
    ])


# [SECTION] notice and tips

def notice_view():
    # The buttons' captions are the code's (each call names them).
    n = "NoticeComponent."
    return node("NoticeView", [stretch(), {
        "type": "NoticeComponent", "ndYesNoParent": "Panel/YesNo", "ndYesParent": "Panel/Yes",
        "lbYes": "Panel/YesNo/BtnYes/Label", "lbNo": "Panel/YesNo/BtnNo/Label", "lbOk": "Panel/Yes/BtnOk/Label",
        "lbTitle": "Panel/Header/Title", "lbInfo": "Panel/Info", "ndClose": "Panel/BtnClose"}], [
        node("Panel", [rect((620, 500), (0, 0)), image("UI:panel", kind="Sliced")], [
            node("Header", [rect((380, 92), (0, 246)), image("UI:panel_header", kind="Sliced")], [
                label("Title", "", 42, (0, 4), (320, 70), outline=NAVY, outline_width=3, key="notice_title")]),
            label("Info", "", 36, (0, 50), (530, 230), color=INK),
            node("Yes", [rect((580, 130), (0, -160))], [
                button("BtnOk", "green", (320, 106), (0, 0), "", "", n + "OkClicked")]),
            node("YesNo", [rect((580, 130), (0, -160))], [
                button("BtnNo", "grey", (240, 106), (-136, 0), "", "", n + "CancelClicked"),
                button("BtnYes", "green", (240, 106), (136, 0), "", "", n + "ConfirmClicked")], active=False),
            close_button("BtnClose", (282, 222), "", n + "CloseClicked")]),
    ])


def tips_view(name, background, outline):
    # Pops in, stays, fades and floats up; the end of the clip removes the tip.
    show = {"type": "Animator", "defaultClip": "Show", "clips": [{"name": "Show", "duration": 2.0, "tracks": [
        {"target": "", "property": "localScale", "ease": "OutBack", "keys": [[0, 0.6], [0.25, 1.0]]},
        {"target": "", "property": "alpha", "keys": [[0, 0], [0.15, 1], [1.6, 1], [2.0, 0]]},
        {"target": "Body", "property": "anchoredPosition", "keys": [[0, [0, 0]], [1.6, [0, 0]], [2.0, [0, 40]]]}],
        "events": [{"time": 2.0, "target": "", "method": "TipsComponent.OnAnimEnd"}]}]}
    return node(name, [rect((580, 120)), {"type": "TipsComponent", "lbTips": "Body/Label"},
                       {"type": "CanvasGroup", "alpha": 1, "interactable": False, "blocksRaycasts": False}, show], [
        node("Body", [rect((580, 120))], [
            node("Back", [stretch(), image("UI:round_rect", background, "Sliced")]),
            label("Label", "", 34, (0, 0), (540, 100), outline=outline, outline_width=2)])])


# [SECTION] skin store, its page and cell, the skin-unlock dialog

def skin_view(pages):
    s = "PomelixStoreComponent."
    dots = []
    for i in range(pages):
        x = (i - (pages - 1) / 2) * 48
        dots.append(node("Dot%d" % i, [rect((28, 28), (x, 0)), image("UI:dot_off")],
                         [pic("On", "UI:dot_on", (28, 28))]))
    random_group = node("RandomUnlock", [rect((300, 132), (-162, 0))], [
        node("BtnRandom", [rect((300, 132)), image("UI:btn_green", kind="Sliced", raycast=True),
                           {"type": "Button", "transition": "ColorTintAndScale", "pressedScale": 0.94,
                            "onClick": call("", s + "DiamondGetSkinClicked")}], [
            node("Normal", [rect((280, 120))], [
                label("Caption", "", 38, (0, 24), (260, 56), outline="#256A0C", outline_width=3, key="random_unlock_title"),
                pic("Coin", "UI:icon_coin", (46, 46), (-48, -24)),
                label("Price", "500", 34, (22, -24), (140, 50), outline="#256A0C", outline_width=3)]),
            node("AllUnlocked", [rect((280, 120))], [
                label("Caption", "", 36, (0, 6), (260, 60), outline="#256A0C", outline_width=3, key="all_unlocked_title")],
                active=False)])])
    free_group = node("FreeDiamonds", [rect((300, 132), (162, 0))], [
        node("BtnVideo", [rect((300, 132)), image("UI:btn_yellow", kind="Sliced", raycast=True),
                          {"type": "Button", "transition": "ColorTintAndScale", "pressedScale": 0.94,
                           "onClick": call("", s + "WatchAdsGetDiamondsClicked")}], [
            pic("Video", "UI:icon_video", (64, 54), (-98, 8)),
            label("Caption", "", 34, (30, 24), (190, 56), outline=GOLD_DEEP, outline_width=3, key="free_diamonds_title"),
            pic("Coin", "UI:icon_coin", (46, 46), (-10, -24)),
            label("Amount", "500", 34, (56, -24), (110, 50), outline=GOLD_DEEP, outline_width=3)])])
    return node("SkinView", [stretch(), {
        "type": "PomelixStoreComponent",
        "spCurrentSkin": "Panel/Preview/Picture", "lbGetSkinDiamonds": "Panel/Bottom/RandomUnlock/BtnRandom/Normal/Price",
        "lbFreeDiamonds": "Panel/Bottom/FreeDiamonds/BtnVideo/Amount",
        "btnRandomUnlock": "Panel/Bottom/RandomUnlock/BtnRandom", "btnWatchAds": "Panel/Bottom/FreeDiamonds/BtnVideo",
        "ndRandomUnlock": "Panel/Bottom/RandomUnlock", "ndFreeDiamonds": "Panel/Bottom/FreeDiamonds",
        "ndRandomUnlockNormal": "Panel/Bottom/RandomUnlock/BtnRandom/Normal",
        "ndRandomUnlockAllUnlocked": "Panel/Bottom/RandomUnlock/BtnRandom/AllUnlocked",
        "indicators": ["Panel/Dots/Dot%d/On" % i for i in range(pages)],
        "skinPageContent": "Panel/Pages/Content", "pageView": "Panel/Pages", "btnBack": "Panel/BtnClose"}], [
        # The panel keeps above the banner strip (the bottom 100 units) and below the screen's top.
        node("Panel", [rect((688, 1110), (0, 20)), image("UI:panel", kind="Sliced")], [
            ribbon("skin_store_title", (0, 546)),
            node("Preview", [rect((240, 200), (0, 400))], [
                glow("Glow", (280, 280), (0, 0), "#FFE76AB0"),
                pic("Stage", "UI:circle", (170, 40), (0, -72), "#C99A6266"),
                pic("Picture", "UI:circle", (150, 150), (0, 4), preserveAspect=True)]),
            node("Pages", [rect((680, 640), (0, 6)), image(None, "#FFFFFF00", raycast=True),
                           {"type": "PagedScrollView", "content": "Panel/Pages/Content", "pageWidth": 700,
                            "layoutPages": False, "clipContent": True}], [
                node("Content", [rect((700, 620))])]),
            node("Dots", [rect((240, 40), (0, -320))], dots),
            node("Bottom", [rect((660, 150), (0, -470))], [random_group, free_group]),
            diamond_counter("Panel/Diamonds", (146, -122), (0, 1)),
            close_button("BtnClose", (304, 528), "", s + "CloseClicked")]),
    ])


def skin_page_view():
    return node("SkinPageView", [rect((700, 620)), {
        "type": "PomelixSkinPageComponent", "skinItemPrefab": "Pomelix/Prefabs/SkinItem", "skinContainer": "Cells"}], [
        node("Cells", [rect((600, 600))])])


def skin_item():
    return node("SkinItem", [rect((184, 184)), image("Pomelix/UI:card_cell", raycast=True),
                             {"type": "Button", "transition": "Scale", "pressedScale": 0.94,
                              "onClick": call("", "PomelixSkinItemComponent.SkinClicked")},
                             {"type": "PomelixSkinItemComponent", "spSelect": "Select", "spSkin": "Skin", "spLock": "Lock"}], [
        pic("Skin", "UI:circle", (132, 132), (0, 4), preserveAspect=True),
        pic("Lock", "Pomelix/UI:card_lock", (184, 184)),
        pic("Select", "Pomelix/UI:card_select", (204, 204))])


def skin_unlock():
    g = "PomelixGetSkinComponent."
    return node("SkinUnlock", [stretch(), {"type": "PomelixGetSkinComponent", "skin": "Show/Picture"}], [
        ribbon("new_skin_title", (0, 420)),
        node("Show", [rect((520, 520), (0, 130))], [
            rays("Rays", (720, 720), (0, 0)),
            glow("Glow", (460, 460), (0, 0)),
            pic("Card", "Pomelix/UI:card_cell", (330, 330), (0, 0)),
            pic("Picture", "UI:circle", (240, 240), (0, 8), preserveAspect=True),
            pic("New", "Pomelix/UI:new_badge", (64, 64), (138, 138)),
            pic("StarLeft", "UI:star", (70, 70), (-176, 150), rotation=(0, 0, 16)),
            pic("StarRight", "UI:star", (54, 54), (184, -120), rotation=(0, 0, -12))]),
        label("Caption", "", 36, (0, -176), (620, 60), outline=NAVY, outline_width=3, key="skin_unlock_tips"),
        button("BtnWatch", "green", (490, 126), (0, -310), "get_free_title", "", g + "WatchAdsClicked", video=True, pulse=True),
        text_button("BtnClose", "give_up_title", (0, -450), "", g + "CloseClicked"),
    ])


# [SECTION] chest room and its chest

def chest_room():
    b = "PomelixBoxComponent."
    slots = [node("Slot%d" % i, [rect((76, 76), ((i - 1) * 96, 0)), image("Pomelix/UI:icon_key_empty")],
                  [pic("Key", "Pomelix/UI:icon_key", (76, 76))]) for i in range(3)]
    return node("ChestRoom", [stretch(), {
        "type": "PomelixBoxComponent", "ndContainer": "Panel/Chests", "ndWatchAds": "Panel/WatchAds",
        "ndKey": "Panel/Keys", "spTopReward": "Panel/Top/Reward", "ndAllCompleted": "Panel/AllCompleted",
        "ndKeyNodes": ["Panel/Keys/Slot%d/Key" % i for i in range(3)]}], [
        # The panel keeps above the banner strip (the bottom 100 units) and below the screen's top.
        node("Panel", [rect((688, 1110), (0, 20)), image("UI:panel_dark", kind="Sliced")], [
            ribbon("chest_room_title", (0, 546)),
            node("Top", [rect((600, 230), (0, 384))], [
                rays("Rays", (400, 400), (0, 0)),
                glow("Glow", (300, 300), (0, 0), "#FFE76AA0"),
                pic("Reward", "UI:icon_coin", (96, 96), (0, 0)),
                node("Tag", [rect((170, 56), (-214, 40)), image("UI:round_rect", "#F23A52", "Sliced")], [
                    label("Caption", "", 30, (0, 2), (160, 44), outline="#8A1232", outline_width=2, key="top_reward_title")],
                    rotation=(0, 0, 8))]),
            node("Chests", [rect((640, 640), (0, -36))]),
            node("Keys", [rect((420, 140), (0, -440))], slots + [
                label("Hint", "", 28, (0, -60), (420, 40), color="#C4C0F0", key="chest_keys_tips")]),
            node("WatchAds", [rect((600, 140), (0, -440))], [
                button("BtnWatch", "green", (460, 120), (0, 0), "more_keys_title", "", b + "WatchAdsClicked",
                       video=True, pulse=True)], active=False),
            node("AllCompleted", [rect((600, 140), (0, -440))], [
                button("BtnDone", "blue", (400, 110), (0, 0), "all_opened_title", "", b + "AllCompletedClicked")],
                active=False),
            diamond_counter("Panel/Diamonds", (-146, -122)),
            close_button("BtnClose", (304, 528), "", b + "CloseClicked")]),
    ])


def gift_box():
    opening = {"type": "Animator", "enabled": False, "defaultClip": "Open", "clips": [{"name": "Open", "duration": 0.6, "tracks": [
        {"target": "Box", "property": "localScale", "ease": "OutQuad", "keys": [[0, 1], [0.12, 1.18], [0.26, 0.2]]},
        {"target": "Box", "property": "active", "keys": [[0.26, False]]},
        {"target": "Item", "property": "localScale", "ease": "OutBack", "keys": [[0, 0.2], [0.22, 0.2], [0.5, 1.0]]}]}]}
    return node("GiftBox", [rect((196, 196)), image(None, "#FFFFFF00", raycast=True),
                            {"type": "Button", "transition": "Scale", "pressedScale": 0.92,
                             "onClick": call("", "PomelixBoxItemComponent.BoxClicked")},
                            {"type": "PomelixBoxItemComponent", "ndItem": "Item", "ndBox": "Box",
                             "sprItem": "Item/Icon", "lbCount": "Item/Count"}, opening], [
        pic("Shadow", "UI:circle", (150, 40), (0, -74), "#00000040"),
        pic("Box", "Pomelix/UI:gift_box", (164, 164), (0, 6)),
        node("Item", [rect((196, 196))], [
            pic("Back", "UI:round_rect", (182, 182), (0, 0), "#FFFFFF26", imageType="Sliced"),
            glow("Glow", (230, 230), (0, 16), "#FFF7C2B0"),
            pic("Icon", "UI:icon_coin", (96, 96), (0, 18)),
            label("Count", "X0", 36, (0, -62), (180, 50), outline=NAVY, outline_width=3)], active=False)])


# [SECTION] reward dialogs

def get_item_view():
    return node("GetItemView", [stretch(), {"type": "GetItemComponent", "itemCount": "Count", "itemImage": "Show/Icon"}], [
        ribbon("you_got_title", (0, 390)),
        node("Show", [rect((520, 520), (0, 120))], [
            rays("Rays", (700, 700), (0, 0)),
            glow("Glow", (440, 440), (0, 0)),
            pic("Icon", "Pomelix/UI:diamond_2", (220, 200), (0, 0))]),
        label("Count", "+0", 76, (0, -170), (620, 110), color=GOLD, outline=GOLD_DEEP, outline_width=5),
        button("BtnOk", "green", (380, 116), (0, -320), "claim_title", "", "GetItemComponent.OkClicked", pulse=True),
    ])


def box_view():
    g = "GetItemComponent."
    return node("BoxView", [stretch(), {"type": "GetItemComponent", "itemCount": "Desc", "itemImage": "Show/Icon",
                                        "buttonText": "BtnWatch/Label"}], [
        ribbon("surprise_gift_title", (0, 400)),
        node("Show", [rect((520, 520), (0, 130))], [
            rays("Rays", (700, 700), (0, 0)),
            glow("Glow", (440, 440), (0, 0)),
            pic("Icon", "Pomelix/UI:gift_box", (150, 150), (0, 0))]),
        label("Desc", "", 38, (0, -160), (600, 120), outline=NAVY, outline_width=3),
        button("BtnWatch", "green", (490, 126), (0, -310), "", "", g + "OnWatchAdsClicked", video=True, pulse=True),
        text_button("BtnClose", "no_thanks", (0, -450), "", g + "CloseClicked"),
    ])


def get_item_3d_view():
    # The renderer draws the UI over the 3D scene, so the model under Show/Model is kept for its
    # material and a picture stands in for it on screen.
    model = node("Model", [{"type": "MeshFilter", "mesh": "Pomelix/3DModels/Meshes/skin_1"},
                           {"type": "MeshRenderer", "materials": ["Pomelix/3DModels/SkinMaterial1"]}], active=False)
    return node("GetItem3DView", [stretch(), {"type": "GetItem3DComponent", "itemCount": "Count", "itemImage": "Show/Model"}], [
        ribbon("you_got_title", (0, 390)),
        node("Show", [rect((520, 520), (0, 120))], [
            rays("Rays", (700, 700), (0, 0)),
            glow("Glow", (440, 440), (0, 0)),
            pic("Picture", "Pomelix/UI:icon_skin", (200, 200), (0, 0)),
            model]),
        label("Count", "+1", 76, (0, -170), (620, 110), color=GOLD, outline=GOLD_DEEP, outline_width=5),
        button("BtnOk", "green", (380, 116), (0, -320), "ok_title", "", "GetItem3DComponent.OkClicked"),
    ])


def mystery_view():
    m = "PomelixMysteryComponent."
    return node("MysteryView", [stretch(), {
        "type": "PomelixMysteryComponent", "progressImage": "Bar/Fill", "ndContinue": "BtnContinue",
        "ndClaim": "BtnClaim", "lblProgress": "Bar/Percent"}], [
        ribbon("mystery_reward", (0, 420)),
        node("Show", [rect((520, 480), (0, 150))], [
            rays("Rays", (680, 680), (0, 0)),
            glow("Glow", (420, 420), (0, 0)),
            node("Gift", [rect((260, 260), (0, 0)), image("Pomelix/UI:gift_box"), pulse_animator(1.05, 1.4)]),
            label("Question", "?", 90, (84, 80), (100, 110), color=GOLD, outline=GOLD_DEEP, outline_width=5)]),
        node("Bar", [rect((460, 48), (0, -120)), image("UI:bar_bg", kind="Sliced")], [
            node("Fill", [rect((448, 36)), image("UI:bar_fill", kind="Filled", fillMethod="Horizontal", fillAmount=0)]),
            label("Percent", "0%", 30, (0, 2), (200, 44), outline=NAVY, outline_width=2)]),
        button("BtnClaim", "green", (490, 126), (0, -270), "claim_reward_title", "", m + "ClaimClicked", video=True, pulse=True),
        text_button("BtnContinue", "continue_title", (0, -410), "", m + "ContinueClicked"),
        close_button("BtnClose", (290, 520), "", m + "CloseClicked"),
    ])


def diamond_view():
    return node("DiamondView", [rect((64, 64)), image("UI:icon_coin")], [
        pic("Spark", "UI:glow", (96, 96), (0, 0), "#FFFFFF80")])


# [SECTION] sizes from the tables

def skin_pages(root):
    """Pages of nine cells the skin store needs for the shipped skin table under root."""
    with open(root + "/assets/Pomelix/Config/SkinConfigs.json", encoding="utf-8") as f:
        count = len(json.load(f))
    return max(1, -(-count // 9))


# [SECTION] what this module writes

P = "Pomelix/Prefabs/"

ROWS = [
    # The result screen and what follows it.
    Row(P + "ResultView", "PomelixResultComponent", "dialog", result_view),
    Row("Prefabs/SlotView", "LuckySpinComponent", "dialog", slot_view),
    Row(P + "NoticeView", "NoticeComponent", "dialog", notice_view),
    Row(P + "TipsView", "TipsComponent", "dialog", lambda: tips_view("TipsView", "#1A173DE0", NAVY)),
    Row(P + "TipsViewNoPlace", "TipsComponent", "dialog", lambda: tips_view("TipsViewNoPlace", "#F23A52E6", "#8A1232")),
    # The skin store.
    Row(P + "SkinView", "PomelixStoreComponent", "dialog", lambda: skin_view(skin_pages(ROOT))),
    Row(P + "SkinPageView", "PomelixSkinPageComponent", "part", skin_page_view),
    Row(P + "SkinItem", "PomelixSkinItemComponent", "part", skin_item),
    Row(P + "SkinUnlock", "PomelixGetSkinComponent", "dialog", skin_unlock),
    # The chest room and the reward dialogs.
    Row(P + "ChestRoom", "PomelixBoxComponent", "dialog", chest_room),
    Row(P + "GiftBox", "PomelixBoxItemComponent", "part", gift_box),
    Row(P + "GetItemView", "GetItemComponent", "dialog", get_item_view),
    Row(P + "BoxView", "GetItemComponent", "dialog", box_view),
    Row(P + "GetItem3DView", "GetItem3DComponent", "dialog", get_item_3d_view),
    Row(P + "MysteryView", "PomelixMysteryComponent", "dialog", mystery_view),
    Row(P + "DiamondView", "Image", "part", diamond_view),
]
