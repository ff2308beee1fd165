"""Small, format-keeping edits of the scene files.

The scene files are written by hand in a mixed layout, so rewriting a whole
file would touch every line. These helpers parse a file with the position of
every value, and splice new or changed pieces into the text in place: only
the pieces an edit names change.
"""
import json
import re

_NUMBER = re.compile(r'-?(?:0|[1-9]\d*)(?:\.\d+)?(?:[eE][-+]?\d+)?')
_WS = re.compile(r'\s*')


class Node:
    def __init__(self, kind, start, end, value=None, items=None):
        self.kind = kind      # 'object', 'array' or 'scalar'
        self.start = start    # offset of the first character
        self.end = end        # offset after the last character
        self.value = value    # scalars: the value
        self.items = items    # object: [(key, Node)], array: [Node]

    def get(self, key):
        if self.kind != 'object':
            return None
        for k, v in self.items:
            if k == key:
                return v
        return None

    def py(self):
        if self.kind == 'object':
            return {k: v.py() for k, v in self.items}
        if self.kind == 'array':
            return [v.py() for v in self.items]
        return self.value


def _parse(text, i):
    i = _WS.match(text, i).end()
    c = text[i]
    if c == '{':
        start, i, items = i, i + 1, []
        i = _WS.match(text, i).end()
        if text[i] == '}':
            return Node('object', start, i + 1, items=items), i + 1
        while True:
            i = _WS.match(text, i).end()
            key, i = json.decoder.scanstring(text, i + 1)
            i = _WS.match(text, i).end()
            assert text[i] == ':', (i, text[i - 20:i + 20])
            value, i = _parse(text, i + 1)
            items.append((key, value))
            i = _WS.match(text, i).end()
            if text[i] == ',':
                i += 1
                continue
            assert text[i] == '}', (i, text[i - 20:i + 20])
            return Node('object', start, i + 1, items=items), i + 1
    if c == '[':
        start, i, items = i, i + 1, []
        i = _WS.match(text, i).end()
        if text[i] == ']':
            return Node('array', start, i + 1, items=items), i + 1
        while True:
            value, i = _parse(text, i)
            items.append(value)
            i = _WS.match(text, i).end()
            if text[i] == ',':
                i += 1
                continue
            assert text[i] == ']', (i, text[i - 20:i + 20])
            return Node('array', start, i + 1, items=items), i + 1
    if c == '"':
        s, j = json.decoder.scanstring(text, i + 1)
        return Node('scalar', i, j, value=s), j
    for word, value in (('true', True), ('false', False), ('null', None)):
        if text.startswith(word, i):
            return Node('scalar', i, i + len(word), value=value), i + len(word)
    m = _NUMBER.match(text, i)
    return Node('scalar', i, m.end(), value=json.loads(m.group(0))), m.end()


def parse(text):
    return _parse(text, 0)[0]


def _scalar(v):
    return not isinstance(v, (dict, list))


def one_line(v):
    if isinstance(v, dict):
        return '{' + ', '.join(json.dumps(k) + ': ' + one_line(x) for k, x in v.items()) + '}'
    if isinstance(v, list):
        return '[' + ', '.join(one_line(x) for x in v) + ']'
    return json.dumps(v, ensure_ascii=False)


_FIRST = ('scene', 'name', 'type', 'prefab')
_LAST = ('children', 'objects')


def render(v, indent):
    """The layout the scene writer uses: names and types first, short lists
    and small records of plain values on one line."""
    pad = ' ' * (indent + 2)
    if isinstance(v, list):
        if not v or all(_scalar(x) for x in v):
            return one_line(v)
        return '[\n' + ',\n'.join(pad + render(x, indent + 2) for x in v) + '\n' + ' ' * indent + ']'
    if isinstance(v, dict):
        if not v:
            return '{}'
        flat = len(v) <= 4 and all(_scalar(x) or (isinstance(x, list) and len(x) <= 4 and all(_scalar(e) for e in x))
                                   for x in v.values())
        if flat and len(one_line(v)) < 100:
            return one_line(v)
        keys = [k for k in _FIRST if k in v] + [k for k in v if k not in _FIRST and k not in _LAST] + \
               [k for k in _LAST if k in v]
        return '{\n' + ',\n'.join(pad + json.dumps(k) + ': ' + render(v[k], indent + 2) for k in keys) + '\n' + \
            ' ' * indent + '}'
    return one_line(v)


