#include "platform/audio/beep.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/audio/mixer.h"

namespace platform::audio {
namespace {

constexpr int kLength = kSampleRate * 18 / 100;  // 180 ms
constexpr double kPi = 3.14159265358979323846;

// Two notes a fifth apart (E6 then A5), each with a quick rise and a gentle decay, at about
// -14 dBFS so that it never startles.
class Chime final : public Source {
 public:
  void start() { m_position.store(0); }

  void render(float* stereo, int frames) override {
    int position = m_position.load();
    if (position >= kLength) return;
    for (int i = 0; i < frames && position < kLength; ++i, ++position) {
      const bool second = position >= kLength / 2;
      const int local = second ? position - kLength / 2 : position;
      const double t = double(local) / kSampleRate;
      const double frequency = second ? 880.0 : 1318.5;
      const double envelope = std::min(1.0, t / 0.004) * std::exp(-t * 18.0);
      const float sample = float(0.2 * envelope * std::sin(2 * kPi * frequency * t));
      stereo[2 * i] += sample;
      stereo[2 * i + 1] += sample;
    }
    m_position.store(position);
  }

 private:
  std::atomic<int> m_position{kLength};
};

// Never destroyed: it stays in the mix, which the audio thread reads until the very end.
Chime& TheChime() {
  static Chime* chime = new Chime;
  return *chime;
}

}  // namespace

void Beep() {
  Chime& chime = TheChime();
  chime.start();
  AddSource(&chime);  // stays in the mix, silent once it has sounded
}

}  // namespace platform::audio
