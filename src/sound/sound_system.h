// The game's sound engine: one process-wide mixer behind calls that are all harmless while
// no mixer exists. Interface thread only; the mixer's own lock guards it against the audio thread.
#pragma once

#include "host/audio_output.h"

class Mixer;
class MusicModule;
class SoundSample;

namespace SoundSystem {

constexpr int kNone = 0xFFFF;
constexpr int kRate = 22050;
constexpr int kModulePlayers = 2;
constexpr int kSampleVoices = 8;

// Creates the mixer (2 module players, 8 voices) and opens it at 22050 Hz, mono, 8 bits;
// false when the audio device cannot open (the engine then stays absent and silent).
bool Init();
// Voice 2..9, or kNone when paused, closed, without data or with every voice busy.
int PlaySample(const SoundSample& sample);
// Player 0 or 1, or kNone when closed, without data or with both players busy. Allowed while paused.
int PlayModule(const MusicModule& module);
void StopModule(int player);
void SetMusicVolume(int volume);
void SetEffectsVolume(int volume);
int ModuleVolume(int player);
void Pause();
void Resume();
void Shutdown();

bool IsPaused();
// The live mixer, null before Init and after Shutdown (diagnostics and tests).
Mixer* CurrentMixer();
// Which audio device Init opens: the game passes SDL audio, headless runs a pull sink. Without one,
// Init opens nothing and the game stays silent.
void SetOutputFactory(AudioOutputFactory factory);

}  // namespace SoundSystem
