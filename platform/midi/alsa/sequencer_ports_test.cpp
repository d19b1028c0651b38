// Without a sequencer (no /dev/snd/seq, as in a container) there are no ports and nothing is
// printed; with one, every port found can be named.
#include "platform/midi/alsa/sequencer_ports.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace platform::midi::alsa {
namespace {

TEST(SequencerPorts, FoundQuietly) {
  testing::internal::CaptureStderr();
  auto ports = FindSequencerPorts();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  if (access("/dev/snd/seq", F_OK) != 0) {
    EXPECT_TRUE(ports.empty());
  }
  for (auto& port : ports) {
    std::string name;
    EXPECT_TRUE(port->caps(name));
    EXPECT_NE(name.find("Midi Through"), 0u);
  }
}

}  // namespace
}  // namespace platform::midi::alsa
