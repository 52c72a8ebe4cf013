/*
 * Loads a complete sample model that SetUp writes into a scratch folder, then removes or damages
 * its companion files one at a time. Each time it checks the ModelResult that LoadModel returns
 * and the line it writes to the log. Each loop writes back what it changed before the next pass,
 * so every load starts from an otherwise complete set. The last test writes a model that has only
 * a mesh. It expects no hierarchy or material file to be written and the model to load back equal.
 */
#include <gtest/gtest.h>

#include "ModelSamples.h"
#include "platform/sys/Log.h"
#include "render/ModelLoader.h"
#include "render/ModelReaders.h"
#include "render/ModelWriters.h"

namespace render {

namespace fs = std::filesystem;

namespace {

class LoaderTest : public testing::Test {
protected:
    // WriteModel writes Warden.xmf together with the companion files that the tests read back
    // through Text. ASSERT stops the test if writing fails.
    void SetUp() override {
        model_ = samples::CompleteModel();
        file_ = folder_.path() / "Warden.xmf";
        ASSERT_TRUE(WriteModel(model_, file_));
    }

    // Used to save a file's contents before it is removed or damaged, so the test can write them
    // back afterwards.
    std::string Text(const std::string& name) const { return ReadWholeTextFile(folder_.path() / name).text; }

    samples::ScratchFolder folder_;
    ModelData model_;
    fs::path file_;
};

}  // namespace

TEST_F(LoaderTest, AnyMissingRequiredFileFailsTheLoadAndIsNamed) {
    for (const std::string name : {"Warden.xmf", "Hierarchy.hrc", "Material.mat", "Mesh002.msh", "Motion001.anm",
                                   "Morph001.anm", "Material001.anm"}) {
        // Saved first so that the Write at the end of the pass restores the file, and the next
        // name is tested against an otherwise complete set.
        const std::string text = Text(name);
        fs::remove(folder_.path() / name);
        platform::LogCapture log;
        ModelData loaded;
        EXPECT_EQ(LoadModel(loaded, file_), ModelResult::CannotOpen) << name;
        // The log must name the full path, folder included, not just the file name.
        EXPECT_TRUE(log.Contains("cannot open " + (folder_.path() / name).string())) << name;
        folder_.Write(name, text);
    }
    // What was read before the failure stays in the record.
    fs::remove(folder_.path() / "Mesh003.msh");
    // Mesh003.msh stays removed here. The checks pin down the load order: the hierarchy and the
    // earlier meshes are read before it, and motions only after it.
    ModelData partial;
    EXPECT_EQ(LoadModel(partial, file_), ModelResult::CannotOpen);
    EXPECT_EQ(partial.nodes, model_.nodes);
    EXPECT_EQ(partial.meshes[1], model_.meshes[1]);
    EXPECT_TRUE(partial.motions.empty());
}

TEST_F(LoaderTest, DamagedFilesFailTheLoadWithTheirReason) {
    struct Case {
        std::string name;
        std::string from;
        std::string to;
        std::string message;
    };
    const Case cases[] = {
        {"Warden.xmf", "version=\"1\"", "version=\"1.01\"", "Warden.xmf: version 1.01 is newer"},
        {"Warden.xmf", "<Render", "<Rendering", ""},  // still found: "<Render" is a plain substring
        {"Hierarchy.hrc", "node=\"5\"", "node=\"4\"", "Hierarchy.hrc: <Hierarchy> holds 4 nodes, the model has 5"},
        {"Material.mat", "<Material id=\"2\"", "<Materiel id=\"2\"", "Material.mat: only 1 of 2 <Material> elements"},
        {"Mesh001.msh", "</Normal>", "</Normals>", "Mesh001.msh: Load Normal Error !!"},
        {"Morph001.anm", "<Morph", "<Morf", "Morph001.anm: no <Morph element"},
    };
    for (const Case& c : cases) {
        const std::string original = Text(c.name);
        std::string damaged = original;
        // Only the first occurrence of from is replaced, so each from text must appear in its
        // sample file.
        damaged.replace(damaged.find(c.from), c.from.size(), c.to);
        folder_.Write(c.name, damaged);
        platform::LogCapture log;
        ModelData loaded;
        // An empty message marks a change the loader must accept. Any other message marks a change
        // that must fail with CannotOpen, even the damaged mesh, which ReadMesh alone reports as
        // Malformed.
        const ModelResult expected = c.message.empty() ? ModelResult::Ok : ModelResult::CannotOpen;
        EXPECT_EQ(LoadModel(loaded, file_), expected) << c.name << " " << c.to;
        if (!c.message.empty()) {
            EXPECT_TRUE(log.Contains(c.message)) << c.message;
        }
        folder_.Write(c.name, original);
    }
}

TEST_F(LoaderTest, ShaderFileIsOptional) {
    // The defaults are built from the sample's two materials before anything is loaded.
    const std::vector<ModelShader> defaults = {DefaultShader(model_.materials[0]), DefaultShader(model_.materials[1])};
    fs::remove(folder_.path() / "Shader.mat");
    platform::LogCapture log;
    ModelData loaded;
    ASSERT_EQ(LoadModel(loaded, file_), ModelResult::Ok);
    EXPECT_EQ(loaded.shaders, defaults);
    EXPECT_FALSE(log.Contains("Shader.mat"));

    // A garbage Shader.mat is treated like a missing one: the load still succeeds. Although loaded
    // is reused, the shaders equal the defaults and are not added to those from the first load.
    folder_.Write("Shader.mat", "\x01\x02<Shader id=\"x\" <<<>>> ===");
    ASSERT_EQ(LoadModel(loaded, file_), ModelResult::Ok);
    EXPECT_EQ(loaded.shaders, defaults);
}

TEST(Loader, ModelsWithoutNodesOrMaterialsNeedNoSuchFiles) {
    samples::ScratchFolder folder;
    ModelData prop;
    prop.name = "Crate";
    prop.frameRate = 30.0f;
    ModelMesh& mesh = prop.meshes.emplace_back();
    mesh.id = 1;
    mesh.name = "Box";
    mesh.type = PrimitiveType::TriangleList;
    ASSERT_TRUE(WriteModel(prop, folder.path() / "Crate.xmf"));
    EXPECT_FALSE(fs::exists(folder.path() / "Hierarchy.hrc"));
    EXPECT_FALSE(fs::exists(folder.path() / "Material.mat"));
    ModelData loaded;
    ASSERT_EQ(LoadModel(loaded, folder.path() / "Crate.xmf"), ModelResult::Ok);
    // The loader records the folder it loaded from, so the expected model only matches once that
    // field is set.
    prop.folder = folder.path();
    EXPECT_EQ(loaded, prop);
}

}  // namespace render
