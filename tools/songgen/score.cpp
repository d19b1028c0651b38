/*
 * Translates score text into the bytes of a Standard MIDI File. Parse reads the text into a Score
 * but keeps the bars of each part as raw text. CompileScore then walks the form, expands macros,
 * splits bars, and has PlayBar append events with absolute ticks to the instruments. WriteTrack
 * sorts one list of events at a time and turns the ticks into time differences. Mistakes are
 * thrown as exceptions from wherever they are found, and CompileScore turns them into a failed
 * Result.
 */
#include "tools/songgen/score.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

namespace songgen {
namespace {

// The line number is put into the message itself, so what() is all that CompileScore has to copy
// into the Result.
struct ScoreError : std::runtime_error {
  ScoreError(int line, const std::string& what)
      : std::runtime_error("line " + std::to_string(line) + ": " + what) {}
};

// The tick counts from the start of the song, and bytes always begins with a full status byte;
// WriteTrack adds the time difference and may leave the status out. Because note-offs sort first
// at one tick, a key repeated without a gap is released before it is struck again.
struct Event {
  std::int64_t tick;
  int order;  // at one tick: note-offs, then controls, then note-ons
  std::vector<std::uint8_t> bytes;
};

// Channel and program are stored from 0, as MIDI sends them, although the score counts from 1. The
// events pile up over the whole form and are not in time order until WriteTrack sorts them.
struct Instrument {
  std::string name;
  int channel = 0;
  int program = 0;
  int volume = 100;
  int pan = 64;
  int reverb = 40;
  int velocity = 80;
  int humanize = 0;
  bool pedal = false;
  std::vector<Event> events;
};

// The line number stays with the text because bars are read only when the form is played, long
// after Parse has moved on.
struct PartLine {
  int line;
  std::string text;
};

struct Part {
  std::string name;
  // The map visits instruments by name, not in the order written. In a part with kit and lead, kit
  // is played first and sets the number of bars that lead must match.
  std::map<std::string, std::vector<PartLine>> lines;  // per instrument
};

// The bar is 1-based and counts through the whole form, so a part that is played twice counts
// twice.
struct TempoChange {
  int bar;
  double bpm;
};

struct Score {
  std::string title = "Song";
  int division = 480;
  double bpm = 120;
  std::vector<TempoChange> tempoChanges;
  int meterNum = 4, meterDen = 4;
  // Negative values are flats: -1 is one flat, 7 is seven sharps.
  int sharps = 0;
  bool minor = false;
  std::map<std::string, int> drums;
  std::map<std::string, std::string> macros;
  std::vector<Instrument> instruments;
  std::map<std::string, Part> parts;
  std::vector<std::string> form;
  // Mistakes that show only while the form is played, such as an unknown part, are reported with
  // this line.
  int formLine = 0;
};

// Blank text gives an empty list, which the callers use as their test for an empty line or bar.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The whole text has to be used up: for "12x" stoi reads two characters of three, so it is refused
// although it starts with a number.
int ToInt(const std::string& text, int line, int lo, int hi, const char* what) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (...) {
    // With nothing counted as used, text such as "fast" fails the length comparison below, so the
    // exception from stoi ends as a ScoreError with a line number.
    used = 0;
  }
  if (used != text.size() || value < lo || value > hi)
    throw ScoreError(line, std::string(what) + " must be a number from " + std::to_string(lo) +
                               " to " + std::to_string(hi) + ", not \"" + text + "\"");
  return value;
}

// Note names: c d e f g a b, then # or b, then the octave (c4 = 60).
int ParsePitch(const Score& score, const std::string& text, int line) {
  // Drum names are looked up first, so a drum named like a note hides that note for every
  // instrument.
  auto drum = score.drums.find(text);
  if (drum != score.drums.end()) return drum->second;
  if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0])))
    return ToInt(text, line, 0, 127, "a key number");
  static const int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  if (text.size() < 2 || text[0] < 'a' || text[0] > 'g')
    throw ScoreError(line, "\"" + text + "\" is not a note");
  int pitch = kSteps[text[0] - 'a'];
  std::size_t at = 1;
  // A b after the letter is a flat only if more text follows. In bb2 the first b gives 11 and the
  // second lowers it to 10, so the key is (2 + 1) * 12 + 10 = 46.
  if (text[at] == '#')
    ++pitch, ++at;
  else if (text[at] == 'b' && at + 1 < text.size())
    --pitch, ++at;
  int octave = ToInt(text.substr(at), line, -1, 9, "an octave");
  int key = (octave + 1) * 12 + pitch;
  // A valid octave can still leave the range of keys: g#9 comes to 128 and cb-1 to -1.
  if (key < 0 || key > 127) throw ScoreError(line, "\"" + text + "\" is outside the keyboard");
  return key;
}

