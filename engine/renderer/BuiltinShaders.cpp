/*
 * Holds the GLSL texts of the engine's built-in programs and pairs them into two tables of vertex
 * and fragment source, one for the general programs and one for batched text. Most texts are plain
 * constants, and several rows reuse the same stage, so changing one text can change many programs.
 * The lit fragment texts are joined at run time from a shared template and a short main, then kept
 * in function-local statics because the tables store raw pointers. Vertex stages multiply by
 * E2D_MVPMatrix when positions are in model space and by E2D_PMatrix when they arrive already in
 * eye space. The skybox and camera-clear stages use neither matrix and write clip coordinates
 * directly.
 */
#include "renderer/BuiltinShaders.h"

#include "renderer/GLProgram.h"

#include <string>

// GLSL ES 1.00 texts of the built-in programs. The common prologue (precision, the E2D_
// uniforms, any defines) is prepended by GLProgram, so none of them declares those.

namespace e2d {
namespace {

// Shared vertex stages.

const char* const kPositionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    gl_Position = E2D_MVPMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// Applies the projection alone, so a_position must already carry the model and view transforms.
// That lets quads from differently placed nodes sit in one vertex buffer and go out in one draw.
const char* const kPositionTextureColorNoMVPVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    gl_Position = E2D_PMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// Has no colour attribute and no v_color varying, so it can only be paired with fragment stages
// that do not read v_color.
const char* const kPositionTextureVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main()
{
    gl_Position = E2D_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// Flips v for 3D meshes: a coordinate of 0.25 samples at 0.75. The 2D stages above pass v through
// unchanged, so swapping one for the other turns the image upside down.
const char* const k3DPositionTextureVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main()
{
    gl_Position = E2D_MVPMatrix * a_position;
    v_texCoord = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
}
)";

// Particle vertices are expected in eye space, since only the projection is applied here; v is
// flipped as in the mesh stage.
const char* const k3DParticleVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    gl_Position = E2D_PMatrix * a_position;
    v_color = a_color;
    v_texCoord = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
}
)";

// Skinning: each joint is three rows of the palette; the 2nd to 4th influences count only while
// the chain of weights before them continues with weight > 0.
#define E2D_SKINNING_FUNCTIONS                                                                                         \
    "attribute vec4 a_blendWeight;\n"                                                                                  \
    "attribute vec4 a_blendIndex;\n"                                                                                   \
    "const int kSkinJointCount = 60;\n"                                                                                \
    "uniform vec4 u_matrixPalette[kSkinJointCount * 3];\n"                                                             \
    "void addInfluence(float weight, float joint, inout vec4 row0, inout vec4 row1, inout vec4 row2)\n"                \
    "{\n"                                                                                                              \
    "    int base = int(joint) * 3;\n"                                                                                 \
    "    row0 += u_matrixPalette[base] * weight;\n"                                                                    \
    "    row1 += u_matrixPalette[base + 1] * weight;\n"                                                                \
    "    row2 += u_matrixPalette[base + 2] * weight;\n"                                                                \
    "}\n"                                                                                                              \
    "void skinRows(out vec4 row0, out vec4 row1, out vec4 row2)\n"                                                     \
    "{\n"                                                                                                              \
    "    row0 = vec4(0.0);\n"                                                                                          \
    "    row1 = vec4(0.0);\n"                                                                                          \
    "    row2 = vec4(0.0);\n"                                                                                          \
    "    addInfluence(a_blendWeight.x, a_blendIndex.x, row0, row1, row2);\n"                                           \
    "    if (a_blendWeight.y > 0.0)\n"                                                                                 \
    "    {\n"                                                                                                          \
    "        addInfluence(a_blendWeight.y, a_blendIndex.y, row0, row1, row2);\n"                                       \
    "        if (a_blendWeight.z > 0.0)\n"                                                                             \
    "        {\n"                                                                                                      \
    "            addInfluence(a_blendWeight.z, a_blendIndex.z, row0, row1, row2);\n"                                   \
    "            if (a_blendWeight.w > 0.0)\n"                                                                         \
    "                addInfluence(a_blendWeight.w, a_blendIndex.w, row0, row1, row2);\n"                               \
    "        }\n"                                                                                                      \
    "    }\n"                                                                                                          \
    "}\n"

