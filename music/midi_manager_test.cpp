// The manager and the device choice, on the program's own MidiManager and player, with
// recording devices, manual timer ticks and a virtual clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "music/midi_player.h"
#include "music/music.h"
#include "tests/support/music/music_test_support.h"
#include "platform/midi/recording_device.h"
#include "platform/mm/timer_control.h"

namespace {

using platform::midi::RecordingDevice;
using Kind = RecordingDevice::Kind;

// A made-up value with no window behind it. It is handed through the manager, and the start-up
// test expects to find it in objFile.hwndOwner.
const HWND kWindow = reinterpret_cast<HWND>(0x10);

// The tests share the program's global MidiManager and MidiPlayer, so state left by one would
// reach the next. SetUp therefore resets the flags and TearDown closes the device. Time stands
// still unless the player sleeps or a test fires the timers, which makes ticks and pauses exact.
class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::core::set_clock(&clock);
    platform::mm::SetManualTimers(true);
    originalDirectory = std::filesystem::current_path();
    // The manager builds the song's path from the current directory, so this decides which
    // pwick7.mid is played.
    std::filesystem::current_path(folder.path());
    // One note: on at tick 0, off 0x60 = 96 ticks later, then the end. With 96 ticks per quarter
    // note and the default tempo it lasts half a second, so the few ticks fired in these tests are
    // meant to stay within it.
    folder.Write(
        "pwick7.mid",
        Smf(1, 96,
            {Bytes{0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00}}));
    MidiManager.bActive = 0;
    // With this at 0, ActivateApp stores the active flag and does nothing more, as before the
    // program's start-up.
    MidiManager.bInitialized = 0;
    LoggedLines().clear();
  }

  void TearDown() override {
    // The device is closed first, while the recording devices and the virtual clock are still in
    // place: stopping resets the output and sleeps 10 ms. The timer count after it shows that no
    // test leaves a timer behind.
    MidiManager.StopMusic();
    EXPECT_EQ(platform::mm::LiveTimerCount(), 0);
    std::filesystem::current_path(originalDirectory);
    platform::midi::ClearDevices();
    platform::mm::SetManualTimers(false);
    // The clock is a member of this fixture, so the platform must let go of its address before the
    // fixture is destroyed.
    platform::core::set_clock(nullptr);
  }

  RecordingDevice* Add(const std::string& name) {
    auto device = std::make_unique<RecordingDevice>(name);
    // Taken before the move empties `device`. The platform's list owns the device afterwards, so
    // the pointer is good until ClearDevices.
    RecordingDevice* raw = device.get();
    platform::midi::AddDevice(std::move(device));
    return raw;
  }

  // Start-up as the shell does it with the window active, then `ticks` ticks of the song.
  RecordingDevice* StartActive(int ticks) {
    RecordingDevice* synth = Add("Synth");
    // The order matters: bInitialized is still 0, so this call only stores the flag and
    // InitializeFileNames starts the song once. With InitializedMIDI first, the activation would
    // start it as well.
    MidiManager.ActivateApp(1, kWindow);
    MidiManager.InitializeFileNames(MidiFileNames, kWindow);
    MidiManager.InitializedMIDI();
    for (int i = 0; i < ticks; ++i) platform::mm::FireTimers();
    return synth;
  }

  static int Count(const RecordingDevice* device, Kind kind) {
    // One copy supplies both iterators, so begin and end belong to the same container.
    auto records = device->records();
    return static_cast<int>(std::count_if(records.begin(), records.end(),
                                          [kind](const auto& r) { return r.kind == kind; }));
  }

  bool Logged(const std::string& line) {
    return std::find(LoggedLines().begin(), LoggedLines().end(), line) != LoggedLines().end();
  }

  VirtualClock clock;
  ScratchFolder folder;
  std::filesystem::path originalDirectory;
};

