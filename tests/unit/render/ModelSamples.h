#pragma once
// Models built in code for the render tests, and a scratch folder to write them into.
#include <filesystem>
#include <string>

#include "render/ModelData.h"

namespace render::samples {

// A model that uses every kind of record and value the files can carry: a skinned triangle
// list with every vertex attribute, a strip, a point list, two materials with non-default
// shaders, a motion, a morph and a material animation with a texture track. Its node poses
// are those its bind matrices give.
ModelData CompleteModel();

// A fresh folder under the system's temporary directory, removed with the object.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Writes `text` as it is (no line-end conversion) to `name` under the folder.
    std::filesystem::path Write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path path_;
};

// Every LF of `text` as CR LF.
std::string WithCrLf(const std::string& text);

}  // namespace render::samples
