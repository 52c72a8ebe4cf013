/*
 * Turns a model mesh into device buffers and draw runs. InspectMesh first decides whether the mesh
 * can be drawn at all and which attributes are long enough to upload. CreateMeshBuffers then
 * uploads exactly those, one vertex buffer each, through a BufferMaker that numbers streams in
 * creation order and builds the matching declaration. It adds an index buffer and material runs
 * for face group 0. BindMeshBuffers binds the result, and the Write functions later refresh a
 * buffer's contents without resizing it.
 */
#include "render/MeshBuffers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/Device.h"
#include "platform/sys/Log.h"

namespace render {

namespace {

constexpr uint32_t kMaxShortIndex = 0xFFFF;

// Where the run that starts at primitive `first` starts in the index list. A strip's
// primitive p begins at index p (its first two indices are shared with the primitive before).
uint32_t FirstIndexOf(PrimitiveType type, uint32_t first) {
    switch (type) {
        // A triangle-list run starting at primitive 4 starts at index 12; a line-list run starting
        // there starts at index 8.
        case PrimitiveType::LineList: return 2 * first;
        case PrimitiveType::TriangleList: return 3 * first;
        default: return first;
    }
}

template <class T>
std::span<const uint8_t> BytesOf(std::span<const T> values) {
    // The elements' bytes as they lie in memory, with no conversion.
    return {reinterpret_cast<const uint8_t*>(values.data()), values.size_bytes()};
}

gfx::DeclType FloatType(int floats) {
    switch (floats) {
        case 1: return gfx::DeclType::Float1;
        case 2: return gfx::DeclType::Float2;
        case 3: return gfx::DeclType::Float3;
        // Any other count, 4 included, gives four floats.
        default: return gfx::DeclType::Float4;
    }
}

class BufferMaker {
public:
    BufferMaker(gfx::Device& device, bool dynamic, MeshBuffers& buffers, std::vector<gfx::VertexElement>& elements)
        : device_(device), usage_(dynamic ? gfx::BufferUsage::Dynamic : gfx::BufferUsage::Static),
          buffers_(buffers), elements_(elements) {}

