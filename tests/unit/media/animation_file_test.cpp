// The 2D animation file reader and writer: both layouts, every field, line ends, numbers,
// damaged files, and writing then reading back.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "media/AnimationFile.h"
#include "platform/sys/Log.h"
#include "platform/sys/Text.h"

namespace {

using platform::Bytes;

// UTF-16LE with the byte-order mark: every line followed by `lineEnd`.
Bytes Utf16Lines(const std::vector<std::string>& lines, const std::string& lineEnd = "\r\n") {
    std::string text;
    for (const std::string& line : lines) text += line + lineEnd;
    // The true flag puts the byte-order mark in front. AppendLines passes false because its text
    // continues bytes that already start with one.
    return platform::Utf8ToUtf16Le(text, true);
}

// Splices raw bytes, such as a picture's contents, between UTF-16 text lines without any
// conversion.
void Append(Bytes& bytes, const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

void AppendLines(Bytes& bytes, const std::vector<std::string>& lines, const std::string& lineEnd = "\r\n") {
    std::string text;
    for (const std::string& line : lines) text += line + lineEnd;
    // No byte-order mark here, so the text can follow a picture in the middle of a file.
    Append(bytes, platform::Utf8ToUtf16Le(text, false));
}

// One animation of two frames with every value different from its default.
std::vector<std::string> AnimationLines(const std::string& visible = "true") {
    // Line order of one animation: anchor x, y, z, clue condition, label, item condition, visible,
    // current, height, param0, offsetX, offsetY, param3, param4, play mode ("1" reads as kLoop),
    // width and frame count. That is 17 lines, so index 6 is visible, 7 is current and 16 is the
    // frame count. Each frame then takes 16 lines, starting at index 17.
    return {"1.5", "-2", "3.25", "H_KeyFound", "Door", "I_Lamp", visible, "1", "300", "250", "10", "-20", "0.5",
            "0.75", "1", "400", "2",
            // frame 1
            "120", "4", "5", "6", "extra1", "Open", "door1.tga", "100", "-50", "64", "32", "7", "1", "0.5", "0",
            "0.25",
            // frame 2
            "80.5", "-1", "-2", "-3", "", "Shut", "door2.tga", "164", "-50.5", "65", "33", "-1", "0.5", "1", "0.125",
            "0"};
}

Bytes FileReferenceSample(const std::string& lineEnd = "\r\n") {
    // The file reference layout starts with its header line and the number of animations, here 1.
    std::vector<std::string> lines = {kFileReferenceHeader, "1"};
    for (const std::string& line : AnimationLines()) lines.push_back(line);
    lines.push_back("<END>");
    return Utf16Lines(lines, lineEnd);
}

// The embedded layout of the same animation with `picture` stored as "door1.tga".
Bytes EmbeddedSample(const Bytes& picture, const std::string& lineEnd = "\r\n") {
    std::vector<std::string> lines = {"AnimationData:", "1"};
    for (const std::string& line : AnimationLines()) lines.push_back(line);
    // One picture entry: a "----" line, the byte size, then "2" and "3" (read back as height and
    // width), then the key line. The raw bytes follow directly after the key's line end.
    for (const std::string& line : {std::string("----"), std::to_string(picture.size()), std::string("2"),
                                    std::string("3"), std::string("door1.tga")}) {
        lines.push_back(line);
    }
    Bytes bytes = Utf16Lines(lines, lineEnd);
    Append(bytes, picture);
    // The empty line supplies the line end after the raw picture bytes, so the end marker starts
    // on a line of its own.
    AppendLines(bytes, {"", kEmbeddedListEnd}, lineEnd);
    return bytes;
}

void ExpectSampleAnimation(const AnimationFileResult& result, AnimationFileLayout layout) {
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.contents.layout, layout);
    ASSERT_EQ(result.contents.animations.size(), 1u);
    const Animation2D& a = result.contents.animations[0];
    EXPECT_EQ(a.anchorX, 1.5f);
    EXPECT_EQ(a.anchorY, -2.0f);
    EXPECT_EQ(a.anchorZ, 3.25f);
    EXPECT_EQ(a.clueCondition, "H_KeyFound");
    EXPECT_EQ(a.label, "Door");
    EXPECT_EQ(a.itemCondition, "I_Lamp");
    EXPECT_EQ(a.visible, 1);
    // The copy of the visible flag is expected to be set only when reading the file reference
    // layout, and stays 0 for the embedded one.
    EXPECT_EQ(a.visibleCopy, layout == AnimationFileLayout::FileReference ? 1 : 0);
    EXPECT_EQ(a.current, 1);
    EXPECT_EQ(a.height, 300);
    EXPECT_EQ(a.param0, 250.0f);
    EXPECT_EQ(a.offsetX, 10.0f);
    EXPECT_EQ(a.offsetY, -20.0f);
    EXPECT_EQ(a.param3, 0.5f);
    EXPECT_EQ(a.param4, 0.75f);
    EXPECT_EQ(a.playMode, Animation2D::kLoop);
    EXPECT_EQ(a.width, 400);
    EXPECT_EQ(a.frameCount, 2);
    // Fields the file does not hold keep their defaults; every animation read is enabled.
    EXPECT_EQ(a.enabled, 1);
    EXPECT_EQ(a.playing, 0);
    EXPECT_EQ(a.flag37, 1);
    EXPECT_EQ(a.flag38, 0);
    EXPECT_EQ(a.flag40, 0);
    EXPECT_EQ(a.lastSwitch, 0u);
    // Frames hold one more entry than the frame count: the last one has valid 0 and marks the end.
    ASSERT_EQ(a.frames.size(), 3u) << "two frames and the terminator";
    const AnimFrame& f = a.frames[0];
    EXPECT_EQ(f.duration, 120.0f);
    EXPECT_EQ(f.anchor, (math::Vec3{4, 5, 6}));
    EXPECT_EQ(f.extra, "extra1");
    EXPECT_EQ(f.caption, "Open");
    EXPECT_EQ(f.image, "door1.tga");
    EXPECT_EQ(f.x, 100.0f);
    EXPECT_EQ(f.y, -50.0f);
    EXPECT_EQ(f.width, 64);
    EXPECT_EQ(f.height, 32);
    EXPECT_EQ(f.imageIndex, 7);
    EXPECT_EQ(f.uRight, 1.0f);
    EXPECT_EQ(f.vBottom, 0.5f);
    EXPECT_EQ(f.uLeft, 0.0f);
    EXPECT_EQ(f.vTop, 0.25f);
    EXPECT_EQ(f.valid, 1);
    const AnimFrame& g = a.frames[1];
    EXPECT_EQ(g.duration, 80.5f);
    EXPECT_EQ(g.anchor, (math::Vec3{-1, -2, -3}));
    EXPECT_EQ(g.extra, "");
    EXPECT_EQ(g.image, "door2.tga");
    EXPECT_EQ(g.y, -50.5f);
    EXPECT_EQ(g.imageIndex, -1);
    EXPECT_EQ(a.frames[2].valid, 0) << "the terminator";
}

TEST(AnimationFileReader, ReadsEveryFieldOfBothLayoutsWhateverTheLineEnds) {
    const Bytes picture = {1, 2, 3, 4, 5};
    // LF CR is included as well, so the reader must accept either order of the two characters.
    for (const std::string lineEnd : {"\r\n", "\n", "\n\r"}) {
        SCOPED_TRACE(lineEnd == "\n" ? "LF" : lineEnd == "\r\n" ? "CR LF" : "LF CR");
        ExpectSampleAnimation(ReadAnimationFile(FileReferenceSample(lineEnd)), AnimationFileLayout::FileReference);
        const AnimationFileResult embedded = ReadAnimationFile(EmbeddedSample(picture, lineEnd));
        ExpectSampleAnimation(embedded, AnimationFileLayout::EmbeddedImages);
        ASSERT_EQ(embedded.contents.images.size(), 1u);
        const EmbeddedImage& stored = embedded.contents.images[0];
        EXPECT_EQ(stored.key, "door1.tga");
        EXPECT_EQ(stored.height, 2);
        EXPECT_EQ(stored.width, 3);
        EXPECT_EQ(stored.data, picture);
        // The file is rebuilt because the sample was a temporary. `offset` must be the byte
        // position of the picture within the whole file, counting the byte-order mark and the
        // UTF-16 header lines.
        const Bytes file = EmbeddedSample(picture, lineEnd);
        EXPECT_EQ(Bytes(file.begin() + stored.offset, file.begin() + stored.offset + picture.size()), picture);
    }
}

TEST(AnimationFileReader, ReadsNumbersFlagsAndTextsAsTheToolMeantThem) {
    struct Case {
        const char* visibleLine;
        const char* currentLine;
        uint8_t visible;
        int current;
    };
    // Only the exact text "true" sets visible: "True", "yes", "" and "true " with a trailing space
    // all give 0. Current takes the leading number and truncates toward zero: " 2.9" gives 2,
    // "-2.7" gives -2, "7 frames" gives 7, "+4" gives 4 and "abc" gives 0. An out-of-range "1e999"
    // gives 0, while 9e15 and -9e15 clamp to the int limits.
    const Case cases[] = {
        {"true", "3", 1, 3},       {"True", " 2.9", 0, 2},  {"", "-2.7", 0, -2},     {"yes", "7 frames", 0, 7},
        {"true ", "abc", 0, 0},    {"false", "+4", 0, 4},   {"true", "1e999", 1, 0}, {"true", "9e15", 1, 2147483647},
        {"true", "-9e15", 1, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.visibleLine) + " / " + c.currentLine);
        std::vector<std::string> lines = AnimationLines(c.visibleLine);
        // Index 7 of the animation block is `current`, as laid out in AnimationLines.
        lines[7] = c.currentLine;
        // Header and count go in front only after the edit, so the index above still counts from
        // the animation's first line.
        lines.insert(lines.begin(), {kFileReferenceHeader, "1"});
        const AnimationFileResult result = ReadAnimationFile(Utf16Lines(lines));
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.contents.animations[0].visible, c.visible);
        EXPECT_EQ(result.contents.animations[0].current, c.current);
    }
}

