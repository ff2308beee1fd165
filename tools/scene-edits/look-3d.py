#!/usr/bin/env python3
"""The level's 3D look in assets/scenes/1.json: meshes from the mesh kit on
the squad, turrets, enemies, hurdles, gates and path; shadows, sky and haze;
particle bursts on the pooled effects, the gates and the finish; camera
shakes on hurdle bumps and kills. Run from the worktree; it edits only the
values it names, and running it again changes nothing more."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scene_format as sf  # noqa: E402

SCENE = 'assets/scenes/1.json'
WHITE = [1, 1, 1, 1]

t = sf.SceneText(SCENE)


def doc():
    return json.loads(t.text)


def obj_path(name, where):
    return sf.path_of(doc()[where], name, where)


def edit(name, where, change):
    p = obj_path(name, where)
    o = t.get(p)
    change(o)
    t.set(p, o)


def comp(o, type_name, index=0):
    found = [c for c in o.get('components', []) if c.get('type') == type_name]
    return found[index] if index < len(found) else None


def ensure(o, record, key=None):
    """Adds a component record unless one of its type (and key field) is there."""
    comps = o.setdefault('components', [])
    for c in comps:
        if c.get('type') == record['type'] and (key is None or c.get(key) == record.get(key)):
            c.clear()
            c.update(record)
            return
    comps.append(record)


def look(o, mesh, color=WHITE, **extra):
    r = comp(o, 'MeshRenderer')
    r['materials'][0]['color'] = color
    r['mesh'] = mesh
    r.pop('shape', None)
    r.update(extra)


def child(o, name):
    return next(c for c in o.get('children', []) if c['name'] == name)


def ensure_child(o, record):
    kids = o.setdefault('children', [])
    for i, c in enumerate(kids):
        if c['name'] == record['name']:
            kids[i] = record
            return
    kids.append(record)


def renderer(mesh, color=WHITE, **extra):
    r = {'type': 'MeshRenderer',
         'materials': [{'color': color, 'name': '', 'texture': None, 'texture_transforms': []}],
         'mesh': mesh}
    r.update(extra)
    return r


def burst(**settings):
    return settings


# --- the path -------------------------------------------------------------------

def piece(o):
    look(child(o, 'Floor'), 'floor')
    for side in ('WallLeft', 'WallRight'):
        look(child(o, side), 'kerb')


for name in ('StartingPiece', 'MiddlePiece', 'EndingPiece'):
    edit(name, 'templates', piece)


def middle(o):
    for k in range(6):
        h = child(o, 'Hurdle%d' % k)
        look(h, 'barrier')
        ensure(h, {'type': 'CameraShake', 'strength': 0.7, 'on_contact_tag': 'Player'})
    # The gate's panel is 3.6 x 2 x 0.2 in the world: the sign is scaled back
    # to 1.6 units a side and stands on the frame.
    gate_scale = [0.18 * 20, 0.1 * 20, 0.01 * 20]
    sign_scale = [round(1.6 / s, 6) for s in gate_scale]
    for gate, mesh, color, flash in (
            ('UpgradeGate', 'gate:up', [0.2, 0.75, 1, 0.45], [0.45, 1, 0.6, 1]),
            ('DowngradeGate', 'gate:down', [1, 0.3, 0.25, 0.45], [1, 0.4, 0.3, 1])):
        g = child(o, gate)
        comp(g, 'MeshRenderer')['materials'][0]['color'] = color
        comp(g, 'MeshRenderer')['glow'] = 0.3
        # Passing the gate switches it off: the flash outlives it.
        ensure(g, {'type': 'ParticleBurst', 'on_enable_burst': False, 'on_disable_burst': True,
                   'settings': burst(count=48, speed=6, spread=180, lifetime=0.6, size_start=0.45, size_end=0.1,
                                     color_start=flash, color_end=[flash[0], flash[1], flash[2], 0], gravity=0,
                                     drag=3)})
        ensure_child(g, {'name': 'Frame', 'components': [renderer('gate:frame')]})
        ensure_child(g, {'name': 'Sign', 'components': [renderer(mesh, glow=0.5)], 'position': [0, 0.85, 0],
                         'scale': sign_scale})


edit('MiddlePiece', 'templates', middle)


def ending(o):
    f = child(o, 'Finish')
    look(f, 'finish')
    # The victory moment goes on in real time, since winning stops the game.
    colours = (([1, 0.85, 0.2, 1], [1, 0.4, 0.1, 1]), ([0.3, 0.8, 1, 1], [0.9, 0.3, 1, 1]),
               ([0.4, 1, 0.4, 1], [1, 1, 1, 1]))
    for k, (a, b) in enumerate(colours):
        rec = {'type': 'ParticleBurst', 'on_enable_burst': False, 'on_contact_tag': 'Player',
               'settings': burst(count=96, speed=15, spread=75, lifetime=2.6, size_start=0.4, size_end=0.3,
                                 color_start=a, color_end=b[:3] + [0], gravity=-4, drag=1.4, additive=False,
                                 real_time=True)}
        comps = f.setdefault('components', [])
        bursts = [c for c in comps if c.get('type') == 'ParticleBurst']
        if k < len(bursts):
            bursts[k].clear()
            bursts[k].update(rec)
        else:
            comps.append(rec)


edit('EndingPiece', 'templates', ending)


# --- pooled kinds ------------------------------------------------------------

def enemy(o):
    b = child(o, 'Body')
    look(b, 'enemy', stride=1.3, shadow_radius=0.7)
    b['position'] = [0, 0, 0]
    b.pop('scale', None)


edit('Enemy', 'templates', enemy)


def projectile(o):
    s = child(o, 'Shape')
    look(s, 'tracer', additive=True, glow=1)
    s.pop('scale', None)


edit('Projectile', 'templates', projectile)


def death(o):
    s = child(o, 'Shape')
    comp(s, 'MeshRenderer')['enabled'] = False  # the burst takes its place
    ensure(o, {'type': 'ParticleBurst',
               'settings': burst(count=40, speed=7, spread=180, lifetime=0.6, size_start=0.55, size_end=0.1,
                                 color_start=[1, 0.8, 0.3, 1], color_end=[1, 0.2, 0.05, 0], gravity=-6, drag=2.5)},
           key=None)
    comps = o['components']
    bursts = [c for c in comps if c.get('type') == 'ParticleBurst']
    gore = {'type': 'ParticleBurst',
            'settings': burst(count=24, speed=4, spread=180, lifetime=0.9, size_start=0.35, size_end=0.15,
                              color_start=[0.55, 0.12, 0.18, 1], color_end=[0.25, 0.05, 0.08, 0], gravity=-9,
                              drag=1, additive=False)}
    if len(bursts) < 2:
        comps.append(gore)
    else:
        bursts[1].clear()
        bursts[1].update(gore)
    ensure(o, {'type': 'CameraShake', 'strength': 0.3, 'on_enable_shake': True})


edit('DeathEffect', 'templates', death)


def muzzle(o):
    s = child(o, 'Shape')
    look(s, '', [1, 0.75, 0.25, 1], additive=True, glow=1, shape=1)
    comp(s, 'MeshRenderer').pop('mesh')
    s['scale'] = [0.3, 0.3, 0.5]
    ensure(o, {'type': 'ParticleBurst',
               'settings': burst(count=8, speed=6, spread=20, lifetime=0.14, size_start=0.3, size_end=0.05,
                                 color_start=[1, 0.9, 0.5, 1], color_end=[1, 0.4, 0.1, 0], gravity=0, drag=4)})


edit('MuzzleFlash', 'templates', muzzle)


# --- the squad -----------------------------------------------------------------

for n in range(1, 8):
    def character(o, n=n):
        b = child(o, 'Body')
        look(b, 'squad:%d' % n, stride=1.4, shadow_radius=0.8)
        b['position'] = [0, 0, 0]
        b.pop('scale', None)
        for t_ in o['children']:
            if t_['name'].startswith('Turret') or t_['name'].startswith('Upgrade'):
                barrel = child(t_, 'Barrel')
                extra = {'shadow_radius': 0.3} if t_['name'].startswith('Upgrade') else {}
                look(barrel, 'turret', **extra)
                barrel['position'] = [0, 0, -0.3]
                barrel.pop('scale', None)
    edit('Players/Character%d' % n, 'objects', character)


# --- camera --------------------------------------------------------------------

def camera(o):
    c = comp(o, 'Camera')
    c['sky_top'] = [0.22, 0.45, 0.85, 1]
    c['sky_horizon'] = [0.78, 0.86, 0.95, 1]
    c['fog_distance'] = 70


cam_path = obj_path('Main Camera', 'objects')
cam = t.get(cam_path)
idx = next(i for i, c in enumerate(cam['components']) if c['type'] == 'Camera')
rec = cam['components'][idx]
camera(cam)
t.set(cam_path + ['components', idx], cam['components'][idx])

# Land under the path, so it does not float in the sky.
ground = {'name': 'Ground', 'position': [0, -1.2, 120], 'scale': [40, 1, 40],
          'components': [renderer('', [0.38, 0.56, 0.32, 1], shape=4)]}
ground['components'][0].pop('mesh')
if any(o.get('name') == 'Ground' for o in doc()['objects']):
    t.set(obj_path('Ground', 'objects'), ground)
else:
    t.append(['objects'], ground)

t.save()
print('edited', SCENE)
