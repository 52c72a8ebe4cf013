/*
 * Checks the model writers against the readers, using samples::CompleteModel as the input
 * throughout. First, each text writer's output is read back by its matching reader and must give
 * equal records. Next, WriteModel writes a whole folder that LoadModel must read back equal, and
 * it must still do so after every file is renamed to upper case and given CRLF line ends. Last, a
 * model holding a record the files cannot carry must make WriteModel fail, log the reason and
 * leave no folder behind.
 */
#include <gtest/gtest.h>

#include "ModelSamples.h"
#include "platform/sys/Log.h"
#include "render/ModelLoader.h"
#include "render/ModelReaders.h"
#include "render/ModelWriters.h"

namespace render {

namespace fs = std::filesystem;

TEST(Writers, EveryFileKindReadsBackAsTheSameRecords) {
    const ModelData model = samples::CompleteModel();

    ModelData header;
    ModelCounts counts;
    // The header reader fills the model's name, frame rate and editor, plus a count for each kind
    // of record; the counts must match what the sample holds, five nodes, three meshes and so on.
    ASSERT_EQ(ReadModelFile(WriteModelFileText(model).value(), "x", header, counts), ModelResult::Ok);
    EXPECT_EQ(header.name, model.name);
    EXPECT_EQ(header.frameRate, model.frameRate);
    EXPECT_EQ(header.editor, model.editor);
    EXPECT_EQ(counts.nodes, 5);
    EXPECT_EQ(counts.meshes, 3);
    EXPECT_EQ(counts.materials, 2);
    EXPECT_EQ(counts.motions, 1);
    EXPECT_EQ(counts.morphs, 1);
    EXPECT_EQ(counts.materialAnimations, 1);

    std::vector<ModelNode> nodes;
    // The hierarchy reader is told to expect five nodes, which is the count the header reported.
    ASSERT_EQ(ReadHierarchy(WriteHierarchyText(model.nodes).value(), "h", 5, nodes), ModelResult::Ok);
    EXPECT_EQ(nodes, model.nodes);

    std::vector<std::string> textures;
    std::vector<ModelMaterial> materials;
    ASSERT_EQ(ReadMaterials(WriteMaterialText(model.materials, model.textures).value(), "m", 2, textures, materials),
              ModelResult::Ok);
    EXPECT_EQ(materials, model.materials);
    // Names keep their letter case as written, so ".tga" and ".TGA" come back unchanged.
    EXPECT_EQ(textures, (std::vector<std::string>{"Tex\\body.tga", "Tex\\face.TGA"}));

    // The shader reader starts from one default shader per material and must end with exactly the
    // shaders that were written.
    std::vector<ModelShader> shaders = {DefaultShader(materials[0]), DefaultShader(materials[1])};
    ReadShaders(WriteShaderText(model.shaders, model.materials).value(), "s", shaders);
    EXPECT_EQ(shaders, model.shaders);

    for (const ModelMesh& mesh : model.meshes) {
        ModelMesh read;
        // The id is set from the source mesh before reading, because the comparison below covers
        // the whole record, id included.
        read.id = mesh.id;
        ASSERT_EQ(ReadMesh(WriteMeshText(mesh).value(), "mesh", read), ModelResult::Ok) << mesh.name;
        EXPECT_EQ(read, mesh) << mesh.name;
    }

    ModelMotion motion;
    motion.id = 1;
    // The motion reader is given the model's frame rate as well as the text.
    ASSERT_EQ(ReadMotion(WriteMotionText(model.motions[0]).value(), "motion", model.frameRate, motion), ModelResult::Ok);
    EXPECT_EQ(motion, model.motions[0]);

    ModelMorph morph;
    morph.id = 1;
    ASSERT_EQ(ReadMorph(WriteMorphText(model.morphs[0]).value(), "morph", morph), ModelResult::Ok);
    EXPECT_EQ(morph, model.morphs[0]);

    MaterialAnimation animation;
    animation.id = 1;
    ASSERT_EQ(ReadMaterialAnimation(WriteMaterialAnimationText(model.materialAnimations[0], model.textures).value(),
                                    "anim", textures, animation),
              ModelResult::Ok);
    EXPECT_EQ(animation, model.materialAnimations[0]);
    // The list began with only the two names from the material file; reading the material
    // animation adds the names it uses, after which the list must equal the model's full texture
    // list.
    EXPECT_EQ(textures, model.textures);
}

TEST(Writers, AWholeFolderLoadsBackEqual) {
    samples::ScratchFolder folder;
    ModelData model = samples::CompleteModel();
    // rightHanded is set so that this flag is also part of what must load back equal.
    model.rightHanded = true;
    const fs::path file = folder.path() / "Role" / "Warden" / "Warden.xmf";
    ASSERT_TRUE(WriteModel(model, file));
    for (const char* name : {"Warden.xmf", "Hierarchy.hrc", "Material.mat", "Shader.mat", "Mesh001.msh", "Mesh003.msh",
                             "Motion001.anm", "Morph001.anm", "Material001.anm"}) {
        EXPECT_TRUE(fs::exists(file.parent_path() / name)) << name;
    }

    ModelData loaded;
    ASSERT_EQ(LoadModel(loaded, file), ModelResult::Ok);
    // The loaded model records the folder it came from, so the expected model is given that folder
    // before the two are compared.
    model.folder = file.parent_path();
    EXPECT_EQ(loaded, model);

    // Files saved with Windows line ends and names in other letters load the same.
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        std::string upper = entry.path().filename().string();
        // The cast to unsigned char keeps toupper defined for bytes above 127.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::string text = ReadWholeTextFile(entry.path()).text;
        // The original file is removed before its upper-case copy is written, so the folder ends
        // up holding only upper-case names with CRLF text.
        fs::remove(entry.path());
        folder.Write("Role/Warden/" + upper, samples::WithCrLf(text));
    }
    ModelData windows;
    ASSERT_EQ(LoadModel(windows, file.parent_path() / "WARDEN.XMF"), ModelResult::Ok);
    EXPECT_EQ(windows.meshes, model.meshes);
    EXPECT_EQ(windows.shaders, model.shaders);
    EXPECT_EQ(windows.materialAnimations, model.materialAnimations);
}

