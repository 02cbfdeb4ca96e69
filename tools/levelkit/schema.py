"""Component types, their fields and the tags that level content may use.

Field kinds: bool, int, float, vec3, string, ref (object path), refs (list of object paths),
mesh, material, materials (list), any (not checked). Engine components are the ones the engine
registers; game components are the title's (registered by the game, same names and fields).
"""

ENGINE = {
    "MeshFilter": {"mesh": "mesh"},
    "MeshRenderer": {"materials": "materials"},
    "BoxCollider": {"isTrigger": "bool", "center": "vec3", "size": "vec3"},
    "MeshCollider": {"isTrigger": "bool", "sharedMesh": "mesh", "convex": "bool"},
    "Rigidbody": {"mass": "float", "useGravity": "bool", "isKinematic": "bool", "velocity": "vec3"},
    "BoxCollider2D": {"isTrigger": "bool", "offset": "any", "size": "any"},
    "Rigidbody2D": {"mass": "float", "gravityScale": "float", "isKinematic": "bool", "velocity": "any"},
    "BlobShadow": {"sizeMultiplier": "float", "opacity": "float", "groundHeight": "float", "fadeHeight": "float"},
    "RenderSettings": {k: "any" for k in (
        "ambientSkyColor", "ambientGroundColor", "ambientIntensity", "rimColor", "rimPower", "rimIntensity",
        "skyTopColor", "skyHorizonColor", "skyBottomColor", "fog", "fogColor", "fogStartDistance", "fogEndDistance")},
    "ParticleSystem": {k: "any" for k in (
        "duration", "looping", "playOnAwake", "startLifetime", "startSpeed", "startSize", "startColors",
        "startRotationSpeed", "spreadAngle", "shapeRadius", "gravityModifier", "drag", "emissionRate", "bursts",
        "sizeOverLifetime", "colorOverLifetime", "simulationSpace", "maxParticles", "material")},
}

GAME = {
    "FruitLevelComponent": {"moveSpeed": "float", "success": "ref", "holes": "refs"},
    "PomelixKey": {},
    "PomelixMagnet": {},
    "PomelixChestBox": {},
    "HoleComponent": {},
    "HoleMaterialUpdater": {},
    "PomelixGoldRotate": {"distance": "float", "collected": "bool", "RotateSpeed": "vec3", "count": "int"},
    "PomelixItemRotate": {"RotateSpeed": "vec3"},
    "HammerComponent": {"isLeft": "bool", "fallSpeed": "float", "upSpeed": "float", "waitTime": "float"},
    "AxeComponent": {"speed": "float", "maxAngle": "int"},
    "MoveComponent": {"moveSpeedX": "float", "moveLeftX": "float", "moveRightX": "float", "startPositon": "vec3"},
    "RotateComponent": {"rotateSpeed": "float"},
    "RotateVelocityComponent": {"rotateAxis": "vec3", "rotateSpeed": "float"},
    "SuddenUpComponent": {"distance": "float", "uped": "bool", "toY": "float"},
    "BottomObstacle": {"group": "int"},
    "CustomGravity": {"gravityScale": "float"},
    "GoldRotate": {},
    "StoneComponent": {},
    "LevelLook": {"look": "string", "ground": "material", "trackSide": "material", "kerb": "material",
                  "surround": "material", "sunColor": "any", "sunIntensity": "float"},
}

COMPONENTS = dict(ENGINE, **GAME)

# Start values of the game's components where the templates may leave them.
DEFAULTS = {
    "HammerComponent": {"isLeft": False, "fallSpeed": 1.0, "upSpeed": 1.0, "waitTime": 0.6},
    "AxeComponent": {"speed": 1.0, "maxAngle": 90},
    "BoxCollider": {"isTrigger": False, "center": [0, 0, 0], "size": [1, 1, 1]},
    "FruitLevelComponent": {"moveSpeed": 10.0},
    "PomelixGoldRotate": {"distance": 3.0, "RotateSpeed": [0, 40, 0], "count": 8},
    "PomelixItemRotate": {"RotateSpeed": [0, 40, 0]},
    "RotateVelocityComponent": {"rotateAxis": [0, 0, 0]},
}

# Markers the level component finds on the direct children of the level root.
MARKERS = ("PomelixKey", "PomelixMagnet", "PomelixChestBox", "HoleComponent")

TAGS = ("Untagged", "Obstacle", "BottomObstacle", "Finish", "Gold", "Magnet", "Key", "Hole", "ChestBox", "Bullet")

# Tags that only 2D contacts read (a stone breaks falling rocks); the body never meets them.
TAGS_2D = ("Bullet",)

# Components that move their object while the level runs.
MOVERS = ("HammerComponent", "AxeComponent", "MoveComponent", "RotateComponent", "RotateVelocityComponent",
          "SuddenUpComponent", "PomelixGoldRotate", "PomelixItemRotate", "GoldRotate")

TRACK_HALF_WIDTH = 1.9   # the body's edges stay within +-1.9 of the centre line
SIDE_REACH = 3.2         # side obstacles may hang in from up to +-3.2 (a long hammer's head at rest)
MAX_HOLES = 10           # the ground shader's hole arrays
HOLE_RADIUS = 0.65       # the ground opens this far around each hole
BODY_ZONE_TOP = 1.6      # nothing above this can touch the body (the tallest skin is 1.5)


def check_value(kind, value):
    """True when a JSON value fits a field kind."""
    num = lambda v: isinstance(v, (int, float)) and not isinstance(v, bool)
    if kind == "any":
        return True
    if kind == "bool":
        return isinstance(value, bool)
    if kind == "int":
        return isinstance(value, int) and not isinstance(value, bool)
    if kind == "float":
        return num(value)
    if kind == "vec3":
        return isinstance(value, list) and len(value) == 3 and all(num(v) for v in value)
    if kind in ("string", "ref", "mesh", "material"):
        return isinstance(value, str)
    if kind in ("refs", "materials"):
        return isinstance(value, list) and all(isinstance(v, str) for v in value)
    return False