// A device is passed over if its name contains "401" or its capabilities cannot be read. The match
// is on adjacent characters, so "40 1" and "Mpu-4O1" with a letter O are accepted. When none is
// left the result is -1, which midiOutOpen takes as the MIDI mapper.
TEST_F(ManagerTest, ChoosesTheFirstDeviceWithout401) {
  struct Case {
    std::vector<std::string> names;
    int failCaps;  // index of a device whose capabilities cannot be read, or -1
    int chosen;
  };
  for (const Case& c :
       {Case{{}, -1, -1}, Case{{"Synth"}, -1, 0}, Case{{"MPU-401", "Synth"}, -1, 1},
        Case{{"MPU-401", "401 Port"}, -1, -1}, Case{{"Broken", "Good"}, 0, 1},
        Case{{"Broken"}, 0, -1}, Case{{"40 1", "x"}, -1, 0}, Case{{"Mpu-4O1"}, -1, 0}}) {
    // Device numbers follow the order of adding, so the list must be empty for `chosen` to match
    // an index in `names`.
    platform::midi::ClearDevices();
    for (std::size_t i = 0; i < c.names.size(); ++i)
      Add(c.names[i])->fail_caps(static_cast<int>(i) == c.failCaps);
    // A stale value that no case expects: ChooseDevice has to write its result even when it finds
    // nothing.
    MidiPlayer.nDeviceID = 99;
    MidiPlayer.ChooseDevice();
    EXPECT_EQ(MidiPlayer.nDeviceID, c.chosen) << testing::PrintToString(c.names);
  }
}

TEST_F(ManagerTest, StartUpWhileActiveOpensTheDeviceAndPlays) {
  RecordingDevice* port401 = Add("MPU-401");
  RecordingDevice* synth = Add("Synth");
  MidiManager.ActivateApp(1, kWindow);  // before start-up's call: only stored
  EXPECT_TRUE(synth->records().empty());
  MidiManager.InitializeFileNames(MidiFileNames, kWindow);
  MidiManager.InitializedMIDI();

  EXPECT_EQ(std::string(MidiManager.aFiles[0].szPath), folder.path() + "/pwick7.mid");
  EXPECT_STREQ(MidiManager.aFiles[0].lpszName, "pwick7.mid");
  // The refused port must not even be opened, since opening sends it a reset and program changes.
  EXPECT_TRUE(port401->records().empty());
  EXPECT_EQ(MidiPlayer.nDeviceID, 1);
  EXPECT_EQ(MidiPlayer.objFile.hwndOwner, kWindow);
  EXPECT_EQ(Count(synth, Kind::Open), 1);
  platform::mm::FireTimers();
  // The message packs status, key and velocity from the low byte up: 0x90 | 0x3C << 8 | 0x40 <<
  // 16. It is the last one because the 16 program changes are sent while the device opens. One
  // tick is enough, as the note's delta-time is 0.
  EXPECT_EQ(synth->short_messages().back(), 0x403C90u);
  EXPECT_TRUE(Logged("MIDI_MANAGER::ActivateApp 1"));
  EXPECT_TRUE(Logged("MIDI_MANAGER::InitializeFileNames"));
  EXPECT_TRUE(Logged("MIDIMESSAGES::User_Opendevice objFile.hMidiOut 0"));
}

TEST_F(ManagerTest, StartUpWhileInactiveOpensButDoesNotPlay) {
  RecordingDevice* synth = Add("Synth");
  // bActive is still 0, so PlayCurrent returns without loading the song, while the device is
  // opened regardless.
  MidiManager.InitializeFileNames(MidiFileNames, kWindow);
  EXPECT_EQ(Count(synth, Kind::Open), 1);
  EXPECT_EQ(platform::mm::LiveTimerCount(), 0);
}

