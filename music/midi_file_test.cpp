// The reader against tiny files built here, one per rule, and against the real-world corpus.
#include "music/midi_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "tests/support/music/music_test_support.h"

namespace {

// The end event is added unless `end` is false. A case about data that runs out passes raw Bytes
// instead: after 00 90 3C, the first byte of an added end event would be read as the missing
// second data byte and the track would no longer fail there.
Bytes Track(Bytes events, bool end = true) {
  if (end) Append(events, kEndOfTrack);
  return events;
}

// Puts 20 bytes before `body`: RIFF, a size, RMID, then the chunk's id and its big-endian size.
// The outer size is left at 0 and RiffWrapped still has to load, so the reader must not depend on
// it. `firstChunk` needs at least four characters.
Bytes Riff(const char* firstChunk, const Bytes& body) {
  Bytes out = {'R', 'I', 'F', 'F'};
  Append(out, Big(0, 4));
  Append(out, {'R', 'M', 'I', 'D'});
  Append(out, Bytes(firstChunk, firstChunk + 4));
  Append(out, Big(static_cast<std::uint32_t>(body.size()), 4));
  Append(out, body);
  return out;
}

// Seven bytes per event: the four-byte delta-time 0x0FFFFFFF, then a text meta event of length 0.
// Eight of them add up to 2147483640 ticks, which still fits a signed 32-bit total (2147483647); a
// ninth does not.
Bytes LongDeltas(int count) {
  Bytes events;
  for (int i = 0; i < count; ++i) Append(events, {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x00});
  return events;
}

// Delta-time 0, then note-on for channel 0 with key 0x3C and velocity 0x40. There is no End of
// Track in it, so used bare as a track it serves as the NoEndOfTrack case.
const Bytes kNote = {0x00, 0x90, 0x3C, 0x40};

// `message` is borrowed, not copied: it points at a literal or into one of the namespace-scope
// strings below. The c_str() of a temporary would dangle by the time the test runs.
struct LoadCase {
  const char* name;
  Bytes file;
  const char* message;  // null: loads
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in a
// failure, where it would otherwise dump the raw bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os) {
  *os << c.name;
}

// The prefix shared by failures found while checking a track's events. The offset that follows
// counts the bytes of that track's data already consumed, the offending byte included, so it
// points just past the problem.
std::string InFile(const std::string& track) {
  return "Error encountered in file: " + track;
}

class MidiFileLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(MidiFileLoad, GivesItsVerdict) {
  const LoadCase& c = GetParam();
  ScratchFolder folder;
  std::string path = folder.Write("song.mid", c.file);
  // The loader expects a zero-filled record; leftover values here could pass for a loaded song.
  MIDI_FILE song = {};
  const char* message = LoadMidiFile(path.c_str(), &song);
  if (c.message == nullptr) {
    EXPECT_EQ(message, nullptr) << message;
    // This holds for Format1NoTracks too: a song with nTracks 0 still needs a non-null lpTracks,
    // because null stands for no song loaded.
    EXPECT_NE(song.lpTracks, nullptr);
    // Microseconds per quarter note, the same value the player restores on each rewind. A loaded
    // song has it before any Set Tempo event is played.
    EXPECT_EQ(song.dwTempo, 500000);
  } else {
    // This has to be an ASSERT: building a std::string from a null pointer on the next line would
    // be undefined behaviour.
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(std::string(message), c.message);
    EXPECT_EQ(song.lpTracks, nullptr);  // nothing left allocated
  }
  // Runs after failed loads as well, so freeing a record that holds no memory has to be harmless.
  FreeMidiFile(&song);
  EXPECT_EQ(song.lpTracks, nullptr);
}

// Offset 0 because an empty chunk ends before the first delta-time byte is read.
const std::string kDelta0 = InFile("Track 0 Offset 0: Delta-time problem.");
const std::string kSecond3 = InFile("Track 0 Offset 3: Message second data byte problem.");
// The bytes are 00 F4: one for the delta-time and one for the refused byte, hence 2.
const std::string kBadFirst = InFile("Track 0 Offset 2: Incorrect first byte.");
// A data byte with no status before it still needs a partner. In 00 3C 80 the 80 has its top bit
// set and cannot be one, and it counts as consumed, which gives 3.
const std::string kNoSecond = InFile("Track 0 Offset 3: Message second data byte problem.");
// Eight whole events take 56 bytes and the ninth delta-time takes 4 more. The total is checked as
// soon as that delta-time is read, before the event behind it.
const std::string kOverflow = InFile("Track 0 Offset 60: Total ticks can't fit in integer.");
// Text-like and other meta types share the layout 00 FF type 05 41 but have different messages, so
// this string and kMetaData show which branch a type took. Offset 5 is the end of the data, not
// the end of the five bytes the event claims.
const std::string kTextData = InFile("Track 0 Offset 5: Variable-length data on meta-event.");
const std::string kMetaData = InFile("Track 0 Offset 5: Data problem on meta-event.");
// The comparison is exact: this text has no colon after the offset and a capital L in "Length",
// unlike the meta-event messages.
const std::string kSysexData = InFile("Track 0 Offset 4 Variable-Length data on SysEx message.");
// Four FF bytes give 0x0FFFFFFF, too large to shift by seven more bits, so the fifth byte is
// refused. It is still consumed, hence 5 and not 4.
const std::string kLongDelta = InFile("Track 0 Offset 5: Delta-time problem.");
// After the four bytes of kNote the checker looks for another delta-time. Running out of data
// without an End of Track is reported as that read failing.
const std::string kNoEnd = InFile("Track 0 Offset 4: Delta-time problem.");
// The first track is sound and the second is not, which shows that the number in the message is
// the zero-based track index and that the offset starts again in each track.
const std::string kSecondTrack = InFile("Track 1 Offset 2: Incorrect first byte.");
const std::string kNoType = InFile("Track 0 Offset 2: Second byte problem on meta-event.");
const std::string kNoFirst = InFile("Track 0 Offset 1: First byte problem.");
const std::string kStatusOnly = InFile("Track 0 Offset 2: Message first data byte problem.");
// In 00 90 80 the second status byte stands where a data byte belongs. It is consumed before it is
// refused, so the offset is one more than in kStatusOnly, where the data simply ends.
const std::string kStatusStatus = InFile("Track 0 Offset 3: Message first data byte problem.");
// The length starts after 00 FF 58 and its five bytes are consumed before the overflow is
// reported: 3 + 5 = 8. A length that cannot be read and a length that exceeds the data have
// separate messages.
const std::string kMetaLength = InFile("Track 0 Offset 8: Length problem on meta-event.");
const std::string kTextLength = InFile("Track 0 Offset 8: Variable-length problem on meta-event.");
const std::string kTextNoLength =
    InFile("Track 0 Offset 3: Variable-length problem on meta-event.");
// A system exclusive event has no type byte, so its length starts one byte earlier than a meta
// event's: 2 + 5 = 7.
const std::string kSysexLength =
    InFile("Track 0 Offset 7: Variable-length problem on SysEx message.");
const std::string kSysexNoLength =
    InFile("Track 0 Offset 2: Variable-length problem on SysEx message.");

Bytes WithTrailing(Bytes file, const Bytes& tail) {
  Append(file, tail);
  return file;
}

// `by` must not exceed the file's size, or the iterator would land before its beginning. Cutting
// the end leaves the stated chunk length as it was, so the track claims more bytes than the file
// holds.
Bytes Truncated(Bytes file, std::size_t by) {
  file.erase(file.end() - static_cast<std::ptrdiff_t>(by), file.end());  // only ever shortens
  return file;
}

// Overwrites four bytes in place, so `at` + 4 must lie inside the file. Position 14 is the first
// track's id, after the 8-byte chunk head and the 6 header bytes.
Bytes Renamed(Bytes file, std::size_t at, const char* id) {
  std::copy(id, id + 4, file.begin() + static_cast<std::ptrdiff_t>(at));
  return file;
}

// These messages concern the file as a whole and carry no track or offset. This one means the file
// ended before a full header could be read, as with six bytes or none.
const char* const kHeaderRead = "Error encountered when reading the MIDI file header.";
const char* const kHeaderChunk = "Error encountered when reading the MIDI header chunk.";
const char* const kSmpte =
    "The SMPTE time codes used in this file are not supported by this program.";
// Covers a format outside 0 to 2, and format 0 with other than one track. Format 0x8000 is
// negative as a SHORT and has to end up here too.
const char* const kInconsistent = "Error due to inconsistent information in MIDI header chunk.";
const char* const kFormat = "The format of this MIDI file is not supported by this program.";
// Also the verdict for counts and lengths that turn negative when signed: 0x8000 tracks is -32768
// in nTracks, and no such number of records can be allocated.
const char* const kMemory = "Error encountered when allocating memory for this file.";
const char* const kTrackChunk = "Error encountered when reading track chunk.";

// A meta event of `type` that states 5 bytes of data and holds 1.
Bytes MetaCutShort(BYTE type) {
  return Smf(0, 96, {Bytes{0x00, 0xFF, type, 0x05, 0x41}});
}

// The header chunk states 8 bytes and really holds them: format 0, one track, division 96 and two
// spare bytes. The rest of the file is sound, so the stated length alone causes the refusal.
Bytes HeaderLength8() {
  Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 8, 0, 0, 0, 1, 0, 96, 0, 0};
  Append(file, Chunk(Track({})));
  return file;
}

