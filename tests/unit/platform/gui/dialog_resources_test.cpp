// A dialog's textures and fonts on the recording device: loading from files and memory,
// reporting bad pictures, and going and coming back with the device.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <functional>

#include "platform/gfx/Device.h"
#include "platform/gfx/null/NullBackend.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Static.h"
#include "platform/image/Image.h"
#include "platform/sys/Log.h"

namespace gui {
namespace {

namespace fs = std::filesystem;

// An 8 by 8 PNG whose pixels are opaque white except for the red channel, so different reds give
// different pictures of the same size.
platform::Bytes SmallPng(uint8_t red) {
    platform::Bytes rgba(8 * 8 * 4, 0xFF);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = red;
    return image::EncodePng(rgba, 8, 8);
}

class TempDir {
public:
    // mkdtemp rewrites the six X's in place and creates the directory, so it needs the writable
    // buffer that data() gives.
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "qm_gui_XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    // Removes the directory and everything written into it; the error code keeps a failed removal
    // from throwing out of the destructor.
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// The device is declared first, so it is built before the dialog that draws on it and destroyed
// after it.
class DialogResourcesTest : public ::testing::Test {
protected:
    // One frame of the dialog on the recording device.
    void Draw() {
        // ASSERT returns from Draw if the scene cannot begin, so Render never runs outside a
        // scene.
        ASSERT_TRUE(device->BeginScene());
        EXPECT_TRUE(dialog.Render(1.0f));
        EXPECT_TRUE(device->EndScene());
    }
    uint32_t LiveTextures() const { return device->LiveResources().textures; }

    std::unique_ptr<gfx::Device> device = gfx::CreateNullDevice();
    Dialog dialog{device.get()};
};

TEST_F(DialogResourcesTest, TexturesFromFilesAndMemory) {
    TempDir dir;
    const fs::path file = dir.Path() / "titlemenu.png";
    const platform::Bytes png = SmallPng(0x80);
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before SetTexture reads it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

    EXPECT_TRUE(dialog.SetTexture(1, file));
    EXPECT_TRUE(dialog.SetTextureFromMemory(100, SmallPng(0x10), "Save_Pic0.jpg"));
    ASSERT_NE(dialog.GetTexture(1), nullptr);
    EXPECT_EQ(dialog.GetTexture(1)->Width(), 8u);
    // One texture for each number, the one from the file and the one from memory; removing number
    // 100 frees its texture.
    EXPECT_EQ(LiveTextures(), 2u);
    dialog.RemoveTexture(100);
    EXPECT_EQ(LiveTextures(), 1u);

    // The capture collects log lines from here on, so each failure must name its file.
    platform::LogCapture log;
    EXPECT_FALSE(dialog.SetTexture(2, dir.Path() / "missing.tga"));
    EXPECT_TRUE(log.Contains("missing.tga"));
    // Three bytes are no picture: loading fails, is logged, and leaves the live count unchanged.
    EXPECT_FALSE(dialog.SetTextureFromMemory(3, platform::Bytes{1, 2, 3}, "broken.tga"));
    EXPECT_TRUE(log.Contains("broken.tga"));
    EXPECT_EQ(dialog.GetTexture(2), nullptr);
    EXPECT_EQ(LiveTextures(), 1u);
}

TEST_F(DialogResourcesTest, DeviceLossReleasesEverythingAndResetBringsItBack) {
    dialog.SetTextureFromMemory(1, SmallPng(0x20), "a.png");
    dialog.SetFont(1, "Comic Sans MS", 24, text::FW_NORMAL);
    Static* label = dialog.AddStatic(500, "Time: 08:30", 0, 0, 200, 40);
    label->GetElement(0)->font = 1;
    label->GetElement(0)->SetTexture(1, gfx::Rect{0, 0, 8, 8});
    Draw();
    // The count after one frame includes the glyph pages the font made while drawing, and every
    // restored state must reach the same count again.
    const uint32_t withGlyphs = LiveTextures();
    ASSERT_GE(withGlyphs, 2u) << "the picture and a glyph page";

    struct Step {
        const char* name;
        std::function<void()> run;
        bool present;
    };
    // present tells what must hold after the step: after a loss or a destruction no texture is
    // live, and after a reset or a creation the picture is back and one frame restores the full
    // count.
    const Step steps[] = {
        {"lost", [&] { dialog.OnDeviceLost(); }, false},
        {"reset", [&] { EXPECT_TRUE(dialog.OnDeviceReset()); }, true},
        {"lost again", [&] { dialog.OnDeviceLost(); }, false},
        {"destroyed", [&] { dialog.OnDeviceDestroyed(); }, false},
        {"created", [&] { dialog.OnDeviceCreated(*device); }, true},
        {"reset after created", [&] { EXPECT_TRUE(dialog.OnDeviceReset()); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        if (!step.present) {
            EXPECT_EQ(LiveTextures(), 0u);
            EXPECT_EQ(dialog.GetTexture(1), nullptr);
            continue;
        }
        EXPECT_NE(dialog.GetTexture(1), nullptr);
        Draw();
        EXPECT_EQ(LiveTextures(), withGlyphs);
    }
    // The font keeps its description through loss and destruction, so it can be recreated with the
    // same face.
    EXPECT_EQ(dialog.GetFont(1)->Desc().faceName, "Comic Sans MS");

    // A picture set while the device is lost waits for the reset.
    dialog.OnDeviceLost();
    // Setting a picture while the device is lost returns false but keeps the picture, and the
    // reset then creates it.
    EXPECT_FALSE(dialog.SetTextureFromMemory(2, SmallPng(0x30), "b.png"));
    EXPECT_TRUE(dialog.OnDeviceReset());
    EXPECT_NE(dialog.GetTexture(2), nullptr);
}

TEST_F(DialogResourcesTest, ElementsWithoutPicturesDrawTheirColours) {
    gfx::NullBackend& backend = *gfx::NullBackendOf(*device);
    Static* picture = dialog.AddStatic(1, "", 0, 0, 10, 10);
    picture->GetElement(0)->SetTexture(7, gfx::Rect{0, 0, 8, 8});  // the dialog has no texture 7
    dialog.AddButton(2, "", 20, 0, 10, 10);
    platform::LogCapture log;
    backend.ForgetCalls();
    Draw();
    // Two frames meet the missing texture twice, but it must be reported only once.
    Draw();
    // The button's face is a filled quad in its normal colour, the veil over it transparent.
    const auto draws = backend.CallsOf(gfx::CallKind::Draw);
    ASSERT_EQ(draws.size(), 2u);
    // The last draw recorded is taken as the button's face.
    const gfx::RecordedCall& face = *draws.back();
    EXPECT_EQ(face.state->textures[0], nullptr) << "no texture";
    uint32_t colour = 0;
    // The test reads the face's colour from byte 16 of the recorded vertex data.
    std::memcpy(&colour, face.userVertices.data() + 16, sizeof colour);
    EXPECT_EQ(colour, dialog.GetDefaultElement(ControlType::Button, 0)->textureColor.State(ControlState::Normal));
    int reports = 0;
    // The comparison's bool adds 0 or 1 for each log line that mentions texture 7.
    for (const std::string& line : log.Lines()) reports += line.find("texture 7") != std::string::npos;
    EXPECT_EQ(reports, 1) << "a missing texture number is reported once";
}

}  // namespace
}  // namespace gui
