// The cost of the music's hot path in the platform: a short message through the device
// registry, and one multimedia timer tick delivered to its callback.
#include <benchmark/benchmark.h>

#include "platform/midi/device.h"
#include "platform/mm/timer_control.h"
#include "platform/mmsystem.h"

namespace {

class NullDevice : public platform::midi::Device {
 public:
  bool caps(std::string& name) override {
    name = "Null";
    return true;
  }
  bool open() override { return true; }
  // Marking the message as used keeps the compiler from discarding it, though nothing is played.
  void short_message(platform::DWORD message) override { benchmark::DoNotOptimize(message); }
  void reset() override {}
  void close() override {}
};

void BM_MidiOutShortMsg(benchmark::State& state) {
  // The library may call this function several times while it settles the iteration count, so each
  // call adds its own device and clears the registry at the end.
  platform::midi::AddDevice(std::make_unique<NullDevice>());
  platform::HMIDIOUT out = nullptr;
  platform::midiOutOpen(&out, 0, 0, 0, platform::CALLBACK_NULL);
  // Packed low byte first: 0x90 is note-on for channel 0, 0x3C is note 60, 0x40 is velocity 64.
  for (auto _ : state) benchmark::DoNotOptimize(platform::midiOutShortMsg(out, 0x403C90));
  platform::midiOutClose(out);
  platform::midi::ClearDevices();
}
BENCHMARK(BM_MidiOutShortMsg);

// The user value carries the address of the caller's tick counter, which must outlive the timer.
void Count(platform::UINT, platform::UINT, platform::DWORD_PTR user, platform::DWORD_PTR,
           platform::DWORD_PTR) {
  ++*reinterpret_cast<long*>(user);
}

void BM_TimerTickDelivery(benchmark::State& state) {
  platform::mm::SetManualTimers(true);
  long ticks = 0;
  platform::UINT id = platform::timeSetEvent(
      1, 0, Count, reinterpret_cast<platform::DWORD_PTR>(&ticks), platform::TIME_PERIODIC);
  for (auto _ : state) platform::mm::FireTimers();
  // Killed before `ticks` goes out of scope, because the callback writes through its address.
  platform::timeKillEvent(id);
  platform::mm::SetManualTimers(false);
  state.counters["ticks"] = static_cast<double>(ticks);
}
BENCHMARK(BM_TimerTickDelivery);

}  // namespace

BENCHMARK_MAIN();
