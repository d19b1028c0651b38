/*
 * Builds the 39 sounds in code from tones and swept noise. MakeSound picks the maker by id: ids 1
 * to 34 go through a table of recipes, the rest have a function each. A one-shot sound is layered
 * into a silent buffer, faded at its edges and then normalised, in that order. The two loops come
 * from MakeLoop and get no fade. Random detail is drawn from noise whose seeds are constants or
 * derived from the recipe.
 */
#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {
namespace {

// Loudness targets (dBFS RMS of the loudest 50 ms); no peak above -3 dBFS. The held loops and the
// click sit a little lower, since a steady tone and a sharp tick sound louder than they measure.
constexpr double kPeakDb = -3.5;
constexpr double kStartRmsDb = -16;
constexpr double kLoopRmsDb = -20;
constexpr double kClickRmsDb = -21;

// The lower limit is rounded up and the upper one down to whole frames, so the clamped result
// never lies outside the range in seconds. The range has to contain at least one whole frame, or
// lo would exceed hi.
int Frames(double seconds, double low, double high) {
  const long lo = std::lround(std::ceil(low * kRate));
  const long hi = std::lround(std::floor(high * kRate));
  return static_cast<int>(std::clamp(std::lround(seconds * kRate), lo, hi));
}

// The fill start sounds: 1-4 last 0.447-0.454 s, 5-34 spread over 0.417-0.469 s.
int FillFrames(int id) {
  // The steps are chosen to reach both ends: id 4 adds three steps of 0.007 / 3 and gets 0.454,
  // and id 34 below adds 29 steps and gets 0.469. Frames catches any rounding past the ends.
  if (id <= 4) return Frames(0.447 + (id - 1) * 0.007 / 3, 0.447, 0.454);
  return Frames(0.417 + (id - 5) * 0.052 / 29, 0.417, 0.469);
}

// Each style has its own Make function, chosen by the switch in MakeFillStart.
enum class Style { Arpeggio, Strum, Run, Sparkle, Boing, Bubbles, Whistle, WhooshUp, Trill, TaDa };

struct FillRecipe {
  Style style;
  int root;  // MIDI note of the key
  Timbre timbre;
  // What the variant does depends on the style: it can pick a row of a table, usually by
  // remainder, or change a count, a vibrato rate or a noise seed.
  int variant;
};

// 34 recipes: every style in several friendly keys and timbres, no two alike.
constexpr FillRecipe kFillRecipes[34] = {
    {Style::Arpeggio, 72, Timbre::Marimba, 0},    {Style::Sparkle, 79, Timbre::Glock, 0},
    {Style::Boing, 67, Timbre::SoftSquare, 0},    {Style::Strum, 77, Timbre::Pluck, 0},
    {Style::Run, 74, Timbre::Marimba, 0},         {Style::Bubbles, 72, Timbre::Ocarina, 0},
    {Style::Whistle, 67, Timbre::Ocarina, 0},     {Style::WhooshUp, 84, Timbre::Bell, 0},
    {Style::Trill, 76, Timbre::Kalimba, 0},       {Style::TaDa, 79, Timbre::Bell, 0},
    {Style::Arpeggio, 77, Timbre::Kalimba, 1},    {Style::Sparkle, 84, Timbre::Bell, 1},
    {Style::Boing, 72, Timbre::Ocarina, 1},       {Style::Strum, 79, Timbre::Glock, 1},
    {Style::Run, 69, Timbre::Pluck, 1},           {Style::Bubbles, 77, Timbre::Ocarina, 1},
    {Style::Whistle, 72, Timbre::SoftSquare, 1},  {Style::WhooshUp, 79, Timbre::Glock, 1},
    {Style::Trill, 81, Timbre::Marimba, 1},       {Style::TaDa, 69, Timbre::Marimba, 1},
    {Style::Arpeggio, 82, Timbre::Bell, 2},       {Style::Sparkle, 88, Timbre::Glock, 2},
    {Style::Boing, 65, Timbre::Pluck, 2},         {Style::Strum, 74, Timbre::Kalimba, 2},
    {Style::Run, 79, Timbre::Glock, 2},           {Style::Bubbles, 69, Timbre::SoftSquare, 2},
    {Style::Whistle, 74, Timbre::Ocarina, 2},     {Style::WhooshUp, 77, Timbre::Kalimba, 2},
    {Style::Trill, 84, Timbre::Glock, 2},         {Style::TaDa, 76, Timbre::Kalimba, 2},
    {Style::Arpeggio, 74, Timbre::SoftSquare, 3}, {Style::Bubbles, 76, Timbre::Kalimba, 3},
    {Style::Arpeggio, 67, Timbre::Pluck, 4},      {Style::Sparkle, 86, Timbre::Kalimba, 3},
};

// Semitones above the root. Callers reach higher octaves by dividing the degree by 5: degree 6 is
// 12 + 2 = 14 semitones up.
constexpr int kPentatonic[5] = {0, 2, 4, 7, 9};

// Adds a tone of steady pitch; the fields not named here keep the defaults of Tone.
void AddNote(Buffer& b, double at, double dur, int note, Timbre timbre, double amp) {
  AddTone(b, Tone{.at = at, .dur = dur, .hz0 = MidiToHz(note), .timbre = timbre, .amp = amp});
}

// Notes one after another, each ringing on to the end.
void Sequence(Buffer& b, double length, const std::vector<int>& notes, double spacing, int root,
              Timbre timbre) {
  // The last note has to start before length, since its duration is what remains. It alone gets
  // full amplitude, which puts the accent on the end of the phrase.
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const double at = spacing * static_cast<double>(i);
    const double amp = i + 1 == notes.size() ? 1.0 : 0.8;
    AddNote(b, at, length - at, root + notes[i], timbre, amp);
  }
}

