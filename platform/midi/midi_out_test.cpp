// midiOut* over the registry, with recording devices.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/midi/device.h"
#include "platform/midi/recording_device.h"
#include "platform/mmsystem.h"

namespace platform::midi {
namespace {

class MidiOut : public ::testing::Test {
 protected:
  // The registry owns the device; the returned pointer lets a test steer and inspect it, and is
  // good until TearDown.
  RecordingDevice* Add(const std::string& name) {
    auto device = std::make_unique<RecordingDevice>(name);
    RecordingDevice* raw = device.get();
    AddDevice(std::move(device));
    return raw;
  }
  // The registry outlives each test, so it is emptied here for IDs to start from 0 again.
  void TearDown() override { ClearDevices(); }
};

TEST_F(MidiOut, CapsCarryTheNameAndMapperMeansDeviceZero) {
  Add("Built-in Synthesizer");
  Add("A port whose name is far longer than thirty-one characters");
  EXPECT_EQ(midiOutGetNumDevs(), 2u);

  MIDIOUTCAPSA caps;
  // With a nonzero fill, a missing terminator would show up in the name comparison below.
  std::memset(&caps, 0x55, sizeof caps);
  ASSERT_EQ(midiOutGetDevCapsA(1, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, "A port whose name is far longer");  // 31 characters and the end
  EXPECT_EQ(caps.wTechnology, MOD_MIDIPORT);
  EXPECT_EQ(caps.wChannelMask, 0xFFFF);

  ASSERT_EQ(midiOutGetDevCapsA(MIDI_MAPPER, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, "Built-in Synthesizer");

  // A short record gets what fits and nothing beyond it.
  unsigned char shortCaps[12];
  std::memset(shortCaps, 0xAA, sizeof shortCaps);
  ASSERT_EQ(midiOutGetDevCapsA(0, reinterpret_cast<MIDIOUTCAPSA*>(shortCaps), 10),
            MMSYSERR_NOERROR);
  // Two 16-bit IDs and a 32-bit version put the name at offset 8, so a 10-byte copy ends after its
  // first two letters and byte 10 keeps its fill.
  EXPECT_EQ(std::memcmp(shortCaps + 8, "Bu", 2), 0);
  EXPECT_EQ(shortCaps[10], 0xAA);
}

TEST_F(MidiOut, CapsFailures) {
  // The device still holds ID 0, so its failure reads as "no driver", while ID 1 is past the end
  // and a bad ID.
  Add("Broken")->fail_caps(true);
  MIDIOUTCAPSA caps{};
  EXPECT_EQ(midiOutGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NODRIVER);
  EXPECT_EQ(midiOutGetDevCapsA(1, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(midiOutGetDevCapsA(0, nullptr, sizeof caps), MMSYSERR_INVALPARAM);
}

TEST_F(MidiOut, OpenSendResetCloseAreRecordedInOrder) {
  Add("Synth");
  // Being second, the port has ID 1, so the records also show that calls go to the chosen device
  // and not simply to the first.
  RecordingDevice* port = Add("Port");
  HMIDIOUT out = nullptr;
  ASSERT_EQ(midiOutOpen(&out, 1, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  ASSERT_NE(out, nullptr);
  HMIDIOUT again = nullptr;
  // The refused second open does not reach the device, which is why four records are expected
  // below and not five.
  EXPECT_EQ(midiOutOpen(&again, 1, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
  EXPECT_EQ(again, nullptr);

  // The status is the low byte: 0x90 is note on for channel 0, then note 0x3C (60) and velocity
  // 0x40 (64).
  EXPECT_EQ(midiOutShortMsg(out, 0x403C90), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutReset(out), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
  auto records = port->records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].kind, RecordingDevice::Kind::Open);
  EXPECT_EQ(records[1].kind, RecordingDevice::Kind::Short);
  EXPECT_EQ(records[1].message, 0x403C90u);
  EXPECT_EQ(records[2].kind, RecordingDevice::Kind::Reset);
  EXPECT_EQ(records[3].kind, RecordingDevice::Kind::Close);

  // A closed handle is refused, and the device can be opened again.
  EXPECT_EQ(midiOutShortMsg(out, 0x90), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(midiOutClose(out), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(midiOutReset(nullptr), MMSYSERR_INVALHANDLE);
  ASSERT_EQ(midiOutOpen(&out, 1, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  midiOutClose(out);
}

TEST_F(MidiOut, OpenFailures) {
  // Starts non-null, so the check below proves that a failed open clears it.
  HMIDIOUT out = reinterpret_cast<HMIDIOUT>(1);
  EXPECT_EQ(midiOutOpen(&out, MIDI_MAPPER, 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);  // no devices
  EXPECT_EQ(out, nullptr);
  Add("Refuses")->fail_open(true);
  EXPECT_EQ(midiOutOpen(&out, MIDI_MAPPER, 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);
  EXPECT_EQ(midiOutOpen(&out, 5, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
  // Device 0 refuses to open, so getting the parameter error here shows that the flags are checked
  // before the device is tried.
  EXPECT_EQ(midiOutOpen(&out, 0, 0, 0, 0x30000 /* a window callback */), MMSYSERR_INVALPARAM);
  EXPECT_EQ(midiOutOpen(nullptr, 0, 0, 0, CALLBACK_NULL), MMSYSERR_INVALPARAM);
}

}  // namespace
}  // namespace platform::midi
