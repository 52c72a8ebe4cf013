/*
 * Builds one OpenGL program for each shader key, caches it, and loads the device state into its
 * uniforms. ProgramCache::Get generates sources from the key, compiles and links them, looks up
 * every uniform location once, and stores the result, including failed links, so each key is built
 * only once. UploadUniforms then writes matrices, lights, material, fog, point and texture-stage
 * values, skipping any uniform the program does not have (location -1). Get has to come first,
 * because it produces the Program whose locations UploadUniforms uses.
 */
#include "platform/gfx/gl/GlPrograms.h"

#include <array>
#include <cmath>
#include <vector>

#include "platform/math/Matrix.h"
#include "platform/sys/Log.h"

namespace gfx::gl {

namespace {

// Returns 0 on failure after logging the info log, truncated to 4096 bytes, together with the full
// source, so callers test for 0 rather than a GL error.
GLuint Compile(GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLchar log[4096] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        platform::LogError(platform::Format("gfx: the generated %s shader does not compile: %s\n%s",
                                            stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log, text));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint Link(const ShaderSources& sources) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, sources.vertex);
    // The fragment shader is compiled only if the vertex shader compiled; a failure in either
    // takes the same cleanup path, where deleting a zero name does nothing.
    const GLuint fragment = vertex != 0 ? Compile(GL_FRAGMENT_SHADER, sources.fragment) : 0;
    if (fragment == 0) {
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Once attached, the shaders can be released right away; GL keeps them until the program is
    // deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLchar log[4096] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        platform::LogError(platform::Format("gfx: the generated program does not link: %s", log));
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

void FindLocations(Program& p) {
    // Each location is -1 when the generated source does not declare or use that uniform; the
    // setters test for this.
    auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.world = at("uWorld");
    p.worldView = at("uWorldView");
    p.projection = at("uProjection");
    p.normalMatrix = at("uNormalMatrix");
    p.clipPlanes = at("uClipPlanes");
    p.lightDiffuse = at("uLightDiffuse");
    p.lightSpecular = at("uLightSpecular");
    p.lightAmbient = at("uLightAmbient");
    p.lightPosition = at("uLightPosition");
    p.lightDirection = at("uLightDirection");
    p.lightAttenuation = at("uLightAttenuation");
    p.lightSpot = at("uLightSpot");
    p.materialDiffuse = at("uMaterialDiffuse");
    p.materialAmbient = at("uMaterialAmbient");
    p.materialSpecular = at("uMaterialSpecular");
    p.materialEmissive = at("uMaterialEmissive");
    p.materialPower = at("uMaterialPower");
    p.globalAmbient = at("uGlobalAmbient");
    p.pointSize = at("uPointSize");
    p.pointScale = at("uPointScale");
    p.fog = at("uFog");
    p.texMatrix = at("uTexMatrix");
    p.screen = at("uScreen");
    p.textureFactor = at("uTextureFactor");
    p.stageConstant = at("uStageConstant");
    p.alphaRef = at("uAlphaRef");
    p.fogColor = at("uFogColor");
    // Sampler uniforms can only be set on the bound program, so it is bound here and stays bound
    // when the function returns.
    glUseProgram(p.id);
    for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        const GLint sampler = at(platform::Format("uTexture%u", stage).c_str());
        if (sampler >= 0) {
            // Links sampler uniform uTextureN to texture unit N, which is where the backend binds
            // that stage's texture.
            glUniform1i(sampler, static_cast<GLint>(stage));
        }
    }
}

void SetMatrix(GLint location, const math::Matrix& m) {
    if (location >= 0) {
        glUniformMatrix4fv(location, 1, GL_FALSE, &m.m[0][0]);
    }
}

void SetColor(GLint location, const ColorValue& c) {
    if (location >= 0) {
        glUniform4f(location, c.r, c.g, c.b, c.a);
    }
}

// The matrix that takes normals to camera space: the inverse transpose of world * view, so
// that non-uniform scaling keeps them perpendicular to their surfaces.
std::array<float, 9> NormalMatrix(const math::Matrix& worldView) {
    const std::optional<math::Matrix> inverse = math::Inverse(worldView);
    // A singular matrix has no inverse, so worldView itself is used as a fallback instead of
    // failing.
    const math::Matrix m = inverse ? math::Transpose(*inverse) : worldView;
    // Keeps only the upper-left 3x3, because normals are directions and ignore translation.
    return {m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2], m.m[2][0], m.m[2][1], m.m[2][2]};
}

void UploadLights(const Program& p, const ShaderKey& key, const DeviceState& state) {
    std::array<float, 4 * kMaxActiveLights> diffuse{}, specular{}, ambient{}, attenuation{};
    std::array<float, 3 * kMaxActiveLights> position{}, direction{}, spot{};
    // i indexes the packed arrays; each lambda captures its current value, so each light fills its
    // own slot.
    uint32_t i = 0;
    for (const LightSlot* slot : state.ActiveLights()) {
        const Light& light = slot->light;
        auto put4 = [i](std::array<float, 4 * kMaxActiveLights>& to, const ColorValue& c) {
            to[i * 4] = c.r;
            to[i * 4 + 1] = c.g;
            to[i * 4 + 2] = c.b;
            to[i * 4 + 3] = c.a;
        };
        auto put3 = [i](std::array<float, 3 * kMaxActiveLights>& to, const math::Vec3& v) {
            to[i * 3] = v.x;
            to[i * 3 + 1] = v.y;
            to[i * 3 + 2] = v.z;
        };
        put4(diffuse, light.diffuse);
        put4(specular, light.specular);
        put4(ambient, light.ambient);
        // The three attenuation factors and the range share one vec4, with the range in w.
        put4(attenuation, {light.attenuation0, light.attenuation1, light.attenuation2, light.range});
        // Lights are placed in world space; the shaders light in camera space.
        put3(position, math::TransformCoord(light.position, state.view));
        put3(direction, math::Normalize(math::TransformNormal(light.direction, state.view)));
        // The spot angles are full cone angles, so half of each is taken before the cosine is
        // compared against the light direction in the shader.
        put3(spot, {std::cos(light.theta / 2), std::cos(light.phi / 2), light.falloff});
        ++i;
    }
    // Only key.lightCount entries are sent; this count comes from the key the program was built
    // for.
    const GLsizei count = key.lightCount;
    glUniform4fv(p.lightDiffuse, count, diffuse.data());
    glUniform4fv(p.lightSpecular, count, specular.data());
    glUniform4fv(p.lightAmbient, count, ambient.data());
    glUniform4fv(p.lightAttenuation, count, attenuation.data());
    glUniform3fv(p.lightPosition, count, position.data());
    glUniform3fv(p.lightDirection, count, direction.data());
    glUniform3fv(p.lightSpot, count, spot.data());
}

}  // namespace

