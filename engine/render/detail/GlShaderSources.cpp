/*
 * Holds the GLSL text of the built-in shaders and puts it together by name. World-space shaders
 * share one vertex stage, and their fragment stage is a chain of chunks: the common head with
 * inputs and fog, the lighting functions where needed, then a body with main. Sky and composite
 * use a full-screen vertex stage, and the overlay has its own pair. Names in the chunks must agree
 * with each other, since they only meet when the strings are joined.
 */
#include "engine/render/detail/GlShaderSources.h"

namespace engine::detail {
namespace {

// [SECTION] shared chunks

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
uniform mat4 u_Model;
uniform mat3 u_NormalMatrix;
uniform mat4 u_ViewProj;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
void main() {
  vec4 world = u_Model * vec4(a_Position, 1.0);
  v_WorldPos = world.xyz;
  v_Normal = u_NormalMatrix * a_Normal;
  v_UV = a_UV;
  v_Color = a_Color;
  gl_Position = u_ViewProj * world;
}
)";

// Must come first in a fragment stage, because the later chunks use its inputs and fog functions.
// Fog grows linearly with distance from the camera: with start 10 and end 50, a point 30 away gets
// 0.5. The 0.001 floor avoids a division by zero when start and end are equal, and the third
// parameter switches fog off at 0.
constexpr const char* kFragmentHead = R"(
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
uniform vec3 u_CameraPos;
uniform vec3 u_FogColor;
uniform vec3 u_FogParams;  // start, end, on
float FogFactor(vec3 worldPos) {
  float d = length(worldPos - u_CameraPos);
  return clamp((d - u_FogParams.x) / max(u_FogParams.y - u_FogParams.x, 0.001), 0.0, 1.0) * u_FogParams.z;
}
vec3 ApplyFog(vec3 c, vec3 worldPos) { return mix(c, u_FogColor, FogFactor(worldPos)); }
)";

// Shade expects unit vectors for n, v and the light direction. A surface facing the light has wrap
// 1 and full diffuse, one edge-on has wrap 0.5 and diffuse 0.5, and diffuse reaches zero at wrap
// 0.2, where the dot product is -0.6. Gloss 0.5 gives a highlight exponent of 86. The highlight is
// multiplied by diffuse so it cannot show on the side turned away from the light.
constexpr const char* kLighting = R"(
uniform vec3 u_LightDir;       // the way the light travels
uniform vec3 u_LightColor;
uniform vec3 u_AmbientSky;     // already times the ambient intensity
uniform vec3 u_AmbientGround;
uniform vec4 u_Rim;            // colour times intensity, power
uniform vec2 u_Features;       // rim on, specular on

vec3 Ambient(vec3 n) { return mix(u_AmbientGround, u_AmbientSky, n.y * 0.5 + 0.5); }

// Wrapped diffuse with a soft terminator band, hemisphere ambient, a small crisp highlight and
// a rim: reads as clean painted plastic at phone sizes.
vec3 Shade(vec3 albedo, vec3 n, vec3 v, float gloss, float rimStrength) {
  vec3 l = -u_LightDir;
  float wrap = clamp(dot(n, l) * 0.5 + 0.5, 0.0, 1.0);
  float diffuse = smoothstep(0.2, 0.8, wrap);
  vec3 c = albedo * (Ambient(n) + u_LightColor * (0.55 * diffuse));
  if (u_Features.y > 0.5 && gloss > 0.0) {
    vec3 h = normalize(l + v);
    float s = pow(max(dot(n, h), 0.0), mix(12.0, 160.0, gloss));
    c += u_LightColor * smoothstep(0.45, 0.75, s) * gloss * 0.55 * diffuse;
  }
  if (u_Features.x > 0.5) {
    float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), u_Rim.w);
    c += u_Rim.rgb * rim * rimStrength * (0.35 + 0.65 * wrap);
  }
  return c;
}
)";

