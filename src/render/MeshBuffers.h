#pragma once
// What the device draws one mesh from: a vertex buffer per attribute, each its own stream,
// an index buffer (16-bit while that can hold every index) and the declaration that ties
// them together, plus the runs of primitives that share a material. Every attribute is
// addressed by the position indices, so each attribute array is read in position order.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/Resources.h"
#include "render/ModelData.h"

namespace gfx {
class Device;
}

namespace render {

struct MaterialRun {
    int material = 0;  // 1-based material id; 0 or an unknown id draws with a plain white material
    uint32_t startIndex = 0;
    uint32_t primitiveCount = 0;
    bool operator==(const MaterialRun&) const = default;
};

// The runs of face group 0: each change of material id starts a new one. A mesh without
// material ids is one run of material 0. Point lists have none.
std::vector<MaterialRun> MaterialRuns(const ModelMesh& mesh);

// Which of a mesh's attributes can be drawn. An attribute whose array is shorter than the
// positions (or whose coordinate sets have a gap) is left out, and the reason is kept.
struct MeshLayout {
    bool drawable = false;  // false: the mesh is not drawn at all (see `problems`)
    int vertexCount = 0;
    bool normals = false;
    bool pointSizes = false;
    bool colors = false;
    int texCoordSets = 0;
    bool skinned = false;  // bone indices and weights for every vertex
    std::vector<std::string> problems;
};
MeshLayout InspectMesh(const ModelMesh& mesh);

// The 32-bit colour of the device, each channel times 255 cut towards zero (clamped to 0..255).
uint32_t DeviceColor(const ColorValue& color);

struct VertexStream {
    gfx::VertexBuffer* buffer = nullptr;
    uint32_t stride = 0;
};

struct MeshBuffers {
    std::unique_ptr<gfx::VertexBuffer> positions;
    std::unique_ptr<gfx::VertexBuffer> normals;
    std::unique_ptr<gfx::VertexBuffer> pointSizes;
    std::unique_ptr<gfx::VertexBuffer> colors;
    std::array<std::unique_ptr<gfx::VertexBuffer>, kTexCoordSets> texCoords;
    std::unique_ptr<gfx::IndexBuffer> indices;  // none for a point list
    std::unique_ptr<gfx::VertexDeclaration> declaration;
    std::vector<VertexStream> streams;  // in declaration order: stream i is streams[i]
    std::vector<MaterialRun> runs;
    bool Complete() const { return declaration != nullptr && !streams.empty(); }
};

// Positions, normals and colours of a skinned or morphed mesh are rewritten every frame, so
// their buffers are made dynamic then. Buffers the device refuses are logged by the device;
// the result is then incomplete and the mesh is not drawn.
MeshBuffers CreateMeshBuffers(gfx::Device& device, const ModelMesh& mesh, const MeshLayout& layout,
                              bool dynamic);

// The index buffer of face group 0: 16-bit when fewer than 65536 indices are drawn and every
// index fits 16 bits, 32-bit otherwise.
std::unique_ptr<gfx::IndexBuffer> CreateIndexBuffer(gfx::Device& device, const ModelMesh& mesh);

// Refreshing one attribute's buffer from the mesh's arrays (morphs).
bool WritePositions(gfx::VertexBuffer& buffer, std::span<const math::Vec3> positions);
bool WriteColors(gfx::VertexBuffer& buffer, std::span<const ColorValue> colors);
bool WriteFloats(gfx::VertexBuffer& buffer, std::span<const float> values);

// Binds the streams in declaration order, the index buffer and the declaration.
void BindMeshBuffers(gfx::Device& device, const MeshBuffers& buffers);

// The device's primitive type of a mesh's type.
gfx::PrimitiveType DevicePrimitiveType(PrimitiveType type);

}  // namespace render
