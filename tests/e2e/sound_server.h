// A private sound server for one test or benchmark: PulseAudio with nothing but a null sink (a
// real-time output paced by the system clock, with no sound card behind it) and a socket in a
// folder of the caller's, and a recorder of what that sink plays. A program given Env() plays
// into it through SDL's own PulseAudio driver, exactly as on a desktop.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace e2e {

class SoundServer {
 public:
  static constexpr int kRate = 44100;  // the sink's rate, the book's own: nothing is resampled

  // Starts the server in `folder` (made when missing) and waits until it answers; ok() is
  // false, with why() telling, when it cannot.
  explicit SoundServer(const std::filesystem::path& folder);
  ~SoundServer();
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  bool ok() const { return m_why.empty(); }
  const std::string& why() const { return m_why; }
  // The variables that send a program's sound to the sink through SDL's PulseAudio driver.
  std::map<std::string, std::string> Env() const;

  // Records the sink's monitor into `file`: mono 32-bit floats at kRate, from when the sink
  // first plays. False when the recorder cannot start.
  bool StartRecording(const std::filesystem::path& file);
  // Ends the recorder; everything it took is in the file.
  void StopRecording();

 private:
  std::filesystem::path m_folder;
  std::string m_why;
  pid_t m_server = -1;
  pid_t m_recorder = -1;
};

// A recording StartRecording made, as samples.
std::vector<float> ReadRecording(const std::filesystem::path& file);

}  // namespace e2e
