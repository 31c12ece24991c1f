/*
 * Holds the GLSL text for drawing the sky, meshes, blob shadows, outlines, sprites, particles and
 * text. The stages of a program meet only through the names and types of their varyings, so a
 * rename has to be made on both sides. HERD_SHADOW_MAP and HERD_HIGHLIGHT have to be defined ahead
 * of the text, and HERD_HIGHLIGHT alike for both mesh stages, since the fragment stage reads
 * varyings the vertex stage writes only then. The opaque mesh and sky stages fill a colour and a
 * normal output, which the outline stage samples together with depth. The blended stages give
 * colour not multiplied by alpha, so the blend has to weight it by source alpha.
 */
#include "platform/render/gl/Shaders.h"

namespace herd::gl::shaders {

// Part 0 stays rigid; parts 1 and 2 turn about the shoulder height, higher ones about the hip
// height. The half added before the cast guards against a part number arriving slightly below its
// whole value. An iMotion of (1, 0) leaves the limbs at rest. With c = 0, s = 1 and a pivot of
// 1.4, a point at y 0.9, z 0 is taken to (-0.5, 0) from the joint, turned to (0, -0.5) and put
// back at y 1.4, z -0.5. The normal is a direction, so it turns about 0. It leaves here
// unnormalised, and the shading stages normalise it after interpolation.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aPart;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec2 iMotion;  // cos and sin of the limbs' turn
#ifdef HERD_HIGHLIGHT
layout(location = 9) in vec4 iHighlight;  // point, radius (0: none)
layout(location = 10) in vec4 iHighlightColor;
#endif

uniform mat4 uViewProjection;
uniform float uShoulderHeight;
uniform float uHipHeight;

out vec3 vNormal;
flat out vec4 vColor;
out vec3 vWorld;
#ifdef HERD_HIGHLIGHT
flat out vec4 vHighlight;
flat out vec4 vHighlightColor;
#endif

// Turns a limb about the x axis through its joint, by the angle whose cos and sin are c and s.
vec2 Turn(vec2 yz, float c, float s, float pivot) {
    vec2 p = yz - vec2(pivot, 0.0);
    return vec2(c * p.x - s * p.y, s * p.x + c * p.y) + vec2(pivot, 0.0);
}

void main() {
    vec3 position = aPosition;
    vec3 normal = aNormal;
    int part = int(aPart + 0.5);
    if (part > 0) {
        // Left arm with right leg, right arm with left leg; the angle comes per person, as
        // sines per vertex cost the rasteriser's serial vertex stage dearly.
        float c = iMotion.x;
        float s = (part == 1 || part == 4) ? iMotion.y : -iMotion.y;
        float pivot = part <= 2 ? uShoulderHeight : uHipHeight;
        position.yz = Turn(position.yz, c, s, pivot);
        normal.yz = Turn(normal.yz, c, s, 0.0);
    }
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vNormal = mat3(model) * normal;
    vColor = iColor;
#ifdef HERD_HIGHLIGHT
    vHighlight = iHighlight;
    vHighlightColor = iHighlightColor;
#endif
    vec4 world = model * vec4(position, 1.0);
    vWorld = world.xyz;
    gl_Position = uViewProjection * world;
}
)";

