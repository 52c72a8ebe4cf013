/*
 * Writes a whole model folder in two phases. MakeTexts first builds every file's name and text in
 * memory, stopping at the first writer that returns nothing. Only when all texts exist does
 * WriteModel create the model file's folder and write each file atomically. This order lets
 * records that cannot be carried leave the folder untouched.
 */
#include <span>

#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "render/ModelLoader.h"
#include "render/ModelWriters.h"

namespace render {

namespace fs = std::filesystem;

namespace {

// One output file held in memory: its name inside the folder and its full text.
struct PendingFile {
    std::string name;
    std::string text;
};

// Makes one file's text; false when the records cannot be written.
bool Add(std::vector<PendingFile>& files, std::string name, std::optional<std::string> text) {
    // An empty optional means the writer could not make the text, so nothing is added and the
    // caller stops.
    if (!text) return false;
    files.push_back({std::move(name), std::move(*text)});
    return true;
}

template <class Record, class Write>
bool AddNumbered(std::vector<PendingFile>& files, const std::vector<Record>& records, std::string (*fileName)(int),
                 Write write) {
    // Numbered files are 1-based, so record 0 is written under fileName(1), and the first failure
    // stops the rest.
    for (size_t i = 0; i < records.size(); ++i) {
        if (!Add(files, fileName(static_cast<int>(i) + 1), write(records[i]))) return false;
    }
    return true;
}

bool MakeTexts(const ModelData& model, const fs::path& modelFile, std::vector<PendingFile>& files) {
    if (!Add(files, modelFile.filename().string(), WriteModelFileText(model))) return false;
    // Hierarchy.hrc is made only for a non-empty node list, and Shader.mat only when there are
    // both materials and shaders.
    if (!model.nodes.empty() && !Add(files, "Hierarchy.hrc", WriteHierarchyText(model.nodes))) return false;
    if (!model.materials.empty()) {
        if (!Add(files, "Material.mat", WriteMaterialText(model.materials, model.textures))) return false;
        if (!model.shaders.empty() && !Add(files, "Shader.mat", WriteShaderText(model.shaders, model.materials))) {
            return false;
        }
    }
    return AddNumbered(files, model.meshes, MeshFileName, WriteMeshText) &&
           AddNumbered(files, model.motions, MotionFileName, WriteMotionText) &&
           AddNumbered(files, model.morphs, MorphFileName, WriteMorphText) &&
           AddNumbered(files, model.materialAnimations, MaterialAnimationFileName,
                       [&](const MaterialAnimation& animation) {
                           return WriteMaterialAnimationText(animation, model.textures);
                       });
}

}  // namespace

bool WriteModel(const ModelData& model, const fs::path& modelFile) {
    std::vector<PendingFile> files;
    if (!MakeTexts(model, modelFile, files)) {
        platform::LogError("the model " + modelFile.string() + " was not written");
        return false;
    }
    // A bare file name has no parent path, so the current folder is used.
    const fs::path folder = modelFile.has_parent_path() ? modelFile.parent_path() : fs::path(".");
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        platform::LogError("cannot create the model folder " + folder.string() + ": " + error.message());
        return false;
    }
    // Files are written in the order they were made, and the first failed write returns false at
    // once.
    for (const PendingFile& file : files) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(file.text.data());
        if (!platform::WriteFileAtomically(folder / file.name, std::span(bytes, file.text.size()))) return false;
    }
    return true;
}

}  // namespace render