// Skins on the GPU by blending palette rows first, then transforming once. Joint 5 reads palette
// entries 15, 16 and 17, and valid joints run from 0 to 59. Each row is a vec4 whose w is the
// translation, so three dot products give x, y and z, and w is set to 1.0. The weights are not
// renormalised: they should sum to 1, or the vertex is scaled towards the model's origin.
const char* const k3DSkinPositionTextureVert = "attribute vec3 a_position;\n"
                                               "attribute vec2 a_texCoord;\n"
                                               "varying vec2 v_texCoord;\n" E2D_SKINNING_FUNCTIONS R"(
void main()
{
    vec4 row0;
    vec4 row1;
    vec4 row2;
    skinRows(row0, row1, row2);
    vec4 position = vec4(a_position, 1.0);
    vec4 skinned = vec4(dot(position, row0), dot(position, row1), dot(position, row2), 1.0);
    gl_Position = E2D_MVPMatrix * skinned;
    v_texCoord = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
}
)";

// Shared tail of the lit vertex stages; it writes gl_Position and all the varyings, so main only
// has to call passLighting. Light positions must be in eye space, because the eye-space vertex is
// subtracted from them. The vectors to the lights are left unnormalised since the fragment stage
// needs their length for attenuation. The #if guards drop an array when its light count is 0, as
// GLSL allows no zero-sized array; the counts must be defined before this text, in the prologue.
#define E2D_LIT_VERTEX_DECLARATIONS                                                                                    \
    "#if MAX_POINT_LIGHT_NUM\n"                                                                                        \
    "uniform vec3 u_PointLightSourcePosition[MAX_POINT_LIGHT_NUM];\n"                                                  \
    "varying vec3 v_toPointLight[MAX_POINT_LIGHT_NUM];\n"                                                              \
    "#endif\n"                                                                                                         \
    "#if MAX_SPOT_LIGHT_NUM\n"                                                                                         \
    "uniform vec3 u_SpotLightSourcePosition[MAX_SPOT_LIGHT_NUM];\n"                                                    \
    "varying vec3 v_toSpotLight[MAX_SPOT_LIGHT_NUM];\n"                                                                \
    "#endif\n"                                                                                                         \
    "varying vec3 v_normal;\n"                                                                                         \
    "varying vec2 v_texCoord;\n"                                                                                       \
    "void passLighting(vec4 eyePosition, vec3 normal, vec2 texCoord)\n"                                                \
    "{\n"                                                                                                              \
    "#if MAX_POINT_LIGHT_NUM\n"                                                                                        \
    "    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i)\n"                                                              \
    "        v_toPointLight[i] = u_PointLightSourcePosition[i] - eyePosition.xyz;\n"                                   \
    "#endif\n"                                                                                                         \
    "#if MAX_SPOT_LIGHT_NUM\n"                                                                                         \
    "    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i)\n"                                                               \
    "        v_toSpotLight[i] = u_SpotLightSourcePosition[i] - eyePosition.xyz;\n"                                     \
    "#endif\n"                                                                                                         \
    "    v_normal = E2D_NormalMatrix * normal;\n"                                                                      \
    "    v_texCoord = vec2(texCoord.x, 1.0 - texCoord.y);\n"                                                           \
    "    gl_Position = E2D_PMatrix * eyePosition;\n"                                                                   \
    "}\n"

// Moves the vertex to eye space with the model-view matrix before lighting, because passLighting
// applies only the projection afterwards.
const char* const kLitVert = "attribute vec4 a_position;\n"
                             "attribute vec2 a_texCoord;\n"
                             "attribute vec3 a_normal;\n" E2D_LIT_VERTEX_DECLARATIONS R"(
void main()
{
    passLighting(E2D_MVMatrix * a_position, a_normal, a_texCoord);
}
)";

// Skins in model space, then lights in eye space. The normal gets w = 0 so that joint translation
// does not affect it: with row0 = (1, 0, 0, 5), position (2, 0, 0) gives x = 7, while normal (1,
// 0, 0) keeps x = 1. The result may not be of unit length; litColor normalises it for each
// fragment.
const char* const kSkinLitVert = "attribute vec3 a_position;\n"
                                 "attribute vec2 a_texCoord;\n"
                                 "attribute vec3 a_normal;\n" E2D_SKINNING_FUNCTIONS E2D_LIT_VERTEX_DECLARATIONS R"(