TEST(AnimationFileReader, CutsCaptionsToTheToolsBufferAndKeepsOtherTextsWhole) {
    std::vector<std::string> lines = AnimationLines();
    const std::string longText(300, 'c');
    // Frame 1 starts at index 17, and its fifth and sixth lines (offsets 4 and 5) are extra and
    // caption.
    lines[17 + 5] = longText;  // caption of frame 1
    lines[17 + 4] = longText;  // extra of frame 1
    lines.insert(lines.begin(), {kFileReferenceHeader, "1"});
    const AnimationFileResult result = ReadAnimationFile(Utf16Lines(lines));
    ASSERT_TRUE(result.ok()) << result.error;
    // Of 300 characters the caption keeps 259, while extra keeps all 300.
    EXPECT_EQ(result.contents.animations[0].frames[0].caption, std::string(259, 'c'));
    EXPECT_EQ(result.contents.animations[0].frames[0].extra, longText);
}

TEST(AnimationFileReader, DamagedFilesSayWhatIsWrongAndKeepTheAnimationsReadBeforeIt) {
    auto twoAnimations = [](size_t keepLines, int frameCount = 2) {
        std::vector<std::string> lines = {kFileReferenceHeader, "2"};
        for (int i = 0; i < 2; ++i) {
            std::vector<std::string> animation = AnimationLines();
            // Index 16 is the frame count. It is set in both animations, so a negative value fails
            // on the first one.
            animation[16] = std::to_string(frameCount);
            lines.insert(lines.end(), animation.begin(), animation.end());
        }
        // The min lets a large keepLines, such as 1000, keep the whole file.
        lines.resize(std::min(keepLines, lines.size()));
        return Utf16Lines(lines);
    };
    // The size line claims 1000 bytes, but only the three appended bytes follow the key line.
    Bytes badPictureSize = Utf16Lines({"AnimationData:", "0", "----", "1000", "2", "2", "big.tga"});
    Append(badPictureSize, {1, 2, 3});
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
        size_t animationsKept;
    };
    // Header and count take 2 lines and one animation takes 17 + 2 × 16 = 49, so this is 51.
    // Adding 17 + 16 + 3 keeps the second animation's block, its frame 1 and three lines of frame
    // 2. That gives the frame 2 error with the first animation kept.
    const size_t oneAnimation = 2 + AnimationLines().size();
    const Case cases[] = {
        {"empty", {}, "the file is empty", 0},
        {"no byte-order mark", platform::Utf8ToUtf16Le("NewAnimationData:\r\n0\r\n", false), "byte-order mark", 0},
        {"8-bit text", Bytes{'N', 'e', 'w', '\r', '\n'}, "byte-order mark", 0},
        {"only the header", Utf16Lines({kFileReferenceHeader}), "the file ends inside the number of animations", 0},
        {"inside the second animation's frame 2", twoAnimations(oneAnimation + 17 + 16 + 3),
         "the file ends inside frame 2 of animation 2 of 2", 1},
        {"inside the first animation's block", twoAnimations(2 + 5), "the file ends inside animation 1 of 2", 0},
        {"negative animation count", Utf16Lines({kFileReferenceHeader, "-3"}), "negative (-3)", 0},
        {"negative frame count", twoAnimations(1000, -1), "animation 1 of 2 has a negative frame count (-1)", 0},
        {"picture longer than the file", badPictureSize, "picture \"big.tga\" claims 1000 bytes but only 3 are left", 0},
        {"picture list without its end", Utf16Lines({"AnimationData:", "0", "----"}),
         "the file ends inside the picture list", 0},
        {"negative picture size", Utf16Lines({"AnimationData:", "0", "----", "-5"}), "negative byte size (-5)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AnimationFileResult result = ReadAnimationFile(c.bytes);
        // Errors are matched as substrings, so each case names only the telling part of the
        // message.
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        EXPECT_EQ(result.contents.animations.size(), c.animationsKept);
    }
}

