#pragma once
// Windows cursor files, read by our own small reader: static cursors and icons (".cur",
// ".ico": a directory of images, each a bitmap with its AND mask or a PNG) and animated
// cursors (".ani": a RIFF "ACON" file whose frames are such icon files, shown in the order
// of its "seq " chunk for the times of its "rate" chunk, in jiffies of 1/60 s). The result is
// the pointer frames the window shows. Bad bytes give an error text naming the file and the
// fault; nothing is read outside the bytes given.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/Text.h"
#include "platform/window/Cursor.h"

// The frames of a cursor file: one for a static cursor, one per step for an animated one
// (a frame shown at several steps appears once for each). Empty with an error on failure.
struct CursorFileResult {
    std::vector<window::CursorFrame> frames;
    std::string error;

    explicit operator bool() const { return !frames.empty(); }
};

// True when the bytes begin as a cursor, icon or animated cursor file does, whole or not.
bool LooksLikeCursorFile(std::span<const uint8_t> bytes);

// Either kind, told by the contents. `name` labels the error text.
CursorFileResult DecodeCursorFile(std::span<const uint8_t> bytes, std::string_view name);
CursorFileResult ReadCursorFile(const std::filesystem::path& path);

// Writers (the demo's pointers, tests): 32-bit bitmaps with their AND masks. A static file
// of one frame, and an animated one of the frames in order, each for its duration rounded
// to whole jiffies (at least one).
platform::Bytes EncodeCur(const window::CursorFrame& frame);
platform::Bytes EncodeAni(const std::vector<window::CursorFrame>& frames);