void main()
{
    vec4 row0;
    vec4 row1;
    vec4 row2;
    skinRows(row0, row1, row2);
    vec4 position = vec4(a_position, 1.0);
    vec4 skinned = vec4(dot(position, row0), dot(position, row1), dot(position, row2), 1.0);
    vec4 normal = vec4(a_normal, 0.0);
    vec3 skinnedNormal = vec3(dot(normal, row0), dot(normal, row1), dot(normal, row2));
    passLighting(E2D_MVMatrix * skinned, skinnedNormal, a_texCoord);
}
)";

// Shared fragment stages.

const char* const kColorTimesTextureFrag = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = v_color * texture2D(E2D_Texture0, v_texCoord);
}
)";

// Drops fragments by the texture's own alpha, before the vertex colour is applied, so fading a
// sprite through its vertex colour does not change its cut-out shape. The comparison includes
// equality: with a threshold of 0.5, a texel of exactly 0.5 is discarded, and with 0.0 only fully
// transparent texels go.
const char* const kAlphaTestFrag = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
uniform float E2D_alpha_value;
void main()
{
    vec4 texColor = texture2D(E2D_Texture0, v_texCoord);
    if (texColor.a <= E2D_alpha_value)
        discard;
    gl_FragColor = texColor * v_color;
}
)";

// Used by four programs with different vertex stages. One of those stages also writes v_texCoord,
// which is allowed: a fragment stage may leave a vertex output unread, but may not read one that
// was never written.
const char* const kColorFrag = R"(
varying vec4 v_color;
void main()
{
    gl_FragColor = v_color;
}
)";

// Lighting common to the lit fragment stages; it has no main, which the macro below appends. Light
// colours are summed onto the ambient and multiplied by u_color, and the sum's alpha stays 1.0, so
// opacity comes from u_color. Point and spot lights fade as 1 - (distance / range)²: with range
// 10, a fragment at distance 5 gets 0.75 and one at 10 or beyond gets 0. A spot also fades between
// its cones: outer cosine 0.8, inner 0.9 and an angle cosine of 0.85 give 0.5. The outer cosine
// must be the smaller, as smoothstep is undefined otherwise. With no lights compiled in, u_color
// is returned without the ambient.
const char* const kLitFragTemplate = R"(
#if MAX_DIRECTIONAL_LIGHT_NUM
uniform vec3 u_DirLightSourceColor[MAX_DIRECTIONAL_LIGHT_NUM];
uniform vec3 u_DirLightSourceDirection[MAX_DIRECTIONAL_LIGHT_NUM];
#endif
#if MAX_POINT_LIGHT_NUM
uniform vec3 u_PointLightSourceColor[MAX_POINT_LIGHT_NUM];
uniform float u_PointLightSourceRangeInverse[MAX_POINT_LIGHT_NUM];
varying vec3 v_toPointLight[MAX_POINT_LIGHT_NUM];
#endif
#if MAX_SPOT_LIGHT_NUM
uniform vec3 u_SpotLightSourceColor[MAX_SPOT_LIGHT_NUM];
uniform vec3 u_SpotLightSourceDirection[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceInnerAngleCos[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceOuterAngleCos[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceRangeInverse[MAX_SPOT_LIGHT_NUM];
varying vec3 v_toSpotLight[MAX_SPOT_LIGHT_NUM];
#endif
uniform vec3 u_AmbientLightSourceColor;
uniform vec4 u_color;
varying vec3 v_normal;
varying vec2 v_texCoord;

vec3 diffuse(vec3 normal, vec3 toLight, vec3 color, float attenuation)
{
    return color * max(dot(normal, toLight), 0.0) * attenuation;
}

vec4 litColor()
{
    vec3 normal = normalize(v_normal);
    vec4 sum = vec4(u_AmbientLightSourceColor, 1.0);
#if MAX_DIRECTIONAL_LIGHT_NUM
    for (int i = 0; i < MAX_DIRECTIONAL_LIGHT_NUM; ++i)
        sum.xyz += diffuse(normal, -normalize(u_DirLightSourceDirection[i] * 2.0), u_DirLightSourceColor[i], 1.0);
#endif
#if MAX_POINT_LIGHT_NUM
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i)
    {
        vec3 scaled = v_toPointLight[i] * u_PointLightSourceRangeInverse[i];
        float attenuation = clamp(1.0 - dot(scaled, scaled), 0.0, 1.0);
        sum.xyz += diffuse(normal, normalize(v_toPointLight[i]), u_PointLightSourceColor[i], attenuation);
    }
#endif
#if MAX_SPOT_LIGHT_NUM
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i)
    {
        vec3 scaled = v_toSpotLight[i] * u_SpotLightSourceRangeInverse[i];
        float attenuation = clamp(1.0 - dot(scaled, scaled), 0.0, 1.0);
        vec3 toLight = normalize(v_toSpotLight[i]);
        float cosine = dot(normalize(u_SpotLightSourceDirection[i] * 2.0), -toLight);
        attenuation *= smoothstep(u_SpotLightSourceOuterAngleCos[i], u_SpotLightSourceInnerAngleCos[i], cosine);
        sum.xyz += diffuse(normal, toLight, u_SpotLightSourceColor[i], attenuation);
    }
#endif
#if (MAX_DIRECTIONAL_LIGHT_NUM || MAX_POINT_LIGHT_NUM || MAX_SPOT_LIGHT_NUM)
    return u_color * sum;
#else
    return u_color;
#endif
}
)";