TEST(AnimationFileReader, AHugeFrameCountInAShortFileFailsWithoutAskingForTheMemory) {
    std::vector<std::string> lines = AnimationLines();
    lines[16] = "2000000000";
    lines.insert(lines.begin(), {kFileReferenceHeader, "1"});
    const AnimationFileResult result = ReadAnimationFile(Utf16Lines(lines));
    // The frame count claims 2000000000, but only two frames' lines follow. Reading stops at frame
    // 3 with the ordinary end-of-file error rather than failing on the count itself.
    EXPECT_EQ(result.error, "the file ends inside frame 3 of animation 1 of 1");
}

TEST(AnimationFileReader, EmbeddedListsEndAtASizeOfZeroOrAtTheEndMarker) {
    const Bytes first = {9, 8, 7}, second = {6};
    // The first line is neither sample header, and the picture list after the "----" line is still
    // read.
    Bytes bytes = Utf16Lines({"Anything", "0", "----", "3", "1", "1", "a.tga"});
    Append(bytes, first);
    // "<MORE>" after a picture continues the list with another "----" entry, and "<FILEEND>"
    // closes it. The line after "<FILEEND>" is not read as part of the list.
    AppendLines(bytes, {"", "<MORE>", "----", "1", "1", "1", "b.dds"});
    Append(bytes, second);
    AppendLines(bytes, {"", "<FILEEND>", "ignored after the end"});
    const AnimationFileResult listed = ReadAnimationFile(bytes);
    ASSERT_TRUE(listed.ok()) << listed.error;
    ASSERT_EQ(listed.contents.images.size(), 2u);
    EXPECT_EQ(listed.contents.images[0].data, first);
    EXPECT_EQ(listed.contents.images[1].key, "b.dds");
    EXPECT_EQ(listed.contents.images[1].data, second);

    // A size of 0 in place of a picture's byte count ends the list with no pictures and no end
    // marker.
    const AnimationFileResult sizeZero = ReadAnimationFile(Utf16Lines({"Anything", "0", "----", "0"}));
    EXPECT_TRUE(sizeZero.ok()) << sizeZero.error;
    EXPECT_TRUE(sizeZero.contents.images.empty());
}

