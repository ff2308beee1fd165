#!/usr/bin/env python3
"""The interface skin of the scene files: rounded, nine-sliced panels and
buttons, the drawn icons, one palette across boot, menu and level, the
level's heads-up line and the failure panel's reason.

Run from the top of the work tree: python3 tools/scene-edits/skin-audio.py
It may be run again (on files that already have the skin, or on fresh ones
after a rebase): every edit finds its objects by name and structure and
only changes what differs, splicing into the text in place so the files
keep their layout.
"""
import json
import os
import re
import sys

# ------------------------------------------------------------ text splicing

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenelib import Node, _parse  # noqa: E402,F401


def one_line(v):
    if isinstance(v, dict):
        return '{' + ', '.join(json.dumps(k) + ': ' + one_line(x) for k, x in v.items()) + '}'
    if isinstance(v, list):
        return '[' + ', '.join(one_line(x) for x in v) + ']'
    return json.dumps(v, ensure_ascii=False)


def block(v, indent):
    """An object or list written out with two-space steps, short records on one line."""
    if isinstance(v, dict) and v and (len(one_line(v)) + indent > 110 or any(isinstance(x, dict) for x in v.values())
                                       or any(isinstance(x, list) and x and isinstance(x[0], dict) for x in v.values())):
        pad = ' ' * (indent + 2)
        return '{\n' + ',\n'.join(pad + json.dumps(k) + ': ' + block(x, indent + 2) for k, x in v.items()) + \
            '\n' + ' ' * indent + '}'
    if isinstance(v, list) and v and isinstance(v[0], dict) and len(one_line(v)) + indent > 110:
        pad = ' ' * (indent + 2)
        return '[\n' + ',\n'.join(pad + block(x, indent + 2) for x in v) + '\n' + ' ' * indent + ']'
    return one_line(v)


class SceneText:
    def __init__(self, path):
        self.path = path
        with open(path, encoding='utf-8') as f:
            self.text = f.read()
        self.root = _parse(self.text, 0)[0]
        self.edits = []  # (start, end, replacement, order)
        self.pending = {}  # (object start, key) -> (object, key, value)

    def _column(self, pos):
        return pos - (self.text.rfind('\n', 0, pos) + 1)

    def _insert_item(self, container, piece_for_indent):
        """Where and how a new last item goes into an object or array node."""
        inner = self.text[container.start:container.end]
        last_end = container.items[-1][1].end if container.kind == 'object' and container.items else \
            (container.items[-1].end if container.items else None)
        if '\n' not in inner:
            if last_end is None:
                return container.start + 1, piece_for_indent(None)
            return last_end, ', ' + piece_for_indent(None)
        first = container.items[0][1] if container.kind == 'object' else container.items[0]
        if container.kind == 'object':
            key_start = self.text.rfind('"' + container.items[0][0] + '"', container.start, first.start)
            col = self._column(key_start)
        else:
            col = self._column(first.start)
        return last_end, ',\n' + ' ' * col + piece_for_indent(col)

    def set(self, obj, key, value):
        """Sets key of a JSON object node to value (a later set of the same key wins)."""
        self.pending[(obj.start, key)] = (obj, key, value)

    def _set_edit(self, obj, key, value):
        old = obj.get(key)
        if old is not None:
            if old.py() != value:
                self.edits.append((old.start, old.end, block(value, self._indent_of(old)), len(self.edits)))
            return
        piece = lambda col: json.dumps(key) + ': ' + (one_line(value) if col is None else block(value, col))
        pos, text = self._insert_item(obj, piece)
        self.edits.append((pos, pos, text, len(self.edits)))

    def _indent_of(self, node):
        line_start = self.text.rfind('\n', 0, node.start) + 1
        return len(self.text[line_start:node.start]) - len(self.text[line_start:node.start].lstrip())

    def append(self, arr, value):
        if arr.kind != 'array':
            raise ValueError('not a list')
        if not arr.items:
            col = self._indent_of(arr)
            text = '[\n' + ' ' * (col + 2) + block(value, col + 2) + '\n' + ' ' * col + ']'
            self.edits.append((arr.start, arr.end, text, len(self.edits)))
            return
        pos, text = self._insert_item(arr, lambda col: one_line(value) if col is None else block(value, col))
        self.edits.append((pos, pos, text, len(self.edits)))

    def save(self):
        for obj, key, value in self.pending.values():
            self._set_edit(obj, key, value)
        self.pending = {}
        if not self.edits:
            return False
        out, last = [], len(self.text)
        # Later spans first; inserts at one place keep their order.
        for start, end, rep, order in sorted(self.edits, key=lambda e: (e[0], e[3]), reverse=True):
            assert end <= last, 'overlapping edits'
            out.append(self.text[end:last])
            out.append(rep)
            last = start
        out.append(self.text[:last])
        text = ''.join(reversed(out))
        json.loads(text)  # still a document
        with open(self.path, 'w', encoding='utf-8') as f:
            f.write(text)
        return True


