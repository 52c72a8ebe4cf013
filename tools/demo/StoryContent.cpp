// The story's tables: the items (with their pictures), the clues that are act 1's and act 2's
// story flags, what the inventory does with particular items, the combination list, the quests
// and the case notes.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Content.h"
#include "platform/image/Image.h"
#include "story/CombineList.h"
#include "story/Journal.h"
#include "story/PlainTable.h"

namespace demo {

namespace {

// Every item picture and slot picture is a 256 by 256 canvas.
constexpr int kPictureSize = 256;

using Painter = std::function<void(Canvas&)>;

// One inventory item: name, statement, remark and picture become one row of UI/Item_new.csv,
// picture is also the file name under UI/ItemTexture/, and paint draws that picture.
struct DemoItem {
    const char* name;
    const char* statement;
    const char* remark;
    const char* picture;
    Painter paint;
};

// Colours shared by several painters below, so related items use matching tones.
const Colour kBrass{196, 160, 70};
const Colour kDarkBrass{120, 92, 36};
const Colour kIron{70, 74, 82};
const Colour kPaper{238, 230, 206};
const Colour kInk{52, 44, 40};
const Colour kWood{134, 90, 52};
const Colour kDarkWood{86, 56, 32};
const Colour kGlass{214, 230, 236};
const Colour kFlame{255, 196, 64};
const Colour kSealRed{168, 32, 36};
const Colour kSilver{196, 200, 210};

// A line of round dabs, as a pen would draw it.
void Stroke(Canvas& canvas, float x0, float y0, float x1, float y1, float radius, Colour colour) {
    // One dab per pixel of length, plus one: from (0,0) to (30,40) hypot gives 50, so steps is 51
    // and i runs 0..51, drawing 52 dabs with both ends included.
    const int steps = static_cast<int>(std::hypot(x1 - x0, y1 - y0)) + 1;
    for (int i = 0; i <= steps; ++i) {
        const float t = i / float(steps);
        canvas.Disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, radius, colour);
    }
}

// A ring of dabs around a centre.
void Ring(Canvas& canvas, float cx, float cy, float radius, float thickness, Colour colour) {
    // About one dab per pixel of circumference, since 6.3 is just over 2π: radius 35 gives 221
    // steps, and i=0 and i=steps land on the same point.
    const int steps = static_cast<int>(radius * 6.3f) + 1;
    for (int i = 0; i <= steps; ++i) {
        const float angle = i * 6.2831853f / steps;
        canvas.Disc(cx + radius * std::cos(angle), cy + radius * std::sin(angle), thickness / 2, colour);
    }
}

void PaintKey(Canvas& c) {
    // The bow is a thick ring; the shaft and two teeth of different lengths follow, and the
    // outline goes on last so it stays visible.
    Ring(c, 84, 128, 35, 22, kBrass);
    c.FillRect(118, 116, 106, 24, kBrass);
    c.FillRect(176, 140, 14, 32, kBrass);
    c.FillRect(204, 140, 14, 22, kBrass);
    c.Frame(126, 116, 98, 24, 2, kDarkBrass);
}

void PaintLamp(Canvas& c, bool lit) {
    // The glow is painted first, so the foot, reservoir and chimney drawn after it cover its lower
    // part.
    if (lit) {
        c.Disc(128, 100, 84, {255, 240, 190});
        c.Disc(128, 100, 56, {255, 228, 140});
    }
    c.FillRect(72, 196, 112, 20, kDarkBrass);       // foot
    c.Disc(128, 170, 46, kBrass);                   // reservoir
    c.FillRect(104, 60, 48, 84, kGlass);            // chimney
    c.Frame(104, 60, 48, 84, 3, {220, 230, 236});
    // Flame or dry wick goes on after the chimney, so it shows over the glass colour.
    if (lit) {
        c.Disc(128, 116, 14, kFlame);
        c.Disc(128, 102, 9, {255, 240, 170});
    } else {
        c.FillRect(124, 108, 8, 24, kInk);          // the dry wick
    }
    // The cap over the chimney's top is drawn last, over the chimney's frame.
    c.FillRect(98, 52, 60, 10, kDarkBrass);
}

void PaintOilCan(Canvas& c) {
    c.FillRect(64, 96, 110, 120, {176, 48, 40});
    c.Frame(64, 96, 110, 120, 4, {110, 28, 24});
    c.FillRect(96, 70, 46, 28, kIron);
    // The spout leaves the body's upper right; the two strokes on the left meet at (34, 150) and
    // form the handle.
    Stroke(c, 170, 120, 226, 60, 7, kIron);
    Stroke(c, 64, 120, 34, 150, 6, kIron);
    Stroke(c, 34, 150, 64, 190, 6, kIron);
    c.CentredText(kSansBoldFont, 34, 170, "OIL", {250, 236, 210});
}

void PaintEnvelope(Canvas& c, bool sealed) {
    c.FillRect(28, 68, 200, 130, kPaper);
    c.Frame(28, 68, 200, 130, 3, {180, 168, 140});
    // The flap edges run from both top corners and meet at (128, 140), where the seal sits.
    Stroke(c, 30, 70, 128, 140, 2, {180, 168, 140});
    Stroke(c, 226, 70, 128, 140, 2, {180, 168, 140});
    if (sealed) c.Disc(128, 140, 18, kSealRed);
}

void PaintLetter(Canvas& c) {
    c.FillRect(52, 24, 152, 208, kPaper);
    c.Frame(52, 24, 152, 208, 2, {190, 178, 150});
    for (int line = 0; line < 9; ++line) {
        const int width = line == 8 ? 60 : 110 - (line * 37) % 30;
        Stroke(c, 70, 52.0f + line * 20, 70.0f + width, 52.0f + line * 20, 2, kInk);
    }
}

void PaintPhotograph(Canvas& c) {
    c.FillRect(32, 48, 192, 160, {245, 240, 228});
    c.FillRect(44, 60, 168, 116, {120, 130, 140});
    c.FillRect(44, 140, 168, 36, {70, 78, 70});
    c.FillRect(96, 96, 64, 52, {60, 58, 64});       // the manor
    Stroke(c, 92, 98, 128, 72, 4, {60, 58, 64});
    Stroke(c, 164, 98, 128, 72, 4, {60, 58, 64});
}

void PaintParcel(Canvas& c) {
    c.FillRect(36, 72, 184, 132, {176, 132, 84});
    c.Frame(36, 72, 184, 132, 3, {120, 88, 52});
    c.FillRect(120, 72, 14, 132, {236, 226, 200});
    c.FillRect(36, 130, 184, 14, {236, 226, 200});
    c.Disc(112, 126, 14, {236, 226, 200});
    c.Disc(142, 126, 14, {236, 226, 200});
}

void PaintPocketWatch(Canvas& c) {
    Ring(c, 128, 40, 12, 8, kSilver);
    c.Disc(128, 140, 86, kSilver);
    c.Disc(128, 140, 72, {250, 248, 240});
    for (int hour = 0; hour < 12; ++hour) {
        // Marks every 30 degrees; sin for x and minus cos for y put hour 0 at the top and run
        // clockwise, since y grows downward.
        const float angle = hour * 3.14159265f / 6;
        c.Disc(128 + 60 * std::sin(angle), 140 - 60 * std::cos(angle), 4, kInk);
    }
    Stroke(c, 128, 140, 162, 150, 4, kInk);  // ten past three
    Stroke(c, 128, 140, 156, 96, 3, kInk);
}

void PaintPuzzleBox(Canvas& c) {
    c.FillRect(40, 60, 176, 140, kWood);
    c.Frame(40, 60, 176, 140, 5, kDarkWood);
    for (int rod = 0; rod < 4; ++rod) {
        // Each rod is shifted 12 pixels right and 30 down from the one before, so the top rod
        // sticks out past the box's left edge and the bottom one past its right edge.
        c.FillRect(28 + rod * 12, 78 + rod * 30, 170, 16, {196, 150, 96});
        c.Frame(28 + rod * 12, 78 + rod * 30, 170, 16, 2, kDarkWood);
    }
}

void PaintMatches(Canvas& c) {
    c.FillRect(48, 96, 160, 100, {60, 90, 150});
    c.Frame(48, 96, 160, 100, 4, {36, 54, 96});
    for (int match = 0; match < 5; ++match) {
        // Five matches 24 pixels apart, each leaning 10 pixels right from the box up to its head.
        const float x = 80.0f + match * 24;
        Stroke(c, x, 100, x + 10, 40, 4, {230, 200, 150});
        c.Disc(x + 10, 40, 8, kSealRed);
    }
}

// A slim blade with a brass handle, lying across the picture.
void PaintPaperKnife(Canvas& c) {
    // A wide brass handle with a darker core, then a thinner silver blade with an iron line,
    // continuing in the same direction.
    Stroke(c, 60, 196, 136, 120, 12, kBrass);
    Stroke(c, 60, 196, 136, 120, 5, kDarkBrass);
    Stroke(c, 136, 120, 214, 42, 7, kSilver);
    Stroke(c, 136, 120, 214, 42, 2, kIron);
}

const std::vector<DemoItem>& Items() {
    // Built once on the first call and shared afterwards; the lambdas fix the lamp's lit flag and
    // the envelope's seal for their entries, and these names are the ones the rule and combination
    // rows in WriteItems use.
    static const std::vector<DemoItem> items = {
        {"Brass_Key", "A small brass key. It was hidden in the planter by the gate.", "Act 1", "Brass_Key.tga", PaintKey},
        {"Lamp", "An old oil lamp. Its reservoir is dry.", "Act 1", "Lamp.tga", [](Canvas& c) { PaintLamp(c, false); }},
        {"Oil_Can", "A can of lamp oil from the hall cupboard.", "Act 1", "Oil_Can.tga", PaintOilCan},
        {"Lit_Lamp", "The lamp burns with a steady, yellow flame.", "Act 1", "Lit_Lamp.tga", [](Canvas& c) { PaintLamp(c, true); }},
        {"Sealed_Envelope", "An envelope addressed to the warden. It is sealed.", "Act 1", "Sealed_Envelope.tga",
         [](Canvas& c) { PaintEnvelope(c, true); }},
        {"Paper_Knife", "The warden's paper knife, blunt but steady.", "Act 1", "Paper_Knife.tga", PaintPaperKnife},
        {"Letter", "A letter in a tidy hand. It mentions \"the study upstairs\".", "Evidence", "Letter.tga", PaintLetter},
        {"Photograph", "An old photograph of the manor.", "Evidence", "Photograph.tga", PaintPhotograph},
        {"Parcel", "A parcel tied with string.", "Act 2", "Parcel.tga", PaintParcel},
        {"Pocket_Watch", "A silver pocket watch. It stopped at ten past three.", "Act 2", "Pocket_Watch.tga", PaintPocketWatch},
        {"Puzzle_Box", "A box of sliding wooden rods.", "Act 2", "Puzzle_Box.tga", PaintPuzzleBox},
        {"Box_of_Matches", "A box of matches. Five are left.", "Act 2", "Box_of_Matches.tga", PaintMatches},
    };
    return items;
}

// A story flag: name fills the cluename column of UI/Clue_new.csv and statement the column beside
// it.
struct DemoClue {
    const char* name;
    const char* statement;
};

// The story flags of act 1 ("Arrival") and act 2 ("The Study"). A name holding "nosave" is
// never written into a saved game.
const DemoClue kClues[] = {
    {"MetWarden", "The warden at the gate will not let us in."},
    {"SawTheGate", "The manor's gate stands at the end of the path."},
    {"StoodOnTheRug", "The rug in the hall is worn through in one spot."},
    {"KeyFound", "A brass key was hidden in the planter."},
    {"GateOpened", "The gate is open."},
    {"HallEntered", "We are inside the hall."},
    {"HallLit", "The hall lamp burns again."},
    {"MirrorSeen", "Something is written on the back of the mirror."},
    {"CabinetOpened", "The cabinet's code lock gave way."},
    {"ClockChimed", "The hall clock chimed the hour."},
    {"WearsCoat", "Rowan wears the long coat from the hall."},
    {"ACT1FINISHED", "Act 1 is over."},
    {"Chapter1to2", "The first chapter is over."},
    {"StudyReached", "We found the study."},
    {"AtticReached", "The attic is open."},
    {"GearsSolved", "The gears turn together."},
    {"StarChartSolved", "The star chart shows the constellation."},
    {"CellphoneCharged", "The phone is charged."},
    {"CalledWarden", "We told the warden about the letter."},
    {"ACT2AFINISHED", "The first half of act 2 is over."},
    {"ACT2BFINISHED", "Act 2 is over."},
    {"HintShown_nosave", "A hint was shown."},
};

struct DemoQuest {
    const char* name;
    const char* number;
    const char* text;
    const char* secondText;
    // Content lines: what to do, where, and the flag that marks it done.
    std::vector<std::vector<std::string>> steps;
};

// Each quest becomes one heading row followed by one row per step in WriteCluesAndJournal; every
// step must hold at least three strings, since step[0], step[1] and step[2] are read.
const DemoQuest kQuests[] = {
    {"Arrival", "1", "Get into the manor", "The warden keeps the gate shut.",
     {{"Talk to the warden", "Gate", "MetWarden"}, {"Find a way through the gate", "Gate", "GateOpened"}}},
    {"Light", "2", "Light the hall", "It is too dark to read the clock.",
     {{"Find oil for the lamp", "Hall", "HallLit"}, {"Wait for the clock to chime", "Hall", "ClockChimed"}}},
    {"The Study", "3", "Reach the study", "Something ticks behind the study door.",
     {{"Open the cabinet", "Hall", "CabinetOpened"}, {"Go upstairs", "Study", "StudyReached"}}},
};

// Written one per row, under a single note heading.
const char* const kCaseNotes[] = {
    "The gate warden will not let anyone in.",
    "A key was hidden in the planter by the gate.",
    "The hall lamp needs oil.",
    "The clock in the hall chimes at the hour.",
    "The letter mentions a study upstairs.",
};

// Every table goes through FormatPlainTable and is written as UTF-16; the combination list alone
// is written through WriteEightBit.
void WriteTable(DemoOutput& out, std::string_view file, const std::vector<std::vector<std::string>>& rows) {
    out.WriteUtf16(file, story::FormatPlainTable(rows));
}

void WriteItems(DemoOutput& out) {
    // Header row first; one row per item follows, in Items() order.
    std::vector<std::vector<std::string>> rows = {{"itemname", "statement", "remark", "path"}};
    for (const DemoItem& item : Items()) {
        rows.push_back({item.name, item.statement, item.remark, item.picture});
        // Starts fully transparent, so only what the painter draws is opaque in the written TGA.
        Canvas picture(kPictureSize, kPictureSize, {0, 0, 0, 0});
        item.paint(picture);
        out.WriteBytes(std::string("UI/ItemTexture/") + item.picture,
                       image::EncodeTga(picture.rgba(), picture.width(), picture.height(), true));
    }
    WriteTable(out, "UI/Item_new.csv", rows);

    // Rows refer to items by the same names as Items(); the popuptext row has no item and only a
    // value.
    WriteTable(out, "UI/ItemRules.csv",
               {{"rule", "itemname", "value"},
                {"popuptext", "", "You found:"},
                {"puzzlebox", "Puzzle_Box", ""},
                {"package", "Parcel", "Pocket_Watch"},
                {"evidence", "Letter", ""},
                {"evidence", "Photograph", ""},
                {"shownas", "Box_of_Matches", "Matches"}});

    // A pair gives its first result for the item in the hand; the item it was dropped on stays
    // (the knife is kept for the next envelope).
    out.WriteEightBit(story::kCombineListFile, story::FormatCombineList({{"Lamp", "Oil_Can", "Lit_Lamp", "NULL"},
                                                                         {"Sealed_Envelope", "Paper_Knife", "Letter", "NULL"},
                                                                         {"Sealed_Envelope", "y", "Letter", "Photograph"}}));
}

// The empty slot, and the overlay of a slot whose item cannot be used here.
void WriteSlotPictures(DemoOutput& out) {
    // Empty slot: a dark, mostly transparent fill with a stronger 6-pixel border.
    Canvas blank(kPictureSize, kPictureSize, {20, 18, 16, 90});
    blank.Frame(0, 0, kPictureSize, kPictureSize, 6, {150, 130, 100, 160});
    out.WriteBytes("UI/ItemTexture/itemBlank.tga", image::EncodeTga(blank.rgba(), blank.width(), blank.height(), true));

    // A red cross, drawn as two corner-to-corner strokes, over a half-transparent grey.
    Canvas unusable(kPictureSize, kPictureSize, {60, 60, 60, 140});
    Stroke(unusable, 40, 40, 216, 216, 10, {190, 40, 40, 220});
    Stroke(unusable, 216, 40, 40, 216, 10, {190, 40, 40, 220});
    out.WriteBytes("UI/ItemTexture/unuse.tga", image::EncodeTga(unusable.rgba(), unusable.width(), unusable.height(), true));
}

void WriteCluesAndJournal(DemoOutput& out) {
    // The remark column is left empty for every clue.
    std::vector<std::vector<std::string>> clues = {{"cluename", "statement", "remark"}};
    for (const DemoClue& clue : kClues) clues.push_back({clue.name, clue.statement, ""});
    WriteTable(out, "UI/Clue_new.csv", clues);

    // No header row here, unlike the item and clue tables: Arrival gives its heading row, then
    // rows such as {"", "Talk to the warden", "Gate", "MetWarden"}, where the empty first column
    // sets a step apart from a heading.
    std::vector<std::vector<std::string>> quests;
    for (const DemoQuest& quest : kQuests) {
        quests.push_back({quest.name, quest.number, quest.text, quest.secondText});
        for (const auto& step : quest.steps) quests.push_back({"", step[0], step[1], step[2]});
    }
    WriteTable(out, story::kQuestsFile, quests);

    // The notes table has a one-column header.
    std::vector<std::vector<std::string>> notes = {{"note"}};
    for (const char* note : kCaseNotes) notes.push_back({note});
    WriteTable(out, story::kCaseNotesFile, notes);
}

}  // namespace

// Items first, then the slot pictures, then the clue, quest and note tables; the three steps share
// nothing but out.
void WriteStoryContent(DemoOutput& out) {
    WriteItems(out);
    WriteSlotPictures(out);
    WriteCluesAndJournal(out);
}

}  // namespace demo
