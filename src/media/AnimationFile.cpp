/*
 * Converts the bytes of a 2D animation file into AnimationFileContents and back again.
 * ReadAnimationFile checks the byte-order mark and reads the header and the animation count. It
 * then reads each animation and its frames through a RecordReader over a LineCursor and, in the
 * embedded layout, the picture list with its raw bytes. The first shortfall stops reading, keeps
 * every complete record read so far and sets the error text. WriteAnimationFile uses
 * AnimationTextWriter to emit the same fields in the same order with CR LF line ends, in a form
 * the reader accepts; MakeFrame and FinishFrames build frames the way the reader leaves them.
 */
#include "media/AnimationFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/sys/Log.h"

namespace {

constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
// Only the writer uses this header; the reader treats any first line other than
// kFileReferenceHeader as the embedded layout.
constexpr const char* kEmbeddedHeader = "AnimationData:";
constexpr const char* kPictureSeparator = "<IMAGE>";
// Written between pictures; the reader never compares against it and only checks whether that line
// is kEmbeddedListEnd.
constexpr const char* kNextPicture = "<NEXT>";

// Wide-character lines over the file's bytes. The cursor may sit on an odd byte: the pictures
// of the embedded layout are any number of bytes long, and the text after them goes on from
// wherever they end.
class LineCursor {
public:
    // start is a byte offset; ReadAnimationFile passes 2 to step past the byte-order mark.
    LineCursor(std::span<const uint8_t> bytes, size_t start) : bytes_(bytes), pos_(start) {}

    // The next line without its line end; false at the end of the bytes.
    bool Next(std::string& line) { return Read(line, true); }
    // The line right before a picture's bytes. A CR after its LF is taken as part of the line
    // end only in files whose lines end "\n\r", so a picture whose bytes start with a CR is
    // read whole from a file written with "\r\n".
    bool NextBeforeData(std::string& line) { return Read(line, lfThenCr_); }

    size_t Position() const { return pos_; }
    size_t Remaining() const { return bytes_.size() - pos_; }
    // The next `count` bytes (fewer when the file ends first), passed over.
    std::span<const uint8_t> Take(size_t count) {
        // The count is clamped to the bytes left, so asking for 10 bytes with 4 left returns those
        // 4 and leaves the cursor at the end.
        const std::span<const uint8_t> taken = bytes_.subspan(pos_, std::min(count, Remaining()));
        pos_ += taken.size();
        return taken;
    }

private:
    // A code unit is two bytes, little-endian; this is true only when both bytes exist at `at` and
    // form the unit `low` with a zero high byte.
    bool UnitIs(size_t at, uint8_t low) const {
        return at + 1 < bytes_.size() && bytes_[at] == low && bytes_[at + 1] == 0;
    }

    // Scans two bytes at a time for an LF unit, keeping the cursor's parity, so after a picture of
    // odd length the units are read at odd offsets. A CR unit just before the LF is dropped from
    // the text. Without an LF, the rest of the bytes form the last line; a trailing single byte is
    // left out of it, because the scan stops one byte short.
    bool Read(std::string& line, bool takeCrAfterLf) {
        // Fewer than two bytes cannot hold a unit, so a lone trailing byte ends the reading.
        if (Remaining() < 2) return false;
        size_t end = pos_;
        while (end + 1 < bytes_.size() && !UnitIs(end, kLineFeed)) end += 2;
        const bool hasLineFeed = end + 1 < bytes_.size();
        size_t textEnd = end;
        // The test textEnd >= pos_ + 2 keeps an empty line from looking back before its own start.
        if (hasLineFeed && textEnd >= pos_ + 2 && UnitIs(textEnd - 2, kCarriageReturn)) textEnd -= 2;
        line = platform::Utf16LeToUtf8(bytes_.subspan(pos_, textEnd - pos_));
        if (!hasLineFeed) {
            pos_ = bytes_.size();
            return true;
        }
        pos_ = end + 2;
        const bool crFollows = UnitIs(pos_, kCarriageReturn);
        // The first line end fixes the file's style: an LF followed by a CR means "\n\r" lines,
        // and NextBeforeData relies on that setting from then on.
        if (first_) {
            lfThenCr_ = crFollows;
            first_ = false;
        }
        if (crFollows && takeCrAfterLf) pos_ += 2;
        return true;
    }

