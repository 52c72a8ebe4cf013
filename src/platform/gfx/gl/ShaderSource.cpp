// GLSL 3.30 for one ShaderKey. The vertex shader does what Direct3D's fixed-function vertex
// pipeline does (transform, per-vertex lighting, fog, texture-coordinate generation and
// transforms); the fragment shader runs the texture stages, adds specular, tests alpha and
// applies fog. Matrices arrive exactly as the game stores them (row vectors); uploaded
// untransposed, GLSL's "M * v" then computes the game's "v * M".
#include <string>

#include "platform/gfx/gl/ShaderKey.h"
#include "platform/sys/Log.h"

namespace gfx::gl {

namespace {

using platform::Format;

// Declared identically at the top of both shaders. The vertex shader reads it for per-vertex fog
// and the fragment shader for table fog.
const char* kCommonUniforms = R"(uniform vec3 uFog;  // start, end, density
)";

// Emitted into both shaders, so the same FogFactor serves either fog source. Linear fog with start
// 10, end 50 and d 30 gives (50 - 30) / 40 = 0.5. When start equals end, it becomes a step: 1
// before the end and 0 from the end on. Mode 0 always returns 1.
const char* FogFactorFunction(uint8_t mode) {
    switch (static_cast<FogMode>(mode)) {
    case FogMode::Linear:
        return "float FogFactor(float d) {\n"
               "    float span = uFog.y - uFog.x;\n"
               "    return span != 0.0 ? clamp((uFog.y - d) / span, 0.0, 1.0) : (d < uFog.y ? 1.0 : 0.0);\n"
               "}\n";
    case FogMode::Exp: return "float FogFactor(float d) { return clamp(exp(-d * uFog.z), 0.0, 1.0); }\n";
    case FogMode::Exp2:
        return "float FogFactor(float d) { float e = d * uFog.z; return clamp(exp(-e * e), 0.0, 1.0); }\n";
    default: return "float FogFactor(float d) { return 1.0; }\n";
    }
}

// Both colour varyings take the same qualifier in both shaders, so the vertex and fragment
// interfaces match.
std::string Interpolation(const ShaderKey& key) { return key.flat ? "flat " : ""; }

// ---- Vertex shader ---------------------------------------------------------------------------

const char* MaterialColor(uint8_t source, const char* material) {
    // Returns the attribute name when the resolved source is a vertex colour, and otherwise the
    // uniform name passed in.
    switch (static_cast<ColorSource>(source)) {
    case ColorSource::Diffuse: return "aColor0";
    case ColorSource::Specular: return "aColor1";
    default: return material;
    }
}

// Appends one scoped block for light i that adds into the sums LightingCode declares; it uses n,
// eye and toEye from earlier in main. Point and spot lights beyond the range held in .w contribute
// nothing. A vertex sitting exactly on the light gets L = (0, 0, -1) instead of dividing by zero.
// Specular uses the halfway vector and is added only on the side facing the light.
std::string LightCode(const ShaderKey& key, uint32_t i) {
    const auto type = static_cast<LightType>(key.lightTypes[i]);
    std::string code = "    {\n        vec3 L;\n        float scale = 1.0;\n";
    if (type == LightType::Directional) {
        code += Format("        L = -uLightDirection[%u];\n", i);
    } else {
        code += Format(
            "        vec3 toLight = uLightPosition[%u] - eye.xyz;\n"
            "        float dist = length(toLight);\n"
            "        L = dist > 0.0 ? toLight / dist : vec3(0.0, 0.0, -1.0);\n"
            "        scale = dist > uLightAttenuation[%u].w ? 0.0 : Attenuation(uLightAttenuation[%u].xyz, dist);\n",
            i, i, i);
        if (type == LightType::Spot) {
            code += Format("        scale *= SpotFactor(dot(-L, uLightDirection[%u]), uLightSpot[%u]);\n", i, i);
        }
    }
    code += Format(
        "        float nl = max(dot(n, L), 0.0);\n"
        "        ambientSum += uLightAmbient[%u].rgb * scale;\n"
        "        diffuseSum += uLightDiffuse[%u].rgb * (nl * scale);\n",
        i, i);
    if (key.specular) {
        code += Format(
            "        if (nl > 0.0) {\n"
            "            vec3 h = normalize(L + toEye);\n"
            "            specularSum += uLightSpecular[%u].rgb * (SpecularPower(max(dot(n, h), 0.0)) * scale);\n"
            "        }\n",
            i);
    }
    return code + "    }\n";
}

// Sums all lights first, then combines them as emissive + ambient * (global ambient + light
// ambient) + diffuse * light diffuse, clamping each channel to 0..1. Diffuse alpha comes from the
// diffuse source and specular alpha from the specular source. Without a local viewer, toEye is a
// fixed direction, so highlights do not depend on vertex position.
std::string LightingCode(const ShaderKey& key) {
    std::string code =
        "    vec3 ambientSum = vec3(0.0);\n"
        "    vec3 diffuseSum = vec3(0.0);\n"
        "    vec3 specularSum = vec3(0.0);\n";
    code += key.localViewer ? "    vec3 toEye = -normalize(eye.xyz);\n" : "    vec3 toEye = vec3(0.0, 0.0, -1.0);\n";
    for (uint32_t i = 0; i < key.lightCount; ++i) {
        code += LightCode(key, i);
    }
    code += Format(
        "    vec4 Cd = %s;\n    vec4 Ca = %s;\n    vec4 Cs = %s;\n    vec4 Ce = %s;\n",
        MaterialColor(key.diffuseSource, "uMaterialDiffuse"), MaterialColor(key.ambientSource, "uMaterialAmbient"),
        MaterialColor(key.specularSource, "uMaterialSpecular"), MaterialColor(key.emissiveSource, "uMaterialEmissive"));
    code +=
        "    vDiffuse = vec4(clamp(Ce.rgb + Ca.rgb * (uGlobalAmbient.rgb + ambientSum) + Cd.rgb * diffuseSum, 0.0, 1.0),"
        " clamp(Cd.a, 0.0, 1.0));\n"
        "    vSpecular = vec4(clamp(Cs.rgb * specularSum, 0.0, 1.0), clamp(Cs.a, 0.0, 1.0));\n";
    return code;
}

// The coordinate set padded as the fixed-function pipeline pads it before a texture
// transform: the first missing component is 1, the rest 0.
std::string PaddedTexCoord(const StageKey& stage) {
    const std::string a = Format("aTex%u", stage.texCoordSet);
    // A two-component set (u, v) becomes (u, v, 1, 0), so the third row of the texture matrix acts
    // as its translation. A set the vertices lack gives (0, 0, 0, 1).
    switch (stage.texCoordDims) {
    case 1: return Format("vec4(%s.x, 1.0, 0.0, 0.0)", a.c_str());
    case 2: return Format("vec4(%s.xy, 1.0, 0.0)", a.c_str());
    case 3: return Format("vec4(%s.xyz, 1.0)", a.c_str());
    case 4: return a;
    default: return "vec4(0.0, 0.0, 0.0, 1.0)";
    }
}

std::string TexCoordSource(const StageKey& stage) {
    // Generated coordinates come from eye-space values and are already four components;
    // SphereMapCoord yields (s, t, 0, 1). PassThru reads the vertex's own padded set.
    switch (static_cast<TexGen>(stage.texGen)) {
    case TexGen::CameraNormal: return "vec4(n, 1.0)";
    case TexGen::CameraPosition: return "vec4(eye.xyz, 1.0)";
    case TexGen::Reflection: return "vec4(ReflectionVector(eye.xyz, n), 1.0)";
    case TexGen::SphereMap: return "SphereMapCoord(ReflectionVector(eye.xyz, n))";
    default: return PaddedTexCoord(stage);
    }
}

// Among the generated modes, only CameraPosition does not need a normal, since it reads only eye.
// When no normal is needed, n is still declared as zero so later code compiles.
bool NeedsNormal(const ShaderKey& key) {
    if (key.lighting) {
        return true;
    }
    for (uint32_t i = 0; i < key.stageCount; ++i) {
        const auto gen = static_cast<TexGen>(key.stages[i].texGen);
        if (key.stages[i].hasTexture && gen != TexGen::PassThru && gen != TexGen::CameraPosition) {
            return true;
        }
    }
    return false;
}

// Declares every attribute and the same uniform block whatever the key says, so attribute
// locations stay fixed. Only the vTex outputs vary. They are named by stage index so that the
// fragment shader's inputs of the same name match.
std::string VertexDeclarations(const ShaderKey& key) {
    std::string code = "#version 330 core\n";
    code += Format("layout(location = %u) in vec4 aPosition;\n", kAttribPosition);
    code += Format("layout(location = %u) in vec3 aNormal;\n", kAttribNormal);
    code += Format("layout(location = %u) in float aPointSize;\n", kAttribPointSize);
    code += Format("layout(location = %u) in vec4 aColor0;\n", kAttribColor0);
    code += Format("layout(location = %u) in vec4 aColor1;\n", kAttribColor1);
    for (uint32_t set = 0; set < kMaxTextureStages; ++set) {
        code += Format("layout(location = %u) in vec4 aTex%u;\n", kAttribTexCoord0 + set, set);
    }
    code += kCommonUniforms;
    code += R"(uniform mat4 uWorld;
uniform mat4 uWorldView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uClipPlanes[6];
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightSpecular[8];
uniform vec4 uLightAmbient[8];
uniform vec3 uLightPosition[8];
uniform vec3 uLightDirection[8];
uniform vec4 uLightAttenuation[8];  // a0, a1, a2, range
uniform vec3 uLightSpot[8];  // cos(theta / 2), cos(phi / 2), falloff
uniform vec4 uMaterialDiffuse;
uniform vec4 uMaterialAmbient;
uniform vec4 uMaterialSpecular;
uniform vec4 uMaterialEmissive;
uniform float uMaterialPower;
uniform vec4 uGlobalAmbient;
uniform vec4 uPointSize;  // size, min, max, viewport height
uniform vec3 uPointScale;
uniform mat4 uTexMatrix[8];
uniform vec4 uScreen;  // viewport x, y, width, height
)";
    const std::string interpolation = Interpolation(key);
    code += interpolation + "out vec4 vDiffuse;\n" + interpolation + "out vec4 vSpecular;\n";
    code += "out float vFog;\n";
    for (uint32_t i = 0; i < key.stageCount; ++i) {
        if (key.stages[i].hasTexture) {
            code += Format("out vec4 vTex%u;\n", i);
        }
    }
    code += FogFactorFunction(key.fogMode);
    // Attenuation returns 1 for a zero or negative denominator. SpotFactor with cos(theta/2) 0.9,
    // cos(phi/2) 0.7 and rho 0.8 gives 0.5 raised to the falloff. A material power of 0 makes the
    // specular term a constant 1.
    code += R"(float Attenuation(vec3 a, float d) {
    float denominator = a.x + a.y * d + a.z * d * d;
    return denominator > 0.0 ? 1.0 / denominator : 1.0;
}
float SpotFactor(float rho, vec3 spot) {
    if (rho > spot.x) return 1.0;
    if (rho <= spot.y) return 0.0;
    return pow(max((rho - spot.y) / (spot.x - spot.y), 0.0), spot.z);
}
float SpecularPower(float x) { return uMaterialPower > 0.0 ? pow(x, uMaterialPower) : 1.0; }
vec3 ReflectionVector(vec3 eye, vec3 n) { return reflect(normalize(eye), n); }
vec4 SphereMapCoord(vec3 r) {
    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z - 1.0) * (r.z - 1.0));
    m = max(m, 1e-6);
    return vec4(r.x / m + 0.5, 0.5 - r.y / m, 0.0, 1.0);
}
)";
    return code;
}

