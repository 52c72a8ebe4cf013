#pragma once
// Loading a whole model folder: the model file, then "Hierarchy.hrc", "Material.mat", the
// optional "Shader.mat", and the numbered mesh, motion, morph and material animation files.
#include <filesystem>

#include "render/Markup.h"
#include "render/ModelData.h"

namespace render {

// Starts `model` afresh and reads every file of the folder that holds `modelFile` (an existing
// path; the other names are matched without regard to letter case). Ok, or CannotOpen when
// any required file is missing or damaged: the reason is logged with the file's name, and
// `model` keeps what was read so far. A missing or damaged "Shader.mat" leaves every shader
// at its defaults and never fails a load.
ModelResult LoadModel(ModelData& model, const std::filesystem::path& modelFile);

// The names of the numbered files: "Mesh001.msh", "Motion012.anm", ... (1-based).
std::string MeshFileName(int number);
std::string MotionFileName(int number);
std::string MorphFileName(int number);
std::string MaterialAnimationFileName(int number);

}  // namespace render
