#!/usr/bin/env python3
"""Writes the skin catalogue (assets/data/SkinData.json), the skin materials and the skin block
of the Ragdoll prefab from the table below. Run it after editing the table; the prefab keeps
everything outside its generated markers."""
import json, os, re

ROOT = os.path.join(os.path.dirname(__file__), '..', 'assets')

# name, colours (skin, shirt, pants, shoes, accent), sleeve style, head mesh, accessory, dies grey
SKINS = [
    ('Classic',   ['#f5c29a', '#3d7be0', '#2c3e66', '#3a2a20', '#ffffff'], 'shirt', 'Capsule', 'Hat', True),
    ('Ninja',     ['#f0b88e', '#1d1d24', '#1d1d24', '#111111', '#d8262e'], 'shirt', 'Capsule', 'Headband', True),
    ('Police',    ['#e8b48c', '#27407a', '#1c2a4f', '#111111', '#f2c230'], 'shirt', 'Capsule', 'Cap', True),
    ('Doctor',    ['#f7d2b3', '#f4f6f8', '#2aa39a', '#eeeeee', '#2aa39a'], 'shirt', 'Capsule', 'Glasses', True),
    ('Knight',    ['#f0c09a', '#a9b3bd', '#7d8791', '#59616a', '#d4af37'], 'shirt', 'Capsule', 'Helmet', True),
    ('Clown',     ['#ffffff', '#f7d21e', '#d8262e', '#d8262e', '#3cb44b'], 'stripes', 'Capsule', 'Cone', True),
    ('Zombie',    ['#8fbf6a', '#6b5a3e', '#3f4a5a', '#2d2d2d', '#8fbf6a'], 'bare', 'Capsule', None, True),
    ('Astronaut', ['#f0c09a', '#f2f2f2', '#e6e6e6', '#9aa0a6', '#ff7a1a'], 'shirt', 'Capsule', 'SpaceHelmet', True),
    ('Pirate',    ['#e0a97f', '#f2f2f2', '#3b2b1d', '#1a1a1a', '#c81e28'], 'stripes', 'Capsule', 'Tricorn', True),
    ('Robot',     ['#b8c2cc', '#7f8c99', '#5b6670', '#2e353b', '#ff9f1c'], 'stripes', 'Box', 'Antenna', False),
    ('Cowboy',    ['#e2ae84', '#c0642d', '#3b5b8c', '#5a3a22', '#f2e2c0'], 'shirt', 'Capsule', 'Stetson', True),
    ('Gold',      ['#ffd34d', '#f2b705', '#d99a00', '#b37400', '#fff2b3'], 'shirt', 'Capsule', 'Crown', False),
]

BONES = [  # (path, mesh, size, offset, rotation, part kind)
    ('Armature/Hips', 'Capsule', [0.24, 0.3, 0.24], None, None, 'pants'),
    ('Armature/Hips/Spine', 'Capsule', [0.28, 0.4, 0.28], None, None, 'shirt'),
    ('Armature/Hips/Spine/Head', 'Capsule', [0.22, 0.24, 0.22], None, None, 'head'),
    ('Armature/Hips/Spine/LeftUpperArm', 'Capsule', [0.1, 0.3, 0.1], None, None, 'upperarm'),
    ('Armature/Hips/Spine/LeftUpperArm/LeftLowerArm', 'Capsule', [0.09, 0.3, 0.09], None, None, 'lowerarm'),
    ('Armature/Hips/Spine/RightUpperArm', 'Capsule', [0.1, 0.3, 0.1], None, None, 'upperarm'),
    ('Armature/Hips/Spine/RightUpperArm/RightLowerArm', 'Capsule', [0.09, 0.3, 0.09], None, None, 'lowerarm'),
    ('Armature/Hips/LeftUpperLeg', 'Capsule', [0.14, 0.42, 0.14], None, None, 'upperleg'),
    ('Armature/Hips/LeftUpperLeg/LeftLowerLeg', 'Capsule', [0.12, 0.42, 0.12], None, None, 'lowerleg'),
    ('Armature/Hips/RightUpperLeg', 'Capsule', [0.14, 0.42, 0.14], None, None, 'upperleg'),
    ('Armature/Hips/RightUpperLeg/RightLowerLeg', 'Capsule', [0.12, 0.42, 0.12], None, None, 'lowerleg'),
    ('Armature/Hips/LeftUpperLeg/LeftLowerLeg', 'Capsule', [0.06, 0.26, 0.06], [0, -0.19, 0.04], [90, 0, 0], 'shoe'),
    ('Armature/Hips/RightUpperLeg/RightLowerLeg', 'Capsule', [0.06, 0.26, 0.06], [0, -0.19, 0.04], [90, 0, 0], 'shoe'),
]
SKIN, SHIRT, PANTS, SHOES, ACCENT = range(5)

