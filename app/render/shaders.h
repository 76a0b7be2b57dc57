#pragma once
// The renderer's two programs, in GLSL 100 (OpenGL ES 2 and WebGL 1).

namespace heist::render::shaders {

// Lit surfaces: a hemisphere ambient, one directional light and up to four point or spot lights, plus the
// material's glow. Faces are lit from the side the eye sees, so open shapes (quads) and closed
// ones need no particular winding.
inline constexpr const char* kLitVertex = R"(
attribute vec3 aPosition;
attribute vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
varying vec3 vNormal;
varying vec3 vWorld;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kLitFragment = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec4 uEye;            // xyz: the eye (w = 1) or the direction towards it (w = 0)
uniform vec3 uLightDirection; // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec4 uPointPosition[4]; // xyz, range
uniform vec3 uPointColor[4];
uniform vec4 uPointCone[4];     // spot lights: xyz the way it shines, w the cosine of half its cone; w < -1 for a point light
varying vec3 vNormal;
varying vec3 vWorld;
void main() {
  vec3 n = normalize(vNormal);
  vec3 toEye = uEye.w > 0.5 ? uEye.xyz - vWorld : uEye.xyz;
  if (dot(n, toEye) < 0.0) n = -n;
  vec3 light = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
  light += uLightColor * max(dot(n, -uLightDirection), 0.0);
  for (int i = 0; i < 4; ++i) {
    vec3 l = uPointPosition[i].xyz - vWorld;
    float d = length(l);
    float fall = clamp(1.0 - d / max(uPointPosition[i].w, 0.001), 0.0, 1.0);
    if (uPointCone[i].w > -1.5) {
      float c = dot(-l / max(d, 0.0001), uPointCone[i].xyz);
      fall *= smoothstep(uPointCone[i].w, mix(uPointCone[i].w, 1.0, 0.25), c);
    }
    light += uPointColor[i] * fall * fall * max(dot(n, l / max(d, 0.0001)), 0.0);
  }
  gl_FragColor = vec4(uColor.rgb * light + uEmission, uColor.a);
}
)";

// Flat, unlit geometry: interface shapes (rounded by a distance to the box), distance-field text,
// soft round particles and lines, all from one atlas so a whole screen is one draw.
inline constexpr const char* kFlatVertex = R"(
attribute vec3 aPosition;
attribute vec2 aUv;
attribute vec4 aColor;
attribute vec4 aShape;  // local x, y from the centre; half width, half height
attribute vec2 aParam;  // kind (0 shape, 1 text, 2 soft dot); radius or edge softness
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
  } else {
    float r = clamp((1.0 - length(vShape.xy / max(vShape.zw, vec2(0.0001)))) * 2.0, 0.0, 1.0);
    a = r * r * (3.0 - 2.0 * r);
  }
  gl_FragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

}  // namespace heist::render::shaders
