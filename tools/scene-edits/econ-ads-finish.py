#!/usr/bin/env python3
"""Scene edits of the econ-ads-finish branch, run from the worktree's top:

    python3 tools/scene-edits/econ-ads-finish.py

Finds objects by path and inserts or changes only what this branch needs,
leaving the rest of each file byte for byte as it was. Safe to run again: an
edit already made is skipped. After a rebase that conflicts in a scene file,
take main's file and run this again.
"""
import json
import os
import sys

SCENES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "scenes")


sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenelib import parse  # noqa: E402


def get(node, key):
    return node.get(key)


class SceneText:
    """One scene file's text with edits applied from the back, so spans stay valid."""

    def __init__(self, path):
        self.path = path
        with open(path, encoding="utf-8") as f:
            self.text = f.read()
        self.reparse()

    def reparse(self):
        self.root = parse(self.text)

    def value(self, node):
        return json.loads(self.text[node.start:node.end])

    def find(self, path):
        """The object node at a root path ("Canvas/PausePanel/Card")."""
        names = path.split("/")
        level = get(self.root, "objects").items
        node = None
        for name in names:
            node = next((o for o in level if get(o, "name") and get(o, "name").value == name), None)
            if node is None:
                return None
            kids = get(node, "children")
            level = kids.items if kids else []
        return node

    def indent_at(self, pos):
        line_start = self.text.rfind("\n", 0, pos) + 1
        i = line_start
        while self.text[i] == " ":
            i += 1
        return self.text[line_start:i]

    def replace(self, node, new_text):
        self.text = self.text[:node.start] + new_text + self.text[node.end:]
        self.reparse()

    def append_item(self, array_node, value, after_index=None):
        """Adds value to an array written one item a line (after item after_index, else last)."""
        items = array_node.items
        if not items:
            raise ValueError("append into an empty array is not needed here")
        ref = items[after_index if after_index is not None else -1]
        pad = self.indent_at(ref.start)
        body = fmt(value, len(pad) // 2)
        self.text = self.text[:ref.end] + ",\n" + pad + body + self.text[ref.end:]
        self.reparse()

    def set_field(self, obj_node, key, value):
        """Sets key of an object written one field a line, adding it at the end if missing."""
        cur = get(obj_node, key)
        if cur is not None:
            self.replace(cur, fmt(value, len(self.indent_at(cur.start)) // 2))
            return
        last = obj_node.items[-1][1]
        pad = self.indent_at(obj_node.items[-1][1].start) if "\n" in self.text[obj_node.start:obj_node.end] else None
        if pad is None:  # a one-line record: rewrite it on its line
            v = self.value(obj_node)
            v[key] = value
            self.replace(obj_node, json.dumps(v, ensure_ascii=False))
            return
        self.text = self.text[:last.end] + ",\n" + pad + json.dumps(key) + ": " + fmt(value, len(pad) // 2) + \
            self.text[last.end:]
        self.reparse()

    def save(self):
        json.loads(self.text)  # still JSON
        with open(self.path, "w", encoding="utf-8") as f:
            f.write(self.text)


def _flat(v):
    return not isinstance(v, (dict, list))


def _small(v):
    if _flat(v):
        return True
    if isinstance(v, list):
        return all(_flat(e) for e in v)
    return all(_flat(x) or (isinstance(x, list) and all(_flat(e) for e in x)) for x in v.values())


def fmt(v, depth):
    """The layout the scene files use: one object or field a line, short lists and small records on one."""
    pad = "  " * (depth + 1)
    one = json.dumps(v, ensure_ascii=False)
    if isinstance(v, list):
        if all(_flat(e) for e in v):
            return one
        if len(one) + len(pad) <= 118 and all(isinstance(e, dict) and _small(e) for e in v):
            return one
        return "[\n" + ",\n".join(pad + fmt(e, depth + 1) for e in v) + "\n" + "  " * depth + "]"
    if isinstance(v, dict):
        if not v:
            return "{}"
        if "children" not in v and _small(v) and len(one) + len(pad) <= 118:
            return one
        return "{\n" + ",\n".join(pad + json.dumps(k) + ": " + fmt(x, depth + 1) for k, x in v.items()) + \
            "\n" + "  " * depth + "}"
    return one


# --- pieces ------------------------------------------------------------------

def button(name, rect, color, face, caption, font, on_click, text_color=None, extra=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["rect"] = rect
    r = radius(rect)
    comps = [{"type": "Image", "color": color, "sprite": "round:%d" % r}, {"type": "Button", "on_click": on_click}]
    if extra:
        comps.extend(extra)
    o["components"] = comps
    o["children"] = [
        {"name": "Face",
         "rect": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, -10], "offset": [0, 5],
                  "raycast_target": False},
         "components": [{"type": "Image", "color": face, "sprite": "button:%d" % r}]},
        {"name": "Caption",
         "rect": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size": [-16, -10], "offset": [0, 5],
                  "raycast_target": False},
         "components": [{"type": "Text", "text": caption, "font_size": font,
                         "color": text_color or [0.95, 0.96, 1, 1]}]},
    ]
    return o


def radius(rect):
    """The skin's corner for a key of this size."""
    h = min(rect["size"])
    return 26 if h >= 120 else 20 if h >= 80 else 14 if h >= 50 else 10


def at(x, y, w, h, ox=0, oy=0):
    r = {"anchor_min": [x, y], "anchor_max": [x, y], "size": [w, h]}
    if ox or oy:
        r["offset"] = [ox, oy]
    return r


def obj_arg(target, method, path):
    return {"target": target, "method": method, "argument_kind": 5, "argument_object": path}


def child_names(scene, path):
    node = scene.find(path)
    kids = get(node, "children") if node else None
    return [get(k, "name").value for k in kids.items if get(k, "name")] if kids else []


# --- the level: store and coin panel from the pause and failure panels --------

def store_opener(from_panel):
    """A button's calls that open the level's store over from_panel and come back to it."""
    return [
        {"target": "Canvas/StorePanel", "method": "set_prev_panel", "argument_kind": 5, "argument_object": from_panel},
        {"target": "Canvas/StorePanel", "method": "set_active", "argument": True},
        {"target": from_panel, "method": "set_active", "argument": False},
    ]


def level_edits(menu, level):
    canvas = level.find("Canvas")
    kids = child_names(level, "Canvas")
    # The store and the coin panel are the menu's own, taken as they are now, so
    # the two scenes look alike; both go before the loading panel, which is drawn last.
    loading_index = next(i for i, k in enumerate(get(canvas, "children").items) if get(k, "prefab"))
    for name in ("StorePanel", "CoinPanel"):
        if name in kids:
            continue
        panel = menu.value(menu.find("Canvas/" + name))
        if name == "CoinPanel":
            # No reward notice in the level: the coin panel's OK alone.
            card = panel["children"][0]
            card["children"] = [c for c in card["children"] if c.get("name") != "FreeCoinsButton"]
            for c in card["children"]:
                if c.get("name") == "OkButton":
                    c["rect"] = at(0.5, 0.16, 300, 100)
        level.append_item(get(level.find("Canvas"), "children"), panel, after_index=loading_index - 1)
        loading_index += 1

    card = "Canvas/PausePanel/Card"
    if "StoreButton" not in child_names(level, card):
        # Just under the card: the card itself is full.
        b = button("StoreButton", at(0.5, 0, 360, 90, 0, -70), "#214E94FF", "#2F6FD1FF", "STORE", 38,
                   store_opener("Canvas/PausePanel") + [{"target": "Main Camera", "method": "Click"}])
        level.append_item(get(level.find(card), "children"), b)

    fail = "Canvas/LevelFailPanel/Card"
    if "StoreButton" not in child_names(level, fail):
        b = button("StoreButton", at(0.5, 0, 360, 90, 0, -70), "#214E94FF", "#2F6FD1FF", "STORE", 36,
                   [{"target": "Canvas/IngamePanel", "method": "buy_button_pressed"}] +
                   store_opener("Canvas/LevelFailPanel")[:2])
        level.append_item(get(level.find(fail), "children"), b)

    # What the double-coins video pays: five times the level's coins.
    title = level.find("Canvas/DoubledPanel/Card/Title")
    text = get(get(title, "components").items[0], "text")
    if text.value != "COINS x5!":
        level.replace(text, json.dumps("COINS x5!"))


def ads_object_edits():
    """The network banner is wanted: panels that ask for it get it when it has loaded."""
    path = os.path.join(SCENES, "prefabs", "ads_object.json")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    old, new = '{"type": "AdManager"}', '{"type": "AdManager", "IsAdmobAvailable": false}'
    if new not in text:
        assert old in text, "the ads object's AdManager line has changed: edit by hand"
        text = text.replace(old, new, 1)
        json.loads(text)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


# --- the menu: reward buttons, the weapon reward panel, the time offer --------

def caption(name, text, font, rect, color=None, localized=True):
    comps = [{"type": "Text", "text": text, "font_size": font, "color": color or [0.95, 0.96, 1, 1]}]
    if localized:
        comps.append({"type": "LocalizedText"})
    r = dict(rect)
    r["raycast_target"] = False
    return {"name": name, "rect": r, "components": comps}


FILL = {"anchor_min": [0, 0], "anchor_max": [1, 1]}


def video_button(name, rect, reward, on_click, label, font=30, count_label=False):
    """A reward button: a video icon strip and its caption (and the "k/N" count for weapon unlocks)."""
    kids = [
        {"name": "Face",
         "rect": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, -10], "offset": [0, 5], "raycast_target": False},
         "components": [{"type": "Image", "color": "#e0a92a", "sprite": "button:%d" % radius(rect)}]},
        caption("Caption", label, font, {**FILL, "size": [-16, -10], "offset": [0, 17 if count_label else 5]},
                color=[0.16, 0.1, 0, 1]),
    ]
    if count_label:
        kids.append(caption("Count", "0/3", 26, {**FILL, "size": [-16, -60], "offset": [0, -20]},
                            color=[0.16, 0.1, 0, 1], localized=False))
    return {"name": name, "rect": rect,
            "components": [{"type": "Image", "color": "#9a7414", "sprite": "round:%d" % radius(rect)},
                           {"type": "Button", "on_click": on_click}, reward],
            "children": kids}