// The normal is flipped on back faces so both sides of a surface are lit correctly. Emission is
// added before the fog, so distance fades it as well; alpha is left unfogged.
constexpr const char* kLitFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Glossiness;
uniform float _RimStrength;
uniform vec4 _Emission;
void main() {
  vec4 albedo = texture(_MainTex, v_UV) * _Color * v_Color;
  vec3 n = normalize(v_Normal);
  if (!gl_FrontFacing) n = -n;
  vec3 v = normalize(u_CameraPos - v_WorldPos);
  vec3 c = Shade(albedo.rgb, n, v, _Glossiness, _RimStrength) + _Emission.rgb;
  o_Color = vec4(ApplyFog(c, v_WorldPos), albedo.a);
}
)";

constexpr const char* kUnlitFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
  vec4 c = texture(_MainTex, v_UV) * _Color * v_Color;
  o_Color = vec4(ApplyFog(c.rgb, v_WorldPos), c.a);
}
)";

// Holes are cut by xz distance alone, whatever their height, and entries with radius zero or less
// are skipped. The rim is full up to 0.55 of its width and gone at 1: with radius 1 and width 0.2,
// distance 1.1 gives 1 and distance 1.2 gives 0. Adding 0.5 before the int cast rounds a count
// such as 2.999 to 3. The array size, the clamp and the loop bound are all 10 and must change
// together. GLSL mod follows floor, so the checker pattern continues unbroken into negative
// coordinates.
constexpr const char* kGroundFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _TileColor;       // alternate tile colour, alpha = strength
uniform float _TileSize;
uniform vec4 _HolePositions[10];
uniform float _HoleRadiuses[10];
uniform float _HoleCount;
uniform vec4 _HoleRimColor;
uniform float _HoleRimWidth;
void main() {
  float rim = 0.0;
  int count = int(clamp(_HoleCount, 0.0, 10.0) + 0.5);
  for (int i = 0; i < 10; ++i) {
    if (i >= count) break;
    float r = _HoleRadiuses[i];
    if (r <= 0.0) continue;
    float d = distance(v_WorldPos.xz, _HolePositions[i].xz);
    if (d < r) discard;
    float t = (d - r) / max(_HoleRimWidth, 0.0001);
    rim = max(rim, 1.0 - smoothstep(0.55, 1.0, t));
  }
  vec4 albedo = texture(_MainTex, v_UV) * _Color * v_Color;
  vec2 cell = floor(v_WorldPos.xz / max(_TileSize, 0.001));
  float odd = mod(cell.x + cell.y, 2.0);
  albedo.rgb = mix(albedo.rgb, _TileColor.rgb, odd * _TileColor.a);
  vec3 n = normalize(v_Normal);
  vec3 v = normalize(u_CameraPos - v_WorldPos);
  vec3 c = Shade(albedo.rgb, n, v, 0.0, 0.0);
  c = mix(c, _HoleRimColor.rgb, rim * _HoleRimColor.a);
  o_Color = vec4(ApplyFog(c, v_WorldPos), 1.0);
}
)";

// The edge value is 0 at uv.y 0 and 1, and 1 on the centre line, which matches the uv.y that
// BuildRibbon writes on its two sides.
constexpr const char* kTrailFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _EdgeSoftness;  // 0 = hard edges, 1 = soft across the whole width
void main() {
  vec4 c = texture(_MainTex, v_UV) * _Color * v_Color;
  float edge = 1.0 - abs(v_UV.y * 2.0 - 1.0);
  c.a *= smoothstep(0.0, max(_EdgeSoftness, 0.001), edge);
  o_Color = vec4(ApplyFog(c.rgb, v_WorldPos), c.a);
}
)";

// Distance runs from 0 at the centre of the quad to 1 at its edge. With softness 0.2 the particle
// is solid up to 0.8 and fades out by 1, so the corners of a round one, at about 1.41, vanish.
constexpr const char* kParticleFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Softness;  // edge falloff, 0..1 of the radius
uniform float _Shape;     // 0 round, 1 square
void main() {
  vec2 p = v_UV * 2.0 - 1.0;
  float d = _Shape > 0.5 ? max(abs(p.x), abs(p.y)) : length(p);
  float a = 1.0 - smoothstep(1.0 - max(_Softness, 0.001), 1.0, d);
  vec4 c = texture(_MainTex, v_UV) * _Color * v_Color;
  c.a *= a;
  o_Color = vec4(ApplyFog(c.rgb, v_WorldPos), c.a);
}
)";