// ---- Writing ----

Animation2D EveryFieldSet(int seed) {
    Animation2D a;
    // The seed changes anchorX and, through its parity, visible, so the two animations built from
    // seeds 0 and 1 differ.
    a.anchorX = 1.25f + seed;
    a.anchorY = -7.5f;
    a.anchorZ = 1e-3f;
    a.clueCondition = "H_A&(N_B|H_C)";
    // The label is not ASCII, so it is stored as UTF-16 and must read back unchanged.
    a.label = "Türklinke";  // not ASCII: stored as UTF-16 and read back
    a.itemCondition = "I_Key";
    a.visible = static_cast<uint8_t>(seed % 2);
    a.current = 1;
    a.height = 77;
    a.param0 = 0.1f;
    // Values such as 3.3333333, 1e20 and 1e-3 check that numbers are written with enough digits to
    // read back equal.
    a.offsetX = 3.3333333f;
    a.offsetY = -4;
    a.param3 = 1e20f;
    // The tuple comparison treats -0 and 0 as equal, so the sign of zero is checked only by the
    // byte comparison of the rewrite below.
    a.param4 = -0.0f;
    a.playMode = Animation2D::kPlayOnceThenHide;
    a.width = 99;
    for (int f = 0; f < 3; ++f) {
        AnimFrame frame = MakeFrame(platform::Format("pic%d.tga", f), 10.1f * f, -3.7f * f, 16 + f, 8 + f, 33.3f);
        frame.anchor = {0.1f * f, 2, -3};
        frame.extra = "x";
        frame.caption = "caption " + std::to_string(f);
        frame.imageIndex = f - 1;
        frame.uLeft = 0.1f;
        frame.uRight = 0.9f;
        frame.vTop = 0.2f;
        frame.vBottom = 0.8f;
        a.frames.push_back(std::move(frame));
    }
    // FinishFrames sets frameCount from the frames and appends the invalid terminator frame, as
    // the records test below shows for one frame.
    FinishFrames(a);
    return a;
}

