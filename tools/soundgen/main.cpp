// soundgen <art-folder>: writes sounds/1.wav .. sounds/39.wav and then sounds.stamp.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "sounds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: soundgen <art-folder>\n");
    return 2;
  }
  const std::filesystem::path art = argv[1];
  std::error_code error;
  // A folder that already exists is not an error, so the program can be run again over earlier
  // output.
  std::filesystem::create_directories(art / "sounds", error);
  if (error) {
    std::fprintf(stderr, "soundgen: cannot create %s: %s\n", (art / "sounds").c_str(),
                 error.message().c_str());
    return 1;
  }
  for (int id = 1; id <= soundgen::kSoundCount; ++id) {
    const soundgen::Sound sound = soundgen::MakeSound(id);
    const std::filesystem::path path = art / "sounds" / (std::to_string(id) + ".wav");
    if (!soundgen::WriteWave(path.string(), sound.samples, soundgen::kRate, sound.size)) {
      std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  // Written only after every sound has been written; a failure above returns before this point and
  // leaves an earlier stamp as it was. The file holds just the count, so its presence and time are
  // what a run changes.
  std::ofstream stamp(art / "sounds.stamp", std::ios::trunc);
  stamp << soundgen::kSoundCount << " sounds\n";
  return stamp ? 0 : 1;
}
