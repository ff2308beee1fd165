#!/usr/bin/env python3
"""House ads in the level and menu scenes: the banner handlers of the panels,
the house banner strip, the house interstitial with its countdown and close
button, the menu's house icon, new-games and info buttons, and a `links` in
each scene. Run from the repository root; running it again changes nothing.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenelib import SceneText  # noqa: E402

SHOW = 1  # BANNEROPTION ShowBanner
# BANNERTYPE
LEVEL_SELECTION, LEVEL_LOAD, PAUSE, LEVEL_END, SIMPLE, DEFAULT, MAIN_MENU, IN_GAME = 0, 1, 2, 3, 4, 6, 7, 8

STORE = 'https://play.google.com/store/apps/details?id='
# The games of the built-in pictures house/inst1..5.png.
INST_GAMES = ['lampwick', 'owlpost', 'starwharf', 'brassbell', 'hayride']
LOADING = 'prefabs/loading_panel.json'


def full(raycast=False):
    r = {'anchor_min': [0, 0], 'anchor_max': [1, 1], 'size': [0, 0]}
    if not raycast:
        r['raycast_target'] = False
    return r


def at(anchor, size, offset=None, pivot=None, raycast=True):
    r = {'anchor_min': anchor, 'anchor_max': anchor, 'size': size}
    if pivot:
        r['pivot'] = pivot
    if offset:
        r['offset'] = offset
    if not raycast:
        r['raycast_target'] = False
    return r


def text(name, rect, words, size, color='#FFFFFFFF', extra=None):
    c = {'type': 'Text', 'text': words, 'font_size': size, 'color': color}
    o = {'name': name, 'rect': rect, 'components': [c] + (extra or [])}
    return o


def ad_mark(name, anchor, offset):
    """The small "AD" marker, shown only while ads are fully on."""
    return {
        'name': name,
        'rect': at(anchor, [56, 30], offset, raycast=False),
        'components': [{'type': 'Image', 'color': '#F2B705FF'}, {'type': 'AdLabel'}],
        'children': [text('Caption', {'size': [56, 30], 'raycast_target': False}, 'AD', 20, '#1A1A1AFF')]
    }


def house_banner(canvas):
    """The strip at the bottom centre, where the network banner would be."""
    me = canvas + '/HouseBanner'
    return {
        'name': 'HouseBanner',
        'rect': full(),
        'components': [{
            'type': 'custom_banner_timer',
            'MyTextFile': 'house/games.txt',
            'MyIcons': 'house/icons.png',
            'banner_obj': me + '/Strip',
            'icon': me + '/Strip/Icon#Image',
            'game_name': me + '/Strip/Name#Text'
        }],
        'children': [{
            'name': 'Strip',
            'active': False,
            'rect': at([0.5, 0], [640, 100], [0, 0], pivot=[0.5, 0]),
            'components': [
                {'type': 'Image', 'color': '#F4EFDDFF'},
                {'type': 'Button', 'on_click': [{'target': me, 'method': 'open_link'}]}
            ],
            'children': [
                {'name': 'Icon', 'rect': at([0, 0.5], [84, 84], [52, 0], raycast=False),
                 'components': [{'type': 'Image'}]},
                text('Name', at([0, 0.5], [360, 60], [290, 6], raycast=False), '', 30, '#1B2233FF'),
                text('Tagline', at([0, 0.5], [360, 30], [290, -28], raycast=False), 'More from Drovenmark Games', 18,
                     '#5A6172FF'),
                {'name': 'Get', 'rect': at([1, 0.5], [120, 64], [-74, 0], raycast=False),
                 'components': [{'type': 'Image', 'color': '#2E9E4FFF'}],
                 'children': [text('Caption', {'size': [120, 64], 'raycast_target': False}, 'GET', 28)]},
                ad_mark('AdMark', [0, 1], [28, -15])
            ]
        }]
    }


def house_interstitial(canvas, panels):
    """The full-screen picture (a tap on it opens the game), its countdown
    over the close button, and the network's privacy page."""
    me = canvas + '/HouseAds'
    inst = me + '/HouseInterstitial'
    ci = {
        'type': 'Custom_Interstitial',
        'TimerImageObj': inst + '/HouseCountdown',
        'inst_bg': inst + '#RawImage',
        'inst_images': [None] + [f'house/inst{i}.png' for i in range(1, 6)],
        'links': [''] + [STORE + 'com.drovenmark.' + g for g in INST_GAMES],
    }
    ci.update(panels)
    return {
        'name': 'HouseAds',
        'rect': full(),
        'components': [ci],
        'children': [{
            'name': 'HouseInterstitial',
            'active': False,
            'rect': full(raycast=True),
            # The picture itself is the install button.
            'components': [{'type': 'RawImage'},
                           {'type': 'Button', 'on_click': [{'target': me, 'method': 'open_game'}]}],
            'children': [
                {'name': 'HouseCloseButton', 'rect': at([1, 1], [96, 96], [-70, -70]),
                 'components': [{'type': 'Image', 'sprite': 'disc', 'color': '#000000B3'},
                                {'type': 'Button', 'on_click': [{'target': me, 'method': 'UI_Close_btn'}]}],
                 'children': [text('Caption', {'size': [96, 96], 'raycast_target': False}, 'X', 44)]},
                # Over the close button until the countdown ends (it takes the presses meanwhile).
                {'name': 'HouseCountdown', 'active': False, 'rect': at([1, 1], [104, 104], [-70, -70]),
                 'components': [
                     {'type': 'Image', 'sprite': 'disc', 'color': '#F2B705FF', 'image_type': 1, 'fill_method': 2,
                      'fill_amount': 1},
                     {'type': 'timer_counter', 'counter_text': inst + '/HouseCountdown/Seconds#Text'}
                 ],
                 'children': [
                     {'name': 'Core', 'rect': {'size': [80, 80], 'raycast_target': False},
                      'components': [{'type': 'Image', 'sprite': 'disc', 'color': '#1A1A1AFF'}]},
                     text('Seconds', {'size': [80, 80], 'raycast_target': False}, '5', 40)
                 ]},
                {'name': 'HousePrivacyButton', 'rect': at([0, 1], [64, 64], [48, -48]),
                 'components': [{'type': 'Image', 'sprite': 'disc', 'color': '#000000B3'},
                                {'type': 'Button', 'on_click': [{'target': me, 'method': 'open_privacy'}]}],
                 'children': [text('Caption', {'size': [64, 64], 'raycast_target': False}, 'i', 36)]},
                ad_mark('AdMark', [0, 1], [120, -48])
            ]
        }]
    }


