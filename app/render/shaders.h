#pragma once
// The renderer's two programs, in GLSL 100 (OpenGL ES 2 and WebGL 1).

namespace heist::render::shaders {

// Lit surfaces, lit per vertex: a hemisphere ambient, one directional light, a rim that lifts
// silhouettes off the floor, and the material's glow. Models are low-poly with a normal per face,
// so lighting each vertex looks the same as lighting each pixel at a fraction of the cost (the
// software rasteriser of a phone-sized frame spends its time in the fragment shader). Faces are lit
// from the side the eye sees, so open shapes (quads) and closed ones need no particular winding.
// Point and spot lights are drawn as pools of light on the floor instead (FrameRenderer::AddLightPools).
inline constexpr const char* kLitVertex = R"(
attribute vec3 aPosition;
attribute vec3 aNormal;
attribute vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec4 uEye;            // xyz: the eye (w = 1) or the direction towards it (w = 0)
uniform vec3 uLightDirection; // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uRim;
varying vec4 vColor;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  // The normal matrix up to scale: the cofactors of the model's linear part (its sign does not
  // matter, faces are turned to the eye below), so a draw sets no matrix of its own for normals.
  vec3 a = uModel[0].xyz, b = uModel[1].xyz, c = uModel[2].xyz;
  vec3 n = normalize(cross(b, c) * aNormal.x + cross(c, a) * aNormal.y + cross(a, b) * aNormal.z);
  vec3 toEye = normalize(uEye.w > 0.5 ? uEye.xyz - world.xyz : uEye.xyz);
  float facing = dot(n, toEye);
  if (facing < 0.0) {
    n = -n;
    facing = -facing;
  }
  vec3 light = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
  light += uLightColor * max(dot(n, -uLightDirection), 0.0);
  float rim = 1.0 - facing;
  vec4 base = uColor * aColor;
  vColor = vec4(base.rgb * light + uRim * (rim * rim * rim) + uEmission, base.a);
  gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kLitFragment = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec4 vColor;
void main() {
  gl_FragColor = vColor;
}
)";

// Flat, unlit geometry: interface shapes (rounded by a distance to the box), distance-field text,
// soft round particles and lines, all from one atlas so a whole screen is one draw.
inline constexpr const char* kFlatVertex = R"(
attribute vec3 aPosition;
attribute vec2 aUv;
attribute vec4 aColor;
attribute vec4 aShape;  // local x, y from the centre; half width, half height
attribute vec2 aParam;  // kind (0 shape, 1 text, 2 soft dot, 3 outline); radius or edge softness
uniform mat4 uViewProjection;
varying vec2 vUv;
varying vec4 vColor;
varying vec4 vShape;
varying vec2 vParam;
void main() {
  vUv = aUv;
  vColor = aColor;
  vShape = aShape;
  vParam = aParam;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kFlatFragment = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D uAtlas;
varying vec2 vUv;
varying vec4 vColor;
varying vec4 vShape;
varying vec2 vParam;
void main() {
  float a = texture2D(uAtlas, vUv).a;
  if (vParam.x < 0.5) {
    if (vParam.y > 0.0) {
      vec2 q = abs(vShape.xy) - vShape.zw + vParam.y;
      float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vParam.y;
      a *= clamp(0.5 - d, 0.0, 1.0);
    }
  } else if (vParam.x < 1.5) {
    a = smoothstep(0.5 - vParam.y, 0.5 + vParam.y, a);
  } else if (vParam.x < 2.5) {
    float r = clamp((1.0 - length(vShape.xy / max(vShape.zw, vec2(0.0001)))) * 2.0, 0.0, 1.0);
    a = r * r * (3.0 - 2.0 * r);
  } else {
    // An outline of a rounded box: kind 3 plus its thickness in thousands of pixels.
    float t = (vParam.x - 3.0) * 1000.0;
    vec2 q = abs(vShape.xy) - vShape.zw + vParam.y;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vParam.y;
    a *= clamp(0.5 - d, 0.0, 1.0) * clamp(0.5 + d + t, 0.0, 1.0);
  }
  gl_FragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Soft round dots alone (shadows, pools of light, glints): the flat program's soft dot without
// its atlas read and its other kinds. A software rasteriser runs every branch of a fragment
// shader on every pixel, and these cover much of the floor.
inline constexpr const char* kDotFragment = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec4 vColor;
varying vec4 vShape;
void main() {
  float r = clamp((1.0 - length(vShape.xy / max(vShape.zw, vec2(0.0001)))) * 2.0, 0.0, 1.0);
  gl_FragColor = vec4(vColor.rgb, vColor.a * r * r * (3.0 - 2.0 * r));
}
)";

}  // namespace heist::render::shaders