// Shading, shared by the opaque and blended mesh programs. The shadow map is read
// a little off the surface along its normal (more where the light grazes it), so a
// lit face never shadows itself, and through four filtered taps for a soft edge.
// Without a map the programs are built without its code: the software rasteriser runs
// both sides of a branch, so a switch in a uniform would still pay for every tap. The
// highlight patch is left out the same way for batches that show none: every varying
// costs the rasteriser's serial triangle setup, on every triangle.
#define HERD_MESH_LIGHT                                                            \
    "in vec3 vNormal;\n"                                                           \
    "flat in vec4 vColor;\n"                                                       \
    "in vec3 vWorld;\n"                                                            \
    "uniform vec3 uLightDirection;\n"                                              \
    "uniform vec3 uLightColor;\n"                                                  \
    "uniform vec3 uAmbient;\n"                                                     \
    "uniform int uUnlit;\n"                                                        \
    "#ifdef HERD_SHADOW_MAP\n"                                                     \
    "uniform mat4 uShadowMatrix;\n"                                                \
    "uniform float uShadowTexel;\n"                                                \
    "uniform highp sampler2DShadow uShadowMap;\n"                                  \
    "float Sunlit(vec3 n, float facing) {\n"                                       \
    "    if (facing <= 0.0) return 1.0;\n"                                         \
    "    vec3 p = vWorld + n * uShadowTexel * (1.0 + 2.0 * (1.0 - facing));\n"     \
    "    vec4 s = uShadowMatrix * vec4(p, 1.0);\n"                                 \
    "    vec3 c = s.xyz / s.w * 0.5 + 0.5;\n"                                      \
    "    if (c.x < 0.0 || c.y < 0.0 || c.x > 1.0 || c.y > 1.0 || c.z > 1.0) return 1.0;\n" \
    "    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));\n"                   \
    "    float sum = 0.0;\n"                                                       \
    "    for (int y = 0; y < 2; ++y)\n"                                            \
    "        for (int x = 0; x < 2; ++x)\n"                                        \
    "            sum += texture(uShadowMap, vec3(c.xy + (vec2(x, y) - 0.5) * 1.5 * texel, c.z));\n" \
    "    return sum * 0.25;\n"                                                     \
    "}\n"                                                                          \
    "#else\n"                                                                      \
    "float Sunlit(vec3 n, float facing) { return 1.0; }\n"                         \
    "#endif\n"                                                                     \
    "#ifdef HERD_HIGHLIGHT\n"                                                      \
    "flat in vec4 vHighlight;\n"                                                   \
    "flat in vec4 vHighlightColor;\n"                                              \
    "vec3 Highlight(vec3 rgb) {\n"                                                 \
    "    if (vHighlight.w <= 0.0) return rgb;\n"                                   \
    "    float near = 1.0 - smoothstep(0.0, vHighlight.w, distance(vWorld.xz, vHighlight.xz));\n" \
    "    return mix(rgb, vHighlightColor.rgb, near * vHighlightColor.a);\n"        \
    "}\n"                                                                          \
    "#else\n"                                                                      \
    "vec3 Highlight(vec3 rgb) { return rgb; }\n"                                   \
    "#endif\n"                                                                     \
    "vec3 Shade(vec3 n) {\n"                                                       \
    "    if (uUnlit != 0) return Highlight(vColor.rgb);\n"                         \
    "    float facing = max(dot(n, -uLightDirection), 0.0);\n"                     \
    "    facing *= Sunlit(n, facing);\n"                                           \
    "    return Highlight(vColor.rgb * mix(uAmbient, uLightColor, facing));\n"     \
    "}\n"

// A face turned to the light shows the material's colour times the light's; one
// turned away, times the ambient colour.
const char* const kMeshFragmentOpaque = HERD_MESH_LIGHT R"(
layout(location = 0) out vec4 oColor;
layout(location = 1) out vec4 oNormal;
void main() {
    vec3 n = normalize(vNormal);
    oColor = vec4(Shade(n), 1.0);
    oNormal = vec4(n * 0.5 + 0.5, 1.0);
}
)";

// Shares the opaque program's light but writes no normal, and neither light nor highlight changes
// the alpha. With ambient 0.4, light 1.0, colour 0.8 and facing 0.5, the mix gives 0.7 and the
// result 0.56; if two of the four shadow taps are dark, facing drops to 0.25 and the result to
// 0.44. Points outside the shadow map count as lit. An unlit mesh skips the light yet still shows
// the highlight, which is measured in x and z only, so height does not matter. A new shader that
// uses the light macro has to stand above its #undef.
const char* const kMeshFragmentTransparent = HERD_MESH_LIGHT R"(
layout(location = 0) out vec4 oColor;
void main() {
    oColor = vec4(Shade(normalize(vNormal)), vColor.a);
}
)";

#undef HERD_MESH_LIGHT

// The shadow map keeps only depth.
const char* const kDepthOnlyFragment = R"(
void main() {}
)";

// One triangle that covers the screen; vUv runs 0..1 over it.
const char* const kFullScreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The blend is eased, not linear: a quarter of the way up, smoothstep gives about 0.16 of the top
// colour. The zero normal marks pixels without a surface. The outline stage decodes it to (-1, -1,
// -1), so two sky pixels have a dot product of 3 and show no turn, while sky beside an upward face
// (0, 1, 0) gives a turn of 2. Drawn with kFullScreenVertex, the sky lies at clip depth 0, not at
// the far plane, so writing its depth would put a false surface among the meshes.
const char* const kSkyFragment = R"(
in vec2 vUv;
uniform vec4 uTop;
uniform vec4 uBottom;
layout(location = 0) out vec4 oColor;
layout(location = 1) out vec4 oNormal;
void main() {
    oColor = vec4(mix(uBottom.rgb, uTop.rgb, smoothstep(0.0, 1.0, vUv.y)), 1.0);
    oNormal = vec4(0.0);
}
)";