    std::span<const uint8_t> bytes_;
    size_t pos_;
    bool first_ = true;
    bool lfThenCr_ = false;
};

// Decimal text as a real: leading blanks skipped, as much of a number as there is, 0 for none.
double ParseNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // std::from_chars does not accept a leading plus sign, so the sign is removed here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    // Parsing stops at the first character that cannot continue a number, so "12.5ms" gives 12.5.
    // Text with no number, and a value out of double range, both give 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    // Damaged numbers must not turn into infinities that later become sizes or indices.
    if (error != std::errc() || !std::isfinite(value)) return 0;
    return value;
}

float ParseReal(std::string_view text) {
    // Finite doubles beyond the float range are clamped to the largest float magnitude, so the
    // cast never yields infinity; for example, "1e300" becomes the largest float.
    constexpr double kLimit = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(ParseNumber(text), -kLimit, kLimit));
}

// The real truncated toward zero, held inside the range of an int.
int ParseInt(std::string_view text) {
    // For example, "-3.9" becomes -3 and "5e10" becomes the largest int; clamping before the cast
    // keeps the conversion defined.
    const double value = std::trunc(ParseNumber(text));
    return static_cast<int>(std::clamp(value, double{std::numeric_limits<int>::min()},
                                       double{std::numeric_limits<int>::max()}));
}

// Only the exact text "true" counts as set; "True" and " true" both give 0.
uint8_t ParseFlag(std::string_view text) { return text == "true" ? 1 : 0; }

// Reads the lines of one record, remembering where the file ran out.
class RecordReader {
public:
    // error refers to the caller's string and is written only when a line runs out.
    RecordReader(LineCursor& cursor, std::string& error) : cursor_(cursor), error_(error) {}

    // False (and the error set to "the file ends inside <where>") when no line is left.
    bool Line(std::string& line, const std::string& where) {
        if (cursor_.Next(line)) return true;
        error_ = "the file ends inside " + where;
        return false;
    }
    // Real and Int each read one line; an unparsable line is not an error and gives 0.
    bool Real(float& value, const std::string& where) {
        std::string line;
        if (!Line(line, where)) return false;
        value = ParseReal(line);
        return true;
    }
    bool Int(int& value, const std::string& where) {
        std::string line;
        if (!Line(line, where)) return false;
        value = ParseInt(line);
        return true;
    }

private:
    LineCursor& cursor_;
    std::string& error_;
};

// Reads the sixteen frame lines in file order, with the texture coordinates stored as right,
// bottom, left, top; the && chain stops at the first missing line. The caption is cut and valid is
// set even when reading failed, but the caller then discards the frame.
bool ReadFrame(RecordReader& in, const std::string& where, AnimFrame& frame) {
    std::string caption;
    const bool read = in.Real(frame.duration, where) && in.Real(frame.anchor.x, where) &&
                      in.Real(frame.anchor.y, where) && in.Real(frame.anchor.z, where) &&
                      in.Line(frame.extra, where) && in.Line(caption, where) && in.Line(frame.image, where) &&
                      in.Real(frame.x, where) && in.Real(frame.y, where) && in.Int(frame.width, where) &&
                      in.Int(frame.height, where) && in.Int(frame.imageIndex, where) &&
                      in.Real(frame.uRight, where) && in.Real(frame.vBottom, where) &&
                      in.Real(frame.uLeft, where) && in.Real(frame.vTop, where);
    frame.caption = platform::FirstCodepoints(caption, AnimFrame::kMaxCaptionLength);
    frame.valid = 1;
    return read;
}