// The lit fragment stages are the template plus a main.
#define E2D_LIT_FRAG(body) (std::string(kLitFragTemplate) + body)

// Untextured lit stage. Building the text inside a function delays the join until first use, so it
// does not depend on the initialisation order of globals in other translation units.
const char* litFrag()
{
    // Must stay static: the returned pointer refers to this string's buffer, which would be gone
    // on return if the string were an ordinary local. C++ runs the initialisation once, even when
    // several threads arrive together.
    static const std::string text = E2D_LIT_FRAG("void main() { gl_FragColor = litColor(); }\n");
    return text.c_str();
}

// Textured lit stage, used by both the rigid and the skinned program; both rows receive the same
// pointer. The texel multiplies the alpha as well as the colour.
const char* litTexturedFrag()
{
    // The main is appended after the template because GLSL needs litColor and v_texCoord declared
    // before they are used.
    static const std::string text =
        E2D_LIT_FRAG("void main() { gl_FragColor = litColor() * texture2D(E2D_Texture0, v_texCoord); }\n");
    // The string is never modified after it is built, so this pointer stays valid until static
    // destruction at exit.
    return text.c_str();
}

const char* const kPositionColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying vec4 v_color;
void main()
{
    gl_Position = E2D_MVPMatrix * a_position;
    v_color = a_color;
}
)";

// Carries the point size in the x texture coordinate, which gives each vertex its own size in a
// single draw: x = 8.0 draws a point 8 pixels wide. The y coordinate is ignored, and gl_PointSize
// matters only when drawing points.
const char* const kPositionColorTexAsPointsizeVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
varying vec4 v_color;
void main()
{
    gl_Position = E2D_MVPMatrix * a_position;
    gl_PointSize = a_texCoord.x;
    v_color = a_color;
}
)";

const char* const kPositionTextureFrag = R"(
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = texture2D(E2D_Texture0, v_texCoord);
}
)";

// GL sets uniforms to zero at link time, so u_color has to be set before drawing; left at zero, it
// makes the output transparent black.
const char* const kPositionTextureUColorFrag = R"(
uniform vec4 u_color;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = texture2D(E2D_Texture0, v_texCoord) * u_color;
}
)";

// Takes only alpha from the texture and all of the colour from the vertices, because an alpha-only
// texture samples its rgb as 0 and multiplying by the whole texel would give black. The batched
// text table uses it too.
const char* const kA8ColorFrag = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = vec4(v_color.rgb, v_color.a * texture2D(E2D_Texture0, v_texCoord).a);
}
)";

// Copies the uniform colour into v_color so that the plain colour fragment stage can be reused
// unchanged. One colour and one point size apply to the whole draw.
const char* const kPositionUColorVert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;
varying vec4 v_color;
void main()
{
    gl_Position = E2D_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_color = u_color;
}
)";

