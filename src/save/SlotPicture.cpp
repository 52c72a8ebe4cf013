/*
 * Holds the one pending request for a slot picture and turns a rendered frame into that slot's
 * JPEG file. RequestSlotPicture records the slot, a newer request replaces one not yet taken, and
 * TakeSlotPictureRequest hands it out once. WriteSlotPicture encodes the frame, writes the file
 * and then has the slot screens reload and redraw the picture.
 */
#include "save/SlotPicture.h"

#include <algorithm>

#include "app/state/GameState.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "save/SaveSlots.h"
#include "save/SlotScreens.h"

namespace {

// Empty while no picture is wanted.
std::optional<int> g_PictureRequest;

const ResetRegistration kPictureRequestReset([] { g_PictureRequest.reset(); });

constexpr int kJpegQuality = 90;

// The average of the source pixels the destination pixel covers (each at least one), so the
// shrunken frame keeps thin lines as a shade instead of dropping them.
image::Bytes AverageDown(const image::MipLevel& source, int width, int height) {
    image::Bytes out(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        // Each output pixel covers a box of source rows and columns. For 1024 columns shrunk to
        // 216, column 0 takes 0..3 (1024/216 = 4) and column 1 takes 4..8 (2048/216 = 9). std::max
        // keeps at least one source pixel when the source is smaller than the picture.
        const int y0 = y * source.height / height;
        const int y1 = std::max(y0 + 1, (y + 1) * source.height / height);
        for (int x = 0; x < width; ++x) {
            const int x0 = x * source.width / width;
            const int x1 = std::max(x0 + 1, (x + 1) * source.width / width);
            uint32_t sums[4] = {};
            for (int sy = y0; sy < y1; ++sy) {
                // Pixels are 4 bytes each, row after row, so the box's first pixel in row sy is at
                // (sy * width + x0) * 4.
                const uint8_t* row = &source.data[(static_cast<size_t>(sy) * source.width + x0) * 4];
                for (int sx = x0; sx < x1; ++sx, row += 4) {
                    for (int c = 0; c < 4; ++c) sums[c] += row[c];
                }
            }
            const uint32_t count = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
            uint8_t* pixel = &out[(static_cast<size_t>(y) * width + x) * 4];
            // Adding half the count rounds to nearest: a sum of 10 over 4 pixels gives (10 + 2) /
            // 4 = 3.
            for (int c = 0; c < 4; ++c) pixel[c] = static_cast<uint8_t>((sums[c] + count / 2) / count);
        }
    }
    return out;
}

}  // namespace

void RequestSlotPicture(int slot) { g_PictureRequest = slot; }

// std::exchange returns the request and clears it in one step, so each request is served once.
std::optional<int> TakeSlotPictureRequest() { return std::exchange(g_PictureRequest, std::nullopt); }

image::Bytes EncodeSlotPicture(const image::Image& frame) {
    if (frame.format != image::PixelFormat::Rgba8 || frame.levels.empty()) return {};
    const image::MipLevel& level = frame.levels.front();
    // The size check keeps AverageDown from reading past the pixel data of a short buffer.
    if (level.width <= 0 || level.height <= 0 ||
        level.data.size() < static_cast<size_t>(level.width) * static_cast<size_t>(level.height) * 4) {
        return {};
    }
    const image::Bytes small = AverageDown(level, kSlotPictureWidth, kSlotPictureHeight);
    return image::EncodeJpeg(small, kSlotPictureWidth, kSlotPictureHeight, kJpegQuality);
}

bool WriteSlotPicture(int slot, const std::optional<image::Image>& frame) {
    const auto path = SlotPicturePath(slot);
    if (!path) return false;
    // A missing frame takes the same path as a failed encode, so both log one warning.
    const image::Bytes bytes = frame ? EncodeSlotPicture(*frame) : image::Bytes{};
    if (bytes.empty()) {
        platform::LogWarning("the picture of save slot " + std::to_string(slot) + " cannot be made from the frame");
        return false;
    }
    if (!platform::WriteFileAtomically(*path, bytes)) return false;
    // The picture is reloaded only after the file is fully written.
    ReloadSlotPicture(slot);
    return true;
}