// The values a file holds, to compare what was written with what was read.
auto FileFields(const Animation2D& a) {
    // std::tie builds tuples of references, so one EXPECT_EQ compares every value the file holds.
    // Fields the file lacks, such as enabled, playing, the flags and visibleCopy, are left out
    // because reading sets them itself.
    return std::tie(a.anchorX, a.anchorY, a.anchorZ, a.clueCondition, a.label, a.itemCondition, a.visible, a.current,
                    a.height, a.param0, a.offsetX, a.offsetY, a.param3, a.param4, a.playMode, a.width, a.frameCount);
}
auto FileFields(const AnimFrame& f) {
    // valid is included, so the terminator frame must also come back with valid 0.
    return std::tie(f.valid, f.duration, f.anchor.x, f.anchor.y, f.anchor.z, f.extra, f.caption, f.image, f.x, f.y,
                    f.width, f.height, f.imageIndex, f.uRight, f.vBottom, f.uLeft, f.vTop);
}
auto FileFields(const EmbeddedImage& picture) { return std::tie(picture.key, picture.width, picture.height, picture.data); }

void ExpectSameFile(const AnimationFileContents& read, const AnimationFileContents& written) {
    EXPECT_EQ(read.layout, written.layout);
    ASSERT_EQ(read.animations.size(), written.animations.size());
    for (size_t i = 0; i < read.animations.size(); ++i) {
        const Animation2D& r = read.animations[i];
        const Animation2D& w = written.animations[i];
        EXPECT_EQ(FileFields(r), FileFields(w)) << "animation " << i;
        // Frame counts are asserted before the loop, so indexing w.frames with r's indices stays
        // in range.
        ASSERT_EQ(r.frames.size(), w.frames.size());
        for (size_t f = 0; f < r.frames.size(); ++f) {
            EXPECT_EQ(FileFields(r.frames[f]), FileFields(w.frames[f])) << "animation " << i << " frame " << f;
        }
    }
    ASSERT_EQ(read.images.size(), written.images.size());
    for (size_t i = 0; i < read.images.size(); ++i) EXPECT_EQ(FileFields(read.images[i]), FileFields(written.images[i]));
}