// The notes start within the first 55 percent of the sound, whatever their number. Four notes in
// 0.44 s are 0.0605 s apart, and the last, at about 0.18 s, has the rest of the time to ring.
void MakeArpeggio(Buffer& b, double length, const FillRecipe& r) {
  static const std::vector<int> kShapes[5] = {
      {0, 4, 7, 12}, {0, 7, 12, 16, 19}, {0, 2, 4, 7, 12}, {0, 4, 7, 12, 16}, {0, 7, 4, 12}};
  const std::vector<int>& notes = kShapes[r.variant % 5];
  Sequence(b, length, notes, length * 0.55 / static_cast<double>(notes.size()), r.root, r.timbre);
}

void MakeStrum(Buffer& b, double length, const FillRecipe& r) {
  // Variant 1 has 5 in place of 4, so the extra note on top is 7 for it and 4 for the others, in
  // each case a note of the chord. Even in the shortest sound, 0.417 s, that note comes at 0.125
  // s, after the fifth chord note at 0.112 s.
  static const std::vector<int> kChords[3] = {{0, 4, 7, 12}, {0, 5, 7, 12}, {0, 4, 7, 9, 12}};
  const std::vector<int>& chord = kChords[r.variant % 3];
  for (std::size_t i = 0; i < chord.size(); ++i) {
    const double at = 0.028 * static_cast<double>(i);
    AddNote(b, at, length - at, r.root - 12 + chord[i], r.timbre, 0.6);
  }
  // A little lift on top once the chord has rung.
  AddNote(b, length * 0.3, length * 0.7, r.root + (r.variant == 1 ? 7 : 4), r.timbre, 0.9);
}

// Like the arpeggio but quicker, with the starts spread over 60 percent: eight notes in 0.45 s are
// about 0.034 s apart. All but the last are cut to at most 0.2 s, so they do not pile up under the
// final note.
void MakeRun(Buffer& b, double length, const FillRecipe& r) {
  static const std::vector<int> kRuns[4] = {{0, 2, 4, 7, 9, 12, 14, 16},
                                            {0, 2, 4, 5, 7, 9, 11, 12},
                                            {0, 4, 7, 12, 7, 12, 16},
                                            {0, 4, 7, 11, 12, 16, 19}};
  const std::vector<int>& notes = kRuns[r.variant % 4];
  const double spacing = length * 0.6 / static_cast<double>(notes.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const double at = spacing * static_cast<double>(i);
    const bool last = i + 1 == notes.size();
    AddNote(b, at, last ? length - at : std::min(0.2, length - at), r.root + notes[i], r.timbre,
            last ? 1.0 : 0.7);
  }
}