// Premultiplies the colour: (1, 0.5, 0) with alpha 0.5 becomes (0.5, 0.25, 0, 0.5), so the blend
// function should use a source factor of one. The varying is spelled v_texcoord, unlike v_texCoord
// elsewhere, so this stage and the next must be changed together.
const char* const kPositionLengthTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;
varying vec4 v_color;
varying vec2 v_texcoord;
void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = E2D_MVPMatrix * a_position;
}
)";

// Cuts a disc of radius 1 in texture-coordinate space with a hard edge. At (0.6, 0.6) the length
// is about 0.85 and the colour is kept; at (1, 1) it is about 1.41 and all four channels become 0.
// Because the colour is premultiplied, a zero output leaves the target unchanged under
// premultiplied blending. Such fragments are not discarded, so they still write depth if depth
// writes are on.
const char* const kPositionLengthTextureColorFrag = R"(
varying vec4 v_color;
varying vec2 v_texcoord;
void main()
{
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

// The three weights add up to 1, so white stays white, while pure red becomes a grey of 0.2126.
// Alpha comes from the texel alone; the vertex colour and its opacity do not affect the result.
const char* const kGrayScaleFrag = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    vec4 c = texture2D(E2D_Texture0, v_texCoord);
    float gray = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
    gl_FragColor = vec4(gray, gray, gray, c.a);
}
)";

const char* const kLabelDFNormalFrag = R"(
uniform vec4 u_textColor;
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    float alpha = smoothstep(0.46, 0.54, texture2D(E2D_Texture0, v_texCoord).a) * u_textColor.a;
    gl_FragColor = v_color * vec4(u_textColor.rgb, alpha);
}
)";

// Draws the glyph and its halo in one pass. The square root stretches the halo outwards, so it
// begins at a distance value of 0.25, well outside the glyph's ramp. At 0.36 the glyph alpha is 0
// and the glow is smoothstep(0.5, 1.0, 0.6), about 0.1, all in the effect colour. Taking the
// larger of the two alphas avoids a dip where the glyph's edge meets the glow.
const char* const kLabelDFGlowFrag = R"(
uniform vec4 u_effectColor;
uniform vec4 u_textColor;
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    float dist = texture2D(E2D_Texture0, v_texCoord).a;
    float alpha = smoothstep(0.46, 0.54, dist);
    float glow = smoothstep(0.5, 1.0, sqrt(dist));
    vec4 color = u_effectColor * (1.0 - alpha) + u_textColor * alpha;
    gl_FragColor = v_color * vec4(color.rgb, max(alpha, glow) * color.a);
}
)";

// Reads coverage straight from the texture's alpha, with no distance ramp. The text colour is a
// uniform, so labels of different colours cannot share a draw here.
const char* const kLabelNormalFrag = R"(
uniform vec4 u_textColor;
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = v_color * vec4(u_textColor.rgb, u_textColor.a * texture2D(E2D_Texture0, v_texCoord).a);
}
)";

// Expects a texture with glyph coverage in alpha and outline coverage in red. Where they overlap
// the glyph lies on top: font 0.25 and outline 1.0 mix a quarter of the text colour with three
// quarters of the effect colour, at full coverage. Texels with neither are discarded, so they
// write no depth or stencil.
const char* const kLabelOutlineFrag = R"(
uniform vec4 u_effectColor;
uniform vec4 u_textColor;
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    vec4 texel = texture2D(E2D_Texture0, v_texCoord);
    float font = texel.a;
    float outline = texel.r;
    if (font + outline > 0.0)
    {
        vec4 color = u_textColor * font + u_effectColor * (1.0 - font);
        gl_FragColor = v_color * vec4(color.rgb, max(font, outline) * color.a);
    }
    else
    {
        discard;
    }
}
)";

// Fills the mesh with one uniform colour; the texture coordinate from the shared vertex stage is
// not used.
const char* const k3DPositionFrag = R"(
uniform vec4 u_color;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = u_color;
}
)";

// Serves both the rigid and the skinned unlit programs, whose vertex stages produce the same
// v_texCoord.
const char* const k3DPositionTextureFrag = R"(
uniform vec4 u_color;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = texture2D(E2D_Texture0, v_texCoord) * u_color;
}
)";

// Untextured particles: the colour of each particle is tinted by the uniform for the whole system,
// alpha included.
const char* const k3DParticleColorFrag = R"(
uniform vec4 u_color;
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = v_color * u_color;
}
)";

