/*
 * Makes a song with a steady beat, finds where its notes start in recorded samples, and measures
 * how far those starts stray from the beat. The functions share no state; the times OnsetsMs
 * returns are in the form CompareWithBeats takes. Failure shows as an empty result: no song bytes,
 * no onsets, or zero notes compared.
 */
#include "tests/e2e/onsets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/songgen/score.h"

namespace e2e {

std::vector<std::uint8_t> IsolatedNotesSong(int notes, int beatMs) {
  // At 120 quarter notes a minute an eighth lasts 250 ms and a sixteenth 125 ms: each note
  // sounds for half its beat and a rest as long follows. A bar holds four notes.
  const bool quick = beatMs == 250;
  const std::string length = quick ? "16" : "8";
  std::string bar;
  // Four note and rest pairs fill 4/4 with eighths but only 2/4 with sixteenths, so the meter must
  // change with the length.
  for (int i = 0; i < 4; ++i) bar += std::string(i ? " " : "") + "c5:" + length + " r:" + length;
  std::string score = std::string("title \"Beats\"\ndivision 480\ntempo 120\nmeter ") +
                      (quick ? "2/4" : "4/4") +
                      "\nkey C major\n"
                      "instrument wood channel 1 program 116 volume 127 reverb 0 velocity 112\n"
                      "part beats\nwood ";
  for (int b = 0; b < notes / 4; ++b) score += std::string(b ? " | " : "") + bar;
  score += "\nend\nform beats\n";
  songgen::Result song = songgen::CompileScore(score);
  return song.ok ? song.smf : std::vector<std::uint8_t>{};
}

std::vector<double> OnsetsMs(const std::vector<float>& samples, int rate, double quietMs) {
  float loudest = 0;
  for (float s : samples) loudest = std::max(loudest, std::fabs(s));
  std::vector<double> onsets;
  if (loudest == 0) return onsets;
  const float level = loudest / 10;
  const auto quiet = static_cast<std::size_t>(quietMs * rate / 1000);
  std::size_t lastLoud = 0;
  bool any = false;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::fabs(samples[i]) <= level) continue;
    // The gap runs from the last loud sample, not the last onset, so dips within a ringing note
    // start nothing new. At 48000 Hz, 60 ms is 2880 samples.
    if (!any || i - lastLoud > quiet) onsets.push_back(1000.0 * double(i) / rate);
    lastLoud = i;
    any = true;
  }
  return onsets;
}

BeatErrors CompareWithBeats(const std::vector<double>& onsets, double beatMs, int notes) {
  BeatErrors out;
  const int n = std::min<int>(notes, static_cast<int>(onsets.size()));
  if (n < 2) return out;
  std::vector<double> errors, sizes;
  for (int i = 1; i < n; ++i) {
    // Signed and in time order for the drift; only the absolute sizes are sorted. Onsets 100, 601,
    // 1099 at beat 500 give 1 and -1.
    errors.push_back(onsets[std::size_t(i)] - onsets[0] - i * beatMs);
    sizes.push_back(std::fabs(errors.back()));
  }
  std::sort(sizes.begin(), sizes.end());
  auto at = [&](double q) {
    // Four sizes put p50 at index 2, the third smallest.
    return sizes[std::min(sizes.size() - 1, static_cast<std::size_t>(q * double(sizes.size())))];
  };
  out.notes = n;
  out.p50 = at(0.50);
  out.p99 = at(0.99);
  out.worst = sizes.back();
  const std::size_t tenth = std::max<std::size_t>(1, errors.size() / 10);
  double first = 0, last = 0;
  for (std::size_t i = 0; i < tenth; ++i) {
    first += errors[i];
    last += errors[errors.size() - 1 - i];
  }
  out.driftMs = (last - first) / double(tenth);
  return out;
}

}  // namespace e2e