void MakeSparkle(Buffer& b, double length, const FillRecipe& r) {
  // The seed comes from the recipe, so each sparkle has its own pattern of pitches and timing.
  Noise noise(static_cast<std::uint32_t>(r.root * 131 + r.variant * 7 + 3));
  const int count = 9 + r.variant;
  for (int i = 0; i < count; ++i) {
    // Mostly upwards: the pick range climbs with each note.
    const int degree = i / 2 + static_cast<int>(noise.next_u32() % 3);
    const int note = r.root + 12 * (degree / 5) + kPentatonic[degree % 5];
    const double jitter = 0.008 * noise.next();
    // The jitter can be negative, and the limit keeps the first note from starting before the
    // buffer.
    const double at = std::max(0.0, length * 0.7 * i / count + jitter);
    const double amp = 1.0 - 0.4 * i / count;
    AddNote(b, at, std::min(0.22, length - at), note, r.timbre, amp * 0.7);
  }
  // A quiet band of noise lies under the notes for most of the sound.
  AddWhoosh(b, Whoosh{.at = 0,
                      .dur = length * 0.8,
                      .hz0 = 2600,
                      .hz1 = 3500,
                      .width = 0.3,
                      .amp = 0.25,
                      .seed = static_cast<std::uint32_t>(r.root)});
}

// One gliding tone from 5 semitones below the root to 7, 12 or 5 above it. The strong vibrato that
// dies away makes the wobble, and it is faster in higher variants: 11, 14 or 17 Hz.
void MakeBoing(Buffer& b, double length, const FillRecipe& r) {
  static const int kRise[3] = {7, 12, 5};
  AddTone(b, Tone{.at = 0,
                  .dur = length,
                  .hz0 = MidiToHz(r.root - 5),
                  .hz1 = MidiToHz(r.root + kRise[r.variant % 3]),
                  .timbre = r.timbre,
                  .amp = 1,
                  .vibratoHz = 11.0 + 3 * r.variant,
                  .vibratoSemitones = 2.5,
                  .vibratoDecay = 5.0});
}

void MakeBubbles(Buffer& b, double length, const FillRecipe& r) {
  const int count = 4 + r.variant % 2;
  for (int i = 0; i < count; ++i) {
    // The extra 0.6 leaves room for the last bubble. With five bubbles in 0.417 s it starts at
    // about 0.298 s and ends at 0.383 s.
    const double at = length * i / (count + 0.6);
    // Takes every second step of the scale, which gives 0, 4, 9, 14 and 19 semitones above the
    // root. Each bubble then slides up to 1.9 times its pitch, just short of an octave.
    const double hz = MidiToHz(r.root + kPentatonic[(i * 2) % 5] + 12 * ((i * 2) / 5));
    AddTone(
        b,
        Tone{.at = at, .dur = 0.085, .hz0 = hz, .hz1 = hz * 1.9, .timbre = r.timbre, .amp = 0.9});
  }
}

void MakeWhistle(Buffer& b, double length, const FillRecipe& r) {
  const double vibrato = 0.35;
  if (r.variant % 3 == 2) {
    // Down from the octave and back up to the fifth: "wheee-oop".
    AddTone(b, Tone{.at = 0,
                    .dur = length * 0.45,
                    .hz0 = MidiToHz(r.root + 12),
                    .hz1 = MidiToHz(r.root),
                    .timbre = r.timbre,
                    .amp = 1,
                    .vibratoHz = 6,
                    .vibratoSemitones = vibrato});
    // Starts at 40 percent while the first glide lasts until 45, so the turn at the root has no
    // gap.
    AddTone(b, Tone{.at = length * 0.4,
                    .dur = length * 0.6,
                    .hz0 = MidiToHz(r.root),
                    .hz1 = MidiToHz(r.root + 7),
                    .timbre = r.timbre,
                    .amp = 0.9,
                    .vibratoHz = 6,
                    .vibratoSemitones = vibrato});
    return;
  }
  static const int kTop[2] = {12, 9};
  const int top = r.root + kTop[r.variant % 2];
  // Rises to the top note, which the second tone takes over and bends down by 3 semitones. They
  // overlap between 66 and 72 percent of the length.
  AddTone(b, Tone{.at = 0,
                  .dur = length * 0.72,
                  .hz0 = MidiToHz(r.root),
                  .hz1 = MidiToHz(top),
                  .timbre = r.timbre,
                  .amp = 1,
                  .vibratoHz = 5.5,
                  .vibratoSemitones = vibrato});
  AddTone(b, Tone{.at = length * 0.66,
                  .dur = length * 0.34,
                  .hz0 = MidiToHz(top),
                  .hz1 = MidiToHz(top - 3),
                  .timbre = r.timbre,
                  .amp = 0.9,
                  .vibratoHz = 5.5,
                  .vibratoSemitones = vibrato});
}

