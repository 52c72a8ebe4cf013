// The conversations and the HUD's content: both acts' dialogue files (the warden at the gate,
// the phone calls, the brothers' generic lines), the voices spoken by espeak-ng with lip-sync
// files made from their loudness, the dialogue rules, the HUD's pictures, font and pointer, the
// place names and music per scene, the time of day, the travel map and the phone's contacts.
// The events the warden's lines fire are added to the Gate's game data.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Content.h"
#include "Scene/GameDataFile.h"
#include "Synth.h"
#include "media/AnimationFile.h"
#include "media/LipSync.h"
#include "platform/image/Image.h"
#include "story/DialogueFile.h"
#include "story/PlainTable.h"

namespace demo {

namespace {

namespace fs = std::filesystem;
using Row = std::map<std::string, std::string>;
using Table = std::vector<std::vector<std::string>>;

const std::string kText(story::kDialogueColumnNames[story::kColText]);

struct DemoLine {
    std::string id;
    Row cells;  // by column name; "Speaker" and the text as the others
};

// Lines the engine says by itself: taking an item (played in Tobin's voice), combining, a
// partner with nothing left to talk about, the travel map while the brothers are apart.
std::vector<DemoLine> GenericLines() {
    const auto brother = [](const char* id, const char* text) {
        return DemoLine{id, {{"Speaker", "rowan/tobin"}, {kText, text}}};
    };
    return {
        brother("hgtake1aa", "That could come in handy."),
        brother("hgtake2aa", "Into the pocket with it."),
        brother("hgtake3aa", "We'll take that."),
        brother("hgtake4aa", "Might be useful later."),
        brother("hginventorysuccess1aa", "That worked."),
        brother("hginventorysuccess2aa", "Now that is better."),
        brother("hginventoryfail1aa", "Those don't go together."),
        brother("hginventoryfail2aa", "No, that won't work."),
        brother("hgnotalk1aa", "I think she has told us everything."),
        brother("hgnotalk2aa", "I think he has told us everything."),
        brother("hgtogether1aa", "We should stay together, Rowan."),
    };
}

// The warden: a greeting with three questions (one only with the key, two behind "Other
// questions." with the farewell), redirections by a clue, lines granting a clue and two items
// that go together, a camera cut, and lines that fire the Gate's events giving the travel map
// and opening the gate.
std::vector<DemoLine> WardenLines() {
    return {
        {"1GTWD01", {{"Speaker", "Warden"}, {kText, "Evening, lads. The manor is closed to visitors."},
                     {"select_1", "1GTWDQ1"}, {"select_2", "1GTWDQ2"}, {"select_3", "1GTWDQM"}}},
        {"1GTWDQ1", {{"Speaker", "Rowan"}, {kText, "Who are you?"}, {"jumpto", "1GTWDA1"}}},
        {"1GTWDA1", {{"Speaker", "Warden"}, {kText, "The warden of this gate, these thirty years. Here, a map of the grounds."},
                     {"clue_1", "G_MetWarden;G_CellphoneCharged"}, {"eventname", "WardenGivesTheMap"}}},
        {"1GTWDQ2", {{"Speaker", "Rowan"}, {kText, "We found this key in the planter."}, {"itemevent", "H_Brass_Key"},
                     {"jumpto", "1GTWDA2"}}},
        {"1GTWDA2", {{"Speaker", "Warden"}, {kText, "So that is where it went. Go on in, then."}, {"camera", "GateCam2"},
                     {"eventname", "WardenOpensGate"}}},
        {"1GTWDQM", {{kText, "Other questions."}, {"select_1", "1GTWDQ3"}, {"select_2", "1GTWDBY"}}},
        {"1GTWDQ3", {{"Speaker", "Tobin"}, {kText, "Has anyone gone in lately?"}, {"jumpto", "1GTWDA3a"}}},
        // Once the key was found the warden talks of its owner; before, he hands over a letter.
        {"1GTWDA3a", {{"Speaker", "Warden"}, {kText, "Only the clockmaker. He had a key much like yours."},
                      {"clueevent", "H_KeyFound"}, {"c_jumpto", "1GTWDA3b"}}},
        {"1GTWDA3b", {{"Speaker", "Warden"}, {kText, "Nobody. Take this to whoever asks, and my paper knife, should it need opening."},
                      {"item_1", "G_Paper_Knife;G_Sealed_Envelope"}}},
        {"1GTWDBY", {{kText, "#Goodbye."}, {"jumpto", "1GTWDBY2"}}},
        {"1GTWDBY2", {{"Speaker", "Rowan"}, {kText, "Good night, then."}}},
    };
}

// The phone's calls: Maud answers once the warden was met, the inspector always.
std::vector<DemoLine> CallLines(char act) {
    const std::string a(1, act);
    return {
        {a + "PHMD01", {{"Speaker", "Maud"}, {kText, "The warden? He guards that gate like a hen her eggs."}}},
        {a + "PHHL01", {{"Speaker", "Hale"}, {kText, "Inspector Hale. Call me when you have something."}}},
    };
}

std::vector<DemoLine> StudyLines() {
    return {
        {"2STRW01", {{"Speaker", "Rowan"}, {kText, "The study. Something is ticking in here."}, {"jumpto", "2STTB01"}}},
        {"2STTB01", {{"Speaker", "Tobin"}, {kText, "Then let us find it before it stops."}}},
    };
}

std::string DialogueText(const std::vector<DemoLine>& lines) {
    Table rows{{story::kDialogueColumnNames.begin(), story::kDialogueColumnNames.end()}};
    for (const DemoLine& line : lines) {
        std::vector<std::string>& row = rows.emplace_back();
        for (std::string_view column : story::kDialogueColumnNames) {
            const auto cell = line.cells.find(std::string(column));
            row.push_back(column == "name" ? line.id : cell == line.cells.end() ? "" : cell->second);
        }
    }
    return story::FormatPlainTable(rows);
}

// ---- Voices ------------------------------------------------------------------------------------

// The character a speaker's name stands for, where the two differ: the NPC's mouth shapes and
// its lip-sync files are named after the character, so the voice moves his mouth.
const std::map<std::string, std::string>& SpeakerRoles() {
    static const std::map<std::string, std::string> roles = {{"Warden", "NPC_Warden"}};
    return roles;
}

std::string RoleOfSpeaker(const std::string& speaker) {
    const auto role = SpeakerRoles().find(speaker);
    return role == SpeakerRoles().end() ? speaker : role->second;
}

struct SpeakerVoice {
    const char* voice;
    const char* pitch;
    const char* speed;
};

const std::map<std::string, SpeakerVoice>& Voices() {
    static const std::map<std::string, SpeakerVoice> voices = {
        {"Warden", {"en-gb-scotland", "25", "140"}}, {"Rowan", {"en-gb", "45", "160"}}, {"Tobin", {"en-us", "60", "165"}},
        {"Maud", {"en-gb-x-rp+f3", "60", "150"}},     {"Hale", {"en-gb-x-rp", "35", "150"}},
    };
    return voices;
}

// espeak-ng is run without a shell: the text is one argument and cannot become a command.
void Speak(const SpeakerVoice& voice, const std::string& text, const fs::path& wav) {
    const std::string out = wav.string();
    std::vector<const char*> argv = {"espeak-ng", "-v", voice.voice, "-p", voice.pitch, "-s", voice.speed,
                                     "-w", out.c_str(), text.c_str(), nullptr};
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[0], const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("espeak-ng could not speak into " + out);
    }
}

// The 16-bit mono samples of a PCM WAV file and its rate.
std::vector<int16_t> WavSamples(const fs::path& wav, int& rate) {
    std::ifstream file(wav, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = 0;
        std::memcpy(&size, &bytes[at + 4], 4);
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0) std::memcpy(&rate, &bytes[at + 12], 4);
        if (std::memcmp(&bytes[at], "data", 4) == 0) {
            std::vector<int16_t> samples(std::min<size_t>(size, bytes.size() - at - 8) / 2);
            std::memcpy(samples.data(), &bytes[at + 8], samples.size() * 2);
            return samples;
        }
        at += 8 + size + (size & 1);
    }
    throw std::runtime_error("no sound data in " + wav.string());
}

