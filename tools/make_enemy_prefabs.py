#!/usr/bin/env python3
"""Writes content/Prefabs/Enemies/{Grunt,Heavy,Boss}.json: one segmented ragdoll body (pelvis,
spine_02, head, two arms, two thighs; one primitive mesh per bone) with an agent, a kinematic root,
five faces, a blood anchor and one equipment piece, in three looks and tunings.

The three files are generated so that the body stays the same in all of them; edit the tables here
and run `tools/make_enemy_prefabs.py` from the repository root rather than editing the files."""
import json
import pathlib

ENEMY_LAYER = 8
FACES = ["Normal", "Sexy", "Angry", "Hurt", "Dead"]

KINDS = {
    "Grunt": dict(hp=1, boss=False, speed=1.1, reach=1.6, cd=2.0, scale=1.0, skin="Skin", shirt="GruntShirt",
                  pants="GruntPants", gear="Helmet", gear_size=[0.3, 0.1, 0.3]),
    "Heavy": dict(hp=3, boss=False, speed=0.9, reach=1.6, cd=2.4, scale=1.15, skin="Skin", shirt="HeavyShirt",
                  pants="HeavyPants", gear="Helmet", gear_size=[0.34, 0.14, 0.34]),
    "Boss": dict(hp=2, boss=True, speed=1.0, reach=2.0, cd=2.0, scale=1.6, skin="BossSkin", shirt="BossShirt",
                 pants="BossPants", gear="Crown", gear_size=[0.26, 0.16, 0.26]),
}

# Each face: (eye material, eye size, mouth material, mouth size).
FACE_LOOKS = {
    "Normal": ("FaceDark", [0.05, 0.05, 0.02], "FaceDark", [0.12, 0.025, 0.02]),
    "Sexy": ("FacePink", [0.06, 0.06, 0.02], "FaceRed", [0.08, 0.05, 0.02]),
    "Angry": ("FaceRed", [0.07, 0.03, 0.02], "FaceDark", [0.14, 0.04, 0.02]),
    "Hurt": ("FaceWhite", [0.06, 0.02, 0.02], "FaceDark", [0.06, 0.06, 0.02]),
    "Dead": ("FaceGrey", [0.07, 0.015, 0.02], "FaceGrey", [0.12, 0.015, 0.02]),
}


def mat(name):
    return "Materials/Enemy/" + name


def mesh(shape, scale, material, position=(0, 0, 0)):
    return {"name": "Mesh", "layer": ENEMY_LAYER, "position": list(position), "scale": scale,
            "components": [{"type": "MeshFilter", "mesh": "Primitives/" + shape},
                           {"type": "MeshRenderer", "material": mat(material)}]}


def body(mass, collider):
    return [{"type": "Rigidbody", "mass": mass, "isKinematic": True}, collider]


def joint(axis=(1, 0, 0), swing=(0, 0, 1), lo=-20, hi=40, s1=30, s2=30):
    return {"type": "CharacterJoint", "connectedBody": {"ref": "..", "component": "Rigidbody"},
            "axis": list(axis), "swingAxis": list(swing), "lowTwistLimit": lo, "highTwistLimit": hi,
            "swing1Limit": s1, "swing2Limit": s2}


def capsule(radius, height, center):
    return {"type": "CapsuleCollider", "radius": radius, "height": height, "center": center, "direction": 1}


def face(name):
    eye_mat, eye, mouth_mat, mouth = FACE_LOOKS[name]
    part = lambda n, m, size, pos: {"name": n, "layer": ENEMY_LAYER, "position": pos, "scale": size,
                                    "components": [{"type": "MeshFilter", "mesh": "Primitives/Cube"},
                                                   {"type": "MeshRenderer", "material": mat(m)}]}
    return {"name": name, "layer": ENEMY_LAYER, "active": name == "Normal",
            "children": [part("EyeL", eye_mat, eye, [-0.06, 0.03, 0]), part("EyeR", eye_mat, eye, [0.06, 0.03, 0]),
                         part("Mouth", mouth_mat, mouth, [0, -0.06, 0])]}


