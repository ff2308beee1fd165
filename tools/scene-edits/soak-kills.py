#!/usr/bin/env python3
"""Writes the level catalogue (assets/levels.json) into the level scene's
LevelsInfo.MyLevels (assets/scenes/1.json), which is what the game plays, in
the layout the scene file already uses; nothing else in the file changes.

    python3 tools/scene-edits/soak-kills.py      (from the worktree's top)
"""
import json
import re
import sys

SCENE = "assets/scenes/1.json"
CATALOGUE = "assets/levels.json"


def number(v):
    return str(int(v)) if float(v).is_integer() else repr(float(v))


def block(levels, indent):
    pad = " " * indent
    out = [pad + '"MyLevels": [']
    for i, e in enumerate(levels):
        out.append(pad + "  {")
        out.append(pad + '    "MyEnemySpeed": %s,' % number(e.get("enemy_speed", 3.5)))
        out.append(pad + '    "NumberOfMiddlePathsToSpawn": [')
        hurdles = e["hurdles"]
        for j, h in enumerate(hurdles):
            out.append(pad + '      {"PercentageOfHurdlesToOn":%s}%s' % (number(h), "," if j + 1 < len(hurdles) else ""))
        out.append(pad + "    ]")
        out.append(pad + "  }" + ("," if i + 1 < len(levels) else ""))
    out.append(pad + "],")
    return out


def main():
    with open(CATALOGUE) as f:
        levels = json.load(f)["levels"]
    with open(SCENE) as f:
        lines = f.read().split("\n")
    start = next((i for i, l in enumerate(lines) if l.strip() == '"MyLevels": ['), None)
    if start is None:
        sys.exit("no MyLevels list in " + SCENE)
    indent = len(lines[start]) - len(lines[start].lstrip())
    end = next(i for i in range(start + 1, len(lines)) if lines[i] == " " * indent + "],")
    lines[start:end + 1] = block(levels, indent)
    text = "\n".join(lines)
    json.loads(text)  # still a JSON document
    with open(SCENE, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