// Works in whole ticks and drops remainders. With division 480, "8" is 1920 / 8 = 240 ticks and
// "8." is 360.
std::int64_t ParseLength(const Score& score, const std::string& text, int line) {
  bool dotted = !text.empty() && text.back() == '.';
  int value = ToInt(dotted ? text.substr(0, text.size() - 1) : text, line, 1, 16, "a length");
  if (value != 1 && value != 2 && value != 4 && value != 8 && value != 16)
    throw ScoreError(line, "a length is 1, 2, 4, 8 or 16");
  std::int64_t ticks = score.division * 4 / value;
  return dotted ? ticks * 3 / 2 : ticks;
}

// A small fixed generator, so that every build writes the same file.
struct Humanizer {
  // Unsigned arithmetic wraps at 32 bits by the rules of the language, so the sequence depends on
  // the seed alone.
  std::uint32_t state;
  int Next(int range) {
    // A range of 0 returns before the state moves, so an instrument without humanize draws
    // nothing.
    if (range <= 0) return 0;
    state = state * 1103515245u + 12345u;
    // For a range of 2 the remainder of 5 is 0 to 4, and subtracting 2 gives -2 to 2.
    return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(2 * range + 1)) - range;
  }
};

// The status must come with its low four bits clear, because the channel is put there. Leaving out
// b makes a message with one data byte, as a program change needs.
void AddChannel(Instrument& in, std::int64_t tick, int order, int status, int a, int b = -1) {
  Event event{
      tick, order, {static_cast<std::uint8_t>(status | in.channel), static_cast<std::uint8_t>(a)}};
  if (b >= 0) event.bytes.push_back(static_cast<std::uint8_t>(b));
  in.events.push_back(std::move(event));
}

