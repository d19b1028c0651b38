#include "tests/e2e/heard_song.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "tests/e2e/book_screen.h"
#include "tests/e2e/sound_server.h"

namespace fs = std::filesystem;

namespace e2e {

HeardSong HearSong(const XSession& x, const fs::path& home, int notes, int beatMs) {
  HeardSong heard;
  const std::vector<std::uint8_t> song = IsolatedNotesSong(notes, beatMs);
  if (song.empty()) {
    heard.failure = "the song could not be made";
    return heard;
  }
  // The launcher copies only what is missing: this song is the book's.
  fs::create_directories(home / "data" / "paintwick");
  std::ofstream(home / "data" / "paintwick" / "pwick7.mid", std::ios::binary)
      .write(reinterpret_cast<const char*>(song.data()), std::streamsize(song.size()));
  SoundServer server(home / "sound");
  if (!server.ok()) {
    heard.failure = server.why();
    return heard;
  }
  const fs::path recording = home / "heard.raw";
  if (!server.StartRecording(recording)) {
    heard.failure = "parec cannot be started (install pulseaudio-utils)";
    return heard;
  }
  KillOnLeaving book{-1};
  if (!StartOnPage0(x, home, {}, server.Env(), book)) {
    heard.failure = "the book did not reach its colouring screen";
    return heard;
  }
  // The whole song is some notes * beat long; the file is read only once it may be complete
  // (a five-minute recording is some 50 MB), then every half second.
  std::this_thread::sleep_for(std::chrono::milliseconds(notes * beatMs));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    heard.onsets = OnsetsMs(ReadRecording(recording), SoundServer::kRate);
    // The song starts again after its last note: one more onset says the last has rung out.
    if (int(heard.onsets.size()) > notes || std::chrono::steady_clock::now() > end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  if (Quit(x, book) != 0) heard.failure = "the book did not end by its Quit button";
  server.StopRecording();
  if (int(heard.onsets.size()) < notes) {
    heard.failure = std::to_string(heard.onsets.size()) + " of " + std::to_string(notes) +
                    " notes heard";
    return heard;
  }
  heard.errors = CompareWithBeats(heard.onsets, beatMs, notes);
  for (int i = 1; i <= std::min(10, notes - 1); ++i)
    heard.firstNotesWorst = std::max(
        heard.firstNotesWorst, std::fabs(heard.onsets[std::size_t(i)] - heard.onsets[0] - i * beatMs));
  return heard;
}

}  // namespace e2e