// Reads the seventeen header lines of an animation, with height before width, then frameCount
// frames, and then appends the empty terminator frame. where names the animation counting from
// one, for example "animation 2 of 3", for use in error messages.
bool ReadAnimation(RecordReader& in, AnimationFileLayout layout, int index, int count, Animation2D& animation,
                   std::string& error) {
    const std::string where = platform::Format("animation %d of %d", index + 1, count);
    std::string visible;
    if (!(in.Real(animation.anchorX, where) && in.Real(animation.anchorY, where) &&
          in.Real(animation.anchorZ, where) && in.Line(animation.clueCondition, where) &&
          in.Line(animation.label, where) && in.Line(animation.itemCondition, where) && in.Line(visible, where) &&
          in.Int(animation.current, where) && in.Int(animation.height, where) && in.Real(animation.param0, where) &&
          in.Real(animation.offsetX, where) && in.Real(animation.offsetY, where) &&
          in.Real(animation.param3, where) && in.Real(animation.param4, where) &&
          in.Int(animation.playMode, where) && in.Int(animation.width, where) &&
          in.Int(animation.frameCount, where))) {
        return false;
    }
    animation.visible = ParseFlag(visible);
    // Only the file-reference layout copies the visibility into visibleCopy.
    if (layout == AnimationFileLayout::FileReference) animation.visibleCopy = animation.visible;
    animation.enabled = 1;
    // Checked after the whole header is read, so the error can quote the count; zero frames are
    // allowed and leave only the terminator.
    if (animation.frameCount < 0) {
        error = platform::Format("%s has a negative frame count (%d)", where.c_str(), animation.frameCount);
        return false;
    }
    // Frames are added as they are read, so a damaged count cannot ask for more memory than
    // the file has lines.
    for (int f = 0; f < animation.frameCount; ++f) {
        AnimFrame frame;
        // A frame cut short fails the whole animation, and ReadAnimationFile keeps only animations
        // that read completely.
        if (!ReadFrame(in, platform::Format("frame %d of %s", f + 1, where.c_str()), frame)) return false;
        animation.frames.push_back(std::move(frame));
    }
    // The terminator keeps valid at 0, which the loaders and PlaceFrames use to skip it.
    animation.frames.emplace_back();
    return true;
}

// The picture list of the embedded layout.
void ReadEmbeddedImages(LineCursor& cursor, AnimationFileResult& result) {
    // Errors go straight into result.error, while the animations and pictures read before stay in
    // result.
    RecordReader in(cursor, result.error);
    const std::string where = "the picture list";
    for (;;) {
        std::string separator, key, rest, end;
        int size = 0;
        // Each picture record is: a separator line (not checked), byte size, height, width, key,
        // the raw bytes, the line the bytes finish on, and a line that is either kEmbeddedListEnd
        // or leads to the next record.
        if (!in.Line(separator, where) || !in.Int(size, where)) return;
        // A size of 0 ends the list; the writer writes a separator and a 0 when there are no
        // pictures.
        if (size == 0) return;
        EmbeddedImage picture;
        const std::string which = platform::Format("picture %zu", result.contents.images.size() + 1);
        if (size < 0) {
            result.error = platform::Format("%s has a negative byte size (%d)", which.c_str(), size);
            return;
        }
        if (!in.Int(picture.height, which) || !in.Int(picture.width, which)) return;
        // Read with NextBeforeData, because the picture's bytes begin right after this line's end.
        if (!cursor.NextBeforeData(picture.key)) {
            result.error = "the file ends inside " + which;
            return;
        }
        // Checked against the bytes left, so a damaged size is reported instead of Take quietly
        // returning a shorter picture.
        if (static_cast<size_t>(size) > cursor.Remaining()) {
            result.error = platform::Format("picture \"%s\" claims %d bytes but only %zu are left", picture.key.c_str(),
                                            size, cursor.Remaining());
            return;
        }
        // offset is the absolute byte position in the file, counting the byte-order mark.
        picture.offset = cursor.Position();
        const std::span<const uint8_t> data = cursor.Take(static_cast<size_t>(size));
        picture.data.assign(data.begin(), data.end());
        result.contents.images.push_back(std::move(picture));
        // rest finishes the line on which the picture bytes end; its text is ignored.
        if (!in.Line(rest, where) || !in.Line(end, where)) return;
        // Any other end line, such as the writer's "<NEXT>", goes on to the next record.
        if (end == kEmbeddedListEnd) return;
    }
}

}  // namespace