std::string PretransformedBody(const ShaderKey& key) {
    // Positions arrive in pixels, and the shader treats .w as 1/w. With viewport (0, 0, 640, 480),
    // x = 319.5 maps to (320 / 640) * 2 - 1 = 0, and z is mapped from 0..1 to -1..1. Multiplying
    // by w lets the divide by gl_Position.w undo it while keeping perspective-correct
    // interpolation. eye carries only the depth, and n is zero because these vertices are never
    // lit.
    std::string code =
        "    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;\n"
        "    vec2 ndc = ((aPosition.xy + 0.5) - uScreen.xy) / uScreen.zw * 2.0 - 1.0;\n"
        "    gl_Position = vec4(ndc * w, (aPosition.z * 2.0 - 1.0) * w, w);\n"
        "    vec4 eye = vec4(0.0, 0.0, aPosition.z, 1.0);\n"
        "    vec3 n = vec3(0.0);\n";
    code += key.hasColor0 ? "    vDiffuse = aColor0;\n" : "    vDiffuse = vec4(1.0);\n";
    code += key.hasColor1 ? "    vSpecular = aColor1;\n" : "    vSpecular = vec4(0.0);\n";
    return code;
}

std::string TransformedBody(const ShaderKey& key) {
    std::string code =
        "    vec4 eye = uWorldView * aPosition;\n"
        "    vec4 clip = uProjection * eye;\n"
        // The game's clip space has depth 0..w and y up with the top row first in memory;
        // ours is rendered upside down into the back buffer with depth -w..w.
        "    gl_Position = vec4(clip.x, -clip.y, 2.0 * clip.z - clip.w, clip.w);\n";
    // Clip distances are dot products with world-space positions, one per enabled plane, so the
    // plane uniforms must hold world-space planes.
    if (key.clipPlanes != 0) {
        code += "    vec4 worldPosition = uWorld * aPosition;\n";
        for (uint32_t i = 0; i < kMaxClipPlanes; ++i) {
            if (key.clipPlanes & (1u << i)) {
                code += Format("    gl_ClipDistance[%u] = dot(uClipPlanes[%u], worldPosition);\n", i, i);
            }
        }
    }
    if (NeedsNormal(key)) {
        code += key.hasNormal ? "    vec3 n = uNormalMatrix * aNormal;\n" : "    vec3 n = vec3(0.0);\n";
        if (key.normalizeNormals) {
            // Skips renormalising a zero normal, for which normalize is undefined.
            code += "    if (dot(n, n) > 0.0) n = normalize(n);\n";
        }
    } else {
        code += "    vec3 n = vec3(0.0);\n";
    }
    if (key.lighting) {
        code += LightingCode(key);
    } else {
        // Unlit vertices pass their colours through; a missing diffuse colour is white and a
        // missing specular colour is black.
        code += key.hasColor0 ? "    vDiffuse = aColor0;\n" : "    vDiffuse = vec4(1.0);\n";
        code += key.hasColor1 ? "    vSpecular = aColor1;\n" : "    vSpecular = vec4(0.0);\n";
    }
    return code;
}