TEST(AnimationFileWriter, WhatIsWrittenReadsBackTheSameInBothLayouts) {
    for (const AnimationFileLayout layout : {AnimationFileLayout::FileReference, AnimationFileLayout::EmbeddedImages}) {
        SCOPED_TRACE(layout == AnimationFileLayout::FileReference ? "file reference" : "embedded");
        AnimationFileContents contents;
        contents.layout = layout;
        contents.animations.push_back(EveryFieldSet(0));
        contents.animations.push_back(EveryFieldSet(1));
        // An animation with no frames: after FinishFrames it holds only the terminator.
        contents.animations.push_back(Animation2D{});  // no frames at all
        FinishFrames(contents.animations.back());
        if (layout == AnimationFileLayout::EmbeddedImages) {
            // Odd sizes move the text after a picture onto odd bytes; a picture may start with
            // what looks like a CR or an LF, and may hold the end marker's text.
            contents.images.push_back({"pic0.tga", 4, 2, {0x0D, 0x00, 0x0A, 0x00, 0x41}, 0});
            contents.images.push_back({"pic1.tga", 1, 1, {0x0A, 0x00}, 0});
            // A picture whose bytes spell the end marker between line ends. The reader must skip
            // it by its byte count, not by looking for the marker.
            const Bytes marker = platform::Utf8ToUtf16Le("\r\n<FILEEND>\r\n", false);
            contents.images.push_back({"pic2.tga", 3, 3, marker, 0});
        }
        const Bytes bytes = WriteAnimationFile(contents);
        ASSERT_GE(bytes.size(), 2u);
        // 0xFF 0xFE is the UTF-16LE byte-order mark, which the reader requires.
        EXPECT_EQ(bytes[0], 0xFF);
        EXPECT_EQ(bytes[1], 0xFE);
        const AnimationFileResult read = ReadAnimationFile(bytes);
        ASSERT_TRUE(read.ok()) << read.error;
        ExpectSameFile(read.contents, contents);
        // Rewriting what was read must reproduce the exact bytes, which also covers spellings the
        // field comparison cannot see.
        EXPECT_EQ(WriteAnimationFile(read.contents), bytes) << "writing what was read gives the same bytes";
    }
}

TEST(AnimationFileWriter, AnEmbeddedFileWithoutPicturesEndsItsListWithSizeZero) {
    AnimationFileContents contents;
    contents.layout = AnimationFileLayout::EmbeddedImages;
    const Bytes bytes = WriteAnimationFile(contents);
    // The writer closes an empty picture list with a "<IMAGE>" line and a size of 0, which the
    // reader accepts as in the size-zero case.
    EXPECT_EQ(platform::Utf16LeToUtf8(bytes), "AnimationData:\r\n0\r\n<IMAGE>\r\n0\r\n");
    EXPECT_TRUE(ReadAnimationFile(bytes).ok());
}

TEST(AnimationFileRecords, DefaultsAreTheToolsAndMadeFramesAreValid) {
    const Animation2D a;
    EXPECT_EQ(a.current, 0);
    EXPECT_EQ(a.frameCount, 0);
    EXPECT_EQ(a.param0, 200.0f);
    EXPECT_EQ(a.width, 400);
    EXPECT_EQ(a.height, 300);
    EXPECT_EQ(a.enabled, 1);
    EXPECT_EQ(a.flag37, 1);
    EXPECT_EQ(a.visible, 1);
    EXPECT_EQ(a.playing, 0);
    EXPECT_EQ(a.playMode, Animation2D::kPlayOnce);
    Animation2D made;
    made.frames.push_back(MakeFrame("a.tga", 1, -2, 3, 4, 5));
    FinishFrames(made);
    EXPECT_EQ(made.frameCount, 1);
    ASSERT_EQ(made.frames.size(), 2u);
    EXPECT_EQ(made.frames[0].valid, 1);
    // MakeFrame leaves uRight and vBottom at 1, so a made frame covers its whole picture by
    // default.
    EXPECT_EQ(made.frames[0].uRight, 1.0f);
    EXPECT_EQ(made.frames[0].vBottom, 1.0f);
    // FinishFrames counts one frame and appends a terminator with valid 0.
    EXPECT_EQ(made.frames[1].valid, 0);
}

}  // namespace
