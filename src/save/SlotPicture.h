#pragma once
// The picture of a save slot: after a save, the frame render takes the next frame it draws,
// shrinks it to 216 by 162 and writes it as "Save_Pic<slot>.jpg" beside the save; the slot
// screens then show it.
#include <optional>

#include "platform/image/Image.h"

inline constexpr int kSlotPictureWidth = 216;
inline constexpr int kSlotPictureHeight = 162;

// The save asks for the picture; the frame render takes the request once.
void RequestSlotPicture(int slot);
std::optional<int> TakeSlotPictureRequest();

// The frame (Rgba8) averaged down to 216x162, as JPEG bytes; empty when the frame has no
// pixels or the encoder fails.
image::Bytes EncodeSlotPicture(const image::Image& frame);
// Writes the slot's picture (never half a file) and shows it on the slot screens. False,
// logged, when the frame is missing or the file cannot be written.
bool WriteSlotPicture(int slot, const std::optional<image::Image>& frame);
