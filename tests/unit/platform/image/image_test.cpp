/*
 * Checks the image readers and writers from start to finish. Each fixture from EveryFormat is
 * decoded whole, then cut short at every length, then damaged at every byte; each attempt must
 * either decode or fail with an error that starts with the file's name. Other tests pin exact
 * error texts, format detection by contents rather than by name, and size checks made before any
 * pixel buffer is made. They also cover BMP row order, reading from disk through a TempDir, and
 * the averaging in GenerateMipChain. Every fixture is built in memory, so only the path test
 * touches the disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ImageFixtures.h"
#include "platform/image/Image.h"
#include "platform/sys/Log.h"

namespace image::test {

namespace {

namespace fs = std::filesystem;

// A 3x2 picture given row by row, reused wherever a small exact picture is needed. The padded
// 24-bit BMP rows in EveryFormat and in the bitmap test decode to these same pixels.
const Bytes kPicture = Rgba({0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF, 0x000000FF, 0xFFFF00FF});

// One sample file: the name handed to the readers (its extension can steer which reader
// complains), the bytes, and the format ReadInfo must report for them.
struct Fixture {
    std::string name;
    Bytes file;
    FileFormat format;
};

// Gives the DDS fixtures more than one level. The chain is built before any DXT compression,
// because GenerateMipChain refuses compressed images.
Image GradientWithMips(int width, int height) {
    Image image = OneLevel(width, height, Gradient(width, height));
    GenerateMipChain(image);
    return image;
}

// A file of every kind the readers take, written by hand or by our writers.
std::vector<Fixture> EveryFormat() {
    // Two rows of three blue-green-red pixels, bottom row first. Each row is padded from 9 to 12
    // bytes, since BMP keeps rows to multiples of four bytes.
    const Bytes bottomUp24 = {0xFF, 0xFF, 0xFF, 0, 0, 0, 0x00, 0xFF, 0xFF, 0, 0, 0,   // white black yellow, padding
                              0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0, 0, 0, 0, 0};  // red green blue, padding
    // The mapped TGA is run-length coded. Packet 0x83 repeats index 0 four times, and raw packet
    // 0x01 gives indices 1 and 0, six pixels in all. DXT1 uses 12x8, a side that is not a power of
    // two, and plain.dds keeps uncompressed 6x3 levels.
    return {
        {"raw.tga", EncodeTga(Gradient(20, 7), 20, 7, false), FileFormat::Tga},
        {"rle.tga", EncodeTga(Gradient(20, 7), 20, 7, true), FileFormat::Tga},
        {"mapped.tga",
         Tga({.imageType = 9, .pixelBits = 8, .colourMapType = 1, .mapLength = 2, .mapEntryBits = 24},
             {0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, {0x83, 0x00, 0x01, 0x01, 0x00}),
         FileFormat::Tga},
        {"dxt1.dds", EncodeDds(CompressDxt(GradientWithMips(12, 8), PixelFormat::Dxt1)), FileFormat::Dds},
        {"dxt5.dds", EncodeDds(CompressDxt(GradientWithMips(8, 8), PixelFormat::Dxt5)), FileFormat::Dds},
        {"plain.dds", EncodeDds(GradientWithMips(6, 3)), FileFormat::Dds},
        {"shot.png", EncodePng(Gradient(20, 7), 20, 7), FileFormat::Png},
        {"Save_Pic1.jpg", EncodeJpeg(Gradient(20, 7), 20, 7, 90), FileFormat::Jpeg},
        {"bottom-up.bmp", Bmp(3, 2, 24, bottomUp24), FileFormat::Bmp},
    };
}

// Bitwise CRC-32, as PNG checksums its chunks, worked one bit at a time with no table. It is only
// used to re-sign the header that PngClaiming rewrites.
uint32_t Crc32(std::span<const uint8_t> bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (uint8_t b : bytes) {
        crc ^= b;
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is XORed in only for set bits.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// A valid PNG whose header, checksum and all, claims another size.
Bytes PngClaiming(uint32_t width, uint32_t height) {
    // IHDR follows the 8-byte signature, its 4-byte length and its 4-byte type. Width therefore
    // sits at bytes 16 to 19 and height at 20 to 23, both big-endian.
    Bytes png = EncodePng(kPicture, 3, 2);
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
    }
    // The checksum covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and is
    // stored right after them at 29. The file stays well formed and only the claimed size is
    // wrong.
    const uint32_t crc = Crc32(std::span<const uint8_t>(png).subspan(12, 17));
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return png;
}

// rfind starting at position 0 can only match at the very start, so this is a prefix test.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// A scratch directory for one test, named with the process id so concurrent test processes do not
// share it. It is emptied on creation in case an earlier process with the same id left files
// behind, and removed with its contents on destruction.
class TempDir {
public:
    TempDir() : path_(fs::temp_directory_path() / ("quillmoor_image_" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // the returned path is read back.
    fs::path Write(const std::string& name, const Bytes& bytes) const {
        std::ofstream(path_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                             static_cast<std::streamsize>(bytes.size()));
        return path_ / name;
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

// keepCompressed makes DXT files decode to their stored blocks. The decoded format and level sizes
// can then be compared with what ReadInfo reports from the header alone.
TEST(Image, InfoAgreesWithTheDecodedPicture) {
    for (const Fixture& f : EveryFormat()) {
        SCOPED_TRACE(f.name);
        const InfoResult info = ReadInfo(f.file, f.name);
        const DecodeResult decoded = Decode(f.file, f.name, {.keepCompressed = true});
        ASSERT_TRUE(info) << info.error;
        ASSERT_TRUE(decoded) << decoded.error;
        EXPECT_EQ(info.value->fileFormat, f.format);
        EXPECT_EQ(info.value->width, decoded.value->width);
        EXPECT_EQ(info.value->height, decoded.value->height);
        EXPECT_EQ(info.value->mipCount, decoded.value->MipCount());
        EXPECT_EQ(info.value->format, decoded.value->format);
        for (const MipLevel& level : decoded.value->levels) {
            EXPECT_EQ(level.data.size(), LevelByteSize(decoded.value->format, level.width, level.height));
        }
    }
}

// A file cut short is an error, unless only a closing part the picture does not need is
// missing (a PNG's end chunk); it never decodes to made-up pixels.
TEST(Image, EveryCutOffFileIsAnErrorNamingTheFile) {
    for (const Fixture& f : EveryFormat()) {
        const DecodeResult intact = Decode(f.file, f.name);
        ASSERT_TRUE(intact) << intact.error;
        // Every length from 0 up to one short of the whole file is tried, so each header field and
        // each data byte is at some point the first one missing.
        for (size_t cut = 0; cut < f.file.size(); ++cut) {
            const std::span<const uint8_t> prefix(f.file.data(), cut);
            const DecodeResult result = Decode(prefix, f.name);
            ReadInfo(prefix, f.name);  // may succeed once the header is complete; must not crash
            // A PNG ends with a 12-byte IEND chunk (length, type and checksum, with no data). Only
            // cuts inside it may still decode, and then they must give the intact pixels.
            if (result) {
                EXPECT_EQ(f.format, FileFormat::Png) << f.name << " cut at " << cut;
                EXPECT_GE(cut, f.file.size() - 12) << "a PNG cut before its 12-byte end chunk";
                EXPECT_EQ(result.value->levels[0].data, intact.value->levels[0].data) << f.name << " cut at " << cut;
            } else {
                EXPECT_TRUE(StartsWith(result.error, f.name + ": ")) << result.error;
            }
        }
    }
}

TEST(Image, DamagedBytesNeverCrashAndDamagedPngsAreCaught) {
    for (const Fixture& f : EveryFormat()) {
        const DecodeResult intact = Decode(f.file, f.name);
        ASSERT_TRUE(intact) << intact.error;
        for (size_t at = 0; at < f.file.size(); ++at) {
            // Each byte is flipped three ways: all its bits, the lowest bit, and the highest bit.
            for (uint8_t flip : {0xFF, 0x01, 0x80}) {
                Bytes damaged = f.file;
                damaged[at] ^= flip;
                const DecodeResult result = Decode(damaged, f.name);
                ReadInfo(damaged, f.name);
                // Formats without checksums may turn damaged bytes into other pixels, so a success
                // is held to the intact pixels only for PNG. For the other formats the test asks
                // only for no crash and a properly named error.
                if (!result) {
                    EXPECT_TRUE(StartsWith(result.error, f.name + ": ")) << result.error;
                } else if (f.format == FileFormat::Png) {
                    // Only damage to a chunk the picture does not need may go unnoticed.
                    EXPECT_EQ(result.value->levels[0].data, intact.value->levels[0].data) << "byte " << at;
                }
            }
        }
    }
}

TEST(Image, ContentsDecideTheFormat) {
    const Bytes png = EncodePng(kPicture, 3, 2);
    // The PNG signature wins over the .tga name, so the pixels come back exact.
    const DecodeResult misnamed = Decode(png, "Gate_bg.tga");
    ASSERT_TRUE(misnamed) << misnamed.error;
    EXPECT_EQ(misnamed.value->levels[0].data, kPicture);
    EXPECT_EQ(ReadInfo(png, "Gate_bg.tga").value->fileFormat, FileFormat::Png);

    const std::string text = "this is not a picture at all";
    const Bytes notes(text.begin(), text.end());
    // The 28 in the message is the length of the text.
    EXPECT_EQ(Decode(notes, "notes.txt").error,
              "notes.txt: not a picture in a known format (TGA, DDS, PNG, JPEG or BMP; 28 bytes)");
    // Zero bytes get their own message rather than a format error. Below, the TGA reader reads the
    // text's second byte, 'h' (104), as the colour map type.
    EXPECT_EQ(Decode({}, "blank.png").error, "blank.png: empty file");
    // A name ending in ".tga" gets the TGA reader's own complaint.
    EXPECT_EQ(Decode(notes, "logo.TGA").error, "logo.TGA: bad colour map type 104");
}

TEST(Image, SizesTheFileCannotHoldAreRefusedBeforeAllocating) {
    // 16000x16000 at four bytes a pixel would need about 1.02 GB, far beyond this small file. The
    // error therefore reports the file as truncated instead of allocating.
    const Bytes png = PngClaiming(16000, 16000);
    EXPECT_EQ(Decode(png, "big.png").error,
              platform::Format("big.png: truncated: %zu bytes cannot hold a 16000x16000 picture", png.size()));
    // 20000x2 is only 40000 pixels, yet it is refused as too large while 16000x16000 is not, so
    // the limit applies to a side and not only to the pixel count. The BMP gives no pixel data at
    // all, so this check comes before any data is read.
    EXPECT_EQ(Decode(PngClaiming(20000, 2), "wide.png").error, "wide.png: picture too large (20000x2)");
    EXPECT_EQ(Decode(Bmp(20000, 2, 24, {}), "wide.bmp").error, "wide.bmp: picture too large (20000x2)");
    // The counts are for the whole file. Two padded rows of 12 bytes need 24 pixel bytes but only
    // 20 are given, and 74 and 78 share the same 54 bytes of headers.
    EXPECT_EQ(Decode(Bmp(3, 2, 24, Bytes(20, 0)), "short.bmp").error, "short.bmp: truncated pixel data: 74 of 78 bytes");
}

TEST(Image, PngAndJpegWritersRoundTrip) {
    const Bytes gradient = Gradient(216, 162);
    // PNG is lossless, so the pixels must match byte for byte, alpha included.
    const DecodeResult png = Decode(EncodePng(gradient, 216, 162), "shot.png");
    ASSERT_TRUE(png) << png.error;
    EXPECT_EQ(png.value->levels[0].data, gradient);

    const Bytes jpeg = EncodeJpeg(gradient, 216, 162, 90);
    const DecodeResult slot = Decode(jpeg, "Save_Pic1.jpg");
    ASSERT_TRUE(slot) << slot.error;
    EXPECT_EQ(slot.value->width, 216);
    EXPECT_EQ(slot.value->height, 162);
    // JPEG keeps no alpha, so the comparison is against the gradient made opaque. The tolerance of
    // 6 levels allows for lossy coding at quality 90.
    Bytes opaque = gradient;
    for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    EXPECT_LE(MaxDifference(slot.value->levels[0].data, opaque), 6);
    // 216 x 162 x 4 = 139968 raw bytes, so the JPEG must come in under 17496 bytes.
    EXPECT_LT(jpeg.size(), gradient.size() / 8);
}

TEST(Image, BitmapsBottomUpAndTopDown) {
    const Bytes padded24 = {0xFF, 0xFF, 0xFF, 0, 0, 0, 0x00, 0xFF, 0xFF, 0, 0, 0,
                            0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0, 0, 0, 0, 0};
    // 32-bit rows are stored blue, green, red, alpha with no padding, 12 bytes a row. The negative
    // height in the case below marks top-down order, so these rows are already in picture order.
    const Bytes bgra32 = {0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x80, 0xFF, 0x00, 0x00, 0xFF,
                          0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF};
    const struct {
        const char* name;
        Bytes file;
        Bytes expected;
    } cases[] = {
        {"24-bit bottom-up", Bmp(3, 2, 24, padded24), kPicture},
        {"32-bit top-down with alpha", Bmp(3, -2, 32, bgra32),
         Rgba({0xFF0000FF, 0x00FF0080, 0x0000FFFF, 0xFFFFFFFF, 0x00000000, 0xFFFF00FF})},
    };
    for (const auto& c : cases) {
        const DecodeResult result = Decode(c.file, "picture.bmp");
        ASSERT_TRUE(result) << c.name << ": " << result.error;
        EXPECT_EQ(result.value->levels[0].data, c.expected) << c.name;
    }
}

TEST(Image, FilesAreReadByPath) {
    TempDir dir;
    const fs::path png = dir.Write("shot.png", EncodePng(kPicture, 3, 2));
    const DecodeResult decoded = DecodeFile(png);
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(decoded.value->levels[0].data, kPicture);

    // The error names the path as given, followed by "no such file".
    EXPECT_EQ(DecodeFile(dir.path() / "missing.tga").error, (dir.path() / "missing.tga").string() + ": no such file");
    EXPECT_EQ(ReadInfoFile(dir.path() / "missing.tga").error, (dir.path() / "missing.tga").string() + ": no such file");
    // A directory exists yet cannot be decoded; only failure is required, not a particular
    // message.
    EXPECT_FALSE(DecodeFile(dir.path()));

    // The frame header of this JPEG lies behind 128 KiB of application data.
    const Bytes jpeg = EncodeJpeg(Gradient(40, 30), 40, 30, 80);
    // The SOI marker (first 2 bytes) is kept, then two APP15 segments (0xFFEF) are added. Their
    // length 0xFFFF counts its own two bytes, so 0xFFFD filler bytes follow, and 2 x 65537 =
    // 131074 bytes come before the original segments. ReadInfoFile must still find the size behind
    // them.
    Bytes padded(jpeg.begin(), jpeg.begin() + 2);
    for (int segment = 0; segment < 2; ++segment) {
        padded.insert(padded.end(), {0xFF, 0xEF, 0xFF, 0xFF});
        padded.resize(padded.size() + 0xFFFD, 0x20);
    }
    padded.insert(padded.end(), jpeg.begin() + 2, jpeg.end());
    const InfoResult info = ReadInfoFile(dir.Write("big.jpg", padded));
    ASSERT_TRUE(info) << info.error;
    EXPECT_EQ(info.value->width, 40);
    EXPECT_EQ(info.value->height, 30);
}

TEST(Image, MipChainAveragesSquaresDownToOnePixel) {
    Bytes grey;
    // Eight grey pixels with all four channels equal: row 0 holds 0, 4, 8, 12 and row 1 holds 16,
    // 20, 24, 28.
    for (uint8_t v : {0, 4, 8, 12, 16, 20, 24, 28}) grey.insert(grey.end(), {v, v, v, v});
    Image image = OneLevel(4, 2, grey);
    ASSERT_TRUE(GenerateMipChain(image));
    ASSERT_EQ(image.MipCount(), 3);
    // Each 2x2 square is averaged: (0+4+16+20)/4 = 10 = 0x0A and (8+12+24+28)/4 = 18 = 0x12. The
    // last level averages those two to 14 = 0x0E.
    EXPECT_EQ(image.levels[1].data, Rgba({0x0A0A0A0A, 0x12121212}));
    EXPECT_EQ(image.levels[2].data, Rgba({0x0E0E0E0E}));

    // Odd sides round down; a chain is extended from its last level.
    Image odd = OneLevel(5, 3, Gradient(5, 3));
    // A hand-made 2x1 second level. The chain must continue from it rather than recompute from
    // 5x3, so the 1x1 level is the mean of its two pixels channel by channel, for example (0x10 +
    // 0x30) / 2 = 0x20.
    odd.levels.push_back({2, 1, Rgba({0x10203040, 0x30405060})});
    ASSERT_TRUE(GenerateMipChain(odd));
    ASSERT_EQ(odd.MipCount(), 3);
    EXPECT_EQ(odd.levels[2].data, Rgba({0x20304050}));
    // 5x3 becomes 2x1, then 1x1, which is three levels. 1024 halves ten times to reach 1, which
    // gives eleven levels.
    EXPECT_EQ(FullMipCount(5, 3), 3);
    EXPECT_EQ(FullMipCount(1024, 768), 11);

    Image compressed = CompressDxt(OneLevel(4, 4, Gradient(4, 4)), PixelFormat::Dxt5);
    // Compressed blocks cannot be averaged, so the call fails and leaves the single level in
    // place.
    EXPECT_FALSE(GenerateMipChain(compressed));
    EXPECT_EQ(compressed.MipCount(), 1);
}

}  // namespace image::test
