#include "platform/midi/fluidsynth/synth_device.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/due_time.h"
#include "platform/core/thread_name.h"
#include "platform/midi/fluidsynth/fluid_library.h"
#include "platform/mmsystem.h"

namespace platform::midi::fluidsynth {
namespace {

// The parent's music volume, read by every render.
std::atomic<float> g_volume{1.0f};

constexpr int kChunkFrames = 512;
constexpr int kChannels = 16;
constexpr int kDrumChannel = 9;
constexpr int kDrumBank = 128;

// FluidSynth gives every channel a default preset (the grand piano, the standard drum kit)
// whenever the SoundFont is loaded or the synthesizer reset, and with samples loaded on demand
// that alone reads some 18 MB of a General MIDI SoundFont that a song may never play. Behind a
// bank offset no bank the synthesizer asks for on its own exists, so those lookups find
// nothing; the device selects every preset itself, by explicit bank, and a channel's default
// only when the channel first sounds.
constexpr int kBankOffset = 1000;

// The song plays at most a few dozen voices at once; FluidSynth's default of 256 costs some
// 2 MB of voice buffers that never sound.
constexpr int kPolyphony = 64;

// Timing. A message is stamped with the music's time at which it is due (core::due_now_us: when
// it arrives, or the deadline of the timer callback that sends it ahead of time) and sounds
// kLatencyUs after that, at its own place on the output's sample clock: the time line of the
// blocks runs on by the frames rendered, never by when the renders happen to run, so the notes
// keep the song's distances exactly. Renders that keep coming early or late against the line
// (the output's clock runs off the system's) move the music's time instead, a little at a time
// (core::add_music_gain_us), so the song itself follows the output. FluidSynth renders in
// blocks of 64 frames and a message applied between two of them starts with the next, so a
// message goes to the nearest such boundary (at most 32 frames, 0.73 ms, from its place).
constexpr int kFluidBlock = 64;
// Renders come up to a few milliseconds off the output's steady pace (the sound server asks for
// blocks in bursts); that much either way changes nothing.
constexpr double kSlackUs = 4000;
constexpr double kBlockUs = 1e6 * 512.0 / audio::kSampleRate;
// A message sounds one block and 1024 frames (23.2 ms) after its time: beside the slack, room
// for a timer thread woken late (a busy machine), whose messages up to 19 ms late still find
// their block not yet rendered. A whole number of FluidSynth's steps, so a message due on a
// block's boundary sounds exactly on one.
constexpr double kLatencyUs = 1e6 * (512.0 + 1024.0) / audio::kSampleRate;
// Beyond the slack the music's time gains or loses at most this much a render: 1700 parts in a
// million, far more than an output's clock is off (a sound server's null sink runs some 500
// fast, which a smaller step could not follow: the renders drifted ahead until the line had to
// jump and every later note sounded later), and a change of tempo nobody hears.
constexpr double kMostGainUs = 20;
// Renders this much later than the slack, kJumpAfter in a row, mean the output lost time (it ran
// dry and played silence, or its own delay grew): the line moves by what lies beyond the slack,
// so the notes after it stay on the output's clock. Renders early for the line cannot come from
// lost time, only from the output's clock running fast, which the music's time follows. This
// far off the line the output stopped (its start, renders by hand) and the line starts again.
constexpr double kJumpUs = 10000;
constexpr int kJumpAfter = 8;
constexpr double kGapUs = 50000;
// Notes that waited for the output's start (or restart) keep their distances to the notes after
// them: the line starts that much later, up to this much.
constexpr double kMostWaitedUs = 2e6;
// Messages kept for the next render; beyond this (no audio output runs the renders) a message
// is applied at once, as if it were late.
constexpr std::size_t kMaxPending = 4096;

}  // namespace

struct SynthDevice::Impl : audio::Source {
  SynthOptions options;
  const FluidLibrary* api = nullptr;  // set before ready
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  std::thread loader;
  bool loadStarted = false;  // once only: wait_ready may have joined the loader already
  std::atomic<bool> ready{false};
  std::mutex loadMutex;
  std::condition_variable loadDone;
  bool loadFinished = false;
  bool joined = false;  // in the mixer
  int sfontId = -1;
  // What each channel asked for (bank select, program change); chosen marks whether the
  // synthesizer's channel already holds it.
  struct Channel {
    int bank = 0;
    int program = 0;
    bool chosen = false;
  };
  // channels, and ready's turning true: the caller's thread and the loader.
  std::mutex channelMutex;
  Channel channels[kChannels];
  float left[kChunkFrames] = {};
  float right[kChunkFrames] = {};

