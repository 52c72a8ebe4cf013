// The slot picture: the frame after a save, shrunk to 216x162 and written as JPEG beside the save.
#include <gtest/gtest.h>

#include <cstdlib>

#include "SaveTesting.h"
#include "platform/image/Image.h"
#include "platform/sys/Files.h"
#include "save/SaveSlots.h"
#include "save/SlotPicture.h"

namespace {

using savetest::GameFolders;

// A frame whose left half is red and right half blue, with a one-pixel white line at x 100.
image::Image Frame(int width, int height) {
    image::Image frame;
    frame.width = width;
    frame.height = height;
    image::MipLevel& level = frame.levels.emplace_back();
    level.width = width;
    level.height = height;
    level.data.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &level.data[(static_cast<size_t>(y) * width + x) * 4];
            const bool line = x == 100;
            p[0] = line ? 255 : (x < width / 2 ? 220 : 10);
            p[1] = line ? 255 : 20;
            p[2] = line ? 255 : (x < width / 2 ? 10 : 230);
            p[3] = 255;
        }
    }
    return frame;
}

bool Near(const uint8_t* pixel, int r, int g, int b, int tolerance) {
    return std::abs(pixel[0] - r) <= tolerance && std::abs(pixel[1] - g) <= tolerance && std::abs(pixel[2] - b) <= tolerance;
}

TEST(SlotPicture, TheFrameIsAveragedDownTo216By162) {
    GameFolders folders;
    ASSERT_TRUE(WriteSlotPicture(5, Frame(1024, 768)));
    const image::DecodeResult read = image::DecodeFile(*SlotPicturePath(5));
    ASSERT_TRUE(read) << read.error;
    ASSERT_EQ(read.value->width, kSlotPictureWidth);
    ASSERT_EQ(read.value->height, kSlotPictureHeight);
    const auto pixel = [&](int x, int y) { return &read.value->levels[0].data[(static_cast<size_t>(y) * 216 + x) * 4]; };
    EXPECT_TRUE(Near(pixel(40, 80), 220, 20, 10, 16));
    EXPECT_TRUE(Near(pixel(180, 80), 10, 20, 230, 16));
    // The thin line is kept as a lighter shade where it fell, not dropped.
    EXPECT_GT(pixel(21, 80)[1], 35);
}

TEST(SlotPicture, NoFrameWritesNothing) {
    GameFolders folders;
    EXPECT_FALSE(WriteSlotPicture(5, std::nullopt));
    EXPECT_FALSE(WriteSlotPicture(5, image::Image{}));
    EXPECT_FALSE(std::filesystem::exists(*SlotPicturePath(5)));
    EXPECT_FALSE(WriteSlotPicture(99, Frame(64, 48)));  // there is no slot 99
}

TEST(SlotPicture, TheRequestIsTakenOnce) {
    GameFolders folders;
    EXPECT_FALSE(TakeSlotPictureRequest().has_value());
    RequestSlotPicture(12);
    EXPECT_EQ(TakeSlotPictureRequest(), 12);
    EXPECT_FALSE(TakeSlotPictureRequest().has_value());
}

}  // namespace