// Fog lowers the alpha here instead of mixing in the fog colour, so a distant shadow fades away
// rather than becoming a fog-coloured disc.
constexpr const char* kShadowFragment = R"(
uniform vec4 _Color;
uniform float _Softness;
void main() {
  float d = length(v_UV * 2.0 - 1.0);
  float a = (1.0 - smoothstep(1.0 - max(_Softness, 0.001), 1.0, d)) * _Color.a * v_Color.a;
  o_Color = vec4(_Color.rgb, a * (1.0 - FogFactor(v_WorldPos)));
}
)";

// Needs no vertex attributes: vertex ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), one triangle
// that covers the whole screen.
constexpr const char* kFullscreenVertex = R"(
out vec2 v_Ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_Ndc = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The view must carry no translation, so that the unprojected far-plane point is itself the
// direction from the camera. The value e is the sine of the elevation, so the top colour is
// reached at 0.5, which is 30 degrees up. The step keeps the sun glow above the horizon.
constexpr const char* kSkyFragment = R"(
in vec2 v_Ndc;
out vec4 o_Color;
uniform mat4 u_InvViewProj;   // rotation-only view
uniform vec3 u_SkyTop;
uniform vec3 u_SkyHorizon;
uniform vec3 u_SkyBottom;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
void main() {
  vec4 w = u_InvViewProj * vec4(v_Ndc, 1.0, 1.0);
  vec3 dir = normalize(w.xyz / w.w);
  float e = dir.y;
  vec3 c;
  if (e >= 0.0) {
    c = mix(u_SkyHorizon, u_SkyTop, pow(smoothstep(0.0, 0.5, e), 0.6));
  } else {
    c = mix(u_SkyHorizon, u_SkyBottom, smoothstep(0.0, 0.45, -e));
  }
  float sun = max(dot(dir, -u_LightDir), 0.0);
  c += u_LightColor * (pow(sun, 48.0) * 0.35 + pow(sun, 6.0) * 0.08) * step(0.0, e);
  o_Color = vec4(c, 1.0);
}
)";

constexpr const char* kCompositeFragment = R"(
in vec2 v_Ndc;
out vec4 o_Color;
uniform sampler2D u_Texture;
void main() { o_Color = vec4(texture(u_Texture, v_Ndc * 0.5 + 0.5).rgb, 1.0); }
)";

// Positions are in the units of u_ScreenSize with the origin at the bottom left: on a 400 by 200
// screen, (100, 50) lands at (-0.5, -0.5).
constexpr const char* kOverlayVertex = R"(
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Color;
uniform vec2 u_ScreenSize;
out vec2 v_UV;
out vec4 v_Color;
void main() {
  v_UV = a_UV;
  v_Color = a_Color;
  gl_Position = vec4(a_Position / u_ScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kOverlayFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
uniform sampler2D u_Texture;
void main() { o_Color = texture(u_Texture, v_UV) * v_Color; }
)";

}  // namespace

// Names match exactly, including case. For an unknown name, out is left as it was.
bool GetShaderSource(const std::string& name, GlShaderSource& out) {
  const std::string head = kFragmentHead;
  const std::string lit = head + kLighting;
  // Both names get the same text, so any difference between them has to come from render state or
  // uniforms.
  if (name == "lit" || name == "transparent") {
    out = {kMeshVertex, lit + kLitFragment};
  } else if (name == "unlit") {
    out = {kMeshVertex, head + kUnlitFragment};
  } else if (name == "ground") {
    out = {kMeshVertex, lit + kGroundFragment};
  } else if (name == "trail") {
    out = {kMeshVertex, head + kTrailFragment};
  } else if (name == "particle" || name == "particleAdditive") {
    out = {kMeshVertex, head + kParticleFragment};
  } else if (name == "shadow") {
    out = {kMeshVertex, head + kShadowFragment};
  } else if (name == "sky") {
    out = {kFullscreenVertex, kSkyFragment};
  } else if (name == "composite") {
    out = {kFullscreenVertex, kCompositeFragment};
  } else if (name == "overlay") {
    out = {kOverlayVertex, kOverlayFragment};
  } else {
    return false;
  }
  return true;
}

}  // namespace engine::detail