  struct EVENT {
    std::uint64_t stampUs;
    DWORD message;
    unsigned generation;  // a reset at once drops the messages from before it
    bool reset = false;   // a reset on the song's time line (see SynthDevice::reset)
  };
  std::mutex eventsMutex;      // pending, generation, and each message applied
  std::vector<EVENT> pending;  // arrived since the last render, in order
  std::vector<EVENT> taken;    // audio thread: this render's messages, then the next's
  std::atomic<unsigned> generation{0};
  // Audio thread: the time line of the blocks. blockStartUs is the clock time whose messages
  // go to the block's first frame; waitedUs how much later than kLatencyUs the line runs since
  // it last started; framesOut counts every frame FluidSynth has rendered.
  bool timeLineKnown = false;
  double blockStartUs = 0;
  double waitedUs = 0;
  double gainOwedUs = 0;     // of the music's time, less than a microsecond
  int farRenders = 0;        // in a row, beyond kJumpUs
  double farAheadSumUs = 0;  // of those renders
  double usualAheadUs = 0;   // where renders come for the line, on average, while none is far
  std::uint64_t framesOut = 0;

  // Loader thread: the library, the synthesizer and the SoundFont, all off the user-interface
  // thread, so none of it stands before the first picture.
  void Load() {
    if (CreateSynth()) LoadSoundFont();
    std::lock_guard lock(loadMutex);
    loadFinished = true;
    loadDone.notify_all();
  }

  bool CreateSynth() {
    const FluidLibrary* f = Fluid();
    if (f == nullptr) return false;
    settings = f->new_settings();
    if (settings == nullptr) return false;
    f->settings_setnum(settings, "synth.sample-rate", audio::kSampleRate);
    // FluidSynth's default gain (0.2) leaves a General MIDI song some 30 dB below full scale,
    // too faint beside the sound effects; 0.7 keeps a typical song well clear of clipping.
    f->settings_setnum(settings, "synth.gain", 0.7);
    f->settings_setint(settings, "synth.polyphony", kPolyphony);
    // Load only the samples of the instruments a song selects: a full General MIDI SoundFont
    // held in memory costs well over 100 MB.
    f->settings_setint(settings, "synth.dynamic-sample-loading", 1);
    // Locking the samples into memory (FluidSynth's default) holds the process's memory map for
    // as long as the pages take to come in, and every other thread's first touch of new memory
    // waits for it: the song's first notes stood in the way of the intro's first picture. An
    // ordinary user may lock only a few megabytes anyway.
    f->settings_setint(settings, "synth.lock-memory", 0);
    synth = f->new_synth(settings);
    if (synth == nullptr) return false;
    api = f;
    return true;
  }

  void LoadSoundFont() {
    std::vector<std::string> files = options.soundfonts;
    if (files.empty()) files = DefaultSoundFonts();
    for (const std::string& file : files) {
      if (access(file.c_str(), R_OK) != 0) continue;
      const int id = api->sfload(synth, file.c_str(), 0);
      if (id != FLUID_FAILED) {
        api->set_bank_offset(synth, id, kBankOffset);
        sfontId = id;
        // The notes that came while the SoundFont loaded wait for the first render with the
        // rest; their instruments are chosen here, off the audio thread, as short_message
        // chooses them once the synthesizer is ready.
        std::lock_guard channelLock(channelMutex);
        std::lock_guard lock(eventsMutex);
        for (const EVENT& e : pending) {
          const int channel = static_cast<int>(e.message & 0x0F);
          const bool note = (e.message & 0xF0) == 0x90 && ((e.message >> 16) & 0x7F) != 0;
          if (note && !channels[channel].chosen) Choose(channel);
        }
        ready = true;
        return;
      }
    }
  }

  // Selects the channel's preset, falling back as General MIDI does: a missing variation
  // plays the bank's basic instrument, a missing drum kit the standard kit.
  void Choose(int channel) {
    Channel& c = channels[channel];
    const bool drums = channel == kDrumChannel;
    const int bank = drums ? kDrumBank : c.bank;
    c.chosen = true;
    if (Select(channel, bank, c.program)) return;
    if (drums ? Select(channel, kDrumBank, 0) : Select(channel, 0, c.program)) return;
    api->unset_program(synth, channel);  // nothing to play: the channel stays silent
  }