// Dark lines where depth folds, normals turn or colours change, as in drawn comics.
const char* const kOutlineFragment = R"(
in vec2 vUv;
uniform sampler2D uColor;
uniform sampler2D uNormal;
uniform sampler2D uDepth;
uniform vec2 uTexel;      // one sample step, in uv
uniform vec2 uClip;       // near, far
uniform vec4 uLineColor;  // rgb multiplier, strength
uniform vec3 uThresholds; // where depth, normal and colour edges start to show
uniform int uDepthNormals; // 0: the normal target was not written, lines from colours only
layout(location = 0) out vec4 oColor;

// 1 / view depth, which is linear across a flat surface on the screen.
float InverseDepth(vec2 uv) {
    float ndc = texture(uDepth, uv).r * 2.0 - 1.0;
    float n = uClip.x;
    float f = uClip.y;
    return ((f + n) / (f - n) - ndc) * (f - n) / (2.0 * f * n);
}

void main() {
    vec4 base = texture(uColor, vUv);
    vec2 dx = vec2(uTexel.x, 0.0);
    vec2 dy = vec2(0.0, uTexel.y);
    float c = InverseDepth(vUv);
    float l = InverseDepth(vUv - dx);
    float r = InverseDepth(vUv + dx);
    float d = InverseDepth(vUv - dy);
    float u = InverseDepth(vUv + dy);
    float fold = (abs(l + r - 2.0 * c) + abs(d + u - 2.0 * c)) / max(c, 1e-6);
    float depthEdge = smoothstep(uThresholds.x, uThresholds.x * 3.0, fold);

    vec3 n = texture(uNormal, vUv).xyz * 2.0 - 1.0;
    float turn = 0.0;
    turn = max(turn, 1.0 - dot(n, texture(uNormal, vUv + dx).xyz * 2.0 - 1.0));
    turn = max(turn, 1.0 - dot(n, texture(uNormal, vUv + dy).xyz * 2.0 - 1.0));
    float normalEdge = smoothstep(uThresholds.y, uThresholds.y * 2.0, turn);
    if (uDepthNormals == 0) {
        depthEdge = 0.0;
        normalEdge = 0.0;
    }

    vec3 cr = texture(uColor, vUv + dx).rgb;
    vec3 cu = texture(uColor, vUv + dy).rgb;
    float change = max(length(base.rgb - cr), length(base.rgb - cu));
    float colorEdge = smoothstep(uThresholds.z, uThresholds.z * 5.0 / 3.0, change);

    float edge = max(depthEdge, max(normalEdge, colorEdge)) * uLineColor.a;
    oColor = vec4(mix(base.rgb, base.rgb * uLineColor.rgb, edge), 1.0);
}
)";

// Lays the quad level in the world's xz plane, whatever the slope below. The lift of 0.02 is in
// world units and does not grow with the radius; it keeps the disc from fighting for depth with
// ground at the height of the feet. For feet at (3, 0, 5) and radius 0.4, the corner (0.5, -0.5)
// becomes (1, -1) and lands at (3.4, 0.02, 4.6).
const char* const kShadowVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iShadow;  // feet position, radius
uniform mat4 uViewProjection;
out vec2 vCorner;
void main() {
    vCorner = aCorner * 2.0;  // -1..1 across the disc
    vec3 world = iShadow.xyz + vec3(vCorner.x * iShadow.w, 0.02, vCorner.y * iShadow.w);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Full strength holds out to 0.35 of the radius and then fades to nothing at the rim. At 0.675,
// halfway through the fade, a strength of 0.4 gives an alpha of 0.2. The quad's corners lie about
// 1.41 from the centre, beyond the fade, and are discarded. Black with this alpha darkens what is
// below only while blending is on.
const char* const kShadowFragment = R"(
in vec2 vCorner;
uniform float uStrength;
layout(location = 0) out vec4 oColor;
void main() {
    float r = length(vCorner);
    float a = uStrength * (1.0 - smoothstep(0.35, 1.0, r));
    if (a <= 0.0) discard;
    oColor = vec4(0.0, 0.0, 0.0, a);
}
)";