// Some cases fix the order of the checks: Format2Smpte breaks two rules and must report the time
// codes, so division is tested before format. 0xE728 has its top bit set, which marks SMPTE. In
// LongMetaSteppedOverWhole the length 81 48 is 1 * 128 + 72 = 200, and its 0x99 bytes would be
// misread as events if the skip were short. The running-status case continues with 3C after a meta
// and a system exclusive event, so neither may clear the status.
INSTANTIATE_TEST_SUITE_P(
    Rules, MidiFileLoad,
    ::testing::Values(
        LoadCase{"ShortHeader", Bytes{'M', 'T', 'h', 'd', 0, 0}, kHeaderRead},
        LoadCase{"RiffWrapped", Riff("data", Smf(0, 96, {Track(kNote)})), nullptr},
        LoadCase{"RiffListFirst",
                 WithTrailing(Riff("LIST", {'I', 'N', 'F', 'O'}),
                              Riff("data", Smf(0, 96, {Track(kNote)}))),
                 kHeaderChunk},
        LoadCase{"RiffTwice", Riff("data", Riff("data", Smf(0, 96, {Track(kNote)}))), kHeaderChunk},
        LoadCase{"HeaderLength8", HeaderLength8(), kHeaderChunk},
        LoadCase{"Format2Smpte", Smf(2, 0xE728, {Track({})}), kSmpte},
        LoadCase{"Format0TwoTracks", Smf(0, 96, {Track({}), Track({})}), kInconsistent},
        LoadCase{"Format3", Smf(3, 96, {Track({})}), kInconsistent},
        LoadCase{"Format32768", Smf(0x8000, 96, {Track({})}), kInconsistent},
        LoadCase{"Format2", Smf(2, 96, {Track({})}), kFormat},
        LoadCase{"Format1NoTracks", Smf(1, 96, {}), nullptr},
        LoadCase{"NegativeTrackCount", Header(1, 0x8000, 96), kMemory},
        LoadCase{"Division0", Smf(1, 0, {Track(kNote)}), nullptr},
        LoadCase{"EmptyTrackChunk", Smf(0, 96, {Bytes{}}), kDelta0.c_str()},
        LoadCase{"NoteOnLacksSecondByte", Smf(0, 96, {Bytes{0x00, 0x90, 0x3C}}), kSecond3.c_str()},
        LoadCase{"SystemCommonByte", Smf(0, 96, {Track({0x00, 0xF4})}), kBadFirst.c_str()},
        LoadCase{"BytesAfterEndIgnored",
                 WithTrailing(Smf(0, 96, {Track(kNote, true)}), {0xF4, 0xF4}), nullptr},
        LoadCase{"GarbageInsideChunkAfterEnd",
                 Smf(0, 96, {WithTrailing(Track(kNote), {0xF4, 0x99})}), nullptr},
        LoadCase{"DataByteBeforeStatus", Smf(0, 96, {Track({0x00, 0x3C, 0x40})}), nullptr},
        LoadCase{"DataByteBeforeStatusNeedsTwo", Smf(0, 96, {Bytes{0x00, 0x3C, 0x80}}),
                 kNoSecond.c_str()},
        LoadCase{"RunningStatusThroughMetaAndSysex",
                 Smf(0, 96,
                     {Track({0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x01, 0x01, 'A', 0x00, 0x3C, 0x00,
                             0x00, 0xF0, 0x01, 0xF7, 0x10, 0x3C, 0x40})}),
                 nullptr},
        LoadCase{"EightLongestDeltasFit", Smf(0, 96, {Track(LongDeltas(8))}), nullptr},
        LoadCase{"NinthLongestDeltaOverflows", Smf(0, 96, {Track(LongDeltas(9))}),
                 kOverflow.c_str()},
        LoadCase{
            "LongMetaSteppedOverWhole",
            Smf(0, 96, {Track(WithTrailing({0x00, 0xFF, 0x7E, 0x81, 0x48}, Bytes(200, 0x99)))}),
            nullptr},
        LoadCase{"TextMetaCutShort", MetaCutShort(0x01), kTextData.c_str()},
        LoadCase{"OtherMetaCutShort", MetaCutShort(0x58), kMetaData.c_str()},
        LoadCase{"OtherMetaLengthTooLong",
                 Smf(0, 96, {Bytes{0x00, 0xFF, 0x58, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}}),
                 kMetaLength.c_str()},
        LoadCase{"SysexCutShort", Smf(0, 96, {Bytes{0x00, 0xF0, 0x05, 0x01}}), kSysexData.c_str()},
        // An event may start with 0xF7 (a continued or escaped system exclusive message).
        LoadCase{"SysexF7Event", Smf(0, 96, {Track({0x00, 0xF7, 0x02, 0x01, 0x02})}), nullptr},
        LoadCase{"SysexF7CutShort", Smf(0, 96, {Bytes{0x00, 0xF7, 0x05, 0x01}}),
                 kSysexData.c_str()},
        LoadCase{"SysexLengthTooLong",
                 Smf(0, 96, {Bytes{0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}}),
                 kSysexLength.c_str()},
        LoadCase{"SysexF7WithoutLength", Smf(0, 96, {Bytes{0x00, 0xF7}}), kSysexNoLength.c_str()},
        // The text-like meta types are 0x00 to 0x06 and 0x7F; their neighbours 0x07 and 0x7E
        // are not.
        LoadCase{"Meta06CutShort", MetaCutShort(0x06), kTextData.c_str()},
        LoadCase{"Meta07CutShort", MetaCutShort(0x07), kMetaData.c_str()},
        LoadCase{"Meta7ECutShort", MetaCutShort(0x7E), kMetaData.c_str()},
        LoadCase{"Meta7FCutShort", MetaCutShort(0x7F), kTextData.c_str()},
        LoadCase{"Meta00CutShort", MetaCutShort(0x00), kTextData.c_str()},
        LoadCase{"TextMetaLengthTooLong",
                 Smf(0, 96, {Bytes{0x00, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}}),
                 kTextLength.c_str()},
        LoadCase{"TextMetaWithoutLength", Smf(0, 96, {Bytes{0x00, 0xFF, 0x7F}}),
                 kTextNoLength.c_str()},
        LoadCase{"FiveByteDelta", Smf(0, 96, {Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x7F}}),
                 kLongDelta.c_str()},
        LoadCase{"LeadingZeroGroupsInDelta",
                 Smf(0, 96, {Track({0x80, 0x80, 0x80, 0x80, 0x80, 0x00, 0xC0, 0x05})}), nullptr},
        LoadCase{"NoEndOfTrack", Smf(0, 96, {kNote}), kNoEnd.c_str()},
        LoadCase{"SecondTrackFails", Smf(1, 96, {Track(kNote), Track({0x00, 0xF4})}),
                 kSecondTrack.c_str()},
        LoadCase{"MetaWithoutType", Smf(0, 96, {Bytes{0x00, 0xFF}}), kNoType.c_str()},
        LoadCase{"NoFirstByte", Smf(0, 96, {Bytes{0x00}}), kNoFirst.c_str()},
        LoadCase{"StatusAtEnd", Smf(0, 96, {Bytes{0x00, 0x90}}), kStatusOnly.c_str()},
        LoadCase{"StatusAfterStatus", Smf(0, 96, {Bytes{0x00, 0x90, 0x80}}), kStatusStatus.c_str()},
        LoadCase{"ProgramChangeHasOneDataByte", Smf(0, 96, {Track({0x00, 0xC0, 0x05})}), nullptr},
        LoadCase{"TrackChunkMissing", Header(1, 2, 96), kTrackChunk},
        LoadCase{"TrackChunkOtherId", Renamed(Smf(0, 96, {Track(kNote)}), 14, "XTrk"), kTrackChunk},
        LoadCase{"TrackDataShort", Truncated(Smf(0, 96, {Track(kNote)}), 2), kTrackChunk},
        LoadCase{"TrackLengthBeyondTheFile",
                 WithTrailing(WithTrailing(Header(0, 1, 96),
                                           {'M', 'T', 'r', 'k', 0x7F, 0xFF, 0xFF, 0xFF}),
                              kEndOfTrack),
                 kTrackChunk},
        // A length of 2^31 or more is negative as the signed length the track keeps: no block
        // of that size can be allocated, whatever the file holds.
        LoadCase{"TrackLength2To31",
                 WithTrailing(WithTrailing(Header(0, 1, 96),
                                           {'M', 'T', 'r', 'k', 0x80, 0x00, 0x00, 0x00}),
                              kEndOfTrack),
                 kMemory},
        LoadCase{"TrackLengthAllOnes",
                 WithTrailing(WithTrailing(Header(0, 1, 96),
                                           {'M', 'T', 'r', 'k', 0xFF, 0xFF, 0xFF, 0xFF}),
                              kEndOfTrack),
                 kMemory}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST(MidiFileReader, MissingFile) {
  MIDI_FILE song = {};
  // The record comes back as it went in, with no tracks to release, so this test has no
  // FreeMidiFile call.
  EXPECT_STREQ(LoadMidiFile("/nonexistent/pwick7.mid", &song),
               "File cannot be loaded for reading.");
  EXPECT_EQ(song.lpTracks, nullptr);
}

TEST(MidiFileReader, LoadedSongHoldsHeaderAndRawTracks) {
  ScratchFolder folder;
  // The second delta-time, 83 60, is 3 * 128 + 96 = 480 ticks; the first and the one of the end
  // event are 0, so the track lasts 480 ticks.
  Bytes first = Track({0x00, 0x90, 0x3C, 0x40, 0x83, 0x60, 0x80, 0x3C, 0x00});
  // 81 00 is 128 ticks. C1 is a program change on channel 1 and takes one data byte, so the end
  // event must be found right after 05.
  Bytes second = Track({0x81, 0x00, 0xC1, 0x05});
  std::string path = folder.Write("a.mid", Smf(1, 480, {first, second}));
  MIDI_FILE song = {};
  song.hMidiOut = reinterpret_cast<HMIDIOUT>(7);  // carried over by the caller, left alone
  ASSERT_EQ(LoadMidiFile(path.c_str(), &song), nullptr);
  EXPECT_EQ(song.nFormat, 1);
  EXPECT_EQ(song.nTracks, 2);
  EXPECT_EQ(song.nDivision, 480);
  EXPECT_EQ(song.hMidiOut, reinterpret_cast<HMIDIOUT>(7));
  ASSERT_EQ(song.lpTracks[0].dwLength, static_cast<LONG>(first.size()));
  // The stored bytes include the End of Track event and leave out the chunk's id and length. They
  // are compared before FreeMidiFile, which releases lpData.
  EXPECT_EQ(Bytes(song.lpTracks[0].lpData, song.lpTracks[0].lpData + first.size()), first);
  EXPECT_EQ(song.lpTracks[0].dwTotalTicks, 480);
  EXPECT_EQ(song.lpTracks[1].dwTotalTicks, 128);
  // Loading leaves the play-time cursor null. RewindSong sets it to lpData, so a song must be
  // rewound before its first tick.
  EXPECT_EQ(song.lpTracks[1].lpCursor, nullptr);
  FreeMidiFile(&song);
}

TEST(MidiFileReader, ByteOrderConversions) {
  EXPECT_EQ(SwapWord(0x1234), 0x3412);
  EXPECT_EQ(SwapDWord(0x12345678u), 0x78563412u);
}

TEST(MidiFileReader, VariableLengthQuantities) {
  struct Case {
    Bytes bytes;
    LONG value;
    long consumed;
  };
  // Each byte adds seven bits, and a set top bit means that more follow: 81 00 is 1 << 7 = 128. In
  // the last two rows the first four bytes give 0x7FFFFF, which can still be shifted by seven, and
  // 0x800000, which cannot. `consumed` covers failures too: a refused fifth byte is counted, and
  // so is the 81 that has nothing after it.
  for (const Case& c :
       {Case{{0x00}, 0, 1}, Case{{0x7F}, 127, 1}, Case{{0x81, 0x00}, 128, 2},
        Case{{0xFF, 0xFF, 0xFF, 0x7F}, 0x0FFFFFFF, 4}, Case{{0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, -1, 5},
        Case{{0x81}, -1, 1}, Case{{}, -1, 0},
        // A fifth byte is taken while the value so far is at most 0x7FFFFF.
        Case{{0x83, 0xFF, 0xFF, 0xFF, 0x00}, 0x3FFFFF80, 5},
        Case{{0x84, 0x80, 0x80, 0x80, 0x00}, -1, 5}}) {
    const BYTE* cursor = c.bytes.data();
    EXPECT_EQ(ReadVarLen(&cursor, c.bytes.data() + c.bytes.size()), c.value);
    EXPECT_EQ(cursor - c.bytes.data(), c.consumed);
  }
}

// Real-world and broken files, each with the verdict its bytes call for: the files not named
// here are sound songs and load. Nothing reads outside a file (the sanitizer build runs this
// too).
TEST(MidiFileReader, CorpusFilesGetTheirVerdict) {
  std::filesystem::path corpus = std::filesystem::path(PW_CORPUS_DIR) / "midi";
  // The corpus is optional, so its absence skips the test and does not fail it.
  if (!std::filesystem::exists(corpus)) {
    GTEST_SKIP() << "no corpus at " << corpus
                 << "; point the build at one with cmake -DPW_CORPUS_DIR=FOLDER";
  }
  // Keyed by file name without folder, so a listed name gets the same verdict in whichever
  // subfolder it lies. A new broken file must be added here, or the test expects it to load.
  const std::map<std::string, std::string> refused = {
      {"LICENSE.md", kHeaderChunk},
      {"test-not-a-midi-file.mid", kHeaderChunk},
      {"test-empty-file.mid", kHeaderRead},               // 0 bytes
      {"test-syx-7e-06-01-id-request.syx", kHeaderRead},  // 6 bytes
      {"test-2-tracks-type-0.mid", kInconsistent},
      {"test-2-tracks-type-2.mid", kFormat},
      {"test-non-midi-track.mid", kTrackChunk},             // a "Junk" chunk where MTrk belongs
      {"test-corrupt-file-missing-byte.mid", kTrackChunk},  // one byte short of its length
  };
  const std::string kIllegal = "test-illegal-message-";
  int loaded = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    MIDI_FILE song = {};
    const char* message = LoadMidiFile(entry.path().c_str(), &song);
    // Copied because the message text is valid only until the next LoadMidiFile call. Success
    // becomes an empty string, which can be parsed and printed without a null check.
    const std::string verdict = message != nullptr ? message : "";
    // rfind with position 0 can match only at the start, so this is a prefix test.
    if (name.rfind(kIllegal, 0) == 0) {
      // A system common or real-time byte (0xF1 to 0xFE but 0xF7) in the single track: the
      // offset names the byte just before it, the one the name gives ("all": 0xF1 first).
      int offset = -1;
      // One byte more than the 63 characters sscanf may store, for the terminator.
      char tail[64] = {};
      ASSERT_EQ(
          std::sscanf(verdict.c_str(), "Error encountered in file: Track 0 Offset %d: %63[^\n]",
                      &offset, tail),
          2)
          << verdict;
      EXPECT_STREQ(tail, "Incorrect first byte.");
      std::ifstream in(entry.path(), std::ios::binary);
      // 14 bytes of header chunk and 8 of track chunk head come before the track data, and the
      // offset is one past the bad byte. Offset 2, for example, seeks to 14 + 8 + 2 - 1 = 23. This
      // works only for a file that is not RIFF-wrapped, and only for its first track.
      in.seekg(14 + 8 + offset - 1);
      const int bad = in.get();
      // The two characters after the prefix are hexadecimal digits, so "f4" must match a byte of
      // 0xF4; "al" is the start of "all".
      const std::string digits = name.substr(kIllegal.size(), 2);
      EXPECT_EQ(bad, digits == "al" ? 0xF1 : std::stoi(digits, nullptr, 16))
          << "the offset points just past the first byte that no event may start with";
    } else if (auto it = refused.find(name); it != refused.end()) {
      EXPECT_EQ(verdict, it->second);
    } else {
      EXPECT_EQ(message, nullptr) << verdict;
      if (message == nullptr) {
        ++loaded;
        ASSERT_NE(song.lpTracks, nullptr);
        // The total is a signed LONG, so a sum that wrapped would show up as negative.
        for (int i = 0; i < song.nTracks; ++i) EXPECT_GE(song.lpTracks[i].dwTotalTicks, 0);
      }
    }
    if (message != nullptr) {
      EXPECT_EQ(song.lpTracks, nullptr) << "a refused file leaves nothing";
    }
    // Needed on each pass, since `song` is a plain record with no destructor and its tracks would
    // leak.
    FreeMidiFile(&song);
  }
  // Guards against passing on nothing: an empty or wrong folder would satisfy the loop without
  // loading a song.
  EXPECT_GT(loaded, 40);
}

}  // namespace