class SceneText:
    def __init__(self, path):
        self.path = path
        with open(path, encoding='utf-8') as f:
            self.text = f.read()
        self.root = parse(self.text)

    def save(self):
        json.loads(self.text)  # still JSON
        with open(self.path, 'w', encoding='utf-8') as f:
            f.write(self.text)

    def _splice(self, start, end, new):
        self.text = self.text[:start] + new + self.text[end:]
        self.root = parse(self.text)

    def _indent_at(self, offset):
        line_start = self.text.rfind('\n', 0, offset) + 1
        return len(self.text[line_start:offset]) - len(self.text[line_start:offset].lstrip(' '))

    def find(self, path):
        """The object at a path from a root ("Canvas/StartPanel")."""
        objects = self.root.get('objects')
        node = None
        for name in path.split('/'):
            node = next((o for o in objects.items if o.get('name') is not None and o.get('name').value == name), None)
            if node is None:
                raise KeyError(f'{self.path}: no object {path}')
            objects = node.get('children') or Node('array', 0, 0, items=[])
        return node

    def _append(self, array, value, before=None):
        """Adds value to an array node, before the element `before` if given."""
        if '\n' not in self.text[array.start:array.end]:
            # A list written on one line: write it anew.
            values = json.loads(self.text[array.start:array.end])
            values.append(value)
            self._splice(array.start, array.end, render(values, self._indent_at(array.start)))
            return
        if not array.items:
            indent = self._indent_at(array.start)
            self._splice(array.start, array.end, render([value], indent))
            return
        indent = self._indent_at(array.items[0].start)
        piece = render(value, indent)
        if before is not None:
            self._splice(before.start, before.start, piece + ',\n' + ' ' * indent)
        else:
            last = array.items[-1]
            self._splice(last.end, last.end, ',\n' + ' ' * indent + piece)

    def _set_key(self, obj, key, value):
        node = obj.get(key)
        if node is not None:
            self._splice(node.start, node.end, render(value, self._indent_at(node.start)))
            return
        last = obj.items[-1][1]
        key_indent = self._indent_at(last.start) if '\n' in self.text[obj.start:obj.end] else None
        sep = (',\n' + ' ' * key_indent) if key_indent is not None else ', '
        self._splice(last.end, last.end, sep + json.dumps(key) + ': ' + render(value, key_indent or 0))

    def ensure_component(self, path, component):
        """Puts the component on the object, replacing one of its type."""
        obj = self.find(path)
        comps = obj.get('components')
        if comps is None:
            self._set_key(obj, 'components', [component])
            return
        for c in comps.items:
            if c.get('type') is not None and c.get('type').value == component['type']:
                self._splice(c.start, c.end, render(component, self._indent_at(c.start)))
                return
        self._append(comps, component)

    def ensure_child(self, parent, child, before_prefab=None):
        """Puts the child object under the parent, replacing one of its name;
        a new one goes before the child that includes `before_prefab`."""
        obj = self.find(parent)
        children = obj.get('children')
        if children is None:
            self._set_key(obj, 'children', [child])
            return
        for c in children.items:
            if c.get('name') is not None and c.get('name').value == child['name'] and c.get('prefab') is None:
                self._splice(c.start, c.end, render(child, self._indent_at(c.start)))
                return
        before = None
        if before_prefab:
            before = next((c for c in children.items if c.get('prefab') is not None and
                           c.get('prefab').value == before_prefab), None)
        self._append(children, child, before)

    def ensure_root(self, obj):
        roots = self.root.get('objects')
        for c in roots.items:
            if c.get('name') is not None and c.get('name').value == obj['name']:
                self._splice(c.start, c.end, render(obj, self._indent_at(c.start)))
                return
        self._append(roots, obj)

    def set_rect(self, path, key, value):
        obj = self.find(path)
        rect = obj.get('rect')
        self._set_key(rect, key, value)