def material_for(kind, style):
    if kind == 'head': return SKIN
    if kind == 'shirt': return SHIRT
    if kind == 'pants' or kind == 'upperleg': return PANTS
    if kind == 'lowerleg': return ACCENT if style == 'stripes' else PANTS
    if kind == 'shoe': return SHOES
    if kind == 'upperarm': return SKIN if style == 'bare' else SHIRT
    if kind == 'lowerarm': return ACCENT if style == 'stripes' else SKIN
    raise ValueError(kind)

# Generated patterns of some skins' materials: (skin, colour slot) -> pattern name.
PATTERNS = {('Pirate', 1): 'stripes', ('Clown', 1): 'dots', ('Zombie', 1): 'checks', ('Cowboy', 1): 'checks',
            ('Ninja', 2): 'stripes', ('Robot', 1): 'checks'}

# name: (mesh, size, position, colour)
ACCESSORIES = {
    'Headband':    ('Cylinder', [0.235, 0.04, 0.235], [0, 0.06, 0], 4),
    'Cap':         ('Cylinder', [0.25, 0.07, 0.25], [0, 0.15, 0], 1),
    'Glasses':     ('Box', [0.2, 0.045, 0.03], [0, 0.03, 0.105], '#111111'),
    'Helmet':      ('Sphere', [0.27, 0.27, 0.27], [0, 0.04, 0], 1),
    'Cone':        ('Cylinder', [0.12, 0.22, 0.12], [0, 0.22, 0], '#8e44ad'),
    'SpaceHelmet': ('Sphere', [0.34, 0.34, 0.34], [0, 0.02, 0], '#9fd8ff'),
    'Tricorn':     ('Cylinder', [0.34, 0.06, 0.3], [0, 0.15, 0], '#1a1a1a'),
    'Antenna':     ('Cylinder', [0.03, 0.16, 0.03], [0, 0.2, 0], 4),
    'Stetson':     ('Cylinder', [0.42, 0.05, 0.42], [0, 0.14, 0], '#6b4423'),
    'Crown':       ('Cylinder', [0.2, 0.1, 0.2], [0, 0.17, 0], '#ffcc00'),
}

def write(path, obj):
    with open(path, 'w') as f:
        json.dump(obj, f, indent=2)
        f.write('\n')

