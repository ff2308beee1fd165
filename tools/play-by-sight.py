#!/usr/bin/env python3
"""Plays a level in the game's window as a new player would, by sight only:
it knows nothing of the level but what the screen shows. When a striped
hurdle comes up in front of the squad it presses, drags sideways in a few
steps, holds and lets go; between hurdles it drifts back to the middle of
the path, where the enemies come from. Frames go to OUT_DIR every few looks.

  Xvfb :77 -screen 0 600x900x24 &
  DISPLAY=:77 build/drovenmark --save-dir "$(mktemp -d)" --size 450x800 --start-scene 1 &
  tools/play-by-sight.py SECONDS [LOOK_FROM LOOK_TO] [OUT_DIR]

Needs xdotool, xwd (x11-apps) and ImageMagick's convert; none of them is a
dependency of the game. DISPLAY defaults to :77. LOOK_FROM and LOOK_TO are
the band of the window's height (0 top, 1 bottom) watched for hurdles:
0.35 0.55 reacts early, 0.5 0.56 late."""
import os, subprocess, sys, time

D = dict(os.environ)
D.setdefault('DISPLAY', ':77')
OUT = sys.argv[4] if len(sys.argv) > 4 else '/tmp/play-by-sight'
os.makedirs(OUT, exist_ok=True)

def sh(*a):
    return subprocess.run(a, env=D, capture_output=True, text=True).stdout

def grab():
    xwd = subprocess.run(['xwd', '-root', '-silent'], env=D, capture_output=True).stdout
    ppm = subprocess.run(['/usr/bin/convert', 'xwd:-', 'ppm:-'], input=xwd, capture_output=True).stdout
    # P6, then width, height and 255, with comment lines between.
    fields, i = [], 0
    while len(fields) < 4:
        j = ppm.index(b'\n', i)
        line = ppm[i:j]
        i = j + 1
        if not line.startswith(b'#'):
            fields += line.split()
    return int(fields[1]), int(fields[2]), ppm[i:], xwd

def save(xwd, name):
    subprocess.run(['/usr/bin/convert', 'xwd:-', name], input=xwd)

def px(img, w, x, y):
    i = (y * w + x) * 3
    return img[i], img[i + 1], img[i + 2]

win = sh('xdotool', 'search', '--onlyvisible', '--name', '.').split()
geo = sh('xdotool', 'getwindowgeometry', win[-1])
print(geo)
pos = geo.split('Position: ')[1].split()[0].split(',')
size = geo.split('Geometry: ')[1].split()[0].split('x')
wx, wy = int(pos[0]), int(pos[1])
ww, wh = int(size[0]), int(size[1])

def move(x, y):
    sh('xdotool', 'mousemove', str(wx + int(x)), str(wy + int(y)))

def click(x, y):
    move(x, y)
    sh('xdotool', 'click', '1')

LOOK = (float(sys.argv[2]), float(sys.argv[3])) if len(sys.argv) > 3 else (0.35, 0.55)
click(ww * 0.5, wh * 0.6)  # PLAY
time.sleep(0.5)
t0 = time.time()
shot = 0
squad_x = ww / 2
while time.time() - t0 < float(sys.argv[1] if len(sys.argv) > 1 else 40):
    w, h, img, xwd = grab()
    if shot % 4 == 0:
        save(xwd, os.path.join(OUT, '%03d.png' % shot))
    shot += 1
    # Where the squad is: the widest blue-ish run of pixels in the lower half.
    # (A person knows where their squad is; we find it by its colour.)
    best = None
    for y in range(wy + int(wh * 0.5), wy + int(wh * 0.68), 4):
        xs = [x for x in range(wx, wx + ww, 3) if (lambda p: p[2] > 150 and p[0] < 90 and p[1] < 140)(px(img, w, x, y))]
        if len(xs) > 3:
            best = (sum(xs) / len(xs) - wx, y - wy)
            break
    if best:
        squad_x = best[0]
    # Hurdle stripes (yellow) between the squad and a third of the screen up.
    danger = []
    for y in range(wy + int(wh * LOOK[0]), wy + int(wh * LOOK[1]), 4):
        for x in range(wx, wx + ww, 3):
            r, g, b = px(img, w, x, y)
            if r > 200 and g > 150 and b < 60:
                danger.append(x - wx)
    # Monsters all come out of the middle of the path: between hurdles, drift
    # back to the middle, where the guns meet them.
    near = [x for x in danger if abs(x - squad_x) < ww * 0.16]
    wide = [x for x in danger if abs(x - squad_x) < ww * 0.3]
    if len(wide) <= 4 and abs(squad_x - ww / 2) > ww * 0.06:
        go = 1 if squad_x < ww / 2 else -1
        hold = min(0.25, abs(squad_x - ww / 2) / ww * 0.8)
        print('%.1fs squad at %d: back toward the middle, %s %.2fs' % (time.time() - t0, squad_x, 'right' if go > 0 else 'left', hold))
        sx, sy = ww * 0.5, wh * 0.8
        move(sx, sy)
        sh('xdotool', 'mousedown', '1')
        for k in range(1, 4):
            time.sleep(0.02)
            move(sx + go * 8 * k, sy)
        time.sleep(hold)
        sh('xdotool', 'mouseup', '1')
    if len(near) > 4:
        centre = sum(near) / len(near)
        # Steer to the side with more room.
        go = -1 if centre > squad_x or (abs(centre - squad_x) < 5 and squad_x > ww / 2) else 1
        if squad_x < ww * 0.25: go = 1
        if squad_x > ww * 0.75: go = -1
        sx, sy = ww * 0.5, wh * 0.8
        print('%.1fs hurdle at %d, squad at %d: drag %s' % (time.time() - t0, centre, squad_x, 'right' if go > 0 else 'left'))
        move(sx, sy)
        sh('xdotool', 'mousedown', '1')
        for k in range(1, 5):
            time.sleep(0.03)
            move(sx + go * 12 * k, sy + k)
        time.sleep(0.35)
        sh('xdotool', 'mouseup', '1')
    time.sleep(0.05)
w, h, img, xwd = grab()
save(xwd, os.path.join(OUT, 'final.png'))
