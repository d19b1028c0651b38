// Small synthesis building blocks for the sound effects: tones with struck or blown timbres,
// pitch glides, swept noise, loops built from whole periods, and loudness normalisation. All of
// it is deterministic: noise comes from a seeded generator, never from the time.
#pragma once

#include <cstdint>
#include <vector>

namespace soundgen {

inline constexpr int kRate = 22050;
using Buffer = std::vector<float>;

double MidiToHz(double note);

enum class Timbre {
  Marimba,     // warm wooden bar: strong fundamental, quickly fading overtones
  Bell,        // small bell: inharmonic partials that ring on
  Glock,       // glockenspiel: bright, pure, long ring
  Kalimba,     // thumb piano: soft attack click, round tone
  Pluck,       // plucked string: harmonics that die away from the top
  SoftSquare,  // gentle toy-organ tone with odd harmonics, held
  Ocarina,     // breathy round tone, held
  Wood,        // short hollow knock
};

struct Tone {
  double at = 0;   // start, seconds
  double dur = 0;  // length, seconds (faded out at the end, never cut)
  double hz0 = 440;
  double hz1 = 0;  // end pitch of an exponential glide; 0 keeps hz0
  Timbre timbre = Timbre::Marimba;
  double amp = 1;
  double vibratoHz = 0;
  double vibratoSemitones = 0;
  double vibratoDecay = 0;  // per second; a decaying wobble makes a spring "boing"
};

void AddTone(Buffer& buffer, const Tone& tone);

// A deterministic white-noise generator (xorshift32), values -1..1.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}
  float next();
  std::uint32_t next_u32();

 private:
  std::uint32_t m_state;
};

struct Whoosh {
  double at = 0;
  double dur = 0;
  double hz0 = 500;    // centre of the band at the start
  double hz1 = 2000;   // ... and at the end (exponential sweep)
  double width = 0.5;  // band width relative to the centre
  double amp = 1;
  std::uint32_t seed = 1;
};

// Band-passed noise whose band sweeps from hz0 to hz1, under a smooth swell.
void AddWhoosh(Buffer& buffer, const Whoosh& whoosh);

// One partial of a loop: `cycles` whole periods over the loop's length, so the loop's last
// sample runs on into its first without a step.
struct LoopPartial {
  int cycles;
  double amp;
  double phase;  // radians
};

// Sums whole-period partials over `frames` samples, optionally under a tremolo of `tremoloCycles`
// whole periods (which keeps the loop seamless).
Buffer MakeLoop(int frames, const std::vector<LoopPartial>& partials, int tremoloCycles,
                double tremoloDepth);

// Linear fades over the first and last samples (seconds).
void FadeEdges(Buffer& buffer, double inSeconds, double outSeconds);

// Scales the sound so its loudest 50 ms has the RMS level `rmsDb` (dBFS), but never lets a peak
// exceed `peakDb`.
void Normalise(Buffer& buffer, double rmsDb, double peakDb);

double PeakDb(const Buffer& buffer);
double LoudestRmsDb(const Buffer& buffer);

}  // namespace soundgen
