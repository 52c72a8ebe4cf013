// The texture cache: sharing between models, users, device loss, names and bad files.
#include <gtest/gtest.h>

#include <fstream>

#include "ModelTestKit.h"
#include "platform/image/Image.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"

namespace render {
namespace {

using testkit::ModelFixture;

// Encodes a width by height TGA whose every RGBA byte is 200 and returns its bytes as a string for
// the fixture to write. Picture(8, 8) starts from 8 * 8 * 4 = 256 bytes, and the size_t cast keeps
// that product out of int arithmetic.
std::string Picture(int width, int height) {
    const std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 200);
    const image::Bytes bytes = image::EncodeTga(rgba, width, height, false);
    return std::string(bytes.begin(), bytes.end());
}

// A quad whose material's one layer shows `texture`.
ModelData Textured(const std::string& texture) {
    // Builds a one-quad model whose single material has one layer; that layer points at the index
    // AddTexture gives `texture` in the model's own texture list, and wraps in both directions.
    ModelData model;
    model.nodes = {testkit::MeshNode(1, "Quad", 0, 0)};
    model.meshes = {testkit::Quad("Quad", 1)};
    ModelMaterial material = testkit::Material(1, "Skin", {1, 1, 1, 1});
    material.layers.push_back({AddTexture(model.textures, texture), AddressMode::Wrap, AddressMode::Wrap, 0});
    model.materials = {material};
    return model;
}

// Every test starts with three files under Role\Test: an 8x8 picture, a text file that cannot
// decode as an image, and a 1x1 picture. The 8x8 picture is expected to get mip levels and the 1x1
// picture is not.
class TextureCacheTest : public testing::Test {
protected:
    void SetUp() override {
        fixture_.WriteFile("Role\\Test\\skin.tga", Picture(8, 8));
        fixture_.WriteFile("Role\\Test\\bad.tga", "this is not a picture");
        fixture_.WriteFile("Role\\Test\\dot.tga", Picture(1, 1));
    }
    ModelFixture fixture_;
};

// Two models naming the same file get the same cache entry, counted once per model. Releasing both
// models brings users to 0 without unloading the texture, and a further GiveBackTexture leaves the
// count at 0.
TEST_F(TextureCacheTest, ModelsNamingOneFileShareItsReference) {
    auto first = fixture_.Make(Textured("skin.tga"), "Role\\Test\\First.xmf");
    auto second = fixture_.Make(Textured("skin.tga"), "Role\\Test\\Second.xmf");
    ASSERT_TRUE(first && second);
    ASSERT_EQ(CachedTextures().size(), 1u);
    TextureRef* shared = first->TextureRefs().at(0);
    EXPECT_EQ(second->TextureRefs().at(0), shared);
    EXPECT_EQ(shared->users, 2);
    EXPECT_EQ(shared->path, DataFileName("Role\\Test\\skin.tga"));
    EXPECT_TRUE(shared->flags & kTextureHasMips);  // made down to 1x1

    first->Release();
    second->Release();
    EXPECT_EQ(shared->users, 0);
    EXPECT_NE(shared->texture, nullptr);  // stays loaded
    GiveBackTexture(shared);
    EXPECT_EQ(shared->users, 0);  // never below 0
}

// After the device is destroyed and created again, only entries that still have users get their
// texture back. An unused entry keeps its place in the cache and is made again when a model takes
// it.
TEST_F(TextureCacheTest, DeviceLossRecreatesOnlyTexturesInUse) {
    auto used = fixture_.Make(Textured("skin.tga"), "Role\\Test\\Used.xmf");
    auto dropped = fixture_.Make(Textured("dot.tga"), "Role\\Test\\Dropped.xmf");
    ASSERT_TRUE(used && dropped);
    dropped->Release();
    TextureRef* dot = FindTexture(DataFileName("Role\\Test\\dot.tga"));
    ASSERT_NE(dot, nullptr);
    EXPECT_FALSE(dot->flags & kTextureHasMips);

    // The capture starts before the destroy call so that its log line is caught.
    platform::LogCapture log;
    OnTextureCacheDeviceDestroyed();
    EXPECT_TRUE(log.Contains("device destroyed,texture release"));
    EXPECT_EQ(fixture_.device().LiveResources().textures, 0u);
    OnTextureCacheDeviceCreated(fixture_.device());
    EXPECT_NE(used->TextureRefs().at(0)->texture, nullptr);
    EXPECT_EQ(dot->texture, nullptr);  // nobody used it

    // A model taking it again makes it.
    auto again = fixture_.Make(Textured("dot.tga"), "Role\\Test\\Again.xmf");
    ASSERT_NE(again, nullptr);
    // The pointer is the same as before the device loss, so the cache entry outlives the loss and
    // only its texture is remade.
    EXPECT_EQ(again->TextureRefs().at(0), dot);
    EXPECT_NE(dot->texture, nullptr);
    EXPECT_EQ(dot->users, 1);
}

// The file vanishes between the destroy and create calls, so recreation fails; the model still
// draws once, with stage 0's colour operation set to Disable.
TEST_F(TextureCacheTest, FailedRecreationIsLoggedAndTheLayerDrawsWithout) {
    auto model = fixture_.Make(Textured("skin.tga"));
    ASSERT_NE(model, nullptr);
    OnTextureCacheDeviceDestroyed();
    std::filesystem::remove(fixture_.root() / "Role/Test/skin.tga");
    platform::LogCapture log;
    OnTextureCacheDeviceCreated(fixture_.device());
    EXPECT_TRUE(log.Contains("texture recreate failed"));
    // Drops the draws recorded so far, so only the next frame's draw is counted.
    fixture_.TakeDraws();
    model->UpdateAndDraw(fixture_.device(), 0, false);
    const auto draws = fixture_.TakeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].state->Get(0, gfx::StageState::ColorOp), static_cast<uint32_t>(gfx::TextureOp::Disable));
}

