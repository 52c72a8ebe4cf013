/*
 * Feeds every reader damaged copies of valid files and uses what it reads the way the runtime
 * would. One complete sample model is written out once per file kind. Each FileKind pairs that
 * text with a lambda that runs the matching reader and then samples, converts or range-checks the
 * result. One test reads every prefix of each text, and the other reads each text with every
 * character in turn swapped for one of a few syntax characters. Reader return values are ignored:
 * a case passes when nothing crashes and the in-range EXPECTs hold.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "ModelSamples.h"
#include "platform/sys/Log.h"
#include "render/Handedness.h"
#include "render/ModelReaders.h"
#include "render/ModelWriters.h"
#include "render/Pose.h"
#include "render/Sampling.h"

namespace render {

namespace {

// Runs one reader on a text and uses what it read the way the runtime would.
using Reader = std::function<void(std::string_view)>;

// name labels the trace, text is the writer's output for the sample, and read runs the reader and
// then uses the result.
struct FileKind {
    std::string name;
    std::string text;
    Reader read;
};

// Samples every channel at frame 5, applies morph positions to the meshes, then runs handedness
// conversion and a world-matrix update on the read data.
void SampleEverything(ModelData& model) {
    for (const ModelMotion& motion : model.motions) {
        for (const MotionTrack& track : motion.tracks) {
            NodePose pose;
            SampleChannel(track.scale, 5, pose.scale);
            SampleChannel(track.rotation, 5, pose.rotation);
            SampleChannel(track.translation, 5, pose.translation);
        }
    }
    for (ModelMesh& mesh : model.meshes) {
        for (const ModelMorph& morph : model.morphs) {
            // Each morph track's positions are sampled into every mesh, whatever mesh the track
            // names, so the sampler's output meets vertex arrays of each size in the model.
            for (const MorphTrack& track : morph.tracks) SampleChannel(track.positions.channel, 5, mesh.positions);
        }
    }
    // rightHanded is forced on so the read data passes through ConvertToLeftHanded before the
    // world matrices are built.
    model.rightHanded = true;
    ConvertToLeftHanded(model);
    UpdateWorldMatrices(model.nodes, model.pose);
}

std::vector<FileKind> EveryFileKind() {
    // .value() assumes each writer succeeds on this complete sample; all kinds derive from it.
    const ModelData sample = samples::CompleteModel();
    std::vector<FileKind> kinds;
    kinds.push_back({"model file", WriteModelFileText(sample).value(), [](std::string_view text) {
                         ModelData model;
                         ModelCounts counts;
                         ReadModelFile(text, "x.xmf", model, counts);
                     }});
    kinds.push_back({"hierarchy", WriteHierarchyText(sample.nodes).value(), [](std::string_view text) {
                         ModelData model;
                         ReadHierarchy(text, "Hierarchy.hrc", 5, model.nodes);
                         // Poses are reset from the nodes just read, so the sampling and world
                         // update below work on matching sizes.
                         ResetNodePoses(model.nodes, model.pose);
                         SampleEverything(model);
                     }});
    kinds.push_back({"materials", WriteMaterialText(sample.materials, sample.textures).value(),
                     [](std::string_view text) {
                         std::vector<std::string> textures;
                         std::vector<ModelMaterial> materials;
                         ReadMaterials(text, "Material.mat", 2, textures, materials);
                         for (const ModelMaterial& material : materials) {
                             for (const MaterialTexture& layer : material.layers) {
                                 // Every layer's texture index must be below the number of texture
                                 // names read, unless none were read.
                                 EXPECT_TRUE(textures.empty() || layer.texture < static_cast<int>(textures.size()));
                             }
                         }
                     }});
    kinds.push_back({"shaders", WriteShaderText(sample.shaders, sample.materials).value(),
                     [materials = sample.materials](std::string_view text) {
                         // The reader fills shaders made from the sample's first two materials, so
                         // the sample needs at least two materials.
                         std::vector<ModelShader> shaders = {DefaultShader(materials[0]), DefaultShader(materials[1])};
                         ReadShaders(text, "Shader.mat", shaders);
                         for (const ModelShader& shader : shaders) {
                             for (const BlendStage& stage : shader.blendStages) {
                                 EXPECT_TRUE(stage.constant >= 0.0f && stage.constant <= 1.0f);
                                 EXPECT_TRUE(stage.reference >= 0 && stage.reference <= 255);
                             }
                         }
                     }});
    // One kind per mesh, so each mesh's text is cut and altered on its own.
    for (const ModelMesh& mesh : sample.meshes) {
        kinds.push_back({"mesh " + mesh.name, WriteMeshText(mesh).value(), [](std::string_view text) {
                             ModelData model;
                             ReadMesh(text, "Mesh001.msh", model.meshes.emplace_back());
                             SampleEverything(model);
                         }});
    }
    kinds.push_back({"motion", WriteMotionText(sample.motions[0]).value(), [](std::string_view text) {
                         ModelData model;
                         ReadMotion(text, "Motion001.anm", 30.0f, model.motions.emplace_back());
                         SampleEverything(model);
                     }});
    kinds.push_back({"morph", WriteMorphText(sample.morphs[0]).value(), [sample](std::string_view text) {
                         // A copy of the sample supplies meshes for the morph to be sampled onto;
                         // its morphs are cleared so only the one just read is used.
                         ModelData model = sample;
                         model.morphs.clear();
                         ReadMorph(text, "Morph001.anm", model.morphs.emplace_back());
                         SampleEverything(model);
                     }});
    kinds.push_back({"material animation",
                     WriteMaterialAnimationText(sample.materialAnimations[0], sample.textures).value(),
                     [](std::string_view text) {
                         std::vector<std::string> textures;
                         MaterialAnimation animation;
                         ReadMaterialAnimation(text, "Material001.anm", textures, animation);
                         for (const MaterialTrack& track : animation.tracks) {
                             for (const TextureTrack& texture : track.textures) {
                                 int index = 0;
                                 SampleTextureTrack(texture, 5, index);
                                 // The sampled texture index must point into the texture names
                                 // read, unless none were read.
                                 EXPECT_TRUE(textures.empty() || index < static_cast<int>(textures.size()));
                             }
                         }
                     }});
    return kinds;
}

// Thousands of damage reports are expected: they stay off the terminal while it lives.
class QuietLog {
public:
    // Only errors reach stderr meanwhile, and the destructor sets the level to Debug.
    QuietLog() { platform::SetStderrLevel(platform::LogLevel::Error); }
    ~QuietLog() { platform::SetStderrLevel(platform::LogLevel::Debug); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
};

// The text in a heap block of exactly its size, so a read past its end is caught.
void ReadExactly(const Reader& read, std::string_view text) {
    const auto block = std::make_unique<char[]>(text.size());
    // memcpy is skipped for an empty view, whose data pointer may be null.
    if (!text.empty()) std::memcpy(block.get(), text.data(), text.size());
    read(std::string_view(block.get(), text.size()));
}

}  // namespace

TEST(DamagedInput, FilesCutAtEveryLengthAreReadWithoutHarm) {
    QuietLog quiet;
    for (const FileKind& kind : EveryFileKind()) {
        SCOPED_TRACE(kind.name);
        // Every prefix from empty to the whole text, so size + 1 reads per kind.
        for (size_t length = 0; length <= kind.text.size(); ++length) {
            ReadExactly(kind.read, std::string_view(kind.text).substr(0, length));
        }
    }
}

TEST(DamagedInput, FilesWithAnyCharacterReplacedAreReadWithoutHarm) {
    QuietLog quiet;
    // Ten replacement characters: the formats' quotes, brackets, equals sign, comma, slash, space
    // and newline, plus a digit and a minus sign.
    const std::string replacements = "\"<>=,/ \n9-";
    for (const FileKind& kind : EveryFileKind()) {
        SCOPED_TRACE(kind.name);
        std::string text = kind.text;
        // Each position takes every replacement in turn and is restored before moving on, so each
        // read differs from the writer's text in one character; a 1,000-character file gives
        // 10,000 reads.
        for (size_t pos = 0; pos < text.size(); ++pos) {
            const char original = text[pos];
            for (char replacement : replacements) {
                text[pos] = replacement;
                ReadExactly(kind.read, text);
            }
            text[pos] = original;
        }
    }
}

}  // namespace render