def panel_card(name, size, title, message, ok_calls, components, active=False):
    return {
        "name": name, "active": active,
        "rect": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
        "components": [{"type": "Image", "color": [0.03, 0.04, 0.08, 0.7]}] + components,
        "children": [{
            "name": "Card", "rect": at(0.5, 0.5, *size),
            "components": [{"type": "Image", "color": "#2f3b63", "sprite": "panel:26"}],
            "children": [
                {"name": "Inner", "rect": {**FILL, "size": [-30, -30], "raycast_target": False},
                 "components": [{"type": "Image", "color": "#1e2742", "sprite": "round:20"}]},
                caption("Title", title, 46, at(0.5, 0.8, 640, 100), color=[1, 0.85, 0.2, 1]),
                caption("Message", message, 32, at(0.5, 0.52, 540, 90)),
                button_menu("OkButton", at(0.5, 0.17, 300, 100), "#1f6e33", "#2e9e48", "OK", 40, ok_calls),
            ]}],
    }


def button_menu(name, rect, color, face, text, font, on_click):
    b = button(name, rect, color, face, text, font, on_click)
    b["children"][1]["components"].append({"type": "LocalizedText"})
    return b


WEAPON_VIDEOS = 3  # videos that unlock a weapon
LOCKED_AT_START = (2, 3, 5, 6)