  bool Select(int channel, int bank, int program) {
    return api->program_select(synth, channel, sfontId, unsigned(bank + kBankOffset),
                               unsigned(program)) == FLUID_OK;
  }

  void ForgetPrograms() {
    for (Channel& c : channels) c = Channel{};
  }

  // Any thread, with eventsMutex held (or the audio thread not running).
  void Apply(DWORD message) {
    const int status = static_cast<int>(message & 0xF0);
    const int channel = static_cast<int>(message & 0x0F);
    const int data1 = static_cast<int>((message >> 8) & 0x7F);
    const int data2 = static_cast<int>((message >> 16) & 0x7F);
    switch (status) {
      case 0x80:
        api->noteoff(synth, channel, data1);
        break;
      case 0x90:
        api->noteon(synth, channel, data1, data2);
        break;  // 0 is a note-off
      case 0xA0:
        api->key_pressure(synth, channel, data1, data2);
        break;
      case 0xB0:
        api->cc(synth, channel, data1, data2);
        break;
      case 0xD0:
        api->channel_pressure(synth, channel, data1);
        break;
      case 0xE0:
        api->pitch_bend(synth, channel, data1 | (data2 << 7));
        break;
      default:
        break;
    }
  }

  // Audio thread: a reset at its place among the notes. It leaves the channels' instruments as
  // they are: the notes after it may have chosen theirs already (short_message chooses at
  // once), and letting an instrument go here could mean reading it again on this thread. The
  // reverb's and chorus's tails of the last notes ring out, as they would at a song's end.
  void CutAndResetControllers() {
    // Controllers first: as with a system reset, a reset of the controllers after the cut would
    // let the voices ring on.
    for (int channel = 0; channel < kChannels; ++channel) {
      api->cc(synth, channel, 121, 0);  // reset all controllers, pitch bend included
      api->cc(synth, channel, 7, 100);  // and the volume and pan a system reset sets
      api->cc(synth, channel, 10, 64);
    }
    api->all_sounds_off(synth, -1);
  }

  // Audio thread: `frames` more frames of FluidSynth added into `stereo`.
  void Write(float*& stereo, int frames) {
    while (frames > 0) {
      const int n = frames < kChunkFrames ? frames : kChunkFrames;
      api->write_float(synth, n, left, 0, 1, right, 0, 1);
      const float volume = g_volume.load();
      for (int i = 0; i < n; ++i) {
        stereo[2 * i] += volume * left[i];
        stereo[2 * i + 1] += volume * right[i];
      }
      stereo += 2 * n;
      frames -= n;
      framesOut += static_cast<std::uint64_t>(n);
    }
  }

  // Audio thread: where this block starts on the music's time (see kSlackUs). After a gap the
  // line starts again kLatencyUs behind the music's time, or as far back as the oldest note that
  // waited for this render, so that the song's first notes sound at their distances from the
  // rest.
  void PlaceBlock() {
    const double fresh = static_cast<double>(core::music_now_us()) - kLatencyUs;
    // Positive: this render came early for the line (the output runs ahead of the music).
    const double ahead = blockStartUs - (fresh - waitedUs);
    if (timeLineKnown && std::fabs(ahead) < kGapUs) {
      const double beyond =
          ahead > 0 ? std::max(0.0, ahead - kSlackUs) : std::min(0.0, ahead + kSlackUs);
      if (beyond < -kJumpUs) {
        farAheadSumUs += ahead;
        if (++farRenders >= kJumpAfter) {
          // Back to where the renders came before the output lost its time, so the notes
          // after it keep their places on the output's clock: what it lost, no more.
          blockStartUs += usualAheadUs - farAheadSumUs / farRenders;
          farRenders = 0;
          farAheadSumUs = 0;
        }
        return;
      }
      farRenders = 0;
      farAheadSumUs = 0;
      usualAheadUs += (ahead - usualAheadUs) / 64;
      gainOwedUs += std::clamp(beyond, -kMostGainUs, kMostGainUs);
      const auto whole = static_cast<std::int64_t>(gainOwedUs);
      if (whole != 0) {
        core::add_music_gain_us(whole);
        gainOwedUs -= static_cast<double>(whole);
      }
      return;
    }
    timeLineKnown = true;
    farRenders = 0;
    farAheadSumUs = 0;
    usualAheadUs = 0;
    double start = fresh;
    for (const EVENT& e : taken) {
      const bool note = (e.message & 0xF0) == 0x90 && ((e.message >> 16) & 0x7F) != 0;
      if (note && e.generation == generation.load())
        start = std::min(start, static_cast<double>(e.stampUs));
    }
    waitedUs = std::min(kMostWaitedUs, fresh - start);
    blockStartUs = fresh - waitedUs;
  }

