#pragma once
// Node poses: the bind pose of each node split into scale, rotation and translation, and the
// world matrices built from the poses through the hierarchy.
#include <vector>

#include "render/ModelData.h"

namespace render {

// Scale from the lengths of the first three rows, rotation from the rows divided by their
// scales, translation from the fourth row. `done` and `world` are left cleared.
NodePose DecomposeBindMatrix(const math::Matrix& bind);

// One pose per node from its bind matrix, then every world matrix.
void ResetNodePoses(const std::vector<ModelNode>& nodes, PoseState& pose);

// Every node's world matrix: its local scale x rotation x translation times its parent's
// world matrix (roots use the local matrix alone). Nodes are taken in passes over the array,
// a node once its parent is done, so a child may come before its parent. A node whose parent
// does not exist, or whose ancestors form a loop, is treated as a root.
void UpdateWorldMatrices(const std::vector<ModelNode>& nodes, PoseState& pose);

}  // namespace render
