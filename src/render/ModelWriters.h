#pragma once
// Writers for every file of a model folder, producing exactly the shapes the readers expect,
// so that write -> read gives back equal records. Build the records in code (AddTexture,
// LinkHierarchy and DefaultShader help), then write the whole folder with WriteModel.
//
// A value the files cannot carry makes a writer return nothing and log why: a name or path
// with a quote, '<', '>', '=' or a line break; a shader name that is not a single word; an
// index past the texture list; an index list whose length does not fit its face group.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "render/ModelData.h"

namespace render {

// The ".xmf" file; its counts are the sizes of the model's record lists.
std::optional<std::string> WriteModelFileText(const ModelData& model);
// "Hierarchy.hrc". Node i must have the id i + 1; child lists follow first child and next
// sibling.
std::optional<std::string> WriteHierarchyText(const std::vector<ModelNode>& nodes);
// "Material.mat".
std::optional<std::string> WriteMaterialText(const std::vector<ModelMaterial>& materials,
                                             const std::vector<std::string>& textures);
// "Shader.mat", one shader per material; it holds only what differs from DefaultShader.
std::optional<std::string> WriteShaderText(const std::vector<ModelShader>& shaders,
                                           const std::vector<ModelMaterial>& materials);
// "MeshNNN.msh": the elements the vertex format announces and face groups 0 to groupCount - 1.
std::optional<std::string> WriteMeshText(const ModelMesh& mesh);
std::optional<std::string> WriteMotionText(const ModelMotion& motion);
std::optional<std::string> WriteMorphText(const ModelMorph& morph);
std::optional<std::string> WriteMaterialAnimationText(const MaterialAnimation& animation,
                                                      const std::vector<std::string>& textures);

// Writes the model file and every other file of the model into the folder of `modelFile`,
// creating it. Every text is made before anything is written, so records the files cannot
// carry leave the folder untouched. False, with the reason logged, on any failure.
bool WriteModel(const ModelData& model, const std::filesystem::path& modelFile);

}  // namespace render
