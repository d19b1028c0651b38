#include "platform/host/sdl/audio_output.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/thread_name.h"

namespace platform::sdl_host {
namespace {

void SDLCALL Fill(void* target, Uint8* stream, int bytes) {
  auto* t = static_cast<AudioOutput::Target*>(target);
  auto* samples = reinterpret_cast<float*>(stream);
  const int frames = bytes / int(2 * sizeof(float));
  std::fill(samples, samples + 2 * frames, 0.0f);
  t->callback(samples, frames, t->user);
}

}  // namespace

// Opening the audio output means probing the sound servers and cards (tens of milliseconds with
// a sound server, a few without any), so it happens on a thread of its own, once: nothing
// waits for it, and a sound played meanwhile is simply not heard. Without a device the book
// stays silent.
bool AudioOutput::open_audio(host::AudioCallback callback, void* user) {
  std::lock_guard lock(m_mutex);
  if (m_state.load() == State::Closed) {
    m_target = {callback, user};
    m_state = State::Opening;
    m_opener = std::thread([this] {
      core::NameThisThread("pw-audio-open");
      open_device();
    });
  }
  return m_state.load() != State::Failed;
}

void AudioOutput::open_device() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    m_state = State::Failed;
    return;
  }
  SDL_AudioSpec want{};
  want.freq = host::kAudioRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = host::kAudioFrames;
  want.callback = Fill;
  want.userdata = &m_target;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_state = State::Failed;
    return;
  }
  m_device = device;
  SDL_PauseAudioDevice(device, 0);
  m_state = State::Open;
}

void AudioOutput::close_audio() {
  std::lock_guard lock(m_mutex);
  if (m_opener.joinable()) m_opener.join();
  if (m_state.load() == State::Open) {
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  m_state = State::Closed;
}

}  // namespace platform::sdl_host
