#pragma once
// Procedural modelling for the demo's models: meshes put together from tubes, ellipsoids and
// boxes, each vertex bound to up to four bones; skeletons given by joint positions; motions
// given as a pose per frame; texture atlases whose regions the parts map into.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Canvas.h"
#include "platform/math/Matrix.h"
#include "platform/math/Quaternion.h"
#include "render/ModelData.h"

namespace demo {

using math::Quat;
using math::Vec2;
using math::Vec3;

// A rectangle of an atlas in texture coordinates (0 ... 1, v down).
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    Vec2 At(float u, float v) const { return {u0 + (u1 - u0) * u, v0 + (v1 - v0) * v}; }
};
// The UvRect of a pixel rectangle of a square atlas `size` pixels wide, inset half a pixel.
UvRect PixelRect(int x0, int y0, int x1, int y1, int size);

// How strongly the bones hold a vertex: (bone id, weight) pairs, at most four.
using Binding = std::vector<std::pair<int, float>>;
// Bones placed along a part: a vertex at `t` (0 at the part's start, 1 at its end) is held by
// the two controls around it, blended linearly; before the first or after the last control,
// by that control alone.
using BoneControls = std::vector<std::pair<float, int>>;
Binding BindingAlong(const BoneControls& controls, float t);

class MeshBuilder {
public:
    // Adds a vertex; returns its index.
    int Vertex(const Vec3& position, const Vec3& normal, const Vec2& uv, const Binding& binding);
    // A triangle turned so that its front (clockwise as seen from outside) faces along the
    // average normal of its corners.
    void Triangle(int a, int b, int c);

    // A tube from `from` to `to` with an elliptical cross-section: radius(t) gives the radii
    // across (x of the part's frame) and deep (z); `rings` + 1 rings of `segments` + 1 vertices
    // (the seam doubled for the texture). u runs around the tube starting at its back, v along
    // it. Ends closed when asked.
    void Tube(const Vec3& from, const Vec3& to, int segments, int rings, const std::function<Vec2(float)>& radius,
              const UvRect& uv, const BoneControls& bones, bool capStart, bool capEnd);
    // An ellipsoid; u around (the front, -z, at u = 0.5), v from the top (0) to the bottom (1).
    // `bind` chooses the bones of each vertex from its position.
    void Ellipsoid(const Vec3& centre, const Vec3& radii, int segments, int rings, const UvRect& uv,
                   const std::function<Binding(const Vec3&)>& bind);
    // A box of six faces, each face mapped onto the whole rectangle.
    void Box(const Vec3& low, const Vec3& high, const UvRect& uv, const Binding& binding);

    // The triangle list as a mesh of one face group and material `material`: positions,
    // normals, one coordinate set, and (when `skinned`) four bone indices and weights per vertex.
    render::ModelMesh Finish(const std::string& name, int material, bool skinned) const;
    size_t VertexCount() const { return positions_.size(); }

private:
    std::vector<Vec3> positions_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uvs_;
    std::vector<Binding> bindings_;
    std::vector<int> indices_;
};

// A node with its joint position in the model's space; bind matrices hold no rotation, so a
// node's bind is the offset from its parent's joint.
struct Joint {
    std::string name;
    int parent = 0;  // 1-based id, 0 for a root
    Vec3 position;
    render::NodeObject object = render::NodeObject::Bone;
    int mesh = 0;
    bool visible = false;
};
std::vector<render::ModelNode> NodesOf(const std::vector<Joint>& joints);
// The inverse bind matrix of every bone joint (for a mesh skinned to them).
std::vector<render::BoneOffset> BoneOffsetsOf(const std::vector<Joint>& joints);

// One frame of a motion: the local rotation and translation of the nodes it moves.
struct PoseFrame {
    std::map<int, Quat> rotations;
    std::map<int, Vec3> translations;
    std::map<int, Vec3> scales;
};
// A motion of `frames` frames (duration frames - 1) with a linear key at every frame for each
// channel its poses set.
render::ModelMotion MakeMotion(const std::string& name, int frames, const std::function<PoseFrame(int)>& pose);
// A motion of one frame (a mouth shape laid over the pose): linear keys at frame 0.
render::ModelMotion MakeShape(const std::string& name, const PoseFrame& pose);

Quat RotationX(float angle);
Quat RotationY(float angle);
Quat RotationZ(float angle);
// a, then b.
Quat Then(const Quat& a, const Quat& b);
float Smooth(float t);  // 0 ... 1 with zero slope at both ends

// Multiplies every length of a model by `factor` (a model made in other units).
void ScaleLengths(render::ModelData& model, float factor);
// Mirrors a model made left-handed into the right-handed form the files then carry.
void MakeRightHanded(render::ModelData& model);

// Painting into atlas regions given in pixels.
void FillRegion(Canvas& canvas, int x0, int y0, int x1, int y1, Colour top, Colour bottom);
// Thin lines of `colour` every `spacing` pixels across a region (weave, planks, seams).
void Stripes(Canvas& canvas, int x0, int y0, int x1, int y1, int spacing, bool vertical, Colour colour);
// A deterministic speckle of `colour` over a region: `count` dots.
void Speckle(Canvas& canvas, int x0, int y0, int x1, int y1, int count, Colour colour, uint32_t seed);

}  // namespace demo
