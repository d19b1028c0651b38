// The score notation of the book's song, and its translation into a Standard MIDI File.
//
// A score is a text of lines; '#' starts a comment.
//   title "Name"                      the song's name (a track name meta event)
//   division 480                      ticks per quarter note
//   tempo 104                         quarter notes per minute at the start
//   tempo at BAR BPM                  a tempo change at the start of bar BAR (1-based, in form
//   order) meter 4/4                         every bar must fill exactly this much key G major |
//   key e minor         the key signature (any key from 7 flats to 7 sharps) drum NAME NOTE a name
//   for a percussion key on channel 10 define NAME TOKENS...             a macro: $NAME in a part
//   stands for TOKENS instrument NAME channel C program P [volume V] [pan P] [reverb R] [velocity
//   V]
//              [humanize N] [pedal]   channel 1-16, program 1-128 (the General MIDI numbers);
//                                     pedal holds the sustain pedal through every bar
//   part NAME ... end                 lines "INSTRUMENT bar | bar | ..." (an instrument may have
//                                     several lines; they continue each other)
//   form PART PART ...                the order in which the parts are played
// A bar is a list of notes: PITCHES[:LENGTH][!VELOCITY]. PITCHES is r (a rest) or pitches
// joined by '+' (a chord), each a note name with octave (c4 is middle C, f#3, bb2), a drum name
// or a key number, optionally with its own !VELOCITY. LENGTH is 1, 2, 4, 8 or 16 with an
// optional '.' (dotted); without it the previous length holds. '%' repeats the previous bar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace songgen {

struct Result {
  bool ok = false;
  std::string error;              // "line N: what is wrong"
  std::vector<std::uint8_t> smf;  // the whole file
  double seconds = 0;             // playing time
  int bars = 0;
};

Result CompileScore(const std::string& text);

}  // namespace songgen