def handler(option, kind, canvas):
    return {'type': 'BannerHandlerScript', 'MyBannerOption': option, 'MyBannerTypeToShow': kind,
            'banner_script': canvas + '/HouseBanner#custom_banner_timer'}


LINKS = {'name': 'Links', 'components': [{'type': 'links'}]}


def level():
    s = SceneText('assets/scenes/1.json')
    s.ensure_child('Canvas', house_banner('Canvas'), before_prefab=LOADING)
    s.ensure_child('Canvas', house_interstitial('Canvas', {
        'LevelStartPanel': 'Canvas/StartPanel', 'PausePanel': 'Canvas/PausePanel',
        'VictoryPanel': 'Canvas/LevelCompletePanel', 'FailPanel': 'Canvas/LevelFailPanel',
        'SettingsPanel': 'Canvas/SettingsPanel', 'RateUsPanel': 'Canvas/RateUsPanel'}), before_prefab=LOADING)
    for panel, kind in (('StartPanel', LEVEL_LOAD), ('PausePanel', PAUSE), ('SettingsPanel', IN_GAME),
                        ('LevelCompletePanel', LEVEL_END), ('LevelFailPanel', LEVEL_END), ('RateUsPanel', SIMPLE)):
        s.ensure_component('Canvas/' + panel, handler(SHOW, kind, 'Canvas'))
    # The round buttons on the right sit above the banner strip.
    s.set_rect('Canvas/IngamePanel/MedKitButton', 'offset', [-75, 175])
    s.set_rect('Canvas/IngamePanel/AirStrikeButton', 'offset', [-75, 305])
    s.ensure_root(LINKS)
    s.save()