TEST_F(ManagerTest, LeavingClosesAndComingBackStartsFromTheBeginning) {
  RecordingDevice* synth = StartActive(5);

  MidiManager.ActivateApp(0, kWindow);
  auto records = synth->records();
  // Closing stops playback first: the timer is killed and the output reset, which silences held
  // notes, and then the device is closed. Hence the last two records in this order.
  EXPECT_EQ(records.back().kind, Kind::Close);
  EXPECT_EQ(records[records.size() - 2].kind, Kind::Reset);
  EXPECT_EQ(platform::mm::LiveTimerCount(), 0);
  EXPECT_EQ(MidiPlayer.objFile.hMidiOut, nullptr);

  // Drops the records of the first opening, so the count below sees the second one alone.
  synth->clear();
  std::uint64_t before = clock.now_us();
  MidiManager.ActivateApp(1, kWindow);
  EXPECT_EQ(Count(synth, Kind::Open), 1);
  // Opening sends a program change to 16 channels and sleeps 10 ms after each, 160 ms in all on
  // the virtual clock.
  EXPECT_GE(clock.now_us() - before, 160'000u);  // the opening pauses again
  platform::mm::FireTimers();
  EXPECT_EQ(synth->short_messages().back(), 0x403C90u);  // the song's first note again
}

TEST_F(ManagerTest, ActivationWhileOpenRestartsTheSong) {
  RecordingDevice* synth = StartActive(3);
  synth->clear();
  MidiManager.ActivateApp(1, kWindow);
  EXPECT_EQ(Count(synth, Kind::Open), 0);
  // The one reset comes from stopping the old song before the new one replaces it. Reopening the
  // device would add another reset and the 160 ms of pauses.
  EXPECT_EQ(Count(synth, Kind::Reset), 1);
  platform::mm::FireTimers();
  EXPECT_EQ(synth->short_messages().back(), 0x403C90u);
}

TEST_F(ManagerTest, NoDevicesMeansTheMapperAndASilentSong) {
  MidiManager.ActivateApp(1, kWindow);
  MidiManager.InitializeFileNames(MidiFileNames, kWindow);
  EXPECT_EQ(MidiPlayer.nDeviceID, -1);
  EXPECT_EQ(MidiPlayer.objFile.hMidiOut, nullptr);
  // Nobody would hear the song: it is not timed, so nothing wakes the book for it.
  EXPECT_EQ(platform::mm::LiveTimerCount(), 0);
  // A device that appears later is chosen at the next activation.
  RecordingDevice* synth = Add("Synth");
  // Called this late on purpose: from here on ActivateApp runs the whole start sequence itself,
  // including the choice of device.
  MidiManager.InitializedMIDI();
  MidiManager.ActivateApp(1, kWindow);
  EXPECT_EQ(Count(synth, Kind::Open), 1);
}

TEST_F(ManagerTest, MissingSongIsSilentAndTheDeviceStillOpens) {
  RecordingDevice* synth = Add("Synth");
  // Removed before the start so that loading fails. The device is opened before the song is
  // loaded, and the failed load returns before a timer is set.
  std::filesystem::remove(folder.path() + "/pwick7.mid");
  MidiManager.ActivateApp(1, kWindow);
  MidiManager.InitializeFileNames(MidiFileNames, kWindow);
  EXPECT_EQ(Count(synth, Kind::Open), 1);
  EXPECT_EQ(platform::mm::LiveTimerCount(), 0);
}

TEST_F(ManagerTest, PathFollowsTheCurrentDirectory) {
  Add("Synth");
  std::filesystem::current_path("/");
  MidiManager.InitializeFileNames(MidiFileNames, kWindow);
  // The separator is added without a look at the directory's last character, so the root gives two
  // slashes, which POSIX file calls accept.
  EXPECT_STREQ(MidiManager.aFiles[0].szPath, "//pwick7.mid");

  // The joined path fits the 260-character field with its terminator up to 259 characters; one
  // more and it is dropped rather than cut (a cut path could name another file).
  for (const std::size_t length : {std::size_t{258}, std::size_t{259}, std::size_t{260}}) {
    // "/pwick7.mid" has 11 characters, so the directories are 247, 248 and 249 long. At 249 the
    // joined path needs 260 characters plus a terminator and is dropped.
    const std::size_t dirLength = length - std::strlen("/pwick7.mid");
    std::filesystem::path exact = folder.path();
    while (exact.string().size() + 1 + 200 < dirLength) exact /= std::string(200, 'e');
    // Fills the rest with a single component, less 1 for the slash before it. The 200-character
    // steps above keep components below the usual 255-character limit for a file name.
    exact /= std::string(dirLength - exact.string().size() - 1, 'f');
    ASSERT_EQ(exact.string().size(), dirLength);
    std::filesystem::create_directories(exact);
    std::filesystem::current_path(exact);
    MidiManager.InitializeFileNames(MidiFileNames, kWindow);
    EXPECT_EQ(std::strlen(MidiManager.aFiles[0].szPath), length < 260 ? length : 0) << length;
  }

  // A directory too deep for the 260-character path: no overflow, no music.
  std::filesystem::path deep = folder.path();
  while (deep.string().size() < 300) deep /= std::string(60, 'd');
  std::filesystem::create_directories(deep);
  std::filesystem::current_path(deep);
  // Without this PlayCurrent would do nothing, and the timer count below would be 0 whatever the
  // path was.
  MidiManager.bActive = 1;
  MidiManager.InitializeFileNames(MidiFileNames, kWindow);
  // The directory is at least 300 characters long, so GetCurrentDirectoryA reports a length that
  // fails the check against the 260-byte buffer, and the path stays empty.
  EXPECT_STREQ(MidiManager.aFiles[0].szPath, "");
  EXPECT_EQ(platform::mm::LiveTimerCount(), 0);
}

}  // namespace