// As above, with the texel as a third factor; a zero in any one factor hides that channel.
const char* const k3DParticleTextureFrag = R"(
uniform vec4 u_color;
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = texture2D(E2D_Texture0, v_texCoord) * v_color * u_color;
}
)";

const char* const kSkyboxVert = R"(
attribute vec3 a_position;
uniform mat4 u_cameraRot;
varying vec3 v_reflect;
void main()
{
    v_reflect = (u_cameraRot * vec4(a_position, 1.0)).xyz;
    gl_Position = vec4(a_position.xy, 1.0, 1.0);
}
)";

// The direction needs no normalising, since a cube map lookup depends only on direction and not on
// length.
const char* const kSkyboxFrag = R"(
uniform samplerCube u_Env;
uniform vec4 u_color;
varying vec3 v_reflect;
void main()
{
    gl_FragColor = textureCube(u_Env, v_reflect) * u_color;
}
)";

// Passes the normal on without the normal matrix, so the terrain's lighting is computed in its own
// model space and does not turn with the node. The texture coordinate is not flipped here, unlike
// in the mesh stages.
const char* const kTerrainVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_normal;
varying vec2 v_texCoord;
varying vec3 v_normal;
void main()
{
    gl_Position = E2D_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
    v_normal = a_normal;
}
)";

// Blends four detail textures by the alpha map's red, green and blue; the fourth takes what is
// left, so weights of 0.5, 0.3 and 0.1 leave it 0.1. The three should not add up to more than 1,
// or the fourth is subtracted. Detail coordinates are multiplied by u_detailSize, so a larger
// value repeats the texture more often, while the alpha map spans the terrain once per unit of
// v_texCoord. The light direction is fixed in the shader, and the output is opaque.
const char* const kTerrainFrag = R"(
uniform int u_has_alpha;
uniform sampler2D u_alphaMap;
uniform sampler2D u_texture0;
uniform sampler2D u_texture1;
uniform sampler2D u_texture2;
uniform sampler2D u_texture3;
uniform float u_detailSize[4];
varying vec2 v_texCoord;
varying vec3 v_normal;
void main()
{
    float light = dot(vec3(1.0, 1.0, 0.0), v_normal);
    vec4 color;
    if (u_has_alpha <= 0)
    {
        color = texture2D(u_texture0, v_texCoord) * light;
    }
    else
    {
        vec4 weights = texture2D(u_alphaMap, v_texCoord);
        color = texture2D(u_texture0, v_texCoord * u_detailSize[0]) * weights.r
              + texture2D(u_texture1, v_texCoord * u_detailSize[1]) * weights.g
              + texture2D(u_texture2, v_texCoord * u_detailSize[2]) * weights.b
              + texture2D(u_texture3, v_texCoord * u_detailSize[3]) * (1.0 - (weights.r + weights.g + weights.b));
    }
    gl_FragColor = vec4(color.rgb * light, 1.0);
}
)";

// Covers the target with geometry given in clip space and writes a chosen depth along with the
// colour. As w is 1.0, depth is in normalised device range: -1 is the near plane, 1 the far plane.
// Here v_color is a vec3, not the vec4 used elsewhere, so this stage links only with a fragment
// stage that declares it the same way.
const char* const kCameraClearVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_color;
uniform float depth;
varying vec3 v_color;
varying vec2 v_texCoord;
void main()
{
    gl_Position = vec4(a_position.xy, depth, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// Batched text: the letter quads' vertex colours already carry the text colour, so these need no
// uniform and consecutive labels share one draw.
const char* const kLabelDFNormalVertexColourFrag = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = vec4(v_color.rgb, v_color.a * smoothstep(0.46, 0.54, texture2D(E2D_Texture0, v_texCoord).a));
}
)";

// Forces alpha to 1.0, since the vertex colour has no alpha to pass on.
const char* const kCameraClearFrag = R"(
varying vec3 v_color;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = vec4(v_color, 1.0);
}
)";

} // namespace

