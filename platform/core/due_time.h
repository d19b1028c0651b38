// When what a thread does now is due. The multimedia timer runs the callbacks of one wake-up
// together, some of them ahead of their deadlines, and publishes each callback's own deadline
// here while it runs; a device that stamps what it is sent (the synthesizer) reads it, so a
// message sounds when it was due and not when its callback happened to run. Everywhere else
// the due time is simply the clock's now.
#pragma once

#include <cstdint>

namespace platform::core {

// The deadline of the timer callback running on this thread, on the music's time; music_now_us()
// when none runs.
std::uint64_t due_now_us();
// Whether a timer callback runs on this thread: what it sends is part of the song, on its time.
bool has_due_time();

// The music's time: clock() plus what the audio output's own clock has gained on it since the
// start (a sound card's clock runs some hundreds of a million off the system's). The
// synthesizer, which sees the output's frames, adds the gain as it finds it; the multimedia
// timer keeps its deadlines on this time, so a song's time runs at the pace of the output that
// plays it and never drifts from it. 0 gain without an output.
std::uint64_t music_now_us();
std::int64_t music_gain_us();
void add_music_gain_us(std::int64_t us);

// Publishes `us` as this thread's due time for as long as it lives.
class DueTime {
 public:
  explicit DueTime(std::uint64_t us);
  ~DueTime();
  DueTime(const DueTime&) = delete;
  DueTime& operator=(const DueTime&) = delete;

 private:
  bool m_had;
  std::uint64_t m_previous;
};

}  // namespace platform::core