def enemy(name, k):
    head = {"name": "head", "layer": ENEMY_LAYER, "position": [0, 0.55, 0],
            "components": body(1.5, {"type": "SphereCollider", "radius": 0.16, "center": [0, 0.14, 0]})
            + [joint(lo=-30, hi=30, s1=40, s2=30)],
            "children": [mesh("Sphere", [0.32, 0.32, 0.32], k["skin"], (0, 0.14, 0)),
                         {"name": k["gear"], "layer": ENEMY_LAYER, "position": [0, 0.36, 0],
                          "components": body(8, {"type": "BoxCollider", "size": k["gear_size"]}),
                          "children": [mesh("Cube", k["gear_size"], k["gear"])]},
                         {"name": "Faces", "layer": ENEMY_LAYER, "position": [0, 0.14, 0.16],
                          "children": [face(f) for f in FACES]}]}

    def arm(side, x):
        return {"name": "upperarm_" + side, "layer": ENEMY_LAYER, "position": [x, 0.42, 0],
                "components": body(1, capsule(0.06, 0.6, [0, -0.3, 0]))
                + [joint(axis=(0, -1, 0), swing=(1, 0, 0), lo=-30, hi=30, s1=80, s2=60)],
                "children": [mesh("Capsule", [0.12, 0.3, 0.12], k["skin"], (0, -0.3, 0))]}

    def thigh(side, x):
        return {"name": "thigh_" + side, "layer": ENEMY_LAYER, "position": [x, -0.1, 0],
                "components": body(2, capsule(0.08, 0.8, [0, -0.4, 0]))
                + [joint(axis=(0, -1, 0), swing=(1, 0, 0), lo=-10, hi=10, s1=60, s2=25)],
                "children": [mesh("Capsule", [0.16, 0.4, 0.16], k["pants"], (0, -0.4, 0))]}

    spine = {"name": "spine_02", "layer": ENEMY_LAYER, "position": [0, 0.16, 0],
             "components": body(4, {"type": "BoxCollider", "size": [0.4, 0.42, 0.22], "center": [0, 0.26, 0]})
             + [joint(lo=-15, hi=25, s1=25, s2=20)],
             "children": [mesh("Cube", [0.4, 0.42, 0.22], k["shirt"], (0, 0.26, 0)), head, arm("l", -0.28),
                          arm("r", 0.28)]}
    pelvis = {"name": "pelvis", "layer": ENEMY_LAYER, "position": [0, 0.95, 0],
              "components": body(4, {"type": "BoxCollider", "size": [0.36, 0.22, 0.22]}),
              "children": [mesh("Cube", [0.36, 0.22, 0.22], k["pants"]), spine, thigh("l", -0.11),
                           thigh("r", 0.11)]}
    return {"name": name, "layer": ENEMY_LAYER, "scale": [k["scale"]] * 3,
            "components": [
                {"type": "NavMeshAgent", "Speed": 0, "Acceleration": 12, "AngularSpeed": 360, "Radius": 0.35,
                 "Height": 1.8, "UpdateRotation": False},
                {"type": "Rigidbody", "isKinematic": True, "mass": 60},
                {"type": "CapsuleCollider", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0], "direction": 1},
                {"type": "Enemy", "mFaceTrans": "Body/pelvis/spine_02/head/Faces", "mBloodTrans": "BloodAnchor",
                 "mEquipmentRigids": [{"ref": "Body/pelvis/spine_02/head/" + k["gear"], "component": "Rigidbody"}],
                 "IsBoss": k["boss"], "EnemyHP": k["hp"], "MoveSpeed": k["speed"], "AttackDistance": k["reach"],
                 "AttackCD": k["cd"]}],
            "children": [{"name": "Body", "layer": ENEMY_LAYER,
                          "components": [{"type": "Animator", "Controller": "Animators/Enemy"}],
                          "children": [pelvis]},
                         {"name": "BloodAnchor", "layer": ENEMY_LAYER, "position": [0, 0.02, 0]}]}


def dump(node, indent=0):
    """One component per line, children indented: diffs stay readable."""
    pad = "  " * indent
    lines = []
    for key, value in node.items():
        if key == "components":
            inner = (",\n").join(pad + "    " + json.dumps(c) for c in value)
            lines.append(pad + '  "components": [\n' + inner + "\n" + pad + "  ]")
        elif key == "children":
            inner = (",\n").join(dump(c, indent + 2) for c in value)
            lines.append(pad + '  "children": [\n' + inner + "\n" + pad + "  ]")
        else:
            lines.append(pad + "  " + json.dumps(key) + ": " + json.dumps(value))
    return pad + "{\n" + ",\n".join(lines) + "\n" + pad + "}"


if __name__ == "__main__":
    out = pathlib.Path("content/Prefabs/Enemies")
    for name, kind in KINDS.items():
        (out / (name + ".json")).write_text(dump(enemy(name, kind)) + "\n")
