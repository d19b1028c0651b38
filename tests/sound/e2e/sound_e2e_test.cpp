// The real program on a private X server, its audio written to a file by SDL's disk driver: a
// palette click and a fill are heard as exactly the program's own sounds, and nothing else is
// (a page turn and quitting stay silent). Without any audio device it runs just the same.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/wave.h"
#include "tests/e2e/x_session.h"
#include "tests/support/book_folder.h"

namespace {

namespace fs = std::filesystem;
using e2e::Image;
using e2e::XSession;

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sound `id` as the mixer plays it: 44.1 kHz, one side.
std::vector<float> Expected(int id) {
  const auto bytes = ReadBytes(fs::path(PW_ART_DIR) / "sounds" / (std::to_string(id) + ".wav"));
  const auto wave = platform::audio::ParseWave(bytes.data(), bytes.size());
  if (!wave) return {};
  const auto pcm = platform::audio::ConvertWave(*wave);
  return pcm ? pcm->samples : std::vector<float>{};
}

// The built-in synthesizer, in the mix from start-up, adds a faint noise floor (around -160 dBFS)
// even while it plays nothing; below this level a sample counts as silence.
constexpr float kSilence = 1e-5f;  // -100 dBFS, well under one step of a 16-bit sample

// What the disk driver wrote: interleaved stereo floats; returns the left side and checks that
// both sides are the same (every sound is mono).
std::vector<float> Recorded(const fs::path& file) {
  const auto bytes = ReadBytes(file);
  std::vector<float> stereo(bytes.size() / sizeof(float));
  std::memcpy(stereo.data(), bytes.data(), stereo.size() * sizeof(float));
  std::vector<float> left;
  int differing = 0;
  for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
    differing += std::fabs(stereo[i] - stereo[i + 1]) > kSilence;
    left.push_back(stereo[i]);
  }
  EXPECT_EQ(differing, 0) << "frames whose sides differ";
  return left;
}

std::size_t FirstSound(const std::vector<float>& samples, std::size_t from) {
  while (from < samples.size() && std::fabs(samples[from]) <= kSilence) ++from;
  return from;
}

// Whether `sound` lies in `recorded` with its first audible sample at about `at`.
bool PlayedAt(const std::vector<float>& recorded, std::size_t at, const std::vector<float>& sound) {
  const std::size_t lead = FirstSound(sound, 0);
  if (sound.empty() || at + 2 < lead) return false;
  for (int shift = -2; shift <= 2; ++shift) {
    const std::size_t start = at + shift - lead;
    if (start + sound.size() > recorded.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < sound.size() && same; ++i)
      same = std::fabs(recorded[start + i] - sound[i]) <= kSilence;
    if (same) return true;
  }
  return false;
}