// Mouth shapes from the voice's loudness, 80 ms at a time: quiet is the closed mouth
// (shape 10); louder opens it wider (the model's shapes, from least to most open).
std::vector<LipSyncEntry> LipSyncOf(const std::string& speaker, const std::vector<int16_t>& samples, int rate) {
    constexpr int kShapesByOpening[] = {10, 6, 1, 8, 4, 9, 2, 5, 3, 7};
    constexpr int kWindowMs = 80;
    const size_t window = static_cast<size_t>(rate) * kWindowMs / 1000;
    std::vector<LipSyncEntry> entries;
    for (size_t start = 0; start < samples.size(); start += window) {
        double sum = 0;
        const size_t end = std::min(samples.size(), start + window);
        for (size_t i = start; i < end; ++i) sum += double(samples[i]) * samples[i];
        const double rms = std::sqrt(sum / double(std::max<size_t>(end - start, 1))) / 32768.0;
        const int level = std::clamp(static_cast<int>(rms * 40), 0, 9);
        const std::string motion = speaker + "_lip" + std::to_string(kShapesByOpening[level]);
        if (!entries.empty() && entries.back().motion == motion) {
            entries.back().durationMs += kWindowMs;
        } else {
            entries.push_back({static_cast<int>(entries.size() ? entries.back().startMs + entries.back().durationMs : 0),
                               kWindowMs, motion});
        }
    }
    return entries;
}

