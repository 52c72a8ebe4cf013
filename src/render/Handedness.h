#pragma once
// Models exported with a right-handed axis are mirrored along z once, when they are made
// drawable, so the rest of the program sees left-handed data only.
#include "render/ModelData.h"

namespace render {

// Mirrors a matrix through the z axis: S * m * S with S = diag(1, 1, -1, 1).
math::Matrix MirrorZ(const math::Matrix& m);

// Converts a right-handed model in place and clears its flag; a left-handed model is left
// alone. Bind, world and bone offset matrices are mirrored; rotations lose the sign of x and
// y, translations, positions and normals the sign of z (motion scales stay); triangle lists
// swap the last two indices of every triangle so their faces keep pointing outwards.
void ConvertToLeftHanded(ModelData& model);

}  // namespace render
