// A dialog holding one of each control, drawn by the OpenGL device without a display and
// compared with tests/fixtures/gui/dialog_kit.png. Software rendering may be a step off in a
// channel, so pixels count as equal within a tolerance. QM_UPDATE_GOLDEN=1 writes the golden
// from what was drawn; a mismatch leaves the drawing beside the test program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/gfx/Device.h"
#include "platform/gfx/HeadlessContext.h"
#include "platform/gui/Button.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/EditBox.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/ScrollBar.h"
#include "platform/gui/Slider.h"
#include "platform/gui/Static.h"
#include "platform/image/Image.h"
#include "support/GoldenImage.h"
#include "platform/sys/Clock.h"

namespace gui {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr qmtest::GoldenTolerance kTolerance{4, 12};

::testing::AssertionResult MatchesGolden(const image::Image& drawn, const std::string& name) {
    return qmtest::MatchesGolden(drawn, "gui", name, kTolerance);
}

// A picture of four coloured quarters, given to the dialog as file bytes in memory.
platform::Bytes QuarterPicture() {
    constexpr int size = 16;
    platform::Bytes rgba(size * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint8_t* p = &rgba[(size_t(y) * size + x) * 4];
            const int quarter = (y / 8) * 2 + x / 8;
            const uint8_t colours[4][3] = {{220, 60, 60}, {60, 200, 90}, {70, 90, 220}, {230, 210, 70}};
            p[0] = colours[quarter][0];
            p[1] = colours[quarter][1];
            p[2] = colours[quarter][2];
            p[3] = 255;
        }
    }
    return image::EncodePng(rgba, size, size);
}

// The dialog at (8, 8) with a caption; every control's default look, a static showing the
// picture, the focused edit box showing its caret.
void Build(Dialog& dialog) {
    dialog.SetLocation(8, 8);
    dialog.SetSize(304, 208);
    dialog.EnableCaption(true);
    dialog.SetCaptionText("Options");
    dialog.SetBackgroundColor(gfx::ColorArgb(255, 24, 28, 36));
    dialog.SetTextureFromMemory(1, QuarterPicture(), "quarters.png");
    dialog.SetFont(1, "Arial", 13, text::FW_BOLD);

    Static* title = dialog.AddStatic(1, "Sound and shadows", 8, 4, 200, 20);
    title->GetElement(0)->SetFont(1, 0xFFFFD040, text::DT_LEFT | text::DT_VCENTER);
    Static* picture = dialog.AddStatic(2, "", 248, 4, 48, 48);
    picture->GetElement(0)->SetTexture(1, gfx::Rect{0, 0, 16, 16});
    dialog.AddButton(3, "OK", 8, 30, 80, 26);
    dialog.AddCheckBox(4, "Subtitles", 100, 30, 110, 20, true);
    dialog.AddRadioButton(5, 1, "On", 8, 64, 60, 18, true);
    dialog.AddRadioButton(6, 1, "Off", 76, 64, 60, 18);
    dialog.AddSlider(7, 150, 64, 90, 16, 0, 100, 70);
    ListBox* list = dialog.AddListBox(8, 8, 92, 150, 76);
    for (const char* item : {"Phone List", "Journal", "Questlog", "Contacts", "Notes", "Map"}) list->AddItem(item);
    list->SelectItem(1);
    dialog.AddScrollBar(9, 170, 92, 16, 76, 0, 10, 3, 4);
    EditBox* edit = dialog.AddEditBox(10, "key\xC3\xA9", 8, 172, 180, 30);
    dialog.RequestFocus(edit);
}

image::Image DrawFrame(gfx::Device& device, Dialog& dialog) {
    EXPECT_TRUE(device.BeginScene());
    device.Clear(gfx::ClearFlags::Target, 0xFF101010, 1.0f, 0);
    // Long frames: every colour has reached its state.
    EXPECT_TRUE(dialog.Render(1.0f));
    EXPECT_TRUE(dialog.Render(1.0f));
    EXPECT_TRUE(device.EndScene());
    std::optional<image::Image> picture = device.ReadBackBuffer();
    EXPECT_TRUE(picture);
    return picture ? std::move(*picture) : image::Image{};
}

TEST(DialogGoldenTest, OneOfEachControlAndAgainAfterTheDeviceCameBack) {
    gfx::HeadlessDeviceOptions options;
    options.settings = {kWidth, kHeight};
    options.windowWidth = kWidth;
    options.windowHeight = kHeight;
    std::unique_ptr<gfx::Device> device = gfx::CreateHeadlessGlDevice(options);
    if (!device) GTEST_SKIP() << "no headless OpenGL here";
    platform::ScopedManualClock clock;
    Dialog dialog(device.get());
    Build(dialog);
    EXPECT_TRUE(MatchesGolden(DrawFrame(*device, dialog), "dialog_kit"));

    dialog.OnDeviceLost();
    dialog.OnDeviceDestroyed();
    EXPECT_EQ(device->LiveResources().textures, 0u);
    dialog.OnDeviceCreated(*device);
    EXPECT_TRUE(dialog.OnDeviceReset());
    EXPECT_TRUE(MatchesGolden(DrawFrame(*device, dialog), "dialog_kit"));
}

}  // namespace
}  // namespace gui
