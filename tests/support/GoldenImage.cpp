/*
 * Compares a drawn picture's first level with a PNG golden kept under the fixtures folder, or
 * rewrites that golden when QM_UPDATE_GOLDEN is exactly "1". The comparison reads four bytes per
 * pixel and counts the pixels where any channel differs by more than the channel tolerance. It
 * passes when that count is within the allowed number of pixels. A missing or unreadable golden, a
 * size mismatch and too many differing pixels each also save the drawn picture as
 * <name>.actual.png.
 */
#include "GoldenImage.h"

#include <cstdlib>
#include <filesystem>

#include "platform/sys/Files.h"

namespace qmtest {
namespace {

namespace fs = std::filesystem;

bool Save(const fs::path& path, const image::Image& picture) {
    const platform::Bytes png = image::EncodePng(picture.levels[0].data, picture.width, picture.height);
    // An empty encoding fails without writing anything.
    return !png.empty() && platform::WriteFileAtomically(path, png);
}

int CountDiffering(const platform::Bytes& a, const platform::Bytes& b, int channelTolerance) {
    int differing = 0;
    // Stops at the shorter buffer, and a trailing group of fewer than four bytes is ignored: for
    // 10 bytes only the pixels at 0 and 4 are read, since 8 + 3 is not below 10.
    for (size_t pixel = 0; pixel + 3 < a.size() && pixel + 3 < b.size(); pixel += 4) {
        for (size_t c = 0; c < 4; ++c) {
            if (std::abs(int(a[pixel + c]) - int(b[pixel + c])) > channelTolerance) {
                ++differing;
                // A pixel counts once however many of its channels differ: with tolerance 3, a
                // difference of 4 counts and a difference of 3 does not.
                break;
            }
        }
    }
    return differing;
}

bool UpdatingGoldens() {
    const char* update = std::getenv("QM_UPDATE_GOLDEN");
    // Only the exact text "1" turns updating on; "true" or "0" leave it off.
    return update != nullptr && std::string(update) == "1";
}

}  // namespace

::testing::AssertionResult MatchesGolden(const image::Image& drawn, const std::string& fixtureFolder,
                                         const std::string& name, GoldenTolerance tolerance) {
    const fs::path golden = fs::path(QM_FIXTURES_DIR) / fixtureFolder / (name + ".png");
    // Checked first because both saving and comparing read levels[0].
    if (drawn.levels.empty()) return ::testing::AssertionFailure() << name << ": nothing was drawn";
    if (UpdatingGoldens()) {
        if (Save(golden, drawn)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "cannot write " << golden;
    }
    // A relative name, so it lands in the working directory of the test run.
    const fs::path actual = fs::absolute(name + ".actual.png");
    const image::DecodeResult expected = image::DecodeFile(golden);
    if (!expected) {
        Save(actual, drawn);
        return ::testing::AssertionFailure() << expected.error << "; QM_UPDATE_GOLDEN=1 makes the golden";
    }
    // Sizes must agree before counting, since CountDiffering walks both buffers as one run of
    // pixels.
    if (expected.value->width != drawn.width || expected.value->height != drawn.height) {
        Save(actual, drawn);
        return ::testing::AssertionFailure() << name << ": drawn " << drawn.width << "x" << drawn.height
                                             << ", golden " << expected.value->width << "x" << expected.value->height;
    }
    const int differing = CountDiffering(drawn.levels[0].data, expected.value->levels[0].data, tolerance.channel);
    // With the default tolerance, 8 differing pixels still pass and 9 fail.
    if (differing <= tolerance.differingPixels) return ::testing::AssertionSuccess();
    Save(actual, drawn);
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ from " << golden
                                         << "; drawn: " << actual;
}

}  // namespace qmtest
