// The loading screen: "2DOBJ\loadingAni.ani" with the four chapter pictures (entries 0 to 3,
// one of which shows while an act loads) and the "Loading..." overlay drawn over each of them
// (entry 4), and the list of animation files that play as soon as they are loaded.
#include <cmath>
#include <string>

#include "Canvas.h"
#include "Content.h"
#include "media/Animation2D.h"
#include "media/AnimationFile.h"
#include "platform/image/Image.h"

namespace demo {

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kStripWidth = 256;
constexpr int kStripRowHeight = 40;
constexpr int kStripRows = 4;

struct Chapter {
    const char* numeral;
    const char* title;
    Colour sky;
    Colour ground;
};

const Chapter kChapters[] = {
    {"Chapter I", "Arrival", {34, 44, 78}, {58, 70, 52}},
    {"Chapter II", "The Study", {70, 46, 40}, {52, 40, 34}},
    {"Chapter III", "The Long Night", {20, 24, 44}, {30, 36, 40}},
    {"Chapter IV", "Morning on the Moor", {150, 120, 110}, {74, 82, 60}},
};

const Colour kParchment{236, 222, 188};

// A moor under a sky: rolling hills, a moon, the chapter's number and name.
Canvas PaintChapter(const Chapter& chapter, int index) {
    Canvas canvas(kScreenWidth, kScreenHeight);
    canvas.VerticalGradient(chapter.sky, Mix(chapter.sky, kParchment, 0.35f));
    canvas.Disc(760.0f - index * 120.0f, 170, 54, Mix(kParchment, chapter.sky, 0.1f));
    for (int hill = 0; hill < 3; ++hill) {
        const Colour shade = Mix(chapter.ground, {0, 0, 0}, 0.25f * hill);
        const float base = 470.0f + hill * 70.0f;
        for (int x = 0; x < kScreenWidth; ++x) {
            const float top = base + 34 * std::sin(x / (150.0f + 40 * hill) + index + hill);
            canvas.FillRect(x, static_cast<int>(top), 1, kScreenHeight, shade);
        }
    }
    canvas.CentredText(kSansFont, 38, 300, chapter.numeral, kParchment);
    canvas.CentredText(kSansBoldFont, 76, 390, chapter.title, kParchment);
    return canvas;
}

// "Loading", "Loading.", "Loading..", "Loading..." in four rows on a dim band.
Canvas PaintLoadingStrip() {
    Canvas canvas(kStripWidth, kStripRowHeight * kStripRows, {kParchment.r, kParchment.g, kParchment.b, 0});
    for (int row = 0; row < kStripRows; ++row) {
        const int top = row * kStripRowHeight;
        canvas.FillRect(0, top + 4, kStripWidth, kStripRowHeight - 8, {0, 0, 0, 110});
        canvas.Text(kSansBoldFont, 24, 24, top + 29, "Loading" + std::string(row, '.'), kParchment);
    }
    return canvas;
}

// One full-screen picture that stays as it is.
Animation2D ChapterAnimation(int index) {
    Animation2D animation;
    animation.label = kChapters[index].title;
    animation.width = kScreenWidth;
    animation.height = kScreenHeight;
    animation.frames.push_back(
        MakeFrame("Chapter" + std::to_string(index + 1) + ".tga", 0, 0, kScreenWidth, kScreenHeight, 0));
    FinishFrames(animation);
    return animation;
}

// The strip's rows in turn near the bottom-right corner, looping. Its frames name a ".tga"
// that is stored as ".dds", as content of the original tools often does.
Animation2D LoadingOverlay() {
    Animation2D animation;
    animation.label = "Loading";
    animation.playMode = Animation2D::kLoop;
    animation.width = kStripWidth;
    animation.height = kStripRowHeight;
    const float x = kScreenWidth - kStripWidth - 24;
    const float y = -static_cast<float>(kScreenHeight - kStripRowHeight - 24);
    for (int row = 0; row < kStripRows; ++row) {
        AnimFrame frame = MakeFrame("LoadingStrip.tga", x, y, kStripWidth, kStripRowHeight, 350);
        frame.caption = "Loading " + std::to_string(row);
        frame.vTop = static_cast<float>(row) / kStripRows;
        frame.vBottom = static_cast<float>(row + 1) / kStripRows;
        animation.frames.push_back(std::move(frame));
    }
    FinishFrames(animation);
    return animation;
}

}  // namespace

void WriteLoadingContent(DemoOutput& out) {
    AnimationFileContents file;
    file.layout = AnimationFileLayout::FileReference;
    for (int index = 0; index < 4; ++index) {
        const Canvas picture = PaintChapter(kChapters[index], index);
        out.WriteBytes("2DOBJ/Chapter" + std::to_string(index + 1) + ".tga",
                       image::EncodeTga(picture.rgba(), picture.width(), picture.height(), true));
        file.animations.push_back(ChapterAnimation(index));
    }
    const Canvas strip = PaintLoadingStrip();
    const image::Image stripImage{strip.width(), strip.height(), image::PixelFormat::Rgba8,
                                  {{strip.width(), strip.height(), strip.rgba()}}};
    out.WriteBytes("2DOBJ/LoadingStrip.dds", image::EncodeDds(image::CompressDxt(stripImage, image::PixelFormat::Dxt5)));
    file.animations.push_back(LoadingOverlay());
    out.WriteBytes("2DOBJ/loadingAni.ani", WriteAnimationFile(file));
    // The loading screen's overlay and the scenes' lamp flames animate on their own: nothing
    // else starts them.
    out.WriteUtf16("2DOBJ/AutoStart.txt",
                   "# Animation files whose animations play as soon as they are loaded (a part of the name).\r\n"
                   "loadingAni.ani\r\n"
                   "_flame.ani\r\n");
}

}  // namespace demo
