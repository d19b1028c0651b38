// The one audio output: the sound channel of PlaySoundA and the built-in synthesizer are mixed
// here into the host's 44.1 kHz stereo stream.
#pragma once

namespace platform::audio {

inline constexpr int kSampleRate = 44100;

// Something that adds its sound into the mix. render() runs on the audio thread.
class Source {
 public:
  virtual ~Source() = default;
  // Adds `frames` frames of interleaved stereo samples (-1..1) into `stereo`.
  virtual void render(float* stereo, int frames) = 0;
};

// Both open the host's audio output on first use; false when it cannot be opened.
bool AddSource(Source* source);
void RemoveSource(Source* source);  // returns once render() of that source no longer runs
// Fills `stereo` with the mix of every source (the host's audio callback, or a test).
void Mix(float* stereo, int frames);

}  // namespace platform::audio
