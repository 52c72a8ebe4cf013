#pragma once
// The game's sound channels. A CAudioPlay plays one sound file at a time and, for spoken
// lines, holds the lip-sync timeline that moves the speaker's mouth. Four channels live for
// the whole game (g_pAudio0 music, g_pAudio1 voice, g_pAudio2 effects, g_pAudio3 general);
// events and puzzles make short-lived ones of their own.
//
// Volumes follow one rule everywhere: a setting of 0..3000 plays at setting − 3000
// hundredths of a decibel, so 3000 is full volume and 0 is −30 dB. Paths are full paths
// built from the data directory and a data name (backslashes, any letter case); see
// ResolveMediaPath.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/LipSync.h"

namespace audio {
class Sound;
struct WaveFormat;
}  // namespace audio

class CAudioPlay {
public:
    static constexpr uint32_t kPlayLooping = 1;

    CAudioPlay();
    ~CAudioPlay();
    CAudioPlay(const CAudioPlay&) = delete;
    CAudioPlay& operator=(const CAudioPlay&) = delete;

    // Opens the process's sound device if that has not happened; false when there is none.
    // The channel stays usable either way (a missing device is reported once per process).
    bool Initialize();
    // Releases the sound held, then loads the file whole. False when it cannot be loaded
    // (logged with the path) or, quietly, when there is nothing to play it on.
    bool Load(const std::string& path);
    // Load for a new piece: clears the current file first; on the music channel the file
    // name becomes the current music and the music counts as playing.
    bool PlayFile(const std::string& path);
    // Starts the sound from its beginning; flag kPlayLooping loops it.
    bool Play(uint32_t flags = 0);
    // Stops the sound, forgets the current file and the lip-sync entries, and closes the
    // speaker's mouth through the lip-motion player.
    void Stop();
    bool IsPlaying() const;
    // A volume setting (see above); the value is not clamped.
    void SetVolume(int setting);
    // The sound's volume in hundredths of a decibel; 0 without a sound.
    long GetVolume() const;
    // Seconds played: play-cursor bytes × 8 / (bits per sample × channels × samples per second).
    double GetPosition() const;
    // Replaces the lip-sync entries with the file's; a file with entries also names the speaker.
    void LoadLipSync(const std::string& path);
    // Releases the sound (the channel can load again).
    void Release();

    // The lip-sync playback step, called each frame while a line plays: the entry to apply
    // at the current position, or nothing when the mouth already shows it.
    std::optional<LipSyncEntry> NextLipMotion();

    // What the callers record as playing (a file name, or a dialogue line id on the voice
    // channel); Stop and PlayFile clear it.
    const std::string& CurrentFile() const { return currentFile_; }
    void SetCurrentFile(std::string name) { currentFile_ = std::move(name); }
    const std::string& Speaker() const { return speaker_; }
    const std::vector<LipSyncEntry>& LipSyncEntries() const { return lipSync_; }
    // The loaded sound's format (nullptr without one) and its size in the file's bytes.
    const audio::WaveFormat* Format() const;
    uint64_t BufferSize() const;

private:
    bool IsMusicChannel() const;

    std::vector<LipSyncEntry> lipSync_;
    std::string currentFile_;
    std::string speaker_;
    std::string lastLipMotion_;
    std::unique_ptr<audio::Sound> sound_;
};

// Plays a mouth motion on a character: speaker, motion name, seconds to blend it in. The
// character system installs it; it does nothing when no character has that name.
using LipMotionPlayer = std::function<void(const std::string& speaker, const std::string& motion, double seconds)>;
// Installs the player and returns the previous one (empty: mouths do not move).
LipMotionPlayer SetLipMotionPlayer(LipMotionPlayer player);

// Told when a new piece of music replaces the music channel's, so that music a conversation
// faded out is not brought back over the new one. Returns the previous listener.
std::function<void()> SetMusicReplacedListener(std::function<void()> listener);

// The path of the file a full path names: the path itself when it exists, else the data
// name after the deepest existing folder resolved by ResolvePath (case-insensitive,
// backslashes allowed, never leaving that folder). nullopt when the name is refused.
std::optional<std::filesystem::path> ResolveMediaPath(std::string_view fullPath);
// The file name of a path with either kind of separator ("Sound\BGM\Title.wav" -> "Title.wav").
std::string FileNameOf(std::string_view path);

// The four process-wide channels; the stage machine creates them.
extern std::unique_ptr<CAudioPlay> g_pAudio0;  // music
extern std::unique_ptr<CAudioPlay> g_pAudio1;  // voice
extern std::unique_ptr<CAudioPlay> g_pAudio2;  // effects
extern std::unique_ptr<CAudioPlay> g_pAudio3;  // general

// The background music as save files record it.
extern std::string g_CurrentMusic;  // file name of the music the music channel plays
extern int g_MusicPlaying;           // 1 once music was started; multiplies the music volume

// Volume settings (0..3000, both 2500 at start) and the multiplier of the music volume
// that music fades move (1.0 at start).
extern int g_MusicVolume;
extern int g_SoundVolume;
extern float g_MusicFactor;

// The setting the music channel plays at: g_MusicVolume × g_MusicFactor, truncated.
int MusicChannelVolume();

// Releases the four channels and puts the music state and the volumes back to their start
// values.
void ResetAudioState();
