/*
 * Checks the mixer with small sources whose output is known: their samples add up and are clipped,
 * the host's output is opened with a callback that renders the mix, and removal waits for a
 * running render. The source table belongs to the whole process, so the fixture silences the sound
 * channel first, and the tests take their sources out before these leave the stack.
 */
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/support/platform/audio/audio_test_support.h"
#include "platform/mmsystem.h"

namespace platform::audio {
namespace {

using namespace testing;

class ConstantSource final : public Source {
 public:
  explicit ConstantSource(float level) : m_level(level) {}
  void render(float* stereo, int frames) override {
    for (int i = 0; i < 2 * frames; ++i) stereo[i] += m_level;
  }

 private:
  float m_level;
};

class Mixer : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallTestAudioOutput();
    PlaySoundA(nullptr, nullptr, 0);  // the sound channel, also in the mix, stays silent
    float settle[2 * 512];
    Mix(settle, 512);  // past the fade-out of anything it played before
  }
  TestAudioOutput* host = nullptr;
};

TEST_F(Mixer, SumsSourcesAndClipsTheSum) {
  ConstantSource a(0.3f), b(0.6f), c(0.5f);
  AddSource(&a);
  AddSource(&b);
  // AddSource finds a in the table and stores nothing, so the sum is 0.3 + 0.6 = 0.9 and not 1.2
  // clipped to 1.
  AddSource(&a);  // once only
  float out[8];
  Mix(out, 4);
  for (float s : out) EXPECT_FLOAT_EQ(s, 0.9f);
  // 0.3 + 0.6 + 0.5 = 1.4 is clipped to 1.
  AddSource(&c);
  Mix(out, 4);
  for (float s : out) EXPECT_FLOAT_EQ(s, 1.0f);
  RemoveSource(&b);
  RemoveSource(&c);
  Mix(out, 4);
  for (float s : out) EXPECT_FLOAT_EQ(s, 0.3f);
  RemoveSource(&a);
  Mix(out, 4);
  for (float s : out) EXPECT_EQ(s, 0.0f);
}

TEST_F(Mixer, OpensTheHostOutputWithTheMixAsItsCallback) {
  ConstantSource a(0.25f);
  host->accept_audio = false;
  EXPECT_FALSE(AddSource(&a));  // no device: silent, but still mixed for whoever renders
  float out[4];
  Mix(out, 2);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  // Needed although AddSource returned false: the slot is filled before the device is asked for.
  RemoveSource(&a);

  host->accept_audio = true;
  EXPECT_TRUE(AddSource(&a));
  ASSERT_NE(host->callback, nullptr);
  host->callback(out, 2, host->user);
  for (float s : out) EXPECT_FLOAT_EQ(s, 0.25f);
  RemoveSource(&a);
  host->accept_audio = false;
  host->callback = nullptr;
}

TEST_F(Mixer, RemoveSourceWaitsForARenderInProgress) {
  class BlockingSource final : public Source {
   public:
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    std::atomic<int> renders{0};
    void render(float*, int) override {
      ++renders;
      entered = true;
      while (!release) std::this_thread::yield();
    }
  } source;
  AddSource(&source);

  std::thread audio([] {
    float out[2];
    Mix(out, 1);
  });
  while (!source.entered) std::this_thread::yield();

  std::atomic<bool> removed{false};
  std::thread ui([&] {
    RemoveSource(&source);
    removed = true;
  });
  // Leaves RemoveSource time to clear the slot and reach its wait, which lasts while the other
  // thread's Mix is counted as running.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(removed);  // still inside render()
  source.release = true;
  ui.join();
  audio.join();
  EXPECT_TRUE(removed);

  float out[2];
  // With release already set, a render here would return at once and raise the count to 2.
  Mix(out, 1);
  EXPECT_EQ(source.renders, 1);  // no render after removal
}

}  // namespace
}  // namespace platform::audio