void WriteVoice(DemoOutput& out, const std::string& speaker, const DemoLine& line) {
    const auto voice = Voices().find(speaker);
    if (voice == Voices().end()) return;
    const std::string base = "Sound/EN/" + speaker + "/" + line.id;
    const fs::path wav = out.PathOf(base + ".wav");
    fs::create_directories(wav.parent_path());
    Speak(voice->second, line.cells.at(kText), wav);
    int rate = 22050;
    const std::vector<int16_t> samples = WavSamples(wav, rate);
    out.WriteBytes(base + ".txt", EncodeLipSync(LipSyncOf(RoleOfSpeaker(speaker), samples, rate)));
}

// Every line with words is voiced by its speaker; either brother's lines by both.
void WriteVoices(DemoOutput& out, const std::vector<DemoLine>& lines) {
    for (const DemoLine& line : lines) {
        const std::string& text = line.cells.at(kText);
        if (text == story::kOtherQuestionsText || text == story::kGoodbyeText) continue;
        const auto speaker = line.cells.find("Speaker");
        if (speaker == line.cells.end()) continue;
        if (speaker->second == "rowan/tobin") {
            WriteVoice(out, "Tobin", line);
            WriteVoice(out, "Rowan", line);
        } else {
            WriteVoice(out, speaker->second, line);
        }
    }
}

void WriteDialogues(DemoOutput& out) {
    std::vector<DemoLine> arrival = WardenLines();
    std::ranges::copy(GenericLines(), std::back_inserter(arrival));
    std::ranges::copy(CallLines('1'), std::back_inserter(arrival));
    std::vector<DemoLine> study = StudyLines();
    std::ranges::copy(GenericLines(), std::back_inserter(study));
    std::ranges::copy(CallLines('2'), std::back_inserter(study));
    out.WriteUtf16("DialogFile/Arrival.csv", DialogueText(arrival));
    out.WriteUtf16("DialogFile/TheStudy.csv", DialogueText(study));
    WriteVoices(out, arrival);
    WriteVoices(out, StudyLines());
    WriteVoices(out, CallLines('2'));

    Table rules = {{"rule", "id", "value"},
                   {"heard", "ABCDEF1", ""},
                   {"heard", "GHIJK1", ""},
                   {"variant", "1GTWDA3ay", "1GTWDA3a"},
                   {"npc", "NPC_Warden", "1"},
                   {"npc", "Maud", "0"}};
    for (const auto& [speaker, role] : SpeakerRoles()) rules.push_back({"speaker", speaker, role});
    out.WriteUtf16("DialogFile/DialogueRules.csv", story::FormatPlainTable(rules));
}

// ---- The HUD -------------------------------------------------------------------------------------

const Colour kParchment{232, 220, 190};
const Colour kDusk{34, 30, 44, 230};
const Colour kBrassEdge{190, 150, 70};

void WritePicture(DemoOutput& out, const std::string& name, const Canvas& canvas) {
    out.WriteBytes(name, image::EncodeTga(canvas.rgba(), canvas.width(), canvas.height(), true));
}

Canvas Panel(int width, int height, Colour fill, const std::string& title = {}) {
    Canvas canvas(width, height, fill);
    canvas.Frame(0, 0, width, height, 4, kBrassEdge);
    if (!title.empty()) canvas.CentredText(kSansBoldFont, 26, 36, title, kParchment);
    return canvas;
}

