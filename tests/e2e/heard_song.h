// The book playing a song of isolated notes into a private sound server's null sink, recorded
// as it comes out: what the test of the music's timing and its benchmark share.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/onsets.h"
#include "tests/e2e/x_session.h"

namespace e2e {

struct HeardSong {
  std::string failure;          // empty when the song was heard to its end
  std::vector<double> onsets;   // ms from the recording's start
  BeatErrors errors;            // the song's notes against its beat
  double firstNotesWorst = 0;   // the worst error of the ten notes after the first
};

// Starts the book in `home` on `x` with SDL's PulseAudio driver and a server of its own,
// `notes` notes one every `beatMs` ms as its song, waits on the colouring screen until every
// note has been heard (or the song's time and 20 s more have passed) and quits.
HeardSong HearSong(const XSession& x, const std::filesystem::path& home, int notes, int beatMs);

}  // namespace e2e
