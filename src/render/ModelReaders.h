#pragma once
// The readers of the files of a model folder, one per file kind: each takes the whole text of
// its file and fills records. `source` names the file in the messages they log about
// damaged content. LoadModel (ModelLoader.h) reads a whole folder with them.
#include <string>
#include <string_view>
#include <vector>

#include "render/Markup.h"
#include "render/ModelData.h"

namespace render {

// How many of each kind of record the model file announces.
struct ModelCounts {
    int nodes = 0;
    int meshes = 0;
    int materials = 0;
    int motions = 0;
    int morphs = 0;
    int materialAnimations = 0;
};

// The ".xmf" file: name, version, frame rate, counts, axis and exporting editor. A version
// newer than 1.0 gives NewerVersion and nothing after it is read.
ModelResult ReadModelFile(std::string_view text, std::string_view source, ModelData& model, ModelCounts& counts);

// "Hierarchy.hrc": `nodeCount` nodes, each at index id - 1. A header announcing fewer nodes
// than that, a missing node or an id outside 1 ... nodeCount gives Malformed.
ModelResult ReadHierarchy(std::string_view text, std::string_view source, int nodeCount,
                          std::vector<ModelNode>& nodes);

// "Material.mat": `materialCount` materials in file order. Texture paths new to `textures`
// are appended in order of first appearance (compared exactly, letter case included).
ModelResult ReadMaterials(std::string_view text, std::string_view source, int materialCount,
                          std::vector<std::string>& textures, std::vector<ModelMaterial>& materials);

// "Shader.mat" over shaders that hold their defaults (DefaultShader): the file only ever sets flags and
// stage values. It is optional, so nothing in it can fail a load.
void ReadShaders(std::string_view text, std::string_view source, std::vector<ModelShader>& shaders);

// "MeshNNN.msh". A missing closing element logs the element's message and gives Malformed.
ModelResult ReadMesh(std::string_view text, std::string_view source, ModelMesh& mesh);

// "MotionNNN.anm"; the motion takes the model's frame rate.
ModelResult ReadMotion(std::string_view text, std::string_view source, float frameRate, ModelMotion& motion);

// "MorphNNN.anm".
ModelResult ReadMorph(std::string_view text, std::string_view source, ModelMorph& morph);

// "MaterialNNN.anm": its texture paths that are new join `textures`, and texture keys hold
// indices into that list.
ModelResult ReadMaterialAnimation(std::string_view text, std::string_view source,
                                  std::vector<std::string>& textures, MaterialAnimation& animation);

}  // namespace render