// Requires the FF FE byte-order mark. Animations are read one at a time and kept only when
// complete; on the first failure, the result returns with the animations read so far and the
// error.
AnimationFileResult ReadAnimationFile(std::span<const uint8_t> bytes) {
    AnimationFileResult result;
    if (bytes.empty()) {
        result.error = "the file is empty";
        return result;
    }
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE) {
        result.error = "the file is not UTF-16LE text with a byte-order mark";
        return result;
    }
    LineCursor cursor(bytes, 2);
    RecordReader in(cursor, result.error);
    std::string header;
    int count = 0;
    // A file that holds only a header line fails with "the file ends inside the number of
    // animations".
    if (!in.Line(header, "its first line") || !in.Int(count, "the number of animations")) return result;
    AnimationFileContents& contents = result.contents;
    contents.layout =
        header == kFileReferenceHeader ? AnimationFileLayout::FileReference : AnimationFileLayout::EmbeddedImages;
    // The layout is already set when a negative count is rejected, so a caller can still tell
    // which layout the file declared.
    if (count < 0) {
        result.error = platform::Format("the number of animations is negative (%d)", count);
        return result;
    }
    for (int index = 0; index < count; ++index) {
        Animation2D animation;
        if (!ReadAnimation(in, contents.layout, index, count, animation, result.error)) return result;
        contents.animations.push_back(std::move(animation));
    }
    if (contents.layout == AnimationFileLayout::FileReference) {
        std::string ignored;
        // The file-reference layout ends with one more line, the list end that the writer puts
        // there; it is read but not checked, and its absence is not an error.
        cursor.Next(ignored);
    } else {
        ReadEmbeddedImages(cursor, result);
    }
    return result;
}

// ---- Writing ---------------------------------------------------------------------------------

namespace {

// Builds the encoded file in memory, starting with the FF FE mark; each value is one line of
// UTF-16LE units ending in CR LF.
class AnimationTextWriter {
public:
    void Line(std::string_view text) {
        const platform::Bytes encoded = platform::Utf8ToUtf16Le(text, false);
        bytes_.insert(bytes_.end(), encoded.begin(), encoded.end());
        bytes_.insert(bytes_.end(), {kCarriageReturn, 0, kLineFeed, 0});
    }
    // Nine significant digits read back as the same float.
    void Real(float value) { Line(platform::Format("%.9g", static_cast<double>(value))); }
    void Int(int value) { Line(platform::Format("%d", value)); }
    // Writes exactly the text that ParseFlag reads as set.
    void Flag(uint8_t value) { Line(value != 0 ? "true" : "false"); }
    // Raw bytes get no line end, so the next Line follows straight after them, possibly at an odd
    // offset.
    void Raw(std::span<const uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }

