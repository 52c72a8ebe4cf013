/*
 * Unit tests for the model text readers: the model header, the node hierarchy, materials with
 * their shared texture list, and the shader file that overwrites per-material defaults. Helpers in
 * the anonymous namespace build small documents in the exporter's layout. Each test feeds one
 * reader and checks both the filled structures and, through platform::LogCapture, the messages
 * logged for damaged input. Shader reading needs prepared input: ReadShaderText first builds one
 * DefaultShader per material, so each shader result depends on the material list given to it.
 */
#include <gtest/gtest.h>

#include "platform/sys/Log.h"
#include "render/ModelReaders.h"

namespace render {

namespace {

// Builds a complete model header whose counts are fixed at 12 nodes, 3 meshes, 2 materials, 4
// motions, 1 morph and 0 material animations; only the version, the coordinate axis and the editor
// word vary between tests.
std::string ModelFile(const std::string& version, const std::string& axis = "LEFT",
                      const std::string& editor = "3DStudioMax") {
    return "<Model name=\"Rowan\" version=\"" + version +
           "\">\n"
           "\t<FrameInfo rate=\"25.000000\"></FrameInfo>\n"
           "\t<Render node=\"12\" mesh=\"3\" material=\"2\"></Render>\n"
           "\t<Animation motion=\"4\" morph=\"1\" material=\"0\"></Animation>\n"
           "\t<Coordinate axis=\"" +
           axis + "\"></Coordinate>\n\t<Export editor=\"" + editor + "\"></Export>\n</Model>\n";
}

// Removes the first occurrence of piece, which must be present: otherwise find returns npos and
// erase throws std::out_of_range.
std::string Erase(std::string text, const std::string& piece) {
    text.erase(text.find(piece), piece.size());
    return text;
}

// A node element as the exporter writes it; the matrix rows sit behind three tabs.
std::string NodeElement(int id, const std::string& attributes, const std::string& lastRow = "0,0,0,1") {
    // The first three matrix rows are the identity rows; lastRow becomes the fourth row, which the
    // hierarchy test reads back as the translation in bind.m[3].
    return "\t<Node id=\"" + std::to_string(id) + "\" " + attributes +
           ">\n\t\t<TransformMatrix>\n\t\t\t1,0,0,0\n\t\t\t0,1,0,0\n\t\t\t0,0,1,0\n\t\t\t" + lastRow +
           "\n\t\t</TransformMatrix>\n\t</Node>\n";
}

std::string Hierarchy(int announced, const std::string& nodes) {
    // announced is written into the node attribute whatever number of Node elements follows, so a
    // test can make the header claim more or fewer nodes than are present.
    return "<Hierarchy node=\"" + std::to_string(announced) + "\">\n" + nodes + "</Hierarchy>\n";
}

std::string MaterialElement(int id, const std::string& name, const std::string& inner) {
    // Each material gets the same colours, shininess 8 and GOURAUD shading; inner goes after
    // Shininess and before the closing tag, so textures and Shader children stay inside this
    // material's bounds.
    return "\t<Material id=\"" + std::to_string(id) + "\" name=\"" + name +
           "\" shading=\"GOURAUD\">\n"
           "\t\t<Ambient>0.1,0.2,0.3,1</Ambient>\n\t\t<Diffuse>0.4,0.5,0.6,1</Diffuse>\n"
           "\t\t<Specular>0,0,0,1</Specular>\n\t\t<Emissive>0,0,0,0</Emissive>\n"
           "\t\t<Shininess>8</Shininess>\n" +
           inner + "\t</Material>\n";
}

std::string Texture(const std::string& path, const std::string& more = "") {
    // more is appended as it stands and must begin with a space, as the callers' strings do.
    return "\t\t<Texture path=\"" + path + "\"" + more + "></Texture>\n";
}

// Ids are 1-based because each is read from the size after emplace_back: the first material gets 1
// and the second 2, matching the shader ids in the tests. Two layers each give DefaultShader two
// modulating texture stages.
std::vector<ModelMaterial> Materials(const std::vector<std::string>& names) {
    std::vector<ModelMaterial> materials;
    for (const std::string& name : names) {
        ModelMaterial& material = materials.emplace_back();
        material.id = static_cast<int>(materials.size());
        material.name = name;
        material.layers.resize(2);
    }
    return materials;
}

std::vector<ModelShader> ReadShaderText(const std::string& body, const std::vector<ModelMaterial>& materials) {
    std::vector<ModelShader> shaders;
    // Shader i-1 starts as the default for material i; shaders that no id selects stay equal to
    // their DefaultShader.
    for (const ModelMaterial& material : materials) shaders.push_back(DefaultShader(material));
    ReadShaders("<Model>\n" + body + "</Model>\n", "Shader.mat", shaders);
    return shaders;
}

}  // namespace

TEST(ModelFileReader, ReadsNameRateCountsAxisAndEditor) {
    ModelData model;
    ModelCounts counts;
    // RIGHT makes the model right-handed, and each count comes from the Render and Animation
    // attributes.
    ASSERT_EQ(ReadModelFile(ModelFile("1.000000", "RIGHT"), "Rowan.xmf", model, counts), ModelResult::Ok);
    EXPECT_EQ(model.name, "Rowan");
    EXPECT_EQ(model.version, 1.0f);
    EXPECT_EQ(model.frameRate, 25.0f);
    EXPECT_TRUE(model.rightHanded);
    EXPECT_EQ(model.editor, ModelEditor::Max);
    EXPECT_EQ(counts.nodes, 12);
    EXPECT_EQ(counts.meshes, 3);
    EXPECT_EQ(counts.materials, 2);
    EXPECT_EQ(counts.motions, 4);
    EXPECT_EQ(counts.morphs, 1);
    EXPECT_EQ(counts.materialAnimations, 0);

    // Editor words are matched exactly: lower-case "maya" and any unknown word fall to Other.
    const std::pair<std::string, ModelEditor> editors[] = {
        {"SoftImageXSI", ModelEditor::SoftImage}, {"Maya", ModelEditor::Maya}, {"maya", ModelEditor::Other},
        {"Blender", ModelEditor::Other}};
    for (const auto& [word, editor] : editors) {
        ModelData other;
        // A lower-case "left" is read as not right-handed.
        ASSERT_EQ(ReadModelFile(ModelFile("1.0", "left", word), "x.xmf", other, counts), ModelResult::Ok);
        EXPECT_EQ(other.editor, editor) << word;
        EXPECT_FALSE(other.rightHanded);
    }
}

TEST(ModelFileReader, RefusesNewerVersionsAndMissingElements) {
    // Up to 1.0 is accepted and 1.01 is already newer, so versions are compared by numeric value,
    // not by integer part.
    const std::pair<std::string, ModelResult> versions[] = {
        {"1.0", ModelResult::Ok}, {"0.9", ModelResult::Ok}, {"1.01", ModelResult::NewerVersion},
        {"2", ModelResult::NewerVersion}};
    for (const auto& [version, result] : versions) {
        ModelData model;
        ModelCounts counts;
        EXPECT_EQ(ReadModelFile(ModelFile(version), "Rowan.xmf", model, counts), result) << version;
    }
    {
        // Nothing after a refused version is read.
        ModelData model;
        ModelCounts counts;
        platform::LogCapture log;
        ReadModelFile(ModelFile("1.01"), "Rowan.xmf", model, counts);
        // counts.nodes staying 0 shows the Render element after the refused version was never
        // read.
        EXPECT_EQ(counts.nodes, 0);
        EXPECT_TRUE(log.Contains("Rowan.xmf: version 1.01 is newer"));
    }
    // Erase removes only the opening of each element, such as "<Render", so the reader can no
    // longer find it and names that opening in the log.
    for (const std::string element : {"<Model", "<FrameInfo", "<Render", "<Animation", "<Coordinate", "<Export"}) {
        ModelData model;
        ModelCounts counts;
        platform::LogCapture log;
        const std::string text = Erase(ModelFile("1.0"), element);
        EXPECT_EQ(ReadModelFile(text, "Rowan.xmf", model, counts), ModelResult::Malformed) << element;
        EXPECT_TRUE(log.Contains("Rowan.xmf: no " + element + " element")) << element;
    }
    ModelData model;
    ModelCounts counts;
    std::string negative = ModelFile("1.0");
    // Replaces the 8 characters mesh="3" with mesh="-3"; a negative count makes the header
    // Malformed.
    negative.replace(negative.find("mesh=\"3\""), 8, "mesh=\"-3\"");
    EXPECT_EQ(ReadModelFile(negative, "Rowan.xmf", model, counts), ModelResult::Malformed);
}

TEST(HierarchyReader, ReadsNodesAndChainsChildListsIntoSiblings) {
    // Node ids come in file order 1, 5, 2, 9, 3, 4, 6, 7, 8; the reader stores id n at index n -
    // 1, so nodes[4] is id 5 and nodes[8] is id 9.
    const std::string text = Hierarchy(
        9, NodeElement(1, "name=\"Bip01\" parent=\"\" child=\"5,2,9\" object=\"BONE\" index=\"0\" visible=\"FALSE\"") +
               NodeElement(5, "name=\"Body\" parent=\"1\" child=\"\" object=\"MESH\" index=\"2\" visible=\"TRUE\"",
                           "1.5,-2,3.25,1") +
               NodeElement(2, "name=\"Dummy\" parent=\"1\" object=\"LIGHT\"") +
               NodeElement(9, "name=\"Tail\" parent=\"1\" child=\"3\" object=\"BONE\" visible=\"TRUE\"") +
               NodeElement(3, "name=\"Tip\" parent=\"9\"") + NodeElement(4, "name=\"A\"") +
               NodeElement(6, "name=\"B\"") + NodeElement(7, "name=\"C\"") + NodeElement(8, "name=\"D\""));
    std::vector<ModelNode> nodes;
    ASSERT_EQ(ReadHierarchy(text, "Hierarchy.hrc", 9, nodes), ModelResult::Ok);
    ASSERT_EQ(nodes.size(), 9u);
    EXPECT_EQ(nodes[0].name, "Bip01");
    // An empty parent attribute reads as 0, meaning no parent.
    EXPECT_EQ(nodes[0].parent, 0);
    // The child list "5,2,9" becomes firstChild 5 on the parent and a sibling chain through each
    // listed child's nextSibling: 5 to 2, 2 to 9, and 9 ended by 0.
    EXPECT_EQ(nodes[0].firstChild, 5);
    EXPECT_EQ(nodes[4].nextSibling, 2);
    EXPECT_EQ(nodes[1].nextSibling, 9);
    EXPECT_EQ(nodes[8].nextSibling, 0);
    EXPECT_EQ(nodes[8].firstChild, 3);
    // Tip takes its parent, 9, from its own parent attribute, and Tail lists it as first child.
    EXPECT_EQ(nodes[2].parent, 9);

    EXPECT_EQ(nodes[4].object, NodeObject::Mesh);
    EXPECT_EQ(nodes[4].index, 2);
    EXPECT_TRUE(nodes[4].visible);
    // LIGHT gives no object kind (None), and a missing visible attribute reads as false.
    EXPECT_EQ(nodes[1].object, NodeObject::None);
    EXPECT_FALSE(nodes[1].visible);
    EXPECT_FALSE(nodes[0].visible);
    // The text row 1.5,-2,3.25,1 lands in m[3], so rows of the text map to rows of the matrix.
    EXPECT_EQ(nodes[4].bind.m[3][0], 1.5f);
    EXPECT_EQ(nodes[4].bind.m[3][1], -2.0f);
    EXPECT_EQ(nodes[4].bind.m[3][2], 3.25f);
    EXPECT_EQ(nodes[4].bind.m[0][0], 1.0f);
}

TEST(HierarchyReader, HeaderMayAnnounceMoreNodesButNotFewer) {
    const std::string twoNodes = NodeElement(1, "name=\"a\"") + NodeElement(2, "name=\"b\" parent=\"1\"");
    std::vector<ModelNode> nodes;
    // The header announces 5 nodes but the model has 2: a larger announced count is accepted and
    // only 2 nodes are read.
    EXPECT_EQ(ReadHierarchy(Hierarchy(5, twoNodes), "h", 2, nodes), ModelResult::Ok);
    EXPECT_EQ(nodes.size(), 2u);

    struct Case {
        std::string text;
        int nodeCount;
        std::string message;
    };
    // Each case must be Malformed with its logged message: too few announced, missing Node
    // elements, ids outside 1 to the model count, no Hierarchy wrapper, a node without a matrix,
    // and a count far beyond what the text could hold.
    const Case cases[] = {
        {Hierarchy(1, twoNodes), 2, "<Hierarchy> holds 1 nodes, the model has 2"},
        {Hierarchy(3, twoNodes), 3, "only 2 of 3 <Node> elements"},
        {Hierarchy(2, NodeElement(1, "") + NodeElement(3, "")), 2, "node id 3 is outside 1 to 2"},
        {Hierarchy(2, NodeElement(0, "") + NodeElement(1, "")), 2, "node id 0 is outside 1 to 2"},
        {twoNodes, 2, "no <Hierarchy element"},
        {Hierarchy(1, "\t<Node id=\"1\" name=\"flat\"></Node>\n"), 1, "node 1 has no <TransformMatrix>"},
        {Hierarchy(2000000000, twoNodes), 2000000000, "the file is too short for 2000000000 nodes"},
    };
    for (const Case& c : cases) {
        platform::LogCapture log;
        // nodes still holds the successful read above; only the return value and the log are
        // checked.
        EXPECT_EQ(ReadHierarchy(c.text, "Hierarchy.hrc", c.nodeCount, nodes), ModelResult::Malformed) << c.message;
        EXPECT_TRUE(log.Contains("Hierarchy.hrc: " + c.message)) << c.message;
    }
}

TEST(MaterialReader, ReadsColoursLayersAndShaderIds) {
    // Material 1 refers to skin.tga and env.tga, material 2 to SKIN.tga, skin.tga and env.tga,
    // with repeat and coordinate attributes spelt in several ways.
    const std::string text =
        "<Model material=\"2\">\n" +
        MaterialElement(1, "Skin",
                        Texture("Tex\\skin.tga", " repeatU=\"MIRROR\" repeatV=\"CLAMP\" coordinate=\"1\"") +
                            Texture("Tex\\env.tga", " repeatU=\"BORDER\" repeatV=\"MIRRORONCE\" coordinate=\"SPHERE\"") +
                            "\t\t<Shader vertex=\"4\" pixel=\"5\"></Shader>\n") +
        MaterialElement(2, "Cloth", Texture("Tex\\SKIN.tga", " repeatU=\"wrap\" coordinate=\"REFLECTION\"") +
                                        Texture("Tex\\skin.tga", " coordinate=\"NORMAL\"") +
                                        Texture("Tex\\env.tga", " coordinate=\"POSITION\"")) +
        "</Model>\n";
    std::vector<std::string> textures = {"Tex\\env.tga"};  // already listed by an earlier file
    std::vector<ModelMaterial> materials;
    // Each new path is appended to textures in first-seen order and earlier entries are kept, so
    // env.tga stays at index 0, skin.tga becomes 1 and SKIN.tga 2.
    ASSERT_EQ(ReadMaterials(text, "Material.mat", 2, textures, materials), ModelResult::Ok);
    // Exact comparison: the same name in other letters is another texture.
    EXPECT_EQ(textures, (std::vector<std::string>{"Tex\\env.tga", "Tex\\skin.tga", "Tex\\SKIN.tga"}));

    ASSERT_EQ(materials.size(), 2u);
    const ModelMaterial& skin = materials[0];
    EXPECT_EQ(skin.id, 1);
    EXPECT_EQ(skin.name, "Skin");
    EXPECT_FALSE(skin.flat);
    EXPECT_EQ(skin.ambient, (ColorValue{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(skin.diffuse, (ColorValue{0.4f, 0.5f, 0.6f, 1.0f}));
    EXPECT_EQ(skin.shininess, 8.0f);
    ASSERT_EQ(skin.layers.size(), 2u);
    // A layer holds the texture's index in that list, the U and V repeat modes and the coordinate
    // source; coordinate="1" is kept as the number 1, while SPHERE selects SphereMap.
    EXPECT_EQ(skin.layers[0], (MaterialTexture{1, AddressMode::Mirror, AddressMode::Clamp, 1}));
    EXPECT_EQ(skin.layers[1], (MaterialTexture{0, AddressMode::Border, AddressMode::MirrorOnce, gfx::TexCoordGen::SphereMap}));
    EXPECT_EQ(skin.vertexShader, 4);
    EXPECT_EQ(skin.pixelShader, 5);

    const ModelMaterial& cloth = materials[1];
    ASSERT_EQ(cloth.layers.size(), 3u);
    // Lower-case "wrap" and the absent repeatV both come out as Wrap; REFLECTION, NORMAL and
    // POSITION select the camera-space sources.
    EXPECT_EQ(cloth.layers[0], (MaterialTexture{2, AddressMode::Wrap, AddressMode::Wrap, gfx::TexCoordGen::CameraSpaceReflectionVector}));
    EXPECT_EQ(cloth.layers[1].coordinateSource, gfx::TexCoordGen::CameraSpaceNormal);
    EXPECT_EQ(cloth.layers[2].coordinateSource, gfx::TexCoordGen::CameraSpacePosition);
    EXPECT_EQ(cloth.vertexShader, 0);  // the other material's shader element lies beyond this one's end
}

TEST(MaterialReader, BoundsChildrenByTheMaterialEndAndReportsDamage) {
    // The second material has no colours of its own: the first material's are beyond reach.
    const std::string text = "<Model material=\"2\">\n" + MaterialElement(1, "A", "") +
                             "\t<Material id=\"2\" name=\"B\" shading=\"FLAT\">\n\t</Material>\n</Model>\n";
    std::vector<std::string> textures;
    std::vector<ModelMaterial> materials;
    // FLAT shading sets flat; with no colour or Shininess children the second material keeps zero
    // colours and shininess 0.
    ASSERT_EQ(ReadMaterials(text, "Material.mat", 2, textures, materials), ModelResult::Ok);
    EXPECT_TRUE(materials[1].flat);
    EXPECT_EQ(materials[1].diffuse, ColorValue{});
    EXPECT_EQ(materials[1].shininess, 0.0f);

    std::string nine;
    // Nine Texture elements, t0.tga to t8.tga, for one material.
    for (int i = 0; i < 9; ++i) nine += Texture("t" + std::to_string(i) + ".tga");
    {
        platform::LogCapture log;
        // Too many layers is only logged: the first eight are kept and the read still returns Ok.
        ASSERT_EQ(ReadMaterials("<Model material=\"1\">\n" + MaterialElement(1, "Many", nine) + "</Model>",
                                "Material.mat", 1, textures, materials),
                  ModelResult::Ok);
        EXPECT_EQ(materials[0].layers.size(), 8u);
        EXPECT_TRUE(log.Contains("material 1 has more than 8 texture layers"));
    }

    // The first two cases disagree with the material count of 2 passed in, and the third has no
    // Model wrapper; each must be Malformed with its message after the file name.
    const std::pair<std::string, std::string> damaged[] = {
        {"<Model material=\"1\">" + MaterialElement(1, "A", "") + "</Model>", "<Model> holds 1 materials, the model has 2"},
        {"<Model material=\"2\">" + MaterialElement(1, "A", "") + "</Model>", "only 1 of 2 <Material> elements"},
        {MaterialElement(1, "A", "") + MaterialElement(2, "B", ""), "no <Model element"},
    };
    for (const auto& [damagedText, message] : damaged) {
        platform::LogCapture log;
        EXPECT_EQ(ReadMaterials(damagedText, "Material.mat", 2, textures, materials), ModelResult::Malformed);
        EXPECT_TRUE(log.Contains("Material.mat: " + message)) << message;
    }
}

TEST(ShaderReader, DefaultsFollowTheMaterialLayers) {
    ModelMaterial material;
    material.name = "Skin";
    material.layers.resize(2);
    // The default copies the material name, sets no flags and gives each layer a Normal stage that
    // modulates colour and alpha.
    const ModelShader shader = DefaultShader(material);
    EXPECT_EQ(shader.flags, 0u);
    EXPECT_EQ(shader.name, "Skin");
    for (int i = 0; i < kStages; ++i) {
        const TextureStage expected = i < 2 ? TextureStage{StageType::Normal, StageOp::Modulate, StageOp::Modulate}
                                            : TextureStage{};
        EXPECT_EQ(shader.textureStages[i], expected) << i;
        // With two layers, blend stages 0 to 2 are One over Zero with no operator, constant 0, no
        // test and reference 0; later stages stay default.
        const BlendStage blend = i <= 2 ? BlendStage{BlendFactor::One, BlendFactor::Zero, BlendOp::None, 0, false, 0}
                                        : BlendStage{};
        EXPECT_EQ(shader.blendStages[i], blend) << i;
    }
}

TEST(ShaderReader, SetsFlagsAndStagesOfTheSelectedShader) {
    // Only shader id 2 appears, so shaders[0] must stay Skin's default while shaders[1], built for
    // "Glass pane", is renamed Glass.
    const auto shaders = ReadShaderText(
        "<Shader id=\"2\" name=\"Glass\" multipass=\"TRUE\" culling=\"FALSE\" fog=\"TRUE\">\n"
        "\t<Depth test=\"FALSE\" update=\"FALSE\"></Depth>\n"
        "\t<Light lighting=\"FALSE\" specular=\"TRUE\"></Light>\n"
        "\t<Texture stage=\"1\" type=\"ENVIRONMENT\" color=\"BUMP\" alpha=\"CURRENT\"></Texture>\n"
        "\t<Blend stage=\"0\" operator=\"REVSUB\" source=\"INVCONST\" destination=\"DSTCOLOR\" constant=\"0.25\" "
        "test=\"TRUE\" reference=\"77\"></Blend>\n"
        "</Shader>\n",
        Materials({"Skin", "Glass pane"}));
    EXPECT_EQ(shaders[0], DefaultShader(Materials({"Skin"})[0]));
    const ModelShader& glass = shaders[1];
    EXPECT_EQ(glass.name, "Glass");
    // Each attribute that departs from the default sets one flag: culling, depth test, depth
    // update and lighting set their Off flags when FALSE; multipass, fog and specular set theirs
    // when TRUE.
    EXPECT_EQ(glass.flags, kShaderMultipass | kShaderCullingOff | kShaderFog | kShaderDepthTestOff |
                               kShaderDepthWriteOff | kShaderLightingOff | kShaderSpecular);
    // Only the stages named by the stage attributes change: texture stage 1 and blend stage 0.
    EXPECT_EQ(glass.textureStages[1], (TextureStage{StageType::Environment, StageOp::Bump, StageOp::Current}));
    EXPECT_EQ(glass.blendStages[0],
              (BlendStage{BlendFactor::InvConstant, BlendFactor::DestColor, BlendOp::RevSub, 0.25f, true, 77}));
}

TEST(ShaderReader, EdgeCasesOfTheTokenWalk) {
    struct Case {
        std::string body;
        std::function<void(const std::vector<ModelShader>&)> check;
    };
    // Each body is read over two materials, Skin and Cloth, so the valid shader ids are 1 and 2.
    const Case cases[] = {
        // Clamps.
        {"<Shader id=\"1\"><Blend constant=\"1.7\" reference=\"-3\"></Blend></Shader>"
         "<Shader id=\"2\"><Blend stage=\"1\" constant=\"-0.5\" reference=\"300\"></Blend></Shader>",
         [](const auto& s) {
             // Blend constants are clamped to 0 to 1 and references to 0 to 255; a Blend without a
             // stage attribute sets stage 0.
             EXPECT_EQ(s[0].blendStages[0].constant, 1.0f);
             EXPECT_EQ(s[0].blendStages[0].reference, 0);
             EXPECT_EQ(s[1].blendStages[1].constant, 0.0f);
             EXPECT_EQ(s[1].blendStages[1].reference, 255);
         }},
        // Id 0 ends the file; what came before stays.
        {"<Shader id=\"1\" fog=\"TRUE\"></Shader><Shader id=\"0\"></Shader><Shader id=\"2\" fog=\"TRUE\"></Shader>",
         [](const auto& s) {
             EXPECT_EQ(s[0].flags, kShaderFog);
             // Shader 2's fog after id 0 is never applied.
             EXPECT_EQ(s[1].flags, 0u);
         }},
        // So does an id past the last material.
        {"<Shader id=\"3\" fog=\"TRUE\"></Shader><Shader id=\"1\" fog=\"TRUE\"></Shader>",
         [](const auto& s) { EXPECT_EQ(s[0].flags, 0u); }},
        // Attributes may be left out but not reordered: fog before multipass is the next token.
        {"<Shader id=\"1\" fog=\"TRUE\" multipass=\"TRUE\"></Shader>",
         [](const auto& s) { EXPECT_EQ(s[0].flags, kShaderFog); }},
        // An empty name gives no token; the attribute after it still counts.
        {"<Shader id=\"1\" name=\"\" multipass=\"TRUE\"></Shader>",
         [](const auto& s) {
             // The empty name keeps the material's name while the following multipass still
             // applies.
             EXPECT_EQ(s[0].name, "Skin");
             EXPECT_EQ(s[0].flags, kShaderMultipass);
         }},
        // Flags are only ever set.
        {"<Shader id=\"1\" multipass=\"TRUE\"></Shader><Shader id=\"1\" multipass=\"FALSE\"></Shader>",
         [](const auto& s) { EXPECT_EQ(s[0].flags, kShaderMultipass); }},
        // Words of no meaning and settings before any id change nothing.
        {"<Depth test=\"FALSE\"></Depth><Shader id=\"2\" colour=\"red\"><Texture stage=\"9\" type=\"SHADOW\">"
         "</Texture><Texture stage=\"1\" color=\"modulate\"></Texture></Shader>",
         [](const auto& s) {
             // The Depth element before any Shader id sets no flag on shader 1, and texture stage
             // 9 lands in no stage.
             EXPECT_EQ(s[0].flags, 0u);
             EXPECT_EQ(s[1].textureStages[1].color, StageOp::Disable);
             for (const TextureStage& stage : s[1].textureStages) EXPECT_NE(stage.type, StageType::Shadow);
         }},
        // "/Model" ends the file.
        {"<Shader id=\"1\"></Shader></Model><Shader id=\"2\" fog=\"TRUE\"></Shader>",
         [](const auto& s) { EXPECT_EQ(s[1].flags, 0u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Each case starts from fresh defaults for the two materials.
        c.check(ReadShaderText(c.body, Materials({"Skin", "Cloth"})));
    }
    // Without any "<Shader" the defaults stay.
    std::vector<ModelShader> shaders = {DefaultShader(Materials({"Skin"})[0])};
    ReadShaders("<Model></Model>", "Shader.mat", shaders);
    EXPECT_EQ(shaders[0], DefaultShader(Materials({"Skin"})[0]));
}

}  // namespace render
