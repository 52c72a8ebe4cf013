#include "render/Pose.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace render {

namespace {

math::Vec3 Row(const math::Matrix& m, int row) { return {m.m[row][0], m.m[row][1], m.m[row][2]}; }

// A zero-length row is left as it is rather than divided by zero.
math::Vec3 Unscaled(const math::Vec3& row, float scale) { return scale == 0.0f ? row : row / scale; }

}  // namespace

NodePose DecomposeBindMatrix(const math::Matrix& bind) {
    NodePose pose;
    const math::Vec3 rows[3] = {Row(bind, 0), Row(bind, 1), Row(bind, 2)};
    pose.scale = {math::Length(rows[0]), math::Length(rows[1]), math::Length(rows[2])};
    const math::Vec3 x = Unscaled(rows[0], pose.scale.x);
    const math::Vec3 y = Unscaled(rows[1], pose.scale.y);
    const math::Vec3 z = Unscaled(rows[2], pose.scale.z);
    const float trace = x.x + y.y + z.z;
    if (trace + 1.0f > 0.0001f) {
        const float w = std::sqrt(trace + 1.0f) / 2.0f;
        const float s = 4.0f * w;
        pose.rotation = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, w};
    } else {
        // w is close to zero: the largest diagonal element gives a safe divisor.
        const math::Matrix rotation{{{x.x, x.y, x.z, 0}, {y.x, y.y, y.z, 0}, {z.x, z.y, z.z, 0}, {0, 0, 0, 1}}};
        pose.rotation = math::QuatFromMatrix(rotation);
    }
    pose.translation = Row(bind, 3);
    return pose;
}

void ResetNodePoses(const std::vector<ModelNode>& nodes, PoseState& pose) {
    pose.nodes.clear();
    pose.nodes.reserve(nodes.size());
    for (const ModelNode& node : nodes) pose.nodes.push_back(DecomposeBindMatrix(node.bind));
    pose.doneMark = false;
    UpdateWorldMatrices(nodes, pose);
}

void UpdateWorldMatrices(const std::vector<ModelNode>& nodes, PoseState& pose) {
    const size_t count = std::min(nodes.size(), pose.nodes.size());
    // Flipping the meaning of the marker saves clearing every node before each update.
    const bool done = !pose.doneMark;
    pose.doneMark = done;
    auto isRoot = [&](const ModelNode& node) {
        return node.parent < 1 || static_cast<size_t>(node.parent) > count;
    };
    size_t remaining = count;
    bool stuck = false;
    while (remaining > 0) {
        // A pass that took nothing met a loop: its first node is taken as a root.
        bool forceRoot = stuck;
        size_t taken = 0;
        for (size_t i = 0; i < count; ++i) {
            NodePose& nodePose = pose.nodes[i];
            if (nodePose.done == done) continue;
            const ModelNode& node = nodes[i];
            const bool root = isRoot(node) || std::exchange(forceRoot, false);
            if (!root && pose.nodes[node.parent - 1].done != done) continue;
            const math::Matrix local =
                math::ScaleRotateTranslate(nodePose.scale, nodePose.rotation, nodePose.translation);
            nodePose.world = root ? local : local * pose.nodes[node.parent - 1].world;
            nodePose.done = done;
            ++taken;
        }
        remaining -= taken;
        stuck = taken == 0;
    }
}

}  // namespace render