// Blank stretches are dropped, so a bar line at the start or end of a line, or two in a row, adds
// no bar. A silent bar has to be written with rests.
std::vector<std::string> SplitBars(const std::string& text) {
  std::vector<std::string> bars;
  std::string current;
  for (char c : text) {
    if (c == '|') {
      if (Words(current).size() > 0) bars.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (Words(current).size() > 0) bars.push_back(current);
  return bars;
}

// Runs before the bars are split, so a macro may itself contain bar lines. The inserted text is
// not searched again, so a $ inside a macro reaches PlayBar and fails as a note. The name runs to
// the next space: "$two|" looks for a macro called "two|".
std::string ExpandMacros(const Score& score, const std::string& text, int line) {
  std::string out;
  for (const std::string& word : Words(text)) {
    if (word[0] == '$') {
      auto macro = score.macros.find(word.substr(1));
      if (macro == score.macros.end()) throw ScoreError(line, "no macro named " + word);
      out += " " + macro->second;
    } else {
      out += " " + word;
    }
  }
  return out;
}

// Plays one bar of one instrument from `start`; returns the bar's length in ticks.
std::int64_t PlayBar(const Score& score, Instrument& in, Humanizer& human, const std::string& bar,
                     std::int64_t start, std::int64_t& length, int line) {
  std::int64_t tick = start;
  for (const std::string& token : Words(bar)) {
    std::string pitches = token;
    int chordVelocity = in.velocity;
    // A velocity after the colon belongs to the whole chord, any other to a single pitch. In
    // c4+e4:4!100 both notes get 100; in c4+e4!100:4 only e4 does. It is cut off first, so that
    // only the length is left behind the colon.
    if (auto bang = pitches.rfind('!'); bang != std::string::npos &&
                                        pitches.find(':') != std::string::npos &&
                                        bang > pitches.find(':')) {
      chordVelocity = ToInt(pitches.substr(bang + 1), line, 1, 127, "a velocity");
      pitches.resize(bang);
    }
    // The length belongs to the caller and is changed in place, so a token without a colon takes
    // the last length this instrument used, even from an earlier bar or part.
    if (auto colon = pitches.find(':'); colon != std::string::npos) {
      length = ParseLength(score, pitches.substr(colon + 1), line);
      pitches.resize(colon);
    }
    // A rest adds no events, but it still sets the length and moves the time on.
    if (pitches != "r") {
      std::stringstream parts(pitches);
      for (std::string pitch; std::getline(parts, pitch, '+');) {
        int velocity = chordVelocity;
        if (auto bang = pitch.find('!'); bang != std::string::npos) {
          velocity = ToInt(pitch.substr(bang + 1), line, 1, 127, "a velocity");
          pitch.resize(bang);
        }
        int key = ParsePitch(score, pitch, line);
        // The lower limit of 1 matters, because a note-on with velocity 0 counts as a note-off in
        // MIDI.
        velocity = std::clamp(velocity + human.Next(in.humanize), 1, 127);
        // Start and end are recorded together at absolute ticks. The end usually comes out of time
        // order here, which the sort in WriteTrack puts right.
        AddChannel(in, tick, 2, 0x90, key, velocity);
        AddChannel(in, tick + length, 0, 0x80, key, 0);
      }
    }
    tick += length;
  }
  return tick - start;
}

// Settings may come in any order, and a repeated one replaces the earlier value. Those left out
// keep the defaults of Instrument, except channel and program, which have to be given.
void ParseInstrument(Score& score, const std::vector<std::string>& w, int line) {
  if (w.size() < 2) throw ScoreError(line, "an instrument needs a name");
  Instrument in;
  in.name = w[1];
  bool hasChannel = false, hasProgram = false;
  for (std::size_t i = 2; i < w.size(); ++i) {
    const std::string& key = w[i];
    // Handled before the check for a value, since pedal stands alone and may be the last word.
    if (key == "pedal") {
      in.pedal = true;
      continue;
    }
    if (i + 1 >= w.size()) throw ScoreError(line, key + " needs a value");
    const std::string& value = w[++i];
    if (key == "channel")
      in.channel = ToInt(value, line, 1, 16, "a channel") - 1, hasChannel = true;
    else if (key == "program")
      in.program = ToInt(value, line, 1, 128, "a program") - 1, hasProgram = true;
    else if (key == "volume")
      in.volume = ToInt(value, line, 0, 127, "a volume");
    else if (key == "pan")
      in.pan = ToInt(value, line, 0, 127, "a pan");
    else if (key == "reverb")
      in.reverb = ToInt(value, line, 0, 127, "a reverb");
    else if (key == "velocity")
      in.velocity = ToInt(value, line, 1, 127, "a velocity");
    else if (key == "humanize")
      in.humanize = ToInt(value, line, 0, 20, "a humanize range");
    else
      throw ScoreError(line, "unknown instrument setting " + key);
  }
  if (!hasChannel || !hasProgram)
    throw ScoreError(line, "an instrument needs a channel and a program");
  // Part lines find their instrument by name, so a name may occur only once.
  for (const Instrument& other : score.instruments)
    if (other.name == in.name) throw ScoreError(line, "a second instrument named " + in.name);
  score.instruments.push_back(in);
}

// Only the number of sharps or flats is kept, and it goes into the conductor track; PlayBar does
// not use it, so an f in G major is not raised by itself.
void KeySignature(Score& score, const std::vector<std::string>& w, int line) {
  if (w.size() != 3 || (w[2] != "major" && w[2] != "minor"))
    throw ScoreError(line, "write the key as: key G major");
  static const std::map<std::string, int> kMajor = {
      {"cb", -7}, {"gb", -6}, {"db", -5}, {"ab", -4}, {"eb", -3}, {"bb", -2}, {"f", -1}, {"c", 0},
      {"g", 1},   {"d", 2},   {"a", 3},   {"e", 4},   {"b", 5},   {"f#", 6},  {"c#", 7}};
  static const std::map<std::string, int> kMinor = {
      {"ab", -7}, {"eb", -6}, {"bb", -5}, {"f", -4}, {"c", -3}, {"g", -2}, {"d", -1}, {"a", 0},
      {"e", 1},   {"b", 2},   {"f#", 3},  {"c#", 4}, {"g#", 5}, {"d#", 6}, {"a#", 7}};
  std::string tonic = w[1];
  for (char& c : tonic) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  score.minor = w[2] == "minor";
  const auto& table = score.minor ? kMinor : kMajor;
  auto it = table.find(tonic);
  if (it == table.end()) throw ScoreError(line, "no key signature for " + w[1] + " " + w[2]);
  score.sharps = it->second;
}

// The part pointer is the state of the reader: while it is set, lines are stored as music,
// otherwise they are commands. Notes, macros and instrument names in parts are not checked here,
// so a definition may stand below the part that uses it.
Score Parse(const std::string& text) {
  Score score;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  Part* part = nullptr;
  while (std::getline(in, raw)) {
    // Counted before blank lines are skipped, so the number matches the line in the score.
    ++line;
    if (auto hash = raw.find('#'); hash != std::string::npos) {
      // '#' is also a sharp: a comment starts only at a '#' that begins a word.
      if (hash == 0 || std::isspace(static_cast<unsigned char>(raw[hash - 1]))) raw.resize(hash);
    }
    std::vector<std::string> w = Words(raw);
    if (w.empty()) continue;
    if (part != nullptr) {
      // Inside a part only end is a command. The first word of any other line is taken as an
      // instrument name, and it is checked only when the form plays the part.
      if (w[0] == "end") {
        part = nullptr;
        continue;
      }
      std::string rest = raw.substr(raw.find(w[0]) + w[0].size());
      part->lines[w[0]].push_back({line, rest});
      continue;
    }
    // Most branches also test the number of words, so a known command with too few or too many
    // falls through to the "cannot read" error.
    const std::string& cmd = w[0];
    if (cmd == "title") {
      // Takes the text from the first quote to the last, so quotes inside a title survive. Equal
      // positions mean there is only one quote.
      auto open = raw.find('"'), close = raw.rfind('"');
      if (open == std::string::npos || close == open)
        throw ScoreError(line, "write the title in quotes");
      score.title = raw.substr(open + 1, close - open - 1);
    } else if (cmd == "division" && w.size() == 2) {
      score.division = ToInt(w[1], line, 24, 960, "the division");
    } else if (cmd == "tempo" && w.size() == 2) {
      score.bpm = ToInt(w[1], line, 20, 300, "a tempo");
    } else if (cmd == "tempo" && w.size() == 4 && w[1] == "at") {
      // The bar cannot be checked against the length of the song yet; CompileScore does that once
      // the form has been played.
      score.tempoChanges.push_back({ToInt(w[2], line, 1, 9999, "a bar"),
                                    static_cast<double>(ToInt(w[3], line, 20, 300, "a tempo"))});
    } else if (cmd == "meter" && w.size() == 2 && w[1].find('/') != std::string::npos) {
      auto slash = w[1].find('/');
      score.meterNum = ToInt(w[1].substr(0, slash), line, 1, 16, "the beats of a bar");
      score.meterDen = ToInt(w[1].substr(slash + 1), line, 1, 16, "the beat");
      if (score.meterDen != 2 && score.meterDen != 4 && score.meterDen != 8)
        throw ScoreError(line, "the beat is 2, 4 or 8");
    } else if (cmd == "key") {
      KeySignature(score, w, line);
    } else if (cmd == "drum" && w.size() == 3) {
      score.drums[w[1]] = ToInt(w[2], line, 0, 127, "a key number");
    } else if (cmd == "define" && w.size() >= 3) {
      score.macros[w[1]] = raw.substr(raw.find(w[1]) + w[1].size());
    } else if (cmd == "instrument") {
      ParseInstrument(score, w, line);
    } else if (cmd == "part" && w.size() == 2) {
      if (score.parts.count(w[1])) throw ScoreError(line, "a second part named " + w[1]);
      // The pointer stays good while the part is filled, because a std::map does not move its
      // elements.
      part = &score.parts[w[1]];
      part->name = w[1];
    } else if (cmd == "form" && w.size() >= 2) {
      // A later form line replaces an earlier one instead of adding to it.
      score.form.assign(w.begin() + 1, w.end());
      score.formLine = line;
    } else {
      throw ScoreError(line, "cannot read \"" + raw + "\"");
    }
  }
  // By now line is the last line of the text, so these three errors point to the end of the score.
  if (part != nullptr) throw ScoreError(line, "part " + part->name + " has no end");
  if (score.instruments.empty()) throw ScoreError(line, "the score has no instruments");
  if (score.form.empty()) throw ScoreError(line, "the score has no form");
  return score;
}

// Seven bits go into each byte, highest group first, with the top bit set on all but the last. 200
// becomes 0x81 0x48, and 0 still gives one byte. Five bytes hold any 32-bit value.
void WriteVarLen(std::vector<std::uint8_t>& out, std::uint32_t value) {
  std::uint8_t bytes[5];
  int count = 0;
  do {
    bytes[count++] = value & 0x7F;
    value >>= 7;
  } while (value != 0);
  while (count-- > 0)
    out.push_back(static_cast<std::uint8_t>(bytes[count] | (count > 0 ? 0x80 : 0)));
}

// Writes the lowest bytes of the value, highest first: 480 in two bytes is 0x01 0xE0.
void WriteBig(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Meta events share order 1 with the controls, so at one tick they keep the order in which they
// were added.
Event Meta(std::int64_t tick, int type, std::vector<std::uint8_t> data) {
  Event event{tick, 1, {0xFF, static_cast<std::uint8_t>(type)}};
  WriteVarLen(event.bytes, static_cast<std::uint32_t>(data.size()));
  event.bytes.insert(event.bytes.end(), data.begin(), data.end());
  return event;
}

// The file stores microseconds per quarter note in three bytes: 120 gives 500000, or 07 A1 20. The
// slowest tempo Parse accepts, 20, gives 3000000, which still fits.
Event Tempo(std::int64_t tick, double bpm) {
  auto us = static_cast<std::uint32_t>(std::lround(60'000'000.0 / bpm));
  return Meta(tick, 0x51,
              {static_cast<std::uint8_t>(us >> 16), static_cast<std::uint8_t>(us >> 8),
               static_cast<std::uint8_t>(us)});
}

Event Name(const std::string& name) {
  return Meta(0, 0x03, std::vector<std::uint8_t>(name.begin(), name.end()));
}

// One track chunk; channel messages share their status byte (running status) until a meta
// event comes between them.
void WriteTrack(std::vector<std::uint8_t>& smf, std::vector<Event> events, std::int64_t end) {
  // The sort has to be stable: events with equal tick and order keep their places, so the track
  // name, added first at tick 0, stays at the front.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  // Added after the sort so that it is the last event. This needs every other tick to be at most
  // end, or the difference written below would be negative.
  events.push_back(Meta(end, 0x2F, {}));
  std::vector<std::uint8_t> data;
  std::int64_t last = 0;
  int status = -1;
  for (const Event& event : events) {
    WriteVarLen(data, static_cast<std::uint32_t>(event.tick - last));
    last = event.tick;
    std::size_t from = 0;
    if (event.bytes[0] < 0xF0) {
      // A note-on followed by a note-off changes the status and is written in full; two controls
      // in a row on one channel share it.
      if (event.bytes[0] == status) from = 1;
      status = event.bytes[0];
    } else {
      // No byte equals -1, so the next channel message is written with its status again.
      status = -1;
    }
    data.insert(data.end(), event.bytes.begin() + static_cast<std::ptrdiff_t>(from),
                event.bytes.end());
  }
  smf.insert(smf.end(), {'M', 'T', 'r', 'k'});
  // The size comes before the data in the file, which is why the track is built in its own buffer
  // first.
  WriteBig(smf, static_cast<std::uint32_t>(data.size()), 4);
  smf.insert(smf.end(), data.begin(), data.end());
}

}  // namespace

Result CompileScore(const std::string& text) {
  Result result;
  try {
    Score score = Parse(text);
    // Multiplying before dividing keeps short beats exact: 3/8 at division 480 is 5760 / 8 = 720
    // ticks.
    const std::int64_t barTicks =
        static_cast<std::int64_t>(score.division) * 4 * score.meterNum / score.meterDen;

    std::int64_t start = 0;
    int barNumber = 0;
    std::vector<Humanizer> humans;
    // Each instrument has its own generator and seed (7, 38, 69 and so on), so editing the notes
    // of one does not shift the velocities of another.
    for (std::size_t i = 0; i < score.instruments.size(); ++i)
      humans.push_back({static_cast<std::uint32_t>(7 + 31 * i)});
    // Each instrument starts with a quarter note as its length. The value is not reset between
    // parts, so a part whose first note has no length depends on what was played before it.
    std::vector<std::int64_t> lengths(score.instruments.size(), score.division);
    // A part is played afresh from its text each time the form names it, so with humanize its
    // repeats differ in velocity.
    for (const std::string& name : score.form) {
      auto found = score.parts.find(name);
      if (found == score.parts.end()) throw ScoreError(score.formLine, "no part named " + name);
      const Part& part = found->second;
      int partBars = -1;
      for (const auto& [instrumentName, lines] : part.lines) {
        auto in = std::find_if(score.instruments.begin(), score.instruments.end(),
                               [&](const Instrument& i) { return i.name == instrumentName; });
        if (in == score.instruments.end())
          throw ScoreError(lines.front().line, "no instrument named " + instrumentName);
        std::size_t index = static_cast<std::size_t>(in - score.instruments.begin());
        int bars = 0;
        std::string previous;
        for (const PartLine& partLine : lines) {
          for (std::string bar : SplitBars(ExpandMacros(score, partLine.text, partLine.line))) {
            // The repeat copies the expanded text of the bar, not its events. A first note without
            // a length therefore takes the last length of the bar before, which can make the
            // repeat longer or shorter than the original. The previous bar may stand on an earlier
            // line of the same instrument and part.
            if (Words(bar) == std::vector<std::string>{"%"}) {
              if (previous.empty()) throw ScoreError(partLine.line, "'%' with no bar before it");
              bar = previous;
            }
            std::int64_t barStart = start + bars * barTicks;
            std::int64_t played =
                PlayBar(score, *in, humans[index], bar, barStart, lengths[index], partLine.line);
            // Bar starts are worked out by multiplication, so a bar of any other length would
            // overlap the next one or leave a gap.
            if (played != barTicks)
              throw ScoreError(partLine.line, "bar " + std::to_string(bars + 1) + " of " +
                                                  instrumentName + " in part " + name + " lasts " +
                                                  std::to_string(played) + " ticks instead of " +
                                                  std::to_string(barTicks));
            // The pedal goes up at the bar line and down again a little later, 30 ticks at
            // division 480, so the old bar stops ringing. At the smallest division, 24, one tick
            // is still left between the two.
            if (in->pedal) {
              AddChannel(*in, barStart, 1, 0xB0, 64, 0);
              AddChannel(*in, barStart + score.division / 16, 1, 0xB0, 64, 127);
            }
            previous = bar;
            ++bars;
          }
        }
        // The instrument visited first sets the number of bars, and each later one has to match
        // it.
        if (partBars >= 0 && bars != partBars)
          throw ScoreError(lines.front().line, "part " + name + " has " + std::to_string(partBars) +
                                                   " bars in one instrument and " +
                                                   std::to_string(bars) + " in " + instrumentName);
        partBars = bars;
      }
      if (partBars < 0) throw ScoreError(score.formLine, "part " + name + " is empty");
      start += partBars * barTicks;
      barNumber += partBars;
    }
    const std::int64_t end = start;

    // The conductor track: name, meter, key and the tempo map.
    std::vector<Event> conductor = {Name(score.title)};
    int denominatorPower = score.meterDen == 2 ? 1 : score.meterDen == 4 ? 2 : 3;
    conductor.push_back(Meta(0, 0x58,
                             {static_cast<std::uint8_t>(score.meterNum),
                              static_cast<std::uint8_t>(denominatorPower), 24, 8}));
    // Flats go through a signed byte, so one flat is written as 0xFF.
    conductor.push_back(Meta(0, 0x59,
                             {static_cast<std::uint8_t>(static_cast<std::int8_t>(score.sharps)),
                              static_cast<std::uint8_t>(score.minor ? 1 : 0)}));
    conductor.push_back(Tempo(0, score.bpm));
    double seconds = 0;
    std::vector<std::pair<std::int64_t, double>> tempoMap = {{0, score.bpm}};
    for (const TempoChange& change : score.tempoChanges) {
      if (change.bar > barNumber)
        throw ScoreError(score.formLine, "a tempo change after the last bar");
      std::int64_t tick = (change.bar - 1) * barTicks;
      conductor.push_back(Tempo(tick, change.bpm));
      tempoMap.push_back({tick, change.bpm});
    }
    std::stable_sort(tempoMap.begin(), tempoMap.end());
    // Each tempo holds until the next entry or the end of the song. For example, 384 ticks at
    // division 96 are 4 quarter notes, which last 2 seconds at 120.
    for (std::size_t i = 0; i < tempoMap.size(); ++i) {
      std::int64_t until = i + 1 < tempoMap.size() ? tempoMap[i + 1].first : end;
      seconds += static_cast<double>(until - tempoMap[i].first) / score.division * 60.0 /
                 tempoMap[i].second;
    }

    std::vector<std::uint8_t> smf = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    // One more than the instruments, for the conductor track written first.
    WriteBig(smf, static_cast<std::uint32_t>(score.instruments.size() + 1), 2);
    WriteBig(smf, static_cast<std::uint32_t>(score.division), 2);
    WriteTrack(smf, conductor, end);
    for (Instrument& in : score.instruments) {
      std::vector<Event> events = {Name(in.name)};
      // The set-up is added after the notes have been played, yet order 1 sorts it before the
      // first note-on at tick 0.
      AddChannel(in, 0, 1, 0xC0, in.program);
      AddChannel(in, 0, 1, 0xB0, 7, in.volume);
      AddChannel(in, 0, 1, 0xB0, 10, in.pan);
      AddChannel(in, 0, 1, 0xB0, 91, in.reverb);
      // Lets the pedal go at the end, since the last bar pressed it down.
      if (in.pedal) AddChannel(in, end, 1, 0xB0, 64, 0);
      for (Event& event : in.events) {
        // Guards what WriteTrack relies on: no event may lie behind the end of the track.
        if (event.tick > end)
          throw ScoreError(score.formLine, "a note of " + in.name + " outlasts the song");
        events.push_back(event);
      }
      WriteTrack(smf, events, end);
    }
    // Filled in only after all tracks are written, so a failed Result carries no song data.
    result.ok = true;
    result.smf = std::move(smf);
    result.seconds = seconds;
    result.bars = barNumber;
  } catch (const std::exception& error) {
    result.ok = false;
    result.error = error.what();
  }
  return result;
}

}  // namespace songgen
