#pragma once
// Background music on the music channel (g_pAudio0): switching pieces by file name, applying
// the volume settings to the four channels, and the timed ramp of the music volume that
// scripts and the credits start.
#include <string>

// The title screen's music, in the music folder.
inline constexpr const char* kTitleMusic = "Title.wav";

// Plays "Sound\BackGroundMusic\<fileName>" of the data directory on the music channel unless
// that piece is already recorded there; a piece that is recorded but has stopped starts again.
// The channel records the name when it plays, an empty name when it cannot be loaded. Returns
// whether the piece plays. Nothing happens without a music channel.
bool SwitchMusic(const std::string& fileName);

// The settings applied to the channels: the music channel at g_MusicVolume × g_MusicFactor,
// the other three at g_SoundVolume.
void ApplyChannelVolumes();

// Moves g_MusicFactor from 1 to `targetFactor` over `durationMs` (measured from the first
// update after the start); at the end a target of 0 stops the music and puts the factor back
// to 1. Updated once a frame while active.
void StartMusicRamp(float targetFactor, float durationMs);
void UpdateMusicRamp();
bool MusicRampActive();
// Drops a ramp that is still running and puts the factor back to 1, so that a ramp meant for
// one piece does not go on to fade or stop the next.
void CancelMusicRamp();
