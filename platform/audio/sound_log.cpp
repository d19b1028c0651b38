/*
 * Keeps requests oldest first in one queue behind one mutex and hands readers a copy, which they
 * can walk while other threads go on recording.
 */
#include "platform/audio/sound_log.h"

#include <deque>
#include <mutex>

namespace platform::audio {
namespace {

constexpr std::size_t kMaxRecorded = 100000;

std::mutex g_logMutex;
std::deque<SoundRequest> g_log;

}  // namespace

std::vector<SoundRequest> SoundLog() {
  std::lock_guard lock(g_logMutex);
  return {g_log.begin(), g_log.end()};
}

void ClearSoundLog() {
  std::lock_guard lock(g_logMutex);
  g_log.clear();
}

void RecordSoundRequest(const SoundRequest& request) {
  std::lock_guard lock(g_logMutex);
  // Dropping the oldest first keeps the size at the limit.
  if (g_log.size() == kMaxRecorded) g_log.pop_front();
  g_log.push_back(request);
}

}  // namespace platform::audio