// With scaling on, size = viewport height * size / sqrt(A + B*d + C*d*d), where d is the eye
// distance. Height 480, size 1, A = 1 and B = C = 0 give 480 before the clamp to min and max. The
// 1e-12 floor keeps the root away from zero.
std::string PointSizeCode(const ShaderKey& key) {
    std::string code = key.hasPointSize ? "    float size = aPointSize;\n" : "    float size = uPointSize.x;\n";
    if (key.pointScale) {
        code +=
            "    float de = length(eye.xyz);\n"
            "    size = uPointSize.w * size * inversesqrt(max(uPointScale.x + uPointScale.y * de + uPointScale.z * de * de,"
            " 1e-12));\n";
    }
    return code + "    gl_PointSize = clamp(size, uPointSize.y, uPointSize.z);\n";
}

// Vertex fog computes the factor per vertex, while table fog passes only a distance for the
// fragment shader's FogFactor. clip exists only in TransformedBody, which is why depth fog on
// pretransformed vertices reads aPosition.z instead.
std::string FogVertexCode(const ShaderKey& key) {
    switch (static_cast<FogSource>(key.fogSource)) {
    case FogSource::Vertex:
        return key.rangeFog ? "    vFog = FogFactor(length(eye.xyz));\n" : "    vFog = FogFactor(eye.z);\n";
    case FogSource::Table:
        // The distance only; the factor is found per pixel.
        if (!key.fogOnDepth) {
            return "    vFog = eye.z;\n";
        }
        return key.pretransformed ? "    vFog = aPosition.z;\n" : "    vFog = clip.w != 0.0 ? clip.z / clip.w : 0.0;\n";
    case FogSource::SpecularAlpha: return "    vFog = aColor1.a;\n";
    default: return "    vFog = 1.0;\n";
    }
}