void WriteHudPictures(DemoOutput& out) {
    Canvas marker(32, 32, {0, 0, 0, 0});
    marker.Disc(16, 16, 12, kBrassEdge);
    marker.Disc(16, 16, 6, kParchment);
    WritePicture(out, "UI/EN/talkMarker.tga", marker);
    WritePicture(out, "UI/EN/inventoryBG.tga", Panel(556, 482, kDusk, "Inventory"));
    WritePicture(out, "UI/EN/sideMenu.tga", Panel(200, 124, kDusk));
    Canvas phone = Panel(220, 518, {24, 28, 36, 240});
    phone.FillRect(22, 90, 176, 340, {60, 90, 110, 255});
    WritePicture(out, "UI/EN/phone.tga", phone);
    Canvas flat = Panel(220, 518, {24, 28, 36, 240});
    flat.FillRect(22, 90, 176, 340, {30, 30, 30, 255});
    flat.CentredText(kSansBoldFont, 20, 260, "Battery empty", {200, 80, 70});
    WritePicture(out, "UI/EN/phoneFlat.tga", flat);
    WritePicture(out, "UI/EN/mapFrame.tga", Panel(802, 702, kDusk, "Travel map"));
    Canvas map(768, 480, {196, 184, 150});
    for (int road = 0; road < 5; ++road) map.FillRect(40 + road * 140, 60, 10, 360, {150, 130, 100});
    map.FillRect(40, 240, 690, 10, {150, 130, 100});
    WritePicture(out, "UI/EN/travelMap.tga", map);
    Canvas newItem(90, 90, {0, 0, 0, 0});
    newItem.Disc(45, 45, 40, kBrassEdge);
    newItem.CentredText(kSansBoldFont, 48, 62, "!", kDusk);
    WritePicture(out, "UI/EN/newItem.tga", newItem);
    WritePicture(out, "UI/EN/grayBG.tga", Canvas(64, 64, {40, 40, 40, 200}));
    WritePicture(out, "UI/EN/popupFrame.tga", Panel(442, 160, kDusk));
    const std::pair<int, const char*> hints[] = {{2, "Click people to talk to them."},
                                                 {3, "Drag one item onto another to combine them."},
                                                 {5, "The phone holds your journal and quests."},
                                                 {6, "Click the ground to walk. Click to go on."}};
    for (const auto& [box, text] : hints) {
        Canvas hint = Panel(512, 512, {28, 26, 38, 235}, "Hint");
        hint.CentredText(kSansFont, 22, 256, text, kParchment);
        WritePicture(out, "UI/EN/hint" + std::to_string(box) + ".tga", hint);
    }

    // The pointer's companion: a small lantern that flickers.
    for (int frame = 0; frame < 2; ++frame) {
        Canvas lantern(53, 53, {0, 0, 0, 0});
        lantern.Disc(26, 30, frame ? 14.0f : 11.0f, {255, 210, 110, 200});
        lantern.Frame(14, 14, 25, 32, 3, kBrassEdge);
        WritePicture(out, "2DOBJ/HudPointer" + std::to_string(frame) + ".tga", lantern);
    }
    Animation2D pointer;
    pointer.label = "HudPointer";
    pointer.playMode = Animation2D::kLoop;
    pointer.width = 53;
    pointer.height = 53;
    for (int frame = 0; frame < 2; ++frame) {
        pointer.frames.push_back(MakeFrame("HudPointer" + std::to_string(frame) + ".tga", 0, 0, 53, 53, 300));
    }
    FinishFrames(pointer);
    AnimationFileContents file;
    file.animations.push_back(pointer);
    out.WriteBytes("2DOBJ/HudPointer.ani", WriteAnimationFile(file));

    // The HUD's font file: a free face under the name the game registers.
    const fs::path font = out.PathOf("Font/vornt.ttf");
    fs::create_directories(font.parent_path());
    fs::copy_file(kSansFont, font, fs::copy_options::overwrite_existing);
}

// A short loop per place, in the style of its mood.
Pcm PlaceTune(int root, Voice voice, double beatsPerMinute) {
    Tune tune{beatsPerMinute, 16, {}};
    std::vector<Note> pad, melody;
    for (int bar = 0; bar < 4; ++bar) {
        const int chord = root + (bar % 2 ? 5 : 0);
        for (int interval : {0, 3, 7}) pad.push_back({bar * 4.0, 4, chord + interval, 0.2});
        for (int beat = 0; beat < 4; ++beat) melody.push_back({bar * 4.0 + beat, 0.9, chord + 12 + (beat * 5) % 8, 0.3});
    }
    tune.parts = {{Voice::Soft, pad}, {voice, melody}};
    return RenderTune(tune);
}

