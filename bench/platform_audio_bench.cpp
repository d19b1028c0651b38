// How soon a sound request is heard: the time from PlaySoundA to its first sample entering the
// mix. An audio thread renders 512-frame buffers at the device's pace (11.6 ms at 44.1 kHz),
// as the real output does; the request is taken into the next buffer it renders, so the
// latency is at most one buffer plus the cost of the call. Target: under 12 ms.
// The other two measure what that cost is made of on the UI thread: a request for a sound
// already converted, and one whose image must be converted first (a 0.45 s 8-bit fill sound).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/support/platform/audio/audio_test_support.h"
#include "platform/audio/mixer.h"
#include "platform/mmsystem.h"

using namespace platform;
namespace testing = platform::audio::testing;

namespace {

constexpr DWORD kOnce = SND_MEMORY | SND_ASYNC;

std::vector<std::uint8_t> Constant8(int frames, std::uint8_t value) {
  return testing::WaveImage({.rate = 22050, .bits = 8}, std::vector<std::uint8_t>(frames, value));
}

LPCSTR AsSound(const std::vector<std::uint8_t>& image) {
  return reinterpret_cast<LPCSTR>(image.data());
}

// Renders buffers at the device's pace and publishes the last sample of each, with the time its
// render began. A new sound starts at the first frame of a buffer, under the 3 ms fade-out of
// the one it replaces, so by the last frame it is heard alone.
class PacedOutput {
 public:
  PacedOutput() : m_thread([this] { run(); }) {}
  ~PacedOutput() {
    m_stop = true;
    m_thread.join();
  }
  // Waits for a buffer that ends on `value`; returns when it was rendered.
  std::chrono::steady_clock::time_point wait_for(float value) {
    while (m_lastSample.load(std::memory_order_acquire) != value) std::this_thread::yield();
    return std::chrono::steady_clock::time_point(
        std::chrono::steady_clock::duration(m_renderedAt.load(std::memory_order_relaxed)));
  }

 private:
  void run() {
    const auto period =
        std::chrono::microseconds(1000000LL * host::kAudioFrames / host::kAudioRate);
    std::vector<float> buffer(2 * host::kAudioFrames);
    auto deadline = std::chrono::steady_clock::now();
    while (!m_stop) {
      deadline += period;
      std::this_thread::sleep_until(deadline);
      const auto renderedAt = std::chrono::steady_clock::now();
      audio::Mix(buffer.data(), host::kAudioFrames);
      m_renderedAt.store(renderedAt.time_since_epoch().count(), std::memory_order_relaxed);
      m_lastSample.store(buffer[2 * host::kAudioFrames - 2], std::memory_order_release);
    }
  }
  std::atomic<bool> m_stop{false};
  std::atomic<float> m_lastSample{0};
  std::atomic<std::chrono::steady_clock::rep> m_renderedAt{0};
  std::thread m_thread;
};

void BM_PlaySoundToFirstMixedSample(benchmark::State& state) {
  testing::InstallTestAudioOutput();
  // Two long sounds of opposite sign, so each request shows in the buffer it starts in.
  const std::vector<std::uint8_t> up = Constant8(22050, 192);
  const std::vector<std::uint8_t> down = Constant8(22050, 64);
  PlaySoundA(AsSound(up), nullptr, kOnce);  // converted once, as resources are after a first play
  PlaySoundA(AsSound(down), nullptr, kOnce);
  PacedOutput output;
  double worst = 0;
  bool flip = false;
  int phase = 0;
  const auto period = std::chrono::microseconds(1000000LL * host::kAudioFrames / host::kAudioRate);
  for (auto _ : state) {
    flip = !flip;
    // A request comes at any moment of the device's period, not just after a buffer.
    phase = (phase + 37) % 100;
    std::this_thread::sleep_for(period * phase / 100);
    const auto start = std::chrono::steady_clock::now();
    PlaySoundA(AsSound(flip ? up : down), nullptr, kOnce);
    const auto heard = output.wait_for(flip ? 0.5f : -0.5f);
    const double seconds = std::chrono::duration<double>(heard - start).count();
    worst = std::max(worst, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["worst_ms"] = worst * 1000;
  PlaySoundA(nullptr, nullptr, 0);
}
BENCHMARK(BM_PlaySoundToFirstMixedSample)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

void BM_PlaySoundConverted(benchmark::State& state) {
  testing::InstallTestAudioOutput();
  const std::vector<std::uint8_t> sound = Constant8(9900, 200);
  std::vector<float> buffer(2 * host::kAudioFrames);
  for (auto _ : state) {
    PlaySoundA(AsSound(sound), nullptr, kOnce);
    audio::Mix(buffer.data(), host::kAudioFrames);
    benchmark::DoNotOptimize(buffer.data());
  }
  PlaySoundA(nullptr, nullptr, 0);
}
BENCHMARK(BM_PlaySoundConverted)->Unit(benchmark::kMicrosecond);

void BM_PlaySoundFirstTime(benchmark::State& state) {
  testing::InstallTestAudioOutput();
  std::vector<std::uint8_t> sound = Constant8(9900, 200);
  std::vector<float> buffer(2 * host::kAudioFrames);
  std::uint8_t level = 0;
  for (auto _ : state) {
    sound[44] = ++level;  // new bytes in the same place: converted again
    PlaySoundA(AsSound(sound), nullptr, kOnce);
    audio::Mix(buffer.data(), host::kAudioFrames);
    benchmark::DoNotOptimize(buffer.data());
  }
  PlaySoundA(nullptr, nullptr, 0);
}
BENCHMARK(BM_PlaySoundFirstTime)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