# ------------------------------------------------------------- tree walking

def objects(scene):
    """Every object node with its path, templates included."""
    out = []

    def walk(o, path):
        name = o.get('name')
        if name is None:  # a prefab entry without its own name
            return
        p = path + '/' + name.value if path else name.value
        out.append((p, o))
        ch = o.get('children')
        if ch is not None:
            for c in ch.items:
                walk(c, p)

    for key in ('objects', 'templates'):
        arr = scene.root.get(key)
        if arr is not None:
            for o in arr.items:
                walk(o, '')
    obj = scene.root.get('object')
    if obj is not None:
        walk(obj, '')
    if scene.root.get('name') is not None and scene.root.get('objects') is None:
        walk(scene.root, '')
    return out


def component(o, type_name):
    comps = o.get('components')
    if comps is None:
        return None
    for c in comps.items:
        t = c.get('type')
        if t is not None and t.value == type_name:
            return c
    return None


def child(o, name):
    ch = o.get('children')
    if ch is None:
        return None
    for c in ch.items:
        n = c.get('name')
        if n is not None and n.value == name:
            return c
    return None


def children(o):
    ch = o.get('children')
    return [] if ch is None else [c for c in ch.items if c.get('name') is not None]


def size_of(o):
    rect = o.get('rect')
    if rect is None:
        return None
    size = rect.get('size')
    amin, amax = rect.get('anchor_min'), rect.get('anchor_max')
    if size is None:
        return None
    s = size.py()
    if amin is not None and amax is not None and amin.py() != amax.py():
        return None  # stretched: the size is a margin, not a size
    return s


def colour(value):
    """[r, g, b, a] of a colour field (hex or list)."""
    if isinstance(value, str) and value.startswith('#'):
        h = value[1:]
        vals = [int(h[i:i + 2], 16) / 255 for i in range(0, len(h), 2)]
        return vals + [1.0] * (4 - len(vals))
    if isinstance(value, list):
        return list(value) + [1.0] * (4 - len(value))
    return [1, 1, 1, 1]


def near(c, ref, tol=0.08):
    return all(abs(a - b) <= tol for a, b in zip(c[:3], ref[:3]))


# ------------------------------------------------------------------ palette

# The level once used its own shades of the menu's colours; one palette now.
PALETTE = {
    '#1F7A37FF': '#1f6e33', '#2FA84FFF': '#2e9e48', '#2EA84AFF': '#2e9e48',
    '#1B4A8EFF': '#214e94', '#2F6FD0FF': '#2f6fd1',
    '#8E2F1FFF': '#86322a', '#C8462FFF': '#c0483a',
    '#2A3350FF': '#313c5a', '#46557DFF': '#46557d', '#45566EFF': '#46557d',
    '#9A7414FF': '#9c6a0c', '#B07A12FF': '#9c6a0c', '#E0A92AFF': '#e0a526', '#E0A526FF': '#e0a526',
    '#2F3B63FF': '#2f3b63', '#1E2742FF': '#1e2742', '#1E2D42FF': '#2f3b63', '#2A3F5CFF': '#1e2742',
    '#FFC93CFF': '#f6c343', '#101A28FF': '#121829', '#14202EFF': '#121829', '#0A1018FF': '#0b1020',
    '#3CC85AFF': '#3cc85a',
}

