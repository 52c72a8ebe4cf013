// The intro and title: the logo picture, the logo movie with its sound, and the title music.
#include <cmath>

#include "Content.h"
#include "Movie.h"
#include "platform/image/Image.h"

namespace demo {

namespace {

// Red, green, blue, with an optional fourth value for alpha, so the logo's discs at alpha 40 and
// 60 are faint parchment glows.
const Colour kNight{18, 22, 40};
const Colour kDusk{70, 52, 88};
const Colour kParchment{236, 222, 188};
const Colour kInk{40, 30, 24};

Canvas PaintLogo() {
    Canvas canvas(1024, 768);
    canvas.VerticalGradient(kNight, kDusk);
    canvas.Disc(512, 300, 150, {236, 222, 188, 40});
    canvas.Disc(512, 300, 110, {236, 222, 188, 60});
    canvas.CentredText(kSansBoldFont, 120, 470, "QUILLMOOR", kParchment);
    canvas.CentredText(kSansFont, 32, 540, "a point-and-click engine", {200, 190, 170});
    return canvas;
}

// A quill's stroke drawn across the frame while the name fades in.
Canvas PaintLogoMovieFrame(int frame, int frameCount) {
    Canvas canvas(640, 480, kParchment);
    // Runs from 0 on the first frame to 1 on the last; with 75 frames, frame 37 gives 0.5.
    const float progress = frame / float(frameCount - 1);
    // The stroke grows 1.6 times as fast as the movie, so it reaches full length at x = 560 at
    // progress 0.625 and holds there; at progress 0.5 it ends at 80 + 480 * 0.8 = 464.
    const int strokeEnd = static_cast<int>(80 + 480 * std::min(1.0f, progress * 1.6f));
    for (int x = 80; x < strokeEnd; ++x) {
        const float y = 300 + 18 * std::sin(x / 40.0f);
        canvas.Disc(static_cast<float>(x), y, 3.5f, kInk);
    }
    // The name is invisible for the first 40% and fully opaque from 80% on; at progress 0.6 alpha
    // is 0.5, which casts to 127.
    const float nameAlpha = std::clamp((progress - 0.4f) / 0.4f, 0.0f, 1.0f);
    canvas.CentredText(kSansBoldFont, 72, 240, "QUILLMOOR", {kInk.r, kInk.g, kInk.b, uint8_t(255 * nameAlpha)});
    return canvas;
}

Pcm LogoChime(double seconds) {
    Tune tune{120, seconds * 2, {}};
    tune.parts.push_back({Voice::Bell, {{0.5, 1.5, 72, 0.7}, {1.0, 1.5, 76, 0.6}, {1.5, 3, 79, 0.6}, {2.5, 3, 84, 0.5}}});
    return RenderTune(tune);
}

Tune TitleTheme() {
    Tune tune{84, 32, {}};
    // A slow i-VI-III-VII walk in A minor with a plucked melody over pads.
    const int roots[] = {57, 53, 60, 55};
    std::vector<Note> pads, bass, melody;
    for (int bar = 0; bar < 8; ++bar) {
        const int root = roots[bar % 4];
        const bool minor = bar % 4 == 0;
        // Only the first bar of each four gets a minor third (3 semitones), so bar 0 plays 57, 60,
        // 64 and bar 1 plays 53, 57, 60.
        for (int interval : {0, minor ? 3 : 4, 7}) pads.push_back({bar * 4.0, 4, root + interval, 0.22});
        bass.push_back({bar * 4.0, 4, root - 12, 0.35});
    }
    const int line[] = {69, 72, 76, 74, 72, 69, 65, 67, 72, 71, 67, 64, 67, 69, 71, 72};
    // Sixteen notes two beats apart fill the 32 beats exactly, and each ends 0.2 beats before the
    // next.
    for (int i = 0; i < 16; ++i) melody.push_back({i * 2.0, 1.8, line[i], 0.45});
    tune.parts = {{Voice::Soft, pads}, {Voice::Sine, bass}, {Voice::Pluck, melody}};
    return tune;
}

}  // namespace

void WriteIntroContent(DemoOutput& out) {
    const Canvas logo = PaintLogo();
    out.WriteBytes("UI/logo.tga", image::EncodeTga(logo.rgba(), logo.width(), logo.height(), true));

    MoviePlan movie;
    movie.frameCount = 75;
    movie.paintFrame = [&movie](int frame) { return PaintLogoMovieFrame(frame, movie.frameCount); };
    movie.sound = LogoChime(3.0);
    EncodeWmv(movie, out.PathOf("Movie/Logo Movie 640_480.WMV"));

    out.WriteBytes("Sound/BackGroundMusic/Title.wav", EncodeWav(RenderTune(TitleTheme())));
}

}  // namespace demo