def main():
    catalogue = []
    skin_nodes, handler_entries, acc_nodes = [], [], []
    for i, (name, colours, style, head, acc, grey) in enumerate(SKINS):
        mats = []
        for k, c in enumerate(colours):
            mname = f'Skin{name}{k}'
            fields = {'color': c, 'smoothness': 0.5 if name in ('Robot', 'Gold', 'Knight') else 0.25}
            if (name, k) in PATTERNS: fields['texture'] = PATTERNS[(name, k)]
            write(os.path.join(ROOT, 'materials', 'skins', mname + '.json'), {'type': 'Material', 'fields': fields})
            mats.append({'asset': mname})
        parts = []
        for path, mesh, size, offset, rot, kind in BONES:
            p = {'bone': path, 'mesh': head if kind == 'head' else mesh, 'size': size}
            if kind == 'head' and head == 'Box': p['size'] = [0.22, 0.22, 0.22]
            if offset: p['offset'] = offset
            if rot: p['rotation'] = rot
            p['material'] = material_for(kind, style)
            parts.append(p)
        skin_nodes.append({'name': f'Skin{i:02d}', 'active': i == 0,
                           'components': [{'type': 'SkinnedMeshRenderer', 'materials': mats, 'parts': parts}]})
        entry = {'skinName': name, 'skin': f'Skins/Skin{i:02d}:SkinnedMeshRenderer',
                 'onDieMaterial': [{'asset': 'MatGrey'}] if grey else []}
        if acc == 'Hat':
            entry['glasses'] = 'Armature/Hips/Spine/Head/Hat'
        elif acc:
            mesh, size, pos, colour = ACCESSORIES[acc]
            if isinstance(colour, int): mat = mats[colour]
            else:
                mname = f'Acc{acc}'
                write(os.path.join(ROOT, 'materials', 'skins', mname + '.json'),
                      {'type': 'Material', 'fields': {'color': colour, 'smoothness': 0.4}})
                mat = {'asset': mname}
            acc_nodes.append({'name': acc, 'active': False, 'position': pos,
                              'components': [{'type': 'BoxCollider', 'size': size},
                                             {'type': 'MeshRenderer', 'mesh': mesh, 'size': size, 'materials': [mat]}]})
            entry['glasses'] = f'Armature/Hips/Spine/Head/{acc}'
        handler_entries.append(entry)
        catalogue.append({'prefKey': f'Skin_{name}', 'charName': name, 'spIcon': 'skin_icon', 'iconColor': colours[SHIRT]})
    write(os.path.join(ROOT, 'data', 'SkinData.json'), {'type': 'SkinsData', 'fields': {'skins': catalogue}})

    path = os.path.join(ROOT, 'prefabs', 'Ragdoll.json')
    text = open(path).read()
    if '"PlayerSkinHandler"' in text:
        # Already generated: edit the handler's block by hand, or start from the prefab
        # without skins (one SkinnedMeshRenderer on its root) to regenerate it.
        print('Ragdoll.json already carries its skins; left as it is')
        return
    handler = {'type': 'PlayerSkinHandler', 'rootBone': 'Armature', 'skins': handler_entries}
    block = '// skins begin'
    # The root's skinned mesh gives way to the handler; its skins become the Skins child.
    text = re.sub(r'    \{\n      "type": "(SkinnedMeshRenderer|PlayerSkinHandler)",.*?\n    \}\n  \],\n  "children": \[\n',
                  lambda m: json.dumps(handler, indent=2).replace('\n', '\n    ').join(['    ', '\n  ],\n  "children": [\n'])
                  + '    ' + json.dumps({'name': 'Skins', 'children': skin_nodes}).replace('\n', '') + ',\n',
                  text, count=1, flags=re.S)
    text = text.replace('"skinnedMeshRenderer": ":SkinnedMeshRenderer"', '"skinnedMeshRenderer": "Skins/Skin00:SkinnedMeshRenderer"')
    # Accessories beside the hat on the head.
    hat = re.search(r'( *)\{\n\s*"name": "Hat",.*?\n\1\}', text, flags=re.S)
    indent = hat.group(1)
    extra = ''.join(',\n' + indent + json.dumps(a) for a in acc_nodes)
    text = text[:hat.end()] + extra + text[hat.end():]
    open(path, 'w').write(text)

main()

def display_character():
    """The shop's display character: the ragdoll's bones and skins without any physics, so it
    stands still in its authored pose wherever it is placed."""
    src = json.load(open(os.path.join(ROOT, 'prefabs', 'Ragdoll.json')))
    physics = {'CapsuleCollider', 'BoxCollider', 'SphereCollider', 'RigidBody', 'ConfigurableJoint', 'RagdollJoint',
               'ConstantForce', 'Pushable', 'Pullable'}
    def strip(n):
        n['components'] = [c for c in n.get('components', []) if c['type'] not in physics]
        for c in n.get('children', []): strip(c)
    strip(src)
    src['name'] = 'DisplayRagdoll'
    src['components'] = [c for c in src['components'] if c['type'] == 'PlayerSkinHandler']
    write(os.path.join(ROOT, 'prefabs', 'screens', 'DisplayRagdoll.json'), src)

display_character()