// The body must come first, because it declares eye, n and (for transformed vertices) clip, which
// the point-size, fog and coordinate code read.
std::string VertexShader(const ShaderKey& key) {
    std::string code = VertexDeclarations(key);
    code += "void main() {\n";
    code += key.pretransformed ? PretransformedBody(key) : TransformedBody(key);
    code += PointSizeCode(key);
    code += FogVertexCode(key);
    for (uint32_t i = 0; i < key.stageCount; ++i) {
        const StageKey& stage = key.stages[i];
        if (!stage.hasTexture) {
            continue;
        }
        // The matrix used is that of stage i, not of the coordinate set the stage reads.
        if (stage.transformCount != 0) {
            code += Format("    vTex%u = uTexMatrix[%u] * %s;\n", i, i, TexCoordSource(stage).c_str());
        } else {
            code += Format("    vTex%u = %s;\n", i, TexCoordSource(stage).c_str());
        }
    }
    return code + "}\n";
}

// ---- Fragment shader -------------------------------------------------------------------------

std::string ArgExpression(uint8_t arg, uint32_t stage) {
    // Alpha replicate is applied before complement, so both together give 1 - x.a in every
    // channel. An unknown select falls back to current.
    std::string base;
    switch (arg & TextureArg::SelectMask) {
    case TextureArg::Diffuse: base = "diffuse"; break;
    case TextureArg::Current: base = "current"; break;
    case TextureArg::Texture: base = Format("tex%u", stage); break;
    case TextureArg::TFactor: base = "uTextureFactor"; break;
    case TextureArg::Specular: base = "specular"; break;
    case TextureArg::Temp: base = "temp"; break;
    case TextureArg::Constant: base = Format("uStageConstant[%u]", stage); break;
    default: base = "current"; break;
    }
    if (arg & TextureArg::AlphaReplicate) {
        base = Format("%s.aaaa", base.c_str());
    }
    if (arg & TextureArg::Complement) {
        base = Format("(vec4(1.0) - %s)", base.c_str());
    }
    return base;
}