// The quad lies in its model's own xy plane and is not turned to the camera here, so any facing
// has to be in the matrix. The corner is passed on before the model is applied, which lets the
// fragment stage measure its signs in quad units; a stretched model stretches the sign too. The
// shape arrives as a float and is rounded, so 1.9999 still selects 2. The numbers have to match
// the chain in kSpriteFragment, where 5 and above end at the badge. GLSL requires the integer
// varying to be flat.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in float iShape;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
flat out int vShape;
void main() {
    vUv = aCorner;  // -0.5..0.5
    vColor = iColor;
    vShape = int(iShape + 0.5);
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uViewProjection * model * vec4(aCorner, 0.0, 1.0);
}
)";

// The signs are drawn from distances in the quad, so they stay sharp at any size.
const char* const kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in int vShape;
layout(location = 0) out vec4 oColor;

float Bar(vec2 p, vec2 extent) {
    vec2 d = abs(p) - extent;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}
float Disc(vec2 p, vec2 c, float r) { return length(p - c) - r; }

void main() {
    vec2 p = vUv;
    float dist;
    if (vShape == 0) dist = Bar(p, vec2(0.5));                                          // quad
    else if (vShape == 1) dist = min(Bar(p, vec2(0.4, 0.09)), Bar(p, vec2(0.09, 0.4)));  // add
    else if (vShape == 2) {                                                             // multiply
        vec2 q = vec2(p.x + p.y, p.y - p.x) * 0.70710678;
        dist = min(Bar(q, vec2(0.4, 0.09)), Bar(q, vec2(0.09, 0.4)));
    } else if (vShape == 3) dist = Bar(p, vec2(0.4, 0.09));                             // subtract
    else if (vShape == 4) {                                                             // divide
        dist = min(Bar(p, vec2(0.4, 0.08)), min(Disc(p, vec2(0.0, 0.26), 0.1), Disc(p, vec2(0.0, -0.26), 0.1)));
    } else dist = Disc(p, vec2(0.0), 0.5);                                              // badge
    float w = max(fwidth(dist), 1e-4);
    float coverage = 1.0 - smoothstep(-w, w, dist);
    if (coverage <= 0.0) discard;
    oColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

// Spreads the quad along uRight and uUp, so it faces the camera when these are the camera's axes.
// Both need unit length, or they scale the particle. The w here is the full width, unlike the
// radius in kShadowVertex: size 0.2 at (1, 2, 3) with axes x and y puts the corner (0.5, 0.5) at
// (1.1, 2.1, 3). The varying is doubled so that the disc's edge falls at length 1.
const char* const kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iParticle;  // position, size
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner * 2.0;
    vColor = iColor;
    vec3 world = iParticle.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iParticle.w;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
    float a = 1.0 - smoothstep(0.6, 1.0, length(vCorner));
    if (a <= 0.0) discard;
    oColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Positions come already laid out, and one matrix takes them to clip space, so the same program
// can serve text in the world and on the screen. Colour is per vertex, which lets one call mix
// texts and rectangles of different colours. In the fragment stage, with uRim 0.15 and w 0.02, a
// distance of 0.4 gives fill 0 and rim 1: the colour at 15 percent, with 0.85 of its alpha. uRim
// plus w has to stay below 0.5, or the rim would also tint texels of distance 0 and show the
// glyph's box.
const char* const kTextVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// Glyphs are distance fields: 0.5 is the outline of the letter. A dark rim
// around each letter keeps it readable on any background; solid rectangles use
// a block of the atlas that is inside everywhere.
const char* const kTextFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
uniform float uRim;  // width of the dark rim in distance units, 0 for none
layout(location = 0) out vec4 oColor;
void main() {
    float d = texture(uAtlas, vUv).r;
    float w = max(fwidth(d), 1e-4) * 0.75;
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    float rim = uRim > 0.0 ? smoothstep(0.5 - uRim - w, 0.5 - uRim + w, d) : fill;
    vec3 rgb = mix(vColor.rgb * 0.15, vColor.rgb, fill);
    float a = vColor.a * max(fill, rim * 0.85);
    if (a <= 0.0) discard;
    oColor = vec4(rgb, a);
}
)";

}  // namespace herd::gl::shaders
