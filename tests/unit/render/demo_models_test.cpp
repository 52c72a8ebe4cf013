// The demo's characters and props as the game sees them: they load and draw without a
// complaint, their walks move them without sliding, the brother mid-walk matches his picture,
// and the generator writes the same bytes every time.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <utility>

#include "ModelSamples.h"
#include "app/state/GameState.h"
#include "models/Models.h"
#include "platform/gfx/HeadlessContext.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"
#include "render/Camera.h"
#include "render/D3DModel.h"
#include "support/GoldenImage.h"

namespace render {
namespace {

namespace fs = std::filesystem;

// The demo's models written into a scratch data folder, which is g_DataDir meanwhile.
class DemoData : public testing::Test {
protected:
    // The demo content is written once for the whole suite into a scratch folder that every test
    // shares, and any listings cached before the write are dropped.
    static void SetUpTestSuite() {
        folder_ = new samples::ScratchFolder();
        demo::DemoOutput out(folder_->path());
        demo::WriteModelContent(out);
        platform::ForgetAllDirectoryListings();
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    // Each test points g_DataDir at the shared folder and opens a scene on a fresh null device.
    void SetUp() override {
        previous_ = g_DataDir;
        g_DataDir = folder_->path();
        device_ = gfx::CreateNullDevice();
        device_->BeginScene();
    }
    void TearDown() override {
        // The cached textures go before the device they were made on.
        ClearTextureCache();
        device_.reset();
        g_DataDir = previous_;
    }

    // Loads and creates a model the way the game does; any failure adds a test failure and returns
    // null.
    std::unique_ptr<D3DMODEL> Open(const std::string& path, gfx::Device& device) {
        auto model = std::make_unique<D3DMODEL>();
        model->SetPath(path);
        if (!model->Load() || !model->Create(device)) {
            ADD_FAILURE() << "cannot open " << path;
            return nullptr;
        }
        model->displayFlags = kDisplayDrawn;
        return model;
    }

    static samples::ScratchFolder* folder_;
    fs::path previous_;
    std::unique_ptr<gfx::Device> device_;
};

samples::ScratchFolder* DemoData::folder_ = nullptr;

// Seven models, given as backslashed game paths.
const char* const kModels[] = {"Role\\Rowan\\Rowan.xmf", "Role\\Tobin\\Tobin.xmf", "Role\\RowanCoat\\RowanCoat.xmf",
                               "Role\\NPC_Warden\\NPC_Warden.xmf", "SceneBG\\Hall\\Lamp\\Lamp.xmf", "SceneBG\\Hall\\Cabinet\\Cabinet.xmf",
                               "SceneBG\\Gate\\Planter\\Planter.xmf"};

TEST_F(DemoData, EveryModelLoadsAndDrawsWithoutAComplaint) {
    for (const char* path : kModels) {
        platform::LogCapture log;
        platform::MessageCapture messages;
        auto model = Open(path, *device_);
        ASSERT_NE(model, nullptr);
        // Forty updates of 1/30 s, each of which also draws.
        for (int frame = 0; frame < 40; ++frame) model->UpdateAndDraw(*device_, 1.0f / 30.0f, false);
        EXPECT_TRUE(messages.Texts().empty()) << path;
        // Any log line at all fails the test, one failure per line.
        for (const std::string& line : log.Lines()) ADD_FAILURE() << path << ": " << line;
        // Every texture the model refers to must have been created.
        for (const TextureRef* texture : model->TextureRefs()) EXPECT_NE(texture->texture, nullptr) << texture->path;
    }
}

TEST_F(DemoData, CharactersCarryTheNodesAndMotionsTheGameAsksFor) {
    // The coat is Rowan's: its mouth shapes carry his name, which his lip-sync files use.
    const std::pair<std::string, std::string> wearers[] = {
        {"Rowan", "Rowan"}, {"Tobin", "Tobin"}, {"RowanCoat", "Rowan"}, {"NPC_Warden", "NPC_Warden"}};
    // The wearer, not the role, names the lip shapes, so RowanCoat looks for Rowan_Lip1 to
    // Rowan_Lip10.
    for (const auto& [role, wearer] : wearers) {
        auto model = Open(demo::RoleModelName(role), *device_);
        ASSERT_NE(model, nullptr);
        for (const char* node : {"Bip01", "Bip01_Pelvis", "Bip01_Spine", "Bip01_Head", "Bip01_Jaw", "Bip01_L_Hand",
                                 "Bip01_R_Hand", "Bip01_L_Toe0", "Bip01_R_Toe0"}) {
            // Each named node must give a matrix other than a default-constructed one.
            EXPECT_NE(model->GetNodeMatrix(node), math::Matrix{}) << role << " " << node;
        }
        std::vector<std::string> names = {"Default", "Walk"};
        // The warden has only Default and Walk besides the lip shapes.
        if (role != "NPC_Warden") names.insert(names.end(), {"Run_1", "Cellphone_1", "Cellphone_2", "Cellphone_3"});
        for (int shape = 1; shape <= 10; ++shape) names.push_back(wearer + "_Lip" + std::to_string(shape));
        for (const std::string& name : names) EXPECT_TRUE(model->SetMotion(name, true, false, true)) << role << " " << name;
        // The current motion must still be Default after all these SetMotion calls.
        EXPECT_EQ(model->CurrentMotionName(), "Default");
        const ModelMesh& body = model->Data().meshes.at(0);
        // The body mesh is skinned with four bone indices and four weights per vertex.
        EXPECT_EQ(BoneIndicesPerVertex(body), 4);
        EXPECT_EQ(WeightsPerVertex(body), 4);
    }
}

TEST_F(DemoData, BrothersDifferInHeightAndTobinsCentimetresAreScaled) {
    auto rowan = Open("Role\\Rowan\\Rowan.xmf", *device_);
    auto tobin = Open("Role\\Tobin\\Tobin.xmf", *device_);
    ASSERT_TRUE(rowan && tobin);
    EXPECT_FLOAT_EQ(rowan->scale.x, 100.0f);
    EXPECT_FLOAT_EQ(tobin->scale.x, 1.0f);
    // Head height is the node's y translation times the model's scale: Rowan's ≈1.58 × 100 gives
    // 158, and Tobin's ≈139 × 1 gives 139.
    const float rowanHead = rowan->GetNodeMatrix("Bip01_Head").m[3][1] * rowan->scale.y;
    const float tobinHead = tobin->GetNodeMatrix("Bip01_Head").m[3][1] * tobin->scale.y;
    EXPECT_NEAR(rowanHead, 158, 2);
    EXPECT_NEAR(tobinHead, 139, 2);
}

// The planted toe travels backward at one pace through the whole cycle, so the character moves
// at that pace without sliding.
TEST_F(DemoData, WalksMoveTheirCharacterAtASteadyPace) {
    // Records each distance the model reports and never asks it to skip a foot step.
    struct Steps final : FootStepListener {
        bool TakeSkipFootStep() override { return false; }
        void AdvanceAlongPath(float distance) override { distances.push_back(distance); }
        std::vector<float> distances;
    };
    struct Case {
        const char* role;
        FootPattern pattern;
        float height;  // world units
    };
    // Heights are in world units, and only the warden leads with the left foot.
    for (const Case& c : {Case{"Rowan", FootPattern::RightThenLeft, 184}, Case{"Tobin", FootPattern::RightThenLeft, 162},
                          Case{"RowanCoat", FootPattern::RightThenLeft, 184},
                          Case{"NPC_Warden", FootPattern::LeftThenRight, 178}}) {
        auto model = Open(demo::RoleModelName(c.role), *device_);
        ASSERT_NE(model, nullptr);
        Steps steps;
        model->footListener = &steps;
        model->footPlanting.pattern = c.pattern;
        ASSERT_TRUE(model->SetMotion("Walk", true, true, false));
        // This first update runs with foot tracking off and is not counted. The next 64, two
        // 32-frame cycles, must each report one distance.
        model->Update(1.0f / 30.0f);
        model->footTracking = true;
        for (int frame = 0; frame < 64; ++frame) model->Update(1.0f / 30.0f);
        ASSERT_EQ(steps.distances.size(), 64u);
        // Two steps of 0.27 of the height in a cycle of 32 frames.
        const float pace = c.height * 0.54f / 32.0f;
        for (size_t i = 0; i < steps.distances.size(); ++i) {
            EXPECT_NEAR(steps.distances[i], pace, pace * 0.01f) << c.role << " frame " << i;
        }
    }
}

TEST_F(DemoData, BrotherMidWalkMatchesHisPicture) {
    gfx::HeadlessDeviceOptions options;
    options.settings = {256, 192};
    options.windowWidth = 256;
    options.windowHeight = 192;
    auto device = gfx::CreateHeadlessGlDevice(options);
    // Machines without a headless OpenGL 3.3 context skip the test instead of failing it.
    if (!device) GTEST_SKIP() << "no headless OpenGL 3.3 on this machine";
    auto rowan = Open("Role\\Rowan\\Rowan.xmf", *device);
    ASSERT_NE(rowan, nullptr);
    // Turned 0.7 rad about the y axis so the picture shows him from an angle.
    rowan->rotation = math::QuatFromAxisAngle({0, 1, 0}, 0.7f);
    ASSERT_TRUE(rowan->SetMotion("Walk", true, true, false));
    for (int frame = 0; frame < 9; ++frame) rowan->Update(1.0f / 30.0f);
    // Nine updates of 1/30 s must leave the walk at frame 8.
    ASSERT_EQ(rowan->MotionFrame(), 8);

    Camera3D camera;
    camera.eye = {-50, 125, -290};
    camera.lookAt = {0, 92, 0};
    camera.Apply(*device);
    gfx::Light sun;
    sun.direction = math::Normalize(math::Vec3{0.5f, -0.6f, 0.7f});
    sun.diffuse = {1.0f, 0.95f, 0.9f, 1.0f};
    device->SetLight(0, sun);
    device->LightEnable(0, true);
    device->SetRenderState(gfx::RenderState::Ambient, gfx::ColorXrgb(80, 80, 96));
    ASSERT_TRUE(device->BeginScene());
    device->Clear(gfx::ClearFlags::Target | gfx::ClearFlags::ZBuffer, gfx::ColorXrgb(64, 72, 88), 1.0f, 0);
    rowan->Draw(*device);
    ASSERT_TRUE(device->EndScene());
    // The read-back frame is compared with the stored golden image render/brother_mid_walk.
    EXPECT_TRUE(qmtest::MatchesGolden(*device->ReadBackBuffer(), "render", "brother_mid_walk"));
    // The model and cached textures are released while the local GL device still exists.
    rowan.reset();
    ClearTextureCache();
}

// Maps each file's path relative to root to its full bytes, read in binary; the ordered map lets
// two folders compare directly.
std::map<std::string, std::string> FilesUnder(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), root).string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return files;
}

// Generates into two separate folders. More than ten files are required, so that two empty maps
// comparing equal cannot pass.
TEST(DemoModels, GeneratorWritesTheSameBytesEachTime) {
    samples::ScratchFolder first, second;
    for (const samples::ScratchFolder* folder : {&first, &second}) {
        demo::DemoOutput out(folder->path());
        demo::WriteCharacter(out, "Tobin");
        demo::WriteProps(out);
    }
    const auto a = FilesUnder(first.path());
    EXPECT_GT(a.size(), 10u);
    EXPECT_TRUE(a == FilesUnder(second.path()));
}

}  // namespace
}  // namespace render
