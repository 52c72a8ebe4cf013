#pragma once
// Compiled programs of the emulated pipeline, one per ShaderKey, made on first use and kept
// for the life of the backend, and the upload of the state they read as uniforms.
#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

#include "platform/gfx/State.h"
#include "platform/gfx/gl/ShaderKey.h"

namespace gfx::gl {

struct Program {
    GLuint id = 0;
    GLint world = -1, worldView = -1, projection = -1, normalMatrix = -1, clipPlanes = -1;
    GLint lightDiffuse = -1, lightSpecular = -1, lightAmbient = -1, lightPosition = -1, lightDirection = -1;
    GLint lightAttenuation = -1, lightSpot = -1;
    GLint materialDiffuse = -1, materialAmbient = -1, materialSpecular = -1, materialEmissive = -1;
    GLint materialPower = -1, globalAmbient = -1;
    GLint pointSize = -1, pointScale = -1, fog = -1, texMatrix = -1, screen = -1;
    GLint textureFactor = -1, stageConstant = -1, alphaRef = -1, fogColor = -1;
};

class ProgramCache {
public:
    ProgramCache() = default;
    ~ProgramCache();
    ProgramCache(const ProgramCache&) = delete;
    ProgramCache& operator=(const ProgramCache&) = delete;

    // Null when the program does not compile (logged once per key).
    const Program* Get(const ShaderKey& key);
    size_t Size() const { return programs_.size(); }

private:
    std::unordered_map<ShaderKey, std::unique_ptr<Program>, ShaderKeyHash> programs_;
};

// Sends what the program reads of the state.
void UploadUniforms(const Program& program, const ShaderKey& key, const DeviceState& state);

}  // namespace gfx::gl
