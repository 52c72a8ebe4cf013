/*
 * Builds the demo's models procedurally. MeshBuilder keeps parallel arrays of positions, normals,
 * texture coordinates and bone bindings, plus an index list. Tube, Ellipsoid and Box add grids of
 * vertices to these arrays, and Triangle turns each face to match its corners' normals. Finish
 * copies the arrays into a render::ModelMesh with one face group, keeping at most four
 * renormalised bone weights per vertex. Joints become nodes and inverse bind offsets made of
 * translations only, and MakeMotion gathers per-frame poses into linear tracks keyed by node.
 * ScaleLengths and MakeRightHanded adjust a finished model, and the last three functions paint
 * gradients, stripes and speckles into canvas regions.
 */
#include "models/ModelKit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/Handedness.h"

namespace demo {

namespace {

// One full turn in radians, used for the angle around tubes and ellipsoids.
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Finish writes exactly this many bone slots per vertex: longer bindings keep their heaviest four,
// and shorter ones are padded with zero weights.
constexpr int kBonesPerVertex = 4;

// Two directions square to a part's axis: "deep" follows the model's z (its y for a part
// lying along z), "across" completes the frame.
void FrameOf(const Vec3& axis, Vec3& across, Vec3& deep) {
    // The reference must not be near-parallel to the axis, or the projection below collapses to
    // zero. For example, a vertical axis (0,1,0) gets deep = (0,0,1) and across = (1,0,0), while
    // an axis along z uses y instead.
    const Vec3 reference = std::fabs(axis.z) < 0.8f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    // Subtracts the reference's component along the (unit) axis, leaving a unit vector square to
    // the axis.
    deep = math::Normalize(reference - axis * math::Dot(axis, reference));
    // Already unit length, since axis and deep are perpendicular unit vectors; the normalise only
    // absorbs rounding.
    across = math::Normalize(math::Cross(axis, deep));
}

}  // namespace

// x1 and y1 are exclusive, so each edge lands on the centre of a border pixel. For example, pixels
// 0..32 of a 64-pixel atlas give u from 0.5/64 ≈ 0.0078 to 31.5/64 ≈ 0.492.
UvRect PixelRect(int x0, int y0, int x1, int y1, int size) {
    const float s = static_cast<float>(size);
    return {(x0 + 0.5f) / s, (y0 + 0.5f) / s, (x1 - 0.5f) / s, (y1 - 0.5f) / s};
}

// Scans the controls, which must be in ascending t, for the first one at or beyond t and blends it
// with the one before. With controls (0, bone 3), (0.5, bone 4), (1, bone 5) and t = 0.75, i = 1
// is skipped, and i = 2 gives s = 0.5 and {(4, 0.5), (5, 0.5)}.
Binding BindingAlong(const BoneControls& controls, float t) {
    // With no controls the vertex gets an empty binding, bound to no bone.
    if (controls.empty()) return {};
    if (t <= controls.front().first) return {{controls.front().second, 1.0f}};
    for (size_t i = 1; i < controls.size(); ++i) {
        const auto& [t0, bone0] = controls[i - 1];
        const auto& [t1, bone1] = controls[i];
        if (t > t1) continue;
        // Two controls at the same t would divide by zero; s = 1 gives the later control the whole
        // weight instead.
        const float s = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0f;
        // The same bone on both sides yields one entry of full weight rather than two entries for
        // one bone.
        if (bone0 == bone1) return {{bone0, 1.0f}};
        return {{bone0, 1.0f - s}, {bone1, s}};
    }
    // t lies beyond the last control, which alone holds the vertex.
    return {{controls.back().second, 1.0f}};
}

// Appends one entry to each of the four parallel arrays, so a single index addresses a vertex's
// position, normal, uv and binding alike. Normals are stored at unit length because Triangle sums
// them and Finish copies them unchanged.
int MeshBuilder::Vertex(const Vec3& position, const Vec3& normal, const Vec2& uv, const Binding& binding) {
    positions_.push_back(position);
    normals_.push_back(math::Normalize(normal));
    uvs_.push_back(uv);
    bindings_.push_back(binding);
    return static_cast<int>(positions_.size()) - 1;
}

void MeshBuilder::Triangle(int a, int b, int c) {
    // By the right-hand rule this points along the face normal of the order a, b, c, and its
    // length is twice the triangle's area.
    const Vec3 face = math::Cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
    // A squared length below 1e-14 means an area below 5e-8, and such triangles never reach the
    // index list.
    if (math::LengthSq(face) < 1e-14f) return;  // the point of an ellipsoid's pole
    // The sum of the corners' normals stands for the direction the face should show outward.
    const Vec3 outside = normals_[a] + normals_[b] + normals_[c];
    // Swapping b and c reverses the winding, so callers may pass corners in either order. The
    // stored face's cross product never points against the normals' sum.
    if (math::Dot(face, outside) < 0.0f) std::swap(b, c);
    indices_.insert(indices_.end(), {a, b, c});
}

// Builds rings + 1 rings along the axis, each with segments + 1 vertices around, then joins
// neighbouring rings with two triangles per cell and optionally fans a cap onto each end. Both
// counts must be positive, since t and u divide by them.
void MeshBuilder::Tube(const Vec3& from, const Vec3& to, int segments, int rings,
                       const std::function<Vec2(float)>& radius, const UvRect& uv, const BoneControls& bones,
                       bool capStart, bool capEnd) {
    const Vec3 axis = math::Normalize(to - from);
    Vec3 across, deep;
    FrameOf(axis, across, deep);
    // The builder may already hold earlier parts, so grid indices are offset from this first new
    // vertex.
    const int first = static_cast<int>(positions_.size());
    // The vertex at u = 1 repeats the position at u = 0 with a different texture coordinate, so
    // each ring has one more vertex than segments.
    const int columns = segments + 1;
    for (int ring = 0; ring <= rings; ++ring) {
        // Rings are evenly spaced; for example, rings = 3 gives t = 0, 1/3, 2/3 and 1.
        const float t = static_cast<float>(ring) / rings;
        const Vec3 centre = from + (to - from) * t;
        // r.x is the radius along across and r.y the radius along deep.
        const Vec2 r = radius(t);
        const Binding binding = BindingAlong(bones, t);
        for (int j = 0; j <= segments; ++j) {
            const float u = static_cast<float>(j) / segments;
            const float angle = kTwoPi * u;
            // Angle 0 puts the vertex on +deep; a quarter turn (u = 0.25) puts it on +across.
            const Vec3 offset = deep * (r.y * std::cos(angle)) + across * (r.x * std::sin(angle));
            // Dividing each direction by its radius gives the ellipse's gradient, not the radial
            // offset; for r = (0.02, 0.01) at angle 0 this is deep / 0.01, which Vertex
            // normalises. The 1e-4 floor keeps a zero radius, as at a pointed end, from dividing
            // by zero.
            const Vec3 normal = deep * (std::cos(angle) / std::max(r.y, 1e-4f)) + across * (std::sin(angle) / std::max(r.x, 1e-4f));
            Vertex(centre + offset, normal, uv.At(u, t), binding);
        }
    }
    for (int ring = 0; ring < rings; ++ring) {
        for (int j = 0; j < segments; ++j) {
            // a is this cell's corner on the current ring, b the next one around, c the same
            // column on the next ring and d diagonal to a.
            const int a = first + ring * columns + j;
            const int b = a + 1;
            const int c = a + columns;
            const int d = c + 1;
            // The corner order given here does not matter, because Triangle reorients each face
            // from the normals.
            Triangle(a, c, b);
            Triangle(b, c, d);
        }
    }
    // A cap repeats the end ring's positions, uvs and bindings as new rim vertices carrying the
    // flat cap normal, so the tube's smooth side normals stay unchanged. The hub sits at the
    // centre with uv (0.5, t).
    auto cap = [&](int ring, const Vec3& centre, const Vec3& normal, float t) {
        const int hub = Vertex(centre, normal, uv.At(0.5f, t), BindingAlong(bones, t));
        // Index of the first rim copy, taken before the copies are added.
        const int rim = static_cast<int>(positions_.size());
        for (int j = 0; j <= segments; ++j) {
            const int source = first + ring * columns + j;
            Vertex(positions_[source], normal, uvs_[source], bindings_[source]);
        }
        // A fan from the hub; Triangle orients each face toward the cap normal.
        for (int j = 0; j < segments; ++j) Triangle(hub, rim + j, rim + j + 1);
    };
    // The start cap faces back along -axis and the end cap forward along +axis.
    if (capStart) cap(0, from, -axis, 0.0f);
    if (capEnd) cap(rings, to, axis, 1.0f);
}

// A latitude–longitude grid: the polar angle runs from 0 at +y (v = 0) to π at -y (v = 1), and the
// angle around starts at +z. rings and segments must be positive.
void MeshBuilder::Ellipsoid(const Vec3& centre, const Vec3& radii, int segments, int rings, const UvRect& uv,
                            const std::function<Binding(const Vec3&)>& bind) {
    const int first = static_cast<int>(positions_.size());
    const int columns = segments + 1;
    for (int ring = 0; ring <= rings; ++ring) {
        const float v = static_cast<float>(ring) / rings;
        const float polar = std::numbers::pi_v<float> * v;
        for (int j = 0; j <= segments; ++j) {
            const float u = static_cast<float>(j) / segments;
            const float around = kTwoPi * u;
            // At polar 0 and π every vertex of the ring coincides at (0, ±radii.y, 0) about the
            // centre.
            const Vec3 unit{std::sin(polar) * std::sin(around), std::cos(polar), std::sin(polar) * std::cos(around)};
            const Vec3 position = centre + Vec3{unit.x * radii.x, unit.y * radii.y, unit.z * radii.z};
            // This is the gradient of (x/rx)² + (y/ry)² + (z/rz)² at the vertex, up to a factor
            // Vertex normalises away.
            const Vec3 normal{unit.x / radii.x, unit.y / radii.y, unit.z / radii.z};
            // bind receives the vertex's final model-space position, so callers can choose bones
            // by where the vertex lies.
            Vertex(position, normal, uv.At(u, v), bind(position));
        }
    }
    for (int ring = 0; ring < rings; ++ring) {
        for (int j = 0; j < segments; ++j) {
            const int a = first + ring * columns + j;
            // On the top and bottom rings one of each cell's two triangles has two corners at the
            // pole; Triangle drops it, leaving a single triangle per cell there.
            Triangle(a, a + columns, a + 1);
            Triangle(a + 1, a + columns, a + columns + 1);
        }
    }
}

// Each of the six faces gets its own four vertices, so it carries its flat normal and a full copy
// of the uv rectangle.
void MeshBuilder::Box(const Vec3& low, const Vec3& high, const UvRect& uv, const Binding& binding) {
    const Vec3 centre = (low + high) * 0.5f;
    const Vec3 half = (high - low) * 0.5f;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {-1.0f, 1.0f}) {
            const Vec3 normal = axes[axis] * side;
            // s and t are the two other axes in cyclic order, spanning the face.
            const Vec3& s = axes[(axis + 1) % 3];
            const Vec3& t = axes[(axis + 2) % 3];
            auto corner = [&](float a, float b) {
                // normal, s and t are unit axes, so each component scales by the matching
                // half-extent. For axis 0 with side +1, corner(1, -1) lands at centre + (half.x,
                // half.y, -half.z).
                const Vec3 offset{normal.x * half.x + (s.x * a + t.x * b) * half.x,
                                  normal.y * half.y + (s.y * a + t.y * b) * half.y,
                                  normal.z * half.z + (s.z * a + t.z * b) * half.z};
                // a = -1 maps to u = 0 and a = 1 to u = 1; b = 1 maps to v = 0, so the face's t
                // direction points up the texture.
                return Vertex(centre + offset, normal, uv.At((a + 1) / 2, (1 - b) / 2), binding);
            };
            const int p = corner(-1, -1), q = corner(1, -1), r = corner(1, 1), w = corner(-1, 1);
            // Both sides use the same corner order; Triangle flips the winding where the normal
            // needs it.
            Triangle(p, q, r);
            Triangle(p, r, w);
        }
    }
}

