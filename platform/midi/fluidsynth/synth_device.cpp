#include "platform/midi/fluidsynth/synth_device.h"

#include <fluidsynth.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/mmsystem.h"

namespace platform::midi::fluidsynth {
namespace {

void SilenceFluidSynth() {
  for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
    fluid_set_log_function(level, nullptr, nullptr);
}

constexpr int kChunkFrames = 512;

}  // namespace

struct SynthDevice::Impl : audio::Source {
  SynthOptions options;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  std::thread loader;
  std::atomic<bool> ready{false};
  std::mutex loadMutex;
  std::condition_variable loadDone;
  bool loadFinished = false;
  bool joined = false;  // in the mixer
  float left[kChunkFrames] = {};
  float right[kChunkFrames] = {};

  void Load() {
    std::vector<std::string> files = options.soundfonts;
    if (files.empty()) files = DefaultSoundFonts();
    for (const std::string& file : files) {
      if (access(file.c_str(), R_OK) != 0) continue;
      if (fluid_synth_sfload(synth, file.c_str(), 1) != FLUID_FAILED) {
        ready = true;
        break;
      }
    }
    std::lock_guard lock(loadMutex);
    loadFinished = true;
    loadDone.notify_all();
  }

  // Audio thread. Nothing plays until the SoundFont is in, and the loader is the only user of
  // the synthesizer until then (a render would wait for the whole load inside FluidSynth).
  void render(float* stereo, int frames) override {
    if (!ready) return;
    while (frames > 0) {
      int n = frames < kChunkFrames ? frames : kChunkFrames;
      fluid_synth_write_float(synth, n, left, 0, 1, right, 0, 1);
      for (int i = 0; i < n; ++i) {
        stereo[2 * i] += left[i];
        stereo[2 * i + 1] += right[i];
      }
      stereo += 2 * n;
      frames -= n;
    }
  }
};

std::vector<std::string> DefaultSoundFonts() {
  SilenceFluidSynth();
  std::vector<std::string> files;
  if (fluid_settings_t* settings = new_fluid_settings()) {
    char* configured = nullptr;
    if (fluid_settings_dupstr(settings, "synth.default-soundfont", &configured) == FLUID_OK &&
        configured != nullptr) {
      if (configured[0] != '\0') files.emplace_back(configured);
      fluid_free(configured);
    }
    delete_fluid_settings(settings);
  }
  files.emplace_back("/usr/share/sounds/sf3/default-GM.sf3");
  files.emplace_back("/usr/share/sounds/sf2/default-GM.sf2");
  return files;
}

SynthDevice::SynthDevice(SynthOptions options) : m_impl(std::make_unique<Impl>()) {
  SilenceFluidSynth();
  m_impl->options = std::move(options);
}

SynthDevice::~SynthDevice() {
  if (m_impl->loader.joinable()) m_impl->loader.join();
  if (m_impl->joined) audio::RemoveSource(m_impl.get());
  if (m_impl->synth) delete_fluid_synth(m_impl->synth);
  if (m_impl->settings) delete_fluid_settings(m_impl->settings);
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
  if (impl.synth == nullptr) {
    impl.settings = new_fluid_settings();
    if (impl.settings == nullptr) return false;
    fluid_settings_setnum(impl.settings, "synth.sample-rate", audio::kSampleRate);
    // FluidSynth's default gain (0.2) leaves a General MIDI song some 30 dB below full scale,
    // too faint beside the sound effects; 0.7 keeps a typical song well clear of clipping.
    fluid_settings_setnum(impl.settings, "synth.gain", 0.7);
    // Load only the samples of the instruments a song selects: a full General MIDI SoundFont
    // held in memory costs well over 100 MB.
    fluid_settings_setint(impl.settings, "synth.dynamic-sample-loading", 1);
    impl.synth = new_fluid_synth(impl.settings);
    if (impl.synth == nullptr) return false;
    impl.loader = std::thread([&impl] { impl.Load(); });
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
  if (!impl.ready) return;
  int status = static_cast<int>(message & 0xFF);
  int data1 = static_cast<int>((message >> 8) & 0x7F);
  int data2 = static_cast<int>((message >> 16) & 0x7F);
  int channel = status & 0x0F;
  switch (status & 0xF0) {
    case 0x80:
      fluid_synth_noteoff(impl.synth, channel, data1);
      break;
    case 0x90:
      fluid_synth_noteon(impl.synth, channel, data1, data2);
      break;  // 0 is a note-off
    case 0xA0:
      fluid_synth_key_pressure(impl.synth, channel, data1, data2);
      break;
    case 0xB0:
      fluid_synth_cc(impl.synth, channel, data1, data2);
      break;
    case 0xC0:
      fluid_synth_program_change(impl.synth, channel, data1);
      break;
    case 0xD0:
      fluid_synth_channel_pressure(impl.synth, channel, data1);
      break;
    case 0xE0:
      fluid_synth_pitch_bend(impl.synth, channel, data1 | (data2 << 7));
      break;
    default:
      break;  // no status byte: nothing to play
  }
}

void SynthDevice::reset() {
  Impl& impl = *m_impl;
  if (!impl.ready) return;
  // A system reset alone lets sounding voices ring on through their release, and one that
  // follows an all-sounds-off cancels it (FluidSynth 2.3 keeps those voices playing). Reset first
  // (controllers, programs, the reverb and chorus lines), then cut every voice.
  fluid_synth_system_reset(impl.synth);
  fluid_synth_all_sounds_off(impl.synth, -1);
}

void SynthDevice::close() {
  Impl& impl = *m_impl;
  if (impl.ready) fluid_synth_all_sounds_off(impl.synth, -1);
  if (impl.joined) {
    audio::RemoveSource(&impl);
    impl.joined = false;
  }
}

bool SynthDevice::wait_ready(int timeoutMs) {
  Impl& impl = *m_impl;
  std::unique_lock lock(impl.loadMutex);
  impl.loadDone.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [&] { return impl.loadFinished; });
  return impl.ready;
}

audio::Source* SynthDevice::source() {
  return m_impl.get();
}

void RegisterSynthesizer() {
  AddDevice(std::make_unique<SynthDevice>());
}

}  // namespace platform::midi::fluidsynth