// Returns the general program table and writes its length to count, which must not be null.
const BuiltinProgramSource* builtinProgramSources(size_t* count)
{
    // Each row holds a name, a vertex text, a fragment text and a flag. The flag is true just for
    // the rows whose texts test the MAX_*_LIGHT_NUM counts. When pairing stages, every varying the
    // fragment stage reads must be declared by the vertex stage with the same name and type. The
    // lit rows call functions, so the table is filled on the first call and reused afterwards.
    static const BuiltinProgramSource sources[] = {
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, kPositionTextureColorVert, kColorTimesTextureFrag, false},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, kPositionTextureColorNoMVPVert, kColorTimesTextureFrag,
         false},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST, kPositionTextureColorVert, kAlphaTestFrag, false},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV, kPositionTextureColorNoMVPVert, kAlphaTestFrag,
         false},
        {GLProgram::SHADER_NAME_POSITION_COLOR, kPositionColorVert, kColorFrag, false},
        {GLProgram::SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE, kPositionColorTexAsPointsizeVert, kColorFrag, false},
        {GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP, kPositionTextureColorNoMVPVert, kColorFrag, false},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE, kPositionTextureVert, kPositionTextureFrag, false},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR, kPositionTextureVert, kPositionTextureUColorFrag, false},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR, kPositionTextureColorVert, kA8ColorFrag, false},
        {GLProgram::SHADER_NAME_POSITION_U_COLOR, kPositionUColorVert, kColorFrag, false},
        {GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR, kPositionLengthTextureColorVert,
         kPositionLengthTextureColorFrag, false},
        {GLProgram::SHADER_NAME_UI_GRAY_SCALE, kPositionTextureColorNoMVPVert, kGrayScaleFrag, false},
        {GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL, kPositionTextureColorVert, kLabelDFNormalFrag, false},
        {GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW, kPositionTextureColorVert, kLabelDFGlowFrag, false},
        {GLProgram::SHADER_NAME_LABEL_NORMAL, kPositionTextureColorVert, kLabelNormalFrag, false},
        {GLProgram::SHADER_NAME_LABEL_OUTLINE, kPositionTextureColorVert, kLabelOutlineFrag, false},
        {GLProgram::SHADER_3D_POSITION, k3DPositionTextureVert, k3DPositionFrag, false},
        {GLProgram::SHADER_3D_POSITION_TEXTURE, k3DPositionTextureVert, k3DPositionTextureFrag, false},
        {GLProgram::SHADER_3D_SKINPOSITION_TEXTURE, k3DSkinPositionTextureVert, k3DPositionTextureFrag, false},
        {GLProgram::SHADER_3D_POSITION_NORMAL, kLitVert, litFrag(), true},
        {GLProgram::SHADER_3D_POSITION_NORMAL_TEXTURE, kLitVert, litTexturedFrag(), true},
        {GLProgram::SHADER_3D_SKINPOSITION_NORMAL_TEXTURE, kSkinLitVert, litTexturedFrag(), true},
        {GLProgram::SHADER_3D_PARTICLE_COLOR, k3DParticleVert, k3DParticleColorFrag, false},
        {GLProgram::SHADER_3D_PARTICLE_TEXTURE, k3DParticleVert, k3DParticleTextureFrag, false},
        {GLProgram::SHADER_3D_SKYBOX, kSkyboxVert, kSkyboxFrag, false},
        {GLProgram::SHADER_3D_TERRAIN, kTerrainVert, kTerrainFrag, false},
        {GLProgram::SHADER_CAMERA_CLEAR, kCameraClearVert, kCameraClearFrag, false},
    };
    *count = sizeof(sources) / sizeof(sources[0]);
    // The array is static, so callers may keep the pointer but must not free it.
    return sources;
}

// Text programs for labels merged into shared draws, kept in a table separate from the general
// one; count must not be null here either.
const BuiltinProgramSource* batchedTextProgramSources(size_t* count)
{
    // Both rows use the projection-only vertex stage, so the letter quads must already be in eye
    // space. A matrix set for each label would force a separate draw for each label.
    static const BuiltinProgramSource sources[] = {
        {kShaderLabelNormalBatched, kPositionTextureColorNoMVPVert, kA8ColorFrag, false},
        {kShaderLabelDFNormalBatched, kPositionTextureColorNoMVPVert, kLabelDFNormalVertexColourFrag, false},
    };
    *count = sizeof(sources) / sizeof(sources[0]);
    // The length comes from the array itself, so adding a row above needs no other change in this
    // function.
    return sources;
}

} // namespace e2d
