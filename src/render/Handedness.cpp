/*
 * Converts a model from right-handed to left-handed coordinates by negating Z. Vectors flip their
 * z, quaternions flip x and y, and matrices flip the Z row and column. Triangle lists swap two
 * indices per triangle so faces keep their front side after the mirror. ConvertToLeftHanded walks
 * the node binds, the pose, the motion keys, every mesh and the morph keys once, then clears
 * rightHanded so a second call returns at once.
 */
#include "render/Handedness.h"

#include <algorithm>
#include <utility>

namespace render {

namespace {

// Negating z mirrors a position or direction through the XY plane.
math::Vec3 MirrorZ(const math::Vec3& v) { return {v.x, v.y, -v.z}; }
// A mirror reverses the sense of rotation, so x and y flip while z and w stay: a turn about z
// keeps its value, and a turn about x is reversed.
math::Quat MirrorZ(const math::Quat& q) { return {-q.x, -q.y, q.z, q.w}; }

template <class Value>
void MirrorKeys(Channel<Value>& channel) {
    // Mirrors only the key values; key times stay as they are.
    for (Keyframe<Value>& key : channel.keys) key.value = MirrorZ(key.value);
}

// Each morph key holds a whole array of vectors, and each vector is mirrored.
void MirrorKeys(MorphChannel<math::Vec3>& morph) {
    for (auto& key : morph.channel.keys) {
        for (math::Vec3& v : key.value) v = MirrorZ(v);
    }
}

// (0,1,2) becomes (0,2,1). Any one or two leftover indices at the end are left as they are.
void SwapTriangleWinding(std::vector<int>& indices) {
    for (size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
}

void SwapTriangleWinding(IndexGroups& groups) {
    for (std::vector<int>& indices : groups) SwapTriangleWinding(indices);
}

void ConvertMesh(ModelMesh& mesh) {
    for (math::Vec3& p : mesh.positions) p = MirrorZ(p);
    for (math::Vec3& n : mesh.normals) n = MirrorZ(n);
    for (BoneOffset& offset : mesh.boneOffsets) offset.matrix = render::MirrorZ(offset.matrix);
    // Only triangle lists are rewound; other primitive types keep their index order.
    if (mesh.type != PrimitiveType::TriangleList) return;

    SwapTriangleWinding(mesh.positionIndices);
    // With the indexed-by-position bit the other attributes share the position indices.
    if (mesh.vertexFormat & kVertexIndexedByPosition) return;
    if (WeightsPerVertex(mesh) > 0) SwapTriangleWinding(mesh.weightIndices);
    if (BoneIndicesPerVertex(mesh) > 0) SwapTriangleWinding(mesh.boneIndexIndices);
    if (mesh.vertexFormat & kVertexNormals) SwapTriangleWinding(mesh.normalIndices);
    if (mesh.vertexFormat & kVertexColors) SwapTriangleWinding(mesh.colorIndices);
    // Limited to kTexCoordSets, the number of index lists the mesh holds.
    const int sets = std::min(TexCoordSetCount(mesh), kTexCoordSets);
    for (int set = 0; set < sets; ++set) SwapTriangleWinding(mesh.texCoordIndices[set]);
}

}  // namespace

math::Matrix MirrorZ(const math::Matrix& m) {
    math::Matrix mirrored = m;
    // Equal to applying the Z flip on both sides. [2][2] would be negated twice, so it is left
    // alone, while the translation's z at [3][2] flips.
    for (auto [row, column] : {std::pair{0, 2}, {1, 2}, {3, 2}, {2, 0}, {2, 1}, {2, 3}}) {
        mirrored.m[row][column] = -mirrored.m[row][column];
    }
    return mirrored;
}

void ConvertToLeftHanded(ModelData& model) {
    // A model already marked left-handed is left as it is.
    if (!model.rightHanded) return;
    for (ModelNode& node : model.nodes) node.bind = MirrorZ(node.bind);
    for (NodePose& pose : model.pose.nodes) {
        pose.world = MirrorZ(pose.world);
        pose.rotation = MirrorZ(pose.rotation);
        pose.translation = MirrorZ(pose.translation);
    }
    for (ModelMotion& motion : model.motions) {
        for (MotionTrack& track : motion.tracks) {
            // Scale keys are not touched, because mirroring Z leaves scale factors unchanged.
            MirrorKeys(track.rotation);
            MirrorKeys(track.translation);
        }
    }
    for (ModelMesh& mesh : model.meshes) ConvertMesh(mesh);
    for (ModelMorph& morph : model.morphs) {
        for (MorphTrack& track : morph.tracks) {
            MirrorKeys(track.positions);
            MirrorKeys(track.normals);
        }
    }
    // Cleared so a later call does not mirror the model back.
    model.rightHanded = false;
}

}  // namespace render