GOLD = [1, 0.85, 0.2]
RED_ICON = [0.85, 0.2, 0.22]
AIR_ICON = [0.2, 0.3, 0.5]
ARMOUR_ICON = [0.35, 0.42, 0.55]


def radius_for(o, default=18):
    s = size_of(o)
    if not s:
        return default
    h = min(s[0], s[1])
    if h >= 120:
        return 26
    if h >= 80:
        return 20
    if h >= 50:
        return 14
    return 10


def hide_images(scene, o):
    """Switches off the images (and labels) that drew an icon from discs and bars."""
    for c in children(o):
        for t in ('Image', 'Text'):
            comp = component(c, t)
            if comp is not None:
                scene.set(comp, 'enabled', False)
        hide_images(scene, c)


def icon(scene, o, name, keep_children=False):
    im = component(o, 'Image')
    scene.set(im, 'sprite', 'icon:' + name)
    scene.set(im, 'color', [1, 1, 1, 1])
    scene.set(im, 'preserve_aspect', True)
    if not keep_children:
        hide_images(scene, o)


def skin(scene):
    is_level = scene.root.get('scene') is not None and scene.root.get('scene').value == '1'
    for path, o in objects(scene):
        im = component(o, 'Image')
        name = o.get('name').value
        if im is not None:
            c = im.get('color')
            if c is not None and c.kind == 'scalar' and c.value in PALETTE:
                scene.set(im, 'color', PALETTE[c.value])
        if im is None:
            # Padlocks are drawn from a ring and a box: one icon instead.
            if name == 'Padlock' and child(o, 'Shackle') is not None:
                comps = o.get('components')
                entry = {'type': 'Image', 'sprite': 'icon:lock', 'preserve_aspect': True}
                if comps is None:
                    scene.set(o, 'components', [entry])
                else:
                    scene.append(comps, entry)
                rect = o.get('rect')
                if rect is not None:
                    scene.set(rect, 'raycast_target', False)
                hide_images(scene, o)
            continue
        sprite = im.get('sprite')
        sprite = sprite.value if sprite is not None else None
        col = colour(im.get('color').py() if im.get('color') is not None else [1, 1, 1, 1])
        button = component(o, 'Button') is not None
        face = child(o, 'Face')
        face_im = component(face, 'Image') if face is not None else None
        face_sprite = face_im.get('sprite') if face_im is not None else None

        # Icons drawn from discs, rings and bars.
        if sprite and sprite.startswith('disc'):
            if name in ('Coin',) and near(col, GOLD, 0.2):
                icon(scene, o, 'coin')
                continue
            if (name.startswith('Star') or name == 'Icon') and near(col, GOLD, 0.2):
                icon(scene, o, 'star')
                continue
            if name == 'Icon' and near(col, RED_ICON) and child(o, 'Bar1') is not None:
                icon(scene, o, 'medkit')
                continue
            if name == 'Icon' and near(col, AIR_ICON) and child(o, 'Ring') is not None:
                icon(scene, o, 'airstrike')
                continue
            if name == 'Icon' and near(col, ARMOUR_ICON) and child(o, 'Plate') is not None:
                icon(scene, o, 'armour')
                continue
            if name == 'Portrait' and child(o, 'Body') is not None and child(o, 'Number') is not None:
                num = component(child(o, 'Number'), 'Text').get('text').value
                if num.isdigit() and 1 <= int(num) <= 7:
                    body = child(o, 'Body')
                    bim = component(body, 'Image')
                    scene.set(bim, 'sprite', 'icon:weapon' + num)
                    scene.set(bim, 'color', [1, 1, 1, 1])
                    scene.set(bim, 'preserve_aspect', True)
                    ps = size_of(o)
                    if ps:
                        scene.set(body.get('rect'), 'size', [round(ps[0] * 0.86), round(ps[1] * 0.86)])
                    scene.set(component(child(o, 'Number'), 'Text'), 'enabled', False)
                continue
            if name == 'Coin' and is_level:
                icon(scene, o, 'coin')
                continue
            continue
        if sprite:
            continue

        # Rounded pieces: keys with a face, plain keys, cards, pills and bars.
        if button and face_im is not None and face_sprite is None:
            r = radius_for(o)
            scene.set(im, 'sprite', 'round:%d' % r)
            scene.set(face_im, 'sprite', 'button:%d' % r)
        elif button:
            scene.set(im, 'sprite', 'button:%d' % radius_for(o))
        elif name in ('Card', 'Offer_medkit_3', 'Offer_medkit_10', 'Offer_airstrike_3', 'Offer_airstrike_10',
                      'Offer_armour') or re.fullmatch(r'Card\d+', name) or re.fullmatch(r'Offer_\w+', name):
            scene.set(im, 'sprite', 'panel:26' if name == 'Card' or name.startswith('Card') else 'round:18')
            inner = child(o, 'Inner')
            if inner is not None and component(inner, 'Image') is not None:
                scene.set(component(inner, 'Image'), 'sprite', 'round:20')
                rect = inner.get('rect')
                if rect is not None and rect.get('size') is not None and rect.get('size').py() == [-8, -8]:
                    scene.set(rect, 'size', [-30, -30])
        elif name in ('Coins', 'Stars', 'PriceTag', 'Equipped', 'Header') or \
                (name == 'Bar' and child(o, 'Fill') is not None):
            s = size_of(o)
            r = int(min(s) // 2) if s else 16
            scene.set(im, 'sprite', 'round:%d' % max(4, min(r, 40)))
            fill = child(o, 'Fill')
            if fill is not None and component(fill, 'Image') is not None:
                scene.set(component(fill, 'Image'), 'sprite', 'round:%d' % max(4, min(r, 40) - 5))
        elif name == 'Slider' and component(o, 'Slider') is not None:
            s = size_of(o)
            r = int(min(s) // 2) if s else 12
            scene.set(im, 'sprite', 'round:%d' % max(4, r))
            fill = child(o, 'Fill')
            if fill is not None and component(fill, 'Image') is not None:
                scene.set(component(fill, 'Image'), 'sprite', 'round:%d' % max(4, r))
        elif name == 'Row' and component(o, 'ScrollView') is not None:
            scene.set(im, 'sprite', 'round:24')


# --------------------------------------------------------- the level's HUD

HUD_TEXT = [0.95, 0.96, 1, 1]


def level_hud(scene):
    if scene.root.get('scene') is None or scene.root.get('scene').value != '1':
        return
    by_path = dict(objects(scene))
    panel = by_path.get('Canvas/IngamePanel')
    if panel is not None and child(panel, 'TopBar') is None:
        top_bar = {
            'name': 'TopBar',
            'rect': {'anchor_min': [0, 1], 'anchor_max': [1, 1], 'pivot': [0.5, 1], 'size': [0, 150],
                     'raycast_target': False},
            'children': [
                {'name': 'LevelBadge',
                 'rect': {'anchor_min': [0.5, 1], 'anchor_max': [0.5, 1], 'pivot': [0.5, 1], 'size': [240, 76],
                          'offset': [20, -34], 'raycast_target': False},
                 'components': [{'type': 'Image', 'sprite': 'round:38', 'color': [0.07, 0.09, 0.16, 0.78]}],
                 'children': [
                     {'name': 'Label',
                      'rect': {'anchor_min': [0, 0], 'anchor_max': [1, 1], 'size': [-20, 0], 'raycast_target': False},
                      'components': [{'type': 'Text', 'text': 'LEVEL 1', 'font_size': 40, 'color': HUD_TEXT},
                                     {'type': 'LevelNumberLabel'}]}]},
                {'name': 'CoinBadge',
                 'rect': {'anchor_min': [0, 1], 'anchor_max': [0, 1], 'pivot': [0, 1], 'size': [190, 76],
                          'offset': [24, -34], 'raycast_target': False},
                 'components': [{'type': 'Image', 'sprite': 'round:38', 'color': [0.07, 0.09, 0.16, 0.78]}],
                 'children': [
                     {'name': 'Coin',
                      'rect': {'anchor_min': [0, 0.5], 'anchor_max': [0, 0.5], 'size': [60, 60], 'offset': [40, 0],
                               'raycast_target': False},
                      'components': [{'type': 'Image', 'sprite': 'icon:coin', 'preserve_aspect': True}]},
                     {'name': 'Value',
                      'rect': {'anchor_min': [0, 0], 'anchor_max': [1, 1], 'size': [-90, 0], 'offset': [38, 0],
                               'raycast_target': False},
                      'components': [
                          {'type': 'Text', 'text': '0', 'font_size': 38, 'alignment': 3, 'color': [1, 0.88, 0.45, 1]},
                          {'type': 'show_values', 'value_type': 0, 'text': 'Canvas/IngamePanel/TopBar/CoinBadge/Value#Text'}]}]},
            ]}
        ch = panel.get('children')
        scene.append(ch, top_bar)
    # The level's coins (and the multiplied ones) are credited before their
    # card has popped up: the badge counts them in when it has.
    refresh = {'target': 'Canvas/IngamePanel/TopBar/CoinBadge/Value', 'method': 'show'}
    for path in ('Canvas/LevelCompletePanel/Card', 'Canvas/DoubledPanel/Card'):
        card = by_path.get(path)
        anim = component(card, 'Animator') if card is not None else None
        if anim is None:
            continue
        done = anim.get('on_finished')
        if done is None:
            scene.set(anim, 'on_finished', [refresh])
        elif refresh not in done.py():
            scene.append(done, refresh)
    # The failure panel says why: its hint becomes a localized label whose
    # term the reason component picks.
    hint = by_path.get('Canvas/LevelFailPanel/Card/Hint')
    if hint is not None:
        text = component(hint, 'Text')
        if component(hint, 'LocalizedText') is None:
            scene.append(hint.get('components'), {'type': 'LocalizedText', 'term': 'FAIL_CAUGHT'})
        if text is not None:
            scene.set(text, 'text', 'An enemy reached your squad!')
            scene.set(text, 'font_size', 32)
        rect = hint.get('rect')
        if rect is not None and rect.get('size') is not None and rect.get('size').py() == [540, 120]:
            scene.set(rect, 'size', [560, 150])
    roots = scene.root.get('objects')
    if 'LevelFailReason' not in by_path:
        scene.append(roots, {'name': 'LevelFailReason', 'components': [
            {'type': 'LevelFailReason', 'fail_panel': 'Canvas/LevelFailPanel',
             'hint': 'Canvas/LevelFailPanel/Card/Hint#LocalizedText'}]})


def main():
    top = os.getcwd()
    files = ['assets/scenes/boot.json', 'assets/scenes/main_menu.json', 'assets/scenes/1.json',
             'assets/scenes/prefabs/loading_panel.json']
    for rel in files:
        path = os.path.join(top, rel)
        scene = SceneText(path)
        skin(scene)
        changed = scene.save()
        if rel.endswith('1.json'):
            scene = SceneText(path)  # the HUD goes in after the skin, on the new text
            level_hud(scene)
            changed = scene.save() or changed
        print(('changed ' if changed else 'same    ') + rel)


if __name__ == '__main__':
    sys.exit(main())