    // One more stream holding `bytes`, read as `type` with `usage`.
    std::unique_ptr<gfx::VertexBuffer> Add(std::span<const uint8_t> bytes, gfx::DeclType type, gfx::DeclUsage usage,
                                           uint8_t usageIndex = 0) {
        std::unique_ptr<gfx::VertexBuffer> buffer = device_.CreateVertexBuffer(static_cast<uint32_t>(bytes.size()), usage_);
        if (!buffer || !buffer->Write(0, bytes)) {
            // A failure is remembered in ok_ and adds neither element nor stream, so stream
            // numbers stay consecutive. The caller checks ok() once, at the end.
            ok_ = false;
            return nullptr;
        }
        // The stream number is the stream's position in streams. Each element reads its stream
        // from offset 0, with the declared type's size as stride.
        const auto stream = static_cast<uint16_t>(buffers_.streams.size());
        elements_.push_back({stream, 0, type, 0, usage, usageIndex});
        // streams keeps only a raw pointer, so the returned owner must be stored in the same
        // MeshBuffers for that pointer to stay valid.
        buffers_.streams.push_back({buffer.get(), gfx::DeclTypeSize(type)});
        return buffer;
    }
    bool ok() const { return ok_; }

private:
    gfx::Device& device_;
    gfx::BufferUsage usage_;
    MeshBuffers& buffers_;
    std::vector<gfx::VertexElement>& elements_;
    bool ok_ = true;
};

}  // namespace

std::vector<MaterialRun> MaterialRuns(const ModelMesh& mesh) {
    const int count = mesh.primitiveCount[0];
    if (mesh.type == PrimitiveType::PointList || count <= 0) return {};
    const std::vector<int>& ids = mesh.materials[0];
    std::vector<MaterialRun> runs;
    // If the ids do not match the primitives one to one, one run of the first id (0 if there are
    // none) covers every primitive.
    if (ids.size() != static_cast<size_t>(count)) {
        runs.push_back({ids.empty() ? 0 : ids.front(), 0, static_cast<uint32_t>(count)});
        return runs;
    }
    for (int p = 0; p < count; ++p) {
        // Runs group neighbouring equal ids: triangle-list ids {1, 1, 2} give {1, start 0, 2
        // primitives} and {2, start 6, 1 primitive}. An id that returns after another id starts a
        // new run.
        if (p == 0 || ids[p] != ids[p - 1]) {
            runs.push_back({ids[p], FirstIndexOf(mesh.type, static_cast<uint32_t>(p)), 0});
        }
        ++runs.back().primitiveCount;
    }
    return runs;
}

MeshLayout InspectMesh(const ModelMesh& mesh) {
    MeshLayout layout;
    const int primitives = mesh.primitiveCount[0];
    // Each fatal check returns with drawable still false, and the attributes are then not
    // examined.
    if (!(mesh.vertexFormat & kVertexPositions) || mesh.positions.empty()) {
        layout.problems.push_back("it has no positions");
        return layout;
    }
    if (primitives <= 0) {
        layout.problems.push_back("face group 0 has no primitives");
        return layout;
    }
    const size_t n = mesh.positions.size();
    layout.vertexCount = static_cast<int>(n);
    if (mesh.type != PrimitiveType::PointList) {
        const std::vector<int>& indices = mesh.positionIndices[0];
        if (indices.size() != static_cast<size_t>(IndexCount(mesh.type, primitives))) {
            layout.problems.push_back(platform::Format("face group 0 holds %zu position indices for %d primitives",
                                                       indices.size(), primitives));
            return layout;
        }
        const auto outside = std::find_if(indices.begin(), indices.end(),
                                          [n](int index) { return index < 0 || static_cast<size_t>(index) >= n; });
        if (outside != indices.end()) {
            layout.problems.push_back(platform::Format("position index %d is outside its %zu positions", *outside, n));
            return layout;
        }
        // A wrong number of material ids is only noted; MaterialRuns then uses the first id for
        // everything.
        if (!mesh.materials[0].empty() && mesh.materials[0].size() != static_cast<size_t>(primitives)) {
            layout.problems.push_back(platform::Format("%zu material ids for %d primitives: the first one is used",
                                                       mesh.materials[0].size(), primitives));
        }
    }
    layout.drawable = true;

    // An absent attribute gives false silently. A present one needs at least `need` entries and is
    // noted and dropped when shorter; a longer one is accepted and only its first entries are
    // uploaded.
    auto check = [&](bool present, size_t have, size_t need, const char* what) {
        if (!present) return false;
        if (have >= need) return true;
        layout.problems.push_back(platform::Format("%zu %s for %zu positions: left out", have, what, n));
        return false;
    };
    layout.normals = check(mesh.vertexFormat & kVertexNormals, mesh.normals.size(), n, "normals");
    layout.pointSizes = check(mesh.vertexFormat & kVertexPointSizes, mesh.pointSizes.size(), n, "point sizes");
    layout.colors = check(mesh.vertexFormat & kVertexColors, mesh.colors.size(), n, "colours");
    // Sets are taken in order, and the first short set stops the loop: with set 1 short, set 2 is
    // dropped even when complete. Each set needs n times its dimension floats.
    const int sets = std::min(TexCoordSetCount(mesh), kTexCoordSets);
    while (layout.texCoordSets < sets &&
           check(true, mesh.texCoords[layout.texCoordSets].size(),
                 n * static_cast<size_t>(TexCoordDimension(mesh, layout.texCoordSets)), "texture coordinates")) {
        ++layout.texCoordSets;
    }
    const size_t perVertex = static_cast<size_t>(BoneIndicesPerVertex(mesh));
    if (perVertex > 0) {
        // Both arrays need n times the per-vertex count: 4 per vertex with 100 positions needs 400
        // of each.
        layout.skinned = check(true, std::min(mesh.boneIndices.size(), mesh.weights.size()), n * perVertex,
                               "bone indices and weights");
    }
    return layout;
}

uint32_t DeviceColor(const ColorValue& color) {
    auto channel = [](float value) {
        const float scaled = value * 255.0f;
        // Negative values, zero and NaN all give 0, since NaN fails the comparison.
        if (!(scaled > 0.0f)) return 0u;  // also NaN
        // The value is cut towards zero: 0.5 gives 127.5, then 127. Values of 1.0 or more give
        // 255.
        return scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
    };
    return gfx::ColorArgb(channel(color.a), channel(color.r), channel(color.g), channel(color.b));
}

MeshBuffers CreateMeshBuffers(gfx::Device& device, const ModelMesh& mesh, const MeshLayout& layout, bool dynamic) {
    MeshBuffers buffers;
    // An undrawable mesh gets empty buffers, which Complete() reports as incomplete.
    if (!layout.drawable) return buffers;
    const size_t n = static_cast<size_t>(layout.vertexCount);
    std::vector<gfx::VertexElement> elements;
    BufferMaker maker(device, dynamic, buffers, elements);
    using gfx::DeclType;
    using gfx::DeclUsage;

    // The order of these Add calls fixes the stream numbers: positions are stream 0, then normals,
    // point sizes, colours and coordinate sets as far as each is present. Only the first n entries
    // are uploaded, and InspectMesh has ensured there are that many.
    buffers.positions = maker.Add(BytesOf(std::span(mesh.positions).first(n)), DeclType::Float3, DeclUsage::Position);
    if (layout.normals) {
        buffers.normals = maker.Add(BytesOf(std::span(mesh.normals).first(n)), DeclType::Float3, DeclUsage::Normal);
    }
    if (layout.pointSizes) {
        buffers.pointSizes =
            maker.Add(BytesOf(std::span(mesh.pointSizes).first(n)), DeclType::Float1, DeclUsage::PointSize);
    }
    if (layout.colors) {
        std::vector<uint32_t> colors(n);
        std::transform(mesh.colors.begin(), mesh.colors.begin() + static_cast<ptrdiff_t>(n), colors.begin(), DeviceColor);
        buffers.colors = maker.Add(BytesOf(std::span<const uint32_t>(colors)), DeclType::D3dColor, DeclUsage::Color);
    }
    for (int set = 0; set < layout.texCoordSets; ++set) {
        const int dimension = TexCoordDimension(mesh, set);
        // A set of dimension d uploads n*d floats, and its usage index is the set number.
        buffers.texCoords[set] = maker.Add(BytesOf(std::span(mesh.texCoords[set]).first(n * dimension)),
                                           FloatType(dimension), DeclUsage::TexCoord, static_cast<uint8_t>(set));
    }
    if (mesh.type != PrimitiveType::PointList) {
        buffers.indices = CreateIndexBuffer(device, mesh);
        // Returning {} releases every buffer made so far, so a failed index buffer leaves nothing
        // behind.
        if (!buffers.indices) return {};
    }
    // The end marker must come last. An Add that failed has already been left out of elements.
    elements.push_back(gfx::kDeclEnd);
    buffers.declaration = device.CreateVertexDeclaration(elements);
    // A failed Add or a refused declaration also gives an empty result.
    if (!maker.ok() || !buffers.declaration) return {};
    buffers.runs = MaterialRuns(mesh);
    return buffers;
}

std::unique_ptr<gfx::IndexBuffer> CreateIndexBuffer(gfx::Device& device, const ModelMesh& mesh) {
    const std::vector<int>& indices = mesh.positionIndices[0];
    const size_t count = static_cast<size_t>(IndexCount(mesh.type, mesh.primitiveCount[0]));
    // No buffer is made when there are no indices to draw or fewer than the primitives need.
    if (count == 0 || indices.size() < count) return nullptr;
    const std::span<const int> used(indices.data(), count);
    // A count below 65536 alone does not make 16 bits enough: a large mesh drawn with few
    // indices may still name vertices past 65535, and cutting those would scramble it.
    const bool shortIndices = count <= kMaxShortIndex &&
                              std::all_of(used.begin(), used.end(), [](int i) { return static_cast<uint32_t>(i) <= kMaxShortIndex; });
    std::unique_ptr<gfx::IndexBuffer> buffer;
    // A short index takes two bytes and any other four. A negative index, cast to a large unsigned
    // value, forces four bytes. A buffer that cannot be written is released, so the caller gets
    // null.
    if (shortIndices) {
        std::vector<uint16_t> values(used.begin(), used.end());
        buffer = device.CreateIndexBuffer(static_cast<uint32_t>(count * 2), gfx::IndexFormat::Index16);
        if (buffer && !buffer->Write(0, BytesOf(std::span<const uint16_t>(values)))) buffer.reset();
    } else {
        std::vector<uint32_t> values(used.begin(), used.end());
        buffer = device.CreateIndexBuffer(static_cast<uint32_t>(count * 4), gfx::IndexFormat::Index32);
        if (buffer && !buffer->Write(0, BytesOf(std::span<const uint32_t>(values)))) buffer.reset();
    }
    return buffer;
}

bool WritePositions(gfx::VertexBuffer& buffer, std::span<const math::Vec3> positions) {
    // Writes from offset 0, at most as many positions as the buffer holds. A longer array is cut,
    // and a shorter one leaves the buffer's tail unchanged.
    return buffer.Write(0, BytesOf(positions.first(std::min<size_t>(positions.size(), buffer.Size() / sizeof(math::Vec3)))));
}

bool WriteColors(gfx::VertexBuffer& buffer, std::span<const ColorValue> colors) {
    // Colours are converted first, up to the number of 32-bit values the buffer holds.
    std::vector<uint32_t> values(std::min<size_t>(colors.size(), buffer.Size() / sizeof(uint32_t)));
    std::transform(colors.begin(), colors.begin() + static_cast<ptrdiff_t>(values.size()), values.begin(), DeviceColor);
    return buffer.Write(0, BytesOf(std::span<const uint32_t>(values)));
}

bool WriteFloats(gfx::VertexBuffer& buffer, std::span<const float> values) {
    // The cut is counted in floats: with 4-byte floats, a 40-byte buffer takes at most 10.
    return buffer.Write(0, BytesOf(values.first(std::min<size_t>(values.size(), buffer.Size() / sizeof(float)))));
}

void BindMeshBuffers(gfx::Device& device, const MeshBuffers& buffers) {
    // Stream i is bound to streams[i], matching the stream numbers BufferMaker gave the
    // declaration's elements.
    for (size_t stream = 0; stream < buffers.streams.size(); ++stream) {
        device.SetStreamSource(static_cast<uint32_t>(stream), buffers.streams[stream].buffer, 0,
                               buffers.streams[stream].stride);
    }
    // A point list has no index buffer, so null is bound.
    device.SetIndices(buffers.indices.get());
    device.SetVertexDeclaration(buffers.declaration.get());
}

gfx::PrimitiveType DevicePrimitiveType(PrimitiveType type) {
    // Device codes are the mesh's type values plus one: type 0 becomes code 1.
    return static_cast<gfx::PrimitiveType>(static_cast<uint32_t>(type) + 1);
}

}  // namespace render