// The op on arguments a1, a2, a0 (vec4 variables); `c` is the swizzle of the channels
// computed (".rgb" or ".a").
std::string OpExpression(uint8_t op, uint32_t stage, const char* c) {
    // For example, "A1 * A2" with ".rgb" becomes "a1.rgb * a2.rgb". A lower-case a1.a in a pattern
    // is copied as is, so those ops always take arg1's alpha whichever channels are being
    // computed. Unknown ops modulate.
    auto f = [&](const char* pattern) {
        // Patterns name the arguments A1, A2, A0; each becomes the argument's channels.
        std::string out;
        for (const char* p = pattern; *p != '\0'; ++p) {
            if (p[0] == 'A' && (p[1] == '0' || p[1] == '1' || p[1] == '2')) {
                out += Format("a%c%s", p[1], c);
                ++p;
            } else {
                out += *p;
            }
        }
        return out;
    };
    switch (static_cast<TextureOp>(op)) {
    case TextureOp::SelectArg1: return f("A1");
    case TextureOp::SelectArg2: return f("A2");
    case TextureOp::Modulate: return f("A1 * A2");
    case TextureOp::Modulate2x: return f("A1 * A2 * 2.0");
    case TextureOp::Modulate4x: return f("A1 * A2 * 4.0");
    case TextureOp::Add: return f("A1 + A2");
    case TextureOp::AddSigned: return f("A1 + A2 - 0.5");
    case TextureOp::AddSigned2x: return f("(A1 + A2 - 0.5) * 2.0");
    case TextureOp::Subtract: return f("A1 - A2");
    case TextureOp::AddSmooth: return f("A1 + A2 - A1 * A2");
    case TextureOp::BlendDiffuseAlpha: return f("mix(A2, A1, diffuse.a)");
    case TextureOp::BlendTextureAlpha: return f(Format("mix(A2, A1, tex%u.a)", stage).c_str());
    case TextureOp::BlendFactorAlpha: return f("mix(A2, A1, uTextureFactor.a)");
    case TextureOp::BlendCurrentAlpha: return f("mix(A2, A1, current.a)");
    case TextureOp::BlendTextureAlphaPm: return f(Format("A1 + A2 * (1.0 - tex%u.a)", stage).c_str());
    case TextureOp::ModulateAlphaAddColor: return f("A1 + a1.a * A2");
    case TextureOp::ModulateColorAddAlpha: return f("A1 * A2 + a1.a");
    case TextureOp::ModulateInvAlphaAddColor: return f("(1.0 - a1.a) * A2 + A1");
    case TextureOp::ModulateInvColorAddAlpha: return f("(1.0 - A1) * A2 + a1.a");
    case TextureOp::MultiplyAdd: return f("A0 + A1 * A2");
    case TextureOp::Lerp: return f("mix(A2, A1, A0)");
    default: return f("A1 * A2");
    }
}