    // Moves the bytes out, so it belongs after all the writing is done.
    platform::Bytes Take() { return std::move(bytes_); }

private:
    platform::Bytes bytes_{0xFF, 0xFE};
};

// Never more than the frames vector holds, so a frameCount larger than the vector cannot index
// past it; a negative count writes 0. For example, frameCount 5 with a three-element vector writes
// 3.
int WrittenFrameCount(const Animation2D& animation) {
    return std::clamp(animation.frameCount, 0, static_cast<int>(animation.frames.size()));
}

// Writes the same sixteen lines in the same order that ReadFrame reads them; the caption goes out
// as stored.
void WriteFrame(AnimationTextWriter& out, const AnimFrame& frame) {
    out.Real(frame.duration);
    out.Real(frame.anchor.x);
    out.Real(frame.anchor.y);
    out.Real(frame.anchor.z);
    out.Line(frame.extra);
    out.Line(frame.caption);
    out.Line(frame.image);
    out.Real(frame.x);
    out.Real(frame.y);
    out.Int(frame.width);
    out.Int(frame.height);
    out.Int(frame.imageIndex);
    out.Real(frame.uRight);
    out.Real(frame.vBottom);
    out.Real(frame.uLeft);
    out.Real(frame.vTop);
}

// Mirrors ReadAnimation's order, including height before width, and writes the clamped frame count
// so that the count line always matches the frames that follow it.
void WriteAnimation(AnimationTextWriter& out, const Animation2D& animation) {
    out.Real(animation.anchorX);
    out.Real(animation.anchorY);
    out.Real(animation.anchorZ);
    out.Line(animation.clueCondition);
    out.Line(animation.label);
    out.Line(animation.itemCondition);
    out.Flag(animation.visible);
    out.Int(animation.current);
    out.Int(animation.height);
    out.Real(animation.param0);
    out.Real(animation.offsetX);
    out.Real(animation.offsetY);
    out.Real(animation.param3);
    out.Real(animation.param4);
    out.Int(animation.playMode);
    out.Int(animation.width);
    const int frames = WrittenFrameCount(animation);
    out.Int(frames);
    for (int f = 0; f < frames; ++f) WriteFrame(out, animation.frames[static_cast<size_t>(f)]);
}

// Each picture becomes the record that ReadEmbeddedImages expects, with its size taken from the
// data itself; the last record ends with kEmbeddedListEnd and each earlier one with kNextPicture.
void WriteEmbeddedImages(AnimationTextWriter& out, const std::vector<EmbeddedImage>& images) {
    for (size_t i = 0; i < images.size(); ++i) {
        const EmbeddedImage& picture = images[i];
        out.Line(kPictureSeparator);
        out.Int(static_cast<int>(picture.data.size()));
        out.Int(picture.height);
        out.Int(picture.width);
        out.Line(picture.key);
        out.Raw(picture.data);
        // This empty line ends the line on which the raw bytes finish, which the reader reads as
        // rest.
        out.Line("");
        out.Line(i + 1 == images.size() ? kEmbeddedListEnd : kNextPicture);
    }
    // With no pictures, the list is a separator followed by a size of 0, which the reader takes as
    // its end.
    if (images.empty()) {
        out.Line(kPictureSeparator);
        out.Int(0);
    }
}

}  // namespace

// The header written here decides the layout when the file is read again; the embedded offsets are
// not written.
platform::Bytes WriteAnimationFile(const AnimationFileContents& contents) {
    AnimationTextWriter out;
    const bool fileReference = contents.layout == AnimationFileLayout::FileReference;
    out.Line(fileReference ? kFileReferenceHeader : kEmbeddedHeader);
    out.Int(static_cast<int>(contents.animations.size()));
    for (const Animation2D& animation : contents.animations) WriteAnimation(out, animation);
    if (fileReference) {
        out.Line(kEmbeddedListEnd);
    } else {
        WriteEmbeddedImages(out, contents.images);
    }
    return out.Take();
}

// The texture coordinates cover the whole picture, from (0, 0) to (1, 1). The anchor, the other
// texts and imageIndex keep their defaults, so the index stays -1 until the image cache assigns
// one.
AnimFrame MakeFrame(const std::string& image, float x, float y, int width, int height, float duration) {
    AnimFrame frame;
    frame.image = image;
    frame.x = x;
    frame.y = y;
    frame.width = width;
    frame.height = height;
    frame.duration = duration;
    frame.valid = 1;
    frame.uLeft = 0;
    frame.vTop = 0;
    frame.uRight = 1;
    frame.vBottom = 1;
    return frame;
}

// Call once, after the last frame is pushed: a second call would count the first terminator as a
// frame.
void FinishFrames(Animation2D& animation) {
    animation.frameCount = static_cast<int>(animation.frames.size());
    animation.frames.emplace_back();
}