def menu_edits(menu):
    names = child_names(menu, "Canvas")

    # Free coins on the coin panel, beside its OK.
    coin = "Canvas/CoinPanel/Card"
    if "FreeCoinsButton" not in child_names(menu, coin):
        ok = menu.find(coin + "/OkButton")
        menu.set_field(ok, "rect", at(0.5, 0.16, 250, 100, -140, 0))
        reward = {"type": "reward_video_interface", "is_any_panel_to_enable": True, "how_much_coins_to_give": 50,
                  "panel_to_enable_for_reward": "Canvas/RewardPanel"}
        me = coin + "/FreeCoinsButton"
        b = video_button("FreeCoinsButton", at(0.5, 0.16, 250, 100, 140, 0), reward,
                         [{"target": me, "method": "double_coins_pressed"},
                          obj_arg("Canvas/RewardPanel", "set_prev_panel", "Canvas/CoinPanel")], "FREE COINS")
        menu.append_item(get(menu.find(coin), "children"), b)

    # The reward notice goes back to the panel its reward came from, and the
    # balances redraw (the main menu's own close would also raise its panel).
    ok = menu.find("Canvas/RewardPanel/Card/OkButton")
    button_comp = next(c for c in get(ok, "components").items if get(c, "type").value == "Button")
    calls = [{"target": "Canvas/RewardPanel", "method": "ok_pressed"},
             {"target": "Canvas/WeaponSelection", "method": "show_total_coins"}]
    if menu.value(get(button_comp, "on_click")) != calls:
        menu.replace(get(button_comp, "on_click"), fmt(calls, len(menu.indent_at(get(button_comp, "on_click").start)) // 2))

    # One more level for a video, on the level selection.
    levels = "Canvas/LevelSelection"
    if "UnlockLevelButton" not in child_names(menu, levels):
        reward = {"type": "reward_video_interface", "IsUnlockLevels": True,
                  "panel_to_enable_for_reward": "Canvas/RewardPanel", "LevelSelection": "Canvas/LevelSelection"}
        me = levels + "/UnlockLevelButton"
        b = video_button("UnlockLevelButton", at(0.5, 0.1, 300, 100, 0, 120), reward,
                         [{"target": me, "method": "double_coins_pressed"},
                          obj_arg("Canvas/RewardPanel", "set_prev_panel", "Canvas/LevelSelection")],
                         "UNLOCK NEXT LEVEL", font=26)
        menu.append_item(get(menu.find(levels), "children"), b)

    # The notice of a weapon won by videos; its OK brings the weapon screen
    # back, which opens on the equipped card: the new weapon.
    if "WeaponRewardPanel" not in names:
        after = names.index("RewardPanel")
        panel = panel_card("WeaponRewardPanel", (600, 440), "WEAPON UNLOCKED!", "IT IS EQUIPPED: TRY IT IN A LEVEL",
                           [{"target": "Canvas/WeaponRewardPanel", "method": "ok_pressed"}],
                           [{"type": "reward_coins", "character_Selection": "Canvas/WeaponSelection"},
                            {"type": "RewardWeaponImages"}])
        menu.append_item(get(menu.find("Canvas"), "children"), panel, after_index=after)

    # Each weapon locked at the start can also be won by videos, beside BUY.
    for n in LOCKED_AT_START:
        locked = f"Canvas/WeaponSelection/Cards/Card{n}/Locked"
        if "VideoButton" in child_names(menu, locked):
            continue
        menu.set_field(menu.find(locked + "/BuyButton"), "rect", at(0.5, 0.12, 250, 96, -135, 0))
        me = locked + "/VideoButton"
        reward = {"type": "reward_video_interface", "HowManyAds": WEAPON_VIDEOS, "NumberText": me + "/Count#Text",
                  "num": n, "panel_to_enable_for_reward": "Canvas/WeaponRewardPanel", "IsUnlockCarsOrWeapons": True,
                  "ScriptWeaponSelection": "Canvas/WeaponSelection#weapon_selection"}
        b = video_button("VideoButton", at(0.5, 0.12, 250, 96, 135, 0), reward,
                         [{"target": me, "method": "double_coins_pressed"}], "WATCH VIDEO", font=26, count_label=True)
        menu.append_item(get(menu.find(locked), "children"), b)

    # The weapon screen's one-time offer, shown by the visit that makes it.
    ws = "Canvas/WeaponSelection"
    if "TimeOffer" not in child_names(menu, ws):
        offer = {
            "name": "TimeOffer", "active": False, "rect": at(0.5, 0.5, 560, 300, 0, 150),
            "components": [{"type": "Image", "color": "#9a7414", "sprite": "round:24"}],
            "children": [
                {"name": "Inner", "rect": {**FILL, "size": [-12, -12], "raycast_target": False},
                 "components": [{"type": "Image", "color": "#2f3b63", "sprite": "round:20"}]},
                caption("Title", "LIMITED OFFER", 48, at(0.5, 0.8, 540, 70), color=[1, 0.85, 0.2, 1]),
                caption("Message", "WATCH VIDEOS TO UNLOCK A WEAPON FOR FREE", 28, at(0.5, 0.5, 520, 90)),
                button_menu("OkButton", at(0.5, 0.18, 240, 80), "#1f6e33", "#2e9e48", "OK", 36,
                            [{"target": ws + "/TimeOffer", "method": "set_active", "argument": False},
                             {"target": "Main Camera", "method": "Click"}]),
            ]}
        menu.append_item(get(menu.find(ws), "children"), offer)
    comp = next(c for c in get(menu.find(ws), "components").items if get(c, "type").value == "weapon_selection")
    if get(comp, "time_offer") is None:
        menu.set_field(comp, "time_offer", ws + "/TimeOffer")


def main():
    ads_object_edits()
    menu = SceneText(os.path.join(SCENES, "main_menu.json"))
    level = SceneText(os.path.join(SCENES, "1.json"))
    menu_edits(menu)
    level_edits(menu, level)
    level.save()
    menu.save()


if __name__ == "__main__":
    sys.exit(main())