// tex<i> is declared before the arguments, because ArgExpression and the texture-alpha blends
// refer to it. The shared a0..a2 first hold the colour arguments and are then overwritten with the
// alpha arguments. A projected coordinate is divided by the component matching the transform
// count, so a count of 3 divides xy by z.
std::string StageCode(const StageKey& stage, uint32_t i, bool pointSprite) {
    std::string code = Format("    // stage %u\n    {\n", i);
    if (stage.samples) {
        if (!stage.hasTexture) {
            // A stage that reads a texture it does not have reads white.
            code += Format("        vec4 tex%u = vec4(1.0);\n", i);
        } else {
            // A point sprite is textured across the point, whatever its coordinates say.
            std::string coord = pointSprite ? std::string("gl_PointCoord") : Format("vTex%u.xy", i);
            if (!pointSprite && stage.projected && stage.transformCount >= 2) {
                static const char* kLast[] = {"x", "x", "y", "z", "w"};
                coord = Format("(vTex%u.xy / vTex%u.%s)", i, i, kLast[stage.transformCount]);
            }
            code += Format("        vec4 tex%u = texture(uTexture%u, %s);\n", i, i, coord.c_str());
        }
    }
    code += Format("        vec4 a1 = %s;\n        vec4 a2 = %s;\n        vec4 a0 = %s;\n",
                   ArgExpression(stage.colorArg1, i).c_str(), ArgExpression(stage.colorArg2, i).c_str(),
                   ArgExpression(stage.colorArg0, i).c_str());
    const char* target = stage.resultToTemp ? "temp" : "current";
    // As the colour op, DotProduct3 fills all four channels and skips the alpha op entirely.
    if (stage.colorOp == static_cast<uint8_t>(TextureOp::DotProduct3)) {
        // The dot product goes to every channel, alpha included.
        code += Format("        %s = vec4(clamp(4.0 * dot(a1.rgb - 0.5, a2.rgb - 0.5), 0.0, 1.0));\n    }\n", target);
        return code;
    }
    code += Format("        vec3 rgb = %s;\n", OpExpression(stage.colorOp, i, ".rgb").c_str());
    // A disabled alpha op keeps the running alpha, which comes from earlier stages or from the
    // diffuse colour.
    if (stage.alphaOp == static_cast<uint8_t>(TextureOp::Disable)) {
        code += "        float alpha = current.a;\n";
    } else if (stage.alphaOp == static_cast<uint8_t>(TextureOp::DotProduct3)) {
        code += Format("        a1 = %s;\n        a2 = %s;\n", ArgExpression(stage.alphaArg1, i).c_str(),
                       ArgExpression(stage.alphaArg2, i).c_str());
        // This alpha dot product is clamped only by the final clamp below.
        code += "        float alpha = 4.0 * dot(a1.rgb - 0.5, a2.rgb - 0.5);\n";
    } else {
        code += Format("        a1 = %s;\n        a2 = %s;\n        a0 = %s;\n", ArgExpression(stage.alphaArg1, i).c_str(),
                       ArgExpression(stage.alphaArg2, i).c_str(), ArgExpression(stage.alphaArg0, i).c_str());
        code += Format("        float alpha = %s;\n", OpExpression(stage.alphaOp, i, ".a").c_str());
    }
    code += Format("        %s = clamp(vec4(rgb, alpha), 0.0, 1.0);\n    }\n", target);
    return code;
}