ProgramCache::~ProgramCache() {
    // Failed entries hold id 0 and are skipped.
    for (const auto& [key, program] : programs_) {
        if (program && program->id != 0) {
            glDeleteProgram(program->id);
        }
    }
}

const Program* ProgramCache::Get(const ShaderKey& key) {
    auto found = programs_.find(key);
    if (found == programs_.end()) {
        auto program = std::make_unique<Program>();
        program->id = Link(GenerateShaders(key));
        if (program->id != 0) {
            FindLocations(*program);
        }
        // A failed link is cached too, so that key is not rebuilt on every draw and keeps
        // returning null.
        found = programs_.emplace(key, std::move(program)).first;
    }
    return found->second->id != 0 ? found->second.get() : nullptr;
}

void UploadUniforms(const Program& p, const ShaderKey& key, const DeviceState& state) {
    using RS = RenderState;
    // Computed once and shared by the world-view and normal matrices.
    const math::Matrix worldView = state.world * state.view;
    SetMatrix(p.world, state.world);
    SetMatrix(p.worldView, worldView);
    SetMatrix(p.projection, state.projection);
    if (p.normalMatrix >= 0) {
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, NormalMatrix(worldView).data());
    }
    if (p.clipPlanes >= 0) {
        glUniform4fv(p.clipPlanes, kMaxClipPlanes, state.clipPlanes[0].data());
    }
    if (key.lightCount > 0) {
        UploadLights(p, key, state);
    }
    if (key.lighting) {
        SetColor(p.materialDiffuse, state.material.diffuse);
        SetColor(p.materialAmbient, state.material.ambient);
        SetColor(p.materialSpecular, state.material.specular);
        SetColor(p.materialEmissive, state.material.emissive);
        glUniform1f(p.materialPower, state.material.power);
        SetColor(p.globalAmbient, ToColorValue(state.Get(RS::Ambient)));
    }
    if (p.pointSize >= 0) {
        // The viewport height is packed in w next to the size limits for the shader's point-size
        // calculation.
        glUniform4f(p.pointSize, state.GetFloat(RS::PointSize), state.GetFloat(RS::PointSizeMin),
                    state.GetFloat(RS::PointSizeMax), static_cast<float>(state.viewport.height));
    }
    if (p.pointScale >= 0) {
        glUniform3f(p.pointScale, state.GetFloat(RS::PointScaleA), state.GetFloat(RS::PointScaleB),
                    state.GetFloat(RS::PointScaleC));
    }
    if (p.fog >= 0) {
        glUniform3f(p.fog, state.GetFloat(RS::FogStart), state.GetFloat(RS::FogEnd), state.GetFloat(RS::FogDensity));
    }
    SetColor(p.fogColor, ToColorValue(state.Get(RS::FogColor)));
    if (p.texMatrix >= 0) {
        // All stage transforms go up in one call, which relies on textureTransforms being
        // contiguous and holding kMaxTextureStages matrices.
        glUniformMatrix4fv(p.texMatrix, kMaxTextureStages, GL_FALSE, &state.textureTransforms[0].m[0][0]);
    }
    if (p.screen >= 0) {
        glUniform4f(p.screen, static_cast<float>(state.viewport.x), static_cast<float>(state.viewport.y),
                    static_cast<float>(state.viewport.width), static_cast<float>(state.viewport.height));
    }
    SetColor(p.textureFactor, ToColorValue(state.Get(RS::TextureFactor)));
    if (p.stageConstant >= 0) {
        std::array<float, 4 * kMaxTextureStages> constants{};
        for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
            const ColorValue c = ToColorValue(state.Get(stage, StageState::Constant));
            constants[stage * 4] = c.r;
            constants[stage * 4 + 1] = c.g;
            constants[stage * 4 + 2] = c.b;
            constants[stage * 4 + 3] = c.a;
        }
        glUniform4fv(p.stageConstant, kMaxTextureStages, constants.data());
    }
    if (p.alphaRef >= 0) {
        // Only the low byte of AlphaRef counts; for example, 0x180 gives 128.0, so the reference
        // stays in 0..255.
        glUniform1f(p.alphaRef, static_cast<float>(state.Get(RS::AlphaRef) & 0xFF));
    }
}

}  // namespace gfx::gl