bool WaitFor(const XSession& x, double seconds, const std::function<bool(const Image&)>& ready) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  do {
    const Image shot = x.Screenshot();
    if (shot.width == 800 && shot.height == 600 && ready(shot)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

// The intro's OK button, the colouring screen's Quit button and the closing screen (its first
// `rows`), where the program draws them, as the real program shows them with their words
// (tests/e2e/shown/).
bool Shows(const Image& shot, const std::string& art, int x, int y, int rows = 0) {
  static std::map<std::string, std::optional<Image>> shown;
  auto [kept, added] = shown.try_emplace(art);
  if (added) kept->second = e2e::ReadPng(std::string(PW_E2E_SHOWN_DIR) + "/" + art + ".png");
  const auto& picture = kept->second;
  if (!picture) return false;
  for (int j = 0; j < (rows ? rows : picture->height); ++j)
    for (int i = 0; i < picture->width; ++i)
      if (!(shot.at(x + i, y + j) == picture->at(i, j))) return false;
  return true;
}

// The left side of what the disk driver has written so far, without checking it.
std::vector<float> RecordedSoFar(const fs::path& file) {
  const auto bytes = ReadBytes(file);
  std::vector<float> left(bytes.size() / (2 * sizeof(float)));
  for (std::size_t i = 0; i < left.size(); ++i)
    std::memcpy(&left[i], bytes.data() + i * 2 * sizeof(float), sizeof(float));
  return left;
}

// Looks every 20 ms until `ready` holds or the time is up.
bool WaitUntil(double seconds, const std::function<bool()>& ready) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The longest of the fill's 34 start sounds, in frames.
std::size_t LongestStartSound() {
  std::size_t longest = 0;
  for (int id = 1; id <= 34; ++id) longest = std::max(longest, Expected(id).size());
  return longest;
}

struct BookRun {
  bool started = false;  // false: it ended at once, as a second copy does
  std::optional<int> status;
};

// Starts the book in `folder` with the given audio driver, clicks a palette button and fills a
// box, turns the page and quits.
BookRun RunBook(const XSession& x, const book::BOOK_FOLDER& folder, const std::string& driver,
                const fs::path& audioFile) {
  BookRun run;
  const pid_t pid =
      x.Spawn({"/bin/sh", "-c", "cd '" + folder.path().string() + "' && exec " PW_BOOK_PROGRAM},
              {{"SDL_AUDIODRIVER", driver},
               {"SDL_DISKAUDIOFILE", audioFile.string()},
               {"HOME", folder.path().string()}});
  if (pid < 0) return run;
  // Another copy of the book running on this machine (for this user) makes this one a second
  // copy, which only brings the first forward and ends.
  run.started = WaitFor(x, 30,
                        [&](const Image& s) {
                          if (Shows(s, "OKButtonUp", 344, 420)) return true;
                          run.status = e2e::ExitWithin(pid, 0);
                          return run.status.has_value();
                        }) &&
                !run.status;
  if (!run.started) {
    if (!run.status) {
      kill(pid, SIGKILL);
      e2e::WaitExit(pid, 10);
    }
    return run;
  }
  x.Key("Return");
  EXPECT_TRUE(WaitFor(x, 30, [](const Image& s) { return Shows(s, "QuitBtn", 12, 12); }));
  // Each input waits for what it does to be seen, and with the disk driver heard, before the
  // next: a sound that came late would fall after the next input's.
  const bool recording = driver == "disk";
  auto heardFrom = [&](std::size_t from) {
    const std::vector<float> left = RecordedSoFar(audioFile);
    return std::min(FirstSound(left, from), left.size());
  };
  x.Click(165 + 22, 12 + 22);  // a colour family: the click
  // The click to its end: a sound started before it ends cuts it off.
  if (recording) {
    EXPECT_TRUE(WaitUntil(10, [&] {
      const std::size_t onset = heardFrom(0), size = RecordedSoFar(audioFile).size();
      return onset < size && size > onset + Expected(38).size();
    })) << "the click was not heard to its end";
  }
  const std::size_t clickEnd = heardFrom(0) + Expected(38).size();
  const e2e::Rgb paper{239, 239, 239};
  x.Click(70 + 45, 70 + 45);  // inside the first box of the fixture page: a short fill
  EXPECT_TRUE(WaitFor(x, 10, [&](const Image& s) { return !(s.at(70 + 45, 70 + 45) == paper); }))
      << "the box was not filled";
  if (recording) {
    // Its start sound, whichever it is, to its end.
    EXPECT_TRUE(WaitUntil(10, [&] {
      const std::size_t onset = heardFrom(clickEnd);
      return onset < RecordedSoFar(audioFile).size() &&
             RecordedSoFar(audioFile).size() > onset + LongestStartSound();
    })) << "the fill's sound was not heard to its end";
  }
  // A page turn, to page 1 with a second box whose top line lies where page 0 has paper:
  // silent.
  const e2e::Rgb before = x.Screenshot().at(70 + 100, 70 + 20);
  x.Key("Next");
  EXPECT_TRUE(WaitFor(x, 10, [&](const Image& s) { return !(s.at(70 + 100, 70 + 20) == before); }))
      << "the page did not turn";
  x.Type("q");  // quitting: silent too; the closing screen goes with Enter
  EXPECT_TRUE(WaitFor(x, 10, [](const Image& s) { return Shows(s, "EndingScrn", 0, 0, 500); }))
      << "no closing screen";
  x.Key("Return");
  run.status = e2e::WaitExit(pid, 30);
  if (!run.status) {
    kill(pid, SIGKILL);
    e2e::WaitExit(pid, 10);
  }
  return run;
}

TEST(SoundEndToEnd, TheClickAndTheFillAreHeardAndNothingElse) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed (scripts/install-deps.sh installs it)";
  book::BOOK_FOLDER folder;
  book::WriteFixtureBook(folder);  // no song in the folder: no music in the recording
  const fs::path audio = folder / "audio.raw";
  const BookRun run = RunBook(x, folder, "disk", audio);
  ASSERT_TRUE(run.started) << "the book ended at once, as a second copy does";
  ASSERT_EQ(run.status, std::optional<int>(0));

  const std::vector<float> recorded = Recorded(audio);
  ASSERT_FALSE(recorded.empty()) << "the disk driver wrote nothing";
  const std::size_t click = FirstSound(recorded, 0);
  ASSERT_LT(click, recorded.size()) << "nothing was heard";
  const std::vector<float> clickSound = Expected(38);
  EXPECT_TRUE(PlayedAt(recorded, click, clickSound)) << "the first sound heard is not the click";

  const std::size_t fill = FirstSound(recorded, click + clickSound.size());
  ASSERT_LT(fill, recorded.size()) << "the fill was not heard";
  int fillSound = 0;
  for (int id = 1; id <= 34 && fillSound == 0; ++id)
    if (PlayedAt(recorded, fill, Expected(id))) fillSound = id;
  ASSERT_NE(fillSound, 0) << "the fill's sound is none of the 34 start sounds, whole";

  const std::size_t after = FirstSound(recorded, fill + Expected(fillSound).size());
  EXPECT_EQ(after, recorded.size()) << "a sound after the fill, at frame " << after;
}

TEST(SoundEndToEnd, WithoutAnAudioDeviceTheBookRunsSilently) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "Xvfb is needed (scripts/install-deps.sh installs it)";
  book::BOOK_FOLDER folder;
  book::WriteFixtureBook(folder);
  const BookRun run = RunBook(x, folder, "no-such-driver", folder / "audio.raw");
  ASSERT_TRUE(run.started) << "the book ended at once, as a second copy does";
  EXPECT_EQ(run.status, std::optional<int>(0));
}

}  // namespace