// Returns null for Never, Always and unknown values. The caller handles Never itself, and null
// otherwise means no test.
const char* CompareOperator(uint8_t func) {
    switch (static_cast<Cmp>(func)) {
    case Cmp::Less: return "<";
    case Cmp::Equal: return "==";
    case Cmp::LessEqual: return "<=";
    case Cmp::Greater: return ">";
    case Cmp::NotEqual: return "!=";
    case Cmp::GreaterEqual: return ">=";
    default: return nullptr;
    }
}

std::string FragmentShader(const ShaderKey& key) {
    std::string code = "#version 330 core\n";
    code += kCommonUniforms;
    code += R"(uniform vec4 uTextureFactor;
uniform vec4 uStageConstant[8];
uniform float uAlphaRef;
uniform vec4 uFogColor;
)";
    const std::string interpolation = Interpolation(key);
    code += interpolation + "in vec4 vDiffuse;\n" + interpolation + "in vec4 vSpecular;\n";
    code += "in float vFog;\n";
    for (uint32_t i = 0; i < key.stageCount; ++i) {
        if (key.stages[i].hasTexture) {
            code += Format("in vec4 vTex%u;\nuniform sampler2D uTexture%u;\n", i, i);
        }
    }
    code += "out vec4 fragColor;\n";
    code += FogFactorFunction(key.fogMode);
    // current starts as the interpolated diffuse, so a key with no stages draws the vertex colour.
    // temp starts at zero, which is what a stage reads if it uses temp before any stage writes it.
    code +=
        "void main() {\n"
        "    vec4 diffuse = vDiffuse;\n"
        "    vec4 specular = vSpecular;\n"
        "    vec4 current = diffuse;\n"
        "    vec4 temp = vec4(0.0);\n";
    for (uint32_t i = 0; i < key.stageCount; ++i) {
        code += StageCode(key.stages[i], i, key.pointSprite);
    }
    // Specular is added after all stages and saturates at 1.
    if (key.specular) {
        code += "    current.rgb = min(current.rgb + specular.rgb, vec3(1.0));\n";
    }
    if (key.alphaFunc == static_cast<uint8_t>(Cmp::Never)) {
        code += "    discard;\n";
    } else if (const char* op = CompareOperator(key.alphaFunc)) {
        // Alpha is rescaled to 0..255 and rounded before comparing, so 0.5 becomes floor(128.0) =
        // 128; a pixel survives only when the comparison holds.
        code += Format("    if (!(floor(current.a * 255.0 + 0.5) %s uAlphaRef)) discard;\n", op);
    }
    // Fog is applied after the alpha test and mixes toward the fog colour: a factor of 1 keeps the
    // colour, and 0 gives pure fog colour. Table fog finds the factor per pixel from the
    // interpolated distance, while the other sources already carry a factor.
    switch (static_cast<FogSource>(key.fogSource)) {
    case FogSource::Table: code += "    current.rgb = mix(uFogColor.rgb, current.rgb, FogFactor(vFog));\n"; break;
    case FogSource::Vertex:
    case FogSource::SpecularAlpha:
        code += "    current.rgb = mix(uFogColor.rgb, current.rgb, clamp(vFog, 0.0, 1.0));\n";
        break;
    default: break;
    }
    code += "    fragColor = current;\n}\n";
    return code;
}

}  // namespace

// Both shaders are generated from the same key, which keeps their interfaces in agreement; nothing
// is cached here.
ShaderSources GenerateShaders(const ShaderKey& key) { return {VertexShader(key), FragmentShader(key)}; }

}  // namespace gfx::gl
