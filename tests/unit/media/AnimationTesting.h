/*
 * Free helpers make one-colour RGBA pixels, encode them as TGA or DDS bytes, and build Animation2D
 * frames and AnimationFileContents in memory. AnimationTest then writes these under a folder of
 * its own. SetUp must run before any write or draw, since it makes the folder and installs a null
 * device as g_pDevice. TearDown resets the game state before dropping the device and restoring
 * g_DataDir. Drawn output is checked through the NullBackend's recorded calls.
 */
#pragma once
// What the 2D animation tests share: a data folder of their own with a "2DOBJ" folder, the
// recording device as the game's device, a manual game clock and caught messages; pictures
// and animation files made on the spot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "LayerTesting.h"
#include "app/state/GameState.h"
#include "media/Animation2D.h"
#include "media/AnimationFile.h"
#include "media/ImageCache.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/null/NullBackend.h"
#include "platform/image/Image.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"
#include "render/Camera.h"

namespace anim_test {

namespace fs = std::filesystem;

// An RGBA picture of one colour.
inline std::vector<uint8_t> Pixels(int width, int height, uint32_t rgba) {
    // The width is widened to size_t first, so the product is computed in size_t rather than int.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // Bytes come from most significant to least: 0xFF0000FF gives R FF, G 00, B 00, A FF.
        pixels[i] = uint8_t(rgba >> 24);
        pixels[i + 1] = uint8_t(rgba >> 16);
        pixels[i + 2] = uint8_t(rgba >> 8);
        pixels[i + 3] = uint8_t(rgba);
    }
    return pixels;
}

inline platform::Bytes TgaPicture(int width, int height, uint32_t rgba = 0xFF0000FF) {
    return image::EncodeTga(Pixels(width, height, rgba), width, height, false);
}

inline platform::Bytes DdsPicture(int width, int height, uint32_t rgba = 0x00FF00FF) {
    image::Image picture;
    picture.width = width;
    picture.height = height;
    // The DDS holds a single level at full size.
    picture.levels.push_back({width, height, Pixels(width, height, rgba)});
    return image::EncodeDds(picture);
}

// One animation of frames showing `pictures` in turn, each `duration` ms.
inline Animation2D AnimationOf(const std::vector<std::string>& pictures, int playMode = Animation2D::kPlayOnce,
                               float duration = 100, float x = 0, float y = 0, int width = 64, int height = 32) {
    Animation2D animation;
    animation.playMode = playMode;
    // Every frame gets the same rectangle and duration; only the picture name differs.
    for (const std::string& picture : pictures) animation.frames.push_back(MakeFrame(picture, x, y, width, height, duration));
    // Runs once after all frames are in place.
    FinishFrames(animation);
    return animation;
}

inline AnimationFileContents FileOf(std::vector<Animation2D> animations,
                                    AnimationFileLayout layout = AnimationFileLayout::FileReference) {
    AnimationFileContents contents;
    contents.layout = layout;
    contents.animations = std::move(animations);
    return contents;
}

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id, suite and test name give each test its own folder, even across concurrent
        // runs.
        root_ = fs::path(::testing::TempDir()) /
                platform::Format("qm_anim_%d_%s_%s", static_cast<int>(getpid()), info->test_suite_name(), info->name());
        // Removes anything an earlier run left under the same name.
        fs::remove_all(root_);
        fs::create_directories(root_ / "2DOBJ");
        previousDataDir_ = g_DataDir;
        g_DataDir = root_;
        device_ = gfx::CreateNullDevice();
        // The global pointer borrows the device; device_ keeps ownership.
        g_pDevice = device_.get();
    }

    void TearDown() override {
        // The game state is reset while the device still exists, and the global pointer is cleared
        // before the device it points to is destroyed.
        ResetGameState();
        g_pDevice = nullptr;
        device_.reset();
        g_DataDir = previousDataDir_;
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing during teardown.
        fs::remove_all(root_, ignored);
    }

    // `relative` under the data folder, forward slashes.
    fs::path Write(const std::string& relative, std::span<const uint8_t> bytes) {
        const fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(platform::WriteFileAtomically(path, bytes));
        // Done for every written file's folder, so a listing taken earlier in the test is not
        // reused for it.
        platform::ForgetDirectoryListing(path.parent_path());
        return path;
    }
    fs::path WriteAni(const std::string& name, const AnimationFileContents& contents) {
        return Write("2DOBJ/" + name, WriteAnimationFile(contents));
    }

    // UpdateAndDrawAnimation inside a scene of the device.
    void Draw(Animation2D& animation) {
        // A failed assertion returns from Draw only; the calling test goes on.
        ASSERT_TRUE(device_->BeginScene());
        UpdateAndDrawAnimation(animation, *device_);
        device_->EndScene();
    }
    gfx::Device& Device() { return *device_; }
    gfx::NullBackend& Backend() { return *gfx::NullBackendOf(*device_); }
    // Only the Draw calls are kept out of everything the backend recorded.
    std::vector<const gfx::RecordedCall*> Draws() { return Backend().CallsOf(gfx::CallKind::Draw); }
    void AdvanceMs(uint64_t ms) { clock_.clock().AdvanceMilliseconds(ms); }
    const fs::path& Root() const { return root_; }
    const std::vector<std::string>& Messages() const { return messages_.Texts(); }

private:
    fs::path root_;
    fs::path previousDataDir_;
    std::unique_ptr<gfx::Device> device_;
    platform::ScopedManualClock clock_{0.0, 10000};
    // Catches every message shown from SetUp to the end of the test.
    platform::MessageCapture messages_;
};

}  // namespace anim_test