// Copies the arrays without changing the builder, so it can be called again or after further
// additions.
render::ModelMesh MeshBuilder::Finish(const std::string& name, int material, bool skinned) const {
    render::ModelMesh mesh;
    mesh.name = name;
    mesh.type = render::PrimitiveType::TriangleList;
    mesh.vertexFormat = render::kVertexPositions | render::kVertexNormals;
    mesh.positions = positions_;
    mesh.normals = normals_;
    render::AddTexCoordSet(mesh, 0, 2);
    // Texture coordinates go in as flat u, v pairs, one pair per vertex in vertex order.
    for (const Vec2& uv : uvs_) mesh.texCoords[0].insert(mesh.texCoords[0].end(), {uv.x, uv.y});
    mesh.groupCount = 1;
    // Every three indices form one triangle of the single face group.
    mesh.primitiveCount[0] = static_cast<int>(indices_.size() / 3);
    mesh.positionIndices[0] = indices_;
    // Every triangle gets the same material.
    mesh.materials[0].assign(indices_.size() / 3, material);
    if (skinned) {
        render::SetWeightsPerVertex(mesh, kBonesPerVertex);
        render::SetBoneIndicesPerVertex(mesh, kBonesPerVertex);
        // Each binding is a copy, so the sorting and truncating below leave bindings_ untouched.
        for (Binding binding : bindings_) {
            // Heaviest weight first; stable_sort keeps tied bones in their given order.
            std::stable_sort(binding.begin(), binding.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
            binding.resize(std::min<size_t>(binding.size(), kBonesPerVertex));
            // The kept weights are divided by their total so they sum to 1; for example, five
            // bones at 0.2 each keep four at 0.25.
            float total = 0;
            for (const auto& [bone, weight] : binding) total += weight;
            for (int slot = 0; slot < kBonesPerVertex; ++slot) {
                const bool used = static_cast<size_t>(slot) < binding.size();
                // Unused slots repeat the first bone's index with weight 0, so every slot names a
                // bone of the binding.
                mesh.boneIndices.push_back(used ? binding[slot].first : binding.front().first);
                mesh.weights.push_back(used ? binding[slot].second / total : 0.0f);
            }
        }
    }
    return mesh;
}

// Node ids are 1-based positions in joints, so a parent value p refers to joints[p - 1].
std::vector<render::ModelNode> NodesOf(const std::vector<Joint>& joints) {
    std::vector<render::ModelNode> nodes;
    for (size_t i = 0; i < joints.size(); ++i) {
        const Joint& joint = joints[i];
        render::ModelNode node;
        node.id = static_cast<int>(i) + 1;
        node.name = joint.name;
        node.parent = joint.parent;
        node.object = joint.object;
        node.index = joint.mesh;
        node.visible = joint.visible;
        // A root (parent 0) is offset from the origin.
        const Vec3 parent = joint.parent > 0 ? joints[joint.parent - 1].position : Vec3{};
        // For example, a parent at (0,1,0) and a joint at (0,1.5,0) give a bind translation of
        // (0,0.5,0).
        node.bind = math::Translation(joint.position - parent);
        nodes.push_back(node);
    }
    render::LinkHierarchy(nodes);
    return nodes;
}

// Only Bone joints get an offset, with the same 1-based id NodesOf gives them. Bind poses hold no
// rotation, so the inverse is a translation by the negated model position; a joint at (0,1,0) gets
// (0,-1,0).
std::vector<render::BoneOffset> BoneOffsetsOf(const std::vector<Joint>& joints) {
    std::vector<render::BoneOffset> offsets;
    for (size_t i = 0; i < joints.size(); ++i) {
        if (joints[i].object != render::NodeObject::Bone) continue;
        offsets.push_back({static_cast<int>(i) + 1, math::Translation(-joints[i].position)});
    }
    return offsets;
}

// Calls pose once per frame, in order from 0 to frames - 1. Each node gets one track, created on
// first use, and the std::map emits tracks in ascending node id.
render::ModelMotion MakeMotion(const std::string& name, int frames, const std::function<PoseFrame(int)>& pose) {
    std::map<int, render::MotionTrack> tracks;
    // tracks[node] default-constructs a track on first access; setting its node and interpolation
    // again on later calls changes nothing.
    auto track = [&tracks](int node) -> render::MotionTrack& {
        render::MotionTrack& found = tracks[node];
        found.node = node;
        found.scale.interpolation = found.rotation.interpolation = found.translation.interpolation =
            render::Interpolation::Linear;
        return found;
    };
    for (int frame = 0; frame < frames; ++frame) {
        const PoseFrame poses = pose(frame);
        // The frame number itself is the key time.
        const auto at = static_cast<uint32_t>(frame);
        // A channel gets keys only at frames whose pose names that node, so a node set on some
        // frames is keyed only at those frames.
        for (const auto& [node, rotation] : poses.rotations) track(node).rotation.keys.push_back({at, rotation});
        for (const auto& [node, offset] : poses.translations) track(node).translation.keys.push_back({at, offset});
        for (const auto& [node, scale] : poses.scales) track(node).scale.keys.push_back({at, scale});
    }
    render::ModelMotion motion;
    motion.name = name;
    // The last key sits at frames - 1, so 24 frames give a duration of 23 and MakeShape's single
    // frame gives 0.
    motion.duration = frames - 1;
    for (auto& [node, found] : tracks) motion.tracks.push_back(std::move(found));
    return motion;
}

render::ModelMotion MakeShape(const std::string& name, const PoseFrame& pose) {
    // Capturing pose by reference is enough because MakeMotion calls the lambda only before it
    // returns.
    return MakeMotion(name, 1, [&pose](int) { return pose; });
}

Quat RotationX(float angle) { return math::QuatFromAxisAngle({1, 0, 0}, angle); }
Quat RotationY(float angle) { return math::QuatFromAxisAngle({0, 1, 0}, angle); }
Quat RotationZ(float angle) { return math::QuatFromAxisAngle({0, 0, 1}, angle); }
Quat Then(const Quat& a, const Quat& b) { return math::QuatMultiply(a, b); }

// Clamps t, then returns 3t² − 2t³; for example, t = 0.25 gives 0.15625.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Scales every place lengths are stored: node bind translations, mesh positions, bone offset
// translations, motion translation keys and morph positions. Skeleton, skin and animation
// therefore stay consistent, while rotations, scale keys and normals are left as they are.
void ScaleLengths(render::ModelData& model, float factor) {
    auto scaleRow = [factor](math::Matrix& m) {
        // Only the fourth row's first three entries, where these matrices keep their translation,
        // are multiplied.
        for (int column = 0; column < 3; ++column) m.m[3][column] *= factor;
    };
    for (render::ModelNode& node : model.nodes) scaleRow(node.bind);
    for (render::ModelMesh& mesh : model.meshes) {
        for (Vec3& position : mesh.positions) position *= factor;
        for (render::BoneOffset& offset : mesh.boneOffsets) scaleRow(offset.matrix);
    }
    for (render::ModelMotion& motion : model.motions) {
        for (render::MotionTrack& track : motion.tracks) {
            for (auto& key : track.translation.keys) key.value *= factor;
        }
    }
    for (render::ModelMorph& morph : model.morphs) {
        for (render::MorphTrack& track : morph.tracks) {
            for (auto& key : track.positions.channel.keys) {
                for (Vec3& position : key.value) position *= factor;
            }
        }
    }
}

// The flag is set before the call and again after it, so the model always leaves marked
// right-handed, whatever the conversion does to it.
void MakeRightHanded(render::ModelData& model) {
    // The mirror is its own inverse: converting left-handed data gives the right-handed form.
    model.rightHanded = true;
    render::ConvertToLeftHanded(model);
    model.rightHanded = true;
}

// Paints a vertical gradient row by row over the exclusive bounds x1 and y1, with t running from 0
// on the first row to 1 on the last. With y0 = 0 and y1 = 64, row 63 gets 63/63 = 1; a single-row
// region gets the top colour.
void FillRegion(Canvas& canvas, int x0, int y0, int x1, int y1, Colour top, Colour bottom) {
    for (int y = y0; y < y1; ++y) {
        const float t = y1 - y0 > 1 ? static_cast<float>(y - y0) / static_cast<float>(y1 - y0 - 1) : 0.0f;
        canvas.FillRect(x0, y, x1 - x0, 1, Mix(top, bottom, t));
    }
}

// The first line lies half a spacing in; for example, spacing 8 over 0..64 gives lines at 4, 12,
// …, 60, eight in all.
void Stripes(Canvas& canvas, int x0, int y0, int x1, int y1, int spacing, bool vertical, Colour colour) {
    if (vertical) {
        for (int x = x0 + spacing / 2; x < x1; x += spacing) {
            for (int y = y0; y < y1; ++y) canvas.Blend(x, y, colour);
        }
    } else {
        for (int y = y0 + spacing / 2; y < y1; y += spacing) {
            for (int x = x0; x < x1; ++x) canvas.Blend(x, y, colour);
        }
    }
}

// The same seed and bounds always give the same dots. Each dot takes two numbers from the sequence
// (x, then y), and dots may land on the same pixel.
void Speckle(Canvas& canvas, int x0, int y0, int x1, int y1, int count, Colour colour, uint32_t seed) {
    uint32_t state = seed * 2654435761u + 1;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The low 8 bits of the state are dropped from each returned number.
        return state >> 8;
    };
    for (int i = 0; i < count; ++i) {
        // max(1, …) keeps an empty width or height from taking a modulo by zero.
        const int x = x0 + static_cast<int>(next() % static_cast<uint32_t>(std::max(1, x1 - x0)));
        const int y = y0 + static_cast<int>(next() % static_cast<uint32_t>(std::max(1, y1 - y0)));
        canvas.Blend(x, y, colour, 0.6f);
    }
}

}  // namespace demo
