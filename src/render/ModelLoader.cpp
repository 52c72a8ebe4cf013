/*
 * Loads a model folder into a fresh ModelData in a fixed order. The model file comes first and
 * gives the counts that decide which other files are read. The hierarchy, materials, optional
 * shaders and the numbered files follow. ReadPart reads each file's whole text and hands it to a
 * reader, while ReadNumbered appends one record per numbered file. Any required file that fails
 * ends the load with CannotOpen, and running out of memory is caught at the top in LoadModel.
 */
#include "render/ModelLoader.h"

#include <new>

#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "render/ModelReaders.h"
#include "render/Pose.h"

namespace render {

namespace fs = std::filesystem;

namespace {

// ResolvePath looks for the named file in the folder; when it finds nothing, the plain joined path
// is used, so a later failure names the expected path.
fs::path PartPath(const fs::path& folder, const std::string& name) {
    return platform::ResolvePath(folder, name).value_or(folder / name);
}

// Reads one file of the folder and hands its text and name to `read`. A file that cannot be
// read is logged unless it is optional.
template <class Read>
ModelResult ReadPart(const fs::path& path, bool optional, Read read) {
    // Only CannotOpen is treated as a missing file; every other result that is not Ok is reported
    // as running out of memory.
    const TextFile file = ReadWholeTextFile(path);
    if (file.result == ModelResult::CannotOpen) {
        if (!optional) platform::LogWarning("cannot open " + path.string());
        return file.result;
    }
    if (file.result != ModelResult::Ok) {
        platform::LogWarning("out of memory reading " + path.string());
        return file.result;
    }
    return read(std::string_view(file.text), path.string());
}

// Reads `count` numbered files into `records`, each record's id set before its file is read.
template <class Record, class Read>
ModelResult ReadNumbered(const fs::path& folder, int count, std::string (*fileName)(int), std::vector<Record>& records,
                         Read read) {
    // Each record is appended and given its 1-based id before its file is read, so the reader sees
    // the id, and a failed file leaves that partly filled record in the list.
    for (int number = 1; number <= count; ++number) {
        Record& record = records.emplace_back();
        record.id = number;
        const ModelResult result = ReadPart(PartPath(folder, fileName(number)), false,
                                            [&](std::string_view text, const std::string& source) {
                                                return read(text, source, record);
                                            });
        if (result != ModelResult::Ok) return result;
    }
    return ModelResult::Ok;
}

ModelResult ReadAllFiles(ModelData& model, const fs::path& modelFile) {
    const fs::path folder = modelFile.parent_path();
    model.folder = folder;
    ModelCounts counts;
    auto ok = [](ModelResult result) { return result == ModelResult::Ok; };

    // The model file fills the counts and the frame rate used below; any result other than Ok,
    // from opening or from reading, becomes CannotOpen.
    if (!ok(ReadPart(modelFile, false, [&](std::string_view text, const std::string& source) {
            return ReadModelFile(text, source, model, counts);
        }))) {
        return ModelResult::CannotOpen;
    }
    if (counts.nodes > 0) {
        if (!ok(ReadPart(PartPath(folder, "Hierarchy.hrc"), false,
                         [&](std::string_view text, const std::string& source) {
                             return ReadHierarchy(text, source, counts.nodes, model.nodes);
                         }))) {
            return ModelResult::CannotOpen;
        }
        // ResetNodePoses runs on the freshly read nodes, and only when the model announces any.
        ResetNodePoses(model.nodes, model.pose);
    }
    if (counts.materials > 0 &&
        !ok(ReadPart(PartPath(folder, "Material.mat"), false, [&](std::string_view text, const std::string& source) {
            return ReadMaterials(text, source, counts.materials, model.textures, model.materials);
        }))) {
        return ModelResult::CannotOpen;
    }
    // A default shader is made for every material first, so Shader.mat only edits existing
    // entries. The result of its ReadPart is ignored, so a missing or damaged file leaves those
    // defaults in place.
    for (const ModelMaterial& material : model.materials) model.shaders.push_back(DefaultShader(material));
    ReadPart(PartPath(folder, "Shader.mat"), true, [&](std::string_view text, const std::string& source) {
        ReadShaders(text, source, model.shaders);
        return ModelResult::Ok;
    });

    // Numbered files come after the model and material files because motions take the frame rate
    // and material animations extend the texture list that Material.mat began. The && chain stops
    // at the first kind that fails.
    const bool read =
        ok(ReadNumbered(folder, counts.meshes, MeshFileName, model.meshes, ReadMesh)) &&
        ok(ReadNumbered(folder, counts.motions, MotionFileName, model.motions,
                        [&](std::string_view text, std::string_view source, ModelMotion& motion) {
                            return ReadMotion(text, source, model.frameRate, motion);
                        })) &&
        ok(ReadNumbered(folder, counts.morphs, MorphFileName, model.morphs, ReadMorph)) &&
        ok(ReadNumbered(folder, counts.materialAnimations, MaterialAnimationFileName, model.materialAnimations,
                        [&](std::string_view text, std::string_view source, MaterialAnimation& animation) {
                            return ReadMaterialAnimation(text, source, model.textures, animation);
                        }));
    return read ? ModelResult::Ok : ModelResult::CannotOpen;
}

}  // namespace

ModelResult LoadModel(ModelData& model, const fs::path& modelFile) {
    // The model is reset first, so nothing from an earlier load remains, and a bad_alloc anywhere
    // in the reading becomes CannotOpen.
    model = ModelData{};
    try {
        return ReadAllFiles(model, modelFile);
    } catch (const std::bad_alloc&) {
        platform::LogWarning("out of memory loading the model " + modelFile.string());
        return ModelResult::CannotOpen;
    }
}

// %.3d pads to at least three digits: 1 gives Mesh001.msh, 12 gives Mesh012.msh and 1000 gives
// Mesh1000.msh.
std::string MeshFileName(int number) { return platform::Format("Mesh%.3d.msh", number); }
std::string MotionFileName(int number) { return platform::Format("Motion%.3d.anm", number); }
std::string MorphFileName(int number) { return platform::Format("Morph%.3d.anm", number); }
std::string MaterialAnimationFileName(int number) { return platform::Format("Material%.3d.anm", number); }

}  // namespace render
