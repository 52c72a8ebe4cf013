// What a line plays: its voice (from the speaker's folder, or Rowan's own recording when he
// leads), the mouth shapes of its lip-sync file, the speaker's motions, and the background
// music faded out while people talk.
#include "Scene/Character.h"
#include "app/state/GameState.h"
#include "media/AudioPlay.h"
#include "media/Music.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"
#include "story/Conversation.h"
#include "story/DialogueLinks.h"
#include "story/Hud.h"

namespace {

// A speaker cell naming either brother: PlayLineVoice plays such a line with kSecondBrother's
// voice and label.
constexpr std::string_view kEitherBrother = "rowan/tobin";

// The path is relative to the data folder, with the speaker cell as the folder and the line id as
// the file name: speaker S and id L give "Sound\EN\S\L.wav".
std::string VoiceName(const std::string& speaker, const std::string& lineId) {
    return "Sound\\EN\\" + speaker + "\\" + lineId + ".wav";
}

// Only checks that a regular file is there; whether it loads is left to PlayLineVoice.
bool VoiceExists(const std::string& speaker, const std::string& lineId) {
    const auto path = DataPath(VoiceName(speaker, lineId));
    return path && std::filesystem::is_regular_file(*path);
}

}  // namespace

// The first part ends at the first '@' or '$', and a '$' counts only after the '@'. So "a@b$c"
// gives "a", "b", "c"; "a$c" gives "a", "", "c"; but "a$c@b" gives first "a$c" and second "b".
LineExpression SplitLineExpression(std::string_view cell) {
    LineExpression parts;
    const size_t at = cell.find('@');
    const size_t dollar = cell.find('$', at == std::string_view::npos ? 0 : at);
    const size_t firstEnd = std::min(at, dollar);
    parts.first = cell.substr(0, firstEnd);
    // With no '$', npos as the count takes the rest of the cell.
    if (at != std::string_view::npos) parts.second = cell.substr(at + 1, dollar == std::string_view::npos ? dollar : dollar - at - 1);
    if (dollar != std::string_view::npos) parts.final = cell.substr(dollar + 1);
    return parts;
}

// The either-brother label is replaced first. Then, whoever the cell names, the first brother's
// own recording wins when he leads and a file for this id is in his folder.
void Conversation::PlayLineVoice(const std::string& lineId, std::string speaker) {
    if (speaker == kEitherBrother) {
        speaker = kSecondBrother;
        hud_.SetSpeaker(speaker + ":", true);
    }
    const Character* leader = GetLeader();
    if (leader && leader->Name() == kFirstBrother && VoiceExists(kFirstBrother, lineId)) {
        speaker = kFirstBrother;
        hud_.SetSpeaker(speaker + ":", true);
    }
    // Without a voice channel the labels are set but nothing plays, and Tick treats the line as
    // silent.
    if (!g_pAudio1) return;
    CAudioPlay& voice = *g_pAudio1;
    // Stopped first so the previous line's voice does not run on.
    voice.Stop();
    const std::string name = VoiceName(speaker, lineId);
    const auto path = DataPath(name);
    // Without its recording the line is silent and shows for a while on its own.
    if (!path || !std::filesystem::is_regular_file(*path) || !voice.Load(path->string())) {
        // An empty current file is what Tick reads as a silent line, which moves on after
        // kSilentLineMs.
        voice.SetCurrentFile("");
        return;
    }
    // The lip-sync file sits beside the recording, with the same name and the extension ".txt".
    std::filesystem::path lipSync = *path;
    voice.LoadLipSync(lipSync.replace_extension(".txt").string());
    // The line id, not the path, marks the channel as busy with this line for Tick and
    // LineVoicePlaying.
    voice.SetCurrentFile(lineId);
    // A failed start is only logged; the current file stays set, so Tick sees a voice that is not
    // playing and moves on after kVoiceEndPauseMs.
    if (!voice.Play()) platform::LogWarning("AudioPlay: Play failed for " + name);
    voice.SetVolume(g_SoundVolume);
}

// An empty speaker plays on the leader. A named speaker plays on its NPC id only while that
// character is in the scene; an empty result means no motion is played.
std::string Conversation::ExpressionRole(const std::string& speaker) const {
    if (speaker.empty()) {
        const Character* leader = GetLeader();
        return leader ? leader->Name() : std::string();
    }
    std::string role = rules.SpeakerToNpcId(speaker);
    return FindCharacter(role) ? role : std::string();
}

// The final motion is kept with the speaker, not the role, and is played by ApplyEndMotion when
// the conversation ends; a later line's final part replaces an earlier one. The second motion is
// started before the first.
void Conversation::ApplyLineExpression(std::string_view cell, const std::string& speaker) {
    const LineExpression parts = SplitLineExpression(cell);
    if (!parts.final.empty()) {
        state.endMotion = parts.final;
        state.endMotionRole = speaker;
    }
    const std::string role = ExpressionRole(speaker);
    if (role.empty()) return;
    if (!parts.second.empty()) story::g_DialogueLinks.playMotion(role, parts.second, true);
    if (!parts.first.empty()) story::g_DialogueLinks.playMotion(role, parts.first, false);
}

// At most one lip entry is taken per frame, and its duration goes from milliseconds to seconds:
// 250 becomes 0.25.
void Conversation::UpdateLipSync() {
    if (!g_pAudio1 || !g_pAudio1->IsPlaying()) return;
    if (const std::optional<LipSyncEntry> entry = g_pAudio1->NextLipMotion()) {
        story::g_DialogueLinks.lipMotion(g_pAudio1->Speaker(), entry->motion, entry->durationMs / 1000.0);
    }
}

// ---- Music ------------------------------------------------------------------------------------

void Conversation::FadeOutMusic() {
    // Only a playing piece is faded, and only once: musicFaded stays set until RestoreMusic or
    // ForgetFadedMusic, so a later SayLine cannot overwrite the saved piece.
    if (!g_pAudio0 || !g_pAudio0->IsPlaying() || state.musicFaded) return;
    // "NULL" stands for no piece, which RestoreMusic does not switch to.
    state.savedMusic = g_pAudio0->CurrentFile().empty() ? "NULL" : g_pAudio0->CurrentFile();
    state.musicFaded = true;
    musicFadeRunning_ = true;
    musicFadeStart_ = platform::TimeMs();
}

void Conversation::UpdateMusicFade(uint32_t now) {
    if (!musicFadeRunning_ || !g_pAudio0) return;
    // A linear fade: 1500 ms into the 3000 ms fade, left is 0.5 and the volume is half the channel
    // volume. At 3000 ms or later the music stops and the fade ends.
    const float left = 1.0f - static_cast<float>(now - musicFadeStart_) / kMusicFadeMs;
    if (left > 0) {
        g_pAudio0->SetVolume(static_cast<int>(static_cast<float>(MusicChannelVolume()) * left));
        return;
    }
    musicFadeRunning_ = false;
    g_pAudio0->Stop();
}

// Also run by the music-replaced listener, so new music is not later swapped for the piece saved
// here.
void Conversation::ForgetFadedMusic() {
    musicFadeRunning_ = false;
    state.musicFaded = false;
    state.savedMusic = "NULL";
}

void Conversation::RestoreMusic() {
    if (!state.musicFaded) return;
    // Copied before ForgetFadedMusic resets savedMusic to "NULL".
    const std::string music = state.savedMusic;
    ForgetFadedMusic();
    if (music == "NULL" || !g_pAudio0) return;
    SwitchMusic(music);
    // Full volume again, since the fade may have lowered it.
    g_pAudio0->SetVolume(MusicChannelVolume());
}
