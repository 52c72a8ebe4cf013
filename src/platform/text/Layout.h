#pragma once
// Where the lines of a text go in a rectangle, given only the advance of each character and
// the line height: line breaks at CR, LF and CR LF, word wrap, alignment and the rectangle
// DT_CALCRECT reports. No font or device is involved, so the rules are tested on their own.
//
// Word wrap breaks after a run of spaces (the spaces at the break belong to neither line),
// and between ideographs, kana or hangul, except before closing or after opening punctuation.
// A word wider than the line is broken at the last character that fits, and every line takes
// at least one character. Vertical alignment moves the whole block of lines.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/gfx/Types.h"

namespace text {

// The advance in pixels of `current` following `previous` (0 at a line start), kerning
// included.
using AdvanceFunction = std::function<int(char32_t previous, char32_t current)>;

struct LayoutLine {
    size_t begin = 0;  // the code points [begin, end) of the text on this line
    size_t end = 0;
    int x = 0;  // pixel position of the line's left end and top
    int y = 0;
    int width = 0;
    bool operator==(const LayoutLine&) const = default;
};

struct TextLayout {
    std::vector<LayoutLine> lines;
    // The rectangle the lines cover (what DT_CALCRECT reports).
    gfx::Rect bounds;
    // What DrawText returns: the bottom of the last line less the rectangle's top.
    int height = 0;
};

// True for the code points that are laid out but never drawn: line breaks and the other
// control characters.
bool IsInvisible(char32_t c);
// Tabs take the room of a space (there are no tab stops).
char32_t LayoutCharacter(char32_t c);

TextLayout LayoutText(std::u32string_view text, const gfx::Rect& rect, uint32_t format, int lineHeight,
                      const AdvanceFunction& advance);

// Sums the advances of text[begin, end) as LayoutText does.
int MeasureRun(std::u32string_view text, size_t begin, size_t end, const AdvanceFunction& advance);
// The pen position before each code point of one line and after the last.
std::vector<int> PenPositions(std::u32string_view text, const AdvanceFunction& advance);

}  // namespace text
