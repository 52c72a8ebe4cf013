// The menus and the picture sequences: the menu pictures (laid out as ui/MenuLayout.h says),
// the menu cursor, the credits (pages, rolling captions, their list and music) and the
// new-game comic (chapter picture, pages, its timeline, a spoken line and sound cues).
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Content.h"
#include "Synth.h"
#include "platform/image/Image.h"
#include "ui/MenuLayout.h"

namespace demo {

namespace {

namespace L = menu::layout;

const Colour kNight{18, 22, 40};
const Colour kDusk{70, 52, 88};
const Colour kParchment{236, 222, 188};
const Colour kInk{40, 30, 24};
const Colour kBrass{196, 160, 70};
const Colour kPanel{46, 38, 34};
const Colour kClear{0, 0, 0, 0};

// Turns the layout's backslash paths into forward-slash output paths, so a backslashed path comes
// out with every backslash replaced by '/'.
std::string DataPath(const char* name) {
    std::string path = name;
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

void WriteTga(DemoOutput& out, const std::string& relative, const Canvas& canvas) {
    out.WriteBytes(relative, image::EncodeTga(canvas.rgba(), canvas.width(), canvas.height(), true));
}

// A DXT5 DDS of the picture (the credits' pages and captions are stored so).
void WriteDds(DemoOutput& out, const std::string& relative, const Canvas& canvas) {
    image::Image rgba;
    rgba.width = canvas.width();
    rgba.height = canvas.height();
    // A single level at full size; the DXT5 compression then works from these RGBA pixels.
    rgba.levels.push_back({canvas.width(), canvas.height(), canvas.rgba()});
    out.WriteBytes(relative, image::EncodeDds(image::CompressDxt(rgba, image::PixelFormat::Dxt5)));
}

void CentredIn(Canvas& canvas, const gfx::Rect& area, float size, const char* text, Colour colour) {
    const int width = canvas.TextWidth(kSansBoldFont, size, text);
    // Adding 0.7 of the font size before halving puts the middle of the text at the middle of the
    // area: for a 39-pixel-high area at top 34 and size 32, the baseline is 34 + (39 + 22) / 2 =
    // 64.
    const int baseline = area.top + (area.Height() + static_cast<int>(size * 0.7f)) / 2;
    // Integer halving rounds down, so odd leftover widths put the extra pixel on the right.
    canvas.Text(kSansBoldFont, size, area.left + (area.Width() - width) / 2, baseline, text, colour);
}

// A button face: a brass frame around a dark panel with its caption.
void Face(Canvas& canvas, const gfx::Rect& area, const char* caption, float size = 26) {
    // The frame is drawn over the panel's edge and the caption last, so both stay on top of the
    // fill.
    canvas.FillRect(area.left, area.top, area.Width(), area.Height(), kPanel);
    canvas.Frame(area.left, area.top, area.Width(), area.Height(), 3, kBrass);
    CentredIn(canvas, area, size, caption, kParchment);
}

Canvas Backdrop(const char* heading) {
    Canvas canvas(1024, 768);
    canvas.VerticalGradient(kNight, kDusk);
    canvas.CentredText(kSansBoldFont, 64, 110, heading, kParchment);
    return canvas;
}

void WriteMenuPictures(DemoOutput& out) {
    Canvas title = Backdrop("QUILLMOOR");
    title.Disc(760, 420, 180, {236, 222, 188, 36});
    title.Disc(760, 420, 130, {236, 222, 188, 56});
    title.CentredText(kSansFont, 28, 170, "a tale of two brothers", {200, 190, 170});
    WriteTga(out, DataPath(L::kTitlePicture), title);

    // One transparent square holds the faces of both button rows, five for the title menu and five
    // for the in-game menu, at places given by the layout; each caption array needs exactly five
    // entries for the loop.
    Canvas buttons(L::kButtonPictureSize, L::kButtonPictureSize, kClear);
    const char* titleCaptions[] = {"New Game", "Load Game", "Options", "Credits", "Quit"};
    const char* gameCaptions[] = {"Back to Game", "Save Game", "Load Game", "Options", "Quit to Title"};
    for (int index = 0; index < 5; ++index) {
        Face(buttons, L::TitleButtonFace(index), titleCaptions[index]);
        Face(buttons, L::InGameButtonFace(index), gameCaptions[index], 28);
    }
    WriteTga(out, DataPath(L::kButtonPicture), buttons);

    // An alpha of 215 leaves the game faintly visible behind the paused overlay.
    Canvas submenu(1024, 768, {10, 12, 24, 215});
    submenu.CentredText(kSansBoldFont, 56, 120, "Paused", kParchment);
    WriteTga(out, DataPath(L::kSubmenuPicture), submenu);

    // The slot screens: the load screen's background with its controls painted in place.
    Canvas slots(L::kSlotPictureWidth, L::kSlotPictureHeight, kNight);
    slots.FillRect(0, 0, 1024, 768, kNight);
    slots.FillRect(13, 12, 325, 88, kPanel);
    slots.Frame(13, 12, 325, 88, 3, kBrass);
    CentredIn(slots, {48, 34, 303, 73}, 32, "Load Game", kParchment);
    slots.FillRect(130, 111, 168, 584, {30, 26, 36});
    slots.Frame(130, 111, 168, 584, 2, kBrass);
    Face(slots, {160, 130, 206, 168}, "^");
    Face(slots, {160, 626, 206, 664}, "v");
    Face(slots, {550, 720, 649, 765}, "Load", 24);
    Face(slots, {650, 720, 792, 766}, "Back", 24);
    // The empty slot, the highlight, the save caption and the save button are all painted into
    // this one picture at the layout's places.
    const gfx::Rect empty = L::kEmptySlot;
    slots.FillRect(empty.left, empty.top, empty.Width(), empty.Height(), {24, 24, 30});
    CentredIn(slots, empty, 24, "empty", {150, 140, 120});
    const gfx::Rect light = L::kHighlight;
    // Alpha 60 lets the slot under the highlight show through.
    slots.FillRect(light.left, light.top, light.Width(), light.Height(), {236, 222, 188, 60});
    slots.FillRect(L::kSaveCaption.left, L::kSaveCaption.top, L::kSaveCaption.Width(), L::kSaveCaption.Height(), kPanel);
    CentredIn(slots, L::kSaveCaption, 32, "Save Game", kParchment);
    Face(slots, L::kSaveButtonFace, "Save", 24);
    WriteTga(out, DataPath(L::kSlotScreenPicture), slots);

    Canvas options = Backdrop("Options");
    options.Text(kSansBoldFont, 30, 177, 200, "Music", kParchment);
    options.Text(kSansBoldFont, 30, 177, 330, "Voices and sounds", kParchment);
    options.Text(kSansBoldFont, 30, 115, 460, "Shadows", kParchment);
    options.Text(kSansFont, 22, 156, 497, "None", kParchment);
    options.Text(kSansFont, 22, 259, 497, "Full", kParchment);
    options.Text(kSansBoldFont, 30, 116, 592, "A click skips a line", kParchment);
    options.Text(kSansFont, 22, 157, 629, "Yes", kParchment);
    options.Text(kSansFont, 22, 259, 629, "No", kParchment);
    Face(options, {550, 720, 648, 765}, "OK", 24);
    Face(options, {650, 720, 794, 765}, "Cancel", 24);
    WriteTga(out, DataPath(L::kOptionsPicture), options);

    // All four confirmation questions share one picture, each in its own area from the layout,
    // with one Yes and one No face.
    Canvas confirm(L::kConfirmPictureWidth, L::kConfirmPictureHeight, kClear);
    const gfx::Rect frame = L::kConfirmFrame;
    confirm.FillRect(frame.left, frame.top, frame.Width(), frame.Height(), {30, 26, 36, 240});
    confirm.Frame(frame.left, frame.top, frame.Width(), frame.Height(), 4, kBrass);
    const char* questions[] = {"Save the game in this slot?", "Leave Quillmoor?", "Load this game?",
                               "Quit to the title?"};
    for (int question = 0; question < 4; ++question) {
        CentredIn(confirm, L::QuestionArea(question), 26, questions[question], kParchment);
    }
    Face(confirm, L::kYesFace, "Yes", 24);
    Face(confirm, L::kNoFace, "No", 24);
    WriteTga(out, DataPath(L::kConfirmPicture), confirm);

    Canvas lock(37, 22, kClear);
    lock.Disc(18, 11, 8, kBrass);
    WriteTga(out, DataPath(L::kLockPicture), lock);

    // The menu cursor: a quill's nib pointing up and left from its top-left corner.
    Canvas cursor(50, 50, kClear);
    // Thirty-four parchment discs along the diagonal from (2, 2) to (35, 35) grow from radius 1.5
    // to about 5.5, making a body that is thin at the top-left tip.
    for (int step = 0; step < 34; ++step) cursor.Disc(2.0f + step, 2.0f + step, 1.5f + step * 0.12f, kParchment);
    // A narrower ink core is drawn afterwards, so it lies on top of the parchment body.
    for (int step = 0; step < 30; ++step) cursor.Disc(3.0f + step, 3.0f + step, 0.8f + step * 0.06f, kInk);
    WriteTga(out, DataPath(L::kCursorPicture), cursor);
}

// ---- Credits -----------------------------------------------------------------------------------

struct CreditPage {
    const char* role;
    const char* name;
};
const CreditPage kCreditPages[] = {
    {"A Quillmoor game", "The Brothers of the Moor"},
    {"Thank you for playing", "Quillmoor"},
};
// Three captions of four lines each; WriteCredits draws every line of a caption into the same tall
// picture.
const char* kCaptions[][4] = {
    {"Rowan", "Tobin", "The Warden", "The Clock"},
    {"Engine: Quillmoor", "Pictures: painted by code", "Voices: espeak-ng", "Music: sine and pluck"},
    {"Made with SDL, OpenAL", "FFmpeg, FreeType", "and Mesa", "The End"},
};

Tune CreditsTheme() {
    // Twelve bars of four beats fill the 48 beats; every chord is major (0, 4, 7), and the melody
    // plays the root an octave up, then its major third above that.
    Tune tune{90, 48, {}};
    const int roots[] = {57, 60, 55, 53};
    std::vector<Note> pads, melody;
    for (int bar = 0; bar < 12; ++bar) {
        const int root = roots[bar % 4];
        for (int interval : {0, 4, 7}) pads.push_back({bar * 4.0, 4, root + interval, 0.2});
        melody.push_back({bar * 4.0, 1.5, root + 12, 0.4});
        melody.push_back({bar * 4.0 + 2, 1.5, root + 16, 0.35});
    }
    tune.parts = {{Voice::Soft, pads}, {Voice::Pluck, melody}};
    return tune;
}

void WriteCredits(DemoOutput& out) {
    // The list gives the music first, then each page and each caption in the order written below;
    // its paths use backslashes while the files themselves are written under forward-slash paths.
    std::string list = "# The credits: their music, the pages in order, the rolling captions in order.\r\n"
                       "music UI\\EN\\Credit\\Credits.wav\r\n";
    for (int page = 0; page < 2; ++page) {
        Canvas canvas(512, 512, {0, 0, 0, 255});
        canvas.CentredText(kSansFont, 26, 140, kCreditPages[page].role, {200, 190, 170});
        canvas.CentredText(kSansBoldFont, 36, 190, kCreditPages[page].name, kParchment);
        // Gives "001.dds" and "002.dds".
        const std::string name = "00" + std::to_string(page + 1) + ".dds";
        WriteDds(out, "UI/EN/Credit/" + name, canvas);
        list += "page UI\\EN\\Credit\\" + name + "\r\n";
    }
    for (int caption = 0; caption < 3; ++caption) {
        Canvas canvas(512, 1024, kClear);
        for (int line = 0; line < 4; ++line) {
            canvas.CentredText(kSansBoldFont, 28, 200 + line * 220, kCaptions[caption][line], kBrass);
        }
        const std::string name = "zimu0" + std::to_string(caption + 1) + ".dds";
        WriteDds(out, "UI/EN/Credit/" + name, canvas);
        list += "caption UI\\EN\\Credit\\" + name + "\r\n";
    }
    out.WriteUtf16("UI/EN/Credit/credits.txt", list);
    out.WriteBytes("UI/EN/Credit/Credits.wav", EncodeWav(RenderTune(CreditsTheme())));
}

// ---- The new-game comic ------------------------------------------------------------------------

// Speaks `text` with espeak-ng into `path` (the program is run directly, without a shell).
void Speak(const std::string& text, const std::filesystem::path& path) {
    // The directory is made first because espeak-ng writes the file itself and will not create it.
    std::filesystem::create_directories(path.parent_path());
    const std::string file = path.string();
    const pid_t child = ::fork();
    if (child == 0) {
        // The text goes in as a single argument, so no quoting is needed; -s 150 is the speaking
        // rate in words per minute and -w writes a WAV file.
        const char* argv[] = {"espeak-ng", "-v", "en", "-s", "150", "-w", file.c_str(), text.c_str(), nullptr};
        ::execvp(argv[0], const_cast<char* const*>(argv));
        ::_exit(127);
    }
    int status = 0;
    // Any failure throws: a failed fork, a failed wait, a child that did not exit normally, or a
    // non-zero exit, including 127 when espeak-ng could not be run.
    if (child < 0 || ::waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("espeak-ng could not speak the comic's line into " + file);
    }
}

// A comic page of four panels (two by two), each a scene of discs and a caption.
Canvas PaintComicPage(int page) {
    Canvas canvas(1024, 768, kParchment);
    // Indexed by page and panel, so `page` must be 0 or 1.
    const Colour skies[2][4] = {{{34, 44, 78}, {70, 52, 88}, {58, 70, 52}, {20, 24, 44}},
                                {{70, 46, 40}, {34, 44, 78}, {52, 40, 34}, {150, 120, 110}}};
    const char* captions[2][4] = {{"A letter came.", "Two brothers read it.", "The moor called.", "They set out."},
                                  {"The road was long.", "A gate in the mist.", "A warden waited.", "And so it began."}};
    for (int panel = 0; panel < 4; ++panel) {
        // Panels sit in 512 by 384 cells with a 12-pixel margin: panel 1 starts at (524, 12) and
        // panel 2 at (12, 396), each 488 by 360 pixels.
        const int x = (panel % 2) * 512 + 12;
        const int y = (panel / 2) * 384 + 12;
        canvas.FillRect(x, y, 488, 360, skies[page][panel]);
        canvas.Disc(x + 140.0f + panel * 50, y + 150.0f, 60, Mix(skies[page][panel], kParchment, 0.5f));
        canvas.Frame(x, y, 488, 360, 5, kInk);
        canvas.FillRect(x + 20, y + 290, 448, 50, kParchment);
        canvas.Text(kSansBoldFont, 28, x + 34, y + 326, captions[page][panel], kInk);
    }
    return canvas;
}

// The panel of a page at (column, row): where it goes on the screen and the part of the page.
std::string PanelStep(int wait, int column, int row) {
    // Screen y grows downward as a negative number, and u and v pick the page quarter;
    // PanelStep(1400, 1, 0) gives "step 1400 panel 1 512 0 512 384 0.500000 0.000000 1.000000
    // 0.500000".
    const int x = column * 512;
    const int y = -row * 384;
    const double u = column * 0.5;
    const double v = row * 0.5;
    return "step " + std::to_string(wait) + " panel 1 " + std::to_string(x) + " " + std::to_string(y) +
           " 512 384 " + std::to_string(u) + " " + std::to_string(v) + " " + std::to_string(u + 0.5) + " " +
           std::to_string(v + 0.5) + "\r\n";
}

Tune PrologueTheme() {
    // Twelve bars of minor chords (0, 3, 7) fill the 48 beats, with a bell two octaves above each
    // root on the second beat of the bar.
    Tune tune{76, 48, {}};
    std::vector<Note> pads, bell;
    const int roots[] = {50, 53, 48, 55};
    for (int bar = 0; bar < 12; ++bar) {
        for (int interval : {0, 3, 7}) pads.push_back({bar * 4.0, 4, roots[bar % 4] + interval, 0.18});
        bell.push_back({bar * 4.0 + 1, 2, roots[bar % 4] + 24, 0.25});
    }
    tune.parts = {{Voice::Soft, pads}, {Voice::Bell, bell}};
    return tune;
}

void WriteComic(DemoOutput& out) {
    Canvas chapter = Backdrop("Prologue");
    chapter.CentredText(kSansFont, 34, 420, "The Letter from the Moor", kParchment);
    WriteTga(out, "UI/EN/comic/chapter0.tga", chapter);
    WriteTga(out, "UI/EN/comic/1.tga", PaintComicPage(0));
    WriteTga(out, "UI/EN/comic/2.tga", PaintComicPage(1));
    // Each voiced line throws if espeak-ng fails, which stops the comic before its timeline is
    // written; the pictures before it are already on disk.
    Speak("Quillmoor. The prologue.", out.PathOf("Sound/EN/ComicOpening.wav"));
    Speak("Tobin, read this. Our uncle writes from the moor.", out.PathOf("Sound/EN/ComicLetter.wav"));
    Speak("Then we go tonight.", out.PathOf("Sound/EN/ComicTonight.wav"));
    out.WriteBytes("Sound/Effect/ComicKnock.wav", EncodeWav(Tone(110, 0.35, Voice::Pluck, 0.8)));
    out.WriteBytes("Sound/Effect/ComicBell.wav", EncodeWav(Tone(660, 1.2, Voice::Bell, 0.6)));
    out.WriteBytes("Sound/BackGroundMusic/Prologue.wav", EncodeWav(RenderTune(PrologueTheme())));

    std::string timeline =
        "# The comic shown when a new game starts. Each step waits (milliseconds since the step\r\n"
        "# before, or end:N until channel N is silent) and then does one thing.\r\n"
        "chapter UI\\EN\\comic\\chapter0.tga\r\n"
        "voice Sound\\EN\\ComicOpening.wav\r\n"
        "firstpage UI\\EN\\comic\\1.tga\r\n"
        "music Prologue.wav\r\n"
        // Page 1: faint behind, the panels light up one by one.
        "step 0 panel 0 0 0 1024 768 0 0 1 1 70\r\n";
    // The panels light in reading order: top-left, top-right, bottom-left, bottom-right.
    timeline += PanelStep(0, 0, 0);
    timeline += "step 600 sound 2 Sound\\Effect\\ComicKnock.wav\r\n";
    timeline += PanelStep(1400, 1, 0);
    timeline += "step 300 sound 1 Sound\\EN\\ComicLetter.wav\r\n";
    // Holds the next panel until channel 1, which carries the letter line, falls silent.
    timeline += "step end:1 none\r\n";
    timeline += PanelStep(300, 0, 1);
    timeline += PanelStep(1800, 1, 1);
    // The whole page is raised to alpha 255 and the single-panel layer 1 is hidden before the
    // second page.
    timeline += "step 1500 panel 0 0 0 1024 768 0 0 1 1 255\r\nstep 0 hide 1\r\n";
    // Page 2.
    timeline += "step 2000 page UI\\EN\\comic\\2.tga\r\nstep 0 panel 0 0 0 1024 768 0 0 1 1 70\r\n";
    timeline += PanelStep(0, 0, 0);
    timeline += PanelStep(1800, 1, 0);
    timeline += "step 200 sound 2 Sound\\Effect\\ComicBell.wav\r\n";
    timeline += PanelStep(1600, 0, 1);
    timeline += "step 300 sound 1 Sound\\EN\\ComicTonight.wav\r\nstep end:1 none\r\n";
    timeline += PanelStep(300, 1, 1);
    // Page 2 ends the same way, then holds for 2.5 seconds before the timeline ends.
    timeline += "step 1500 panel 0 0 0 1024 768 0 0 1 1 255\r\nstep 0 hide 1\r\nstep 2500 none\r\n";
    out.WriteUtf16("UI/EN/comic/comic.txt", timeline);
}

}  // namespace

// The comic runs last, so if espeak-ng fails there the menu pictures and credits have already been
// written.
void WriteMenuContent(DemoOutput& out) {
    WriteMenuPictures(out);
    WriteCredits(out);
    WriteComic(out);
}

}  // namespace demo
