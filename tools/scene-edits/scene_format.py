"""Reads and writes scene files in the layout the game's own scene writer uses
(one object or field a line, short lists and small records on one), so an
edit changes only the lines it means to."""
import json

import scenelib


def one_line(v):
    return json.dumps(v, separators=(',', ':'), sort_keys=True, ensure_ascii=False)


def _scalar(v):
    return not isinstance(v, (dict, list))


def _print(j, depth, out):
    pad = ' ' * (depth * 2 + 2)
    if isinstance(j, list):
        if not j or all(_scalar(v) for v in j):
            out.append(one_line(j))
            return
        out.append('[\n')
        for i, v in enumerate(j):
            out.append(pad)
            _print(v, depth + 1, out)
            out.append(',\n' if i + 1 < len(j) else '\n')
        out.append(pad[2:] + ']')
    elif isinstance(j, dict):
        if not j:
            out.append('{}')
            return
        flat = len(j) <= 4 and all(
            _scalar(v) or (isinstance(v, list) and len(v) <= 4 and all(_scalar(e) for e in v)) for v in j.values())
        if flat and len(one_line(j)) < 100:
            out.append(one_line(j))
            return
        out.append('{\n')
        first = [k for k in ('scene', 'name', 'type', 'prefab') if k in j]
        rest = [k for k in j if k not in ('scene', 'name', 'type', 'prefab', 'children', 'objects')]
        last = [k for k in ('children', 'objects') if k in j]
        keys = first + rest + last
        for i, k in enumerate(keys):
            out.append(pad + one_line(k) + ': ')
            _print(j[k], depth + 1, out)
            out.append(',\n' if i + 1 < len(keys) else '\n')
        out.append(pad[2:] + '}')
    else:
        out.append(one_line(j))


def dumps(doc):
    out = []
    _print(doc, 0, out)
    return ''.join(out) + '\n'


def load(path):
    with open(path, encoding='utf-8') as f:
        return json.load(f)


def save(path, doc):
    with open(path, 'w', encoding='utf-8') as f:
        f.write(dumps(doc))


def find(objects, path):
    """The object at a path of names ("Players/Character1/Body") among roots."""
    names = path.split('/')
    level = objects
    found = None
    for n in names:
        found = next((o for o in level if o.get('name') == n), None)
        if found is None:
            raise KeyError(path)
        level = found.get('children', [])
    return found


def component(obj, type_name):
    return next((c for c in obj.get('components', []) if c.get('type') == type_name), None)


# --- edits in place -----------------------------------------------------------
# Scene files mix hand-written and written-out layouts, so a file is never
# printed whole: a value is found by its path in the text and only that value's
# text is replaced.

class Spans:
    """Where every value of a JSON text lies: (start, end, children), children a
    dict by key or a list by index (None for a plain value)."""

    def __init__(self, text):
        self.text = text
        self.root = self._of(scenelib.parse(text))

    def _of(self, node):
        if node.kind == 'object':
            return (node.start, node.end, {k: self._of(v) for k, v in node.items})
        if node.kind == 'array':
            return (node.start, node.end, [self._of(v) for v in node.items])
        return (node.start, node.end, None)


class SceneText:
    """A scene file's text with edits by path; `path` is a list of keys and indices."""

    def __init__(self, path):
        self.path = path
        with open(path, encoding='utf-8') as f:
            self.text = f.read()

    def span(self, path):
        s = Spans(self.text).root
        for p in path:
            s = s[2][p]
        return s

    def get(self, path):
        start, end, _ = self.span(path)
        return json.loads(self.text[start:end])

    def set(self, path, value):
        start, end, _ = self.span(path)
        line_start = self.text.rfind('\n', 0, start) + 1
        indent = len(self.text[line_start:start]) - len(self.text[line_start:start].lstrip(' '))
        out = []
        _print(value, indent // 2, out)
        self.text = self.text[:start] + ''.join(out) + self.text[end:]

    def append(self, path, value):
        """Adds `value` at the end of the list at `path`, touching nothing else."""
        start, end, kids = self.span(path)
        if not kids:
            self.set(path, [value])
            return
        last_end = kids[-1][1]
        line_start = self.text.rfind('\n', 0, kids[-1][0]) + 1
        indent = kids[-1][0] - line_start
        out = []
        _print(value, indent // 2, out)
        self.text = self.text[:last_end] + ',\n' + ' ' * indent + ''.join(out) + self.text[last_end:]

    def save(self):
        with open(self.path, 'w', encoding='utf-8') as f:
            f.write(self.text)


def path_of(doc_list, names, list_key):
    """Indices of an object path ("A/B/C") within a list of objects (the
    "templates" or "objects" list), as a path for SceneText."""
    path = [list_key]
    level = doc_list
    for k, n in enumerate(names.split('/')):
        idx = next(i for i, o in enumerate(level) if o.get('name') == n)
        path.append(idx)
        obj = level[idx]
        level = obj.get('children', [])
        if k + 1 < len(names.split('/')):
            path.append('children')
    return path
