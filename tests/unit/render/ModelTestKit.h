#pragma once
// Small models built in code for the runtime model tests, written into a scratch data folder
// and made drawable on the recording device, as the game does with its own folders.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ModelSamples.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/null/NullBackend.h"
#include "render/D3DModel.h"
#include "render/ModelData.h"

namespace render::testkit {

math::Matrix Placed(float x, float y, float z);

ModelNode MeshNode(int id, std::string name, int parent, int mesh, const math::Matrix& bind = math::Identity());
ModelNode BoneNode(int id, std::string name, int parent, const math::Matrix& bind = math::Identity());

// A square of side 2 facing -z at depth z: two triangles, normals, one set of coordinates,
// every primitive of material `material` (0: none).
ModelMesh Quad(std::string name, int material, float z = 0.0f);

ModelMaterial Material(int id, std::string name, ColorValue diffuse);

MotionTrack TranslationTrack(int node, std::vector<Keyframe<math::Vec3>> keys,
                             Interpolation interpolation = Interpolation::Linear);
ModelMotion Motion(std::string name, int duration, std::vector<MotionTrack> tracks);

// Ids, shaders (defaults for materials without one) and linked children, as a folder holds them.
void Complete(ModelData& model);

// A scratch data folder (g_DataDir while it lives) and a recording device.
class ModelFixture {
public:
    ModelFixture();
    ~ModelFixture();
    ModelFixture(const ModelFixture&) = delete;
    ModelFixture& operator=(const ModelFixture&) = delete;

    // Writes the model as `path` under the data folder, then loads and creates it. Null (with a
    // test failure) when any step fails.
    std::unique_ptr<D3DMODEL> Make(ModelData model, std::string_view path = "Role\\Test\\Test.xmf");
    // Writes `bytes` as a data file.
    void WriteFile(std::string_view name, const std::string& bytes) const;

    gfx::Device& device() { return *device_; }
    gfx::NullBackend& backend() { return *gfx::NullBackendOf(*device_); }
    // The draws recorded since the last call (and forgets every call).
    std::vector<gfx::RecordedCall> TakeDraws();
    const std::filesystem::path& root() const { return folder_.path(); }

private:
    samples::ScratchFolder folder_;
    std::filesystem::path previousDataDir_;
    std::unique_ptr<gfx::Device> device_;
};

}  // namespace render::testkit
