/*
 * Builds sounds by addition in float buffers. AddTone and AddWhoosh mix onto what the caller's
 * buffer already holds and drop whatever falls outside it, so it must be sized beforehand;
 * MakeLoop returns a buffer of its own. The sum may pass 1 on the way. Normalise measures the
 * finished mix with LoudestRmsDb and PeakDb and applies one gain, so anything mixed in later would
 * upset the level.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kNyquistGuard = 10000;  // partials above this would alias at 22050 Hz

struct Partial {
  double ratio;
  double amp;
  double decay;  // per second (0: held)
};

struct TimbreShape {
  std::vector<Partial> partials;
  double attack;   // seconds
  double release;  // fade at the end of the tone, seconds
  bool held;       // blown tones hold their level; struck ones only decay
};

const TimbreShape& ShapeOf(Timbre timbre) {
  static const TimbreShape kMarimba{
      {{1, 1, 7}, {3.93, 0.25, 28}, {9.2, 0.07, 60}}, 0.002, 0.03, false};
  static const TimbreShape kBell{
      {{1, 1, 3.5}, {2.76, 0.45, 6}, {5.40, 0.25, 10}, {8.93, 0.12, 16}}, 0.001, 0.04, false};
  static const TimbreShape kGlock{{{1, 1, 3}, {2.0, 0.12, 8}, {5.8, 0.2, 12}}, 0.001, 0.04, false};
  static const TimbreShape kKalimba{
      {{1, 1, 6}, {5.9, 0.18, 40}, {2.0, 0.08, 15}}, 0.004, 0.03, false};
  static const TimbreShape kPluck{
      {{1, 1, 5}, {2, 0.5, 9}, {3, 0.3, 14}, {4, 0.18, 20}, {5, 0.1, 27}, {6, 0.06, 35}},
      0.002,
      0.03,
      false};
  static const TimbreShape kSoftSquare{
      {{1, 1, 0}, {3, 1.0 / 9, 0}, {5, 1.0 / 25, 0}, {7, 1.0 / 49, 0}}, 0.012, 0.05, true};
  static const TimbreShape kOcarina{{{1, 1, 0}, {2, 0.12, 0}, {3, 0.04, 0}}, 0.025, 0.06, true};
  static const TimbreShape kWood{
      {{1, 1, 55}, {2.6, 0.5, 90}, {4.1, 0.2, 140}}, 0.0008, 0.01, false};
  switch (timbre) {
    case Timbre::Marimba:
      return kMarimba;
    case Timbre::Bell:
      return kBell;
    case Timbre::Glock:
      return kGlock;
    case Timbre::Kalimba:
      return kKalimba;
    case Timbre::Pluck:
      return kPluck;
    case Timbre::SoftSquare:
      return kSoftSquare;
    case Timbre::Ocarina:
      return kOcarina;
    case Timbre::Wood:
      return kWood;
  }
  return kMarimba;
}

}  // namespace

// Note 69 is 440 Hz and 12 notes make an octave, so 81 gives 880.
double MidiToHz(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

void AddTone(Buffer& buffer, const Tone& tone) {
  const TimbreShape& shape = ShapeOf(tone.timbre);
  const long first = std::lround(tone.at * kRate);
  const long count = std::lround(tone.dur * kRate);
  const double hz1 = tone.hz1 > 0 ? tone.hz1 : tone.hz0;
  const double attack = std::max(shape.attack, 1.0 / kRate);
  // A short tone fades over at most its second half: a 0.04 s marimba tone gets 0.02 s instead of
  // 0.03.
  const double release = std::min(shape.release, tone.dur / 2);
  double phase = 0;  // in cycles of the fundamental
  for (long i = 0; i < count; ++i) {
    const long index = first + i;
    if (index < 0) continue;
    if (index >= static_cast<long>(buffer.size())) break;
    const double t = static_cast<double>(i) / kRate;
    const double progress = count > 1 ? static_cast<double>(i) / (count - 1) : 0;
    // Equal ratios in equal times: from 440 to 880 Hz the halfway pitch is about 622. hz0 must not
    // be zero, as it divides.
    double hz = tone.hz0 * std::pow(hz1 / tone.hz0, progress);
    if (tone.vibratoSemitones != 0) {
      const double depth = tone.vibratoSemitones * std::exp(-tone.vibratoDecay * t);
      hz *= std::pow(2.0, depth * std::sin(kTwoPi * tone.vibratoHz * t) / 12.0);
    }
    // Summing the phase keeps the wave continuous while the pitch moves. It isn't wrapped at 1,
    // because a partial with a ratio such as 2.76 would jump at each wrap.
    phase += hz / kRate;

    double envelope = std::min(1.0, t / attack);
    const double remaining = tone.dur - t;
    if (remaining < release) envelope *= std::max(0.0, remaining / release);

    double sample = 0;
    for (const Partial& p : shape.partials) {
      // Tested against the current pitch, so a rising glide sheds upper partials on the way: the
      // bell's 8.93 partial drops out above about 1120 Hz.
      if (hz * p.ratio > kNyquistGuard) continue;
      const double level = p.decay > 0 ? std::exp(-p.decay * t) : 1.0;
      sample += p.amp * level * std::sin(kTwoPi * p.ratio * phase);
    }
    buffer[static_cast<std::size_t>(index)] += static_cast<float>(tone.amp * envelope * sample);
  }
}

// A zero state would stay zero for ever, hence the constructor's replacement for a zero seed; no
// other state ever leads to zero.
std::uint32_t Noise::next_u32() {
  m_state ^= m_state << 13;
  m_state ^= m_state >> 17;
  m_state ^= m_state << 5;
  return m_state;
}

float Noise::next() {
  return static_cast<float>(next_u32() / 2147483648.0 - 1.0);
}

void AddWhoosh(Buffer& buffer, const Whoosh& whoosh) {
  Noise noise(whoosh.seed);
  const long first = std::lround(whoosh.at * kRate);
  const long count = std::lround(whoosh.dur * kRate);
  // A state-variable band-pass, retuned every sample as the band sweeps.
  double low = 0, band = 0;
  const double damping = std::clamp(whoosh.width, 0.05, 1.9);
  for (long i = 0; i < count; ++i) {
    const long index = first + i;
    if (index < 0) continue;
    if (index >= static_cast<long>(buffer.size())) break;
    const double progress = count > 1 ? static_cast<double>(i) / (count - 1) : 0;
    const double hz = std::min(3600.0, whoosh.hz0 * std::pow(whoosh.hz1 / whoosh.hz0, progress));
    // Tuning coefficient of the filter: 1000 Hz gives about 0.28, and the 3600 Hz cap keeps it
    // just under 1.
    const double f = 2 * std::sin(std::numbers::pi * hz / kRate);
    const double high = noise.next() - low - damping * band;
    band += f * high;
    low += f * band;
    // Practically zero at both ends and 1 in the middle, so the noise enters and leaves without a
    // click.
    const double swell = std::pow(std::sin(std::numbers::pi * progress), 1.5);
    buffer[static_cast<std::size_t>(index)] += static_cast<float>(whoosh.amp * swell * band);
  }
}

Buffer MakeLoop(int frames, const std::vector<LoopPartial>& partials, int tremoloCycles,
                double tremoloDepth) {
  Buffer loop(static_cast<std::size_t>(frames), 0.0f);
  for (int i = 0; i < frames; ++i) {
    // Divided by frames, not frames - 1: the sample after the last would be x = 1, where every
    // partial is back at its x = 0 value.
    const double x = static_cast<double>(i) / frames;  // one loop length = 1
    double sample = 0;
    for (const LoopPartial& p : partials)
      sample += p.amp * std::sin(kTwoPi * p.cycles * x + p.phase);
    // The gain swings between 1 and 1 - tremoloDepth: a depth of 0.4 dips to 0.6 halfway through
    // each cycle.
    if (tremoloCycles > 0)
      sample *= 1 - tremoloDepth * 0.5 * (1 - std::cos(kTwoPi * tremoloCycles * x));
    loop[static_cast<std::size_t>(i)] = static_cast<float>(sample);
  }
  return loop;
}

// The outermost sample of a faded end becomes exactly zero. Fades longer than the buffer are cut
// to its size, and where the two overlap their gains multiply. A zero length skips its loop, and
// with it the division.
void FadeEdges(Buffer& buffer, double inSeconds, double outSeconds) {
  const long size = static_cast<long>(buffer.size());
  const long in = std::min(size, std::lround(inSeconds * kRate));
  const long out = std::min(size, std::lround(outSeconds * kRate));
  for (long i = 0; i < in; ++i) buffer[static_cast<std::size_t>(i)] *= static_cast<float>(i) / in;
  for (long i = 0; i < out; ++i)
    buffer[static_cast<std::size_t>(size - 1 - i)] *= static_cast<float>(i) / out;
}

double PeakDb(const Buffer& buffer) {
  double peak = 0;
  for (float s : buffer) peak = std::max(peak, std::fabs(static_cast<double>(s)));
  return peak > 0 ? 20 * std::log10(peak) : -200;
}

double LoudestRmsDb(const Buffer& buffer) {
  // 1102 samples, or the whole buffer when that is shorter.
  const std::size_t window = std::min<std::size_t>(buffer.size(), kRate / 20);
  if (window == 0) return -200;
  double loudest = 0;
  for (std::size_t start = 0; start + window <= buffer.size(); start += 64) {
    double sum = 0;
    for (std::size_t i = start; i < start + window; ++i) sum += double(buffer[i]) * buffer[i];
    loudest = std::max(loudest, sum / window);
  }
  // loudest is a mean square, not its root, hence 10 rather than 20.
  return loudest > 0 ? 10 * std::log10(loudest) : -200;
}

void Normalise(Buffer& buffer, double rmsDb, double peakDb) {
  const double rms = LoudestRmsDb(buffer);
  const double peak = PeakDb(buffer);
  // Catches the -200 that stands for silence or an empty buffer, which would otherwise ask for an
  // enormous gain.
  if (rms <= -199) return;
  // The smaller gain wins. With RMS -20 and peak -4 against targets of -16 and -1, the level wants
  // +4 dB but the peak allows +3, so the sound ends at -17 RMS.
  const double gainDb = std::min(rmsDb - rms, peakDb - peak);
  const float gain = static_cast<float>(std::pow(10.0, gainDb / 20));
  for (float& s : buffer) s *= gain;
}

}  // namespace soundgen