void WritePlacesAndTravel(DemoOutput& out) {
    out.WriteBytes("Sound/BackGroundMusic/Gate.wav", EncodeWav(PlaceTune(57, Voice::Pluck, 80)));
    out.WriteBytes("Sound/BackGroundMusic/Hall.wav", EncodeWav(PlaceTune(50, Voice::Bell, 66)));
    out.WriteBytes("Sound/BackGroundMusic/Study.wav", EncodeWav(PlaceTune(53, Voice::Sine, 72)));
    out.WriteUtf16("UI/Places.csv", story::FormatPlainTable({{"scene", "place", "music", "condition"},
                                                             {"Gate", "The Gate", "Gate.wav", ""},
                                                             {"Hall", "The Hall", "Hall.wav", "H_HallLit"},
                                                             {"Hall", "The Dark Hall", "Hall.wav", ""},
                                                             {"Study", "The Study", "Study.wav", ""}}));
    out.WriteUtf16("UI/TimeOfDay.csv", story::FormatPlainTable({{"condition", "text"},
                                                                {"N_ACT1FINISHED", "Time: 08:30"},
                                                                {"H_ACT1FINISHED&N_ACT2AFINISHED", "Time: 10:00"},
                                                                {"H_ACT2AFINISHED&N_ACT2BFINISHED", "Time: 11:00"},
                                                                {"H_ACT2BFINISHED&N_ACT3FINISHED", "Time: 21:00"},
                                                                {"H_ACT3FINISHED", "Time: 11:00"}}));
    out.WriteUtf16("UI/TravelMap.csv",
                   story::FormatPlainTable({{"button", "place", "condition", "scene", "camera", "startpoint", "x", "y"},
                                            {"101", "The Gate", "", "Gate.gd", "GateCam1", "Gate", "120", "380"},
                                            {"102", "The Hall", "H_GateOpened|H_HallEntered|H_CheatTravel", "Hall.gd", "HallCam1", "FromGate",
                                             "380", "200"},
                                            {"103", "The Study", "H_ACT1FINISHED", "Study.gd", "StudyCam", "Entry", "560",
                                             "120"}}));
    // The phone rings at the other end, or nobody picks up.
    out.WriteBytes("Sound/SoundEffect/cellphone_wait.wav", EncodeWav(Tone(425, 1.6, Voice::Sine, 0.35)));
    out.WriteBytes("Sound/SoundEffect/cellphone_noanswer.wav", EncodeWav(Tone(380, 0.9, Voice::Pluck, 0.35)));
    out.WriteUtf16("UI/Phone.csv", story::FormatPlainTable({{"contact", "condition", "line", "clues"},
                                                            {"Maud", "H_MetWarden", "1PHMD01", ""},
                                                            {"Maud", "H_ACT1FINISHED", "2PHMD01", ""},
                                                            {"Hale", "N_ACT1FINISHED", "1PHHL01", ""},
                                                            {"Hale", "H_ACT1FINISHED", "2PHHL01", ""},
                                                            {"Hale", "", "", "G_CellphoneCharged"}}));
}

// The events the warden's lines fire, out of the pointer's reach in every view of the Gate:
// "Here, a map of the grounds." gives the travel map, "Go on in, then." opens the gate. (His
// talk area comes with him, from the scene's cast.)
void AddWardenEvents(DemoOutput& out) {
    const std::string name = "GameLoader/Gate.gd";
    std::ifstream file(out.PathOf(name), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const GameDataFile parsed = ParseGameDataFile(bytes, name);
    scene::GameDataPlan plan;
    for (const GameDataEntry& entry : parsed.entries) {
        if (entry.kind == GameDataEntry::Kind::SceneInfo) plan.worldFile = entry.worldFile;
        if (entry.kind == GameDataEntry::Kind::SceneId) plan.sceneId = entry.sceneId;
        if (entry.kind != GameDataEntry::Kind::Camera) continue;
        scene::GameDataView& view = plan.views.emplace_back();
        view.camera = entry.camera.name;
        if (!entry.camera.attributes.empty()) view.attribute = entry.camera.attributes.front();
        for (const ClickAreaRecord& area : entry.camera.clickAreas) {
            if (auto record = MakeEventRecord(area.values, kClickAreaColumns)) view.clickAreas.push_back({*record, area.points});
        }
        for (const auto& values : entry.camera.boardEvents) {
            if (auto record = MakeEventRecord(values, kBoardEventColumns)) view.boardEvents.push_back({*record});
        }
        view.clickAreas.push_back({PlainEvent("WardenGivesTheMap", "travelmap", "Map"), kOffScreen});
        view.clickAreas.push_back({PlainEvent("WardenOpensGate", "clue", "G_GateOpened"), kOffScreen});
    }
    out.WriteBytes(name, scene::WriteGameDataFile(plan));
}

}  // namespace

void WriteDialogueContent(DemoOutput& out) {
    WriteDialogues(out);
    WriteHudPictures(out);
    WritePlacesAndTravel(out);
    AddWardenEvents(out);
}

}  // namespace demo
