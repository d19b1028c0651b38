// The mixer: a fixed table of sources that the UI thread fills and empties and the audio thread
// reads. The audio thread takes no lock and allocates nothing; RemoveSource waits for a render
// in progress instead, so a removed source may be destroyed at once.
#include "platform/audio/mixer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/core/host.h"

namespace platform::audio {
namespace {

constexpr int kMaxSources = 8;

std::array<std::atomic<Source*>, kMaxSources> g_sources{};
std::atomic<int> g_mixing{0};  // Mix calls running right now
std::mutex g_tableMutex;       // serialises AddSource and RemoveSource

void OutputCallback(float* stereo, int frames, void*) {
  Mix(stereo, frames);
}

}  // namespace

bool AddSource(Source* source) {
  if (source == nullptr) return false;
  std::lock_guard lock(g_tableMutex);
  bool present = false;
  for (auto& slot : g_sources) present = present || slot.load() == source;
  if (!present) {
    auto free =
        std::find_if(g_sources.begin(), g_sources.end(),
                     [](const std::atomic<Source*>& slot) { return slot.load() == nullptr; });
    if (free == g_sources.end()) return false;
    free->store(source);
  }
  // The source stays in the mix even without a device, so that tests can render it with Mix.
  return host::audio().open_audio(&OutputCallback, nullptr);
}

void RemoveSource(Source* source) {
  {
    std::lock_guard lock(g_tableMutex);
    for (auto& slot : g_sources)
      if (slot.load() == source) slot.store(nullptr);
  }
  // A Mix that started before the store may still be inside render(); one that starts after it
  // cannot see the source any more. Renders are short, so a yield loop is enough.
  while (g_mixing.load() != 0) std::this_thread::yield();
}

void Mix(float* stereo, int frames) {
  if (stereo == nullptr || frames <= 0) return;
  g_mixing.fetch_add(1);
  std::fill(stereo, stereo + 2 * static_cast<std::size_t>(frames), 0.0f);
  for (auto& slot : g_sources) {
    Source* source = slot.load();
    if (source != nullptr) source->render(stereo, frames);
  }
  for (std::size_t i = 0; i < 2 * static_cast<std::size_t>(frames); ++i)
    stereo[i] = std::clamp(stereo[i], -1.0f, 1.0f);
  g_mixing.fetch_sub(1);
}

}  // namespace platform::audio
