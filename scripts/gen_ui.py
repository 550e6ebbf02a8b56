#!/usr/bin/env python3
"""Writes the game screens' prefabs (assets/prefabs/screens/) from the layout below: the HUD with
settings, rate, cross-promotion, win and shop views (GameUI), the shop card (SkinCard) and the
boss level HUD (BossHud). Canvas units on a 1080 x 1920 portrait reference."""
import json, os

OUT = os.path.join(os.path.dirname(__file__), '..', 'assets', 'prefabs', 'screens')

WHITE = '#ffffff'; INK = '#2d3142'; GREEN = '#2ecc71'; BLUE = '#3a8dff'; ORANGE = '#ff9f1c'
RED = '#ff5a5f'; GREY = '#8d99ae'; DIM = [0, 0, 0, 0.6]; PANEL = '#f7f9fc'; GOLD = '#ffc93c'

def rect(amin=(0.5, 0.5), amax=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {'type': 'RectTransform', 'anchorMin': list(amin), 'anchorMax': list(amax or amin),
            'pivot': list(pivot), 'anchoredPosition': list(pos), 'sizeDelta': list(size)}

def stretch(inset=(0, 0, 0, 0)):
    l, b, r, t = inset
    return {'type': 'RectTransform', 'anchorMin': [0, 0], 'anchorMax': [1, 1],
            'anchoredPosition': [(l - r) / 2, (b - t) / 2], 'sizeDelta': [-(l + r), -(b + t)]}

def node(name, rt, comps=(), children=(), active=True):
    n = {'name': name, 'layer': 'UI', 'components': [rt] + list(comps)}
    if children: n['children'] = list(children)
    if not active: n['active'] = False
    return n

def pic(color=WHITE, sprite='panel', ray=True):
    return {'type': 'Picture', 'sprite': sprite, 'color': color, 'raycastTarget': ray}

def text(t, size=48, align='MiddleCenter', color=WHITE):
    return {'type': 'Text', 'text': t, 'fontSize': size, 'alignment': align, 'color': color, 'raycastTarget': False}

def label(name, t, size=48, color=WHITE, rt=None, align='MiddleCenter'):
    return node(name, rt or stretch(), [text(t, size, align, color)])

def calls(*entries):
    return [dict(e) for e in entries]

def button(name, rt, color, onclick=(), children=(), sprite='button', active=True, extra=()):
    return node(name, rt, [pic(color, sprite), {'type': 'Button', 'onClick': list(onclick)}] + list(extra),
                children, active)

def ui_call(method, arg=None):
    e = {'target': 'UIManager', 'component': 'UIManager', 'method': method}
    if arg is not None: e['argument'] = arg
    return e

def set_active(target, value):
    return {'target': target, 'method': 'SetActive', 'argument': value}

def icon(name, sprite, size, pos=(0, 0), color=WHITE):
    return node(name, rect(pos=pos, size=size), [pic(color, sprite, False)])

def dim(name='Dim'):
    return node(name, stretch(), [pic(DIM, '')])

def toggle_row(name, title, glyph, on_name, off_name, method, y):
    return node(name, rect(amin=(0.5, 1), pos=(0, y), size=(640, 130)), [], [
        icon('Icon', glyph, (90, 90), (-250, 0), INK),
        label('Title', title, 50, INK, rect(pos=(-40, 0), size=(300, 100)), 'MiddleLeft'),
        button('Toggle', rect(pos=(220, 0), size=(200, 96)), WHITE, [ui_call(method)], sprite='pill', children=[
            node(on_name, stretch(), [pic(GREEN, 'pill', False)], [label('Text', 'ON', 44)]),
            node(off_name, stretch(), [pic(GREY, 'pill', False)], [label('Text', 'OFF', 44)], active=False),
        ]),
    ])

# Plays the replay (the HUD's replay slot takes the request for both screens).
REPLAY = {'target': 'Hud/ReplaySlot', 'component': 'ReplayButton', 'method': 'Play'}
# Screens that cover the game hold the replay's recording while they are up.
PAUSES_REPLAY = {'type': 'PausesReplay'}
# Every screen lays out above the advert banner's strip.
SAFE = {'type': 'SafeArea'}

def game_ui():
    hud = node('Hud', stretch(), [SAFE], [
        # Weapons and spawning put their own pieces (progress bar, buttons, weapon bar) here.
        node('HudSlots', stretch((0, 0, 0, 0))),
        node('LevelPill', rect(amin=(0.5, 1), pos=(0, -110), size=(400, 104)), [pic([0, 0, 0, 0.35], 'pill', False)],
             [label('TxtLevel', 'Lv 1', 56, WHITE, stretch((36, 8, 36, 8)))]),
        # What to do with a lever, the match or the torch, the first time a level has one.
        node('PropHint', rect(amin=(0.5, 1), pos=(0, -330), size=(900, 110)), [pic([0, 0, 0, 0.5], 'pill', False)],
             [label('Text', '', 44, WHITE, stretch((30, 6, 30, 6)))], active=False),
        button('BtnSettings', rect(amin=(0, 1), pos=(110, -110), size=(120, 120)), [1, 1, 1, 0.92],
               [set_active('Settings', True)], [icon('Icon', 'icon_settings', (84, 84), color=INK)], sprite='round'),
        button('BtnRestart', rect(amin=(1, 1), pos=(-110, -110), size=(120, 120)), [1, 1, 1, 0.92],
               [ui_call('ReloadLevel')], [icon('Icon', 'icon_restart', (84, 84), color=INK)], sprite='round'),
        # Shown once a ragdoll has died: the last seconds again, slowed down, from any angle.
        node('ReplaySlot', stretch(), [{'type': 'ReplayButton', 'button': 'Hud/ReplaySlot/BtnReplay'}], [
            button('BtnReplay', rect(amin=(1, 1), pos=(-110, -260), size=(120, 120)), ORANGE, [REPLAY],
                   [icon('Icon', 'icon_play', (70, 70))], sprite='round', active=False),
        ]),
        button('BtnCrossPromo', rect(amin=(0, 1), pos=(110, -260), size=(120, 120)), ORANGE,
               [ui_call('CrossPromotion')], [icon('Icon', 'icon_gift', (80, 80))], sprite='round', active=False),
        # The sandbox in place of the level (game/sandbox).
        button('BtnSandbox', rect(amin=(0, 1), pos=(130, -410), size=(210, 84)), GREEN,
               [{'target': 'Hud/BtnSandbox', 'component': 'SandboxButton', 'method': 'Open'}],
               [label('Text', 'Sandbox', 38)], sprite='pill', extra=[{'type': 'SandboxButton'}]),
        # Home is x = 0 at the right edge (the slide moves it to 300, off screen); the face
        # keeps a margin inside it.
        node('SkinsSlot', stretch(), [], [
            button('BtnSkins', rect(amin=(1, 0.5), pivot=(1, 0.5), pos=(0, 180), size=(210, 180)), [0, 0, 0, 0],
                   [ui_call('SkinShop')], [
                node('Face', stretch((10, 5, 30, 5)), [pic(BLUE, 'button', False), {'type': 'ShineEffect'},
                                                       {'type': 'ShineUi', 'targetVal': 1.3}], [
                    icon('Icon', 'skin_icon', (90, 90), (0, 18), WHITE),
                    label('Label', 'SKINS', 34, WHITE, rect(pos=(0, -52), size=(160, 50))),
                ]),
            ]),
        ]),
    ])
    # A short panel under the HUD row, beside the play field in landscape: the level's ragdolls
    # and props stay in sight behind a light dim.
    settings = node('Settings', stretch(), [PAUSES_REPLAY, SAFE], [
        node('Dim', stretch(), [pic([0, 0, 0, 0.35], '')]),
        node('Panel', rect(amin=(0.5, 1), pivot=(0.5, 1), pos=(0, -240), size=(760, 520)),
             [pic(PANEL, 'panel'), {'type': 'ScaleToFit'},
              {'type': 'OrientationAnchors', 'landscapeAnchorMin': [0.22, 1], 'landscapeAnchorMax': [0.22, 1]}], [
            label('Title', 'SETTINGS', 64, INK, rect(amin=(0.5, 1), pos=(0, -70), size=(600, 90))),
            toggle_row('Sound', 'Sound', 'icon_sound', 'SoundOn', 'SoundOff', 'ChangeSound', -190),
            toggle_row('Haptics', 'Vibration', 'icon_haptics', 'HapticOn', 'HapticOff', 'ChangeHaptic', -320),
            button('BtnClose', rect(amin=(0.5, 0), pos=(0, 70), size=(360, 110)), BLUE,
                   [set_active('Settings', False)], [label('Text', 'CLOSE', 48)]),
        ]),
    ], active=False)
    stars = [button(f'Star{i + 1}', rect(pos=(-260 + i * 130, -20), size=(120, 120)), WHITE, [], sprite='star_empty')
             for i in range(5)]
    rate = node('Rate', stretch(), [{'type': 'GameRateSystem', 'btnStars': [f'Rate/Panel/Stars/Star{i + 1}:Button' for i in range(5)],
                                     'txtMsg': 'Rate/Panel/TxtMsg:Text', 'msgDefault': 'Enjoying the game? Rate us!',
                                     'msgTy': 'Thank you!'}, PAUSES_REPLAY, SAFE], [
        dim(),
        node('Panel', rect(size=(800, 560)), [pic(PANEL, 'panel'), {'type': 'ScaleToFit'}], [
            label('Title', 'RATE US', 64, INK, rect(amin=(0.5, 1), pos=(0, -80), size=(600, 90))),
            label('TxtMsg', 'Enjoying the game? Rate us!', 44, INK, rect(amin=(0.5, 1), pos=(0, -190), size=(680, 110))),
            node('Stars', rect(pos=(0, -40), size=(700, 140)), [], stars),
            button('BtnLater', rect(amin=(0.5, 0), pos=(0, 80), size=(300, 90)), [0, 0, 0, 0],
                   [set_active('Rate', False)], [label('Text', 'Later', 40, GREY)]),
        ]),
    ], active=False)
    cross = node('CrossPromo', stretch(), [PAUSES_REPLAY, SAFE], [
        dim(),
        node('Panel', rect(size=(760, 600)), [pic(PANEL, 'panel'), {'type': 'ScaleToFit'}], [
            label('Title', 'MORE GAMES', 64, INK, rect(amin=(0.5, 1), pos=(0, -80), size=(600, 90))),
            icon('Icon', 'icon_gift', (160, 160), (0, 40), ORANGE),
            button('BtnGet', rect(amin=(0.5, 0), pos=(0, 200), size=(420, 120)), GREEN,
                   [ui_call('OpenCrossPromoApp', 'https://play.google.com/store/apps/developer?id=Kestrelan')],
                   [label('Text', 'PLAY NOW', 52)]),
            button('BtnClose', rect(amin=(0.5, 0), pos=(0, 70), size=(300, 90)), [0, 0, 0, 0],
                   [set_active('CrossPromo', False)], [label('Text', 'Close', 40, GREY)]),
        ]),
    ], active=False)
    win = node('Win', stretch(), [{'type': 'LevelCompleteView', 'imgCharIcon': 'Win/Container/Panel/SkinHolder/Icon:Picture',
                                    'container': 'Win/Container', 'skinHolder': 'Win/Container/Panel/SkinHolder',
                                    'btnContinue': 'Win/Container/Panel/BtnContinue:Button',
                                    'btnRetry': 'Win/Container/Panel/BtnRetry:Button',
                                    'objAdNotAvailable': 'Win/Container/WinAdNotice',
                                    'panel': 'Win/Container/Panel:RectTransform', 'compactHeight': 700}, SAFE], [
        node('Container', stretch(), [], [
            dim(),
            node('Panel', rect(size=(860, 1180)), [pic(PANEL, 'panel'), {'type': 'ScaleToFit', 'margin': 110}], [
                node('Ribbon', rect(amin=(0.5, 1), pos=(0, 0), size=(760, 150)), [pic(GREEN, 'pill', False)],
                     [label('Title', 'LEVEL COMPLETE!', 62)]),
                node('Star1', rect(amin=(0.5, 1), pos=(-170, -210), size=(130, 130)), [pic(WHITE, 'star_filled', False)]),
                node('Star2', rect(amin=(0.5, 1), pos=(0, -180), size=(170, 170)), [pic(WHITE, 'star_filled', False)]),
                node('Star3', rect(amin=(0.5, 1), pos=(170, -210), size=(130, 130)), [pic(WHITE, 'star_filled', False)]),
                node('SkinHolder', rect(amin=(0.5, 1), pos=(0, -550), size=(560, 500)), [pic('#e8eef7', 'panel', False)], [
                    label('Title', 'NEW SKIN!', 50, INK, rect(amin=(0.5, 1), pos=(0, -50), size=(500, 70))),
                    node('Icon', rect(pos=(0, 20), size=(220, 220)), [pic(BLUE, 'skin_icon', False)]),
                    button('BtnUnlock', rect(amin=(0.5, 0), pos=(0, 80), size=(400, 110)), ORANGE,
                           [{'target': 'Win', 'component': 'LevelCompleteView', 'method': 'UnlockSkinOnRewardAd'}],
                           [icon('Ad', 'icon_play', (56, 56), (-130, 0)), label('Text', 'UNLOCK', 50, WHITE, rect(pos=(30, 0), size=(260, 100)))]),
                ], active=False),
                button('BtnContinue', rect(amin=(0.5, 0), pos=(0, 250), size=(520, 140)), GREEN,
                       [{'target': 'Win', 'component': 'LevelCompleteView', 'method': 'ButtonContinue'}],
                       [label('Text', 'CONTINUE', 60)], extra=[{'type': 'ButtonScaleAnimation', 'scaleAmount': 1.06}]),
                button('BtnRetry', rect(amin=(0.5, 0), pos=(-180, 100), size=(300, 90)), [0, 0, 0, 0],
                       [{'target': 'Win', 'component': 'LevelCompleteView', 'method': 'ButtonRetry'}],
                       [label('Text', 'Retry', 44, GREY)]),
                button('BtnReplay', rect(amin=(0.5, 0), pos=(180, 100), size=(300, 90)), BLUE, [REPLAY],
                       [icon('Icon', 'icon_play', (44, 44), (-90, 0)), label('Text', 'Replay', 44, WHITE, rect(pos=(20, 0), size=(200, 80)))],
                       sprite='pill'),
            ]),
            node('WinAdNotice', rect(size=(800, 80)), [], [label('Text', 'No video available right now', 42, WHITE)], active=False),
        ]),
    ], active=False)
    shop = node('Shop', stretch(), [{'type': 'SkinsController', 'skinItemTemplate': {'prefab': 'SkinCard'},
                                     'skinsContainer': 'Shop/Panel/View/Content',
                                     'btnGetSkin': 'Shop/Panel/BtnGetSkin:Button', 'objAdNotAvailable': 'Shop/ShopAdNotice'},
                                    PAUSES_REPLAY, SAFE], [
        # The top of the screen stays clear: the level's own ragdolls are the live preview.
        node('Panel', {'type': 'RectTransform', 'anchorMin': [0, 0], 'anchorMax': [1, 0.6], 'sizeDelta': [0, 0]},
             [pic(PANEL, 'sheet'), {'type': 'OrientationAnchors', 'landscapeAnchorMin': [0.44, 0],
                                    'landscapeAnchorMax': [1, 0.94]}], [
            label('Title', 'SKINS', 64, INK, rect(amin=(0.5, 1), pos=(0, -70), size=(600, 90))),
            button('BtnClose', rect(amin=(1, 1), pos=(-90, -70), size=(100, 100)), [0.9, 0.92, 0.95, 1],
                   [ui_call('CloseShop')], [icon('Icon', 'icon_close', (56, 56), color=INK)], sprite='round'),
            node('View', {'type': 'RectTransform', 'anchorMin': [0, 0], 'anchorMax': [1, 1],
                          'anchoredPosition': [0, 30], 'sizeDelta': [-40, -380]},
                 [pic([0, 0, 0, 0], ''), {'type': 'ScrollRect', 'content': 'Shop/Panel/View/Content:RectTransform'},
                  {'type': 'RectMask'}], [
                node('Content', {'type': 'RectTransform', 'anchorMin': [0, 1], 'anchorMax': [1, 1], 'pivot': [0.5, 1],
                                 'sizeDelta': [0, 100]},
                     [{'type': 'GridLayoutGroup', 'cellSize': [300, 330], 'spacing': [36, 36], 'constraintCount': 3}]),
            ]),
            button('BtnGetSkin', rect(amin=(0.5, 0), pos=(0, 110), size=(480, 130)), ORANGE, [],
                   [icon('Ad', 'icon_play', (60, 60), (-150, 0)), label('Text', 'UNLOCK', 56, WHITE, rect(pos=(30, 0), size=(300, 110)))],
                   active=False),
        ]),
        node('ShopAdNotice', rect(size=(800, 80)), [], [label('Text', 'No video available right now', 42, INK)], active=False),
    ], active=False)
    manager = node('UIManager', rect(size=(0, 0)), [{
        'type': 'UIManager', 'hapticOn': 'Settings/Panel/Haptics/Toggle/HapticOn',
        'hapticOff': 'Settings/Panel/Haptics/Toggle/HapticOff', 'soundOn': 'Settings/Panel/Sound/Toggle/SoundOn',
        'soundOff': 'Settings/Panel/Sound/Toggle/SoundOff', 'btnCpHud': 'Hud/BtnCrossPromo',
        'btnSkins': 'Hud/SkinsSlot/BtnSkins', 'viewHud': 'Hud', 'viewSettings': 'Settings', 'viewRate': 'Rate',
        'viewCrossPromo': 'CrossPromo', 'viewWin': 'Win', 'skinShop': 'Shop', 'timeToShowAgain': 3,
        'txtLevel': 'Hud/LevelPill/TxtLevel:Text'}, {'type': 'ButtonDisabler', 'BtnsToDisable': [
            'Hud/BtnRestart', 'Hud/SkinsSlot', 'Hud/BtnCrossPromo']},
        {'type': 'PropHint', 'hint': 'Hud/PropHint', 'txtHint': 'Hud/PropHint/Text:Text'}])
    return {'name': 'GameUI', 'layer': 'UI',
            'components': [{'type': 'RectTransform'}, {'type': 'Canvas', 'sortOrder': 10}],
            'children': [manager, hud, settings, rate, cross, win, shop]}

def skin_card():
    # Drawn in order: selection frame, face, lock overlay with the advert badge, then the name.
    return node('SkinCard', rect(size=(300, 330)), [pic(WHITE, 'panel'), {'type': 'Button'}, {'type': 'CanvasGroup'},
        {'type': 'SkinShopItem', 'imgCharIcon': 'Icon:Picture', 'priceTag': 'PriceTag', 'selected': 'Selected',
         'txtPrice': 'PriceTag/Badge/Text:Text', 'imgPriceIcon': 'PriceTag/Badge/Ad:Picture', 'txtName': 'Name:Text'}], [
        node('Selected', stretch((-8, -8, -8, -8)), [pic(GREEN, 'frame', False)], [
            node('Check', rect(amin=(1, 1), pos=(-26, -26), size=(66, 66)), [pic(GREEN, 'round', False)],
                 [icon('Icon', 'icon_check', (40, 40))])], active=False),
        node('Icon', rect(pos=(0, 36), size=(170, 170)), [pic(BLUE, 'skin_icon', False)]),
        node('PriceTag', stretch(), [], [
            node('Shade', rect(pos=(0, 36), size=(200, 200)), [pic([0.16, 0.18, 0.26, 0.45], 'round', False)]),
            icon('Lock', 'icon_lock', (76, 76), (0, 30)),
            node('Badge', rect(amin=(0, 1), pivot=(0, 1), pos=(14, -14), size=(104, 50)), [pic(ORANGE, 'pill', False)], [
                node('Ad', rect(pos=(-24, 0), size=(28, 28)), [pic(WHITE, 'icon_play', False)]),
                label('Text', 'AD', 30, WHITE, rect(pos=(14, 0), size=(56, 44))),
            ]),
        ]),
        label('Name', 'Skin', 38, INK, rect(amin=(0.5, 0), pos=(0, 46), size=(270, 56))),
    ], active=False)

def boss_hud():
    return {'name': 'BossHud', 'layer': 'UI',
            'components': [{'type': 'RectTransform'}, {'type': 'Canvas', 'sortOrder': 20},
                           {'type': 'BossLevelUIManager', 'PlayBtn': 'BossOffer/Panel/BtnPlay:Button',
                            'NoThanksBtn': 'BossOffer/Panel/BtnNoThanks:Button', 'RestartBtn': 'BtnBossRestart:Button',
                            'BossOffer': 'BossOffer', 'adIcon': 'BossOffer/Panel/BtnPlay/Ad',
                            'BossAnimation': 'BossOffer/Panel/Boss', 'NoThanksEnableDelay': 3}],
            'children': [
                button('BtnBossRestart', rect(amin=(1, 1), pos=(-110, -110), size=(120, 120)), ORANGE, [],
                       [icon('Icon', 'icon_restart', (84, 84))], sprite='round', active=False),
                node('BossOffer', stretch(), [SAFE], [
                    dim(),
                    node('Panel', rect(size=(840, 1000)), [pic(PANEL, 'panel'), {'type': 'ScaleToFit', 'margin': 110}], [
                        node('Ribbon', rect(amin=(0.5, 1), size=(760, 150)), [pic(RED, 'pill', False)],
                             [label('Title', 'BOSS LEVEL', 66)]),
                        node('Boss', rect(pos=(0, 120), size=(320, 320)), [pic(RED, 'skin_icon', False),
                             {'type': 'ButtonScaleAnimation', 'scaleAmount': 1.08, 'scaleDuration': 0.6}]),
                        label('Text', 'Defeat the giant for a big reward!', 42, INK, rect(pos=(0, -110), size=(700, 110))),
                        button('BtnPlay', rect(amin=(0.5, 0), pos=(0, 250), size=(520, 140)), GREEN, [],
                               [node('Ad', rect(pos=(-170, 0), size=(64, 64)), [pic(WHITE, 'icon_play', False)]),
                                label('Text', 'PLAY', 62, WHITE, rect(pos=(30, 0), size=(300, 120)))],
                               extra=[{'type': 'ButtonScaleAnimation', 'scaleAmount': 1.05}]),
                        button('BtnNoThanks', rect(amin=(0.5, 0), pos=(0, 100), size=(340, 90)), [0, 0, 0, 0], [],
                               [label('Text', 'No thanks', 44, GREY)], active=False),
                    ]),
                ], active=False),
            ]}

def tutorial():
    return {'name': 'Tutorial', 'layer': 'UI',
            # Under the game's screens (GameUI draws at 10): menus cover the hand and its text.
            'components': [{'type': 'RectTransform'}, {'type': 'Canvas', 'sortOrder': 5},
                           {'type': 'TutorialGate', 'lastLevel': 1},
                           {'type': 'TutorialController', 'startPosition': 'TutStart', 'hand': 'TutHand', 'endPosition': 'TutEnd'}],
            'children': [
                node('TutStart', rect(pos=(-60, -120), size=(10, 10))),
                node('TutEnd', rect(pos=(120, 380), size=(10, 10))),
                node('TutHand', rect(pos=(-60, -120), size=(150, 150), pivot=(0.35, 0.85)), [pic(WHITE, 'hand', False)]),
                node('Help', stretch(), [{'type': 'TutTextHelp', 'txtIns': 'Help/Pill/Text:Text',
                                          'instruction': 'Drag a ragdoll and throw it!'}], [
                    node('Pill', rect(amin=(0.5, 1), pos=(0, -300), size=(860, 120)), [pic([0, 0, 0, 0.45], 'pill', False)],
                         [label('Text', '', 52)]),
                ]),
            ]}

def main():
    def write(name, obj):
        with open(os.path.join(OUT, name + '.json'), 'w') as f:
            json.dump(obj, f, indent=1)
            f.write('\n')
    write('GameUI', game_ui())
    write('SkinCard', skin_card())
    write('BossHud', boss_hud())
    write('TutorialHint', tutorial())

main()
