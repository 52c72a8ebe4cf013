/*
 * Lays out text with one measuring tool, Pen. Paragraphs splits the text at line breaks.
 * WrapParagraph, or MeasureRun when wrapping is off, turns each paragraph into spans with their
 * widths. LayoutText then stacks the spans lineHeight apart and aligns them in the rectangle by
 * the DT_ flags. MeasureRun and PenPositions drive the same Pen as the wrapper, so their widths
 * agree with the laid-out lines. Character classes decide where a wrap may fall: after spaces, or
 * between wide characters unless the punctuation on either side forbids it.
 */
#include "platform/text/Layout.h"

#include <algorithm>
#include <optional>

#include "platform/text/Font.h"

namespace text {
namespace {

bool IsBreakSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

bool IsLineBreak(char32_t c) { return c == U'\n' || c == U'\r'; }

// Scripts written without spaces between words: a line may end between any two of their
// characters.
bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Punctuation and small kana that must not begin a line.
bool IsNoBreakBefore(char32_t c) {
    static constexpr std::u32string_view kClosing =
        U")]},.!?:;%\u3001\u3002\uFF0C\uFF0E\u30FB\uFF1A\uFF1B\uFF1F\uFF01\u30FC\uFF09\u300D\u300F\u3011\u3015"
        U"\u3009\u300B\u2019\u201D\uFF3D\uFF5D\u309D\u309E\u30FD\u30FE\u3005\u3041\u3043\u3045\u3047\u3049"
        U"\u3063\u3083\u3085\u3087\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u2026";
    return kClosing.find(c) != std::u32string_view::npos;
}

// Punctuation that must not end a line.
bool IsNoBreakAfter(char32_t c) {
    static constexpr std::u32string_view kOpening =
        U"([{\uFF08\u300C\u300E\u3010\u3014\u3008\u300A\u2018\u201C\uFF3B\uFF5B";
    return kOpening.find(c) != std::u32string_view::npos;
}

bool CanBreakBetween(char32_t left, char32_t right) {
    // A break needs a wide character on at least one side. Between two Latin letters it is
    // refused; between a Latin letter and an ideograph it is allowed.
    if (!IsWide(left) && !IsWide(right)) return false;
    return !IsNoBreakBefore(right) && !IsNoBreakAfter(left);
}

// Measures as it goes, so the width of a growing line costs one advance per character.
class Pen {
public:
    explicit Pen(const AdvanceFunction& advance) : advance_(advance) {}
    // The pen position after `c`, without moving the pen.
    int After(char32_t c) const {
        // Invisible characters add no advance and leave `previous_` alone, so kerning pairs across
        // them as if they were absent.
        if (IsInvisible(c)) return x_;
        // `previous_` starts at 0, which is how the advance function is told that the pen is at
        // the start of a line.
        return x_ + advance_(previous_, LayoutCharacter(c));
    }
    void Move(char32_t c) { MoveTo(c, After(c)); }
    // Moves past `c` to `x`, which After(c) gave.
    void MoveTo(char32_t c, int x) {
        x_ = x;
        if (!IsInvisible(c)) previous_ = LayoutCharacter(c);
    }
    int X() const { return x_; }

private:
    // Only a reference is kept, so the function must outlive the Pen; every Pen here is local to
    // the call that receives it.
    const AdvanceFunction& advance_;
    int x_ = 0;
    char32_t previous_ = 0;
};

struct Span {
    size_t begin;
    size_t end;
    int width;
};

size_t SkipSpaces(std::u32string_view text, size_t i, size_t end) {
    while (i < end && IsBreakSpace(text[i])) ++i;
    return i;
}

// Splits one paragraph (no line breaks inside) into lines no wider than `width`.
void WrapParagraph(std::u32string_view text, size_t begin, size_t end, int width, const AdvanceFunction& advance,
                   std::vector<Span>& out) {
    size_t start = begin;
    // A do-while loop, so an empty paragraph (begin == end) still gives one empty span and a blank
    // line keeps its height.
    do {
        // Each line gets a fresh Pen, so x restarts at 0 and no kerning reaches across the break.
        Pen pen(advance);
        std::optional<Span> lastBreak;  // the line as it would end at the last break chance
        size_t resume = end;  // where the next line starts when breaking there
        size_t i = start;
        bool broke = false;
        for (; i < end; ++i) {
            const char32_t c = text[i];
            if (IsBreakSpace(c)) {
                // Spaces may hang past the edge; the line ends before them.
                if (i > start && !IsBreakSpace(text[i - 1])) {
                    lastBreak = Span{start, i, pen.X()};
                    resume = SkipSpaces(text, i, end);
                }
                // Spaces move the pen but never reach the overflow check, which is how trailing
                // spaces hang past the edge.
                pen.Move(c);
                continue;
            }
            // A break before `c` between wide characters skips nothing, so the next line resumes
            // at `c` itself.
            if (i > start && !IsBreakSpace(text[i - 1]) && CanBreakBetween(text[i - 1], c)) {
                lastBreak = Span{start, i, pen.X()};
                resume = i;
            }
            const int after = pen.After(c);
            // `i > start` makes every line take at least one character, even one wider than
            // `width`, so `start` always moves forward and the loop ends.
            if (after > width && i > start) {
                if (lastBreak) {
                    out.push_back(*lastBreak);
                    start = resume;
                } else {
                    // With no break chance the word is cut before `c`. Example: width 10 and
                    // advances of 4 give a→4, b→8, c→12 > 10, so the line is "ab" with width 8 and
                    // the next line starts at "c".
                    out.push_back(Span{start, i, pen.X()});
                    start = i;
                }
                broke = true;
                break;
            }
            pen.MoveTo(c, after);
        }
        if (!broke) {
            out.push_back(Span{start, end, pen.X()});
            start = end;
        }
    } while (start < end);
}

// The paragraphs of a text: [begin, end) ranges between line breaks. A break at the very end
// starts no further line.
std::vector<std::pair<size_t, size_t>> Paragraphs(std::u32string_view text) {
    std::vector<std::pair<size_t, size_t>> paragraphs;
    size_t begin = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsLineBreak(text[i])) continue;
        paragraphs.emplace_back(begin, i);
        // CR LF counts as one break, while a lone CR or LF each end a paragraph: "a\n\nb" gives
        // three paragraphs, the middle one empty.
        if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
        begin = i + 1;
    }
    // A break at the very end leaves `begin` equal to the size, so no extra paragraph is added;
    // empty text gives no paragraphs at all.
    if (begin < text.size()) paragraphs.emplace_back(begin, text.size());
    return paragraphs;
}