def menu():
    s = SceneText('assets/scenes/main_menu.json')
    s.ensure_child('Canvas', house_banner('Canvas'), before_prefab=LOADING)
    s.ensure_child('Canvas', house_interstitial('Canvas', {}), before_prefab=LOADING)
    for panel, kind in (('MainPanel', MAIN_MENU), ('LevelSelection', LEVEL_SELECTION), ('StorePanel', SIMPLE),
                        ('WeaponSelection', DEFAULT)):
        s.ensure_component('Canvas/' + panel, handler(SHOW, kind, 'Canvas'))
    # The bottom rows sit above the banner strip.
    for b in ('RateButton', 'MoreGamesButton', 'PrivacyButton', 'ShareButton'):
        s.set_rect('Canvas/MainPanel/' + b, 'anchor_min', [0.5, 0.12])
        s.set_rect('Canvas/MainPanel/' + b, 'anchor_max', [0.5, 0.12])
    for b in ('BackButton', 'StoreButton', 'PlayButton'):
        s.set_rect('Canvas/WeaponSelection/' + b, 'anchor_min', [0.5, 0.12])
        s.set_rect('Canvas/WeaponSelection/' + b, 'anchor_max', [0.5, 0.12])
    s.set_rect('Canvas/LevelSelection/BackButton', 'anchor_min', [0.5, 0.14])
    s.set_rect('Canvas/LevelSelection/BackButton', 'anchor_max', [0.5, 0.14])
    main = 'Canvas/MainPanel'
    # The house icon on the left, the new-games button on the right of the emblem.
    s.ensure_child(main, {
        'name': 'HouseIcon',
        'rect': at([0, 0.62], [150, 196], [100, 0]),
        'components': [
            {'type': 'Image', 'color': '#F4EFDDFF'},
            {'type': 'Button', 'on_click': [{'target': main + '/HouseIcon', 'method': 'open_link'}]},
            {'type': 'native_icon_ad', 'MyTextFile': 'house/games.txt', 'MyIcons': 'house/icons.png',
             'icon': main + '/HouseIcon/Icon#Image', 'game_name': main + '/HouseIcon/Name#Text'}
        ],
        'children': [
            {'name': 'Icon', 'rect': at([0.5, 1], [128, 128], [0, -72], raycast=False),
             'components': [{'type': 'Image'}]},
            text('Name', at([0.5, 0], [146, 50], [0, 30], raycast=False), '', 20, '#1B2233FF'),
            ad_mark('AdMark', [1, 1], [-24, -12])
        ]
    })
    s.ensure_child(main, {
        'name': 'NewGamesButton',
        'rect': at([1, 0.62], [150, 196], [-100, 0]),
        'components': [
            {'type': 'Image', 'color': '#2E6FD0FF'},
            {'type': 'Button', 'on_click': [{'target': main + '/NewGamesButton', 'method': 'open_top_new_game'}]},
            {'type': 'Top_new_games'}
        ],
        'children': [
            text('Top', at([0.5, 0.62], [146, 60], raycast=False), 'NEW', 40),
            text('Bottom', at([0.5, 0.34], [146, 50], raycast=False), 'GAMES', 30)
        ]
    })
    # The info button slides a privacy-policy button out beside it, and back.
    s.ensure_child(main, {
        'name': 'PrivacyPolicyButton',
        'rect': at([0, 1], [240, 64], [-140, -115]),
        'components': [
            {'type': 'Image', 'color': '#1E2742FF'},
            {'type': 'Button', 'on_click': [{'target': 'Menu', 'method': 'privacy_btn'}]},
            {'type': 'Animator', 'unscaled_time': True,
             'clips': [
                 {'name': 'slide_out', 'tracks': [{'property': 0, 'keys': [{'time': 0, 'value': -140},
                                                                          {'time': 0.25, 'value': 220}]}]},
                 {'name': 'slide_back', 'tracks': [{'property': 0, 'keys': [{'time': 0, 'value': 220},
                                                                           {'time': 0.25, 'value': -140}]}]}
             ],
             'transitions': [{'parameter': 'move_out', 'value': True, 'clip': 'slide_out'},
                             {'parameter': 'move_back', 'value': True, 'clip': 'slide_back'}]}
        ],
        'children': [text('Caption', {'size': [240, 64], 'raycast_target': False}, 'PRIVACY POLICY', 24)]
    })
    s.ensure_child(main, {
        'name': 'InfoButton',
        'rect': at([0, 1], [64, 64], [50, -115]),
        'components': [
            {'type': 'Image', 'sprite': 'disc', 'color': '#3A4A78FF'},
            {'type': 'Button', 'on_click': [{'target': main + '/InfoButton', 'method': 'i_button_listner'}]},
            {'type': 'i_button_listner_script', 'privacy_policy_button': main + '/PrivacyPolicyButton'}
        ],
        'children': [text('Caption', {'size': [64, 64], 'raycast_target': False}, 'i', 36)]
    })
    s.ensure_root(LINKS)
    s.save()


if __name__ == '__main__':
    level()
    menu()