// Noise sweeps up to 2800 Hz over the first three quarters, and two notes a fifth apart come in at
// 50 and 62 percent. Both last exactly to the end of the buffer.
void MakeWhooshUp(Buffer& b, double length, const FillRecipe& r) {
  AddWhoosh(b, Whoosh{.at = 0,
                      .dur = length * 0.75,
                      .hz0 = 350.0 + 100 * r.variant,
                      .hz1 = 2800,
                      .width = 0.35,
                      .amp = 0.9,
                      .seed = static_cast<std::uint32_t>(r.root * 17 + r.variant)});
  AddNote(b, length * 0.5, length * 0.5, r.root, r.timbre, 0.8);
  AddNote(b, length * 0.62, length * 0.38, r.root + 7, r.timbre, 0.7);
}

// The times are fixed, not scaled: six notes 45 ms apart, each lasting 120 ms and so overlapping
// the next ones. The final octave starts at 0.27 s, which leaves it about 0.15 s in the shortest
// fill sound.
void MakeTrill(Buffer& b, double length, const FillRecipe& r) {
  static const int kStep[3] = {2, 4, 5};
  const int step = kStep[r.variant % 3];
  const double spacing = 0.045;
  for (int i = 0; i < 6; ++i)
    AddNote(b, spacing * i, 0.12, r.root + (i % 2 ? step : 0), r.timbre, 0.6);
  AddNote(b, spacing * 6, length - spacing * 6, r.root + 12, r.timbre, 1.0);
}

void MakeTaDa(Buffer& b, double length, const FillRecipe& r) {
  static const std::vector<int> kCalls[3] = {{0, 7}, {0, 4, 12}, {12, 7, 12}};
  const std::vector<int>& notes = kCalls[r.variant % 3];
  // The two-note call is spaced wider, so its last note starts at 0.13 s; with three notes the
  // last one starts at 0.2 s.
  Sequence(b, length, notes, notes.size() == 2 ? 0.13 : 0.1, r.root, r.timbre);
}

Buffer MakeFillStart(int id) {
  // The id has to be 1 to 34, which MakeSound checks before calling.
  const FillRecipe& recipe = kFillRecipes[id - 1];
  const int frames = FillFrames(id);
  // Worked out from the whole number of frames, so that notes timed to the end match the buffer
  // and not the unrounded length.
  const double length = static_cast<double>(frames) / kRate;
  Buffer b(static_cast<std::size_t>(frames), 0.0f);
  switch (recipe.style) {
    case Style::Arpeggio:
      MakeArpeggio(b, length, recipe);
      break;
    case Style::Strum:
      MakeStrum(b, length, recipe);
      break;
    case Style::Run:
      MakeRun(b, length, recipe);
      break;
    case Style::Sparkle:
      MakeSparkle(b, length, recipe);
      break;
    case Style::Boing:
      MakeBoing(b, length, recipe);
      break;
    case Style::Bubbles:
      MakeBubbles(b, length, recipe);
      break;
    case Style::Whistle:
      MakeWhistle(b, length, recipe);
      break;
    case Style::WhooshUp:
      MakeWhooshUp(b, length, recipe);
      break;
    case Style::Trill:
      MakeTrill(b, length, recipe);
      break;
    case Style::TaDa:
      MakeTaDa(b, length, recipe);
      break;
  }
  // The fade comes before the normalising, so that the loudness is measured on the samples as they
  // will be heard.
  FadeEdges(b, 0.001, 0.02);
  Normalise(b, kStartRmsDb, kPeakDb);
  return b;
}

// The fill loop: a soft, gently pulsing major chord (4:5:6 on the loop's 12th harmonic), every
// partial a whole number of periods of the 50 ms loop.
Buffer MakeFillLoop() {
  // Twelve periods in 50 ms are about 240 Hz, and 15 and 18 give 300 and 360 Hz. The partials 24,
  // 30 and 36 are the same chord an octave higher and much quieter.
  Buffer b = MakeLoop(1102,
                      {{12, 1.0, 0.0},
                       {15, 0.8, 0.7},
                       {18, 0.7, 1.9},
                       {24, 0.25, 0.4},
                       {30, 0.18, 2.2},
                       {36, 0.12, 1.1}},
                      1, 0.3);
  // There is no fade here: in a repeated sound it would be heard as a dip at every join.
  Normalise(b, kLoopRmsDb, kPeakDb);
  return b;
}