  // Audio thread. Nothing plays until the SoundFont is in, and the loader is the only user of
  // the synthesizer until then (a render would wait for the whole load inside FluidSynth).
  void render(float* stereo, int frames) override {
    if (!ready) return;
    {
      std::lock_guard lock(eventsMutex);
      taken.insert(taken.end(), pending.begin(), pending.end());
      pending.clear();
    }
    PlaceBlock();
    const double framesPerUs = audio::kSampleRate / 1e6;
    const std::uint64_t blockFirst = framesOut;
    const std::uint64_t blockEnd = blockFirst + static_cast<std::uint64_t>(frames);
    std::size_t used = 0;
    for (; used < taken.size(); ++used) {
      const EVENT& e = taken[used];
      const double offset = (static_cast<double>(e.stampUs) - blockStartUs) * framesPerUs;
      // The nearest FluidSynth block boundary, never before what is rendered already.
      std::uint64_t at = blockFirst;
      if (offset > 0) {
        const auto exact = static_cast<std::uint64_t>(static_cast<double>(blockFirst) + offset);
        at = (exact + kFluidBlock / 2) / kFluidBlock * kFluidBlock;
      }
      if (at >= blockEnd) break;  // the next block's
      if (at > framesOut) Write(stereo, static_cast<int>(at - framesOut));
      std::lock_guard lock(eventsMutex);
      if (e.generation != generation.load()) continue;
      if (e.reset)
        CutAndResetControllers();
      else
        Apply(e.message);
    }
    taken.erase(taken.begin(), taken.begin() + static_cast<std::ptrdiff_t>(used));
    if (blockEnd > framesOut) Write(stereo, static_cast<int>(blockEnd - framesOut));
    blockStartUs += static_cast<double>(frames) / framesPerUs;
  }
};

std::vector<std::string> DefaultSoundFonts() {
  std::vector<std::string> files;
  const FluidLibrary* f = Fluid();
  if (fluid_settings_t* settings = f ? f->new_settings() : nullptr) {
    char* configured = nullptr;
    if (f->settings_dupstr(settings, "synth.default-soundfont", &configured) == FLUID_OK &&
        configured != nullptr) {
      if (configured[0] != '\0') files.emplace_back(configured);
      f->free(configured);
    }
    f->delete_settings(settings);
  }
  files.emplace_back("/usr/share/sounds/sf3/default-GM.sf3");
  files.emplace_back("/usr/share/sounds/sf2/default-GM.sf2");
  return files;
}

SynthDevice::SynthDevice(SynthOptions options) : m_impl(std::make_unique<Impl>()) {
  m_impl->options = std::move(options);
  // Room for every message a render may hold, so the audio thread never allocates.
  m_impl->pending.reserve(kMaxPending);
  m_impl->taken.reserve(2 * kMaxPending);
}

SynthDevice::~SynthDevice() {
  if (m_impl->loader.joinable()) m_impl->loader.join();
  if (m_impl->joined) audio::RemoveSource(m_impl.get());
  // Both exist only when the library opened.
  if (const FluidLibrary* f = Fluid()) {
    if (m_impl->synth) f->delete_synth(m_impl->synth);
    if (m_impl->settings) f->delete_settings(m_impl->settings);
  }
}

bool SynthDevice::caps(std::string& name) {
  name = "Built-in Synthesizer";
  return true;
}

WORD SynthDevice::technology() const {
  return MOD_SWSYNTH;
}

bool SynthDevice::open() {
  Impl& impl = *m_impl;
  if (!impl.loadStarted) {
    impl.loadStarted = true;
    impl.loader = std::thread([&impl] {
      core::NameThisThread("pw-synth-load");
      impl.Load();
    });
  }
  // The mixer keeps the source even when no audio output opens (no sound card, a container);
  // then nothing is heard, and the synthesizer still takes every message.
  if (impl.options.joinMixer && !impl.joined) {
    audio::AddSource(&impl);
    impl.joined = true;
  }
  return true;
}

void SynthDevice::short_message(DWORD message) {
  Impl& impl = *m_impl;
  // A timer callback that runs ahead of its deadline sends for that deadline.
  const std::uint64_t stamp = core::due_now_us();
  const int status = static_cast<int>(message & 0xFF);
  const int data1 = static_cast<int>((message >> 8) & 0x7F);
  const int data2 = static_cast<int>((message >> 16) & 0x7F);
  const int channel = status & 0x0F;
  std::lock_guard channelLock(impl.channelMutex);
  // The instrument a channel asks for while the SoundFont still loads is kept, so a song that
  // starts early still plays its own instruments, and every other message waits with its stamp
  // for the first render, so its first notes are heard at their places too.
  if ((status & 0xF0) == 0xC0) impl.channels[channel].program = data1;
  if ((status & 0xF0) == 0xB0 && data1 == 0) impl.channels[channel].bank = data2;
  if (status < 0x80) return;  // no status byte: nothing to play
  if (impl.ready) {
    // Choosing an instrument may read its samples: that happens here, on the caller's thread,
    // never in the audio thread's render, and at once (a program change reaches the notes that
    // follow it, which sound a block later).
    if ((status & 0xF0) == 0xC0) {
      // A channel that has not sounded since the last reset takes its instrument at its first
      // note: a song sets up all sixteen channels and plays on a few.
      if (impl.channels[channel].chosen) impl.Choose(channel);
      return;
    }
    if ((status & 0xF0) == 0x90 && data2 != 0 && !impl.channels[channel].chosen)
      impl.Choose(channel);
  } else if ((status & 0xF0) == 0xC0) {
    return;  // taken when its channel first sounds
  }
  std::lock_guard lock(impl.eventsMutex);
  if (impl.pending.size() >= kMaxPending) {
    // Nobody renders: late is all it can be, and before the SoundFont nothing at all.
    if (impl.ready) impl.Apply(message);
    return;
  }
  impl.pending.push_back({stamp, message, impl.generation.load()});
}

void SynthDevice::reset() {
  Impl& impl = *m_impl;
  std::lock_guard channelLock(impl.channelMutex);
  impl.ForgetPrograms();
  if (!impl.ready) {
    std::lock_guard lock(impl.eventsMutex);
    impl.pending.clear();  // what waited for the SoundFont came before the reset
    return;
  }
  // A system reset alone lets sounding voices ring on through their release, and one that
  // follows an all-sounds-off cancels it (FluidSynth 2.3 keeps those voices playing). Reset first
  // (controllers, programs, the reverb and chorus lines), then cut every voice.
  // The reset leaves every channel without a preset (see kBankOffset), which also lets the
  // samples of the instruments that played go; each comes back when a channel asks for it.
  std::lock_guard lock(impl.eventsMutex);
  // Sent by a timer callback (a song that ends and starts again), the reset belongs on the
  // song's time line: the notes before it still waiting for their place (all of a song's last
  // second when it started late) sound first, and the reset cuts what rings on at its own place.
  if (core::has_due_time() && impl.pending.size() < kMaxPending) {
    impl.pending.push_back({core::due_now_us(), 0, impl.generation.load(), true});
    return;
  }
  impl.pending.clear();
  impl.generation.fetch_add(1);  // and the render drops what it holds already
  impl.api->system_reset(impl.synth);
  impl.api->all_sounds_off(impl.synth, -1);
}

void SynthDevice::close() {
  Impl& impl = *m_impl;
  if (impl.joined) {
    audio::RemoveSource(&impl);
    impl.joined = false;
  }
  std::lock_guard lock(impl.eventsMutex);
  impl.pending.clear();
  impl.generation.fetch_add(1);
  if (impl.ready) impl.api->all_sounds_off(impl.synth, -1);
}

bool SynthDevice::wait_ready(int timeoutMs) {
  Impl& impl = *m_impl;
  {
    std::unique_lock lock(impl.loadMutex);
    if (!impl.loadDone.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [&] { return impl.loadFinished; }))
      return false;
  }
  // The loader has only its ending left, yet that ending gives back the memory its thread kept
  // cached (tens of kilobytes): once joined, the heap holds just what the synthesizer keeps.
  if (impl.loader.joinable()) impl.loader.join();
  return impl.ready;
}

audio::Source* SynthDevice::source() {
  return m_impl.get();
}

void SetSynthesizerVolume(int percent) {
  g_volume.store(static_cast<float>(percent < 0 ? 0 : percent > 100 ? 100 : percent) / 100.0f);
}

void RegisterSynthesizer() {
  AddDevice(std::make_unique<SynthDevice>());
}

}  // namespace platform::midi::fluidsynth