// Names are matched case-sensitively, so "SKIN.TGA" gets an entry of its own, yet it still loads
// the file and counts its own user.
TEST_F(TextureCacheTest, NamesDifferingInLetterCaseAreTwoReferencesOfOneFile) {
    auto lower = fixture_.Make(Textured("skin.tga"), "Role\\Test\\Lower.xmf");
    auto upper = fixture_.Make(Textured("SKIN.TGA"), "Role\\Test\\Upper.xmf");
    ASSERT_TRUE(lower && upper);
    EXPECT_EQ(CachedTextures().size(), 2u);
    EXPECT_NE(lower->TextureRefs().at(0), upper->TextureRefs().at(0));
    EXPECT_NE(upper->TextureRefs().at(0)->texture, nullptr);
    EXPECT_EQ(upper->TextureRefs().at(0)->users, 1);
}

// A file that does not exist shows no message and leaves an entry with no texture and no users. A
// file that exists but cannot be decoded shows one message and logs its full path.
TEST_F(TextureCacheTest, MissingFileIsSilentAndUndecodableOneSaysSo) {
    platform::MessageCapture messages;
    auto missing = fixture_.Make(Textured("nowhere.tga"), "Role\\Test\\Missing.xmf");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(messages.Texts().empty());
    TextureRef* reference = missing->TextureRefs().at(0);
    EXPECT_EQ(reference->texture, nullptr);
    EXPECT_EQ(reference->users, 0);
    EXPECT_EQ(FindTexture(reference->path), reference);  // cached all the same

    platform::LogCapture log;
    auto bad = fixture_.Make(Textured("bad.tga"), "Role\\Test\\Bad.xmf");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{" Failed to Create Texture "});
    EXPECT_TRUE(log.Contains((fixture_.root() / "Role/Test/bad.tga").string()));
    EXPECT_EQ(bad->TextureRefs().at(0)->texture, nullptr);
}

// A name whose ".." parts climb above the data folder is refused even though a real picture waits
// there. A name that differs only in letter case but stays inside the folder is accepted.
TEST_F(TextureCacheTest, NamesCannotLeaveTheDataFolder) {
    const std::string outside = (fixture_.root().parent_path() / "outside.tga").string();
    std::ofstream(outside, std::ios::binary) << Picture(2, 2);
    TextureRef reference;
    EXPECT_FALSE(CreateTexture(reference, DataFileName("Role\\..\\..\\outside.tga"), fixture_.device()));
    EXPECT_TRUE(CreateTexture(reference, DataFileName("role\\test\\SKIN.tga"), fixture_.device()));
    std::filesystem::remove(outside);
}

TEST_F(TextureCacheTest, ClearingTheCacheReleasesEverything) {
    {
        // Clearing the cache while a model still holds the texture empties the cache and frees the
        // device's textures at once.
        auto model = fixture_.Make(Textured("skin.tga"));
        ASSERT_NE(model, nullptr);
        ClearTextureCache();
        EXPECT_TRUE(CachedTextures().empty());
        EXPECT_EQ(fixture_.device().LiveResources().textures, 0u);
    }  // the model's release after the clear gives nothing back
}

}  // namespace
}  // namespace render