// The clear loop: a bright shimmer (a major chord high up, 4:5:6 on the loop's 48th harmonic)
// over a breath of air, gently fluttering once per loop. Every partial is a whole number of
// periods of the 49 ms loop.
Buffer MakeClearLoop() {
  std::vector<LoopPartial> partials = {
      {48, 1.0, 0.0}, {60, 0.8, 1.3}, {72, 0.6, 2.1}, {96, 0.25, 0.5}, {120, 0.15, 2.9}};
  Noise noise(36);
  // The air is 91 quiet neighbouring partials with random strength and phase. Built this way and
  // not from plain noise, it joins up with itself when the loop repeats.
  for (int cycles = 80; cycles <= 170; ++cycles) {
    // Taking next() as running from -1 to 1, as the scaling does, the strength lies between 0.03
    // and 0.06, far below the main chord tones.
    const double amp = 0.06 * (0.5 + 0.5 * (noise.next() + 1) / 2);
    partials.push_back({cycles, amp, std::numbers::pi * (noise.next() + 1)});
  }
  Buffer b = MakeLoop(1080, partials, 1, 0.25);
  Normalise(b, kLoopRmsDb, kPeakDb);
  return b;
}

// The clear start: a soft sweeping swish, up and falling back.
Buffer MakeClearStart() {
  const int frames = 9018;
  const double length = static_cast<double>(frames) / kRate;
  Buffer b(static_cast<std::size_t>(frames), 0.0f);
  AddWhoosh(b, Whoosh{.at = 0,
                      .dur = length * 0.8,
                      .hz0 = 600,
                      .hz1 = 2600,
                      .width = 0.6,
                      .amp = 1.0,
                      .seed = 37});
  // The falling sweep begins at 30 percent, while the rising one lasts until 80, so the two cross
  // and the swish has no break at its top. It has its own seed, so it does not repeat the noise of
  // the first.
  AddWhoosh(b, Whoosh{.at = length * 0.3,
                      .dur = length * 0.7,
                      .hz0 = 2200,
                      .hz1 = 800,
                      .width = 0.5,
                      .amp = 0.6,
                      .seed = 3737});
  FadeEdges(b, 0.01, 0.04);
  // One decibel below the fill starts, at -17.
  Normalise(b, kStartRmsDb - 1, kPeakDb);
  return b;
}

// The palette click: a short hollow wooden tick.
Buffer MakeClick() {
  const int frames = 2315;
  Buffer b(static_cast<std::size_t>(frames), 0.0f);
  AddTone(b, Tone{.at = 0, .dur = 0.1, .hz0 = 1350, .timbre = Timbre::Wood, .amp = 1.0});
  AddTone(b, Tone{.at = 0, .dur = 0.06, .hz0 = 2250, .timbre = Timbre::Wood, .amp = 0.35});
  // Four milliseconds of noise at a fixed pitch give the tick its attack; the two wooden tones
  // carry the rest.
  AddWhoosh(
      b,
      Whoosh{
          .at = 0, .dur = 0.004, .hz0 = 3000, .hz1 = 3000, .width = 1.0, .amp = 0.3, .seed = 38});
  // The fade in is only half a millisecond, as a longer one would swallow that noise.
  FadeEdges(b, 0.0005, 0.01);
  Normalise(b, kClickRmsDb, kPeakDb);
  return b;
}

// Undo and redo: two soft notes stepping down, the page going back a little.
Buffer MakeUndo() {
  const double length = 0.22;
  Buffer b(static_cast<std::size_t>(std::lround(length * kRate)), 0.0f);
  // The second note is 7 semitones lower and starts at 0.08 s, before the first ends at 0.12 s, so
  // the step is smooth.
  AddNote(b, 0, 0.12, 76, Timbre::Marimba, 0.9);
  AddNote(b, 0.08, length - 0.08, 69, Timbre::Marimba, 1.0);
  FadeEdges(b, 0.002, 0.03);
  // Uses the lower level of the click, not that of the start sounds.
  Normalise(b, kClickRmsDb, kPeakDb);
  return b;
}

}  // namespace

// The last value is true for just the two loops, 35 and 36. Ids 1 to 4 are stored with 16 bits and
// the other fill starts with 8.
Sound MakeSound(int id) {
  if (id >= 1 && id <= 34)
    return {MakeFillStart(id), id <= 4 ? SampleSize::Bits16 : SampleSize::Bits8, false};
  switch (id) {
    case 35:
      return {MakeFillLoop(), SampleSize::Bits16, true};
    case 36:
      return {MakeClearLoop(), SampleSize::Bits16, true};
    case 37:
      return {MakeClearStart(), SampleSize::Bits16, false};
    case 39:
      return {MakeUndo(), SampleSize::Bits16, false};
    // This is how id 38 gets its click; an id outside 1 to 39 gets it too, without an error.
    default:
      return {MakeClick(), SampleSize::Bits16, false};
  }
}

}  // namespace soundgen