// Each case damages one record of a fresh sample; WriteModel must then fail, log a message naming
// the problem and create no Broken folder. For example, nodes[1] is node 2, so giving it the id 7
// logs "node 2 has the id 7", and popping one of group 0's six Position indices logs "5 … where 6
// belong".
TEST(Writers, RefuseRecordsTheFilesCannotCarryAndWriteNothing) {
    struct Case {
        std::string problem;
        std::function<void(ModelData&)> damage;
    };
    const Case cases[] = {
        {"the model name \"Say \"hi\"\" holds a character", [](ModelData& m) { m.name = "Say \"hi\""; }},
        {"the node name \"a<b\"", [](ModelData& m) { m.nodes[1].name = "a<b"; }},
        {"node 2 has the id 7", [](ModelData& m) { m.nodes[1].id = 7; }},
        {"the children of node 1 do not form a list", [](ModelData& m) { m.nodes[2].nextSibling = 2; }},
        {"texture 9 is not in the texture list", [](ModelData& m) { m.materials[0].layers[0].texture = 9; }},
        {"the shader name \"Two words\" is not one word", [](ModelData& m) { m.shaders[0].name = "Two words"; }},
        {"1 shaders for 2 materials", [](ModelData& m) { m.shaders.pop_back(); }},
        {"group 0 has 5 Position indices where 6 belong", [](ModelData& m) { m.meshes[0].positionIndices[0].pop_back(); }},
        {"group 4 holds indices but the mesh has 2 groups", [](ModelData& m) { m.meshes[0].materials[4] = {1}; }},
        {"3 bone weights do not make whole tuples of 2", [](ModelData& m) { m.meshes[0].weights.pop_back(); }},
        {"a Position key holds 1 values where 2 belong",
         [](ModelData& m) { m.morphs[0].tracks[0].positions.channel.keys[0].value.pop_back(); }},
        {"texture 5 is not in the texture list",
         [](ModelData& m) { m.materialAnimations[0].tracks[0].textures[0].keys[0].value = 5; }},
        {"the texture path \"eye\nshut.tga\"", [](ModelData& m) { m.textures[2] = "eye\nshut.tga"; }},
    };
    for (const Case& c : cases) {
        // A new scratch folder for each case keeps one case's leftovers from hiding another case's
        // output.
        samples::ScratchFolder folder;
        ModelData model = samples::CompleteModel();
        c.damage(model);
        platform::LogCapture log;
        EXPECT_FALSE(WriteModel(model, folder.path() / "Broken" / "Broken.xmf")) << c.problem;
        EXPECT_TRUE(log.Contains(c.problem)) << c.problem;
        EXPECT_FALSE(fs::exists(folder.path() / "Broken")) << c.problem;
    }
}

}  // namespace render