int HorizontalStart(const gfx::Rect& rect, int lineWidth, uint32_t format) {
    if (format & DT_CENTER) return rect.left + (rect.Width() - lineWidth) / 2;
    if (format & DT_RIGHT) return rect.right - lineWidth;
    return rect.left;
}

int VerticalStart(const gfx::Rect& rect, int blockHeight, uint32_t format) {
    // The whole block moves, so every line keeps its lineHeight spacing.
    if (format & DT_VCENTER) return rect.top + (rect.Height() - blockHeight) / 2;
    if (format & DT_BOTTOM) return rect.bottom - blockHeight;
    return rect.top;
}

}  // namespace

bool IsInvisible(char32_t c) { return c < 0x20 && c != U'\t'; }

char32_t LayoutCharacter(char32_t c) { return c == U'\t' ? U' ' : c; }

int MeasureRun(std::u32string_view text, size_t begin, size_t end, const AdvanceFunction& advance) {
    Pen pen(advance);
    for (size_t i = begin; i < end; ++i) pen.Move(text[i]);
    return pen.X();
}

std::vector<int> PenPositions(std::u32string_view text, const AdvanceFunction& advance) {
    // The result has one entry more than the text has code points; there is no wrapping, and
    // kerning runs across the whole text.
    std::vector<int> positions{0};
    Pen pen(advance);
    for (const char32_t c : text) {
        pen.Move(c);
        positions.push_back(pen.X());
    }
    return positions;
}

TextLayout LayoutText(std::u32string_view text, const gfx::Rect& rect, uint32_t format, int lineHeight,
                      const AdvanceFunction& advance) {
    std::vector<Span> spans;
    if (format & DT_SINGLELINE) {
        // Empty text gives no lines here, while a multi-line text made of only a line break gives
        // one empty line.
        if (!text.empty()) spans.push_back(Span{0, text.size(), MeasureRun(text, 0, text.size(), advance)});
    } else {
        for (const auto& [begin, end] : Paragraphs(text)) {
            // Without DT_WORDBREAK each paragraph is one line, however wide it is.
            if (format & DT_WORDBREAK)
                WrapParagraph(text, begin, end, rect.Width(), advance, spans);
            else
                spans.push_back(Span{begin, end, MeasureRun(text, begin, end, advance)});
        }
    }

    TextLayout layout;
    // With no lines, the bounds collapse to the rectangle's top-left corner and the height stays
    // 0.
    layout.bounds = gfx::Rect{rect.left, rect.top, rect.left, rect.top};
    if (spans.empty()) return layout;
    const int blockHeight = static_cast<int>(spans.size()) * lineHeight;
    const int top = VerticalStart(rect, blockHeight, format);
    layout.bounds.top = top;
    layout.bounds.bottom = top + blockHeight;
    int y = top;
    for (const Span& span : spans) {
        const LayoutLine line{span.begin, span.end, HorizontalStart(rect, span.width, format), y, span.width};
        const bool first = layout.lines.empty();
        // The bounds grow to the union of the lines' horizontal extents, starting from the first
        // line.
        layout.bounds.left = first ? line.x : std::min(layout.bounds.left, line.x);
        layout.bounds.right = first ? line.x + line.width : std::max(layout.bounds.right, line.x + line.width);
        layout.lines.push_back(line);
        y += lineHeight;
    }
    // The height is measured from rect.top. Example: a 20-pixel rectangle at top 0 with a 40-pixel
    // block and DT_VCENTER gives top -10 and a height of 30.
    layout.height = top + blockHeight - rect.top;
    return layout;
}

}  // namespace text
